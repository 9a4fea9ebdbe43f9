// The backpropagation / BFGS trainer's pass on a state record alone: no window, no box.
#include "workbench/trainers/LogisticBackprop.h"

#include "numeric/facade/LogisticFacade.h"
#include "platform/MsgBox.h"
#include "platform/ProgressRecorder_test.h"
#include "platform/ScriptedMessages_test.h"
#include "workbench/setup/ClassifierState.h"
#include "workbench/setup/Workbench.h"
#include "workbench/trainers/Trainers.h"

#include <gtest/gtest.h>
#include <vector>

namespace logistic_backprop_engine {
namespace {

// Sixteen records, two inputs, overlapping classes.
const std::vector<double> kX1 = {-1, -0.8, -0.6, -0.4, -0.2, 0, 0.2, 0.4, 0.6, 0.8, 1, -0.9, 0.1, 0.5, -0.3, 0.7};
const std::vector<double> kX2 = {0.5, -0.5, 1, 0, -1, 0.5, -0.5, 1, 0, -1, 0.5, 0, 1, -0.5, 0.5, 0};
// Seven ones and nine zeros. The classes must overlap: if the inputs separated them perfectly, the
// likelihood would have no finite maximum and there would be no fit to compare with.
const std::vector<double> kY = {0, 1, 0, 0, 0, 1, 0, 1, 1, 0, 1, 1, 0, 1, 0, 0};
// R 4.2.2: glm(y ~ x1 + x2, family = binomial, control = glm.control(epsilon = 1e-14)) on
// the table above: the maximum-likelihood fit BFGS must reach.
const double kExpected[] = {-0.29010822690743354, 0.55857920940343986, 0.28455809276052463};

// Prepares a single-set build: "0" percent leaves all 16 records for training. The arrays count
// from 1 and the vectors from 0, hence the i - 1. The recode names must cover both variables,
// since the importance table takes its names from there.
void fillState(ClassifierState& s) {
  const auto n = static_cast<int32_t>(kY.size());
  s.PatternTotal = n;
  s.VariableCount = 2;
  s.BuildMatrix.redim(1, n, 1, 2);
  s.BuildTargets.redim(1, n);
  for (int32_t i = 1; i <= n; ++i) {
    s.BuildTargets(i) = kY[static_cast<size_t>(i - 1)];
    s.BuildMatrix(i, 1) = kX1[static_cast<size_t>(i - 1)];
    s.BuildMatrix(i, 2) = kX2[static_cast<size_t>(i - 1)];
  }
  s.TestPercentText = QStringLiteral("0");
  s.IterationLimit = 200;
  s.SplitPending = true;
  s.CalculateImportance = true;
  Workbench& bench = workbench();
  bench.RecodeName.redim(1, 2);
  bench.RecodeName(1) = QStringLiteral("x1");
  bench.RecodeName(2) = QStringLiteral("x2");
}

std::vector<int32_t> libraryCounters;
// The library hands over a pointer to its live count, so the value is copied at once.
void recordCounter(int32_t* counter) { libraryCounters.push_back(*counter); }

// A result set standing for the last build's, to see whether a pass replaced it.
ResultSets lastBuildsSets() {
  ResultSets sets;
  sets.redim(1, 1);
  sets(1) = MakeResultSet(std::vector<double>{0.2, 0.8}, std::vector<double>{0, 1});
  return sets;
}

// The workbench is shared by the whole process, so it is reset before and after each test to keep
// recode names from leaking into the next one.
class LogisticBackpropEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    resetWorkbench();
    fillState(state);
  }
  void TearDown() override { resetWorkbench(); }
  ClassifierState state;
  ProgressRecorder progress;
  ScriptedMessages messages;  // a pass asks nothing
};

