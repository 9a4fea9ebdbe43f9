// The least-squares logistic fit on a state record alone: no window, no message box.
#include "workbench/trainers/Trainers.h"

#include "numeric/facade/LogisticFacade.h"
#include "numeric/facade/korLogFacade.h"
#include "platform/MsgBox.h"
#include "platform/ProgressRecorder_test.h"
#include "platform/ScriptedMessages_test.h"
#include "workbench/setup/ClassifierState.h"
#include "workbench/setup/Workbench.h"

#include <gtest/gtest.h>
#include <cmath>
#include <vector>

namespace logistic_standard_engine {
namespace {

// Sixteen records, two inputs, overlapping classes.
const std::vector<double> kX1 = {-1, -0.8, -0.6, -0.4, -0.2, 0, 0.2, 0.4, 0.6, 0.8, 1, -0.9, 0.1, 0.5, -0.3, 0.7};
const std::vector<double> kX2 = {0.5, -0.5, 1, 0, -1, 0.5, -0.5, 1, 0, -1, 0.5, 0, 1, -0.5, 0.5, 0};
// The overlap keeps the coefficients finite; perfectly separated classes would drive them to
// infinity. For example, x1 = -0.9 has target 1 while x1 = 0.8 has target 0.
const std::vector<double> kY = {0, 1, 0, 0, 0, 1, 0, 1, 1, 0, 1, 1, 0, 1, 0, 0};

// R 4.2.2: glm(y ~ x1 + x2, family = binomial, control = glm.control(epsilon = 1e-14)) on
// the table above; Gini 2 x AUC - 1 from rank(fitted) (ties half), RMS sqrt(mean((p - y)^2)).
constexpr double kIntercept = -0.29010822690743354, kB1 = 0.55857920940343986, kB2 = 0.28455809276052463;
constexpr double kDeviance = 21.415938574327885;

// The state as the dispatcher leaves it for the fit: the records recoded, no validation part.
void fillState(ClassifierState& s, std::vector<std::vector<double>> columns) {
  // Every column must hold as many values as there are targets, because the loop below reads n
  // entries from each.
  const auto n = static_cast<int32_t>(kY.size());
  const auto k = static_cast<int32_t>(columns.size());
  s.PatternTotal = n;
  s.VariableCount = k;
  s.BuildMatrix.redim(1, n, 1, k);
  s.BuildTargets.redim(1, n);
  for (int32_t i = 1; i <= n; ++i) {
    s.BuildTargets(i) = kY[static_cast<size_t>(i - 1)];
    for (int32_t j = 1; j <= k; ++j) s.BuildMatrix(i, j) = columns[static_cast<size_t>(j - 1)][static_cast<size_t>(i - 1)];
  }
  // A share of 0 makes the training part 100 percent, so the trainer skips the split and never
  // looks at SplitPending.
  s.TestPercentText = QStringLiteral("0");
  s.IterationLimit = 20;
  s.SplitPending = true;
  Workbench& bench = workbench();
  // One row per input, since the trainer prints the names in its report and prunes the table when
  // it drops an input.
  for (Array1<QString>* column : {&bench.RecodeName, &bench.RecodeValue, &bench.RecodeSource, &bench.RecodeMedian})
    column->redim(1, k);
  for (int32_t j = 1; j <= k; ++j) bench.RecodeName(j) = QStringLiteral("x%1").arg(j);
}

// The counters the library passes for the same fit, taken straight from its callback.
std::vector<int32_t> libraryCounters;
// The callback receives nothing but the counter, so the values have to be collected at namespace
// scope. A test must clear the list before it uses it.
void recordCounter(int32_t* counter) { libraryCounters.push_back(*counter); }

// The workbench is shared by all tests of the process, so it is reset on both sides of each one.
// State, progress and messages are new for every test.
class LogisticStandardEngine : public ::testing::Test {
 protected:
  void SetUp() override { resetWorkbench(); }
  void TearDown() override { resetWorkbench(); }
  ClassifierState state;
  ProgressRecorder progress;
  ScriptedMessages messages;  // the fit asks nothing
};

// Checks the fit against independent reference values, then calls the library directly with the
// same data to learn which counters the trainer should have passed on.
TEST_F(LogisticStandardEngine, TheFitAgreesWithRAndReportsTheLibrarysCounters) {
  fillState(state, {kX1, kX2});
  const TrainerOutcome out = SN_LogisticStandard(state, progress, messages);
  ASSERT_EQ(out.kind, TrainerOutcome::Done) << out.message.toStdString();
  EXPECT_TRUE(out.fitted);
  EXPECT_TRUE(out.message.isEmpty());
  ASSERT_EQ(state.Coefficients.ubound(), 2);
  EXPECT_NEAR(state.Coefficients(0), kIntercept, 1e-7);
  EXPECT_NEAR(state.Coefficients(1), kB1, 1e-7);
  EXPECT_NEAR(state.Coefficients(2), kB2, 1e-7);
  ASSERT_TRUE(out.modelText.has_value());
  const QString& text = *out.modelText;
  // Six significant digits give "21.4159", which is compared as the beginning of the longer number
  // in the report.
  EXPECT_TRUE(text.contains(QStringLiteral(" Deviance = ") + QString::number(kDeviance, 'g', 6).left(7)))
      << text.toStdString();
  // There are 7 records of class 1 and 9 of class 0, hence 63 pairs. An AUC of 37/63 gives a Gini
  // of 2 x 37/63 - 1 = 11/63 = 0.17460.
  EXPECT_TRUE(text.contains(QStringLiteral("Gini = 0.17460"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("RMS Error =  0.48698"))) << text.toStdString();

  // The library takes the inputs column after column: all of x1, then all of x2.
  std::vector<double> matrix(kX1);
  matrix.insert(matrix.end(), kX2.begin(), kX2.end());
  std::vector<int32_t> successes, trials(kY.size(), 1);
  for (double y : kY) successes.push_back(static_cast<int32_t>(y));
  libraryCounters.clear();
  // The limit of 20 is the one fillState sets, so both fits run through the same iterations.
  korlog_facade::flogistic(20, matrix, static_cast<int32_t>(kY.size()), 2, successes, trials, &recordCounter);
  ASSERT_FALSE(libraryCounters.empty());
  // Equal lists mean that no counter was lost, repeated or reordered on its way to the progress.
  EXPECT_EQ(progress.counters, libraryCounters);
  EXPECT_TRUE(text.contains(QStringLiteral(" Iterations to convergence = %1").arg(libraryCounters.back())))
      << text.toStdString();
  EXPECT_EQ(state.ChartResults.ubound(), 1);
  EXPECT_TRUE(state.CodeBlockSwitches[0] && state.CodeBlockSwitches[1] && !state.CodeBlockSwitches[2]);
  EXPECT_FALSE(progress.isVisible());
  EXPECT_TRUE(messages.asked.isEmpty());
}

// "abc" is not numeric, while "100" and "-1" are numbers outside 0 to 99. All of them must be
// refused before the state is touched.
TEST_F(LogisticStandardEngine, ABadValidationShareIsRefusedAndTheModelKept) {
  for (const char* typed : {"abc", "100", "-1", ""}) {
    ClassifierState s;
    fillState(s, {kX1, kX2});
    // One coefficient fewer than the two inputs need. Had the trainer resized the array, the upper
    // bound would be 2 instead of 1.
    s.Coefficients.redim(0, 1);
    s.Coefficients(0) = 0.25;  // the last model
    s.TestPercentText = QString::fromLatin1(typed);
    ProgressRecorder p;
    const TrainerOutcome out = SN_LogisticStandard(s, p, messages);
    EXPECT_EQ(out.kind, TrainerOutcome::Refused) << typed;
    EXPECT_EQ(out.message, QStringLiteral("Invalid validation percent percentage")) << typed;
    EXPECT_EQ(out.messageStyle, vbOKOnly) << typed;
    // Unset rather than empty, so the text of the last model stays on the page.
    EXPECT_FALSE(out.modelText.has_value()) << typed;
    EXPECT_EQ(s.Coefficients.ubound(), 1) << typed;
    EXPECT_EQ(s.Coefficients(0), 0.25) << typed;
    EXPECT_TRUE(p.events.isEmpty()) << typed;
  }
}

TEST_F(LogisticStandardEngine, ADependentInputIsRemovedAndTheFitAskedAgain) {
  // Exactly twice x1, so the third column adds nothing to the first. The later of the two is the
  // one removed, which is why x3 is expected in the list.
  std::vector<double> twice;
  for (double x : kX1) twice.push_back(2 * x);
  fillState(state, {kX1, kX2, twice});
  const TrainerOutcome first = SN_LogisticStandard(state, progress, messages);
  ASSERT_EQ(first.kind, TrainerOutcome::Again);
  EXPECT_EQ(first.modelText, QString());  // the page is cleared for the next fit
  EXPECT_EQ(state.VariableCount, 2);
  EXPECT_TRUE(state.RecodeStale);
  EXPECT_TRUE(state.RemovedDependentNames.endsWith(QStringLiteral("\r\nx3"))) << state.RemovedDependentNames.toStdString();
  EXPECT_EQ(workbench().RecodeName.ubound(), 2);

  // Runs on the state the first call left behind, without filling it again, just as a caller
  // answering Again would.
  const TrainerOutcome second = SN_LogisticStandard(state, progress, messages);
  ASSERT_EQ(second.kind, TrainerOutcome::Done);
  EXPECT_NEAR(state.Coefficients(1), kB1, 1e-7);
  // The name was recorded in the first pass and has to survive into the report of the second.
  EXPECT_TRUE(second.modelText->contains(QStringLiteral("linearly dependent on earlier fields:\r\nx3")));
}

// The fit cannot be stopped inside: a stop waits for the dispatcher, between two fits.
TEST_F(LogisticStandardEngine, AStopDuringTheFitLeavesItWhole) {
  fillState(state, {kX1, kX2});
  // Raises the stop while the fit is running. The isCancelled check proves that it really arrived,
  // so the full result below is not just an undisturbed run.
  progress.cancelAtCounter = 2;
  const TrainerOutcome out = SN_LogisticStandard(state, progress, messages);
  EXPECT_TRUE(progress.isCancelled());
  ASSERT_EQ(out.kind, TrainerOutcome::Done);
  EXPECT_NEAR(state.Coefficients(2), kB2, 1e-7);
}

}  // namespace
}  // namespace logistic_standard_engine
