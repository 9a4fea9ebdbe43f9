/*
 * Saves the loaded network as a macro workbook from a small window with a Save button. A click
 * asks for a path, turns it into an .xlsm one, settles whether a file may be replaced and runs
 * CheckModelAndSaveName; GenerateWorkbook then writes to savePath_ and offers to open the result.
 * The writing goes through the virtual writeWorkbook, so a window derived from this one can share
 * the whole save sequence. Save starts disabled, and Form_Activate enables it once a network is
 * loaded.
 */
#include "converter/frmEXCEL.h"

#include "converter/ConverterForms.h"
#include "converter/NetworkLoad.h"
#include "converter/core/ConverterModel.h"
#include "converter/generators/PredictionWorkbook.h"
#include "platform/FileDialog.h"
#include "platform/LineBreak.h"
#include "platform/MsgBox.h"
#include "platform/office/DesktopOpen.h"

#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>


// suffix() is what follows the last dot, without the dot. Credit.XLS gives XLS, left(10 - 3) keeps
// "Credit." and the result is Credit.xlsm, while credit.v2 becomes credit.v2.xlsm. A path already
// ending in .XLSM comes back with its own case.
QString MacroWorkbookPath(const QString& path) {
  const QString suffix = QFileInfo(path).suffix();
  if (suffix.compare(QLatin1String("xlsm"), Qt::CaseInsensitive) == 0) return path;
  if (suffix.compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0 ||
      suffix.compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0)
    return path.left(path.size() - suffix.size()) + QStringLiteral("xlsm");
  return path + QStringLiteral(".xlsm");
}

// The protected constructor runs to its end first, so lblInstructions_ exists when the text is
// set.
frmEXCEL::frmEXCEL(QWidget* parent) : frmEXCEL(QStringLiteral("frmEXCEL"), parent) {
  // The third paragraph of the old text warned that the spreadsheet program had to be
  // installed; writing the workbook no longer needs one.
  ShowInstructions(QStringLiteral(
      "To automatically organise existing data, run the macro 'PrepareDataForPredictions' which can be found under "
      "tools>>macros in the excel workbook created.\r\n\r\nThe workbook can be edited or customised. All the code is "
      "contained in one code module."));
}

frmEXCEL::frmEXCEL(const QString& name, QWidget* parent) : QWidget(parent) {
  setObjectName(name);
  auto* grid = new QGridLayout(this);
  cmdSaveAs_ = new QPushButton(QStringLiteral("Save"), this);
  cmdSaveAs_->setObjectName(QStringLiteral("cmdSaveAs"));
  cmdSaveAs_->setEnabled(false);
  lblSaveAs_ = new QLabel(QStringLiteral("No Destination Selected"), this);
  lblSaveAs_->setObjectName(QStringLiteral("lblSaveAs"));
  lblSaveAs_->setWordWrap(true);
  lblProgress_ = new QLabel(QStringLiteral("Files Generated..."), this);
  lblProgress_->setObjectName(QStringLiteral("lblProgress"));
  lblProgress_->setWordWrap(true);
  lblInstructions_ = new QLabel(this);
  lblInstructions_->setObjectName(QStringLiteral("lblInstructions"));
  lblInstructions_->setWordWrap(true);
  grid->addWidget(lblInstructions_, 0, 0, 1, 2);
  grid->addWidget(cmdSaveAs_, 1, 0);
  grid->addWidget(lblSaveAs_, 1, 1);
  grid->addWidget(lblProgress_, 2, 0, 1, 2);
  // Row 3 is empty and takes the spare height, which keeps the rows above together at the top.
  grid->setRowStretch(3, 1);
  // The chosen path is shown in the room the instructions give; a long one does not widen
  // the column and push aside what stands beside it.
  for (QLabel* label : {lblSaveAs_, lblProgress_}) {
    QSizePolicy policy = label->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Ignored);
    label->setSizePolicy(policy);
  }
  connect(cmdSaveAs_, &QPushButton::clicked, this, [this] { cmdSaveAs_Click(); });
}

void frmEXCEL::ShowInstructions(const QString& text) { lblInstructions_->setText(text); }

void frmEXCEL::Form_Activate() {
  PlaceConverterForm(this, QStringLiteral("Korvalen >> Excel"), 0);
  // Only switches Save on: a call without a network leaves the button as it was.
  if (converterNetwork().NetworkLoaded) cmdSaveAs_->setEnabled(true);
}

bool frmEXCEL::writeWorkbook(const QString& path, QString* why) {
  return WriteNetworkWorkbook(converterNetwork(), currentVbTextContext(), path, why);
}

void frmEXCEL::cmdSaveAs_Click() {
  const QString chosen = ChooseSaveFile(QStringLiteral("Excel Files (*.xlsm)|*.xlsm"));
  if (chosen.isEmpty()) return;
  // The workbook is always written as .xlsm; the dialog asked about the name as chosen.
  if (!confirmReplacing(chosen, MacroWorkbookPath(chosen), this)) return;
  savePath_ = MacroWorkbookPath(chosen);
  lblSaveAs_->setText(QStringLiteral("Saving as ") + savePath_);
  if (CheckModelAndSaveName(savePath_, modelKind())) GenerateWorkbook();
}

void frmEXCEL::GenerateWorkbook() {
  lblProgress_->setText(QStringLiteral("Files Generated..."));
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Lets the reset label and the wait cursor appear before the write, which holds up the event
  // loop until it ends.
  QApplication::processEvents();
  QString why;
  const bool written = writeWorkbook(savePath_, &why);
  // Each override cursor needs its own restore. It comes before the message boxes of both
  // outcomes, so neither opens under the wait cursor.
  QApplication::restoreOverrideCursor();
  if (!written) {
    // The workbook is written whole or not at all: nothing of it stands at savePath_.
    MsgBox(QStringLiteral("Problems saving this file - it might already exist and be open") + kCrLf + why, vbOKOnly);
    return;
  }
  lblProgress_->setText(lblProgress_->text() + kCrLf + savePath_);
  // The && keeps the order: the file is opened only after Yes, and the error box follows only if
  // that opening fails.
  if (MsgBox(QStringLiteral("Saving of ") + savePath_ + QStringLiteral(" complete.") + kCrLf +
                 QStringLiteral("Do you want to look?"),
             vbYesNo | vbQuestion, QStringLiteral("Done")) == vbYes &&
      !OpenWithDesktopProgram(savePath_))
    MsgBox(QStringLiteral("Error trying to open Microsoft Excel"), vbOKOnly);
}
