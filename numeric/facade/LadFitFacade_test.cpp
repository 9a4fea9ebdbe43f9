/*
 * Runs the bound routine on a fit with one outlier and on points that allow no line.
 */
#include "numeric/facade/LadFitFacade.h"

#include <gtest/gtest.h>

TEST(LadFitFacade, LineThroughTheBoundLibrary) {
  const auto line = korlog_facade::fsimlp(std::vector<double>{0, 1, 2, 3, 4}, std::vector<double>{0, 1, 2, 3, 10});
  EXPECT_EQ(line.faultCode, 0);
  EXPECT_NEAR(line.slope, 1.0, 1e-12);
  EXPECT_NEAR(line.sumAbsDeviations, 6.0, 1e-12);
  // Both points share x = 1, so no slope exists; the result must keep LadLine's defaults.
  const auto none = korlog_facade::fsimlp(std::vector<double>{1, 1}, std::vector<double>{0, 2});
  EXPECT_EQ(none.faultCode, 1);
  EXPECT_EQ(none.intercept, 0.0);  // the score monitor's fallback line stays as it was
  EXPECT_EQ(none.slope, 1.0);
}
