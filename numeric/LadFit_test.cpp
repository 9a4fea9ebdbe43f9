/*
 * Checks the straight-line fit of fsimlp against hand-worked lines, inputs without two distinct x,
 * and random samples. The random tests have no known answer, so they compare the reported sum with
 * the least sum over the lines through two sample points. The fit wrapper supplies the work arrays
 * and presets the outputs, which lets the fault tests see what was left unwritten.
 */
#include "numeric/LadFit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {
// The presets of -9 are markers: a sum, intercept or slope still at -9 after a fault shows that
// fsimlp did not write it.
struct Fit {
  int32_t fault = -9, iterations = -9;
  double sum = -9, intercept = -9, slope = -9;
  std::vector<double> residuals;
};

Fit fit(const std::vector<double>& x, const std::vector<double>& y) {
  Fit f;
  const int32_t n = static_cast<int32_t>(x.size());
  f.residuals.assign(x.size(), -9);
  std::vector<int32_t> next(x.size());
  fsimlp(&n, x.data(), y.data(), &f.sum, &f.intercept, &f.slope, f.residuals.data(), &f.iterations, next.data(),
         &f.fault);
  return f;
}

double absDeviations(const std::vector<double>& x, const std::vector<double>& y, double a, double b) {
  double sum = 0;
  for (size_t i = 0; i < x.size(); ++i) sum += std::fabs(y[i] - a - b * x[i]);
  return sum;
}

// Independent reference: an optimal LAD line passes through two points with distinct x, so
// the least sum over all such lines is the optimum.
double exhaustiveOptimum(const std::vector<double>& x, const std::vector<double>& y) {
  // About n squared over 2 lines are tried with n deviations each, so the cost grows with the cube
  // of n; 300 points mean 44850 lines.
  double best = std::numeric_limits<double>::max();
  for (size_t i = 0; i < x.size(); ++i)
    for (size_t j = i + 1; j < x.size(); ++j) {
      if (x[i] == x[j]) continue;
      const double b = (y[j] - y[i]) / (x[j] - x[i]);
      best = std::min(best, absDeviations(x, y, y[i] - b * x[i], b));
    }
  return best;
}
}  // namespace

TEST(LadFit, HandWorkedLines) {
  struct Case {
    const char* name;
    std::vector<double> x, y;
    double intercept, slope, sum;
  };
  // In the outlier case the line y = x meets four points and misses (4, 10) by 6, which is the
  // whole sum. In the last case each x value contributes 2 + 0 + 2, giving 8.
  const Case cases[] = {
      {"exact line", {1, 2, 3}, {1, 2, 3}, 0, 1, 0},
      {"outlier does not pull the line", {0, 1, 2, 3, 4}, {0, 1, 2, 3, 10}, 0, 1, 6},
      {"two points", {2, 4}, {1, 5}, -3, 2, 0},
      // Two x values: the line joins the medians of their y values, (0, 1) and (1, 2).
      {"medians at two x values", {0, 0, 0, 1, 1, 1}, {-1, 1, 3, 0, 2, 4}, 1, 1, 8},
  };
  for (const Case& c : cases) {
    const Fit f = fit(c.x, c.y);
    ASSERT_EQ(f.fault, kLadFitted) << c.name;
    EXPECT_NEAR(f.sum, c.sum, 1e-12) << c.name;
    EXPECT_NEAR(f.intercept, c.intercept, 1e-12) << c.name;
    EXPECT_NEAR(f.slope, c.slope, 1e-12) << c.name;
    for (size_t i = 0; i < c.x.size(); ++i)
      EXPECT_NEAR(f.residuals[i], c.y[i] - c.intercept - c.slope * c.x[i], 1e-12) << c.name << " " << i;
  }
}

