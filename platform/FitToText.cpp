#include "platform/FitToText.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QWidget>

#include <algorithm>

namespace {
// The text as drawn: "&&" shows one ampersand, a single one marks the mnemonic.
QString shownText(QString text) {
  text.replace(QLatin1String("&&"), QString(QChar(0x1)));
  text.remove(QLatin1Char('&'));
  text.replace(QChar(0x1), QLatin1Char('&'));
  return text;
}

bool fits(const QWidget* control) {
  const QSize room = textRoom(control);
  return room.width() <= control->width() && room.height() <= control->height();
}

// The font a control had before fitTextIn changed it: an empty font when it followed its parent's.
const char* const kOwnFont = "textFitOwnFont";

// Room kept between a widened text and the next control on its row.
constexpr int kGap = 3;

// A frame, page or tab control, as against a control made of parts.
bool holdsControls(const QWidget* w) {
  if (w->isWindow()) return false;
  return !(qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLabel*>(w) ||
           qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QStatusBar*>(w) || qobject_cast<const QTabBar*>(w) ||
           qobject_cast<const QProgressBar*>(w));
}

// A container without a layout that holds texts of its own.
bool placesTexts(const QWidget* container) {
  if (container->layout()) return false;
  for (const QWidget* child : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (!textRoom(child).isEmpty()) return true;
  return false;
}

class TextFitKeeper : public QObject {
 public:
  explicit TextFitKeeper(QWidget* window) : QObject(window) { adopt(window); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (busy_ || !(type == QEvent::Show || type == QEvent::Resize || type == QEvent::LayoutRequest)) return false;
    auto* container = static_cast<QWidget*>(watched);
    busy_ = true;
    if (placesTexts(container)) {
      fitTextsInRows(container);
      // The fit's own changes of size and font ask for another fit; it has just been done.
      QCoreApplication::removePostedEvents(container, QEvent::LayoutRequest);
    }
    adopt(container);  // frames made since
    busy_ = false;
    return false;
  }

 private:
  // Watches the container and every container inside it not watched yet.
  void adopt(QWidget* container) {
    if (!container->property(kWatched).toBool()) {
      container->setProperty(kWatched, true);
      container->installEventFilter(this);
    }
    for (QWidget* child : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (!holdsControls(child) || child->property(kWatched).toBool()) continue;
      if (child->isVisible() && placesTexts(child)) fitTextsInRows(child);
      adopt(child);
    }
  }
  static constexpr const char* kWatched = "textFitWatched";
  bool busy_ = false;
};
}  // namespace

QSize textRoom(const QWidget* w) {
  const QFontMetrics fm = w->fontMetrics();
  if (const auto* label = qobject_cast<const QLabel*>(w)) {
    if (label->text().trimmed().isEmpty()) return {};
    if (label->wordWrap()) return {label->width(), label->heightForWidth(label->width())};
    return label->sizeHint();
  }
  QStyle* style = w->style();
  if (const auto* box = qobject_cast<const QGroupBox*>(w)) {
    if (box->title().trimmed().isEmpty()) return {};
    const int check = box->isCheckable() ? style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w) +
                                               style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, w)
                                         : 0;
    // The title is drawn a few pixels in from the frame's corner.
    return {fm.horizontalAdvance(shownText(box->title())) + check + 12, fm.height()};
  }
  if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
    // A closed drop-down shows any of its items: it needs room for the widest. One that is
    // typed in scrolls its text instead.
    if (combo->isEditable() || combo->count() == 0) return {};
    int widest = 0;
    for (int i = 0; i < combo->count(); ++i) widest = std::max(widest, fm.horizontalAdvance(combo->itemText(i)));
    if (widest == 0) return {};
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.frame = combo->hasFrame();
    option.iconSize = combo->iconSize();
    const QRect field = style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, w);
    // The label is drawn a pixel in from either side of its field.
    return {w->width() - field.width() + 2 + widest, w->height()};
  }
  const auto* button = qobject_cast<const QAbstractButton*>(w);
  if (!button || button->text().trimmed().isEmpty()) return {};
  // A text may run over several lines.
  const QSize text = fm.size(Qt::TextShowMnemonic, button->text());
  if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w))
    return {button->sizeHint().width(), text.height()};
  if (qobject_cast<const QPushButton*>(w)) {
    const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
    return {text.width() + icon + 10, text.height()};
  }
  return {};
}

