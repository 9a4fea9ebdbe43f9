// The Gini tables' cells and the Gini progress chart's scale, worked out with no grid or
// picture: figures to their decimals, the rule rows' colours, the rows kept up to a step the
// table lacks, and the scale's tenth above and below (by hand).
#include "workbench/setup/GiniProgress.h"

#include <gtest/gtest.h>

namespace {
Array2<double> table(std::initializer_list<double> train, std::initializer_list<double> valid) {
  Array2<double> s(1, 2, 1, static_cast<int64_t>(train.size()));
  int64_t k = 1;
  for (double v : train) s(1, k++) = v;
  k = 1;
  for (double v : valid) s(2, k++) = v;
  return s;
}
Array1<QString> names(std::initializer_list<const char*> list) {
  Array1<QString> a(1, static_cast<int64_t>(list.size()));
  int64_t i = 1;
  for (const char* n : list) a(i++) = QString::fromLatin1(n);
  return a;
}
}  // namespace

TEST(GiniProgressEngine, StepRowsHoldTheirGinisToThreeDecimalsAndStopAtAMissingStep) {
  const Array2<double> steps = table({0.2, 0.35049}, {0.1875, 0.3});
  QString error;
  EXPECT_EQ(giniProgressRows(steps, names({"Age", "Rent"}), true, &error),
            (std::vector<QStringList>{{"0.200", "0.188", "Age"}, {"0.350", "0.300", "Rent"}}));
  EXPECT_TRUE(error.isEmpty());
  EXPECT_EQ(giniProgressRows(steps, names({"Age", "Rent"}), false, &error),
            (std::vector<QStringList>{{"0.200", "Age"}, {"0.350", "Rent"}}));
  // Three names for two steps: the two rows, and why the third is missing.
  EXPECT_EQ(giniProgressRows(steps, names({"Age", "Rent", "Debt"}), true, &error).size(), 2u);
  EXPECT_FALSE(error.isEmpty());
}

TEST(GiniProgressEngine, EnsembleRowsColourOnlyTheRulesAfterTheMembers) {
  Array1<double> ginis(1, 5);
  const double values[] = {0.41234, 0.5, 0.123456, 0.3, 0.25};
  for (int i = 1; i <= 5; ++i) ginis(i) = values[i - 1];
  QString error;
  const std::vector<GiniEnsembleRow> rows = giniEnsembleRows(ginis, names({"m1", "m2", "r1", "r2", "r3"}), 2, &error);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_TRUE(error.isEmpty());
  // The rules' colours counted back from the last row: blue, red, green (packed as r + 256 g
  // + 65536 b).
  const auto packed = [](long r, long g, long b) { return r + 256 * g + 65536 * b; };
  struct Expected {
    const char* name;
    const char* gini;
    bool coloured;
    long back;
  };
  const Expected expected[] = {{"m1", "0.41234", false, 0},
                               {"m2", "0.50000", false, 0},
                               {"r1", "0.12346", true, packed(50, 200, 50)},
                               {"r2", "0.30000", true, packed(200, 50, 50)},
                               {"r3", "0.25000", true, packed(50, 50, 200)}};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(rows[i].name, expected[i].name) << i;
    EXPECT_EQ(rows[i].gini, expected[i].gini) << i;
    EXPECT_EQ(rows[i].coloured, expected[i].coloured) << i;
    if (expected[i].coloured) {
      EXPECT_EQ(rows[i].back, expected[i].back) << i;
    }
  }
  // A Gini list shorter than the names: the rows it has.
  Array1<double> two(1, 2);
  EXPECT_EQ(giniEnsembleRows(two, names({"a", "b", "c"}), 0, &error).size(), 2u);
  EXPECT_FALSE(error.isEmpty());
}

TEST(GiniProgressEngine, TheScaleTakesATenthOfTheRangeAboveAndBelow) {
  struct Case {
    const char* what;
    Array2<double> steps;
    bool plottable, validation;
    double low, high;
  };
  const Case cases[] = {
      {"with validation", table({0.2, 0.35, 0.5, 0.55}, {0.18, 0.3, 0.41, 0.4}), true, true, 0.18, 0.55},
      {"validation all zero", table({0.2, 0.35, 0.5, 0.55}, {0, 0, 0, 0}), true, false, 0.2, 0.55},
      {"one step", table({0.4}, {0.3}), false, false, 0, 0},
      {"flat", table({0.4, 0.4, 0.4}, {0, 0, 0}), false, false, 0, 0},
      {"empty", Array2<double>(), false, false, 0, 0},
  };
  for (const Case& c : cases) {
    const GiniProgressFigures g = giniProgressFigures(c.steps);
    EXPECT_EQ(g.plottable, c.plottable) << c.what;
    if (!c.plottable) continue;
    EXPECT_EQ(g.validation, c.validation) << c.what;
    EXPECT_EQ(g.first, 1) << c.what;
    EXPECT_EQ(g.last, 4) << c.what;
    EXPECT_DOUBLE_EQ(g.low, c.low) << c.what;
    EXPECT_DOUBLE_EQ(g.high, c.high) << c.what;
    EXPECT_NEAR(g.top, c.high + (c.high - c.low) / 10, 1e-12) << c.what;
    EXPECT_NEAR(g.bottom, c.low - (c.high - c.low) / 10, 1e-12) << c.what;
  }
}
