#pragma once
// "MARS >> SPSS": the loaded MARS model as SPSS syntax, copied, saved, or run on an
// SPSS data file.
#include "converter/core/SpssDataFileCheck.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class frmMARS2SPSS : public QWidget {
  Q_OBJECT
 public:
  explicit frmMARS2SPSS(QWidget* parent = nullptr);

  Q_INVOKABLE void SPSS_SetUpEverything();
  void fMARS2SPSSGenerateIt();
  // The SPSS data-file dialog, shared with the network code window: the chosen path, or
  // "" when the user cancels. It starts beside the data file chosen before, if any.
  static QString GetSPSSfilename(QWidget* parent, const QString& lastDataFile);
  // What the window does each time it is shown.
  void activate();
  SpssDataFileCheck& spssCheck() { return check_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  bool CheckOutputName();
  void cmdCopy_Click();
  void cmdSaveAs_Click();
  void cmdLoadSPSSfile_Click();

  QPlainTextEdit* txtMARStextwindow_;
  QPlainTextEdit* txtMarsSPSSWindow_;
  QLineEdit* txtFieldName_;
  QCheckBox* chkIncludeHeader_;
  QPushButton* cmdSaveAs_;
  QPushButton* cmdCopy_;
  QPushButton* cmdLoadSPSSfile_;
  QLabel* lblInstructions_;
  QLabel* lblSaveAs_;
  QLabel* lblProgress_;
  QString MarsOutputFieldName_ = QStringLiteral("mars_out");
  QString spssDataFile_;
  SpssDataFileCheck check_;
};
