/*
 * Turns the loaded network into source code of a chosen kind and shows it coloured in a read-only
 * box, to be copied, saved or, for SPSS, run. Option changes end in fKOR2SASGenerateIt, which
 * takes a snapshot of the window through currentOptions and rebuilds the whole text. A change of
 * kind or syntax passes through SetUpCodeKind first, because profile_ has to match before code is
 * generated. loading_ holds back the handlers that test it while the constructor fills the kind
 * list. In an unattended export the kind is forced to SQL, and the finished set-up writes the
 * query to a file.
 */
#include "converter/frmKor2SAS.h"

#include "converter/ConverterForms.h"
#include "converter/NetworkLoad.h"
#include "converter/core/ConverterModel.h"
#include "converter/core/ConverterSettings.h"
#include "converter/core/ConverterText.h"
#include "converter/core/ExportControl.h"
#include "converter/frmMARS2SPSS.h"
#include "platform/EditFit.h"
#include "platform/MsgBox.h"
#include "platform/RichText.h"
#include "platform/ShellOpen.h"
#include "platform/Named.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cstdio>

namespace {
QLineEdit* edit(QWidget* parent, const char* name, const QString& text = QString()) {
  return named(new QLineEdit(text, parent), QString::fromLatin1(name));
}
// The tick is set while nothing is connected yet, so building the window generates no code.
QCheckBox* check(QWidget* parent, const char* name, const char* caption, bool ticked) {
  auto* box = named(new QCheckBox(QString::fromLatin1(caption), parent), QString::fromLatin1(name));
  box->setChecked(ticked);
  return box;
}
QGroupBox* frame(QWidget* parent, const char* name, const char* caption) {
  return named(new QGroupBox(QString::fromLatin1(caption), parent), QString::fromLatin1(name));
}
const QString kNameTip = QStringLiteral("  Choose a new name, if required  ");
}  // namespace

