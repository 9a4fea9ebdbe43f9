// The Go button's build on the state record: one build or an ensemble, and the dispatcher
// that checks the inputs, recodes the records and calls the builder of the algorithm.
#include "workbench/trainers/Trainers.h"

#include "core/Workbench.h"
#include "platform/LineBreak.h"
#include "platform/Messages.h"
#include "platform/MsgBox.h"
#include "platform/Progress.h"
#include "workbench/setup/ClassifierState.h"
#include "workbench/setup/NumericText.h"
#include "workbench/setup/Workbench.h"
#include "workbench/trainers/EnsembleBuild.h"

namespace {

// The end of a dispatcher run that a check refused: nothing built, no message.
void quietEnd(Progress& progress, BuildHost& host) {
  progress.cancel();
  host.endBusy();
}

}  // namespace

bool BuildStopped(Progress& progress) {
  if (!progress.isCancelled()) return false;
  progress.setVisible(false);
  return true;
}

bool RunTrainerLoop(ClassifierState& s, Progress& progress, Messages& messages, BuildHost& host, int16_t kind,
                    bool readMethod) {
  s.RemovedVariablesText.clear();
  s.RemovePerPass = GetRemovePerPass(s);
  const int32_t startCount = s.VariableCount;
  if (s.BuildEnsemble) {
    const QString& text = s.VariablePercentText;
    if (IsNumericText(text)) {
      const double percent = NumericTextValue(text);
      if (percent > 0 && percent < 100) {
        progress.report(kCrLf + QStringLiteral("randomly removing ~") + text + QStringLiteral("% of variables"));
        if (!host.removeRandomVariables(percent / 100.0) && s.VariableCount != 0)
          messages.tell(QStringLiteral("critical error"), vbCritical);
        progress.report(kCrLf + QString::number(s.VariableCount) + QStringLiteral(" remaining"));
      }
    }
  }
  if (s.VariableCount <= 0) return true;
  int16_t pass = 0;
  for (;;) {
    const int16_t method = readMethod ? static_cast<int16_t>(s.LogisticAlgorithm) : 0;
    bool done = true;
    host.logisticPass(kind, method, done);
    if (done) return true;
    // Removal took every variable: nothing is left to train, so the build ends bare.
    if (s.VariableCount <= 0) return true;
    progress.yield();
    if (BuildStopped(progress)) return false;
    ++pass;
    progress.report(kCrLf + QStringLiteral("m") + QString::number(s.EnsembleMember) + QStringLiteral(":pass ") +
                    QString::number(pass + 1) + QStringLiteral(", ") + QString::number(s.VariableCount) +
                    QStringLiteral(" of ") + QString::number(startCount) + QStringLiteral(" variables remaining..."));
  }
}

void RunBuild(ClassifierState& state, Progress& progress, Messages& messages, BuildHost& host) {
  if (state.BuildEnsemble) {
    RunEnsembleBuild(state, progress, messages, host);
  } else {
    // A single build is no ensemble's member: its pass lines name none left by an ensemble.
    state.EnsembleMember = 0;
    bool moreToCome = false;
    RunSingleBuild(state, progress, messages, host, moreToCome);
  }
}

void RunSingleBuild(ClassifierState& state, Progress& progress, Messages& messages, BuildHost& host,
                    bool& moreToCome) {
  host.beginSingleBuild();
  DispatchBuild(state, progress, messages, host, moreToCome);
  host.endSingleBuild();
}

