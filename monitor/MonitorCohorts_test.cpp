// The monitor's cohorts, Gini, K-S and lift figures, against scikit-learn, scipy, pandas and
// R on the credit demo table, and against hand-worked small cohorts.
#include "monitor/MonitorCohorts.h"

#include "data/PatternSet.h"
#include "workbench/setup/SubPopFilter.h"
#include "workbench/setup/SubPopFixture_test.h"

#include <QDir>
#include <gtest/gtest.h>
#include "platform/testing/Demos.h"

namespace {

Cohort cohortOf(const std::vector<double>& scores, const std::vector<double>& outputs) {
  Cohort c;
  c.scores = scores;
  c.outputs = outputs;
  c.valid = !scores.empty();
  for (double o : outputs) (o == -1 ? c.lowCount : c.highCount) += 1;
  return c;
}

class CohortsOnCredit : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(installCreditTable(demoFile("credit.csv")));
    std::vector<uint8_t> all;
    flagAllRecords(SubPopConsidered::OutputKnown, all);
    flags.redim(1, patternSet().PatternCount, 1, 1);
    writeFlagColumn(all, flags, 1);
  }
  void TearDown() override {
    resetLoadRecords();
    workbench() = Workbench();
  }
  static int column(const char* name) { return static_cast<int>(dataSelection().InputNames.indexOf(name)) + 1; }
  std::vector<Cohort> byRegion(const char* score) {
    CohortChoice choice;
    choice.scoreColumn = column(score);
    choice.grouping = CohortGrouping::Text;
    choice.groupIndex = 2;  // Region
    choice.textValues = {"East", "South", "North", "West"};
    return prepareCohorts(patternSet(), flags, choice);
  }
  std::vector<Cohort> ungrouped(const char* score) {
    CohortChoice choice;
    choice.scoreColumn = column(score);
    return prepareCohorts(patternSet(), flags, choice);
  }
  double inFieldUnits(double normalised, const char* score) {
    const int c = column(score);
    return scaleFromUnit(normalised, patternSet().FieldMin(c), patternSet().FieldMax(c));
  }
  Array2<int32_t> flags;
};

// Reference: Debian /usr/bin/python3, scikit-learn 1.2, scipy 1.10, pandas 1.5:
//   s = d[d[score].notna()] (per Region or all); bad = s.Bad
//   Gini = 2 * roc_auc_score(bad, s[score]) - 1 (bads get high scores; 1 - bad for low)
//   K-S = ks_2samp(s[score][bad == 1], s[score][bad == 0]).statistic
//   K-S score = the first distinct score (ascending) where |F_bad - F_good| is largest
struct Reference {
  const char* cohort;  // "" ungrouped
  double gini, ks, ksScore;
  int n;
};

TEST_F(CohortsOnCredit, DelinquentPaymentsWithTiesAsScikitLearnAndScipy) {
  const Reference reference[] = {{"East", 0.33046769347645522, 0.29251608061013645, 0, 2505},
                                 {"South", 0.29342298981399773, 0.2670755505993867, 0, 2479},
                                 {"North", 0.29132586953276607, 0.26603373637856398, 0, 2560},
                                 {"West", 0.32690344419966699, 0.29965701287768881, 0, 2456},
                                 {"", 0.31079756453479601, 0.28158808433553062, 0, 10000}};
  std::vector<Cohort> cohorts = byRegion("DelinquentPayments");
  cohorts.push_back(ungrouped("DelinquentPayments").front());
  ASSERT_EQ(cohorts.size(), 5u);
  for (size_t c = 0; c < cohorts.size(); ++c) {
    const Reference& r = reference[c];
    EXPECT_EQ(cohorts[c].total(), r.n) << r.cohort;
    for (bool badsLow : {false, true}) {
      const CohortFigures f = measureCohort(cohorts[c], false, badsLow, 10);
      EXPECT_NEAR(f.gini, badsLow ? -r.gini : r.gini, 1e-12) << r.cohort << badsLow;
      EXPECT_NEAR(f.ks, r.ks, 1e-12) << r.cohort;
      EXPECT_NEAR(inFieldUnits(f.ksScore, "DelinquentPayments"), r.ksScore, 1e-9) << r.cohort;
    }
  }
}

TEST_F(CohortsOnCredit, IncomeWithGapsAsScikitLearnAndScipy) {
  const Reference reference[] = {{"East", -0.073941912572719426, 0.068791285172703262, 39162, 2407},
                                 {"South", -0.06245005839326323, 0.073339889769910058, 28677, 2368},
                                 {"North", -0.10437357406050407, 0.10181143038297032, 35921, 2441},
                                 {"West", -0.094746482491075756, 0.097701646105353618, 30037, 2371},
                                 {"", -0.083625603335942711, 0.068087376884983536, 28127, 9587}};
  std::vector<Cohort> cohorts = byRegion("Income");
  cohorts.push_back(ungrouped("Income").front());
  for (size_t c = 0; c < cohorts.size(); ++c) {
    const Reference& r = reference[c];
    EXPECT_EQ(cohorts[c].total(), r.n) << r.cohort << ": the missing incomes are in no cohort";
    const CohortFigures high = measureCohort(cohorts[c], false, false, 10);
    const CohortFigures low = measureCohort(cohorts[c], false, true, 10);
    EXPECT_NEAR(high.gini, r.gini, 1e-12) << r.cohort;
    EXPECT_NEAR(low.gini, -r.gini, 1e-12) << r.cohort;
    EXPECT_NEAR(high.ks, r.ks, 1e-12) << r.cohort;
    EXPECT_NEAR(inFieldUnits(high.ksScore, "Income"), r.ksScore, 1e-6) << r.cohort;
    // Bad = -1 instead: the classes swap, the Gini changes sign, the K-S stays.
    const CohortFigures swapped = measureCohort(cohorts[c], true, false, 10);
    EXPECT_NEAR(swapped.gini, -r.gini, 1e-12) << r.cohort;
    EXPECT_NEAR(swapped.ks, r.ks, 1e-12) << r.cohort;
  }
}

