#pragma once
// The build's progress on the workbench window: the frame's caption, the bar, the counter
// box, the report box. Its stop flag is the one of the window's builds: set by Stop and by
// closing the window, and set while no build runs, so a poll that comes late ends at once.
#include "platform/Progress.h"

class formRarorOze;

class WindowProgress final : public Progress {
 public:
  explicit WindowProgress(formRarorOze& window) : w_(window) { Progress::cancel(); }

  void setStep(const QString& text) override;   // frameProgress's caption
  void setVisible(bool visible) override;       // frameProgress
  void setRange(int minimum, int maximum) override;
  void setMinimum(int minimum) override;
  void setMaximum(int maximum) override;
  void setValue(int value) override;            // ProgressBar1
  // txtProgress, whose change handler steps the bar. Only the builders' algorithms (0 to 5)
  // show a counter; another says so once per build.
  void setCounter(int32_t counter, CounterStop stop) override;
  void report(const QString& line) override;    // txtModelProgressReport
  void yield() override;
  void refresh() override;                      // the whole window
  void step() override;                         // the bar, and the memory panel with it
  void restart() override;

 private:
  formRarorOze& w_;
  bool toldSteps_ = false;
  bool toldRecode_ = false;
};