namespace {
// The build's parts a trainer's path works with.
struct BuildRun {
  ClassifierState& s;
  Progress& progress;
  Messages& messages;
  BuildHost& host;
};

// A trainer's path in the dispatcher, once the inputs are checked and counted: false when the
// build ended on the way (a stop), so the common end is not reached.
using TrainerPath = bool (*)(BuildRun& run);

bool trainLogistic(BuildRun& run, int code) {
  ClassifierState& s = run.s;
  s.TrueClassValue = 1.0;
  s.FalseClassValue = 0.0;
  s.SplitPending = true;
  run.host.recodeForBuild();
  if (BuildStopped(run.progress)) return false;
  if (code == kNeuralNetwork) return RunTrainerLoop(s, run.progress, run.messages, run.host, 2, false);
  if (s.LogisticAlgorithm != 2) return RunTrainerLoop(s, run.progress, run.messages, run.host, 1, true);
  s.RemovedDependentNames.clear();
  s.RemovedDivergentNames.clear();
  for (;;) {
    bool done = true;
    run.host.logisticStandardPass(done);
    if (done) return true;
    run.progress.yield();
    if (BuildStopped(run.progress)) return false;
  }
}

bool trainSvm(BuildRun& run) {
  run.s.TrueClassValue = 1.0;
  run.s.FalseClassValue = 0.0;
  run.host.recodeForBuild();
  if (BuildStopped(run.progress)) return false;
  run.host.runSvm();
  return true;
}

bool trainScorecard(BuildRun& run) {
  ClassifierState& s = run.s;
  s.ScorecardRuns[0] = s.ScorecardRuns[1] = 0;
  workbench().RebuildScorecard = false;
  bool first = true;
  while (first || workbench().RebuildScorecard) {
    first = false;
    run.host.runScorecardPass();
    ++s.ScorecardRuns[0];
    ++s.ScorecardRuns[1];
    run.host.hideScorecardFrame();
    if (BuildStopped(run.progress)) return false;
  }
  return true;
}

// The trainers by algorithm code.
struct TrainerEntry {
  int code;
  TrainerPath run;
};
const TrainerEntry kTrainers[] = {
    {kLogisticRegression, [](BuildRun& run) { return trainLogistic(run, kLogisticRegression); }},
    {kNeuralNetwork, [](BuildRun& run) { return trainLogistic(run, kNeuralNetwork); }},
    {kSupportVectorMachine, trainSvm},
    {kScorecardBuilder, trainScorecard},
    {kVariableRanker,
     [](BuildRun& run) {
       run.host.rankVariables();
       return true;
     }},
    {kDecisionTree,
     [](BuildRun& run) {
       run.host.buildDecisionTree();
       return true;
     }},
};

TrainerPath trainerFor(int code) {
  for (const TrainerEntry& entry : kTrainers)
    if (entry.code == code) return entry.run;
  return nullptr;
}
}  // namespace

void DispatchBuild(ClassifierState& s, Progress& progress, Messages& messages, BuildHost& host, bool& moreToCome) {
  const int code = s.BuildAlgorithm;
  s.VariableCount = host.buildRecodeTable(code != kDataRecoding);
  if (s.VariableCount < 1) return;
  // Go armed the build; a Stop pressed while the recode table was built (it yields) ends
  // the build as any other would.
  if (BuildStopped(progress)) return;
  host.beginBusy();

  if (code == kDataRecoding) {
    host.showRecodingCode();
  } else {
    if (!CheckValidationPercent(s, messages)) return quietEnd(progress, host);
    s.RandomTestShareOn = code == kScorecardBuilder || code == kDecisionTree;
    s.SubPopIsTestSet = false;
    s.InteractiveBuild = s.ManualRemovalChosen;
    if (!host.countSubPop()) return quietEnd(progress, host);
    if (const TrainerPath path = trainerFor(code)) {
      BuildRun run{s, progress, messages, host};
      if (!path(run)) return;
    } else {
      messages.tell(QStringLiteral("Not sure about this algorithm!"), vbInformation);
    }
  }

  // The common end.
  host.endBusy();
  if (!progress.isCancelled()) {
    if (!moreToCome) progress.cancel();
    return;
  }
  messages.tell(QStringLiteral("Model construction abandoned!"), vbExclamation, host.title());
  moreToCome = false;
}

bool CheckValidationPercent(const ClassifierState& s, Messages& messages) {
  if (!s.ValidationShareShown) return true;
  const QString& text = s.ValidationPercentText;
  if (IsNumericText(text)) {
    const double percent = NumericTextValue(text);
    if (percent >= 0 && percent <= 99) return true;
  }
  messages.tell(QStringLiteral("'validation percent' is incorrect!"), vbInformation);
  return false;
}

int32_t GetRemovePerPass(const ClassifierState& s) { return s.InteractiveBuild ? s.RemovalPerPassOption : 0; }
