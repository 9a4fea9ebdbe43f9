// The Go button's dispatcher on a state record alone: the trainer per algorithm, the
// checks that refuse, and stops, with the window's part played by a fake.
#include "workbench/trainers/BuildHostFake_test.h"

#include "platform/MsgBox.h"
#include "platform/ProgressRecorder_test.h"
#include "platform/ScriptedMessages_test.h"
#include "workbench/trainers/LogisticBackprop.h"

#include <gtest/gtest.h>

namespace build_control_engine {
namespace {

// A result set standing for the last build's, to see whether a build replaced it.
ResultSets lastBuildsSets() {
  // One set of two records, a false one scored 0.2 and a true one scored 0.8. The tests recognise
  // it by its upper bound of 1 and its length of 2, so a build that replaced or emptied the
  // results would show.
  ResultSets sets;
  sets.redim(1, 1);
  sets(1) = MakeResultSet(std::vector<double>{0.2, 0.8}, std::vector<double>{0, 1});
  return sets;
}

class BuildControlEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    // The Workbench record is reached through a global accessor and outlives the fixture, so it is
    // reset on both sides of a test; otherwise one test's fields would leak into the next.
    resetWorkbench();
    fillSmallTable(state);
  }
  void TearDown() override { resetWorkbench(); }
  // One build as Go starts it: not yet cancelled, no ensemble to come.
  bool dispatch() {
    // With nothing more to come, the dispatcher's common end cancels the progress, which is why
    // tests that dispatch again after a full build restart it first.
    bool moreToCome = false;
    DispatchBuild(state, progress, messages, host, moreToCome);
    return moreToCome;
  }
  ClassifierState state;
  ProgressRecorder progress;
  ScriptedMessages messages;
  // The host is constructed from the three members above. Members are initialised in declaration
  // order, so it has to stay last.
  FakeBuildHost host{state, progress, messages};
};

// Compares the whole ordered call list per algorithm, so a step that is skipped, repeated or moved
// fails. In "pass 1 0" the first number is the kind and the second the method. The network gets
// "pass 2 0" although LogisticAlgorithm is 1, because its path calls the loop with readMethod
// false.
TEST_F(BuildControlEngine, EachAlgorithmReachesItsOwnTrainer) {
  struct Case {
    int code;
    int method;  // the logistic fit's: 0 BFGS, 1 backpropagation, 2 least squares
    QStringList trainer;
  };
  const QStringList checks = {"recode table", "busy", "count sub-population"};
  const Case cases[] = {
      {kLogisticRegression, 0, {"recode", "pass 1 0"}},
      {kLogisticRegression, 1, {"recode", "pass 1 1"}},
      {kLogisticRegression, 2, {"recode", "least-squares pass"}},
      {kNeuralNetwork, 1, {"recode", "pass 2 0"}},
      {kSupportVectorMachine, 0, {"recode", "svm"}},
      {kScorecardBuilder, 0, {"scorecard", "scorecard frame hidden"}},
      {kVariableRanker, 0, {"ranker"}},
      {kDecisionTree, 0, {"tree"}},
      {7, 0, {}},
  };
  // Answering done at once keeps RunTrainerLoop to a single pass, so each fit adds one pass entry
  // to the list.
  host.pass = [](int16_t, int16_t, bool& done) { done = true; };
  for (const Case& c : cases) {
    host.calls.clear();
    messages.told.clear();
    // The case before left the progress cancelled. Without the restart the dispatcher would return
    // at its first stop check, right after the recode table.
    progress.restart();
    state.BuildAlgorithm = c.code;
    state.LogisticAlgorithm = c.method;
    if (c.method == 2) fillSmallTable(state);
    dispatch();
    EXPECT_EQ(host.calls, checks + c.trainer + QStringList{"idle"}) << c.code << " " << c.method;
    // Code 7 has no entry in the trainer table. The dispatcher tells so and still runs its common
    // end, so "idle" closes the list there too.
    EXPECT_EQ(messages.told, c.code == 7 ? QStringList{"Not sure about this algorithm!"} : QStringList())
        << c.code;
    EXPECT_TRUE(progress.isCancelled()) << "a build without more to come leaves the progress stopped";
  }
  // Only the tree and the scorecard draw their validation records at random.
  for (int code : {kScorecardBuilder, kDecisionTree, kVariableRanker}) {
    state.BuildAlgorithm = code;
    progress.restart();
    dispatch();
    // The ranker comes last on purpose of the check: the two builds before it set the flag to
    // true, so it passes only if the dispatcher assigns the flag anew for each build.
    EXPECT_EQ(state.RandomTestShareOn, code != kVariableRanker) << code;
  }
}