// Works in three stages whose order matters: create the controls with their starting values,
// connect the handlers, then fill the kind list, whose selection runs the first set-up. Connecting
// earlier would let handlers run while later controls are still uninitialised pointers.
frmKor2SAS::frmKor2SAS(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmKor2SAS"));
  setWindowTitle(QStringLiteral("Korvaeln >> SAS/Equation"));
  auto* grid = new QGridLayout(this);

  // Kind and names.
  auto* top = new QHBoxLayout;
  lblCodeType = named(new QLabel(QStringLiteral("Code Format"), this), "lblCodeType");
  cmbCodeType = named(new QComboBox(this), "cmbCodeType");
  top->addWidget(lblCodeType);
  top->addWidget(cmbCodeType);
  top->addWidget(named(new QLabel(QStringLiteral("Output Variable Name"), this), "lblFieldName"));
  txtFieldName = edit(this, "txtFieldName");
  txtFieldName->setToolTip(kNameTip);
  top->addWidget(txtFieldName);
  top->addWidget(named(new QLabel(QStringLiteral("Variable Root Name"), this), "lblRootName"));
  txtRootName = edit(this, "txtRootName", QStringLiteral("Var"));
  txtRootName->setToolTip(kNameTip);
  top->addWidget(txtRootName);
  cmdResetFieldName = named(new QPushButton(QStringLiteral("R"), this), "cmdResetFieldName");
  top->addWidget(cmdResetFieldName);
  grid->addLayout(top, 0, 0, 1, 3);

  // Format and comments.
  frameFormat = frame(this, "frameFormat", "Equation Format");
  auto* formats = new QVBoxLayout(frameFormat);
  const char* formatCaptions[] = {"B - components 1", "A - long", "C - components 2", "D - components 3"};
  // The position k is the format number itself: the handler stores it in equationFormat_, and the
  // kFormat constants index this array. Reordering the captions alone would mislabel the formats.
  for (int k = 0; k < 4; ++k) {
    optFormat[k] = named(new QRadioButton(QString::fromLatin1(formatCaptions[k]), frameFormat),
                         QStringLiteral("optFormat_%1").arg(k));
    formats->addWidget(optFormat[k]);
  }
  grid->addWidget(frameFormat, 1, 0);
  frameComments = frame(this, "frameComments", "Comments");
  auto* comments = new QVBoxLayout(frameComments);
  chkIncludeDescription = check(frameComments, "chkIncludeDescription", "Model Description", true);
  chkIncludeHeader = check(frameComments, "chkIncludeHeader", "Model Info", true);
  chkIncludeLimits = check(frameComments, "chkIncludeLimits", "Value Ranges", false);
  chkIncludeTANH = check(frameComments, "chkIncludeTANH", "Tanh definition", false);
  for (QCheckBox* box : {chkIncludeDescription, chkIncludeHeader, chkIncludeLimits, chkIncludeTANH})
    comments->addWidget(box);
  // The general options stand under the comments, so the widest kind's options have room
  // beside them in the window's width.
  auto* general = new QVBoxLayout;
  general->addWidget(frameComments);
  chkSmartFieldNames = check(this, "chkSmartFieldNames", "Smart Variable Names", true);
  chkSmartFieldNames->setToolTip(
      QStringLiteral("Allow only alphabetic, numeric or the underscore characters in field names"));
  chkWordWrap = check(this, "chkWordWrap", "WordWrap", false);
  general->addWidget(chkSmartFieldNames);
  general->addWidget(chkWordWrap);
  general->addStretch();
  grid->addLayout(general, 1, 1);

  // Per-kind options, one frame at a time.
  auto* options = new QVBoxLayout;
  frameSASOptions = frame(this, "frameSASOptions", "SAS Options");
  {
    auto* g = new QGridLayout(frameSASOptions);
    g->addWidget(new QLabel(QStringLiteral("SAS Source Data Set"), frameSASOptions), 0, 0);
    txtSASSourceData = edit(frameSASOptions, "txtSASSourceData", QStringLiteral("source_data"));
    g->addWidget(txtSASSourceData, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("SAS New Data Set"), frameSASOptions), 1, 0);
    txtSASNewData = edit(frameSASOptions, "txtSASNewData", QStringLiteral("new_data"));
    g->addWidget(txtSASNewData, 1, 1);
    chkAppendToSource = check(frameSASOptions, "chkAppendToSource", "Append Output to SAS Source Data Set", false);
    chkSASIncludeVarList = check(frameSASOptions, "chkSASIncludeVarList", "Include Variable List", false);
    g->addWidget(chkAppendToSource, 2, 0, 1, 2);
    g->addWidget(chkSASIncludeVarList, 3, 0, 1, 2);
  }
  frameSPSSOptions = frame(this, "frameSPSSOptions", "SPSS Options");
  {
    auto* v = new QVBoxLayout(frameSPSSOptions);
    chkSPSSIncludeVarList = check(frameSPSSOptions, "chkSPSSIncludeVarList", "Include Variable List", false);
    chkSPSS8charWarning = check(frameSPSSOptions, "chkSPSS8charWarning", "8 character warning", false);
    chkSPSSRemoveFields = check(frameSPSSOptions, "chkSPSSRemoveFields", "Remove unrequired fields", false);
    for (QCheckBox* box : {chkSPSSIncludeVarList, chkSPSS8charWarning, chkSPSSRemoveFields}) v->addWidget(box);
  }
  frameJavaOptions = frame(this, "frameJavaOptions", "Java Options");
  {
    auto* h = new QHBoxLayout(frameJavaOptions);
    h->addWidget(new QLabel(QStringLiteral("Java Class Name"), frameJavaOptions));
    txtJavaClass = edit(frameJavaOptions, "txtJavaClass", QStringLiteral("Korvalen"));
    h->addWidget(txtJavaClass);
  }
  frameFortranOptions = frame(this, "frameFortranOptions", "Fortran Options");
  {
    auto* h = new QHBoxLayout(frameFortranOptions);
    h->addWidget(new QLabel(QStringLiteral("Fortran Program  Name"), frameFortranOptions));
    txtFortranProgram = edit(frameFortranOptions, "txtFortranProgram", QStringLiteral("Korvalen"));
    h->addWidget(txtFortranProgram);
  }
  frameEquationOptions = frame(this, "frameEquationOptions", "Equation Options");
  {
    auto* g = new QGridLayout(frameEquationOptions);
    const char* labels[] = {"Comment Line",    "Comment Block Start", "Comment Block End",       "Line Termination",
                            "Line Continuation", "Pre Variable Definition", "Post Variable Definition"};
    const char* names[] = {"txtCommentLine",    "txtCommentBlockStart", "txtCommentBlockEnd", "txtLineTerminator",
                           "txtLineContinues",  "txtVarDefStart",       "txtVarDefEnd"};
    // Three parallel tables: entry k gives the caption, the object name and the member that
    // receives the box. A new entry has to go into each at the same place, and the 7 in the loop
    // has to grow with them.
    QLineEdit** boxes[] = {&txtCommentLine,   &txtCommentBlockStart, &txtCommentBlockEnd, &txtLineTerminator,
                           &txtLineContinues, &txtVarDefStart,       &txtVarDefEnd};
    for (int k = 0; k < 7; ++k) {
      g->addWidget(new QLabel(QString::fromLatin1(labels[k]), frameEquationOptions), k, 0);
      *boxes[k] = edit(frameEquationOptions, names[k]);
      g->addWidget(*boxes[k], k, 1);
    }
    optTanH[0] = named(new QRadioButton(QStringLiteral("Exp"), frameEquationOptions), "optTanH_0");
    optTanH[1] = named(new QRadioButton(QStringLiteral("Tanh"), frameEquationOptions), "optTanH_1");
    optTanH[1]->setChecked(true);
    g->addWidget(optTanH[0], 7, 0);
    g->addWidget(optTanH[1], 7, 1);
  }
  frameSQLOptions = frame(this, "frameSQLOptions", "SQL Options");
  {
    auto* g = new QGridLayout(frameSQLOptions);
    // Radio buttons exclude each other within one parent. This inner frame keeps the dialect
    // buttons apart from the primary key buttons, which sit directly in the outer frame; in one
    // parent, choosing a key option would clear the dialect.
    frameSQLVersion = frame(frameSQLOptions, "frameSQLVersion", "Create SQL for...");
    auto* v = new QVBoxLayout(frameSQLVersion);
    // The position plus one becomes sqlDialect_, so Microsoft Access is 1, SQL Server 2 and MySQL
    // 3. Only the order on screen is reversed below, not the index.
    const char* captions[] = {"Microsoft Access", "SQL Server", "MySQL"};
    for (int k = 0; k < 3; ++k)
      optWhichVersionOfSQL[k] = named(new QRadioButton(QString::fromLatin1(captions[k]), frameSQLVersion),
                                      QStringLiteral("optWhichVersionOfSQL_%1").arg(k));
    for (int k = 2; k >= 0; --k) v->addWidget(optWhichVersionOfSQL[k]);  // listed MySQL first
    optWhichVersionOfSQL[0]->setChecked(true);
    g->addWidget(frameSQLVersion, 0, 0, 4, 1);
    chkIncludeSquareBrackets = check(frameSQLOptions, "chkIncludeSquareBrackets", "[Bracket Field Names]", true);
    g->addWidget(chkIncludeSquareBrackets, 0, 1, 1, 2);
    lblDatabaseName = named(new QLabel(QStringLiteral("Database Name"), frameSQLOptions), "lblDatabaseName");
    txtDatabaseName = edit(frameSQLOptions, "txtDatabaseName", QStringLiteral("DatabaseName"));
    g->addWidget(lblDatabaseName, 1, 1);
    g->addWidget(txtDatabaseName, 1, 2);
    lblTableName[0] = named(new QLabel(QStringLiteral("Data Table Name"), frameSQLOptions), "lblTableName_0");
    txtTableName = edit(frameSQLOptions, "txtTableName", QStringLiteral("ExistingTable"));
    g->addWidget(lblTableName[0], 2, 1);
    g->addWidget(txtTableName, 2, 2);
    lblTableName[1] = named(new QLabel(QStringLiteral("Output Table Name"), frameSQLOptions), "lblTableName_1");
    txtNewSQLTableName = edit(frameSQLOptions, "txtNewSQLTableName");
    g->addWidget(lblTableName[1], 3, 1);
    g->addWidget(txtNewSQLTableName, 3, 2);
    optPrimaryKey[0] = named(new QRadioButton(QStringLiteral("Keep Primary Key Only"), frameSQLOptions), "optPrimaryKey_0");
    optPrimaryKey[1] = named(new QRadioButton(QStringLiteral("Keep All Fields"), frameSQLOptions), "optPrimaryKey_1");
    optPrimaryKey[1]->setChecked(true);
    g->addWidget(optPrimaryKey[0], 4, 0);
    g->addWidget(optPrimaryKey[1], 5, 0);
    lblKey = named(new QLabel(QStringLiteral("Primary Key Field:"), frameSQLOptions), "lblKey");
    txtKey = edit(frameSQLOptions, "txtKey");
    g->addWidget(lblKey, 4, 1);
    g->addWidget(txtKey, 4, 2);
    chkSQLIncludeVarList = check(frameSQLOptions, "chkSQLIncludeVarList", "Include variable list", false);
    g->addWidget(chkSQLIncludeVarList, 5, 1, 1, 2);
  }
  auto* kindOptions = new QWidget(this);
  kindOptions->setLayout(options);
  options->setContentsMargins(0, 0, 0, 0);
  // Used twice: to stack the frames in one column here, and further down to find the largest of
  // them.
  const std::initializer_list<QWidget*> optionFrames = {frameSASOptions,      frameSPSSOptions,     frameJavaOptions,
                                                        frameFortranOptions, frameEquationOptions, frameSQLOptions};
  for (QWidget* w : optionFrames) options->addWidget(w);
  options->addStretch();
  grid->addWidget(kindOptions, 1, 2);

  // Buttons and the box.
  auto* buttons = new QHBoxLayout;
  cmdLoadSPSSfile = named(new QPushButton(QStringLiteral("Run"), this), "cmdLoadSPSSfile");
  cmdLoadSPSSfile->setToolTip(QStringLiteral(" run the syntax on an SPSS file "));
  cmdKor2SAS = named(new QPushButton(QStringLiteral("SAS"), this), "cmdKor2SAS");
  cmdKor2SAS->setToolTip(QStringLiteral("  Goto SAS homepage  "));
  cmdKor2SPSS = named(new QPushButton(QStringLiteral("SPSS"), this), "cmdKor2SPSS");
  cmdKor2SPSS->setToolTip(QStringLiteral("  Goto SPSS homepage  "));
  cmdCopy = named(new QPushButton(QStringLiteral("Copy"), this), "cmdCopy");
  cmdCopy->setToolTip(QStringLiteral(" copy the code  to the clipboard "));
  cmdSaveAs = named(new QPushButton(QStringLiteral("Save"), this), "cmdSaveAs");
  cmdSaveAs->setToolTip(QStringLiteral(" save the code to a file"));
  // Copy and Save first: the buttons only some kinds show come after them.
  for (QPushButton* b : {cmdCopy, cmdSaveAs, cmdLoadSPSSfile, cmdKor2SAS, cmdKor2SPSS}) buttons->addWidget(b);
  lblSaveAs = named(new QLabel(QStringLiteral("No Destination Selected"), this), "lblSaveAs");
  buttons->addWidget(lblSaveAs, 1);
  // The whole width: the buttons some kinds add (Run, SAS, SPSS) would otherwise widen the
  // first two columns and push the kind's options past the window's right edge.
  grid->addLayout(buttons, 2, 0, 1, 3);
  lblProgress = named(new QLabel(QStringLiteral("Files Generated..."), this), "lblProgress");
  grid->addWidget(lblProgress, 3, 0, 1, 3);
  txtKorSASWindow = named(new RichText(this), "txtKorSASWindow");
  txtKorSASWindow->setReadOnly(true);
  grid->addWidget(txtKorSASWindow, 4, 0, 1, 3);
  grid->setRowStretch(4, 1);
  // Controls some kinds hide keep their room, so nothing else moves when they go.
  for (QWidget* w : {static_cast<QWidget*>(frameFormat), static_cast<QWidget*>(frameComments),
                     static_cast<QWidget*>(chkSmartFieldNames)}) {
    QSizePolicy policy = w->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    w->setSizePolicy(policy);
  }

  // Handlers.
  connect(cmbCodeType, &QComboBox::currentIndexChanged, this, [this](int) { SetUpCodeKind(true); });
  // These texts are part of the syntax profile, so generating again is not enough: SetUpCodeKind
  // has to rebuild profile_ first. Passing false keeps the kind and the shown destination.
  for (QLineEdit* box : {txtCommentLine, txtCommentBlockStart, txtCommentBlockEnd, txtLineTerminator, txtLineContinues,
                         txtVarDefStart, txtVarDefEnd})
    connect(box, &QLineEdit::textChanged, this, [this] { SetUpCodeKind(false); });
  for (QLineEdit* box : {txtFortranProgram, txtJavaClass})
    connect(box, &QLineEdit::textChanged, this, [this] {
      if (!loading_) SetUpCodeKind(false);
    });
  for (int k = 0; k < 2; ++k)
    connect(optTanH[k], &QRadioButton::toggled, this, [this, k](bool on) {
      // toggled fires for the button switched off as well as for the one switched on; acting on
      // the second alone runs the change once.
      if (on) optTanH_Click(k);
    });
  for (int k = 0; k < 4; ++k)
    connect(optFormat[k], &QRadioButton::toggled, this, [this, k](bool on) {
      if (!on) return;
      // Stored before generating, since currentOptions reads the field and not the buttons.
      equationFormat_ = k;
      fKOR2SASGenerateIt();
    });
  for (QCheckBox* box : {chkIncludeDescription, chkIncludeHeader, chkIncludeLimits, chkIncludeTANH,
                         chkIncludeSquareBrackets, chkSmartFieldNames, chkSASIncludeVarList, chkSPSSIncludeVarList,
                         chkSPSS8charWarning, chkSPSSRemoveFields, chkSQLIncludeVarList})
    connect(box, &QCheckBox::toggled, this, [this] { fKOR2SASGenerateIt(); });
  for (QLineEdit* box : {txtDatabaseName, txtKey, txtNewSQLTableName, txtTableName})
    connect(box, &QLineEdit::textChanged, this, [this] { fKOR2SASGenerateIt(); });
  connect(txtRootName, &QLineEdit::textChanged, this, [this] {
    if (!loading_) fKOR2SASGenerateIt();
  });
  connect(txtFieldName, &QLineEdit::textChanged, this, [this](const QString& text) {
    // The field follows the box even while loading; just the generating waits.
    outputVariableName_ = text;
    if (!loading_) fKOR2SASGenerateIt();
  });
  connect(txtSASNewData, &QLineEdit::textChanged, this, [this](const QString& text) {
    sasNewData_ = text.trimmed();
    if (!loading_) fKOR2SASGenerateIt();
  });
  connect(txtSASSourceData, &QLineEdit::textChanged, this, [this](const QString& text) {
    sasSourceData_ = text.trimmed();
    // With appending on, the new data set is the source itself. This setText runs the handler of
    // the other box, so sasNewData_ is up to date before the code below is generated.
    if (appendToSource_) txtSASNewData->setText(txtSASSourceData->text());
    if (!loading_) fKOR2SASGenerateIt();
  });
  connect(chkAppendToSource, &QCheckBox::toggled, this, [this] { chkAppendToSource_Click(); });
  for (int k = 0; k < 2; ++k)
    connect(optPrimaryKey[k], &QRadioButton::toggled, this, [this](bool on) {
      if (!on) return;
      // Brings keepPrimaryKeyOnly_ up to date before the query is generated from it.
      SetUpPrimaryKeyOption();
      fKOR2SASGenerateIt();
    });
  for (int k = 0; k < 3; ++k)
    connect(optWhichVersionOfSQL[k], &QRadioButton::toggled, this, [this](bool on) {
      if (!on) return;
      // Sets sqlDialect_ and the controls that go with it first; generating before that would
      // still use the previous dialect.
      SetUpSqlDialect();
      fKOR2SASGenerateIt();
    });
  connect(chkWordWrap, &QCheckBox::toggled, this, [this] { ApplyWordWrap(); });
  connect(cmdResetFieldName, &QPushButton::clicked, this, [this] { ResetOutputName(); });
  connect(cmdSaveAs, &QPushButton::clicked, this, [this] { cmdSaveAs_Click(); });
  connect(cmdCopy, &QPushButton::clicked, this, [this] { cmdCopy_Click(); });
  connect(cmdKor2SAS, &QPushButton::clicked, this,
          [this] { ShellOpenUrl(this, converterSetting(ConverterText::SasWebAddress)); });
  connect(cmdKor2SPSS, &QPushButton::clicked, this,
          [this] { ShellOpenUrl(this, converterSetting(ConverterText::SpssWebAddress)); });
  connect(cmdLoadSPSSfile, &QPushButton::clicked, this, [this] { cmdLoadSPSSfile_Click(); });

  // Names from the model (its output, its table) fill these: shown whole, however long.
  for (QLineEdit* box : {txtFieldName, txtRootName, txtSASSourceData, txtSASNewData, txtJavaClass, txtFortranProgram,
                         txtDatabaseName, txtTableName, txtNewSQLTableName, txtKey})
    keepTextWhole(box);
  // The room of the largest kind's options, whichever kind is shown: the rows below (the
  // Save and Copy buttons, the code) stay where they are when the kind or an option changes.
  QSize room;
  // Takes the greatest width and the greatest height separately: frames of 300 x 80 and 200 x 150
  // reserve 300 x 150.
  for (QWidget* w : optionFrames) room = room.expandedTo(w->sizeHint());
  kindOptions->setMinimumSize(room);

  // The boxes received their first texts before the handlers were connected, so the fields behind
  // them have to be filled by hand once.
  sasSourceData_ = txtSASSourceData->text();
  sasNewData_ = txtSASNewData->text();
  // Form_Load.
  loading_ = true;
  // Runs with loading_ set, so the set-up of the first kind does not reach its closing generate
  // call. Form_Activate does the full set-up later.
  FillCodeTypeList();
  loading_ = false;
  ApplyWordWrap();
}

