/*
 * Keeps a progress range in order and maps a part's progress onto its share of a whole. A part
 * keeps its own range and value, and a change to either goes through wholeValue to set the whole's
 * value, so the whole's range has to stand before its parts report.
 */
#include "platform/Progress.h"

#include <algorithm>

void Progress::setRange(int minimum, int maximum) {
  minimum_ = minimum;
  maximum_ = std::max(minimum, maximum);
  value_ = std::clamp(value_, minimum_, maximum_);
}

// The qualified call skips an override of setRange in a subclass.
void Progress::setMinimum(int minimum) { Progress::setRange(minimum, std::max(minimum, maximum_)); }

void Progress::setMaximum(int maximum) { Progress::setRange(std::min(minimum_, maximum), maximum); }

void Progress::step() { setValue(value_ >= maximum_ ? minimum_ : value_ + 1); }

void Progress::setCounter(int32_t counter, CounterStop) { counter_ = counter; }

bool isBuildStopped(Progress& progress) {
  if (!progress.isCancelled()) return false;
  progress.setVisible(false);
  return true;
}

ProgressPart::ProgressPart(Progress& whole, int index, int count)
    : whole_(whole), index_(std::max(0, index)), count_(std::max(1, count)) {
  index_ = std::min(index_, count_ - 1);
}

void ProgressPart::setStep(const QString& text) {
  Progress::setStep(text);
  whole_.setStep(text);
}

void ProgressPart::setRange(int minimum, int maximum) {
  Progress::setRange(minimum, maximum);
  whole_.setValue(wholeValue(Progress::value()));
}

void ProgressPart::setValue(int value) {
  Progress::setValue(std::clamp(value, minimum(), maximum()));
  whole_.setValue(wholeValue(Progress::value()));
}

int ProgressPart::wholeValue(int value) const {
  // Exact in 128 bits: wide ranges times many parts overflow 64.
  using Wide = __int128;
  const Wide span = static_cast<Wide>(maximum()) - minimum();
  const Wide done = span <= 0 ? 0 : std::clamp<Wide>(static_cast<Wide>(value) - minimum(), 0, span);
  const Wide unit = span <= 0 ? 1 : span;
  const Wide wholeSpan = static_cast<Wide>(whole_.maximum()) - whole_.minimum();
  // Part 1 of 4 with its own range 0..10 at 5, whole 100..200: 100 + 100 * 15 / 40 gives 137. An
  // empty range has unit 1 and done 0, which is the start of the share.
  return static_cast<int>(whole_.minimum() + wholeSpan * (index_ * unit + done) / (count_ * unit));
}
