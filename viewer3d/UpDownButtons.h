#pragma once
// A spin button pair beside a text box: up and down arrows that step a value by an
// increment within Min..Max. With a buddy text box the step goes into the box's number;
// without one the buttons only keep their own value. Either way `clicked(up)` follows.
#include <QWidget>

class QLineEdit;
class QToolButton;

class UpDownButtons : public QWidget {
  Q_OBJECT
 public:
  explicit UpDownButtons(QWidget* parent = nullptr);
  void setBuddy(QLineEdit* buddy) { buddy_ = buddy; }
  void setRange(double min, double max);
  void setIncrement(double increment) { increment_ = increment; }
  void setValue(double value) { value_ = value; }
  double minimum() const { return min_; }
  double maximum() const { return max_; }
  double increment() const { return increment_; }
  double value() const { return value_; }
  QToolButton* upButton() const { return up_; }
  QToolButton* downButton() const { return down_; }

 signals:
  void clicked(bool up);

 private:
  void step(bool up);
  QToolButton *up_, *down_;
  QLineEdit* buddy_ = nullptr;
  double min_ = 0, max_ = 1, increment_ = 1, value_ = 0;
};
