/*
 * Steps a number up or down inside a range when one of two stacked arrow buttons is clicked,
 * reading and rewriting the buddy box when there is one.
 */
#include "viewer3d/UpDownButtons.h"

#include "viewer3d/AvPointSets.h"

#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

UpDownButtons::UpDownButtons(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  up_ = new QToolButton(this);
  up_->setObjectName(QStringLiteral("up"));
  up_->setArrowType(Qt::UpArrow);
  down_ = new QToolButton(this);
  down_->setObjectName(QStringLiteral("down"));
  down_->setArrowType(Qt::DownArrow);
  for (QToolButton* b : {up_, down_}) {
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(b);
  }
  connect(up_, &QToolButton::clicked, this, [this] { step(true); });
  connect(down_, &QToolButton::clicked, this, [this] { step(false); });
}

void UpDownButtons::setRange(double min, double max) {
  min_ = min;
  max_ = max;
}

void UpDownButtons::step(bool up) {
  double current = value_;
  // A number in the box wins over value_; other text is ignored and replaced by the result. With
  // the range 1..10 and increment 1, 5 steps up to 6 and 10 stays 10.
  if (buddy_ && isRangeNumber(buddy_->text())) current = rangeNumber(buddy_->text());
  const double next = std::clamp(current + (up ? increment_ : -increment_), std::min(min_, max_), std::max(min_, max_));
  value_ = next;
  if (buddy_) buddy_->setText(rangeText(next));
  // Sent even when the clamp left the value unchanged, so a listener can use the direction alone.
  emit clicked(up);
}
