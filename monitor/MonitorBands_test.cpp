// The monitor's score bands, calibration fits and score distributions against hand-worked
// cases, pandas, and R on the credit demo table.
#include "monitor/MonitorBands.h"

#include "data/PatternSet.h"
#include "monitor/MonitorCohorts.h"
#include "workbench/setup/SubPopFilter.h"
#include "workbench/setup/SubPopFixture_test.h"

#include <QDir>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include "platform/testing/Demos.h"

namespace {

struct Expected {
  bool backward;
  int32_t start, end, median, good, bad;
};

void expectBands(const std::vector<ScoreBand>& got, const std::vector<Expected>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t k = 0; k < want.size(); ++k) {
    EXPECT_EQ(got[k].backward, want[k].backward) << k;
    EXPECT_EQ(got[k].start, want[k].start) << k;
    EXPECT_EQ(got[k].end, want[k].end) << k;
    EXPECT_EQ(got[k].median, want[k].median) << k;
    EXPECT_EQ(got[k].good, want[k].good) << k;
    EXPECT_EQ(got[k].bad, want[k].bad) << k;
    EXPECT_DOUBLE_EQ(got[k].odds, static_cast<double>(want[k].good) / want[k].bad) << k;
  }
}

}  // namespace

TEST(MonitorBands, QuotasRoundHalvesToEvenAndAreAtLeastOne) {
  const struct { int32_t good, bad; double percent; int32_t goodQuota, badQuota; } cases[] = {
      {1000, 100, 5, 50, 5}, {1000, 1, 5, 50, 1}, {10, 10, 5, 1, 1}, {30, 50, 5, 2, 2}, {70, 90, 5, 4, 4}, {3, 0, 0.01, 1, 1}};
  for (const auto& c : cases) {
    const BandQuotas q = bandQuotas(c.good, c.bad, c.percent);
    EXPECT_EQ(q.good, c.goodQuota) << c.good;
    EXPECT_EQ(q.bad, c.badQuota) << c.bad;
  }
}

// Hand-worked: -1 is bad, quotas 2 and 1 (5 good, 3 bad at 40 %). Forward, the quotas are
// passed at record 5, before a new score; backward they are passed at record 4, inside the
// run of 3s, so the band runs on to record 3. The last records close as a band of their own
// because they hold both classes. Medians round halves to even (5.5 gives 6).
TEST(MonitorBands, BandsCloseOnlyAtABreakAndTheRestClosesWithBothClasses) {
  const std::vector<double> scores{1, 2, 3, 3, 3, 4, 5, 6};
  const std::vector<double> outputs{-1, 1, 1, -1, 1, 1, 1, -1};
  const std::vector<ScoreBand> bands = formBands(scores, outputs, true, 40);
  expectBands(bands, {{false, 1, 5, 3, 3, 2}, {false, 6, 8, 7, 2, 1}, {true, 8, 3, 6, 4, 2}, {true, 2, 1, 2, 1, 1}});
  EXPECT_DOUBLE_EQ(bands[2].medianScore, 4);
  EXPECT_DOUBLE_EQ(bands[2].firstScore, 3);
  EXPECT_DOUBLE_EQ(bands[2].lastScore, 6);
  EXPECT_DOUBLE_EQ(bands[0].firstScore, 1);
  EXPECT_DOUBLE_EQ(bands[0].lastScore, 3);
}

TEST(MonitorBands, OneBadRecordGivesOneBandPerPassAndOneClassNone) {
  std::vector<double> scores, outputs;
  for (int i = 0; i < 21; ++i) {
    scores.push_back(i);
    outputs.push_back(i == 10 ? 1 : -1);
  }
  expectBands(formBands(scores, outputs, false, 5), {{false, 1, 21, 11, 20, 1}, {true, 21, 1, 11, 20, 1}});
  std::vector<double> allGood(21, -1);
  EXPECT_TRUE(formBands(scores, allGood, false, 5).empty());
  EXPECT_TRUE(formBands({}, {}, false, 5).empty());
}

