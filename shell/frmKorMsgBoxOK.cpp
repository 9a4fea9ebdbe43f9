/*
 * Implements the program's own OK notice, placing label and button by hand in twips so that the
 * window fits the message. showKorMsgBoxOK builds a box, gives it the text and runs it modally;
 * installKorMsgBoxOK registers that function as the one that shows OK notices. The constructor
 * sets no geometry, so setMessage has to run before the box is shown.
 */
#include "shell/frmKorMsgBoxOK.h"

#include "platform/MsgBox.h"
#include "platform/Twips.h"
#include "core/ShellServices.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

namespace {
constexpr int kMargin = 240;        // twips around the label
constexpr int kLabelWidth = 4800;   // plain layout
constexpr int kCentredWidth = 5400; // centred layout
constexpr int kButtonWidth = 1200;
constexpr int kButtonHeight = 375;
}  // namespace

frmKorMsgBoxOK::frmKorMsgBoxOK(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmKorMsgBoxOK"));
  setWindowTitle(QStringLiteral("Kor Tip"));
  lblMessage = new QLabel(this);
  lblMessage->setObjectName(QStringLiteral("lblMessage"));
  lblMessage->setWordWrap(true);
  cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdOK->setDefault(true);
  connect(cmdOK, &QPushButton::clicked, this, [this] {
    accept();
    QCoreApplication::processEvents();
  });
  // Every notice beeps when the Beep option is on.
  BeepIfEnabled();
}

void frmKorMsgBoxOK::setMessage(const QString& text, bool centred) {
  const int margin = twipsToPixelsX(kMargin);
  const int labelWidth = twipsToPixelsX(centred ? kCentredWidth : kLabelWidth);
  lblMessage->setText(text);
  lblMessage->setAlignment(centred ? Qt::AlignHCenter | Qt::AlignTop : Qt::AlignLeft | Qt::AlignTop);
  // The wrapped height at the chosen width, but never less than the label's own size hint.
  const int labelHeight = std::max(lblMessage->heightForWidth(labelWidth), lblMessage->sizeHint().height());
  lblMessage->setGeometry(margin, margin, labelWidth, labelHeight);
  const int buttonWidth = twipsToPixelsX(kButtonWidth);
  const int buttonTop = margin + labelHeight + twipsToPixelsY(kMargin / 2);
  const int windowWidth = labelWidth + 2 * margin;
  // In twips, the plain layout puts the button flush with the label's right edge at 240 + 4800 -
  // 1200 = 3840; the centred one uses (5880 - 1200) / 2 = 2340.
  const int buttonLeft = centred ? (windowWidth - buttonWidth) / 2 : margin + labelWidth - buttonWidth;
  cmdOK->setGeometry(buttonLeft, buttonTop, buttonWidth, twipsToPixelsY(kButtonHeight));
  setFixedSize(windowWidth, cmdOK->geometry().bottom() + margin);
  repaint();
}

void showKorMsgBoxOK(const QString& text, bool centred) {
  // The window active now becomes the parent, so the notice stays in front of it.
  frmKorMsgBoxOK box(QApplication::activeWindow());
  box.setMessage(text, centred);
  box.exec();
}

void installKorMsgBoxOK() { setOKNoticeShower(&showKorMsgBoxOK); }
