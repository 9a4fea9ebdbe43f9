/*
 * Shows the loaded MARS model as text and writes it to a workbook. The base class supplies the
 * layout and the save button; activation fills the text box and enables that button, and
 * writeWorkbook supplies the step that is specific to MARS.
 */
#include "converter/frmMARS2XL.h"

#include "converter/ConverterForms.h"
#include "converter/core/ConverterModel.h"
#include "converter/core/ModuleMars.h"
#include "converter/generators/PredictionWorkbook.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QPlainTextEdit>
#include <QPushButton>

frmMARS2XL::frmMARS2XL(QWidget* parent) : frmEXCEL(QStringLiteral("frmMARS2XL"), parent) {
  ShowInstructions(QStringLiteral("Instructions - MARS >> Excel Spreadsheet"));
  txtMARStextwindow_ = new QPlainTextEdit(this);
  txtMARStextwindow_->setObjectName(QStringLiteral("txtMARStextwindow"));
  txtMARStextwindow_->setReadOnly(true);
  txtMARStextwindow_->setLineWrapMode(QPlainTextEdit::NoWrap);
  txtMARStextwindow_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // A base layout that is not a grid is tolerated: the box is then left without a cell.
  if (auto* grid = qobject_cast<QGridLayout*>(layout())) grid->addWidget(txtMARStextwindow_, 0, 2, 4, 1);
}

void frmMARS2XL::Form_Activate() {
  PlaceConverterForm(this, QStringLiteral("MARS >> Excel"), 0);
  // Without a loaded MARS model the window is only placed.
  if (converterNetwork().MarsLoaded) XL_SetUpEverything();
}

void frmMARS2XL::XL_SetUpEverything() {
  txtMARStextwindow_->setPlainText(DescribeMarsModel(currentMars(), QString(), QStringLiteral("  "), QString()));
  cmdSaveAs_->setEnabled(true);
}

bool frmMARS2XL::writeWorkbook(const QString& path, QString* why) {
  return WriteMarsWorkbook(converterNetwork(), currentMars(), currentVbTextContext(), path, why);
}