// 1,000 good and 100 bad (every 11th record bad), quotas 50 and 5: a band closes at the first
// record past 50 good and 5 bad. Forward that is record 66 (60 good, 6 bad) every 66 records;
// the 44 left at the end form the seventeenth band. Backward the first band needs 51 good:
// records 1100 down to 1044.
TEST(MonitorBands, ThousandGoodAndHundredBad) {
  std::vector<double> scores, outputs;
  for (int i = 1; i <= 1100; ++i) {
    scores.push_back(i / 1100.0);
    outputs.push_back(i % 11 == 0 ? 1 : -1);
  }
  const std::vector<ScoreBand> bands = formBands(scores, outputs, false, 5);
  std::vector<const ScoreBand*> forward, backward;
  for (const ScoreBand& b : bands) (b.backward ? backward : forward).push_back(&b);
  ASSERT_EQ(forward.size(), 17u);
  for (size_t k = 0; k < 16; ++k) {
    EXPECT_EQ(forward[k]->start, static_cast<int32_t>(66 * k + 1));
    EXPECT_EQ(forward[k]->end, static_cast<int32_t>(66 * (k + 1)));
    EXPECT_EQ(forward[k]->good, 60);
    EXPECT_EQ(forward[k]->bad, 6);
  }
  EXPECT_EQ(forward[16]->start, 1057);
  EXPECT_EQ(forward[16]->end, 1100);
  EXPECT_EQ(forward[16]->good, 40);
  EXPECT_EQ(forward[16]->bad, 4);
  ASSERT_FALSE(backward.empty());
  EXPECT_EQ(backward[0]->start, 1100);
  EXPECT_EQ(backward[0]->end, 1044);
  EXPECT_EQ(backward[0]->good, 51);
  EXPECT_EQ(backward[0]->bad, 6);
  // Every band but a pass's last passes both quotas; together a pass's bands hold every record.
  for (const auto* pass : {&forward, &backward}) {
    int32_t good = 0, bad = 0;
    for (size_t k = 0; k < pass->size(); ++k) {
      const ScoreBand& b = *(*pass)[k];
      good += b.good;
      bad += b.bad;
      EXPECT_EQ(std::abs(b.end - b.start) + 1, b.good + b.bad);
      if (k + 1 < pass->size()) { EXPECT_TRUE(b.good > 50 && b.bad > 5) << k; }
    }
    EXPECT_EQ(good, 1000);
    EXPECT_EQ(bad, 100);
  }
}

TEST(MonitorBands, SortedTableKeepsTiesInBandOrder) {
  const std::vector<BandPoint> sorted = sortBandTable({{0.5, 1}, {-0.2, 2}, {0.5, 3}, {-0.7, 4}});
  const double scores[] = {-0.7, -0.2, 0.5, 0.5}, values[] = {4, 2, 1, 3};
  ASSERT_EQ(sorted.size(), 4u);
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_DOUBLE_EQ(sorted[k].score, scores[k]);
    EXPECT_DOUBLE_EQ(sorted[k].value, values[k]);
  }
  EXPECT_TRUE(sortBandTable({}).empty());
}

TEST(MonitorBands, OddsLabels) {
  const struct { double odds; const char* text; } cases[] = {
      {0.5, "0.50"}, {1, "1.00"}, {1.004, "1.0"}, {2.36, "2.4"}, {5, "5.0"}, {5.01, "5"}, {12.7, "13"}};
  for (const auto& c : cases) EXPECT_EQ(formatOddsLabel(c.odds), c.text) << c.odds;
}

// --- Calibration ---

// Hand-worked: over a field of 0..100, 50 is normalised 0; formula 1 with add 100 and mult 2
// gives 200 (normalised 3), formula 2 gives 300 (normalised 5).
TEST(MonitorCalibration, FormulasWorkInFieldUnits) {
  std::vector<double> scores{0, -1};
  applyCalibration(scores, 100, 2, 0, 100, 1);
  EXPECT_DOUBLE_EQ(scores[0], 3);
  EXPECT_DOUBLE_EQ(scores[1], 1);  // 0 x 2 + 100 = 100
  scores = {0};
  applyCalibration(scores, 100, 2, 0, 100, 2);
  EXPECT_DOUBLE_EQ(scores[0], 5);
  EXPECT_DOUBLE_EQ(toFieldUnits(toNormalised(37.5, 10, 90), 10, 90), 37.5);
}

