/*
 * Routes a context-free library callback to the newest ProgressCounter through a per-thread linked
 * list: construction pushes, destruction unlinks, and each callback goes to the head.
 */
#include "numeric/facade/ProgressCounter.h"

namespace {
// Being thread-local, it only reaches counters built on the thread the callback arrives on.
thread_local ProgressCounter* innermost = nullptr;
}  // namespace

ProgressCounter::ProgressCounter(Progress& progress, CounterStop stop)
    : progress_(progress), stop_(stop), outer_(innermost) {
  innermost = this;
}

ProgressCounter::~ProgressCounter() {
  // Unlinked wherever it stands, should lifetimes not nest.
  ProgressCounter** link = &innermost;
  while (*link && *link != this) link = &(*link)->outer_;
  // Linking past this object keeps newer counters at the head when an older one ends first.
  if (*link) *link = outer_;
}

void ProgressCounter::call(int32_t* counter) {
  if (innermost && counter) innermost->take(counter);
}

void ProgressCounter::take(int32_t* counter) {
  ++calls_;
  // Read before the switch, so last() keeps the routine's value and not the answer written back.
  last_ = *counter;
  switch (stop_) {
    case CounterStop::Never:
      progress_.setCounter(*counter, stop_);
      break;
    case CounterStop::PlusOne:
      progress_.setCounter(*counter, stop_);
      progress_.yield();
      // A changed counter ends the recoding.
      if (progress_.isCancelled()) *counter += 1;
      break;
    case CounterStop::MinusOne:
      if (progress_.isCancelled()) {
        *counter = -1;
      } else {
        // Shown before the reset, so a counter of 101 is reported as 101 and returned as 0.
        progress_.setCounter(*counter, stop_);
        if (*counter > 100) *counter = 0;
      }
      progress_.yield();
      break;
  }
}
