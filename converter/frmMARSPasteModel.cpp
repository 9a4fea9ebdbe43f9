/*
 * Runs a modal dialog that hands its text over through the shared MARS state instead of a return
 * value. Construction empties that text and done() fills it again when the dialog closes, so a
 * caller reads it after the dialog has ended.
 */
#include "converter/frmMARSPasteModel.h"

#include "converter/core/ModuleMars.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QPlainTextEdit>
#include <QPushButton>

frmMARSPasteModel::frmMARSPasteModel(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmMARSPasteModel"));
  setWindowTitle(QStringLiteral("Paste MARS model into this window"));
  setModal(true);
  marsState().PastedModelText.clear();
  auto* grid = new QGridLayout(this);
  txtPastedModel_ = new QPlainTextEdit(this);
  txtPastedModel_->setObjectName(QStringLiteral("txtPastedModel"));
  txtPastedModel_->setLineWrapMode(QPlainTextEdit::NoWrap);
  grid->addWidget(txtPastedModel_, 0, 0, 1, 4);
  auto button = [&](const char* name, const char* caption, int column) {
    auto* b = new QPushButton(QString::fromLatin1(caption), this);
    b->setObjectName(QString::fromLatin1(name));
    grid->addWidget(b, 1, column);
    return b;
  };
  connect(button("cmdPaste", "Paste", 0), &QPushButton::clicked, this,
          [this] { txtPastedModel_->setPlainText(QApplication::clipboard()->text()); });
  connect(button("cmdClear", "Clear", 1), &QPushButton::clicked, this, [this] { txtPastedModel_->clear(); });
  connect(button("cmdCancel", "Cancel", 2), &QPushButton::clicked, this, [this] {
    // Emptied before reject(), because done() stores the box's content on a rejected close as
    // well; Cancel thus hands over an empty text.
    txtPastedModel_->clear();
    reject();
  });
  connect(button("cmdOK", "OK", 3), &QPushButton::clicked, this, &QDialog::accept);
  resize(640, 420);
}

void frmMARSPasteModel::done(int result) {
  // Any close keeps what the box holds, with CR LF line ends as the reader splits them.
  QString text = txtPastedModel_->toPlainText();
  // Pairs are reduced to a single LF first, or the next step would turn CR LF into CR CR LF. "a CR
  // LF b" becomes "a LF b" and then "a CR LF b" again.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  marsState().PastedModelText = text;
  QDialog::done(result);
}