// Hand-worked: 600 at 60:1 and 20 points to double: odds 60, 120 and 30 stand at 600, 620 and
// 580, so medians 300, 310 and 290 map with mult 2 and add 0.
TEST(MonitorCalibration, StandardScaleOfTheWorkedExample) {
  const double lo = 0, hi = 1000;
  const std::vector<BandPoint> bands{{toNormalised(300, lo, hi), std::log(60.0)},
                                     {toNormalised(310, lo, hi), std::log(120.0)},
                                     {toNormalised(290, lo, hi), std::log(30.0)}};
  const CalibrationFit f = fitStandardScale(sortBandTable(bands), 600, 60, 20, lo, hi);
  ASSERT_EQ(f.status, FitStatus::Fitted);
  EXPECT_NEAR(f.pair.mult, 2, 1e-9);
  EXPECT_NEAR(f.pair.add, 0, 1e-7);
  EXPECT_NEAR(f.sumAbsDeviations, 0, 1e-7);
}

// Hand-worked lines through (1, 4), (2, 6), (3, 8) over a field of 0..10: formula 1 fits
// odds = 2 + 2 x; formula 2 fits x = -1 + 0.5 odds, so add = 1 and mult = 2. Probabilities
// 1 / (1 + odds): odds 1 and 3 give 0.5 and 0.25, the line p = 0.75 - 0.25 x.
TEST(MonitorCalibration, OddsAndProbabilityFitsAndTheirFailures) {
  const double lo = 0, hi = 10;
  const auto table = [&](std::vector<std::pair<double, double>> xv) {
    std::vector<BandPoint> t;
    for (auto [x, v] : xv) t.push_back({toNormalised(x, lo, hi), v});
    return t;
  };
  const std::vector<BandPoint> bands = table({{1, 4}, {2, 6}, {3, 8}});
  const struct { int formula; double add, mult; } cases[] = {{1, 2, 2}, {2, 1, 2}};
  for (const auto& c : cases) {
    const CalibrationFit f = fitOdds(bands, lo, hi, c.formula);
    ASSERT_EQ(f.status, FitStatus::Fitted);
    EXPECT_NEAR(f.pair.add, c.add, 1e-9) << c.formula;
    EXPECT_NEAR(f.pair.mult, c.mult, 1e-9) << c.formula;
  }
  const CalibrationFit p = fitProbabilities(table({{1, 1}, {2, 3}}), lo, hi, 1);
  EXPECT_NEAR(p.pair.add, 0.75, 1e-9);
  EXPECT_NEAR(p.pair.mult, -0.25, 1e-9);

  // One band, or all scores equal: no line, the identity pair.
  for (const CalibrationFit& f : {fitOdds(table({{1, 4}}), lo, hi, 1), fitOdds(table({{5, 1}, {5, 2}}), lo, hi, 1),
                                  fitStandardScale(table({{5, 1}}), 600, 60, 20, lo, hi)}) {
    EXPECT_EQ(f.status, FitStatus::NoLine);
    EXPECT_DOUBLE_EQ(f.pair.add, 0);
    EXPECT_DOUBLE_EQ(f.pair.mult, 1);
  }
  // Formula 2 with every score equal: x = 5 + 0 odds has no inverse (mult = 1 / 0).
  const CalibrationFit zero = fitOdds(table({{5, 1}, {5, 2}, {5, 3}}), lo, hi, 2);
  EXPECT_EQ(zero.status, FitStatus::Failed);
  EXPECT_DOUBLE_EQ(zero.pair.add, 0);
  EXPECT_DOUBLE_EQ(zero.pair.mult, 1);
}

TEST(MonitorCalibration, StandardValuesAndOverflow) {
  const struct { const char *score, *odds, *points; bool valid; } cases[] = {
      {"600", "60", "20", true},  {"600", "-60", "20", false}, {"600", "0", "20", false}, {"600", "60", "0", false},
      {"", "60", "20", false},    {"600", "x", "20", false},   {" 1.5 ", "2", "-3", true}};
  for (const auto& c : cases)
    EXPECT_EQ(standardValuesValid(c.score, c.odds, c.points).has_value(), c.valid) << c.score << c.odds << c.points;
  const auto s = standardValuesValid(" 1.5 ", "2", "-3");
  ASSERT_TRUE(s);
  EXPECT_DOUBLE_EQ(s->score, 1.5);
  EXPECT_DOUBLE_EQ(s->points, -3);
  EXPECT_NEAR(*standardOdds(0.5, 0.3, 0.1, 60), 240, 1e-9);
  EXPECT_FALSE(standardOdds(1, 0, 1e-6, 60).has_value());
}

// --- Score distributions ---

