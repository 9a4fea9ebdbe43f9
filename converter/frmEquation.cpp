/*
 * Shows the loaded network as source text in an editable box and copies that text to the
 * clipboard. Loading goes through LoadNetworkModel into the shared converterNetwork(), from which
 * EquationText makes the text. Line ends change on the way: CR LF is cut to a line feed for the
 * box and put back for the clipboard.
 */
#include "converter/frmEquation.h"

#include "converter/ButtonPictures.h"
#include "converter/ConverterForms.h"
#include "converter/ConverterMainWindow.h"
#include "converter/NetworkLoad.h"
#include "converter/generators/VbProject.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

frmEquation::frmEquation(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmEquation"));
  auto* grid = new QGridLayout(this);
  txtEquation_ = new QPlainTextEdit(this);
  txtEquation_->setObjectName(QStringLiteral("txtEquation"));
  // Long lines scroll sideways instead of wrapping, so a line on screen is a line of the text.
  txtEquation_->setLineWrapMode(QPlainTextEdit::NoWrap);
  txtEquation_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  txtEquation_->setPlainText(QStringLiteral("Hello!\nPlease select a weights file\n"));
  cmdGetWeights_ = new QPushButton(buttonPicture(ButtonPicture::LoadModel), QStringLiteral("Select Model"), this);
  cmdGetWeights_->setObjectName(QStringLiteral("cmdGetWeights"));
  cmdCopy_ = new QPushButton(QStringLiteral("Copy to Clipboard"), this);
  cmdCopy_->setObjectName(QStringLiteral("cmdCopy"));
  lblFileName_ = new QLabel(QStringLiteral("No Model Selected"), this);
  lblFileName_->setObjectName(QStringLiteral("lblFileName"));
  grid->addWidget(cmdGetWeights_, 0, 0);
  grid->addWidget(cmdCopy_, 0, 1);
  grid->addWidget(lblFileName_, 0, 2);
  grid->addWidget(txtEquation_, 1, 0, 1, 3);
  grid->setColumnStretch(2, 1);
  connect(cmdGetWeights_, &QPushButton::clicked, this, [this] { cmdGetWeights_Click(); });
  connect(cmdCopy_, &QPushButton::clicked, this, [this] { cmdCopy_Click(); });
}

void frmEquation::Form_Activate() {
  // Without a main window there is nothing to place this below and no title to set, so the call
  // does nothing.
  if (ConverterMainWindow* main = converterMainForm()) {
    main->placeBelowPanel(this);
    main->setWindowTitle(QStringLiteral("Code"));
  }
}

void frmEquation::cmdGetWeights_Click() {
  // A load that fails leaves whatever the box shows, be it the greeting or an earlier model's
  // text.
  if (!LoadNetworkModel()) return;
  QString text = EquationText(converterNetwork(), currentVbTextContext());
  // The box keeps line feeds alone; the copy gives the CR LF back.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  txtEquation_->setPlainText(text);
}

void frmEquation::cmdCopy_Click() {
  QClipboard* clipboard = QApplication::clipboard();
  clipboard->clear();
  // Taken from the box and not generated anew, so the user's edits are copied too. The clipboard
  // is already cleared at this point, so an empty box leaves it empty.
  QString text = txtEquation_->toPlainText();
  if (text.isEmpty()) return;
  text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  clipboard->setText(text);
}
