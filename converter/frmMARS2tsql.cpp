/*
 * Turns the loaded MARS model into SQL text and keeps that text in step with the option controls.
 * Showing the window leads through activate to SQL_SetUpEverything, which asks about reserved
 * words, enables the controls and generates the first statement. After that a change of an option
 * or a name generates the statement again as a whole. The enabled state of the Copy button doubles
 * as the sign that set-up has been completed, so edits made earlier produce nothing. Copy and Save
 * take their text from the SQL box, not from the generator.
 */
#include "converter/frmMARS2tsql.h"

#include "converter/CodeBox.h"
#include "converter/ConverterForms.h"
#include "converter/NetworkLoad.h"
#include "converter/core/MarsShared.h"
#include "converter/core/ModuleMars.h"
#include "platform/MsgBox.h"
#include "platform/Named.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

frmMARS2tsql::frmMARS2tsql(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmMARS2tsql"));
  setWindowTitle(QStringLiteral("SQL"));
  auto* grid = new QGridLayout(this);
  lblInstructions_ = named(new QLabel(QStringLiteral("Instructions - MARS >> SQL"), this), "lblInstructions");
  grid->addWidget(lblInstructions_, 0, 0, 1, 4);
  txtMARStextwindow_ = makeCodeBox(this, "txtMARStextwindow");
  txtMarsSQLWindow_ = makeCodeBox(this, "txtMarsSQLWindow");
  grid->addWidget(txtMARStextwindow_, 1, 0, 1, 2);
  grid->addWidget(txtMarsSQLWindow_, 1, 2, 1, 2);
  txtDatabaseName_ = named(new QLineEdit(QStringLiteral("DatabaseName"), this), "txtDatabaseName");
  txtTableName_ = named(new QLineEdit(QStringLiteral("TableName"), this), "txtTableName");
  txtFieldName_ = named(new QLineEdit(QStringLiteral("FieldName"), this), "txtFieldName");
  grid->addWidget(named(new QLabel(QStringLiteral("Database Name"), this), "lblDatabaseName"), 2, 0);
  grid->addWidget(txtDatabaseName_, 2, 1);
  grid->addWidget(named(new QLabel(QStringLiteral("Table Name"), this), "lblTableName"), 3, 0);
  grid->addWidget(txtTableName_, 3, 1);
  grid->addWidget(named(new QLabel(QStringLiteral("Output Field Name"), this), "lblFieldName"), 4, 0);
  grid->addWidget(txtFieldName_, 4, 1);
  chkCreateNewOutputField_ = named(new QCheckBox(QStringLiteral("Create New Output Field"), this), "chkCreateNewOutputField");
  chkCreateNewOutputField_->setChecked(true);
  chkIncludeSquareBrackets_ = named(new QCheckBox(QStringLiteral("[Bracket Field Names]"), this), "chkIncludeSquareBrackets");
  chkIncludeSquareBrackets_->setChecked(true);
  chkIncludeHeader_ = named(new QCheckBox(QStringLiteral("Include Model Information"), this), "chkIncludeHeader");
  grid->addWidget(chkCreateNewOutputField_, 2, 2);
  grid->addWidget(chkIncludeSquareBrackets_, 3, 2);
  grid->addWidget(chkIncludeHeader_, 4, 2);
  frameSQLVersion_ = named(new QGroupBox(QStringLiteral("Create SQL for..."), this), "frameSQLVersion");
  auto* versions = new QVBoxLayout(frameSQLVersion_);
  optAccess_ = named(new QRadioButton(QStringLiteral("Access"), frameSQLVersion_), "optWhichVersionOfSQL_0");
  optSqlServer_ = named(new QRadioButton(QStringLiteral("SQL Server"), frameSQLVersion_), "optWhichVersionOfSQL_1");
  optSqlServer_->setChecked(true);
  versions->addWidget(optAccess_);
  versions->addWidget(optSqlServer_);
  grid->addWidget(frameSQLVersion_, 2, 3, 3, 1);
  cmdSaveAs_ = named(new QPushButton(QStringLiteral("Save"), this), "cmdSaveAs");
  cmdSaveAs_->setToolTip(QStringLiteral(" save the SQL to a file "));
  cmdCopy_ = named(new QPushButton(QStringLiteral("Copy"), this), "cmdCopy");
  cmdCopy_->setToolTip(QStringLiteral(" copy the SQL to the clipboard"));
  cmdSaveAs_->setEnabled(false);
  cmdCopy_->setEnabled(false);
  grid->addWidget(cmdCopy_, 5, 2);
  grid->addWidget(cmdSaveAs_, 5, 3);
  lblSaveAs_ = named(new QLabel(QStringLiteral("No Destination Selected"), this), "lblSaveAs");
  lblProgress_ = named(new QLabel(QStringLiteral("Files Generated..."), this), "lblProgress");
  grid->addWidget(lblSaveAs_, 5, 0, 1, 2);
  grid->addWidget(lblProgress_, 6, 0, 1, 4);

  // Read from the buttons, so that the field and the ticked button agree before the first click.
  dialect_ = optAccess_->isChecked() ? MarsSqlAccess : MarsSqlServer;
  DisableSomeOptionsDependingOnVersionOfSQL();

  // The dialect is stored first because both calls after it read dialect_; the greying comes
  // before the generation because the header option counts only while its box is enabled.
  auto chooseDialect = [this](int index) {
    dialect_ = index;
    DisableSomeOptionsDependingOnVersionOfSQL();
    GenerateMarsSql();
  };
  connect(optAccess_, &QRadioButton::clicked, this, [chooseDialect] { chooseDialect(MarsSqlAccess); });
  connect(optSqlServer_, &QRadioButton::clicked, this, [chooseDialect] { chooseDialect(MarsSqlServer); });
  for (QCheckBox* box : {chkCreateNewOutputField_, chkIncludeHeader_, chkIncludeSquareBrackets_})
    connect(box, &QCheckBox::clicked, this, [this] { GenerateMarsSql(); });
  // textChanged also fires when code sets the text, and on each keystroke, so the statement
  // follows the typing.
  for (QLineEdit* edit : {txtDatabaseName_, txtTableName_, txtFieldName_})
    connect(edit, &QLineEdit::textChanged, this, [this] { GenerateMarsSql(); });
  connect(cmdCopy_, &QPushButton::clicked, this, [this] {
    QApplication::clipboard()->clear();
    QApplication::clipboard()->setText(codeBoxText(txtMarsSQLWindow_));
  });
  connect(cmdSaveAs_, &QPushButton::clicked, this, [this] { cmdSaveAs_Click(); });
}

