#pragma once
// The one progress-and-cancel object of a long job. The job says what it does (a step
// text), where it is (a range and a value, or a library routine's counter), appends report
// lines and yields between steps; a Stop button or a closing window calls cancel(), and the
// job polls isCancelled(). A window shows it by overriding the hooks; a test records them.
#include <QString>
#include <cstdint>

// How the routine that passes a counter takes a stop back: it never does, it ends when the
// counter comes back changed (one more), or when it comes back as -1.
enum class CounterStop { Never, PlusOne, MinusOne };

class Progress {
 public:
  virtual ~Progress() = default;

  // The frame with its caption, its range and value.
  virtual void setStep(const QString& text) { step_ = text; }
  virtual void setVisible(bool visible) { visible_ = visible; }
  virtual void setRange(int minimum, int maximum);
  // One end kept, as a bar takes it: the other end follows past it.
  virtual void setMinimum(int minimum);
  virtual void setMaximum(int maximum);
  virtual void setValue(int value) { value_ = value; }
  // A counter a library routine passes, shown as it came.
  virtual void setCounter(int32_t counter, CounterStop stop);
  // A line of the job's running report.
  virtual void report(const QString& line) { report_ += line; }
  // Gives the event loop a turn (a Stop press arrives here); a job without one does nothing.
  virtual void yield() {}
  // Draws what the job shows now, without waiting for the event loop.
  virtual void refresh() {}
  // One step on: the value goes up by one, back to the minimum once it stood at the maximum.
  virtual void step();

  virtual bool isCancelled() const { return cancelled_; }
  virtual void cancel() { cancelled_ = true; }
  // A new job on the same object: no longer cancelled.
  virtual void restart() { cancelled_ = false; }

  const QString& step() const { return step_; }
  bool isVisible() const { return visible_; }
  int minimum() const { return minimum_; }
  int maximum() const { return maximum_; }
  int value() const { return value_; }
  int32_t counter() const { return counter_; }
  const QString& reportText() const { return report_; }

 private:
  QString step_;
  QString report_;
  bool visible_ = false;
  bool cancelled_ = false;
  int minimum_ = 0, maximum_ = 100, value_ = 0;
  int32_t counter_ = 0;
};

// The stop test of a build: true once it was cancelled, and the frame is then hidden, as
// every stop test of a build has done.
bool isBuildStopped(Progress& progress);

// One part of a whole job that runs in parts (ensemble members, scorecard passes, SVM grid
// points and folds): the part's own range maps onto its share of the whole's range, and a
// stop, a yield or a report line is the whole's.
class ProgressPart : public Progress {
 public:
  // Part index (from 0) of count parts of whole.
  ProgressPart(Progress& whole, int index, int count);

  void setStep(const QString& text) override;
  void setVisible(bool visible) override { whole_.setVisible(visible); }
  void setRange(int minimum, int maximum) override;
  void setMinimum(int minimum) override { setRange(minimum, maximum() > minimum ? maximum() : minimum); }
  void setMaximum(int maximum) override { setRange(minimum() < maximum ? minimum() : maximum, maximum); }
  void setValue(int value) override;
  void setCounter(int32_t counter, CounterStop stop) override { whole_.setCounter(counter, stop); }
  void report(const QString& line) override { whole_.report(line); }
  void yield() override { whole_.yield(); }
  void refresh() override { whole_.refresh(); }
  void step() override { setValue(value() >= maximum() ? minimum() : value() + 1); }
  bool isCancelled() const override { return whole_.isCancelled(); }
  void cancel() override { whole_.cancel(); }
  void restart() override { whole_.restart(); }

  // The whole's value for the part's value.
  int wholeValue(int value) const;

 private:
  Progress& whole_;
  int index_, count_;
};
