#pragma once
// A Progress that writes down everything a job tells it, in order, and cancels itself at
// its n-th counter or yield when a test asks it to.
#include "platform/Progress.h"

#include <QString>
#include <QStringList>
#include <vector>

class ProgressRecorder : public Progress {
 public:
  void setStep(const QString& text) override {
    Progress::setStep(text);
    events << QStringLiteral("step ") + text;
  }
  void setVisible(bool visible) override {
    Progress::setVisible(visible);
    events << (visible ? QStringLiteral("shown") : QStringLiteral("hidden"));
  }
  void setRange(int minimum, int maximum) override {
    Progress::setRange(minimum, maximum);
    events << QStringLiteral("range %1..%2").arg(minimum).arg(maximum);
  }
  void setValue(int value) override {
    Progress::setValue(value);
    events << QStringLiteral("value %1").arg(value);
  }
  void setCounter(int32_t counter, CounterStop stop) override {
    Progress::setCounter(counter, stop);
    counters.push_back(counter);
    events << QStringLiteral("counter %1").arg(counter);
    if (cancelAtCounter > 0 && static_cast<int>(counters.size()) == cancelAtCounter) cancel();
  }
  void report(const QString& line) override {
    Progress::report(line);
    events << QStringLiteral("report ") + line;
  }
  void yield() override {
    ++yields;
    events << QStringLiteral("yield");
    if (cancelAtYield > 0 && yields == cancelAtYield) cancel();
  }

  QStringList events;
  std::vector<int32_t> counters;
  int yields = 0;
  int cancelAtCounter = 0;  // 0: never
  int cancelAtYield = 0;
};
