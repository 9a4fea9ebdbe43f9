// The start of a scorecard run on the demo credit table as the data layer loads it.
#include "workbench/scorecard/ScorecardBuilder.h"

#include "platform/testing/Responders.h"
#include "workbench/scorecard/CreditTable_test.h"
#include "workbench/scorecard/FakeScorecardHost_test.h"
#include "workbench/setup/Workbench.h"

#include <gtest/gtest.h>
#include <cmath>

namespace {

// R 4.2.2, Rscript workbench/scorecard/testdata/scorecard_start.R: every record trains,
// the even-numbered records are the test set; DelinquentPayments' bins 0, 1, 2, 3..6;
// Gini = 2 AUC - 1 with AUC = W / (n1 n0) from wilcox.test.
constexpr double kGiniTrain = 0.31054136624709772;
constexpr double kGiniTest = 0.32055104549351099;

TEST(ScorecardCredit, DelinquentPaymentsFirstWithTheGinisOfR) {
  QTemporaryDir dir;
  resetWorkbench();
  ASSERT_TRUE(loadCredit(dir));
  ScopedMsgBoxResponder boxes;
  FakeScorecardHost host;
  const PatternSet& p = patternSet();
  for (const QString& name : kCreditInputs) {
    host.window.include.push_back({name});
    host.window.categorical.push_back({name, false, name == QStringLiteral("CreditCards")});
  }
  host.window.binsCell = QStringLiteral("20");
  host.window.limitClass = 30;
  host.window.flags.redim(1, p.PatternCount, 1, 1);
  host.window.flags.fill(1);
  host.testFlags.redim(1, p.PatternCount, 1, 1);
  for (int32_t r = 2; r <= p.PatternCount; r += 2) host.testFlags(r, 1) = 1;
  host.randomTestShare = true;
  host.linearityOption = 0;

  ScorecardWork work;
  EXPECT_EQ(startScorecardRun(host, work), ScorecardStart::StepwiseLoop);
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  EXPECT_EQ(work.chosenColumn, 4);
  EXPECT_EQ(workbench().ScorecardVars(1), "DelinquentPayments");
  EXPECT_EQ(work.nTrain, 10000);
  EXPECT_EQ(work.nTrainPositives, 1670);
  EXPECT_EQ(work.nTest, 5000);
  EXPECT_DOUBLE_EQ(work.prior, 0.167);
  EXPECT_NEAR(work.giniTrain, kGiniTrain, 1e-12);
  EXPECT_NEAR(work.giniTest, kGiniTest, 1e-12);
  EXPECT_EQ(work.addOrderText, "\r\n1\t0.31054\t--------\t0.32055\t--------\tDelinquentPayments");
  resetLoadRecords();
  resetWorkbench();
}

}  // namespace
