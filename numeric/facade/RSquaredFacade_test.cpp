/*
 * Checks both wrappers against values that can be worked out by hand.
 */
#include "numeric/facade/RSquaredFacade.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST(RSquaredFacade, MeasuresThroughTheBoundLibrary) {
  const std::vector<double> patterns = {1, 2, 3, 4, 3, 5, 7, 9};
  // Column 2 is 2x + 1 of column 1, so the fit is perfect.
  EXPECT_NEAR(korlog_facade::RSquaredF(patterns, std::vector<double>(4, 0), 4, 2, 1, 2, -2), 1.0, 1e-15);
  EXPECT_NEAR(korlog_facade::chi_squared(2, 3.0), 1.0 - std::exp(-1.5), 1e-12);
  EXPECT_THROW(korlog_facade::RSquaredF(patterns, std::vector<double>(3, 0), 4, 2, 1, 2, -2), std::invalid_argument);
}