void frmKor2SAS::FillCodeTypeList() {
  cmbCodeType->blockSignals(true);
  cmbCodeType->clear();
  cmbCodeType->addItems(codeKindNames());
  // Adding items to an empty list selects the first by itself, and setting 0 again would then
  // signal nothing. Going to -1 while signals are blocked makes the later step to 0 a real change.
  cmbCodeType->setCurrentIndex(-1);
  cmbCodeType->blockSignals(false);
  cmbCodeType->setCurrentIndex(0);  // its change runs the set-up with reset
}

// Runs the whole set-up at each activation, so names, format, tanh choice and word wrap go back to
// their defaults and the code is generated from the network as it is now.
void frmKor2SAS::Form_Activate() {
  PlaceConverterForm(this, QStringLiteral("Korvaeln >> SAS/Equation"), 12000);
  SAS_SetUpEverything();
}

// Puts names, format and tanh choice in place before SetUpCodeKind reads them. The unattended file
// comes last because it is written from the code that set-up leaves in last_.
void frmKor2SAS::SAS_SetUpEverything() {
  ShowNoDestination();
  ResetNamesAndData();
  optFormat[kFormatA]->setChecked(true);
  // setChecked signals only when the state changes. If this format was already checked the handler
  // does not run, so the field is set here as well; tanhChoice_ below is set for the same reason.
  equationFormat_ = kFormatA;
  optTanH[1]->setChecked(true);
  tanhChoice_ = 1;
  chkWordWrap->setChecked(false);
  ApplyWordWrap();
  SetUpCodeKind(true);
  EnableOutputButtons();
  WriteUnattendedSqlFile();
}

