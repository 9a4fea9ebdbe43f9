#include "platform/NumberBox.h"

#include "platform/MsgBox.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>
#include <algorithm>

namespace {
// The whole number a typed text reads as, without prefix and suffix; false for other texts.
bool typedWhole(const QSpinBox& box, const QString& text, qint64& number) {
  QString core = text;
  if (!box.prefix().isEmpty() && core.startsWith(box.prefix())) core.remove(0, box.prefix().size());
  if (!box.suffix().isEmpty() && core.endsWith(box.suffix())) core.chop(box.suffix().size());
  bool ok = false;
  number = core.trimmed().toLongLong(&ok);
  return ok;
}
}  // namespace

NumberBox::NumberBox(QWidget* parent) : QSpinBox(parent) {
  setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
  lineEdit()->installEventFilter(this);
}

QString NumberBox::clampNotice(qint64 typed, int used, int minimum, int maximum) {
  return typed > maximum
             ? QStringLiteral("%1 is above the largest value allowed here (%2), so %3 is used.").arg(typed).arg(maximum).arg(used)
             : QStringLiteral("%1 is below the smallest value allowed here (%2), so %3 is used.").arg(typed).arg(minimum).arg(used);
}

QValidator::State NumberBox::validate(QString& text, int& pos) const {
  const QValidator::State state = QSpinBox::validate(text, pos);
  qint64 number = 0;
  // A number past a limit may be typed; it is taken to the limit when the value is read.
  if (state == QValidator::Invalid && typedWhole(*this, text, number)) return QValidator::Intermediate;
  return state;
}

void NumberBox::fixup(QString& text) const {
  qint64 number = 0;
  if (!typedWhole(*this, text, number) || (number >= minimum() && number <= maximum())) {
    QSpinBox::fixup(text);
    return;
  }
  const int used = static_cast<int>(std::clamp<qint64>(number, minimum(), maximum()));
  if (text != noticedFor_) {
    noticedFor_ = text;
    // After the edit has ended: a box shown from inside it would take the focus it is ending on.
    const QString notice = clampNotice(number, used, minimum(), maximum());
    QTimer::singleShot(0, QCoreApplication::instance(), [notice] { MsgBox(notice, vbOKOnly | vbExclamation); });
  }
  text = prefix() + QString::number(used) + suffix();
}

void NumberBox::focusInEvent(QFocusEvent* event) {
  QSpinBox::focusInEvent(event);
  noticedFor_.clear();
  // Replacing is decided per key, not by the selection: a refresh of the value, a click
  // placing the cursor or a late timer would otherwise decide it, at the speed one types.
  replaceNext_ = true;
  typed_ = false;
  focusClick_ = event->reason() == Qt::MouseFocusReason;
  selectAll();  // shows that typing replaces the value
}

void NumberBox::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  const bool modifierOnly = key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt ||
                            key == Qt::Key_Meta || key == Qt::Key_AltGr;
  const QString text = event->text();
  const bool edits = (!text.isEmpty() && text.at(0).isPrint()) || key == Qt::Key_Backspace || key == Qt::Key_Delete ||
                     event->matches(QKeySequence::Paste);
  if (!modifierOnly && replaceNext_) {
    replaceNext_ = false;
    if (edits) selectAll();
  }
  if (edits) typed_ = true;
  QSpinBox::keyPressEvent(event);
}

bool NumberBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lineEdit()) {
    if (event->type() == QEvent::MouseButtonPress) {
      // A later click puts the cursor where the user means to edit.
      if (!focusClick_) replaceNext_ = false;
      focusClick_ = false;
    } else if (event->type() == QEvent::MouseButtonRelease && replaceNext_) {
      // After the click that gave the focus has placed the cursor.
      QTimer::singleShot(0, this, [this] {
        if (replaceNext_ && hasFocus()) selectAll();
      });
    }
  }
  return QSpinBox::eventFilter(watched, event);
}
