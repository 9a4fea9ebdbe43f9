/*
 * Checks the squared correlation of two series against values worked by hand, then pins its
 * answers for constant, single-element, empty and mismatched input. The fixture records the
 * message boxes shown, so the tests can check what the user is told as well as the number
 * returned.
 */
#include "data/StatsModule.h"

#include "platform/MsgBox.h"
#include "platform/testing/Responders.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace {
struct CorrelationCase {
  const char* name;
  std::vector<double> x, y;
  double expected;
};

class CorrelationSquaredTest : public ::testing::Test {
 protected:
  // The constant-series warning comes once until this reset, so without it a test expecting the
  // box would depend on which tests ran before.
  void TearDown() override { resetCorrelationWarnings(); }
  ScopedMsgBoxResponder boxes;
};
}  // namespace

TEST_F(CorrelationSquaredTest, MatchesHandWorkedValues) {
  // Worked by hand: sums of products over the square root of the products of sums of squares.
  const CorrelationCase cases[] = {
      // dx = -2..2, dy = -2,0,1,0,1: 6 / sqrt(10 * 6), squared 36 / 60.
      {"partial", {1, 2, 3, 4, 5}, {2, 4, 5, 4, 5}, 0.6},
      {"perfect rise", {1, 2, 3}, {10, 20, 30}, 1.0},
      {"perfect fall", {1, 2, 3, 4}, {8, 6, 4, 2}, 1.0},
      // dx = -1.5,-0.5,0.5,1.5, dy = 1,-1,-1,1: no linear relation.
      {"none", {1, 2, 3, 4}, {1, 0, 0, 1}, 0.0},
      // dx = -1,0,1; dy = 5/3, 2/3, -7/3: sum -4, sxx 2, syy 78/9, so 16 / (156 / 9) = 12 / 13.
      {"negative partial", {0, 1, 2}, {3, 2, -1}, 12.0 / 13.0},
  };
  // The case name goes into the failure text, as the loop gives every row the same line.
  for (const auto& c : cases) EXPECT_NEAR(CorrelationSquared(c.x, c.y), c.expected, 1e-12) << c.name;
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(CorrelationSquaredTest, ConstantSeriesWarnsOnceAndCountsAsTinyVariance) {
  const std::vector<double> x{1, 2, 3}, constant{5, 5, 5};
  // Exactly 0: the deviations of 5, 5, 5 are all 0, so their products with -1, 0, 1 add up to 0.
  EXPECT_EQ(CorrelationSquared(x, constant), 0.0);  // no co-movement at all
  EXPECT_EQ(CorrelationSquared(constant, x), 0.0);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].prompt,
            "Warning - one or more of the series has no variance.\r\n(which means it is constant)");
  EXPECT_EQ(boxes.shown()[0].title, "Cannot calculate correlation coefficient");
  // Masked because buttons combines several flags in one number.
  EXPECT_EQ(boxes.shown()[0].buttons & vbInformation, vbInformation);
}

TEST_F(CorrelationSquaredTest, SingleElementGivesOneAfterTellingTheUser) {
  const std::vector<double> one{3}, other{4};
  EXPECT_EQ(CorrelationSquared(one, other), 1.0);
  // ASSERT ends the test on a wrong count, before index 1 could reach past the list.
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[1].prompt, "division by zero calculating r");
  EXPECT_EQ(CorrelationSquared(std::vector<double>{}, std::vector<double>{}), 1.0);
}

TEST_F(CorrelationSquaredTest, ShorterSecondSeriesIsRefusedAndInputsStay) {
  const std::vector<double> x{1, 2, 3}, y{1, 2};
  EXPECT_THROW(CorrelationSquared(x, y), std::invalid_argument);
  std::vector<double> a{1, 2, 3, 4}, b{2, 1, 4, 3};
  // Copies taken before the call, to compare with afterwards.
  const auto a0 = a, b0 = b;
  CorrelationSquared(a, b);
  EXPECT_EQ(a, a0);
  EXPECT_EQ(b, b0);
}