// Brings controls, syntax profile and code in line with the selected kind. With reset it first
// hides every kind's options, takes the kind from the list and forgets the destination; without it
// the kind stays and the profile is rebuilt from the current texts. In both cases the switch then
// shows what the kind needs, and the code is generated at the end unless the window is loading.
void frmKor2SAS::SetUpCodeKind(bool reset) {
  frameFormat->setVisible(true);
  frameComments->setVisible(true);
  if (reset) {
    for (QWidget* w : {static_cast<QWidget*>(frameSASOptions), static_cast<QWidget*>(frameEquationOptions),
                       static_cast<QWidget*>(frameJavaOptions), static_cast<QWidget*>(frameFortranOptions),
                       static_cast<QWidget*>(frameSQLOptions), static_cast<QWidget*>(frameSPSSOptions),
                       static_cast<QWidget*>(cmdLoadSPSSfile), static_cast<QWidget*>(cmdKor2SPSS),
                       static_cast<QWidget*>(cmdKor2SAS)})
      w->setVisible(false);
    // The SPSS and Stata kinds disable these two formats, so a change to another kind has to give
    // them back.
    optFormat[0]->setEnabled(true);
    optFormat[1]->setEnabled(true);
    // An unattended export has the SQL kind whatever the list says. The list is moved with its
    // signals blocked, because its change would call this method again from within itself.
    if (exportControl().UnattendedExport) {
      if (cmbCodeType->currentIndex() != kCodeSql) {
        cmbCodeType->blockSignals(true);
        cmbCodeType->setCurrentIndex(kCodeSql);
        cmbCodeType->blockSignals(false);
      }
      codeKind_ = kCodeSql;
    } else {
      codeKind_ = cmbCodeType->currentIndex();
    }
    ShowNoDestination();
  }
  const EquationSyntax syntax{txtCommentLine->text(), txtCommentBlockStart->text(), txtCommentBlockEnd->text(),
                              txtLineTerminator->text(), txtLineContinues->text(),   txtVarDefStart->text(),
                              txtVarDefEnd->text()};
  // Has to be ready before the switch: setting the source or table name there can run handlers
  // that generate code at once, and those would otherwise use the profile of the previous kind.
  profile_ = syntaxProfileFor(codeKind_, syntax, tanhChoice_, txtFortranProgram->text(), txtJavaClass->text());
  const ConverterNetwork& n = converterNetwork();
  switch (codeKind_) {
    case kCodeEquation: frameEquationOptions->setVisible(true); break;
    case kCodeSas:
      frameSASOptions->setVisible(true);
      cmdKor2SAS->setVisible(true);
      // Replaces the "source_data" that ResetNamesAndData put there with the view name of the
      // network. The handler of the box copies it into sasSourceData_.
      txtSASSourceData->setText(n.ViewName);
      break;
    case kCodeF90: frameFortranOptions->setVisible(true); break;
    case kCodeJava: frameJavaOptions->setVisible(true); break;
    case kCodeSpss:
    case kCodeStata:
      if (codeKind_ == kCodeSpss) {
        frameSPSSOptions->setVisible(true);
        cmdLoadSPSSfile->setVisible(true);
        cmdKor2SPSS->setVisible(true);
      }
      // These kinds do not offer the first two formats. If one of them is selected, the choice
      // moves to C before they are disabled, and its toggled handler updates equationFormat_; a
      // format the kind does offer is kept.
      if (optFormat[0]->isChecked() || optFormat[1]->isChecked()) optFormat[kFormatC]->setChecked(true);
      optFormat[0]->setEnabled(false);
      optFormat[1]->setEnabled(false);
      break;
    case kCodeSql:
      frameSQLOptions->setVisible(true);
      frameFormat->setVisible(false);
      txtTableName->setText(n.ViewName);
      // Comes before the reserved word check below, which depends on sqlDialect_.
      SetUpSqlDialect();
      SetUpPrimaryKeyOption();
      CheckSqlReservedWords();
      break;
    default: break;
  }
  // Agrees with fKOR2SASGenerateIt, which switches smart names off for SQL whatever the box says.
  chkSmartFieldNames->setVisible(codeKind_ != kCodeSql);
  if (!loading_) fKOR2SASGenerateIt();
}