TEST_F(BuildControlEngine, DataRecodingKeepsEveryCategoryAndShowsItsCode) {
  state.BuildAlgorithm = kDataRecoding;
  state.ValidationShareShown = true;
  state.ValidationPercentText = QStringLiteral("abc");  // not asked for recoding
  dispatch();
  // Recoding asks for the table with the argument false and takes a branch that neither checks the
  // validation percent nor counts the sub-population, so both are absent between "busy" and
  // "idle".
  EXPECT_EQ(host.calls, (QStringList{"recode table, every category", "busy", "recoding code", "idle"}));
  EXPECT_TRUE(messages.told.isEmpty());
}

TEST_F(BuildControlEngine, ARefusedValidationPercentBuildsNothing) {
  struct Case {
    const char* text;
    bool accepted;
  };
  // The accepted range is 0 to 99 with both ends included: 99.5 is numeric but above 99, while
  // "abc" and the empty text already fail the numeric test.
  const Case cases[] = {{"0", true}, {"99", true}, {"25", true}, {"99.5", false}, {"-1", false},
                        {"abc", false}, {"", false}};
  state.ValidationShareShown = true;
  for (const Case& c : cases) {
    messages.told.clear();
    state.ValidationPercentText = QString::fromLatin1(c.text);
    EXPECT_EQ(CheckValidationPercent(state, messages), c.accepted) << c.text;
    EXPECT_EQ(messages.told.size(), c.accepted ? 0 : 1) << c.text;
  }
  // With its frame hidden the box is not read.
  state.ValidationShareShown = false;
  messages.told.clear();
  EXPECT_TRUE(CheckValidationPercent(state, messages));
  EXPECT_TRUE(messages.told.isEmpty());

  state.ValidationShareShown = true;
  state.ValidationPercentText = QStringLiteral("120");
  state.BuildAlgorithm = kLogisticRegression;
  state.ChartResults = lastBuildsSets();
  messages.told.clear();
  dispatch();
  EXPECT_EQ(messages.told, QStringList{"'validation percent' is incorrect!"});
  // The percent is checked after beginBusy, so the refusal has to pass through quietEnd, which
  // cancels the progress and gives the matching "idle".
  EXPECT_EQ(host.calls, (QStringList{"recode table", "busy", "idle"}));
  EXPECT_TRUE(progress.isCancelled());
  ASSERT_EQ(state.ChartResults.ubound(), 1);
  EXPECT_EQ(seriesLength(state.ChartResults(1)), 2);
}

TEST_F(BuildControlEngine, NothingToBuildOrNoSubPopulationEndsQuietly) {
  state.BuildAlgorithm = kLogisticRegression;
  host.variables = 0;
  dispatch();
  // With no variables the dispatcher returns before beginBusy, so there is no "busy" to undo. It
  // does not cancel the progress either, which lets the second dispatch run without a restart.
  EXPECT_EQ(host.calls, QStringList{"recode table"});
  host.calls.clear();
  host.variables = 2;
  host.subPopCounted = false;
  dispatch();
  EXPECT_EQ(host.calls, (QStringList{"recode table", "busy", "count sub-population", "idle"}));
  EXPECT_TRUE(messages.told.isEmpty());
  EXPECT_TRUE(progress.isCancelled());
}

// A stop inside the fit: the build is abandoned and the last build's results stay.
TEST_F(BuildControlEngine, AStopInsideTheFitAbandonsTheBuildAndKeepsTheLastModel) {
  state.BuildAlgorithm = kLogisticRegression;
  state.LogisticAlgorithm = 0;
  state.CalculateImportance = true;  // the importance sweeps take the stop
  state.ChartResults = lastBuildsSets();
  progress.cancelAtCounter = 1;
  bool moreToCome = true;  // an ensemble member
  DispatchBuild(state, progress, messages, host, moreToCome);
  EXPECT_EQ(host.outcomes, std::vector<TrainerOutcome::Kind>{TrainerOutcome::Stopped});
  // This message comes from the common end, so the loop returned true. A stop that the loop itself
  // notices between two passes returns false and skips the message.
  EXPECT_EQ(messages.told, QStringList{"Model construction abandoned!"});
  EXPECT_FALSE(moreToCome);
  ASSERT_EQ(state.ChartResults.ubound(), 1);
  EXPECT_EQ(seriesLength(state.ChartResults(1)), 2);
  EXPECT_FALSE(backpropState(state).Importance.ready);
}

TEST_F(BuildControlEngine, AStopWhileTheRecodeTableIsBuiltEndsBeforeAnyTrainer) {
  state.BuildAlgorithm = kSupportVectorMachine;
  // The stop falls inside buildRecodeTable. The check right after it hides the progress and
  // returns before beginBusy, which leaves one call in the list.
  host.onRecodeTable = [this] { progress.cancel(); };
  dispatch();
  EXPECT_EQ(host.calls, QStringList{"recode table"});
  EXPECT_TRUE(messages.told.isEmpty());
  EXPECT_FALSE(progress.isVisible());
}

