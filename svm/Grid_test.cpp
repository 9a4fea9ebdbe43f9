#include "svm/Grid.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

using namespace korsvm;

namespace {
void expectValues(const std::vector<double>& actual, const std::vector<double>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_NEAR(actual[i], expected[i], 1e-12 * expected[i]) << "value " << i + 1;
}
}  // namespace

TEST(GridAxis, GeometricAndLinearSpacing) {
  expectValues(ascendingGrid(10, 1e5, 5, false), {10, 100, 1000, 10000, 100000});
  expectValues(ascendingGrid(10, 100, 4, true), {10, 40, 70, 100});
  expectValues(descendingGrid(0.01, 100, 3, false), {100, 1, 0.01});
  expectValues(descendingGrid(1, 4, 4, true), {4, 3, 2, 1});
  // The ends are the range's own numbers, not the product of the ratio.
  const std::vector<double> wide = ascendingGrid(10, 1e12, 7, false);
  EXPECT_EQ(wide.front(), 10.0);
  EXPECT_EQ(wide.back(), 1e12);
}

TEST(GridAxis, DegreesRunDownAndRoundHalvesAway) {
  EXPECT_EQ(degreeGrid(2, 10, 4), (std::vector<int32_t>{10, 7, 5, 2}));
  EXPECT_EQ(degreeGrid(2, 10, 9), (std::vector<int32_t>{10, 9, 8, 7, 6, 5, 4, 3, 2}));
  // 2 + 1 x 3/2 = 3.5 rounds to 4.
  EXPECT_EQ(degreeGrid(2, 5, 3), (std::vector<int32_t>{5, 4, 2}));
  // Coinciding values stay, each a row of its own.
  EXPECT_EQ(degreeGrid(2, 3, 3), (std::vector<int32_t>{3, 3, 2}));
}

TEST(GridRows, CChangesSlowestAndGammaFastest) {
  GridAxes axes;
  axes.c = ascendingGrid(10, 1e5, 6, false);
  axes.gamma = descendingGrid(0.001, 1000, 10, false);
  axes.degree = {3};
  ASSERT_EQ(axes.rowCount(), 60);
  struct Case { int row; size_t c, gamma; };
  for (const Case& k : {Case{1, 0, 0}, Case{10, 0, 9}, Case{11, 1, 0}, Case{37, 3, 6}, Case{60, 5, 9}}) {
    const GridPoint p = axes.point(k.row);
    EXPECT_EQ(p.c, axes.c[k.c]) << "row " << k.row;
    EXPECT_EQ(p.gamma, axes.gamma[k.gamma]) << "row " << k.row;
    EXPECT_EQ(p.degree, 3);
  }
  EXPECT_EQ(axes.point(1).c, 10.0);       // smallest C
  EXPECT_EQ(axes.point(1).gamma, 1000.0); // largest gamma
  EXPECT_EQ(axes.point(10).gamma, 0.001);
}

TEST(GridRows, DegreeWithCAndSingleRow) {
  GridAxes axes{{1, 2}, {0.5}, degreeGrid(2, 10, 4)};
  ASSERT_EQ(axes.rowCount(), 8);
  EXPECT_EQ(axes.point(4).degree, 2);
  EXPECT_EQ(axes.point(4).c, 1.0);
  EXPECT_EQ(axes.point(5).degree, 10);
  EXPECT_EQ(axes.point(5).c, 2.0);
  GridAxes one{{5}, {0.25}, {3}};
  ASSERT_EQ(one.rowCount(), 1);
  EXPECT_EQ(one.point(1).c, 5.0);
  EXPECT_EQ(one.point(1).gamma, 0.25);
}

TEST(BestRow, LowerPiThenLowerCorrThenEarlierRow) {
  struct Case { double pi, corr, bestPi, bestCorr; bool wins; };
  const Case cases[] = {
      {0.2, 0.5, 0.3, 0.1, true},    // lower PI wins whatever its CORR
      {0.3, 0.1, 0.3, 0.2, true},    // equal PI, lower CORR
      {0.3, 0.2, 0.3, 0.2, false},   // a tie in both keeps the earlier row
      {0.3, 0.3, 0.3, 0.2, false},
      {0.4, 0.0, 0.3, 0.2, false},
      {DBL_MAX, 1.0, DBL_MAX, 1.0, false},   // every row vacuous: the first stays
      {0.9, 0.0, DBL_MAX, 1.0, true},
      {std::nan(""), 0.0, 0.5, 0.1, false},  // a bound that is not a number never wins
      {0.5, 0.1, std::nan(""), 0.0, true},   // nor keeps its place
  };
  for (const Case& c : cases)
    EXPECT_EQ(isNewBest(false, c.pi, c.corr, c.bestPi, c.bestCorr), c.wins) << c.pi << " " << c.corr;
  EXPECT_TRUE(isNewBest(true, 5.0, 5.0, 0.0, 0.0));
}
