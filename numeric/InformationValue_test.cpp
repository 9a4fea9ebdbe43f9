#include "numeric/InformationValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr double kUntouched = -7.0;

// One field (column 2 of a two-field matrix) with its targets and one group column.
struct Field {
  std::vector<double> values, targets;
  std::vector<int32_t> members;
  void add(double value, double target, int32_t member = 1) {
    values.push_back(value);
    targets.push_back(target);
    members.push_back(member);
  }
  int32_t n() const { return static_cast<int32_t>(values.size()); }
  std::vector<double> matrix() const {
    std::vector<double> m(values.size(), 5.0);
    m.insert(m.end(), values.begin(), values.end());
    return m;
  }
};

struct IvRun {
  double result = 0.0, missingShare = kUntouched;
  int32_t usable = -1;
  std::vector<double> up, down;  // (9, maxRows, 2): block 2 is the field's
  int32_t maxRows;
  explicit IvRun(int32_t rows) : up(9 * rows * 2, kUntouched), down(9 * rows * 2, kUntouched), maxRows(rows) {}
  const double* upRow(int32_t b) const { return &up[static_cast<size_t>(9 * (maxRows + b - 1))]; }
  const double* downRow(int32_t b) const { return &down[static_cast<size_t>(9 * (maxRows + b - 1))]; }
};

IvRun informationValue(const Field& f, int32_t bins, int32_t maxRows = 8) {
  IvRun run(maxRows);
  const std::vector<double> patterns = f.matrix();
  int32_t n = f.n(), column = 1, reserved = 0, field = 2, missing = -2, trueValue = 1, falseValue = -1;
  run.result = fInformationValue(&column, &reserved, f.members.data(), patterns.data(), f.targets.data(), &n,
                                 &reserved, &reserved, &field, &missing, &trueValue, &falseValue, &bins,
                                 &run.missingShare, run.up.data(), run.down.data(), &run.maxRows, &run.usable);
  return run;
}

// Twelve usable patterns ranked -3, -2, -2, -1, 0, 0, 1, 2, 3, 4, 5, 6 (-2 is the missing
// value), five true, given out of order, plus a non-member and a target of neither class.
Field binnedField() {
  Field f;
  const double values[] = {-3, -2, -2, -1, 0, 0, 1, 2, 3, 4, 5, 6};
  const int classes[] = {0, 1, 0, 0, 0, 1, 1, 1, 0, 1, 0, 0};
  for (int i : {11, 3, 1, 8, 4, 0, 9, 2, 6, 5, 10, 7}) f.add(values[i], classes[i] ? 1 : -1);
  f.add(2.5, 1, 0);
  f.add(1.5, 0.5);
  return f;
}

TEST(fInformationValue, OneBinPerDistinctValueIsTheDirectSum) {
  // Sum over the ten distinct values of (t/nT - f/nF) ln(max(1e-6, (t+.5)/(f+.5) (nF+.5)/(nT+.5))),
  // from R 4.2.2 tapply on the table.
  const IvRun run = informationValue(binnedField(), 0, 12);
  EXPECT_NEAR(run.result, 1.4438904365352299, 1e-12);
  EXPECT_EQ(run.usable, 12);
  EXPECT_NEAR(run.missingShare, 2.0 / 12.0, 1e-15);
  for (int32_t b = 1; b <= 10; ++b) EXPECT_EQ(run.upRow(b)[5], b == 2 || b == 4 ? 2.0 : 1.0) << b;
  EXPECT_EQ(run.upRow(11)[0], kUntouched);
}