TEST_F(BuildControlEngine, TheTrainerLoopRemovesVariablesPassByPassUntilAStop) {
  state.VariableCount = 10;
  state.EnsembleMember = 3;
  state.InteractiveBuild = true;
  state.RemovalPerPassOption = 2;
  int passes = 0;
  host.pass = [&](int16_t, int16_t, bool& done) {
    // Two passes remove variables and the third answers done: 10 falls to 8, then to 6. The loop
    // itself fills RemovePerPass from the option before the first pass.
    done = ++passes == 3;
    if (!done) state.VariableCount -= state.RemovePerPass;
  };
  EXPECT_TRUE(RunTrainerLoop(state, progress, messages, host, 1, false));
  EXPECT_EQ(passes, 3);
  // A line is written after a pass that was not the last and names the next one, so three passes
  // give two lines, starting at pass 2. The "of 10" is the count at the loop's start.
  EXPECT_EQ(progress.reportText(),
            "\r\nm3:pass 2, 8 of 10 variables remaining...\r\nm3:pass 3, 6 of 10 variables remaining...");
  EXPECT_EQ(GetRemovePerPass(state), 2);
  state.InteractiveBuild = false;
  EXPECT_EQ(GetRemovePerPass(state), 0);

  // Stopped at the first turn between two passes: no line, the frame hidden.
  ProgressRecorder stopping;
  stopping.setVisible(true);
  stopping.cancelAtYield = 1;
  state.VariableCount = 10;
  passes = 0;
  host.pass = [&](int16_t, int16_t, bool& done) {
    ++passes;
    done = false;
    state.VariableCount -= 1;
  };
  // The fixture's host is bound to the fixture's progress, so the stop needs a second host built
  // on the recorder that cancels.
  FakeBuildHost other(state, stopping, messages);
  other.pass = host.pass;
  EXPECT_FALSE(RunTrainerLoop(state, stopping, messages, other, 1, false));
  EXPECT_EQ(passes, 1);
  EXPECT_TRUE(stopping.reportText().isEmpty());
  EXPECT_FALSE(stopping.isVisible());
}

TEST_F(BuildControlEngine, AnEnsembleMemberRemovesTheShareReadAtGo) {
  state.BuildEnsemble = true;
  state.EnsembleMember = 1;
  host.pass = [](int16_t, int16_t, bool& done) { done = true; };
  struct Case {
    const char* typed;
    bool removes;
  };
  // The bounds are exclusive: 0 and 100 remove nothing, and text that is no number is passed over
  // without a message. The typed 50 reaches the host as the fraction 0.5.
  for (const Case& c : {Case{"0", false}, Case{"100", false}, Case{"abc", false}, Case{"", false}, Case{"50", true}}) {
    host.calls.clear();
    ProgressRecorder p;
    state.VariablePercentText = QString::fromLatin1(c.typed);
    FakeBuildHost h(state, p, messages);
    h.pass = host.pass;
    EXPECT_TRUE(RunTrainerLoop(state, p, messages, h, 1, false));
    EXPECT_EQ(h.calls.contains("remove 0.5"), c.removes) << c.typed;
    EXPECT_EQ(p.reportText(), c.removes ? QString("\r\nrandomly removing ~50% of variables\r\n2 remaining") : QString())
        << c.typed;
  }
}

// A single build after an ensemble of five: its pass lines name no member of that ensemble.
TEST_F(BuildControlEngine, ASingleBuildAfterAnEnsembleNamesNoMemberInItsPassLines) {
  state.EnsembleMember = 5;  // as the last ensemble's fifth member left it
  state.BuildEnsemble = false;
  state.BuildAlgorithm = kLogisticRegression;
  state.LogisticAlgorithm = 0;
  state.InteractiveBuild = true;
  state.RemovalPerPassOption = 1;
  int passes = 0;
  host.pass = [&](int16_t, int16_t, bool& done) {
    done = ++passes == 2;
    if (!done) state.VariableCount -= state.RemovePerPass;
  };
  // Goes through RunBuild and not dispatch(), because RunBuild is what sets EnsembleMember back to
  // 0 for a single build.
  RunBuild(state, progress, messages, host);
  // Pass lines are written only between passes. Without a second pass the report would be empty
  // and the check for "m5:" would prove nothing.
  ASSERT_EQ(passes, 2);
  EXPECT_TRUE(progress.reportText().contains(":pass 2,")) << progress.reportText().toStdString();
  EXPECT_FALSE(progress.reportText().contains("m5:")) << progress.reportText().toStdString();
}

}  // namespace
}  // namespace build_control_engine
