#include "workbench/results/ResultCharts.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// Scores with ties across the classes; references from Debian's python3:
// sklearn.metrics.roc_auc_score(y, s) -> 2*AUC-1 = 0.625, sqrt(mean((s-y)^2)) = 0.38770156048177057.
const std::vector<double> kScores = {0.1, 0.4, 0.35, 0.8, 0.4, 0.9, 0.2, 0.4};
const std::vector<double> kClasses = {0, 0, 1, 1, 1, 1, 0, 0};

TEST(ResultCharts, SeriesIsSortedByScoreWithTiesInTheirOrder) {
  const ResultSet s = MakeResultSet(kScores, kClasses);
  ASSERT_EQ(seriesLength(s), 8);
  const double scores[] = {0.1, 0.2, 0.35, 0.4, 0.4, 0.4, 0.8, 0.9};
  const double classes[] = {0, 0, 1, 0, 1, 0, 1, 1};  // the three 0.4s keep cases 2, 5, 8
  for (int i = 1; i <= 8; ++i) {
    EXPECT_DOUBLE_EQ(seriesScore(s, i), scores[i - 1]) << i;
    EXPECT_DOUBLE_EQ(seriesClass(s, i), classes[i - 1]) << i;
  }
}

TEST(ResultCharts, GiniAndRmsMatchTheReferenceWithTiedScores) {
  ResultSets sets(1, 2);
  sets(1) = MakeResultSet(kScores, kClasses);
  // A perfectly ordered set and a reversed one: Gini 1 and -1 in closed form.
  sets(2) = MakeResultSet(std::vector<double>{0.9, 0.1, 0.8, 0.2}, std::vector<double>{1, 0, 1, 0});
  Array1<double> gini, rms;
  PlotSNChart(sets, nullptr, 0.0, 1.0, nullptr, gini, rms);
  ASSERT_EQ(gini.ubound(), 2);
  EXPECT_NEAR(gini(1), 0.625, 1e-12);
  EXPECT_NEAR(rms(1), 0.38770156048177057, 1e-12);
  EXPECT_NEAR(gini(2), 1.0, 1e-12);
  EXPECT_NEAR(SeriesGini(MakeResultSet(std::vector<double>{0.1, 0.9}, std::vector<double>{1, 0})), -1.0, 1e-12);
}

TEST(ResultCharts, OneClassOrNoCaseGivesZeroNotNaN) {
  EXPECT_EQ(SeriesGini(MakeResultSet(std::vector<double>{0.3, 0.6}, std::vector<double>{1, 1})), 0.0);
  const ResultSet empty = MakeResultSet(std::vector<double>{}, std::vector<double>{});
  EXPECT_EQ(SeriesGini(empty), 0.0);
  EXPECT_EQ(SeriesRmsError(empty), 0.0);
  EXPECT_THROW(MakeResultSet(std::vector<double>{0.1}, std::vector<double>{}), std::invalid_argument);
}
}  // namespace