// The bins of nBins 3 worked by hand: minSize (12 - 2) div 3 = 3, at most 4 bins before
// the missing-value cuts. Upward: [1] cut before the missing run, [2,3] cut after it, [4..6]
// kept open at 4 (one class so far, next of the same class), at 5 (a tie) and closed at 6
// (3 patterns), [7..12] kept open at 7 (one class) and then by the bin limit. Downward:
// [10..12] (open at 12 by one class, at 11 too small), [7..9], [4..6] cut at the missing
// run, [2,3], and [1] at the end.
TEST(fInformationValue, BinsOfBothPassesFollowTheClosingRules) {
  const IvRun run = informationValue(binnedField(), 3);
  // Rows from R 4.2.2 on the bins above: true share, middle value, term, smallest,
  // largest, size, WoE, interval end nearer to and farther from zero.
  const double up[4][9] = {
      {0, -3, 0.11263676576632431, -3, -3, 1, -0.78845736036427017, -0.78845736036427017, -0.78845736036427017},
      {0.5, -2, 0.017723138760219404, -2, -2, 2, 0.31015492830383945, -0.97714568038973892, 1.5974555369974177},
      {1.0 / 3, 0, 0.017200345325327233, -1, 0, 3, -0.20067069546215111, 0.87503505293880313, -1.2763764438631053},
      {0.5, 3, 0.053169416280658195, 1, 6, 6, 0.31015492830383945, -0.2588877096500522, 0.87919756625773116}};
  const double down[5][9] = {
      {1.0 / 3, 5, 0.017200345325327233, 4, 6, 3, -0.20067069546215111, 0.87503505293880313, -1.2763764438631053},
      {2.0 / 3, 2, 0.21110928481795641, 1, 3, 3, 0.82098055206983034, -0.25472519633112389, 1.8966863004707846},
      {1.0 / 3, 0, 0.017200345325327233, -1, 0, 3, -0.20067069546215111, 0.87503505293880313, -1.2763764438631053},
      {0.5, -2, 0.017723138760219404, -2, -2, 2, 0.31015492830383945, -0.97714568038973892, 1.5974555369974177},
      {0, -3, 0.11263676576632431, -3, -3, 1, -0.78845736036427017, -0.78845736036427017, -0.78845736036427017}};
  for (int32_t b = 0; b < 4; ++b)
    for (int j = 0; j < 9; ++j) EXPECT_NEAR(run.upRow(b + 1)[j], up[b][j], 1e-12) << "up " << b + 1 << "," << j + 1;
  for (int32_t b = 0; b < 5; ++b)
    for (int j = 0; j < 9; ++j)
      EXPECT_NEAR(run.downRow(b + 1)[j], down[b][j], 1e-12) << "down " << b + 1 << "," << j + 1;
  EXPECT_EQ(run.upRow(5)[0], kUntouched);
  EXPECT_EQ(run.downRow(6)[0], kUntouched);
  EXPECT_EQ(run.up[0], kUntouched);  // the other field's block
  // (IVup + IVdown) / 2 with IVup 0.20072966613252913 and IVdown 0.37586987999515459.
  EXPECT_NEAR(run.result, 0.28829977306384186, 1e-12);
}

TEST(fInformationValue, BinsBeyondTheTableStillCount) {
  const IvRun full = informationValue(binnedField(), 3);
  const IvRun short_ = informationValue(binnedField(), 3, 2);
  EXPECT_NEAR(short_.result, full.result, 1e-15);
  EXPECT_NEAR(short_.upRow(2)[6], full.upRow(2)[6], 1e-15);
  EXPECT_EQ(short_.up[0], kUntouched);  // the other field's block
}

TEST(fInformationValue, EqualValuesNeverPartAndBinsStayWithinTheLimit) {
  // 300 patterns over 3 distinct values: at most 3 bins a pass whatever nBins asks.
  Field f;
  for (int i = 0; i < 300; ++i) f.add(i % 3, (i * 7) % 5 < 2 ? 1 : -1);
  const IvRun run = informationValue(f, 10, 12);
  EXPECT_NE(run.upRow(3)[0], kUntouched);
  EXPECT_EQ(run.upRow(4)[0], kUntouched);
  EXPECT_EQ(run.downRow(4)[0], kUntouched);
  // 400 distinct values, no missing value: at most 10 bins; with missing values, 13.
  Field g;
  for (int i = 0; i < 400; ++i) g.add(i, (i * 7) % 5 < 2 ? 1 : -1);
  IvRun many = informationValue(g, 10, 20);
  EXPECT_EQ(many.upRow(11)[0], kUntouched);
  EXPECT_NE(many.upRow(10)[0], kUntouched);
  for (int i = 0; i < 40; ++i) g.values[static_cast<size_t>(i * 10)] = -2;
  many = informationValue(g, 10, 20);
  // The missing run's own bin, nine of 36 patterns, and the rest once 11 bins are open.
  EXPECT_NE(many.upRow(11)[0], kUntouched);
  EXPECT_EQ(many.upRow(12)[0], kUntouched);
  EXPECT_EQ(many.downRow(14)[0], kUntouched);
}

