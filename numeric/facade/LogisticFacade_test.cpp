/*
 * Fits the same ten points by all three methods and compares the results, then checks that short
 * arrays throw.
 */
#include "numeric/facade/LogisticFacade.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

using namespace korlog_facade;

namespace {
// y = 1 mostly at larger x, not separated.
const std::vector<double> kX = {-2, -1.5, -1, -0.5, 0, 0.5, 1, 1.5, 2, 2.5};
// The 1 at x = -1 lies below the zeros at 0 and 1, so no threshold splits the classes and the
// slope stays finite.
const std::vector<int32_t> kY = {0, 0, 1, 0, 0, 1, 0, 1, 1, 1};
}  // namespace

TEST(LogisticFacade, FitsAndScoresThroughTheBoundLibrary) {
  const LogisticFit fit = flogistic(50, kX, 10, 1, kY, std::vector<int32_t>(10, 1));
  EXPECT_EQ(fit.status, 0);
  // Ten patterns less two coefficients, intercept and slope, leave 8.
  EXPECT_EQ(fit.degreesOfFreedom, 8);
  EXPECT_GT(fit.coefficients[1], 0.0);
  const std::vector<double> scores = fCalcLogistic(kX, 10, 1, fit.coefficients);
  for (int i = 0; i < 10; ++i) EXPECT_NEAR(scores[i], fit.fitted[i], 1e-6) << i;

  const BfgsFit bfgs = fLOG_BFGS(true, kX, kY, {0.0, 0.0}, 1, 10, 0.0, 100);
  EXPECT_EQ(bfgs.status, 0);
  // With a ridge of 0, BFGS is expected to reach the same slope as the reweighted fit, within
  // 1e-4.
  EXPECT_NEAR(bfgs.coefficients[1], fit.coefficients[1], 1e-4);

  const BackpropFit gd = flogisticbackprop(false, true, 0, 5, kX, 10, 1, kY, {0.0, 0.0}, 0.5);
  EXPECT_GT(gd.coefficients[1], 0.0);
  const std::vector<double> linear = fCalcLogisticBackProp(false, kX, 10, 1, gd.coefficients);
  // The last pattern has x = 2.5; the expected linear score is the slope term alone, with nothing
  // added by the intercept.
  EXPECT_DOUBLE_EQ(linear[9], 2.5 * gd.coefficients[1]);
}

TEST(LogisticFacade, ShortArraysAreRefusedBeforeTheCall) {
  // Eleven patterns are stated but kX holds ten values. The following cases are one coefficient
  // where two are needed, nine targets for ten patterns, and a matrix of 10 where 10 x 2 needs 20.
  EXPECT_THROW(flogistic(50, kX, 11, 1, kY, std::vector<int32_t>(11, 1)), std::invalid_argument);
  EXPECT_THROW(fCalcLogistic(kX, 10, 1, std::vector<double>{0.5}), std::invalid_argument);
  EXPECT_THROW(fLOG_BFGS(true, kX, std::vector<int32_t>(9, 1), {0, 0}, 1, 10, 0, 10), std::invalid_argument);
  EXPECT_THROW(flogisticbackprop(true, true, 0, 5, kX, 10, 2, kY, {0, 0, 0}, 0.5), std::invalid_argument);
}
