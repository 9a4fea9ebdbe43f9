/*
 * Checks the frequency tables through both exported functions, against small hand-worked columns
 * and a two-column matrix compared with R. The single-column tests share a helper that fills its
 * outputs with a marker before the call, so untouched entries can be told from zero counts. Labels
 * are compared exactly, without a tolerance.
 */
#include "numeric/Distributions.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
const int32_t kMissing = -2;

struct Table {
  std::vector<double> labels;
  std::vector<int32_t> counts;
};

Table distributionOf(const std::vector<double>& column, int32_t bins) {
  // The marker -7 is neither a possible count nor a label these columns produce, so finding it
  // afterwards proves nothing was written.
  Table t{std::vector<double>(bins, -7), std::vector<int32_t>(bins, -7)};
  const int32_t n = static_cast<int32_t>(column.size());
  FvarDistributionsOut(column.data(), &n, &bins, &kMissing, t.labels.data(), t.counts.data());
  return t;
}
}  // namespace

TEST(Distributions, HandWorkedTables) {
  struct Case {
    const char* name;
    std::vector<double> column;
    int32_t bins;
    std::vector<double> labels;
    std::vector<int32_t> counts;
  };
  // In the first case the width is (2 - 0) / 4 = 0.5, so each of the four present values fills its
  // own bin and -2 goes to the fifth.
  const Case cases[] = {
      // 1.0 lies on an inner edge and goes to the bin starting there; 2.0 is the maximum.
      {"inner edge and maximum", {0, 0.5, -2, 1.0, 2.0}, 5, {0, 0.5, 1.0, 1.5, 2.0}, {1, 1, 1, 1, 1}},
      {"two bins", {0.3, -2, -0.1, 0.9}, 2, {-0.1, 0.9}, {3, 1}},
      {"constant column", std::vector<double>(7, 0.25), 10, std::vector<double>(10, 0.25), {0, 0, 0, 0, 0, 0, 0, 0, 7, 0}},
  };
  for (const Case& c : cases) {
    const Table t = distributionOf(c.column, c.bins);
    EXPECT_EQ(t.labels, c.labels) << c.name;
    EXPECT_EQ(t.counts, c.counts) << c.name;
  }
}

TEST(Distributions, AllMissingColumnCountsEverythingInTheLastBin) {
  const Table t = distributionOf({-2, -2, -2}, 4);
  // Only counts are compared: without a present value there is no range, and the first label comes
  // out as NaN.
  EXPECT_EQ(t.counts, (std::vector<int32_t>{0, 0, 0, 3}));
}

TEST(Distributions, FewerThanTwoBinsWritesNothing) {
  const Table t = distributionOf({0.1, 0.2}, 1);
  EXPECT_EQ(t.labels, std::vector<double>(1, -7));
  EXPECT_EQ(t.counts, std::vector<int32_t>(1, -7));
}

// Column 2 from R 4.2: set.seed(7); round(runif(25, -1, 1), 2) with a few entries set, and
// table(cut(p, seq(min, max, length.out = 5), right = FALSE, include.lowest = TRUE)).
TEST(Distributions, MatrixColumnsMatchRCut) {
  // The values -0.5, 0 and 0.5 lie exactly on inner edges, so this column also checks that an edge
  // belongs to the bin above it.
  const std::vector<double> column2 = {0.98,  -0.2,  -2,   -0.86, -1,   0.58, -0.32, 0.94, 1,
                                       -0.08, -2,    -0.54, 0.55, 0,    -0.09, -0.83, 0.12, -0.98,
                                       -2,    -0.37, 0.5,   -0.5, 0.99, 0.81,  0.98};
  std::vector<double> patterns(25, 0.5);  // column 1: constant
  patterns.insert(patterns.end(), column2.begin(), column2.end());
  const int32_t n = 25, fields = 2, bins = 5;
  std::vector<double> labels(10);
  std::vector<int32_t> counts(10);
  FvarDistributions(patterns.data(), &n, &fields, &bins, &kMissing, labels.data(), counts.data());
  // The second column's output starts at offset 5, one full set of bins after the first.
  EXPECT_EQ(std::vector<double>(labels.begin() + 5, labels.end()), (std::vector<double>{-1, -0.5, 0, 0.5, 1}));
  EXPECT_EQ(std::vector<int32_t>(counts.begin() + 5, counts.end()), (std::vector<int32_t>{5, 6, 2, 9, 3}));
  // All 25 constant values equal the maximum and so fall in the last value bin, the fourth.
  EXPECT_EQ(std::vector<int32_t>(counts.begin(), counts.begin() + 5), (std::vector<int32_t>{0, 0, 0, 25, 0}));
}