TEST(fInformationValue, SentinelsForTooFewPatternsAndOneClass) {
  struct Case {
    std::vector<double> targets;
    double expected;
    int32_t usable;
  };
  const Case cases[] = {
      {{1, -2, 0.5}, -999.0, 1},
      {{1, 1, 1}, 2.0, 3},     // callers test for 2.0
      {{-1, -1, -2}, 2.0, 2},
  };
  for (const Case& c : cases) {
    Field f;
    for (size_t i = 0; i < c.targets.size(); ++i) f.add(static_cast<double>(i), c.targets[i]);
    const IvRun run = informationValue(f, 0);
    EXPECT_EQ(run.result, c.expected);
    EXPECT_EQ(run.usable, c.usable);
    EXPECT_EQ(run.missingShare, kUntouched);
    EXPECT_EQ(run.upRow(1)[0], kUntouched);
  }
}

// Marginal information value: values 1, 1, 2, 2, 3, 3, targets T F T T F F, and the
// model's probabilities; nBins 0 gives the bins {1}, {2}, {3} in both passes.
struct MivRun {
  double result, iv = kUntouched;
  std::vector<double> table;
};
MivRun marginal(const Field& f, const std::vector<double>& probabilities, int32_t bins, int32_t maxBins) {
  const std::vector<double> patterns = f.matrix();
  int32_t n = f.n(), column = 1, reserved = 0, field = 2, missing = -2, trueValue = 1, falseValue = -1;
  int32_t tableField = 2, tableFields = 3;
  MivRun run{0.0, kUntouched, std::vector<double>(static_cast<size_t>(3 * 4 * 2 * maxBins), kUntouched)};
  run.result = fMarginalInformationValue(probabilities.data(), &column, &reserved, f.members.data(),
                                         patterns.data(), f.targets.data(), &n, &reserved, &field, &missing,
                                         &trueValue, &falseValue, &bins, &maxBins, &run.iv, run.table.data(),
                                         &tableField, &tableFields);
  return run;
}
double cell(const MivRun& run, int32_t value, int32_t row) { return run.table[static_cast<size_t>(1 + 3 * (value - 1) + 12 * (row - 1))]; }

TEST(fMarginalInformationValue, MatchesAHandWorkedTable) {
  Field f;
  const double values[] = {1, 1, 2, 2, 3, 3}, targets[] = {1, -1, 1, 1, -1, -1};
  for (int i = 0; i < 6; ++i) f.add(values[i], targets[i]);
  const MivRun run = marginal(f, {0.7, 0.4, 0.9, 0.6, 0.2, 0.3}, 0, 3);
  // Values from R 4.2.2: D = ln((t+.5)/(f+.5) 3.5/3.5) - ln((P+.5)/(Q+.5) 3.5/3.5) per bin,
  // M = sum(t D)/sum(t) - sum(f D)/sum(f), IV = sum((t/3 - f/3) ln((t+.5)/(f+.5))).
  const double d[] = {-0.13353139262452277, 0.916290731874155, -0.916290731874155};
  EXPECT_NEAR(run.result, 1.2217209758322065, 1e-12);
  EXPECT_NEAR(run.iv, 2.1459172165788001, 1e-12);
  const double tb[] = {1, 2, 0}, fb[] = {1, 0, 2};
  for (int32_t b = 1; b <= 3; ++b) {
    // Upward rows 1..3 hold values 1, 2, 3; downward rows 4..6 hold 3, 2, 1.
    for (auto [row, bin] : {std::pair{b, b}, {7 - b, b}}) {
      EXPECT_EQ(cell(run, 1, row), static_cast<double>(bin)) << row;
      EXPECT_NEAR(cell(run, 2, row), d[bin - 1], 1e-12) << row;
      EXPECT_EQ(cell(run, 3, row), tb[bin - 1]) << row;
      EXPECT_EQ(cell(run, 4, row), fb[bin - 1]) << row;
    }
  }
  EXPECT_EQ(run.table[0], kUntouched);  // other table columns are not written
}

