/*
 * Shows a window that saves the loaded model as a Visual Basic 6 project, and a second window that
 * does the same for a MARS model. Activation places the window and enables Save once a model is
 * loaded. A click then asks for a path, stores it in the shared converter state, checks it and
 * writes the files. The form text comes from the virtual formFileText(), so the MARS window
 * replaces that one step and inherits the rest.
 */
#include "converter/frmVB.h"

#include "converter/ButtonPictures.h"
#include "converter/ConverterForms.h"
#include "converter/NetworkLoad.h"
#include "converter/core/ConverterModel.h"
#include "converter/core/ModuleMars.h"
#include "converter/generators/VbMarsProject.h"
#include "converter/generators/VbProject.h"
#include "platform/MsgBox.h"

#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

// The delegated constructor runs first and builds the widgets, so the instruction label exists by
// the time its text is set.
frmVB::frmVB(QWidget* parent) : frmVB(QStringLiteral("frmVB"), parent) {
  // SetVBInstructions
  lblInstructions_->setText(QStringLiteral(
      "Type the name of the visual basic project (.vbp) you want to create.\r\n"
      "In Windows Explorer, browse to the .vbp file just created\r\n"
      "Click on it\r\n"
      "VB will load up the project\r\n"
      "Away you go!\r\n"
      "\r\n"
      "The project can be developed from here, or the form (.frm) imported into another VB project. Everything "
      "required is contained in this one form."));
}

// Derived windows pass their own object name here and then adjust the finished widgets.
frmVB::frmVB(const QString& name, QWidget* parent) : QWidget(parent) {
  setObjectName(name);
  build();
}

void frmVB::build() {
  auto* grid = new QGridLayout(this);
  cmdSaveAs_ = new QPushButton(buttonPicture(ButtonPicture::Project), QStringLiteral("Save"), this);
  cmdSaveAs_->setObjectName(QStringLiteral("cmdSaveAs"));
  cmdSaveAs_->setToolTip(QStringLiteral(" save as a VB project "));
  // Save stays disabled until an activation finds a loaded model.
  cmdSaveAs_->setEnabled(false);
  lblSaveAs_ = new QLabel(QStringLiteral("No Destination Selected"), this);
  lblSaveAs_->setObjectName(QStringLiteral("lblSaveAs"));
  lblSaveAs_->setWordWrap(true);
  lblProgress_ = new QLabel(QStringLiteral("Files Generated..."), this);
  lblProgress_->setObjectName(QStringLiteral("lblProgress"));
  lblProgress_->setWordWrap(true);
  lblInstructions_ = new QLabel(QStringLiteral("Instructions"), this);
  lblInstructions_->setObjectName(QStringLiteral("lblInstructions"));
  lblInstructions_->setWordWrap(true);
  auto* shape = new QFrame(this);
  shape->setObjectName(QStringLiteral("Shape1"));
  shape->setFrameShape(QFrame::HLine);
  grid->addWidget(cmdSaveAs_, 0, 0);
  grid->addWidget(lblSaveAs_, 0, 1);
  grid->addWidget(shape, 1, 0, 1, 2);
  grid->addWidget(lblProgress_, 2, 0, 1, 2);
  grid->addWidget(lblInstructions_, 3, 0, 1, 2);
  // The empty row 4 takes up the spare height, which keeps the other rows together at the top.
  grid->setRowStretch(4, 1);
  grid->setColumnStretch(1, 1);
  connect(cmdSaveAs_, &QPushButton::clicked, this, [this] { cmdSaveAs_Click(); });
}

void frmVB::Form_Activate() {
  PlaceConverterForm(this, QStringLiteral("Korvalen >> Visual Basic 6 Project"), 0);
  if (converterNetwork().NetworkLoaded) cmdSaveAs_->setEnabled(true);
}

void frmVB::cmdSaveAs_Click() {
  const QString path = ChooseSaveFile(QStringLiteral("VB Project (*.vbp)|*.vbp"));
  // A cancelled dialog leaves the stored name and the label as they were.
  if (path.isEmpty()) return;
  ConverterState& state = converterState();
  // The name is stored before the check because WriteVBProject() reads it from the shared state.
  // If the check fails, the name and label stay but nothing is written.
  state.SaveFileName = path;
  lblSaveAs_->setText(QStringLiteral("Saving as ") + path);
  if (!CheckModelAndSaveName(state.SaveFileName, modelKind())) return;
  WriteVBProject();
}

QString frmVB::formFileText() const { return VbFormFileText(converterNetwork(), currentVbTextContext()); }

void frmVB::WriteVBProject() {
  // The heading is set afresh so that files from an earlier save do not remain in the list.
  lblProgress_->setText(QStringLiteral("Files Generated..."));
  QStringList written;
  QString error;
  const bool ok = WriteVbProjectFiles(converterState().SaveFileName, formFileText(), &written, &error);
  // The names are listed before the result is examined, so files reported as written are shown
  // even when a later one failed.
  for (const QString& path : written) lblProgress_->setText(lblProgress_->text() + QStringLiteral("\r\n") + path);
  if (!ok) {
    MsgBox(QStringLiteral("The project could not be written:\r\n\r\n") + error, vbOKOnly | vbExclamation);
    return;
  }
  MsgBox(QStringLiteral("Done it!"), vbOKOnly);
}

frmMARS2VB::frmMARS2VB(QWidget* parent) : frmVB(QStringLiteral("frmMARS2VB"), parent) {
  // SetMarsVBInstructions
  lblInstructions_->setText(QStringLiteral("Instructions - MARS >> Visual Basic Project"));
  txtMARStextwindow_ = new QPlainTextEdit(this);
  txtMARStextwindow_->setObjectName(QStringLiteral("txtMARStextwindow"));
  txtMARStextwindow_->setReadOnly(true);
  txtMARStextwindow_->setLineWrapMode(QPlainTextEdit::NoWrap);
  txtMARStextwindow_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // The model text fills a third column over rows 0 to 4, including the stretching row, so it uses
  // the full height beside the controls.
  if (auto* grid = qobject_cast<QGridLayout*>(layout())) grid->addWidget(txtMARStextwindow_, 0, 2, 5, 1);
}

void frmMARS2VB::Form_Activate() {
  PlaceConverterForm(this, QStringLiteral("MARS >> Visual Basic 6 Project"), 0);
  // This window depends on MarsLoaded rather than NetworkLoaded, and without a MARS model Save
  // stays as it was.
  if (converterNetwork().MarsLoaded) VB_SetUpEverything();
}

void frmMARS2VB::VB_SetUpEverything() {
  // The model text is taken anew at each call, so activating the window again shows the model
  // loaded at that moment.
  txtMARStextwindow_->setPlainText(DescribeMarsModel(currentMars(), QString(), QStringLiteral("  "), QString()));
  cmdSaveAs_->setEnabled(true);
}

QString frmMARS2VB::formFileText() const {
  return MarsVbFormFileText(converterNetwork(), currentMars(), currentVbTextContext());
}
