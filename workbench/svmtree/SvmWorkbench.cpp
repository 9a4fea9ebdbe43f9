/*
 * Carries out a support vector machine run against an abstract host, so the same steps serve the
 * real window and a scripted one. Control goes from the split through the options and work files
 * to the engine, then to calibration and the result pages, with a refusal ending the run early.
 * The steps share the working set kept in the host's state, and that state may vanish while the
 * engine runs, so alive() is asked before anything is touched again.
 */
#include "workbench/svmtree/SvmWorkbench.h"

#include "data/PatternSet.h"
#include "platform/Messages.h"
#include "platform/Progress.h"
#include "workbench/results/ResultCharts.h"
#include "workbench/setup/ClassifierState.h"
#include "workbench/trainers/Trainers.h"

#include <QFile>
#include <QTextStream>
#include <span>

namespace {
QString& runsBase() {
  static QString base;
  return base;
}

// A refusal or fault of the run through the window's message box, as the engine gave it.
void tellOutcome(SvmRunHost& host, const TrainerOutcome& outcome) {
  if (!outcome.message.isEmpty()) host.messages().tell(outcome.message, outcome.messageStyle);
}
}  // namespace

void setSvmRunsBase(const QString& folder) { runsBase() = folder; }

void SN_svm(SvmRunHost& host) {
  ClassifierState& s = host.state();
  SvmWorkingSet& ws = svmWorkingSet(s);
  if (ws.EngineRunning) {
    // Go pressed again while the engine works: a stop, never a second job.
    host.progress().cancel();
    return;
  }
  s.TestPercentText = host.testPercentText();
  const TrainerOutcome split = SplitSvmSets(s, host.progress());
  if (split.kind != TrainerOutcome::Done) return tellOutcome(host, split);
  int32_t estimate = 0;
  SvmPageState page = host.readOptionPage();
  GatherSvmOptions(s, page, estimate);
  // Written back before the engine starts, so the page already shows the corrected values while
  // the job runs.
  host.writeBackOptionPage(page);
  const TrainerOutcome files = PrepareSvmWorkFiles(s, runsBase().isEmpty() ? svmRunsFolder() : runsBase());
  if (files.kind == TrainerOutcome::Done) {
    bool ok = false;
    RunSvmEngine(host, ok);
    // The references s and ws point into the window's state and dangle once it is gone, so even
    // the erase below is skipped.
    if (!host.alive()) return;
    if (ok) {
      tellOutcome(host, CalibrateSvmOutputs(s, host.progress()));
      host.showResults();
    } else {
      // A stopped or failed job may have left a partial machine: nothing may use it later.
      discardSvmModel(SvmWorkFiles{ws.RunFolder, ws.SvmFileNames});
    }
  } else {
    tellOutcome(host, files);
  }
  // Comes last because showResults still reads the arrays.
  EraseSvmWorkArrays(s);
}

void GatherSvmOptions(ClassifierState& state, SvmPageState& page, int32_t& stepEstimate) {
  SvmWorkingSet& ws = svmWorkingSet(state);
  ws.Options = gatherSvmOptionArrays(page, ws.SvmTrainCount, ws.SvmFeatureCount, ws.SvmValidCount, ws.SvmHasValidation);
  ws.ScoredTrainCount = svmScoredTrainCount(ws.Options);
  stepEstimate = svmStepEstimate(ws.Options, patternSet().PatternCount);
  ws.SvmStepEstimate = stepEstimate;
}

void RunSvmEngine(SvmRunHost& host, bool& ok) {
  ok = false;
  SvmWorkingSet& ws = svmWorkingSet(host.state());
  const QString logPath = ws.SvmFileNames[0];
  Progress& progress = host.jobProgress();
  // Set before the job, which may process events while it works: a second Go then finds the flag
  // and cancels.
  ws.EngineRunning = true;
  host.setProgressShowsPercent(true);
  const SvmJobResult result = runSvmJob(ws.Arrays, ws.Options, ws.SvmFileNames, progress);
  // A window closed meanwhile took the working set with it.
  if (!host.alive()) return;
  ws.EngineRunning = false;
  // The bar is filled while it still shows percentages, and a failed or cancelled job leaves it
  // where it stopped.
  if (result.status == 0 && result.failure.isEmpty() && !progress.isCancelled())
    progress.setCounter(100, CounterStop::MinusOne);
  host.setProgressShowsPercent(false);
  host.progress().setVisible(false);
  const TrainerOutcome outcome = svmJobOutcome(result, logPath, progress);
  tellOutcome(host, outcome);
  ok = outcome.kind == TrainerOutcome::Done;
}

void FillSvmChartResults(ClassifierState& state) {
  SvmWorkingSet& ws = svmWorkingSet(state);
  // Erasing matters here, since the results of an earlier run would otherwise stay in the charts.
  if (!ws.Calibrated || !ws.Arrays) {
    state.ChartResults.erase();
    return;
  }
  const SvmArrays& a = *ws.Arrays;
  // A K-fold run can score fewer records than the arrays hold: with 3 of 4 scored, the first 3
  // outputs and targets are taken.
  const auto n = static_cast<size_t>(ws.ScoredTrainCount);
  state.ChartResults.redim(1, ws.SvmHasValidation ? 2 : 1);
  state.ChartResults(1) = MakeResultSet(std::span<const double>(a.SvmTrainOutputs).first(n),
                                        std::span<const double>(a.SvmEngineTargets).first(n));
  if (ws.SvmHasValidation) state.ChartResults(2) = MakeResultSet(a.SvmValidOutputs, a.SvmValidTargets);
}

QString svmLogText(const QString& path) {
  QString text;
  QFile file(path);
  if (file.exists() && file.open(QIODevice::ReadOnly)) {
    // readLine drops LF and CR LF alike, so "a\r\nb" becomes "a\r\nb\r\n", and an empty file gives
    // an empty text.
    QTextStream in(&file);
    while (!in.atEnd()) text += in.readLine() + QStringLiteral("\r\n");
  } else {
    text = QStringLiteral("Can't find ") + path;
  }
  return text;
}
