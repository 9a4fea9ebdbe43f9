#pragma once
// The timed load of a table into the pattern arrays, as the workbench loads it (connection,
// the record count, the range queries, the load query, the read with scaling, the training
// matrix), and what it is measured by: wall and processor time, the peak memory of the
// process and the pattern arrays (RawPatternData, InputData and OutputData at their largest).
// The load benchmarks of a file and of a server table run the same one.
#include "data/Connect.h"
#include "data/DataLoad.h"
#include "data/DataSelection.h"
#include "data/LoadProgress.h"
#include "data/PatternSet.h"
#include "data/SelectionCommit.h"
#include "platform/MsgBox.h"
#include "core/AppState.h"
#include "core/ProgramRandom.h"
#include "training/TrainingLoad.h"

#include "bench/PeerRun.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdint>
#include <cstdio>

// The one application object a load needs, made on first use.
inline void ensureLoadApplication(const char* program) {
  static int argc = 1;
  static char* argv[] = {const_cast<char*>(program), nullptr};
  static QCoreApplication app(argc, argv);
  setForcedUnattended(true);
}

// Shows nothing but, when asked, the wall and processor time of each step the load shows.
class LoadStepTimes : public LoadProgress {
 public:
  explicit LoadStepTimes(bool print) : print_(print) {}
  void showStep(const QString& caption) override {
    const QLatin1String ranges("Getting Variable Ranges...");
    if (caption.startsWith(ranges) && current_.startsWith(ranges)) return;  // one line for all range queries
    finish();
    current_ = caption;
    timer_.start();
    processorStart_ = ownProcessorSeconds();
  }
  void finish() {
    if (print_ && !current_.isEmpty())
      std::printf("  %-28s %8.3f s (%.3f s processor)\n", qPrintable(current_), timer_.nsecsElapsed() / 1e9,
                  ownProcessorSeconds() - processorStart_);
    current_.clear();
  }
  void setProgressMaximum(int32_t) override {}
  void setProgressValue(int32_t) override {}
  void yield() override { QCoreApplication::processEvents(); }
  void setMenuEnabled(const QString&, bool) override {}
  void setMenuChecked(const QString&, bool) override {}
  void enableToolbar() override {}

 private:
  bool print_;
  QString current_;
  QElapsedTimer timer_;
  double processorStart_ = 0;
};

struct PatternLoadRun {
  const char* failure = nullptr;  // why no figures; null when the load gave every row
  double seconds = 0, processorSeconds = 0;
  double peakMiB = 0, arraysMiB = 0;
};

// Loads inputs x1..xN and output y of `table` from `source` (a file or a data link),
// expecting `rows` patterns. The pattern arrays are let go again once measured.
inline PatternLoadRun loadIntoPatternArrays(const QString& source, const QString& table, int inputs, int64_t rows,
                                            bool printSteps) {
  PatternLoadRun run;
  resetPatternSet();
  resetAppState();
  resetDataSelection();
  RandomizeSeed(1);
  QElapsedTimer total;
  total.start();
  const double processorStart = ownProcessorSeconds();
  LoadStepTimes steps(printSteps);
  ScopedLoadProgress scoped(&steps);
  steps.showStep(QStringLiteral("Opening the connection"));
  QString opened = source;
  dataSelection().DataSource = opened;
  OpenDataConnection(opened);
  FieldSelectionLists lists;
  lists.table = table;
  for (int c = 1; c <= inputs; ++c) lists.inputs << QStringLiteral("x%1").arg(c);
  lists.outputs = {QStringLiteral("y")};
  if (!SetCriteria(lists)) {
    run.failure = "the selection was refused";
    return run;
  }
  bool done = false;
  installLoadJob(&trainingLoadJob());
  runDataLoad(done);
  steps.finish();
  run.seconds = total.nsecsElapsed() / 1e9;
  run.processorSeconds = ownProcessorSeconds() - processorStart;
  const PatternSet& p = patternSet();
  if (p.LoadFailed || p.PatternCount != rows) {
    run.failure = "the load failed";
    return run;
  }
  const double megabytes = 1024.0 * 1024.0;
  run.arraysMiB = double(rows) * (inputs + 1) * sizeof(double) / megabytes +
                  (p.InputData.values().capacity() + p.OutputData.values().capacity()) * sizeof(double) / megabytes;
  run.peakMiB = ownPeakMiB();
  resetPatternSet();
  return run;
}
