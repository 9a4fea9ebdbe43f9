// One trial of the automatic bin count: a seeded random halving, bins on one half, every
// record scored by its bin's share, and both halves' Ginis as R has them.
#include "workbench/scorecard/Binning.h"

#include "data/PatternSet.h"
#include "numeric/facade/SetsFacade.h"
#include "numeric/facade/korLogFacade.h"
#include "platform/testing/Responders.h"
#include "workbench/scorecard/FakeBinningWindow_test.h"
#include "workbench/setup/Workbench.h"

#include <gtest/gtest.h>
#include <cmath>
#include <stdexcept>

// Named apart: a unity build compiles this file with its neighbours.
namespace bin_count_trial_test {
namespace {

// The fixture of workbench/scorecard/testdata/bin_count_trial.R: records r = 1..200,
// x = ((37 r) mod 101) / 50 - 1 (ties), missing (-2) when r mod 17 = 0, class 1 when
// (7919 r mod 1000) / 1000 < 0.15 + 0.5 (x > 0) + 0.2 (x = -2), the records with r mod 9 = 0
// outside the sub-population.
constexpr int32_t kTrialRecords = 200;
double trialInput(int32_t r) { return r % 17 == 0 ? -2.0 : ((37 * r) % 101) / 50.0 - 1.0; }
double trialTarget(int32_t r) {
  const double x = trialInput(r), u = ((7919 * r) % 1000) / 1000.0;
  return u < 0.15 + 0.5 * (x > 0.0) + 0.2 * (x == -2.0) ? 1.0 : -1.0;
}
bool trialMember(int32_t r) { return r % 9 != 0; }

// The halves the library's split draws under seed 20261215 for that sub-population, one
// character per record: 'b' the binned half, 'h' the held-out half, '.' outside.
const char kSplit[] =
    "bbbbbhbb.bhhbhbbb.hhhbbbbb.bbhbhbhb.bhbbhhhh.hhhhbhhh.hbhbbhbh.bhhbhhbb.bhhhbbbh.bbbhhbbh.hbhhhhbb.h"
    "bbhbbbh.bhhbbhbh.bbhbhbhb.hhhbbhbb.hhhhbbhh.hbhhbbbb.bhhhbbbh.hhhbhhhh.hhbbhhhh.hhbbhbbb.bbhhbbhb.hh";

// R 4.2.2, Rscript workbench/scorecard/testdata/bin_count_trial.R: x cut into 4 bins over
// the binned half as binning_credit.R documents, the profile interpolated at every
// record, Gini = 2 AUC - 1 with AUC = W / (n1 n0) of
// wilcox.test(s[y == 1], s[y == 0], exact = FALSE) on each half's records.
constexpr double kGiniBinned = 0.56765498652291102;
constexpr double kGiniHeld = 0.38857142857142857;

class BinCountTrial : public ::testing::Test {
 protected:
  void SetUp() override {
    resetPatternSet();
    resetWorkbench();
    w.progress().restart();
    PatternSet& p = patternSet();
    p.PatternCount = kTrialRecords;
    p.OutputData.redim(1, kTrialRecords);
    data.redim(1, kTrialRecords, 1, 1);
    w.flags.redim(1, kTrialRecords, 1, 3);
    for (int32_t r = 1; r <= kTrialRecords; ++r) {
      data(r, 1) = trialInput(r);
      p.OutputData(r) = trialTarget(r);
      w.flags(r, 1) = trialMember(r) ? 1 : 0;
    }
    w.limitClass = 2;
    names.redim(0, 0);
    names(0) = QStringLiteral("x");
  }
  void TearDown() override {
    korlog_facade::korSetSeed(-1);
    resetPatternSet();
    resetWorkbench();
  }
  QString splitText() const {
    QString text;
    for (int32_t r = 1; r <= kTrialRecords; ++r)
      text += w.flags(r, 3) == 1 ? QLatin1Char('b') : w.flags(r, 2) == 1 ? QLatin1Char('h') : QLatin1Char('.');
    return text;
  }

  FakeBinningWindow w;
  Array2<double> data;
  Array1<QString> names;
  ScopedMsgBoxResponder boxes;
};

TEST_F(BinCountTrial, BothHalvesGiniAsRWilcoxTest) {
  korlog_facade::korSetSeed(20261215);
  const Array1<double>& targets = patternSet().OutputData;
  korlog_facade::fSplitSubPop(1, {targets.values().data(), targets.values().size()},
                              {w.flags.values().data(), w.flags.values().size()}, kTrialRecords, 3);
  ASSERT_EQ(splitText(), QString::fromLatin1(kSplit)) << "the split under the test seed: " << splitText().toStdString();
  const BinSearchGinis g = binCountTrial(w, data, 1, names, 4, 2, 3);
  EXPECT_NEAR(g.binned, kGiniBinned, 1e-12);
  EXPECT_NEAR(g.held, kGiniHeld, 1e-12);
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  EXPECT_EQ(w.flags.cols(), 3) << "the trial leaves the split as it found it";
  EXPECT_EQ(splitText(), QString::fromLatin1(kSplit));
}

TEST_F(BinCountTrial, AColumnOrInputThatNamesNothingIsRefused) {
  EXPECT_THROW(binCountTrial(w, data, 2, names, 4, 2, 3), std::invalid_argument);
  EXPECT_THROW(binCountTrial(w, data, 1, names, 4, 2, 4), std::invalid_argument);
  EXPECT_THROW(binCountTrial(w, data, 0, names, 4, 0, 3), std::invalid_argument);
}

}  // namespace
}  // namespace bin_count_trial_test