TEST(MonitorDistribution, ScoresOnAnEdgeBelongToTheLowerBin) {
  const struct { double score; int32_t bins, bin; } cases[] = {
      {-0.9, 20, 1}, {-1, 20, 1}, {-5, 20, 1}, {-0.8999, 20, 2}, {0, 20, 10}, {1, 20, 20}, {1.0000001, 20, 0},
      {0.5, 4, 3},   {0.5000001, 4, 4}};
  for (const auto& c : cases) EXPECT_EQ(distributionBin(c.score, c.bins), c.bin) << c.score << " of " << c.bins;
}

// Hand-worked, 4 bins: counts all (1, 3, 0, 2), -1 (1, 1, 0, 0), +1 (0, 2, 0, 2).
TEST(MonitorDistribution, ScalingFollowsTheOptions) {
  const std::vector<double> s{-0.9, -0.2, -0.1, -0.3, 0.7, 0.9, 1.5};
  const std::vector<double> y{-1, -1, 1, 1, 1, 1, -1};
  const CohortDistribution plain = distributeScores(s, y, 4, {});
  EXPECT_EQ(plain.allCounts, (std::vector<int32_t>{1, 3, 0, 2}));
  EXPECT_EQ(plain.peak, 3);
  EXPECT_EQ(plain.all, (std::vector<double>{1 / 3.0, 1, 0, 2 / 3.0}));

  const CohortDistribution split = distributeScores(s, y, 4, {true, false, true, false});
  EXPECT_EQ(split.peak, 2);
  EXPECT_EQ(split.high, (std::vector<double>{0, 1, 0, 1}));
  EXPECT_EQ(split.low, (std::vector<double>{0.5, 0.5, 0, 0}));
  EXPECT_EQ(split.share, (std::vector<double>{0, 2 / 3.0, 0, 1}));

  const CohortDistribution gain = distributeScores(s, y, 4, {true, true, false, true});
  EXPECT_EQ(gain.low, (std::vector<double>{1, 1, 0, 0}));
  EXPECT_EQ(gain.high, (std::vector<double>{0, 1, 0, 1}));
  EXPECT_EQ(gain.share, (std::vector<double>{0, 0.5, 0, 1}));

  // All records -1: the +1 line lies on 0, the -1 line reaches 1, the share is 0 throughout.
  const CohortDistribution allLow = distributeScores(s, std::vector<double>(7, -1), 4, {true, false, true, false});
  EXPECT_EQ(allLow.high, (std::vector<double>(4, 0)));
  EXPECT_EQ(allLow.low, (std::vector<double>{1 / 3.0, 1, 0, 2 / 3.0}));
  EXPECT_EQ(allLow.share, (std::vector<double>(4, 0)));
}

// --- The credit demo table, Income by Region, -1 (Bad = 0) good, ascending scores ---

namespace {

class BandsOnCredit : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(installCreditTable(demoFile("credit.csv")));
    std::vector<uint8_t> all;
    flagAllRecords(SubPopConsidered::OutputKnown, all);
    flags.redim(1, patternSet().PatternCount, 1, 1);
    writeFlagColumn(all, flags, 1);
    CohortChoice choice;
    choice.scoreColumn = income();
    choice.grouping = CohortGrouping::Text;
    choice.groupIndex = 2;  // Region
    choice.textValues = {"East", "South", "North", "West"};
    cohorts = prepareCohorts(patternSet(), flags, choice);
  }
  void TearDown() override {
    resetLoadRecords();
    workbench() = Workbench();
  }
  static int income() { return static_cast<int>(dataSelection().InputNames.indexOf("Income")) + 1; }
  double units(double normalised) {
    return toFieldUnits(normalised, patternSet().FieldMin(income()), patternSet().FieldMax(income()));
  }
  Array2<int32_t> flags;
  std::vector<Cohort> cohorts;
};

struct CreditBand {
  bool backward;
  double from, to, median;
  int32_t good, bad;
};

}  // namespace