TEST_F(LogisticBackpropEngine, BfgsReachesRsFitAndReportsTheLibrarysCounters) {
  const TrainerOutcome out = SN_LogisticBackprop(state, progress, messages, 1, 0);
  ASSERT_EQ(out.kind, TrainerOutcome::Done) << out.message.toStdString();
  EXPECT_TRUE(out.fitted);
  ASSERT_EQ(state.Coefficients.ubound(), 2);
  // Index 0 is the constant, followed by x1 and x2, in the order of R's coefficients.
  for (int j = 0; j <= 2; ++j) EXPECT_NEAR(state.Coefficients(j), kExpected[j], 1e-4) << j;

  // The two inputs are laid end to end, giving the same column-major layout as BuildMatrix.
  std::vector<double> patterns(kX1);
  patterns.insert(patterns.end(), kX2.begin(), kX2.end());
  std::vector<int32_t> classes;
  for (double y : kY) classes.push_back(static_cast<int32_t>(y));
  libraryCounters.clear();
  // Calls the library directly with the same data, zero start values and the limit of 200 from
  // fillState. The counts the trainer showed must equal this sequence exactly, so none may be
  // lost, added or altered on the way.
  korlog_facade::fLOG_BFGS(true, patterns, classes, std::vector<double>(3, 0.0), 2, 16, 0.0, 200, &recordCounter);
  ASSERT_FALSE(libraryCounters.empty());
  EXPECT_EQ(progress.counters, libraryCounters);

  // The window's report and grid come from these.
  const BackpropState& st = backpropState(state);
  ASSERT_EQ(state.ChartResults.ubound(), 1);
  ASSERT_EQ(st.SetGini.ubound(), 1);
  EXPECT_DOUBLE_EQ(st.SetGini(1), SeriesGini(state.ChartResults(1)));
  // With 7 ones and 9 zeros there are 63 pairs, and this value is 11/63. The Gini depends only on
  // the order of the scores, so the tolerance can be far tighter than that of the coefficients.
  EXPECT_NEAR(st.SetGini(1), 0.17460317460317465, 1e-9);  // R, 2 x AUC - 1 of the fitted values
  EXPECT_TRUE(st.Importance.ready);
  EXPECT_EQ(st.Importance.names.ubound(), 2);
  EXPECT_FALSE(st.Importance.twoSets);
  EXPECT_TRUE(st.Work.TrainScores.empty()) << "the work arrays go after the pass";
  EXPECT_FALSE(progress.isVisible());
  EXPECT_TRUE(messages.asked.isEmpty());
}

// BFGS itself never takes a stop back; the importance sweeps after it do, at once.
TEST_F(LogisticBackpropEngine, AStopEndsThePassAndLeavesTheLastResultsShown) {
  state.ChartResults = lastBuildsSets();
  // The stop is requested during the fit, but the first test for it is in the importance sweep.
  // The fit therefore completes, and the pass ends before the charts.
  progress.cancelAtCounter = 1;
  const TrainerOutcome out = SN_LogisticBackprop(state, progress, messages, 1, 0);
  EXPECT_EQ(out.kind, TrainerOutcome::Stopped);
  EXPECT_FALSE(out.fitted);
  EXPECT_FALSE(out.modelText.has_value());
  ASSERT_EQ(state.ChartResults.ubound(), 1);
  // Two points are the series from lastBuildsSets; a replaced result would have 16.
  EXPECT_EQ(seriesLength(state.ChartResults(1)), 2);
  EXPECT_FALSE(backpropState(state).Importance.ready);
  EXPECT_FALSE(progress.isVisible());
}

TEST_F(LogisticBackpropEngine, RefusalsComeBackWithTodaysTexts) {
  struct Case {
    const char* percent;
    bool foreignTarget;
    const char* text;
    int style;
  };
  const Case cases[] = {
      {"abc", false, "Invalid validation percent percentage", vbOKOnly},
      {"100", false, "Invalid validation percent percentage", vbOKOnly},
      {"25", true, "There is a problem allocating this data into train and validation set.", vbCritical},
  };
  for (const Case& c : cases) {
    // A fresh state for each case, because a pass changes the record, for example by clearing
    // SplitPending.
    ClassifierState s;
    fillState(s);
    s.TestPercentText = QString::fromLatin1(c.percent);
    // A validation share above 0 is needed for this case, since targets are checked by the
    // allocation only when the records are split.
    if (c.foreignTarget) s.BuildTargets(3) = 7;  // neither class
    s.ChartResults = lastBuildsSets();
    ProgressRecorder p;
    const TrainerOutcome out = SN_LogisticBackprop(s, p, messages, 1, 0);
    EXPECT_EQ(out.kind, TrainerOutcome::Refused) << c.percent;
    EXPECT_EQ(out.message, QString::fromLatin1(c.text)) << c.percent;
    EXPECT_EQ(out.messageStyle, c.style) << c.percent;
    EXPECT_EQ(seriesLength(s.ChartResults(1)), 2) << c.percent;
  }
}

TEST_F(LogisticBackpropEngine, AnEnsembleMemberKeepsItsScoresAndReportsNothing) {
  state.BuildEnsemble = true;
  const TrainerOutcome out = SN_LogisticBackprop(state, progress, messages, 1, 0);
  EXPECT_EQ(out.kind, TrainerOutcome::Done);
  EXPECT_FALSE(out.fitted);
  EXPECT_FALSE(out.modelText.has_value());
  const Array2<float>& scores = backpropState(state).MemberScores;
  // The first member creates column 1, with one row for each of the 16 records. The chart results
  // stay empty because the pass returns before plotting.
  ASSERT_EQ(scores.ubound(2), 1);
  EXPECT_EQ(scores.ubound(1), 16);
  EXPECT_TRUE(state.ChartResults.empty());
}

}  // namespace
}  // namespace logistic_backprop_engine
