#pragma once
// Controls placed in twips were sized for another platform's fonts. A one-line text that
// needs more room than its place gives runs on past its place (to the right, or to the left
// for a right-aligned label) and grows upwards to its font's height. A frame too small to show it
// must grow with it.
#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <algorithm>
#include <initializer_list>

// The room the control's text needs; an empty size when it has none to fit.
inline QSize textRoomNeeded(const QWidget* control) {
  if (const auto* label = qobject_cast<const QLabel*>(control)) {
    if (label->wordWrap() || label->text().isEmpty() || !label->pixmap().isNull()) return {};
    return label->sizeHint();
  }
  if (qobject_cast<const QCheckBox*>(control) || qobject_cast<const QRadioButton*>(control))
    return static_cast<const QAbstractButton*>(control)->text().isEmpty() ? QSize() : control->sizeHint();
  if (const auto* button = qobject_cast<const QPushButton*>(control)) {
    if (button->text().isEmpty()) return {};
    QString text = button->text();
    text.remove(QLatin1Char('&'));
    const QFontMetrics fm = button->fontMetrics();
    const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
    // Room for the button's bevel on either side of the text.
    return {fm.horizontalAdvance(text) + icon + 2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin) + 4,
            fm.height() + 4};
  }
  return {};
}

inline void widenToText(QWidget* control) {
  if (!control) return;
  const QSize needed = textRoomNeeded(control);
  if (needed.isEmpty()) return;
  QRect place = control->geometry();
  const QWidget* parent = control->parentWidget();
  const int roomDown = parent && !control->isWindow() ? parent->height() : 1 << 20;
  if (needed.width() > place.width()) {
    const auto* label = qobject_cast<const QLabel*>(control);
    if (label && (label->alignment() & Qt::AlignRight)) {
      place.setLeft(std::max(0, place.right() + 1 - needed.width()));
    } else {
      place.setWidth(needed.width());
    }
  }
  if (needed.height() > place.height()) {
    // A caption stands above what it names: it grows upwards, off the control below.
    place.setTop(std::max(0, place.bottom() + 1 - needed.height()));
    if (place.height() < needed.height()) place.setHeight(std::min(needed.height(), roomDown - place.top()));
  }
  control->setGeometry(place);
}

inline void widenToText(std::initializer_list<QWidget*> controls) {
  for (QWidget* c : controls) widenToText(c);
}

// Every one-line text of the window placed by hand (not by a layout) widened to its text.
inline void widenTextsToFit(QWidget* window) {
  for (QWidget* w : window->findChildren<QWidget*>()) {
    const QWidget* parent = w->parentWidget();
    if (!parent || w->isWindow() || (parent->layout() && parent->layout()->indexOf(w) >= 0)) continue;
    widenToText(w);
  }
}

// A word-wrapped label placed by hand grows down to hold its text; what lies below it in
// its parent moves down as far, and the parent (a fixed-size window too) grows as much.
inline void growToWrappedText(QLabel* label) {
  QWidget* parent = label ? label->parentWidget() : nullptr;
  if (!parent || !label->wordWrap()) return;
  const int more = label->heightForWidth(label->width()) - label->height();
  if (more <= 0) return;
  const int below = label->geometry().bottom();
  for (QWidget* w : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (w != label && !w->isWindow() && w->y() > below) w->move(w->x(), w->y() + more);
  label->resize(label->width(), label->height() + more);
  if (parent->minimumHeight() == parent->maximumHeight()) parent->setFixedHeight(parent->height() + more);
  else parent->resize(parent->width(), parent->height() + more);
}

// A window sized by hand grows (never shrinks) to hold its controls with margin to spare
// on the right, after they were widened to their texts.
inline void growToHoldControls(QWidget* window, int margin) {
  int right = 0;
  for (const QWidget* w : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (!w->isWindow() && !w->isHidden()) right = std::max(right, w->geometry().right() + 1 + margin);
  if (right <= window->width()) return;
  if (window->minimumWidth() == window->maximumWidth()) window->setFixedWidth(right);
  else window->resize(right, window->height());
}
