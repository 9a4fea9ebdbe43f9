#pragma once
// The libraries report progress through a plain `void (*)(int32_t*)` with no room for a
// context; a ProgressCounter gives one routine call a callback that feeds a Progress, keeps
// the last counter the routine passed (the reweighted least squares' iteration count) and
// answers a stop in the routine's own way. One call at a time, as the libraries serve: the
// newest counter alive receives the callbacks.
#include "numeric/Frame.h"
#include "platform/Progress.h"

#include <cstdint>

class ProgressCounter {
 public:
  // stop: Never (the counter is shown and never written: fLOG_BFGS and flogisticbackprop
  // pass their live iteration count), PlusOne (fRecodeData1: shown, a turn of the event
  // loop, then one more when stopped) or MinusOne (the SVM engine: -1 when stopped, else
  // shown, a counter above 100 coming back as 0, then a turn of the event loop).
  ProgressCounter(Progress& progress, CounterStop stop);
  ~ProgressCounter();
  ProgressCounter(const ProgressCounter&) = delete;
  ProgressCounter& operator=(const ProgressCounter&) = delete;

  KorProgress callback() const { return &ProgressCounter::call; }
  // Whether the routine called back at all, how often, and with what last.
  bool reported() const { return calls_ > 0; }
  int64_t calls() const { return calls_; }
  int32_t last() const { return last_; }

 private:
  static void call(int32_t* counter);
  void take(int32_t* counter);

  Progress& progress_;
  CounterStop stop_;
  ProgressCounter* outer_;
  int64_t calls_ = 0;
  int32_t last_ = 0;
};
