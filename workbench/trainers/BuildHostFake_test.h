/*
 * Lets a test drive a build through the host interface and check the order of its steps from a
 * list of strings. Each overridden step except the title query appends an entry to the list before
 * it does anything else, so a hook or a pass that looks at the list already finds its own step
 * there. The training passes work on the same state object the test holds, which a separate helper
 * can fill with a small two-input table.
 */
#pragma once
// A BuildHost without a window: it writes down what the build asked of it, in order, and
// runs the real backpropagation / BFGS and least-squares passes on the state unless a test
// gives a pass of its own. The recoding leaves the state's matrix as the test filled it.
#include "platform/Messages.h"
#include "platform/Progress.h"
#include "workbench/setup/ClassifierState.h"
#include "workbench/setup/Workbench.h"
#include "workbench/trainers/Trainers.h"

#include <QStringList>
#include <functional>
#include <vector>

class FakeBuildHost : public BuildHost {
 public:
  // Only references are kept, so the state, progress and messages objects must outlive the host.
  FakeBuildHost(ClassifierState& state, Progress& progress, Messages& messages)
      : s_(state), progress_(progress), messages_(messages) {}

  int32_t buildRecodeTable(bool dropLastCategory) override {
    calls << (dropLastCategory ? QStringLiteral("recode table") : QStringLiteral("recode table, every category"));
    // The hook runs before the count is returned, so it can still change the value the build
    // receives.
    if (onRecodeTable) onRecodeTable();
    return variables;
  }
  bool countSubPop() override {
    calls << QStringLiteral("count sub-population");
    return subPopCounted;
  }
  void recodeForBuild() override { calls << QStringLiteral("recode"); }
  // Reports success without touching the state; a share of 0.25 is logged as "remove 0.25".
  bool removeRandomVariables(double share) override {
    calls << QStringLiteral("remove %1").arg(share);
    return true;
  }
  void logisticPass(int16_t kind, int16_t method, bool& done) override {
    calls << QStringLiteral("pass %1 %2").arg(kind).arg(method);
    // A test's own pass replaces the real one entirely: it must set done itself, and nothing is
    // added to outcomes.
    if (pass) return pass(kind, method, done);
    const TrainerOutcome out = SN_LogisticBackprop(s_, progress_, messages_, kind, method);
    outcomes.push_back(out.kind);
    // Only Again leaves done false; every other outcome, failures included, ends the repetition.
    done = out.kind != TrainerOutcome::Again;
  }
  // Unlike the pass above, this one has no replacement hook, so the real least-squares code runs
  // whenever it is called.
  void logisticStandardPass(bool& done) override {
    calls << QStringLiteral("least-squares pass");
    const TrainerOutcome out = SN_LogisticStandard(s_, progress_, messages_);
    outcomes.push_back(out.kind);
    done = out.kind != TrainerOutcome::Again;
  }
  void runSvm() override { calls << QStringLiteral("svm"); }
  void runScorecardPass() override { calls << QStringLiteral("scorecard"); }
  void hideScorecardFrame() override { calls << QStringLiteral("scorecard frame hidden"); }
  void rankVariables() override { calls << QStringLiteral("ranker"); }
  void buildDecisionTree() override { calls << QStringLiteral("tree"); }
  void showRecodingCode() override { calls << QStringLiteral("recoding code"); }
  void beginBusy() override { calls << QStringLiteral("busy"); }
  void endBusy() override { calls << QStringLiteral("idle"); }
  QString title() override { return QStringLiteral("Classifier"); }
  void beginSingleBuild() override { calls << QStringLiteral("begin"); }
  void endSingleBuild() override {
    calls << QStringLiteral("end");
    if (onEndSingleBuild) onEndSingleBuild();
  }
  void beginEnsemble() override { calls << QStringLiteral("ensemble frame"); }
  QString memberCode(int format) override {
    calls << QStringLiteral("code %1").arg(format);
    // The member number is read from the state at call time, so the text shows which member was
    // current when its code was requested.
    return QStringLiteral("<member %1 format %2>").arg(s_.EnsembleMember).arg(format);
  }
  void showEnsemble() override { calls << QStringLiteral("ensemble shown"); }
  void showEnsembleCode() override {
    calls << QStringLiteral("ensemble code");
    // Keeps the flag as it stood at this call, since the state may change before the test looks.
    codeReadyWhenShown = s_.EnsembleCodeReady;
  }

  QStringList calls;
  std::vector<TrainerOutcome::Kind> outcomes;  // the real passes'
  // Matches the two columns of the table below; a test with another table should set it to suit.
  int32_t variables = 2;                       // what the recode table counts
  bool subPopCounted = true;
  bool codeReadyWhenShown = false;
  std::function<void(int16_t kind, int16_t method, bool& done)> pass;  // none: the real pass
  std::function<void()> onRecodeTable, onEndSingleBuild;

 private:
  ClassifierState& s_;
  Progress& progress_;
  Messages& messages_;
};

// Sixteen records, two inputs, overlapping classes, recoded as a build leaves them.
inline void fillSmallTable(ClassifierState& s) {
  // The classes cannot be split by a threshold on x1: -0.9 has target 1 while 0.8 has target 0,
  // yet -1 is 0 and 1 is 1.
  const double x1[] = {-1, -0.8, -0.6, -0.4, -0.2, 0, 0.2, 0.4, 0.6, 0.8, 1, -0.9, 0.1, 0.5, -0.3, 0.7};
  const double x2[] = {0.5, -0.5, 1, 0, -1, 0.5, -0.5, 1, 0, -1, 0.5, 0, 1, -0.5, 0.5, 0};
  const double y[] = {0, 1, 0, 0, 0, 1, 0, 1, 1, 0, 1, 1, 0, 1, 0, 0};
  constexpr int32_t n = 16;
  s.PatternTotal = n;
  s.VariableCount = 2;
  s.BuildMatrix.redim(1, n, 1, 2);
  s.BuildTargets.redim(1, n);
  // The state's arrays are dimensioned from 1 and the C arrays start at 0, hence the i - 1: record
  // 16 takes element 15.
  for (int32_t i = 1; i <= n; ++i) {
    s.BuildTargets(i) = y[i - 1];
    s.BuildMatrix(i, 1) = x1[i - 1];
    s.BuildMatrix(i, 2) = x2[i - 1];
  }
  s.TestPercentText = QStringLiteral("0");
  s.ValidationPercentText = QStringLiteral("0");
  s.IterationLimit = 200;
  s.CalculateImportance = false;
  // The names go into the shared workbench, not into s, so they outlast the state passed in and
  // replace names set earlier.
  Workbench& bench = workbench();
  bench.RecodeName.redim(1, 2);
  bench.RecodeName(1) = QStringLiteral("x1");
  bench.RecodeName(2) = QStringLiteral("x2");
}
