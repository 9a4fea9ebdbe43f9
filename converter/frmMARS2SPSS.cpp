/*
 * Turns the loaded MARS model into SPSS syntax, shows it beside a listing of the model, and lets
 * the user copy it, save it or run it against a data file. Showing the window, editing the output
 * name or clicking the header checkbox regenerates the syntax. Copy, Save and Run take their text
 * from the syntax box rather than generating it again, so that box must be refreshed whenever an
 * input to the generator changes. Each of the three first checks the output name.
 */
#include "converter/frmMARS2SPSS.h"

#include "converter/CodeBox.h"
#include "converter/ConverterForms.h"
#include "converter/NetworkLoad.h"
#include "converter/core/ConverterSettings.h"
#include "converter/core/MarsShared.h"
#include "converter/core/MarsSpss.h"
#include "converter/core/ModuleMars.h"
#include "platform/FileDialog.h"
#include "platform/MsgBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

frmMARS2SPSS::frmMARS2SPSS(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmMARS2SPSS"));
  setWindowTitle(QStringLiteral("SPSS"));
  auto* grid = new QGridLayout(this);
  lblInstructions_ = new QLabel(QStringLiteral("Instructions - MARS >> SPSS"), this);
  lblInstructions_->setObjectName(QStringLiteral("lblInstructions"));
  grid->addWidget(lblInstructions_, 0, 0, 1, 4);
  txtMARStextwindow_ = makeCodeBox(this, "txtMARStextwindow");
  txtMarsSPSSWindow_ = makeCodeBox(this, "txtMarsSPSSWindow");
  grid->addWidget(txtMARStextwindow_, 1, 0, 1, 2);
  grid->addWidget(txtMarsSPSSWindow_, 1, 2, 1, 2);
  auto* lblFieldName = new QLabel(QStringLiteral("Output Field Name"), this);
  lblFieldName->setObjectName(QStringLiteral("lblFieldName"));
  txtFieldName_ = new QLineEdit(MarsOutputFieldName_, this);
  txtFieldName_->setObjectName(QStringLiteral("txtFieldName"));
  chkIncludeHeader_ = new QCheckBox(QStringLiteral("Include Model Information"), this);
  chkIncludeHeader_->setObjectName(QStringLiteral("chkIncludeHeader"));
  chkIncludeHeader_->setChecked(true);
  cmdSaveAs_ = new QPushButton(QStringLiteral("Save"), this);
  cmdSaveAs_->setObjectName(QStringLiteral("cmdSaveAs"));
  cmdSaveAs_->setToolTip(QStringLiteral(" save the SPSS syntax file"));
  cmdCopy_ = new QPushButton(QStringLiteral("Copy"), this);
  cmdCopy_->setObjectName(QStringLiteral("cmdCopy"));
  cmdCopy_->setToolTip(QStringLiteral(" copy the SPSS syntax to the clipboard "));
  cmdLoadSPSSfile_ = new QPushButton(QStringLiteral("Run"), this);
  cmdLoadSPSSfile_->setObjectName(QStringLiteral("cmdLoadSPSSfile"));
  cmdLoadSPSSfile_->setToolTip(QStringLiteral(" run the syntax on an SPSS file "));
  // These controls stay disabled until SPSS_SetUpEverything has put generated syntax in the box.
  for (QWidget* w : std::initializer_list<QWidget*>{cmdSaveAs_, cmdCopy_, chkIncludeHeader_, txtFieldName_}) w->setEnabled(false);
  lblSaveAs_ = new QLabel(QStringLiteral("No Destination Selected"), this);
  lblSaveAs_->setObjectName(QStringLiteral("lblSaveAs"));
  lblProgress_ = new QLabel(QStringLiteral("Files Generated..."), this);
  lblProgress_->setObjectName(QStringLiteral("lblProgress"));
  grid->addWidget(lblFieldName, 2, 0);
  grid->addWidget(txtFieldName_, 2, 1);
  grid->addWidget(chkIncludeHeader_, 2, 2);
  grid->addWidget(cmdLoadSPSSfile_, 2, 3);
  grid->addWidget(cmdCopy_, 3, 2);
  grid->addWidget(cmdSaveAs_, 3, 3);
  grid->addWidget(lblSaveAs_, 3, 0, 1, 2);
  grid->addWidget(lblProgress_, 4, 0, 1, 4);

  // The clicked signal fires for user clicks but not for setChecked, so code that changes the box
  // must regenerate the syntax itself.
  connect(chkIncludeHeader_, &QCheckBox::clicked, this, [this] { fMARS2SPSSGenerateIt(); });
  // The stored name is the trimmed, lower-case form, while the field keeps what was typed: " Pred
  // Out " is stored as "pred out", with its inner space intact. The connection is made after the
  // field received its initial text, so construction does not trigger generation.
  connect(txtFieldName_, &QLineEdit::textChanged, this, [this](const QString& text) {
    MarsOutputFieldName_ = text.trimmed().toLower();
    fMARS2SPSSGenerateIt();
  });
  connect(cmdCopy_, &QPushButton::clicked, this, [this] { cmdCopy_Click(); });
  connect(cmdSaveAs_, &QPushButton::clicked, this, [this] { cmdSaveAs_Click(); });
  connect(cmdLoadSPSSfile_, &QPushButton::clicked, this, [this] { cmdLoadSPSSfile_Click(); });
}