// Finds the dialect, from the buttons or in an unattended export from the control data, and then
// shows the controls it uses. It generates nothing itself on the unattended path, where every
// control it fills from the control data has its signals blocked; callers generate afterwards.
void frmKor2SAS::SetUpSqlDialect() {
  ExportControl& control = exportControl();
  if (!control.UnattendedExport) {
    for (int k = 0; k < 3; ++k)
      if (optWhichVersionOfSQL[k]->isChecked()) {
        // Button 2, MySQL, gives dialect 3.
        sqlDialect_ = k + 1;
        break;
      }
  } else {
    bool ok = false;
    const int value = control.SqlDialectText.trimmed().toInt(&ok);
    // Anything but a whole number from 1 to 3 becomes "1", so an empty text, "abc" and "4" all
    // select the first dialect. The corrected text is stored back, and the button index
    // sqlDialect_ - 1 below stays within 0 to 2.
    if (!ok || value < 1 || value > 3) control.SqlDialectText = QStringLiteral("1");
    sqlDialect_ = control.SqlDialectText.toInt();
    // Checking one button also unchecks another, and both would signal. All three are blocked so
    // that the handler does not call this method again.
    QSignalBlocker block0(optWhichVersionOfSQL[0]), block1(optWhichVersionOfSQL[1]), block2(optWhichVersionOfSQL[2]);
    optWhichVersionOfSQL[sqlDialect_ - 1]->setChecked(true);
    // The control file's database is the one the query uses.
    QSignalBlocker blockDatabase(txtDatabaseName);
    txtDatabaseName->setText(control.DatabaseName);
  }
  if (sqlDialect_ == kSqlAccess) {
    chkIncludeSquareBrackets->setVisible(false);
    // Access gets no comments and no variable list, so their boxes are cleared as well as hidden:
    // currentOptions reads the ticks whether or not a box is visible. Blocking the signals avoids
    // generating once per box.
    for (QCheckBox* box : {chkIncludeTANH, chkIncludeLimits, chkIncludeHeader, chkIncludeDescription, chkSQLIncludeVarList}) {
      QSignalBlocker block(box);
      box->setChecked(false);
    }
    for (QWidget* w : {static_cast<QWidget*>(txtDatabaseName), static_cast<QWidget*>(lblDatabaseName),
                       static_cast<QWidget*>(chkSQLIncludeVarList), static_cast<QWidget*>(frameComments)})
      w->setVisible(false);
  } else if (sqlDialect_ == kSqlServer || sqlDialect_ == kSqlMySql) {
    for (QWidget* w : {static_cast<QWidget*>(chkIncludeSquareBrackets), static_cast<QWidget*>(txtDatabaseName),
                       static_cast<QWidget*>(lblDatabaseName), static_cast<QWidget*>(chkSQLIncludeVarList),
                       static_cast<QWidget*>(frameComments)})
      w->setVisible(true);
  }
  // MySQL has no separate output table here; currentOptions passes an empty name for it, whatever
  // text is left in the hidden box.
  txtNewSQLTableName->setVisible(sqlDialect_ != kSqlMySql);
  lblTableName[1]->setVisible(sqlDialect_ != kSqlMySql);
}