namespace {
// Widens and heightens within `room` (in the parent's coordinates): the left edge stays, the
// height grows about the middle as far as the room goes.
bool widenWithin(QWidget* control, const QRect& room) {
  const QSize need = textRoom(control);
  if (need.isEmpty()) return true;
  int left = control->x();
  int width = std::max(control->width(), std::min(need.width(), room.right() + 1 - control->x()));
  // A right-aligned label given room on its left keeps its right edge.
  const auto* label = qobject_cast<const QLabel*>(control);
  if (label && (label->alignment() & Qt::AlignRight) && room.left() < left) {
    const int right = control->geometry().right();
    width = std::max(control->width(), std::min(need.width(), right + 1 - room.left()));
    left = right + 1 - width;
  }
  int height = control->height();
  int top = control->y();
  if (need.height() > height) {
    height = std::max(height, std::min(need.height(), room.height()));
    top = std::clamp(top - (height - control->height()) / 2, room.top(), std::max(room.top(), room.bottom() + 1 - height));
  }
  control->setGeometry(left, top, width, height);
  return fits(control);
}

// A button's text over two lines, broken at the space (or run of spaces) nearest its middle.
QString twoLines(const QString& text) {
  int best = -1;
  for (int i = 0; i < text.size(); ++i)
    if (text[i] == QLatin1Char(' ') && (best < 0 || std::abs(i - text.size() / 2) < std::abs(best - text.size() / 2)))
      best = i;
  if (best < 0) return text;
  int from = best, to = best;
  while (from > 0 && text[from - 1] == QLatin1Char(' ')) --from;
  while (to + 1 < text.size() && text[to + 1] == QLatin1Char(' ')) ++to;
  if (from == 0 || to + 1 == text.size()) return text;
  return text.left(from) + QLatin1Char('\n') + text.mid(to + 1);
}

const char* const kOwnText = "textFitOwnText";
const char* const kShownText = "textFitShownText";

// A button tall enough for two lines whose text would not fit on one shows it on two, as a
// design for another platform's fonts drew it. The text it was given is kept to go back to.
void breakButtonText(QWidget* control, const QRect& room) {
  auto* button = qobject_cast<QAbstractButton*>(control);
  if (!button) return;
  if (button->property(kShownText).toString() == button->text())
    button->setText(button->property(kOwnText).toString());
  if (widenWithin(control, room) || control->height() < 2 * control->fontMetrics().lineSpacing()) return;
  const QString own = button->text();
  const QString broken = twoLines(own);
  if (broken == own) return;
  button->setText(broken);
  button->setProperty(kOwnText, own);
  button->setProperty(kShownText, broken);
}

bool fitWithin(QWidget* control, const QRect& room) {
  const QVariant own = control->property(kOwnFont);
  // Fitted before: the text may have changed, so its own face is tried first again.
  if (own.isValid()) control->setFont(own.value<QFont>());
  breakButtonText(control, room);
  if (widenWithin(control, room)) return true;
  if (!own.isValid())
    control->setProperty(kOwnFont, control->testAttribute(Qt::WA_SetFont) ? control->font() : QFont());
  QFont font = control->font();
  font.setStretch(QFont::Condensed);
  control->setFont(font);
  for (qreal size = font.pointSizeF(); !widenWithin(control, room) && size > 6; size -= 0.5) {
    font.setPointSizeF(std::max<qreal>(6, size - 0.5));
    control->setFont(font);
  }
  return fits(control);
}

QRect roomTo(const QWidget* control, int right) {
  const QWidget* parent = control->parentWidget();
  if (right < 0) right = parent ? parent->width() : control->x() + textRoom(control).width();
  const int height = parent ? parent->height() : control->y() + 2 * control->height();
  return QRect(QPoint(control->x(), 0), QPoint(right - 1, std::max(height, control->geometry().bottom() + 1) - 1));
}
}  // namespace

bool widenToText(QWidget* control, int right) { return widenWithin(control, roomTo(control, right)); }

bool fitTextIn(QWidget* control, int right) { return fitWithin(control, roomTo(control, right)); }

