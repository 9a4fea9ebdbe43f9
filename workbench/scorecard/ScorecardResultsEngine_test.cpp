// The scorecard's report binning with no window: every input binned again from the table the
// run used (recoded or the inputs as loaded), so the information-value table describes them all.
#include "workbench/scorecard/ScorecardResults.h"

#include "data/PatternSet.h"
#include "platform/testing/Responders.h"
#include "workbench/scorecard/FakeScorecardHost_test.h"
#include "workbench/setup/Workbench.h"

#include <gtest/gtest.h>

namespace {
// Thirteen records: x distinct, c a three-valued category (the binning engine's small table).
const std::vector<double> kX = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.1, 1.2, 1.3};
const std::vector<double> kY = {1, -1, 1, 1, -1, -1, 1, -1, 1, 1, -1, 1, -1};
const std::vector<double> kC = {1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1};
// R 4.2.2, Rscript workbench/scorecard/testdata/binning_small.R: the information values of x
// and c in three bins.
constexpr double kIvX = 0.29430383646472613;
constexpr double kIvC = 2.1314041318340773;

Array2<double> table() {
  Array2<double> data;
  data.redim(1, 13, 1, 2);
  for (int r = 1; r <= 13; ++r) {
    data(r, 1) = kX[r - 1];
    data(r, 2) = kC[r - 1];
  }
  return data;
}
}  // namespace

TEST(ScorecardResultsEngine, TheReportBinningRanksEveryInputOfTheTableTheRunUsed) {
  for (const bool recoded : {true, false}) {
    SCOPED_TRACE(recoded);
    PatternSet& p = freshBinningPatterns(13);
    for (int r = 1; r <= 13; ++r) p.OutputData(r) = kY[r - 1];
    Workbench& b = workbench();
    (recoded ? b.RecodedData : p.InputData) = table();
    b.RecodedVarNames.redim(0, 1);
    b.RecodedVarNames(0) = "x";
    b.RecodedVarNames(1) = "c";
    FakeScorecardHost host;
    FakeBinningWindow& w = host.window;
    w.flags.redim(1, 13, 1, 1);
    w.flags.fill(1);
    w.include = {{"x"}, {"c"}};
    w.categorical = {{"x"}, {"c", false, true}};
    ScorecardWork work;
    work.useRecoded = recoded;
    ScopedMsgBoxResponder boxes;
    scorecardReportBinning(w, host, work);
    EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(b.IVVarName.ubound(), 2);
    EXPECT_EQ(b.IVVarName(1), "c");
    EXPECT_EQ(b.IVVarName(2), "x");
    EXPECT_NEAR(b.IVValue(1), kIvC, 1e-12);
    EXPECT_NEAR(b.IVValue(2), kIvX, 1e-12);
    resetPatternSet();
    resetWorkbench();
  }
}