TEST(LadFit, NoTwoDistinctXIsAFault) {
  struct Case { const char* name; std::vector<double> x, y; };
  // In the third case the outer two x lie about 1e-6 apart, but only the distance to the first
  // point counts, and that is 5e-7 for both.
  const Case cases[] = {{"one point", {1}, {2}}, {"all x equal", {3, 3, 3}, {1, 2, 3}},
                        {"within 1e-6", {1, 1 + 5e-7, 1 - 5e-7}, {0, 1, 2}}};
  for (const Case& c : cases) {
    const Fit f = fit(c.x, c.y);
    EXPECT_EQ(f.fault, kLadNoDistinctX) << c.name;
    EXPECT_EQ(f.iterations, 0) << c.name;
    EXPECT_EQ(f.residuals[0], 0.0) << c.name;
    EXPECT_EQ(f.sum, -9) << c.name;
    EXPECT_EQ(f.intercept, -9) << c.name;
    EXPECT_EQ(f.slope, -9) << c.name;
  }
  int32_t none = 0, fault = -9, iterations = -9;
  double sum = -9, a = -9, b = -9;
  // With a count of zero neither x nor y is read and no residual is written, so null arrays may be
  // passed.
  fsimlp(&none, nullptr, nullptr, &sum, &a, &b, nullptr, &iterations, nullptr, &fault);
  EXPECT_EQ(fault, kLadNoDistinctX);
}

TEST(LadFit, ReachesTheLeastSumOfAbsoluteDeviations) {
  std::mt19937 engine(132);
  std::normal_distribution<double> noise(0.0, 1.0);
  std::uniform_int_distribution<int> grid(-5, 5);
  for (int trial = 0; trial < 300; ++trial) {
    // Sizes run from 2 to 41; the smallest samples on the grid can draw equal x throughout, which
    // is why the fault branch below is needed.
    const int n = 2 + trial % 40;
    std::vector<double> x(n), y(n);
    for (int i = 0; i < n; ++i) {
      // Every third trial on a coarse grid: ties in x and y and many optimal lines.
      x[i] = trial % 3 == 0 ? grid(engine) : noise(engine) * 3;
      y[i] = trial % 3 == 0 ? grid(engine) : 0.5 - 1.5 * x[i] + noise(engine) * (i % 7 == 0 ? 20 : 1);
    }
    const std::vector<double> xBefore = x;
    const Fit f = fit(x, y);
    bool distinct = false;
    // Same rule as the fit's search for its second basis point: distance from the first x, not
    // between arbitrary pairs.
    for (double v : x) distinct = distinct || std::fabs(v - x[0]) >= 1e-6;
    if (!distinct) {
      EXPECT_EQ(f.fault, kLadNoDistinctX);
      continue;
    }
    ASSERT_EQ(f.fault, kLadFitted) << "trial " << trial;
    EXPECT_EQ(x, xBefore) << "trial " << trial;
    // Where the optimum is not unique the lines may differ: compare the objective.
    const double optimum = exhaustiveOptimum(x, y);
    // The 1 in the tolerance keeps it above zero when the optimum is 0, as with two points of
    // distinct x.
    EXPECT_NEAR(f.sum, optimum, 1e-9 * (1 + optimum)) << "trial " << trial;
    // Ties the reported sum to the returned coefficients; a right sum beside a wrong line would
    // pass the check above.
    EXPECT_NEAR(f.sum, absDeviations(x, y, f.intercept, f.slope), 1e-9 * (1 + optimum)) << "trial " << trial;
  }
}

TEST(LadFit, LargerSampleIsOptimal) {
  std::mt19937 engine(7);
  std::normal_distribution<double> noise(0.0, 1.0);
  const int n = 300;
  std::vector<double> x(n), y(n);
  for (int i = 0; i < n; ++i) {
    x[i] = noise(engine);
    // Cubing the noise gives it heavy tails, so some points lie far from the line.
    y[i] = 2.0 + 0.75 * x[i] + std::pow(noise(engine), 3);
  }
  const Fit f = fit(x, y);
  ASSERT_EQ(f.fault, kLadFitted);
  EXPECT_GT(f.iterations, 0);
  EXPECT_NEAR(f.sum, exhaustiveOptimum(x, y), 1e-9 * f.sum);
}
