// The ensemble on a state record alone: members built by the real BFGS pass on a small
// table, combined, their code gathered through the window's part (a fake), and stops.
#include "workbench/trainers/BuildHostFake_test.h"

#include "platform/ProgressRecorder_test.h"
#include "platform/ScriptedMessages_test.h"
#include "workbench/codegen/CodeFormats.h"
#include "workbench/trainers/EnsembleBuild.h"
#include "workbench/trainers/LogisticBackprop.h"

#include <gtest/gtest.h>

namespace ensemble_build_engine {
namespace {

// Runs the ensemble through RunBuild with no window: the state record is filled by hand, and the
// fake host logs its calls by name so that tests can check their number and order.
class EnsembleBuildEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    resetWorkbench();
    fillSmallTable(state);
    // As Go leaves them for a BFGS logistic ensemble.
    state.BuildAlgorithm = kLogisticRegression;
    state.LogisticAlgorithm = 0;
    state.BuildEnsemble = true;
    state.EnsembleSize = 3;
    state.EnsembleTableName = QStringLiteral("Merged");
    state.MergeKey = QStringLiteral("CustomerId");
  }
  void TearDown() override { resetWorkbench(); }
  void run() { RunBuild(state, progress, messages, host); }
  // Counts members begun, not finished: one stopped halfway is included.
  int membersBuilt() const { return static_cast<int>(host.calls.count("begin")); }

  ClassifierState state;
  ProgressRecorder progress;
  ScriptedMessages messages;
  // Declared after the three objects it refers to, so they are constructed before it and destroyed
  // after it.
  FakeBuildHost host{state, progress, messages};
};

// The full run of three members, checked from the first host call to the merged code.
TEST_F(EnsembleBuildEngine, TheMembersReadAtGoAreBuiltCombinedAndTheirCodeMerged) {
  run();
  EXPECT_EQ(membersBuilt(), 3);
  // One Done for each member, and no other outcome among them.
  EXPECT_EQ(host.outcomes, std::vector<TrainerOutcome::Kind>(3, TrainerOutcome::Done));
  EXPECT_TRUE(messages.told.isEmpty()) << messages.told.join("|").toStdString();
  EXPECT_TRUE(messages.asked.isEmpty()) << "ten members or fewer: code for all, not asked";
  const QString report = progress.reportText();
  EXPECT_TRUE(report.startsWith("Model No. 1 of 3")) << report.toStdString();
  EXPECT_TRUE(report.contains("\r\n\r\nModel No. 3 of 3"));
  // Each member's code in the seven formats, then the combination's pages and its code.
  EXPECT_EQ(host.calls.count("code 0"), 3);
  EXPECT_EQ(host.calls.count("code 6"), 3);
  const qsizetype shown = host.calls.indexOf("ensemble shown");
  ASSERT_GT(shown, host.calls.lastIndexOf("code 6"));
  // Taking the rest of the list from this call on proves that these two come last, in this order,
  // with nothing after them.
  EXPECT_EQ(host.calls.mid(shown), (QStringList{"ensemble shown", "ensemble code"}));
  EXPECT_EQ(host.calls.first(), "ensemble frame");
  EXPECT_TRUE(host.codeReadyWhenShown);
  // Three members and the seven rules, each a result set over the sixteen records.
  ASSERT_EQ(state.ChartResults.ubound(), 10);
  for (int col = 1; col <= 10; ++col) EXPECT_EQ(seriesLength(state.ChartResults(col)), 16) << col;
  EXPECT_EQ(state.ChartSeriesNames.size(), 10);
  // The combination must release the members' scores once its result sets are made.
  EXPECT_TRUE(backpropState(state).MemberScores.empty());
  ASSERT_EQ(state.EnsembleCode.size(), 7);
  // The fake writes a marker naming member and format, so 21 markers show that no text was lost or
  // stored under another format.
  for (int f = 0; f < 7; ++f)
    for (int m = 1; m <= 3; ++m)
      EXPECT_TRUE(state.EnsembleCode[f].contains(QStringLiteral("<member %1 format %2>").arg(m).arg(f))) << f << m;
  EXPECT_TRUE(state.EnsembleCode[kCodeMySql].contains("Merged")) << "the table name read at Go";
  EXPECT_TRUE(state.EnsembleCode[kCodeMySql].contains("CustomerId")) << "the key read at Go";
}

