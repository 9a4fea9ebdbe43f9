/*
 * Shows a generated text in a read-only box and hands it to the clipboard. Each show runs
 * Form_Activate, which replaces the whole text with a new FillSummaryText result, so reopening the
 * dialog picks up later changes. Copying takes what the box holds and does not build the report
 * again.
 */
#include "inspect/frmSummary.h"

#include "inspect/ModelSummary.h"
#include "platform/MsgBox.h"
#include "core/MainWindowPort.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

// Without a parent given, the main window becomes the owner.
frmSummary::frmSummary(QWidget* parent) : QDialog(parent ? parent : mainWindow()) {
  setObjectName(QStringLiteral("frmSummary"));
  setWindowTitle(QStringLiteral("Data Summary"));
  auto* layout = new QVBoxLayout(this);
  txtSummary_ = new QTextEdit(this);
  txtSummary_->setObjectName(QStringLiteral("txtSummary"));
  txtSummary_->setReadOnly(true);
  txtSummary_->setLineWrapMode(QTextEdit::NoWrap);
  layout->addWidget(txtSummary_, 1);
  auto* buttons = new QHBoxLayout;
  auto* copy = new QPushButton(QStringLiteral("Copy"), this);
  copy->setObjectName(QStringLiteral("cmdCopy"));
  // Keeps Enter from triggering Copy when it has the focus, so the key goes to OK.
  copy->setAutoDefault(false);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("cmdOK"));
  buttons->addWidget(copy);
  buttons->addStretch(1);
  buttons->addWidget(ok);
  layout->addLayout(buttons);
  connect(copy, &QPushButton::clicked, this, &frmSummary::cmdCopy_Click);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  resize(560, 640);
}

void frmSummary::Form_Activate() { txtSummary_->setPlainText(FillSummaryText()); }

QString frmSummary::text() const {
  // The text box keeps its lines apart with bare line feeds; the report uses CR LF.
  return txtSummary_->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

void frmSummary::cmdCopy_Click() {
  // Checked first so that a failure is reported and nothing is cleared.
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) {
    MsgBox(QStringLiteral("The clipboard is not available."));
    return;
  }
  clipboard->clear();
  clipboard->setText(text());
}

void frmSummary::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Form_Activate();
}
