/*
 * These tests check RSquaredF and chi_squared through their exported pointer interfaces, against
 * values from R, closed forms and small cases worked by hand. The squared-correlation tests go
 * through one wrapper that fixes the missing code and takes the pattern count from the targets,
 * while the distribution tests call chi_squared directly. Near comparisons are used where rounding
 * may differ, exact ones where a result such as 0.0 is laid down.
 */
#include "numeric/RSquared.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {
// Only 1 selects correlation of the values; 0 stands here for the other numbers, which correlate
// ranks.
const int32_t kMissing = -2, kValues = 1, kRanks = 0;

// Column numbers and kind come in by value, so a test can pass literals and the call still has
// addresses to hand on.
double rSquared(const std::vector<double>& patterns, const std::vector<double>& targets, int32_t nFields,
                int32_t a, int32_t b, int32_t kind) {
  // The count comes from targets alone, so patterns must hold targets.size() * nFields values, and
  // targets is needed even when no column refers to it.
  const int32_t n = static_cast<int32_t>(targets.size());
  return RSquaredF(patterns.data(), targets.data(), &n, &nFields, &a, &b, &kMissing, &kind);
}

// Two fields of ten patterns and a target, with missing entries in each.
const std::vector<double> kPatterns = {0.1, 0.4, -2, 0.3, 0.9, 0.2, 0.5, -0.3, 0.65, -0.8,
                                       0.2, -2, 0.1, 0.35, 0.7, 0.1, 0.6, -0.1, 0.15, -0.5};
// The -2 in row 8 hits only pairs with the target: columns 1 and 2 lose rows 2 and 3, column 1 and
// the target lose rows 3 and 8, so 8 pairs remain either way.
const std::vector<double> kTargets = {1, -1, 1, 1, -1, -1, 1, -2, 1, -1};
}  // namespace

// Values from R 4.2: cor(x[ok], y[ok])^2 over the pairs without -2.
TEST(RSquared, PearsonOverPresentPairsMatchesR) {
  EXPECT_NEAR(rSquared(kPatterns, kTargets, 2, 1, 2, kValues), 0.81916984932060333, 1e-14);
  // Swapping the columns must not change the result.
  EXPECT_NEAR(rSquared(kPatterns, kTargets, 2, 2, 1, kValues), 0.81916984932060333, 1e-14);
  // Column 3 is beyond the two fields: the target.
  EXPECT_NEAR(rSquared(kPatterns, kTargets, 2, 3, 1, kValues), 0.050462720447005401, 1e-14);
  // The target is recognised in either position.
  EXPECT_NEAR(rSquared(kPatterns, kTargets, 2, 1, 3, kValues), 0.050462720447005401, 1e-14);
}

TEST(RSquared, ExactLinesGiveOne) {
  std::vector<double> patterns(30);
  for (int i = 0; i < 10; ++i) {
    patterns[i] = 0.1 * i - 0.5;
    patterns[10 + i] = 2 * patterns[i] + 1;
    // A falling line has r = -1, and squaring makes it 1 as well.
    patterns[20 + i] = -patterns[i];
  }
  const std::vector<double> targets(10, 0);
  EXPECT_NEAR(rSquared(patterns, targets, 3, 1, 2, kValues), 1.0, 1e-15);
  EXPECT_NEAR(rSquared(patterns, targets, 3, 1, 3, kValues), 1.0, 1e-15);
  // Columns 2 and 3 run in opposite order without ties, so their ranks are exact reverses.
  EXPECT_NEAR(rSquared(patterns, targets, 3, 2, 3, kRanks), 1.0, 1e-15);
}

TEST(RSquared, NoMeasurableRelationGivesZero) {
  struct Case { const char* name; std::vector<double> patterns; std::vector<double> targets; };
  // In the first case row 2 lacks column 1 and row 3 lacks column 2, leaving rows 1 and 4, one
  // pair short of the minimum of 3.
  const Case cases[] = {
      {"two pairs left", {0.1, -2, 0.3, 0.5, 0.2, 0.4, -2, 0.6}, {0, 0, 0, 0}},
      {"constant column", {0.1, 0.2, 0.3, 0.4, 0.7, 0.7, 0.7, 0.7}, {0, 0, 0, 0}},
      {"no patterns", {}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rSquared(c.patterns, c.targets, 2, 1, 2, kValues), 0.0) << c.name;
    EXPECT_EQ(rSquared(c.patterns, c.targets, 2, 1, 2, kRanks), 0.0) << c.name;
  }
  EXPECT_EQ(rSquared(kPatterns, kTargets, 2, 0, 1, kValues), 0.0) << "column 0";
  // With two fields, 3 and 4 both lie past the matrix, so no matrix column is left to correlate.
  EXPECT_EQ(rSquared(kPatterns, kTargets, 2, 3, 4, kValues), 0.0) << "both beyond the matrix";
}

TEST(RSquared, ColumnsAreChosenByNumber) {
  // Five fields: 3 with 1 are two columns; with two fields, 3 means the target.
  std::vector<double> patterns(25, 0);
  const std::vector<double> column1 = {0.1, 0.5, 0.2, 0.9, 0.4}, column3 = {0.3, 0.1, 0.6, 0.2, 0.8};
  std::copy(column1.begin(), column1.end(), patterns.begin());
  // Column 3 starts at offset 2 * 5 = 10, since the pattern index runs fastest.
  std::copy(column3.begin(), column3.end(), patterns.begin() + 10);
  EXPECT_NEAR(rSquared(patterns, column3, 5, 3, 1, kValues), rSquared(patterns, column3, 2, 1, 3, kValues), 1e-15);
  // Two zeros would also satisfy the comparison above; the true value is about 0.149.
  EXPECT_GT(rSquared(patterns, column3, 5, 3, 1, kValues), 0.0);
  EXPECT_EQ(rSquared(patterns, column1, 2, 3, 1, kValues), 1.0);  // column 1 with itself as the target
}