// Activation runs again on a show, so a model loaded while the window was hidden is picked up.
void frmMARS2tsql::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  activate();
}

void frmMARS2tsql::activate() {
  PlaceConverterForm(this, QStringLiteral("MARS >> SQL"), 0);
  if (converterNetwork().MarsLoaded) SQL_SetUpEverything();
}

// A dialect above 0 counts as a server. For the other one the three controls are greyed but keep
// their ticks and text, so switching back brings the earlier choices into force again.
void frmMARS2tsql::DisableSomeOptionsDependingOnVersionOfSQL() {
  const bool server = dialect_ > 0;
  chkCreateNewOutputField_->setEnabled(server);
  txtDatabaseName_->setEnabled(server);
  chkIncludeHeader_->setEnabled(server);
}

// Asks once for each input name that equals a reserved word, ignoring case, so "Order" would match
// "ORDER". One No makes the result false, but the loops run on and ask about the remaining names
// too. Without a match it returns true and shows no box.
bool frmMARS2tsql::CheckReservedInputNames() {
  bool agreed = true;
  for (const QString& input : converterInputNames())
    for (const QString& word : SqlReservedWords())
      if (input.compare(word, Qt::CaseInsensitive) == 0 &&
          MsgBox(QStringLiteral("One of your field names ( ") + input +
                     QStringLiteral(" ) is an SQL reserved word.\r\nThis could potentially be an issue.\r\n"
                                    "Do you want to continue with this name?"),
                 vbYesNo | vbInformation) == vbNo)
        agreed = false;
  return agreed;
}

void frmMARS2tsql::SQL_SetUpEverything() {
  // A refusal leaves before the buttons are enabled; on a first set-up that keeps GenerateMarsSql
  // from producing text.
  if (!CheckReservedInputNames()) return;
  setCodeBoxText(txtMARStextwindow_, DescribeMarsModel(currentMars(), QString(), QStringLiteral("  "), QString()));
  for (QWidget* w : std::initializer_list<QWidget*>{cmdCopy_, cmdSaveAs_, chkIncludeHeader_, frameSQLVersion_, chkCreateNewOutputField_,
                                                    chkIncludeSquareBrackets_, txtDatabaseName_, txtTableName_, txtFieldName_})
    w->setEnabled(true);
  // Must follow the loop above, which enables the server-only controls whatever the dialect is.
  DisableSomeOptionsDependingOnVersionOfSQL();
  GenerateMarsSql();
}

void frmMARS2tsql::GenerateMarsSql() {
  // Nothing before set-up, or after a refused reserved-word question.
  if (!converterNetwork().MarsLoaded || !cmdCopy_->isEnabled()) return;
  MarsSqlOptions o;
  o.dialect = dialect_;
  o.databaseName = txtDatabaseName_->text();
  o.tableName = txtTableName_->text();
  o.fieldName = txtFieldName_->text();
  o.createNewOutputField = chkCreateNewOutputField_->isChecked();
  o.squareBrackets = chkIncludeSquareBrackets_->isChecked();
  // A ticked but greyed box counts as unticked, so a tick left over from SQL Server adds no header
  // to Access text.
  o.includeHeader = chkIncludeHeader_->isChecked() && chkIncludeHeader_->isEnabled();
  // The leading :: reaches the free function; without it the name would find this method, which
  // takes no arguments.
  setCodeBoxText(txtMarsSQLWindow_, ::GenerateMarsSql(currentMars(), o));
  txtMarsSQLWindow_->raise();
}

// The save dialog suggests the shared ModelName as the file name, so the name is lengthened while
// the dialog is open: "credit" is offered as "credit_sql". It is put back before the cancel check,
// so that neither outcome leaves the suffix on the model.
void frmMARS2tsql::cmdSaveAs_Click() {
  ConverterNetwork& common = converterNetwork();
  ConverterState& state = converterState();
  const QString kept = common.ModelName;
  common.ModelName = kept + QStringLiteral("_sql");
  const QString path = ChooseSaveFile(QStringLiteral("query file (*.sql)|*.sql|text file (*.txt)|*.txt"));
  common.ModelName = kept;
  if (path.isEmpty()) return;
  // Stored before the save because SaveGeneratedText takes no path and reads it from the shared
  // state. A cancelled dialog leaves the earlier path and label as they were.
  state.SaveFileName = path;
  lblSaveAs_->setText(QStringLiteral("Saving as ") + path);
  if (CheckModelAndSaveName(state.SaveFileName, modelKind()))
    SaveGeneratedText(codeBoxText(txtMarsSQLWindow_), lblProgress_);
}
