// The binning engine on the demo credit table as the data layer loads it.
#include "workbench/scorecard/Binning.h"

#include "data/Connect.h"
#include "data/DataLoad.h"
#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "training/ResetRecords_test.h"
#include "data/SelectionCommit.h"
#include "numeric/facade/korLogFacade.h"
#include "platform/testing/Responders.h"
#include "core/ProgramRandom.h"
#include "workbench/scorecard/BinProfiles.h"
#include "workbench/scorecard/CreditTable_test.h"
#include "workbench/scorecard/FakeBinningWindow_test.h"
#include "workbench/setup/Workbench.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>

namespace {

const QStringList& kInputs = kCreditInputs;

// R 4.2.2, Rscript workbench/scorecard/testdata/binning_credit.R, on demos/credit.csv
// (read.csv; Bad 1 true, 0 false; inputs scaled to -1..1 over their range, blanks -2),
// binning each input in value order by the rule the library documents: equal values never
// part, missing values apart, a one-class bin does not close between two records of its
// class, otherwise a bin closes at max(2, (k - missing) %/% 20) records while bins are left;
// CreditCards one bin per value. Per bin
// woe = log(((t+0.5)/(f+0.5))*((F+0.5)/(T+0.5))), term (t/T - f/F)*woe,
// iv = (sum(up terms) + sum(down terms)) / 2; rows order(-iv, -seq_along(iv)).
const double kIv[] = {0.075606956547293741, 0.034408936484171829, 0.054941175458245242, 0.44800637933648585,
                      0.054018364506000456, 0.057853956017174822, 0.013417140149622387};
const double kMissingPercent[] = {0, 4.1299999999999999, 2.9700000000000002, 0, 0, 0, 0};
const int kRowOrder[] = {4, 1, 6, 3, 5, 2, 7};
// Profile points (x, probability, woe): up and down bins merged in x order, repeats dropped;
// CreditCards in woe order.
struct Point {
  double x, p, woe;
};
const Point kDelinquent[] = {{-1, 0.1122905027932961, -0.46021172838542707},
                             {-0.66666666666666674, 0.24055666003976142, 0.45787578557224401},
                             {-0.33333333333333337, 0.38983050847457629, 1.1595594012840118},
                             {0, 0.6386554621848739, 2.1738206776819449}};
const Point kCreditCards[] = {{0, 0.13533000554631169, -0.24610473156061893},
                              {-0.33333333333333337, 0.14932767162066526, -0.13210731834817652},
                              {-1, 0.15322580645161291, -0.099648566628875654},
                              {-0.66666666666666674, 0.16565096952908587, -0.0086294454425395982},
                              {0.33333333333333326, 0.1725997842502697, 0.041955958681030449},
                              {0.66666666666666674, 0.210239651416122, 0.28521693571790613},
                              {1, 0.25674091441969521, 0.54531544093309592}};

class CreditBinning : public ::testing::Test {
 protected:
  void SetUp() override {
    resetWorkbench();
    ASSERT_TRUE(loadCredit(dir)) << boxes.prompts().join(QLatin1Char('|')).toStdString();
    boxes.clear();
    w.progress().restart();
    const PatternSet& p = patternSet();
    names.redim(0, p.NumInputs);
    for (int i = 0; i < p.NumInputs; ++i) {
      names(i) = dataSelection().InputNames[i];
      w.include.push_back({names(i)});
      w.categorical.push_back({names(i), false, names(i) == QStringLiteral("CreditCards")});
    }
    names(p.NumInputs) = QStringLiteral("BIAS");
    w.limitClass = 30;
    w.flags.redim(1, p.PatternCount, 1, 1);
    w.flags.fill(1);
  }
  void TearDown() override {
    resetLoadRecords();
    resetWorkbench();
  }
  int32_t run() {
    const PatternSet& p = patternSet();
    return getBestInput(w, 1, best, p.InputData, p.NumInputs, true, hasMissing, names,
                        static_cast<int32_t>(p.InputData.cols()), 20);
  }
  void expectProfile(const QString& name, const Point* points, int count) {
    getIVPlotVals(w, workbench().IVVarName, w.tables.IVBinsUp, w.tables.IVBinsDown, name, w.profile);
    ASSERT_EQ(profilePoints(w.profile), count) << name.toStdString();
    for (int i = 1; i <= count; ++i) {
      EXPECT_NEAR(w.profile.ProfileX(i), points[i - 1].x, 1e-12) << name.toStdString() << " " << i;
      EXPECT_NEAR(w.profile.ProfileProb(i), points[i - 1].p, 1e-12) << name.toStdString() << " " << i;
      EXPECT_NEAR(w.profile.ProfileWOE(i), points[i - 1].woe, 1e-12) << name.toStdString() << " " << i;
    }
  }