TEST_F(EnsembleBuildEngine, AKeyThatIsNoFieldIsReportedAndNothingMerged) {
  state.EnsembleSize = 2;
  // This is how Go leaves a key the table lacks: the key itself empty and its name kept apart for
  // the report.
  state.MergeKey.clear();
  state.EnsembleMissingKey = QStringLiteral("Nope");
  run();
  EXPECT_TRUE(progress.reportText().startsWith("\"Nope\" is not a field of ")) << progress.reportText().toStdString();
  EXPECT_EQ(membersBuilt(), 2);
  EXPECT_TRUE(host.calls.contains("ensemble code"));
}

// Both members are begun in each case, but with scores from none or one of them the run must end
// in a message, with no pages shown and no code ready.
TEST_F(EnsembleBuildEngine, UnderTwoMembersWithScoresNothingIsCombined) {
  struct Case {
    int withScores;  // members whose pass keeps its scores, of two
    const char* text;
  };
  const Case cases[] = {
      {0, "No member left scores to combine (members built by iterative least squares keep none), so no ensemble "
          "was formed."},
      {1, "Only one member was completed, so there is nothing to combine."},
  };
  for (const Case& c : cases) {
    // Each case has its own state, messages and host, so the scores and calls of one cannot count
    // in the next.
    ClassifierState s;
    fillSmallTable(s);
    s.BuildAlgorithm = kLogisticRegression;
    s.BuildEnsemble = true;
    s.EnsembleSize = 2;
    ProgressRecorder p;
    ScriptedMessages m;
    FakeBuildHost h(s, p, m);
    // Stands in for the training pass and reports done either way. With withScores at 1, member 1
    // trains and leaves a column while member 2 leaves none, so a single column reaches the
    // combination.
    h.pass = [&](int16_t kind, int16_t method, bool& done) {
      done = true;
      if (s.EnsembleMember <= c.withScores) SN_LogisticBackprop(s, p, m, kind, method);
    };
    RunBuild(s, p, m, h);
    EXPECT_EQ(m.told, QStringList{QString::fromLatin1(c.text)}) << c.withScores;
    EXPECT_EQ(h.calls.count("begin"), 2) << c.withScores;
    EXPECT_FALSE(h.calls.contains("ensemble shown")) << c.withScores;
    EXPECT_FALSE(s.EnsembleCodeReady) << c.withScores;
    EXPECT_TRUE(backpropState(s).MemberScores.empty()) << c.withScores;
  }
}

TEST_F(EnsembleBuildEngine, AStopBetweenMembersEndsTheEnsembleAsStopped) {
  // The stop arrives as member 2 ends, before its code is gathered. So two members are begun,
  // "code 0" is logged once, for member 1, and member 3 is never begun.
  host.onEndSingleBuild = [this] {
    if (state.EnsembleMember == 2) progress.cancel();
  };
  run();
  EXPECT_EQ(membersBuilt(), 2);
  EXPECT_EQ(host.calls.count("code 0"), 1) << "the stopped member's code is not gathered";
  EXPECT_FALSE(host.calls.contains("ensemble shown"));
  EXPECT_FALSE(state.EnsembleCodeReady);
  EXPECT_TRUE(messages.told.isEmpty());
  // A stopped run must also put the progress display away.
  EXPECT_FALSE(progress.isVisible());
}

// Stop inside the last member, answered: the build says it was abandoned, and the members
// finished before it are not combined behind that message.
TEST_F(EnsembleBuildEngine, AStopInsideAMemberIsNotFollowedByTheCombination) {
  host.pass = [this](int16_t kind, int16_t method, bool& done) {
    // Cancelled just before the real pass, so the stop is met inside the training of member 3.
    // Members 1 and 2 have finished by then, which would be enough to combine.
    if (state.EnsembleMember == 3) progress.cancel();
    const TrainerOutcome out = SN_LogisticBackprop(state, progress, messages, kind, method);
    // Any outcome but Again ends the member, the stopped one included.
    done = out.kind != TrainerOutcome::Again;
  };
  run();
  EXPECT_EQ(membersBuilt(), 3);
  // Comparing the whole list also rules out a second message from the combination.
  EXPECT_EQ(messages.told, QStringList{"Model construction abandoned!"});
  EXPECT_FALSE(host.calls.contains("ensemble shown"));
  EXPECT_FALSE(host.calls.contains("ensemble code"));
  EXPECT_FALSE(state.EnsembleCodeReady);
}

}  // namespace
}  // namespace ensemble_build_engine
