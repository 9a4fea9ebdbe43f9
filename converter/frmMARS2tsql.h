/*
 * Declares a widget that gathers its controls into one set of options for the SQL generator, with
 * dialect_ deciding which of them apply.
 */
#pragma once
// "MARS >> SQL": the loaded MARS model as one SQL UPDATE statement for SQL Server or
// Microsoft Access.
#include "converter/core/MarsSql.h"

#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class frmMARS2tsql : public QWidget {
  Q_OBJECT
 public:
  explicit frmMARS2tsql(QWidget* parent = nullptr);

  Q_INVOKABLE void SQL_SetUpEverything();
  void DisableSomeOptionsDependingOnVersionOfSQL();
  void activate();
  int MarsSqlDialect() const { return dialect_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // Has the same name as the free generator function it calls, so that call needs the ::
  // qualifier.
  void GenerateMarsSql();
  // False once the user has declined at least one reserved name.
  bool CheckReservedInputNames();
  void cmdSaveAs_Click();

  // The widgets belong to their Qt parents; these pointers only refer to them.
  QPlainTextEdit* txtMARStextwindow_;
  QPlainTextEdit* txtMarsSQLWindow_;
  QLineEdit* txtDatabaseName_;
  QLineEdit* txtTableName_;
  QLineEdit* txtFieldName_;
  QCheckBox* chkCreateNewOutputField_;
  QCheckBox* chkIncludeSquareBrackets_;
  QCheckBox* chkIncludeHeader_;
  QGroupBox* frameSQLVersion_;
  QRadioButton* optAccess_;
  QRadioButton* optSqlServer_;
  QPushButton* cmdSaveAs_;
  QPushButton* cmdCopy_;
  QLabel* lblInstructions_;
  QLabel* lblSaveAs_;
  QLabel* lblProgress_;
  int dialect_ = MarsSqlServer;
};
