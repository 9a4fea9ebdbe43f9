#pragma once
// "Create Data Link File": explains data links, builds a connection in our own data-link
// dialog and saves it as a ".udl" file.
#include "data/DataLink.h"

#include <QDialog>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// Our data-link dialog: driver or data source name, server, port, database, user, password
// and a test button. Returns the connection string, or nothing when cancelled.
class frmDataLinkDialog : public QDialog {
  Q_OBJECT
 public:
  explicit frmDataLinkDialog(QWidget* parent = nullptr);
  DataLinkFields fields() const;
  QString connectionString() const { return buildDataLinkString(fields()); }
  void cmdTest_Click();

 private:
  QComboBox* cmbDriver;
  QLineEdit* txtDSN;
  QLineEdit* txtServer;
  QLineEdit* txtPort;
  QLineEdit* txtDatabase;
  QLineEdit* txtUserName;
  QLineEdit* txtPassword;
  QCheckBox* chkSavePassword;
  QPushButton* cmdTest;
  QLabel* lblTestResult;
  QPushButton* cmdOK;
  QPushButton* cmdCancel;
};

// Asks for a new connection; tests install their own. Returns the previous one.
using DataLinkPrompt = std::function<std::optional<QString>()>;
DataLinkPrompt setDataLinkPrompt(DataLinkPrompt prompt);

class frmDataLink : public QDialog {
  Q_OBJECT
 public:
  explicit frmDataLink(QWidget* parent = nullptr);

  void fillexplanation();
  void SaveConnectionString(const QString& connectionString, bool& saved);
  void GetUDLFileName(QString& path);
  void cmdNew_Click();
  void cmdOK_Click();

  QString UdlFilePath;

 private:
  QLabel* lblExplanation;
  QPushButton* cmdNew;
  QPlainTextEdit* txtconstr;
  QPushButton* cmdOK;
};