// Reference: Debian /usr/bin/python3, pandas 1.5, the band rules written out afresh over
//   c = d[d.Income.notna() & (d.Region == r)].sort_values("Income", kind="mergesort")
// with each band's counts recounted as len(c[(c.Income >= From) & (c.Income <= To)]) by Bad.
// Bands per region (5 %): East 36, South 36, North 36, West 36; (1 %): 146, 142, 134, 149.
TEST_F(BandsOnCredit, EastBandsAsPandasAndBandCountsPerRegion) {
  const CreditBand east[] = {
      {false, 8000, 15811, 13758, 101, 26},
      {false, 15861, 18676, 17628, 101, 27},
      {false, 18678, 21207, 20170, 106, 21},
      {false, 21219, 22980, 22017, 101, 23},
      {false, 22983, 24641, 23840, 101, 25},
      {false, 24643, 26397, 25439, 101, 29},
      {false, 26408, 28091, 27300, 108, 21},
      {false, 28136, 30522, 29349, 149, 21},
      {false, 30551, 32464, 31463, 101, 23},
      {false, 32502, 34424, 33609, 114, 21},
      {false, 34425, 36674, 35469, 101, 21},
      {false, 36687, 39067, 37827, 101, 32},
      {false, 39068, 42391, 40818, 125, 21},
      {false, 42406, 45275, 43757, 106, 21},
      {false, 45321, 49773, 47194, 116, 21},
      {false, 49789, 59871, 54238, 177, 21},
      {false, 59895, 71483, 63426, 101, 23},
      {false, 71535, 230613, 81203, 88, 12},
      {true, 65309, 230613, 75765, 117, 21},
      {true, 57145, 65237, 61082, 108, 21},
      {true, 48793, 57131, 52373, 162, 21},
      {true, 44156, 48582, 46001, 135, 21},
      {true, 41515, 44120, 42868, 101, 21},
      {true, 38498, 41466, 39986, 114, 21},
      {true, 36261, 38449, 37309, 101, 29},
      {true, 34045, 36245, 34960, 101, 25},
      {true, 31795, 34029, 32851, 120, 21},
      {true, 29777, 31790, 30917, 108, 21},
      {true, 27944, 29774, 28967, 126, 21},
      {true, 26146, 27889, 27048, 104, 21},
      {true, 24516, 26123, 25207, 101, 23},
      {true, 22698, 24514, 23702, 101, 27},
      {true, 20985, 22692, 21911, 101, 25},
      {true, 18278, 20956, 19670, 120, 21},
      {true, 15062, 18272, 16923, 101, 28},
      {true, 8000, 15002, 13286, 77, 21},
  };
  ASSERT_EQ(cohorts.size(), 4u);
  const std::vector<ScoreBand> bands = formBands(cohorts[0].scores, cohorts[0].outputs, false, 5);
  ASSERT_EQ(bands.size(), std::size(east));
  for (size_t k = 0; k < bands.size(); ++k) {
    EXPECT_EQ(bands[k].backward, east[k].backward) << k;
    EXPECT_NEAR(units(bands[k].firstScore), east[k].from, 1e-6) << k;
    EXPECT_NEAR(units(bands[k].lastScore), east[k].to, 1e-6) << k;
    EXPECT_NEAR(units(bands[k].medianScore), east[k].median, 1e-6) << k;
    EXPECT_EQ(bands[k].good, east[k].good) << k;
    EXPECT_EQ(bands[k].bad, east[k].bad) << k;
  }
  const size_t five[] = {36, 36, 36, 36}, one[] = {146, 142, 134, 149};
  for (size_t c = 0; c < 4; ++c) {
    EXPECT_EQ(formBands(cohorts[c].scores, cohorts[c].outputs, false, 5).size(), five[c]) << c;
    EXPECT_EQ(formBands(cohorts[c].scores, cohorts[c].outputs, false, 1).size(), one[c]) << c;
  }
}