  QTemporaryDir dir;
  ScopedMsgBoxResponder boxes;
  FakeBinningWindow w;
  Array1<QString> names;
  Array1<VbBool> hasMissing;
  double best = 0.0;
};

TEST_F(CreditBinning, TableAndProfilesMatchR) {
  ASSERT_EQ(patternSet().PatternCount, 10000);
  ASSERT_EQ(run(), 4);
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join(QLatin1Char('|')).toStdString();
  EXPECT_NEAR(best, kIv[3], 1e-12);
  const Workbench& b = workbench();
  for (int r = 1; r <= 7; ++r) {
    const int input = kRowOrder[r - 1];
    EXPECT_EQ(b.IVVarName(r), kInputs[input - 1]) << r;
    EXPECT_NEAR(b.IVValue(r), kIv[input - 1], 1e-12) << r;
    EXPECT_NEAR(b.IVMissingPercent(r), kMissingPercent[input - 1], 1e-12) << r;
    EXPECT_EQ(b.IVCategorical(r), input == 5 ? 1 : 0) << r;
    EXPECT_EQ(b.IVRecordCount(r), 10000) << r;
  }
  EXPECT_EQ(b.IVVarName(1), QStringLiteral("DelinquentPayments"));
  EXPECT_EQ(b.IVVarName(7), QStringLiteral("ShoeSize"));
  expectProfile(QStringLiteral("DelinquentPayments"), kDelinquent, 4);
  expectProfile(QStringLiteral("CreditCards"), kCreditCards, 7);
  EXPECT_DOUBLE_EQ(w.profile.ProfileAxisMin, 0.8);
  EXPECT_DOUBLE_EQ(w.profile.ProfileAxisMax, 7.2);
}

TEST_F(CreditBinning, ShuffledOutputGivesSmallValuesNotRandomData) {
  PatternSet& p = patternSet();
  std::mt19937 generator(20261215);
  std::vector<double> targets(p.OutputData.values().begin(), p.OutputData.values().end());
  std::shuffle(targets.begin(), targets.end(), generator);
  for (int32_t r = 1; r <= p.PatternCount; ++r) p.OutputData(r) = targets[static_cast<size_t>(r - 1)];
  EXPECT_GT(run(), 0);
  for (int r = 1; r <= 7; ++r) EXPECT_LT(workbench().IVValue(r), 0.05) << workbench().IVVarName(r).toStdString();
}

}  // namespace

namespace {

// Automatic binning under one library seed: the same counts twice, and the split columns
// gone again after each input.
TEST_F(CreditBinning, AutoBinnerUnderOneSeedChoosesTheSameCounts) {
  w.limitBins = 12;
  std::vector<int32_t> chosen[2];
  for (std::vector<int32_t>& counts : chosen) {
    korlog_facade::korSetSeed(20261215);
    Array1<int32_t> autoCounts(1, patternSet().NumInputs + 1);
    const PatternSet& p = patternSet();
    // Two inputs keep the test short: only Age and DelinquentPayments are offered.
    w.include = {{QStringLiteral("Age")}, {QStringLiteral("DelinquentPayments")}};
    ASSERT_GT(getBestInput(w, 1, best, p.InputData, p.NumInputs, true, hasMissing, names,
                           static_cast<int32_t>(p.InputData.cols()), -1, false, std::ref(autoCounts)),
              0);
    EXPECT_EQ(w.flags.cols(), 1);
    counts.assign(autoCounts.values().begin(), autoCounts.values().end());
    EXPECT_GE(counts[0], 2);
    EXPECT_LE(counts[0], 12);
    EXPECT_EQ(counts[1], 0);  // Income not offered
  }
  EXPECT_EQ(chosen[0], chosen[1]);
  korlog_facade::korSetSeed(-1);  // back to splits seeded from the clock
}

}  // namespace