TEST(RSquared, RankFormWithoutTiesIsSquaredSpearman) {
  // Value from R 4.2: cor(a, b, method = "spearman")^2.
  const std::vector<double> patterns = {0.3, 0.1, 0.7, 0.2, 0.9, 0.5, 0.25, 0.4, 0.3, 0.1, 0.8, 0.6};
  // The ranks are 3,1,5,2,6,4 and 2,4,3,1,6,5, with squared differences summing to 16, so rho = 1
  // - 6 * 16 / 210 = 0.542857 and its square is 0.294694.
  EXPECT_NEAR(rSquared(patterns, std::vector<double>(6, 0), 2, 1, 2, kRanks), 0.29469387755102039, 1e-14);
}

TEST(RSquared, RankFormWithTiesWorkedByHand) {
  // Pairs (1,10) (2,30) (2,20) (3,20): X ranks 1,2,2,4 and Y ranks 1,2,2,3, r^2 = 9 / 9.5.
  const std::vector<double> patterns = {1, 2, 2, 3, 10, 30, 20, 20};
  // Paired in the order listed, these ranks have a cross-product sum of 3 and sums of squares 4.75
  // and 2, hence 9 / 9.5.
  EXPECT_NEAR(rSquared(patterns, std::vector<double>(4, 0), 2, 1, 2, kRanks), 18.0 / 19.0, 1e-15);
}

TEST(ChiSquared, ClosedFormsForOneAndTwoDegrees) {
  for (double x : {1e-6, 0.01, 0.3, 1.0, 1.9, 2.0, 2.1, 5.0, 17.5, 60.0, 300.0}) {
    for (int32_t df : {1, 2}) {
      // With one degree of freedom X is the square of a standard normal, which gives the erf form;
      // with two it is exponential with mean 2.
      const double expected = df == 2 ? 1.0 - std::exp(-x / 2) : std::erf(std::sqrt(x / 2));
      EXPECT_NEAR(chi_squared(&df, &x), expected, 1e-12) << "df " << df << " x " << x;
    }
  }
}

TEST(ChiSquared, MatchesRsPchisq) {
  struct Case { int32_t df; double x; double p; };
  // Values from R 4.2 pchisq(x, df).
  const Case cases[] = {
      {3, 0.5, 0.081108588345324154},   {3, 2.5, 0.52470891665697938},    {3, 7.81, 0.94989394364999402},
      {5, 1, 0.03743422675270363},      {5, 11.07, 0.94999038137759451},  {10, 3, 0.018575936222140679},
      {10, 18.3, 0.94989093858853757},  {10, 40, 0.9999830552560699},     {50, 30, 0.011164780271550285},
      {50, 67.5, 0.94995934828389661},  {200, 180, 0.15822098918643021},  {200, 260, 0.99724959163269344},
      {999, 1000, 0.51486851072509854}, {999, 1100, 0.9861815324744676},  {1, 0.001, 0.025227120630039609},
      {4, 0.01, 1.2458411354275082e-05}, {7, 100, 1.0},                   {2000, 2100, 0.94132888862268194},
  };
  // The row with 2000 degrees is the last count before the normal approximation, whose error of
  // some 1e-7 near there would break this tolerance.
  for (const Case& c : cases) EXPECT_NEAR(chi_squared(&c.df, &c.x), c.p, 1e-12) << c.df << " " << c.x;
}

TEST(ChiSquared, NormalApproximationAboveTwoThousandDegrees) {
  struct Case { int32_t df; double x; double normal; double exact; };
  // Values from R 4.2: pnorm of the Wilson-Hilferty z, and pchisq(x, df).
  const Case cases[] = {
      {2002, 2000, 0.49159018203061111, 0.49159063283149401},
      {3000, 3000, 0.50343350607341408, 0.50343356116034865},
      {3000, 3200, 0.99438169353246475, 0.99438251397207289},
      {5000, 4800, 0.021660134823410615, 0.021659687865363347},
      {20000, 20500, 0.99348200591069447, 0.9934821365116574},
  };
  for (const Case& c : cases) {
    const double p = chi_squared(&c.df, &c.x);
    // In each row the two references differ by more than 5e-8, so this bound passes only when the
    // approximation is really in use.
    EXPECT_NEAR(p, c.normal, 1e-9) << c.df;  // the normal tail's own accuracy
    EXPECT_NEAR(p, c.exact, 1e-5) << c.df;   // the approximation's
  }
}

TEST(ChiSquared, NothingBelowZero) {
  struct Case { int32_t df; double x; };
  // The first entry names Case so that the element type of the list can be deduced.
  for (auto [df, x] : {Case{5, 0.0}, {5, -1.0}, {0, 3.0}, {-2, 3.0}}) EXPECT_EQ(chi_squared(&df, &x), 0.0) << df << x;
  const int32_t df = 3;
  const double huge = 2e8, nan = std::nan("");
  EXPECT_EQ(chi_squared(&df, &huge), 1.0);
  // NaN fails every ordered comparison, so it must come out as NaN and not as the 0.0 given for
  // values of 0 or less.
  EXPECT_TRUE(std::isnan(chi_squared(&df, &nan)));
}