void fitTextsInRows(QWidget* container) {
  const QList<QWidget*> controls = container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  for (QWidget* w : controls) {
    if (w->isHidden() || w->isWindow() || textRoom(w).isEmpty()) continue;
    const QRect at = w->geometry();
    int right = container->width();
    for (const QWidget* next : controls) {
      if (next == w || next->isHidden() || next->isWindow()) continue;
      const QRect n = next->geometry();
      if (n.x() > at.x() && n.y() <= at.bottom() && n.bottom() >= at.y()) right = std::min(right, n.x() - kGap);
    }
    right = std::max(right, at.right() + 1);
    // Above and below, the controls over the width the text may take.
    int top = 0, bottom = container->height();
    for (const QWidget* next : controls) {
      if (next == w || next->isHidden() || next->isWindow()) continue;
      const QRect n = next->geometry();
      if (n.x() >= right || n.right() < at.x() || (n.y() <= at.bottom() && n.bottom() >= at.y())) continue;
      if (n.y() > at.y())
        bottom = std::min(bottom, n.y());
      else
        top = std::max(top, n.bottom() + 1);
    }
    top = std::min(top, at.y());
    bottom = std::max(bottom, at.bottom() + 1);
    fitWithin(w, QRect(QPoint(at.x(), top), QPoint(right - 1, bottom - 1)));
  }
}

void keepTextsFitted(QWidget* window) {
  if (!window || window->property("textFitKept").toBool()) return;
  window->setProperty("textFitKept", true);
  new TextFitKeeper(window);
}

void growToText(QWidget* control) {
  if (!control) return;
  const auto* label = qobject_cast<const QLabel*>(control);
  if (label && label->wordWrap()) return;  // growToWrappedText's work
  const QWidget* parent = control->isWindow() ? nullptr : control->parentWidget();
  // No bound on either side; below, the control's own bottom, so a taller text grows upwards.
  const int roomDown = parent ? std::max(parent->height(), control->geometry().bottom() + 1) : 1 << 20;
  const QRect g = control->geometry();
  const int top = std::max(0, std::min(g.y(), g.bottom() + 1 - textRoom(control).height()));
  const int bottom = std::min(roomDown, std::max(g.bottom() + 1, top + textRoom(control).height()));
  widenWithin(control, QRect(QPoint(0, top), QPoint((1 << 20) - 1, bottom - 1)));
}

void growTextsToFit(QWidget* window) {
  for (QWidget* w : window->findChildren<QWidget*>()) {
    const QWidget* parent = w->parentWidget();
    if (!parent || w->isWindow() || (parent->layout() && parent->layout()->indexOf(w) >= 0)) continue;
    growToText(w);
  }
}

void growToWrappedText(QLabel* label) {
  QWidget* parent = label ? label->parentWidget() : nullptr;
  if (!parent || !label->wordWrap()) return;
  const int more = label->heightForWidth(label->width()) - label->height();
  if (more <= 0) return;
  const int below = label->geometry().bottom();
  for (QWidget* w : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (w != label && !w->isWindow() && w->y() > below) w->move(w->x(), w->y() + more);
  label->resize(label->width(), label->height() + more);
  if (parent->minimumHeight() == parent->maximumHeight())
    parent->setFixedHeight(parent->height() + more);
  else
    parent->resize(parent->width(), parent->height() + more);
}

void growToHoldControls(QWidget* window, int margin) {
  int right = 0;
  for (const QWidget* w : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (!w->isWindow() && !w->isHidden()) right = std::max(right, w->geometry().right() + 1 + margin);
  if (right <= window->width()) return;
  if (window->minimumWidth() == window->maximumWidth())
    window->setFixedWidth(right);
  else
    window->resize(right, window->height());
}

void widenToTitle(QWidget* window) {
  if (!window) return;
  QFont bold = window->font();
  bold.setBold(true);
  const QFontMetrics fm(bold);
  // The icon and three buttons, a little wider than a line each, and the bar's margins.
  const int needed = fm.horizontalAdvance(window->windowTitle()) + 4 * (fm.height() + 6) + 16;
  // A window laid out by a layout keeps growing to what the layout holds: the title's width
  // joins it as a strut.
  if (QLayout* layout = window->layout()) layout->addItem(new QSpacerItem(needed, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
  else window->setMinimumWidth(std::max(window->minimumWidth(), needed));
}