// Reference: R 4.2, quantreg (Debian r-cran-quantreg), on each region's band table above:
//   y <- 600 + 20 * log2(good / bad / 60); f <- rq(y ~ median, tau = 0.5)
//   coef(f); sum(abs(residuals(f)))        (no non-uniqueness warning)
//   and rq(good / bad ~ median, tau = 0.5) for the odds line.
TEST_F(BandsOnCredit, LeastAbsoluteDeviationLinesAsQuantreg) {
  const struct { double add, mult, sad, oddsAdd, oddsMult, oddsSad; } reference[] = {
      {517.740462548241, 0.000266136816348057, 166.000337433191, 3.09294359051429, 5.15079445119133e-05, 28.9677306189621},
      {517.630663199013, 0.000269080827050598, 185.930730866982, 2.97223040617436, 5.19921665135786e-05, 32.4149844253398},
      {521.67200662459, 0.000291774018944558, 141.171039603255, 3.50712016718914, 6.47857889237199e-05, 29.1585382243943},
      {513.677363149049, 0.000321078075541438, 153.941338659487, 2.497589143801, 5.56522668281325e-05, 23.7994607589084}};
  const double lo = patternSet().FieldMin(income()), hi = patternSet().FieldMax(income());
  for (size_t c = 0; c < 4; ++c) {
    std::vector<BandPoint> logOdds, odds;
    for (const ScoreBand& b : formBands(cohorts[c].scores, cohorts[c].outputs, false, 5)) {
      logOdds.push_back({b.medianScore, std::log(b.odds)});
      odds.push_back({b.medianScore, b.odds});
    }
    const CalibrationFit s = fitStandardScale(sortBandTable(logOdds), 600, 60, 20, lo, hi);
    ASSERT_EQ(s.status, FitStatus::Fitted);
    EXPECT_NEAR(s.sumAbsDeviations, reference[c].sad, 1e-9 * reference[c].sad) << c;
    EXPECT_NEAR(s.pair.add, reference[c].add, 1e-9 * reference[c].add) << c;
    EXPECT_NEAR(s.pair.mult, reference[c].mult, 1e-9 * reference[c].mult) << c;
    const CalibrationFit o = fitOdds(sortBandTable(odds), lo, hi, 1);
    ASSERT_EQ(o.status, FitStatus::Fitted);
    EXPECT_NEAR(o.sumAbsDeviations, reference[c].oddsSad, 1e-9 * reference[c].oddsSad) << c;
    EXPECT_NEAR(o.pair.add, reference[c].oddsAdd, 1e-9 * reference[c].oddsAdd) << c;
    EXPECT_NEAR(o.pair.mult, reference[c].oddsMult, 1e-9 * reference[c].oddsMult) << c;
  }
}

// Reference: R 4.2 on demos/credit.csv, records with an income, s the normalised Income over
// all of them: s <- (Income - min) / (max - min) * 2 - 1;
//   table(cut(s[Region == r], seq(-1, 1, length.out = 21), right = TRUE, include.lowest = TRUE))
// and the same for the records with Bad == 1 (the output +1).
TEST_F(BandsOnCredit, TwentyBinCountsAsR) {
  const std::vector<int32_t> all[] = {
      {269, 781, 626, 374, 199, 82, 42, 17, 11, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
      {252, 719, 671, 368, 195, 92, 40, 16, 8, 5, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0},
      {295, 754, 631, 389, 196, 97, 42, 19, 9, 1, 5, 3, 0, 0, 0, 0, 0, 0, 0, 0},
      {258, 747, 630, 364, 168, 105, 47, 25, 9, 11, 3, 1, 2, 1, 0, 0, 0, 0, 0, 0}};
  const std::vector<int32_t> bad[] = {
      {59, 133, 112, 56, 24, 15, 6, 3, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {38, 142, 110, 56, 26, 14, 5, 2, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {54, 123, 105, 49, 19, 16, 4, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0},
      {57, 157, 99, 67, 25, 9, 10, 3, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
  for (size_t c = 0; c < 4; ++c) {
    const CohortDistribution d = distributeScores(cohorts[c].scores, cohorts[c].outputs, 20, {true, false, true, false});
    EXPECT_EQ(d.allCounts, all[c]) << c;
    EXPECT_EQ(d.highCounts, bad[c]) << c;
    // Heights relative to the larger class peak; the share of +1 from the counts.
    const int32_t peak = *std::max_element(all[c].begin(), all[c].end());
    int32_t classPeak = 0;
    for (size_t b = 0; b < 20; ++b) classPeak = std::max({classPeak, bad[c][b], all[c][b] - bad[c][b]});
    EXPECT_EQ(d.peak, classPeak) << c;
    EXPECT_GT(peak, 0);
    for (size_t b = 0; b < 20; ++b) {
      EXPECT_DOUBLE_EQ(d.high[b], static_cast<double>(bad[c][b]) / classPeak);
      EXPECT_DOUBLE_EQ(d.low[b], static_cast<double>(all[c][b] - bad[c][b]) / classPeak);
      EXPECT_DOUBLE_EQ(d.share[b], all[c][b] ? static_cast<double>(bad[c][b]) / all[c][b] : 0.0);
    }
  }
}
