/*
 * Checks the correlation functions on short hand-built series, together with the message boxes
 * they raise. Every fixture test starts with the once-per-run warning flag cleared and with a
 * responder that records the boxes, so box counts are exact and do not depend on the order of the
 * tests.
 */
#include "data/StatsModule.h"

#include "platform/testing/Responders.h"

#include <gtest/gtest.h>
#include <initializer_list>

namespace {
Array1<double> series(std::initializer_list<double> values, int64_t lower = 1) {
  // An empty list gives an upper bound one below the lower (1 to 0), which is how the sum over no
  // elements is tested.
  Array1<double> a(lower, lower + static_cast<int64_t>(values.size()) - 1);
  int64_t i = lower;
  for (double v : values) a(i++) = v;
  return a;
}

class StatsModule : public ::testing::Test {
 protected:
  // The flag outlives a test, so without this a constant series in an earlier test would silence
  // the warning that a later one counts.
  void SetUp() override { noVarianceWarned() = false; }
  ScopedMsgBoxResponder boxes;
};

const QString kWarningTitle = QStringLiteral("Cannot calculate correlation coefficient");
}  // namespace

TEST_F(StatsModule, CorrelationOfVaryingSeries) {
  struct Case { std::initializer_list<double> x, y; double r; };
  const Case cases[] = {
      {{1, 2, 3}, {2, 4, 6}, 1.0},
      {{1, 2, 3}, {3, 2, 1}, -1.0},
      // Value from R 4.2.2 cor(x, y) on these ten pairs.
      {{2.5, 0.5, 2.2, 1.9, 3.1, 2.3, 2.0, 1.0, 1.5, 1.1}, {2.4, 0.7, 2.9, 2.2, 3.0, 2.7, 1.6, 1.1, 1.6, 0.9},
       0.92592927269224579},
  };
  for (const Case& c : cases) {
    const Array1<double> x = series(c.x), y = series(c.y);
    EXPECT_NEAR(CorrelationCoefficient(x, y), c.r, 1e-14);
    EXPECT_NEAR(CorrelationSquared(x, y), c.r * c.r, 1e-14);
  }
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(StatsModule, BoundsOfTheArraysDoNotMatter) {
  const Array1<double> x0 = series({2.5, 0.5, 2.2, 1.9}, 0), y0 = series({2.4, 0.7, 2.9, 2.2}, 0);
  const Array1<double> x1 = series({2.5, 0.5, 2.2, 1.9}, 1), y1 = series({2.4, 0.7, 2.9, 2.2}, 1);
  EXPECT_DOUBLE_EQ(CorrelationSquared(x0, y0), CorrelationSquared(x1, y1));
  // 2.5 + 0.5 + 2.2 + 1.9 = 7.1, and 7.1 / 4 = 1.775.
  EXPECT_DOUBLE_EQ(SeriesMean(x0), 1.775);
  EXPECT_DOUBLE_EQ(SeriesSum(series({})), 0.0);
}

TEST_F(StatsModule, ConstantSeriesWarnsOnceAndGivesZero) {
  const Array1<double> x = series({5, 5, 5}), y = series({1, 2, 3});
  // x never leaves its mean, so the cross deviations sum to 0, while the replacement variance
  // 0.0001 keeps the denominator above zero: the result is 0 without a division message.
  EXPECT_DOUBLE_EQ(CorrelationCoefficient(x, y), 0.0);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].title, kWarningTitle);
  EXPECT_EQ(boxes.shown()[0].prompt,
            "Warning - one or more of the series has no variance.\r\n(which means it is constant)");
  EXPECT_EQ(boxes.shown()[0].buttons & vbInformation, vbInformation);
  // The second constant series is replaced silently.
  EXPECT_DOUBLE_EQ(CorrelationCoefficient(y, x), 0.0);
  EXPECT_EQ(boxes.shown().size(), 1u);
  EXPECT_DOUBLE_EQ(SeriesVariance(x), 0.0001);
}

TEST_F(StatsModule, OneElementSeriesIsDivisionByZeroEveryTime) {
  const Array1<double> x = series({4}), y = series({7});
  EXPECT_DOUBLE_EQ(CorrelationSquared(x, y), 1.0);
  EXPECT_DOUBLE_EQ(CorrelationSquared(x, y), 1.0);
  const QStringList prompts = boxes.prompts();
  // Two calls give three boxes: the no-variance warning comes only in the first, the division
  // message in both.
  ASSERT_EQ(prompts.size(), 3);
  EXPECT_EQ(boxes.shown()[0].title, kWarningTitle);
  EXPECT_EQ(prompts[1], "division by zero calculating r");
  EXPECT_EQ(prompts[2], "division by zero calculating r");
  EXPECT_EQ(boxes.shown()[1].title, msgBoxDefaultTitle());
}

TEST_F(StatsModule, ShorterYIsAnError) {
  // x has an index 3 that y lacks.
  EXPECT_THROW(CrossDeviationSum(series({1, 2, 3}), series({1, 2})), SubscriptOutOfRange);
}