void frmKor2SAS::SetUpPrimaryKeyOption() {
  if (exportControl().UnattendedExport) {
    // In an unattended export the key comes from the control data, so "[ID]" becomes "ID": four
    // characters, of which mid(1, 2) keeps the middle two. A bare "[]" has just two characters and
    // stays as it is.
    QString key = exportControl().KeyField.trimmed();
    // A bracketed key is the same column: the query quotes it itself.
    if (key.size() > 2 && key.startsWith(QLatin1Char('[')) && key.endsWith(QLatin1Char(']'))) key = key.mid(1, key.size() - 2);
    QSignalBlocker blockKey(txtKey);
    txtKey->setText(key);
    QSignalBlocker block0(optPrimaryKey[0]), block1(optPrimaryKey[1]);
    // An unattended export always keeps the primary key only. The blocked signals keep the handler
    // from running this method a second time.
    optPrimaryKey[0]->setChecked(true);
  }
  // Read back from the button, so both paths end the same way; the key box is shown only while its
  // value is used.
  keepPrimaryKeyOnly_ = optPrimaryKey[0]->isChecked();
  lblKey->setVisible(keepPrimaryKeyOnly_);
  txtKey->setVisible(keepPrimaryKeyOnly_);
}

// Shows one message box for each message, so several reserved words are acknowledged one after
// another. An empty list shows nothing.
void frmKor2SAS::CheckSqlReservedWords() {
  for (const QString& message : SqlReservedWordMessages(converterNetwork(), sqlDialect_)) MsgBox(message, vbOKOnly);
}