TEST(fMarginalInformationValue, AModelThatReproducesEveryBinLeavesNothing) {
  Field f;
  std::vector<double> p;
  for (int i = 0; i < 40; ++i) {
    const int value = i % 4;
    f.add(value, i % (value + 2) == 0 ? 1 : -1);
  }
  // Each pattern's probability is its bin's true share, so P and Q equal tb and fb.
  for (int i = 0; i < 40; ++i) {
    double t = 0, n = 0;
    for (int j = 0; j < 40; ++j)
      if (f.values[j] == f.values[i]) t += f.targets[j] == 1, n += 1;
    p.push_back(t / n);
  }
  const MivRun run = marginal(f, p, 0, 4);
  EXPECT_NEAR(run.result, 0.0, 1e-12);
  EXPECT_GT(run.iv, 0.0);
}

TEST(fMarginalInformationValue, StoresAtMostMaxBinsAPassButAveragesThemAll) {
  Field f;
  std::vector<double> p;
  for (int i = 0; i < 12; ++i) {
    f.add(i / 2, i % 3 == 0 ? 1 : -1);
    p.push_back(0.1 + 0.05 * i);
  }
  const MivRun all = marginal(f, p, 0, 6);
  const MivRun two = marginal(f, p, 0, 2);
  EXPECT_NEAR(two.result, all.result, 1e-15);
  EXPECT_EQ(cell(two, 1, 3), 5.0);   // the downward pass's first bin follows the two kept
  EXPECT_EQ(two.table.size(), 3u * 4 * 4);
}

TEST(fMarginalInformationValue, TooFewPatternsWritesNothing) {
  Field f;
  f.add(1, 1);
  f.add(2, 0.5);
  const MivRun run = marginal(f, {0.5, 0.5}, 0, 2);
  EXPECT_EQ(run.result, -999.0);
  EXPECT_EQ(run.iv, kUntouched);
  for (double v : run.table) EXPECT_EQ(v, kUntouched);
}

double catIV(const Field& f) {
  const std::vector<double> patterns = f.matrix();
  int32_t n = f.n(), fields = 2, field = 2, missing = -2, trueValue = 1, falseValue = -1;
  return fCatIV(patterns.data(), f.targets.data(), &n, &fields, &field, &missing, &trueValue, &falseValue);
}

TEST(fCatIV, SumsEachCategorysPurity) {
  // Categories 7 (3 true, 1 false), 8 (0, 2), 9 (1, 1) and the missing value (2, 0):
  // 0.4 (1 - 2/4)^2 + 0.2 + 0 + 0.2 = 0.5.
  Field f;
  for (auto [v, t] : {std::pair{7.0, 1.0}, {8, -1}, {7, 1}, {-2, 1}, {9, 1}, {7, -1}, {8, -1}, {9, -1}, {7, 1}, {-2, 1}})
    f.add(v, t);
  f.add(7, -2);   // missing target
  f.add(8, 0.5);  // neither class
  EXPECT_NEAR(catIV(f), 0.5, 1e-15);

  struct Case {
    std::vector<double> values, targets;
    double expected;
  };
  const Case cases[] = {
      {{1, 2, 3, 4}, {1, -1, 1, -1}, 1.0},  // every value its own pure category
      {{1, 1, 2, 2}, {1, -1, -1, 1}, 0.0},  // every category an even mix
      {{5}, {1}, -999.0},
  };
  for (const Case& c : cases) {
    Field g;
    for (size_t i = 0; i < c.values.size(); ++i) g.add(c.values[i], c.targets[i]);
    EXPECT_NEAR(catIV(g), c.expected, 1e-15);
  }
}

}  // namespace