// R 4.2 on the East cohort, ApplicantID as a tie-free score:
//   e <- d[d$Region == "East", ]; s <- e$ApplicantID; bad <- e$Bad; n <- length(s); nb <- 7
//   k <- n %/% nb + 1; b <- pmin(ceiling(rank(s)/k), nb); table(b); tapply(bad, b, mean)/mean(bad)
TEST_F(CohortsOnCredit, LiftBinsAsR) {
  const double lift[] = {1.2190837455500594, 1.0520859721870375, 0.9518873081692244, 0.80158931214250473,
                         1.0019866401781308, 0.91848775349662004, 1.0550329917169732};
  const int count[] = {358, 358, 358, 358, 358, 358, 357};
  const CohortFigures f = measureCohort(byRegion("ApplicantID").front(), false, false, 7);
  ASSERT_EQ(f.bins.size(), 7u);
  for (size_t b = 0; b < 7; ++b) {
    EXPECT_EQ(f.bins[b].count, count[b]) << b;
    EXPECT_NEAR(f.bins[b].lift, lift[b], 1e-12) << b;
  }
}

TEST_F(CohortsOnCredit, CohortsKeepOnlyFlaggedRecordsInRankOrder) {
  flags(1, 1) = 0;  // ApplicantID 1: East, bad
  const std::vector<Cohort> cohorts = byRegion("Income");
  const Cohort& east = cohorts.front();
  EXPECT_EQ(east.total(), 2406);
  EXPECT_TRUE(std::is_sorted(east.scores.begin(), east.scores.end()));
}

// Hand-worked: 100 records with scores 1..100 and every fifth bad (20 bads, bad rate 0.2);
// 10 bins of Int(100/10) + 1 = 11 records: nine of 11 and one of 1.
TEST(CohortLift, BinsOfElevenAndTiesNeverSplit) {
  std::vector<double> scores, outputs;
  for (int i = 1; i <= 100; ++i) {
    scores.push_back(i);
    outputs.push_back(i % 5 == 0 ? 1 : -1);
  }
  CohortFigures f = measureCohort(cohortOf(scores, outputs), false, false, 10);
  const int count[] = {11, 11, 11, 11, 11, 11, 11, 11, 11, 1};
  const int bads[] = {2, 2, 2, 2, 3, 2, 2, 2, 2, 1};
  ASSERT_EQ(f.bins.size(), 10u);
  for (size_t b = 0; b < 10; ++b) {
    EXPECT_EQ(f.bins[b].count, count[b]) << b;
    EXPECT_EQ(f.bins[b].bads, bads[b]) << b;
    EXPECT_DOUBLE_EQ(f.bins[b].lift, bads[b] / (count[b] * 0.2)) << b;
  }
  EXPECT_EQ(f.bins[4].upperScore, 55);
  // Records 10 to 13 share a score: bin 1 reaches 11 inside the run and closes at its end
  // (13 records), then 11 each, and the ninth bin ends at the last record with 10.
  for (int i = 10; i <= 13; ++i) scores[i - 1] = 10;
  f = measureCohort(cohortOf(scores, outputs), false, false, 10);
  const int tiedCount[] = {13, 11, 11, 11, 11, 11, 11, 11, 10};
  ASSERT_EQ(f.bins.size(), 9u);
  for (size_t b = 0; b < 9; ++b) EXPECT_EQ(f.bins[b].count, tiedCount[b]) << b;
}

TEST(CohortGini, HandWorkedWalks) {
  // Perfect: bads (+1) all above the goods; bads get high scores.
  CohortFigures f = measureCohort(cohortOf({1, 2, 3, 4}, {-1, -1, 1, 1}), false, false, 10);
  EXPECT_DOUBLE_EQ(f.gini, 1.0);
  EXPECT_DOUBLE_EQ(f.ks, 1.0);
  EXPECT_EQ(f.ksScore, 2);
  EXPECT_DOUBLE_EQ(measureCohort(cohortOf({1, 2, 3, 4}, {-1, -1, 1, 1}), false, true, 10).gini, -1.0);
  // One score for all: one step from (0, 0) to (1, 1), area 0.5, no gap.
  f = measureCohort(cohortOf({5, 5, 5, 5}, {-1, 1, -1, 1}), false, false, 10);
  EXPECT_DOUBLE_EQ(f.gini, 0.0);
  EXPECT_FALSE(f.ksFound);
  ASSERT_EQ(f.roc.size(), 2u);
  EXPECT_DOUBLE_EQ(f.roc[1].x, 1.0);
  // Ties across classes: scores 1 (good), 2 (bad, good), 3 (bad); bads high.
  // Descending walk: (0,0) -> (0,1/2) -> (1/2,1) -> (1,1): area = 0.5*0.5*0.5 + 0.5 + 0.5 = 0.875.
  f = measureCohort(cohortOf({1, 2, 2, 3}, {-1, 1, -1, 1}), false, false, 10);
  EXPECT_DOUBLE_EQ(f.area, 0.875);
  EXPECT_DOUBLE_EQ(f.gini, 0.75);
  // One class: no curve, no bins, no K-S.
  f = measureCohort(cohortOf({1, 2, 3}, {1, 1, 1}), false, false, 10);
  EXPECT_FALSE(f.bothClasses);
  EXPECT_FALSE(f.ksFound);
  EXPECT_TRUE(f.bins.empty());
  EXPECT_TRUE(f.roc.empty());
}

}  // namespace