// Setup runs again on each show event, so a model loaded while the window was hidden appears when
// it is next shown.
void frmMARS2SPSS::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  activate();
}

void frmMARS2SPSS::activate() {
  PlaceConverterForm(this, QStringLiteral("MARS >> SPSS"), 0);
  if (converterNetwork().MarsLoaded) SPSS_SetUpEverything();
}

void frmMARS2SPSS::SPSS_SetUpEverything() {
  setCodeBoxText(txtMARStextwindow_, DescribeMarsModel(currentMars(), QString(), QStringLiteral("  "), QString()));
  fMARS2SPSSGenerateIt();
  for (QWidget* w : std::initializer_list<QWidget*>{cmdSaveAs_, cmdCopy_, chkIncludeHeader_, txtFieldName_}) w->setEnabled(true);
}

void frmMARS2SPSS::fMARS2SPSSGenerateIt() {
  // The signal handlers are connected before any model need exist, so this guard keeps a text
  // change from generating syntax without one.
  if (!converterNetwork().MarsLoaded) return;
  setCodeBoxText(txtMarsSPSSWindow_, GenerateMarsSpss(currentMars(), MarsOutputFieldName_, chkIncludeHeader_->isChecked()));
  txtMarsSPSSWindow_->raise();
}

// Tests the stored name, not the field's text. Typing only blanks stores an empty name through the
// trimming in the text handler, so the user gets the message, focus returns to the field and the
// calling command stops.
bool frmMARS2SPSS::CheckOutputName() {
  if (SpacesToUnderscores(MarsOutputFieldName_).isEmpty()) {
    MsgBox(QStringLiteral("Invalid Output Name!"), vbOKOnly);
    txtFieldName_->setFocus();
    return false;
  }
  return true;
}

// Returns the chosen path, or an empty string when the dialog is cancelled, which the caller takes
// as the signal to stop.
QString frmMARS2SPSS::GetSPSSfilename(QWidget* parent, const QString& lastDataFile) {
  FileDialogRequest request;
  request.kind = FileDialogRequest::Open;
  request.folder = converterDataDialogFolder(lastDataFile);
  request.title = QStringLiteral("Please locate your SPSS file");
  request.filter = QStringLiteral("SPSS files (*.SAV *.sav)");
  const FileDialogAnswer answer = showFileDialog(request, parent);
  return answer.accepted ? answer.path : QString();
}

void frmMARS2SPSS::cmdCopy_Click() {
  if (!CheckOutputName()) return;
  QApplication::clipboard()->clear();
  QApplication::clipboard()->setText(codeBoxText(txtMarsSPSSWindow_));
}

void frmMARS2SPSS::cmdSaveAs_Click() {
  if (!CheckOutputName()) return;
  ConverterNetwork& common = converterNetwork();
  ConverterState& state = converterState();
  const QString kept = common.ModelName;
  // The model name is shared state, so the suffix is applied only while the save dialog runs:
  // "credit" becomes "credit_sps" and then "credit" again. Restoring it before the empty-path test
  // covers cancelling too; otherwise a second attempt would start from "credit_sps".
  common.ModelName = kept + QStringLiteral("_sps");
  const QString path = ChooseSaveFile(QStringLiteral("SPSS syntax file (*.sps)|*.sps|text file (*.txt)|*.txt"));
  common.ModelName = kept;
  if (path.isEmpty()) return;
  // The destination goes into shared state before the check, and SaveGeneratedText is handed only
  // the text and the progress label. The path and its label therefore change even when the check
  // refuses the save.
  state.SaveFileName = path;
  lblSaveAs_->setText(QStringLiteral("Saving as ") + path);
  if (CheckModelAndSaveName(state.SaveFileName, modelKind()))
    SaveGeneratedText(codeBoxText(txtMarsSPSSWindow_), lblProgress_);
}

void frmMARS2SPSS::cmdLoadSPSSfile_Click() {
  if (!CheckOutputName()) return;
  const QString chosen = GetSPSSfilename(this, spssDataFile_);
  if (chosen.isEmpty()) return;
  // Stored only after a real choice, so cancelling keeps the earlier file, and the next dialog
  // derives its starting folder from it.
  spssDataFile_ = chosen;
  MsgBox(QStringLiteral("Loading SPSS - please be patient...\r\n(but press OK first!)"), vbOKOnly);
  SpssCheckRequest request;
  request.dataFile = spssDataFile_;
  // The model's input names serve twice: as the names the data file must have and as the names to
  // report on.
  request.requiredNames = converterInputNames();
  request.reportNames = converterInputNames();
  request.syntax = codeBoxText(txtMarsSPSSWindow_);
  request.marsWindow = true;
  request.setBusy = busyCursorOver(this);
  check_.CheckSpssDataFile(request);
}
