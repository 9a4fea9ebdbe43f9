/*
 * Builds the row of selection buttons for a table of variables and reads its count box. A press
 * leaves through the caller's callback as the button's index, and the spin button writes its value
 * into the box, while typing in the box does not move the spin button. keepCount then turns the
 * text into a row count.
 */
#include "core/KeepStrip.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>
#include <cmath>

KeepStrip buildKeepStrip(QWidget* parent, const std::vector<KeepButton>& more, std::function<void(int)> pressed) {
  std::vector<KeepButton> buttons = {{"Select all", ""},
                                     {"Select none", " Clear all selections "},
                                     {"Select top >", " Automatic selection "},
                                     {"Select Code", " Generate code for selected variables "},
                                     {"Invert", " Invert selected variables "}};
  // Added last so that the fixed buttons keep indices 0 to 4 and the window's own start at 5.
  buttons.insert(buttons.end(), more.begin(), more.end());
  KeepStrip strip;
  strip.frame = new QGroupBox(parent);
  strip.frame->setObjectName(QStringLiteral("frameSelect"));
  auto* row = new QHBoxLayout(strip.frame);
  for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
    auto* b = new QPushButton(QString::fromLatin1(buttons[static_cast<size_t>(i)].caption), strip.frame);
    b->setObjectName(QStringLiteral("cmdKeep(%1)").arg(i));
    if (const QString tip = QString::fromLatin1(buttons[static_cast<size_t>(i)].tip); !tip.isEmpty()) b->setToolTip(tip);
    row->addWidget(b);
    // The frame is the connection's context, and the callback and index are copied because they
    // must outlive this call.
    QObject::connect(b, &QPushButton::clicked, strip.frame, [pressed, i] { pressed(i); });
    if (i == 2) {
      strip.count = new QLineEdit(QStringLiteral("1"), strip.frame);
      strip.count->setObjectName(QStringLiteral("txtKeep"));
      strip.count->setMaximumWidth(60);
      row->addWidget(strip.count);
      strip.spin = new QSpinBox(strip.frame);
      strip.spin->setObjectName(QStringLiteral("UpDownKeep"));
      // Allows 0 or 1 until the caller raises the maximum.
      strip.spin->setRange(0, 1);
      strip.spin->setValue(1);
      row->addWidget(strip.spin);
      QLineEdit* count = strip.count;
      QObject::connect(strip.spin, &QSpinBox::valueChanged, count, [count](int value) { count->setText(QString::number(value)); });
    }
  }
  row->addStretch();
  return strip;
}

int16_t keepCount(QLineEdit& box, int most) {
  bool ok = false;
  const double typed = box.text().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
  if (!ok || !std::isfinite(typed)) {
    box.setText(QStringLiteral("1"));
    return 1;
  }
  // A negative `most` becomes 0, so the next clamp's upper bound cannot fall below its lower one.
  const double top = std::clamp(most, 0, static_cast<int>(INT16_MAX));
  // Clamped before the cast, since converting a double outside int16_t's range is undefined; with
  // `most` 7, "99" gives 7.
  const double clamped = std::clamp(std::nearbyint(typed), 0.0, top);
  const auto count = static_cast<int16_t>(clamped);
  // Numbers are compared, not text: " 6 " stays as typed, "2.5" becomes "2".
  if (clamped != typed) box.setText(QString::number(count));
  return count;
}
