/*
 * Adds a missing-value checkbox and a read-only model listing to the inherited page window, and
 * supplies its own page-writing step. Activation fills the listing and enables saving once a MARS
 * model is loaded. The page is built from the model and checkbox as they stand when writePage
 * runs, not from the listing.
 */
#include "converter/frmMARS2HTML.h"

#include "converter/ConverterForms.h"
#include "converter/core/ConverterModel.h"
#include "converter/core/ModuleMars.h"
#include "converter/generators/HtmlMarsPage.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QPlainTextEdit>
#include <QPushButton>

frmMARS2HTML::frmMARS2HTML(QWidget* parent) : frmHTML(QStringLiteral("frmMARS2HTML"), parent) {
  cmdSaveAs_->setToolTip(QStringLiteral(" save the web page "));
  chkAllowMissing_ = new QCheckBox(QStringLiteral("Allow missing values"), this);
  chkAllowMissing_->setObjectName(QStringLiteral("chkAllowMissing"));
  chkAllowMissing_->setChecked(true);
  txtMARStextwindow_ = new QPlainTextEdit(this);
  txtMARStextwindow_->setObjectName(QStringLiteral("txtMARStextwindow"));
  txtMARStextwindow_->setReadOnly(true);
  txtMARStextwindow_->setLineWrapMode(QPlainTextEdit::NoWrap);
  txtMARStextwindow_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // The grid comes from the base class. If the cast gives null, both widgets still exist as
  // children but get no grid cell. The listing spans rows 0 to 10 of column 3.
  if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
    grid->addWidget(chkAllowMissing_, 9, 2);
    grid->addWidget(txtMARStextwindow_, 0, 3, 11, 1);
  }
}

void frmMARS2HTML::Form_Activate() {
  PlaceConverterForm(this, QStringLiteral("MARS >> Web Page"), 0);
  if (converterNetwork().MarsLoaded) MARS2_HTML_SetUpEverything();
}

void frmMARS2HTML::MARS2_HTML_SetUpEverything() {
  txtMARStextwindow_->setPlainText(DescribeMarsModel(currentMars(), QString(), QStringLiteral("  "), QString()));
  cmdSaveAs_->setEnabled(true);
}

bool frmMARS2HTML::writePage(QString* why) {
  return WriteMarsPage(currentMars(), chkAllowMissing_->isChecked(), converterNetwork().ModelFilePath, pagePath(), why);
}