void frmKor2SAS::ApplyWordWrap() {
  txtKorSASWindow->setLineWrapMode(chkWordWrap->isChecked() ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
}

// For an output called Risk the name becomes Korvalen_Risk. The fields are assigned besides the
// boxes because setText signals only when the text differs.
void frmKor2SAS::ResetOutputName() {
  outputVariableName_ = QStringLiteral("Korvalen_") + converterNetwork().OutputName;
  txtFieldName->setText(outputVariableName_);
  rootName_ = QStringLiteral("Var");
  txtRootName->setText(rootName_);
}

void frmKor2SAS::ResetNamesAndData() {
  ResetOutputName();
  sasSourceData_ = QStringLiteral("source_data");
  sasNewData_ = QStringLiteral("new_data");
  txtSASSourceData->setText(sasSourceData_);
  txtSASNewData->setText(sasNewData_);
}

// The file last saved holds other code once the kind or the model changes: the label no
// longer names it as this code's destination.
void frmKor2SAS::ShowNoDestination() { lblSaveAs->setText(QStringLiteral("No Destination Selected")); }

void frmKor2SAS::EnableOutputButtons() {
  cmdCopy->setEnabled(true);
  cmdSaveAs->setEnabled(true);
  txtFieldName->setEnabled(true);
}

// Save and Copy both call this before doing anything else. An empty name is reported, the cursor
// goes to its box, and false tells the caller to stop.
bool frmKor2SAS::CheckOutputVariableName() {
  SpacesToUnderscores(outputVariableName_);
  if (outputVariableName_.isEmpty()) {
    MsgBox(QStringLiteral("Invalid Output Name!"), vbOKOnly);
    txtFieldName->setFocus();
    return false;
  }
  return true;
}

void frmKor2SAS::optTanH_Click(int index) {
  // Exp is refused while format A or B is selected. Checking Tanh again runs this method with
  // index 1, which stores the choice and does the set-up, so the refused call just returns.
  if (index == 0 && (equationFormat_ == kFormatB || equationFormat_ == kFormatA)) {
    MsgBox(QStringLiteral("Exp format is only available with 'Equation Formats' C & D"), vbOKOnly | vbInformation);
    optTanH[1]->setChecked(true);
    return;
  }
  tanhChoice_ = index;
  SetUpCodeKind(false);
}

// While appending is on, the new data set box mirrors the source and is locked. Switching it off
// unlocks the box but leaves the copied name in it.
void frmKor2SAS::chkAppendToSource_Click() {
  appendToSource_ = chkAppendToSource->isChecked();
  if (appendToSource_) txtSASNewData->setText(txtSASSourceData->text());
  txtSASNewData->setEnabled(!appendToSource_);
}

// Collects everything the generator needs in one value, partly from the controls and partly from
// the fields the handlers maintain. An option that is not copied here has no effect on the code.
// smartNames_ is refreshed in fKOR2SASGenerateIt, just before this is called.
NetworkCodeOptions frmKor2SAS::currentOptions() const {
  NetworkCodeOptions o;
  o.kind = codeKind_;
  o.profile = profile_;
  o.outputName = outputVariableName_;
  o.rootName = txtRootName->text();
  o.equationFormat = equationFormat_;
  o.smartNames = smartNames_;
  o.includeDescription = chkIncludeDescription->isChecked();
  o.includeHeader = chkIncludeHeader->isChecked();
  o.includeLimits = chkIncludeLimits->isChecked();
  o.includeTanh = chkIncludeTANH->isChecked();
  o.sasVarList = chkSASIncludeVarList->isChecked();
  o.spssVarList = chkSPSSIncludeVarList->isChecked();
  o.spss8charWarning = chkSPSS8charWarning->isChecked();
  o.spssRemoveFields = chkSPSSRemoveFields->isChecked();
  o.sqlVarList = chkSQLIncludeVarList->isChecked();
  o.sasSourceData = sasSourceData_;
  o.sasNewData = sasNewData_;
  o.fortranProgram = txtFortranProgram->text();
  o.javaClass = txtJavaClass->text();
  o.sqlDialect = sqlDialect_;
  // Access always gets brackets, as its check box is hidden; for the other dialects the box
  // decides.
  o.bracketValue = sqlDialect_ == kSqlAccess ? 1 : (chkIncludeSquareBrackets->isChecked() ? 1 : 0);
  o.tableName = txtTableName->text();
  o.newTableName = sqlDialect_ == kSqlMySql ? QString() : txtNewSQLTableName->text().trimmed();
  o.databaseName = txtDatabaseName->text();
  o.keepPrimaryKeyOnly = keepPrimaryKeyOnly_;
  o.key = txtKey->text();
  o.unattended = exportControl().UnattendedExport;
  o.makerWebAddress = converterSetting(ConverterText::MakerWebAddress);
  return o;
}

void frmKor2SAS::colourBox() {
  // Copied into a local so that the lambda captures a plain value and needs nothing from the
  // window.
  const int kind = codeKind_;
  txtKorSASWindow->colourWith([kind](ColourPass& box) {
    switch (kind) {
      case kCodeSas: ColourSasCode(box); break;
      case kCodeSql: ColourSqlCode(box); break;
      case kCodeJava: ColourJavaCode(box); break;
      case kCodeF90: ColourFortranCode(box); break;
      case kCodeSpss: ColourSpssCode(box); break;
      case kCodeStata: ColourStataCode(box); break;
      case kCodeC:
      case kCodeCSharp:
      case kCodePhp: ColourCFamilyCode(box); break;
      case kCodeVb6:
      case kCodeVbNet: ColourVbCode(box); break;
      default: break;
    }
  });
  // Comes after the language colours, so the warning ends up red whatever they did to that
  // stretch. A negative start means that there is no warning.
  if (last_.warningStart >= 0) txtKorSASWindow->applyColours({{last_.warningStart, last_.warningLength, kCodeRed}});
}

// Checks the names from the control data before a query is written without anyone watching. The
// tests form one chain, so the first failure supplies the reason: table, database, key, then file
// path. The database may be empty; the other three may not.
bool frmKor2SAS::unattendedNamesAcceptable() {
  const ExportControl& control = exportControl();
  QString reason;
  // Stripped of brackets as in SetUpPrimaryKeyOption, so the name checked here is the one the
  // query uses. The two places have to change together.
  QString key = control.KeyField.trimmed();
  if (key.size() > 2 && key.startsWith(QLatin1Char('[')) && key.endsWith(QLatin1Char(']'))) key = key.mid(1, key.size() - 2);
  // The table and database stand unquoted in the query: MySQL reads less there.
  const QString notAName = sqlDialect_ == kSqlMySql
                               ? QStringLiteral("\" is not a MySQL name (letters, digits, _ and $ only)")
                               : QStringLiteral("\" is not an SQL name");
  if (!IsPlainSqlName(control.TableName.trimmed(), true, sqlDialect_))
    reason = QStringLiteral("the table \"") + control.TableName + notAName;
  else if (!control.DatabaseName.trimmed().isEmpty() && !IsPlainSqlName(control.DatabaseName.trimmed(), true, sqlDialect_))
    reason = QStringLiteral("the database \"") + control.DatabaseName + notAName;
  else if (key.isEmpty())
    reason = QStringLiteral("no primary key field is given ([KEY])");
  else if (!IsPlainSqlName(key, false))
    reason = QStringLiteral("the key \"") + control.KeyField + QStringLiteral("\" is not a column name");
  else if (control.SqlFilePath.trimmed().isEmpty())
    reason = QStringLiteral("no SQL file is given ([SQLFILE])");
  if (reason.isEmpty()) return true;
  // Reported once per window, although each activation runs the check again; the result is still
  // false each time.
  if (!unattendedRefused_)
    std::fprintf(stderr, "KorvalenDK: no SQL written: %s in %s\n", reason.toLocal8Bit().constData(),
                 control.ControlFilePath.toLocal8Bit().constData());
  unattendedRefused_ = true;
  return false;
}

// Rebuilds the whole text from the present state; nothing is patched. last_ keeps the result,
// because the colouring needs its warning position and the unattended export its modelCode.
void frmKor2SAS::fKOR2SASGenerateIt() {
  smartNames_ = chkSmartFieldNames->isChecked();
  // SQL has its own quoting option in the brackets, and the smart names box is hidden for it, so a
  // tick left there must not count.
  if (codeKind_ == kCodeSql) smartNames_ = false;
  NetworkCodeGenerator generator(converterNetwork(), currentOptions());
  last_ = generator.generate();
  rootName_ = last_.rootName;
  // Painting is off while the text is replaced, coloured and the cursor set, so the box does not
  // flicker through the uncoloured state.
  txtKorSASWindow->setUpdatesEnabled(false);
  txtKorSASWindow->setText(last_.boxText);
  colourBox();
  txtKorSASWindow->setSelStart(1);
  txtKorSASWindow->setUpdatesEnabled(true);
}

void frmKor2SAS::WriteUnattendedSqlFile() {
  ExportControl& control = exportControl();
  // Once, from the finished set-up: the set-up generates code several times on its way.
  // Only the query of the SQL kind goes into the file.
  if (!control.UnattendedExport || sqlFileTried_ || codeKind_ != kCodeSql || !unattendedNamesAcceptable()) return;
  // Set before the attempt, so a write that fails is reported once and not repeated at the next
  // activation. A refusal by the name check returns above and leaves this unset.
  sqlFileTried_ = true;
  QString error;
  // Writes modelCode, not the text of the box, and records the outcome in the shared control data.
  control.SqlFileWritten = WriteSqlFile(control.SqlFilePath, last_.modelCode, &error);
  if (!control.SqlFileWritten)
    std::fprintf(stderr, "KorvalenDK: cannot write %s: %s\n", control.SqlFilePath.toLocal8Bit().constData(),
                 error.toLocal8Bit().constData());
}

void frmKor2SAS::cmdSaveAs_Click() {
  if (!CheckOutputVariableName()) return;
  ConverterNetwork& n = converterNetwork();
  const QString remembered = n.ModelName;
  // Changes the shared model name for the time of the dialog, the check and the save: a model
  // "credit" with the tag "SQL" would be credit_SQL. Java takes the tag alone. The restore at the
  // end has to be reached on every path, so an early return must not be added in between.
  n.ModelName = codeKind_ == kCodeJava ? profile_.LanguageTag : n.ModelName + QStringLiteral("_") + profile_.LanguageTag;
  const QString path = ChooseSaveFile(QStringLiteral("text file (*.txt)|*.txt") + profile_.SaveFilter);
  if (!path.isEmpty()) {
    converterState().SaveFileName = path;
    lblSaveAs->setText(QStringLiteral("Saving as ") + path);
    // Saves the text as the box shows it, and only if the check of model and name agrees. A
    // cancelled dialog skips this block and keeps the earlier destination label.
    if (CheckModelAndSaveName(path, kNetworkModel)) SaveGeneratedText(txtKorSASWindow->text(), lblProgress);
  }
  n.ModelName = remembered;
}

// Asks for a data file, offering the last one used, and hands it to the checker with the syntax
// from the box. Cancelling leaves the remembered file unchanged.
void frmKor2SAS::cmdLoadSPSSfile_Click() {
  const QString chosen = frmMARS2SPSS::GetSPSSfilename(this, spssDataFile_);
  if (chosen.isEmpty()) return;
  spssDataFile_ = chosen;
  MsgBox(QStringLiteral("Loading SPSS - please be patient...\r\n(but press OK first!)"), vbOKOnly | vbInformation);
  const ConverterNetwork& n = converterNetwork();
  SpssCheckRequest request;
  request.dataFile = spssDataFile_;
  // Sought as the syntax names them; reported as the model names them.
  request.requiredNames = NetworkCodeGenerator(n, currentOptions()).InputVariables();
  // Inputs are numbered from 1 to InputCount, hence the <= here.
  for (int i = 1; i <= n.InputCount; ++i) request.reportNames << n.InputNames(i);
  request.syntax = txtKorSASWindow->text();
  request.setBusy = busyCursorOver(this);
  spssCheck_.CheckSpssDataFile(request);
}

void frmKor2SAS::cmdCopy_Click() {
  // An empty output name stops the copy, so the clipboard keeps what it held.
  if (!CheckOutputVariableName()) return;
  txtKorSASWindow->copyWithColours();
}
