// Ranking a group handed over input by input in value order gives what gathering the group's
// records and ranking them gives: the same best input, value, table rows and bins.
#include "workbench/scorecard/Binning.h"

#include "data/PatternSet.h"
#include "platform/testing/Responders.h"
#include "workbench/scorecard/FakeBinningWindow_test.h"
#include "workbench/setup/Workbench.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

namespace {

// Everything a ranking leaves behind.
struct Outcome {
  int32_t result = 0;
  double best = 0;
  std::vector<double> values, missing, up, down;
  std::vector<int32_t> counts, fields, categorical;
  std::vector<QString> names;
  double ranges[6] = {};
};

class OrderedGroup : public ::testing::Test {
 protected:
  // GoogleTest calls this once per test, so tests that need a second fresh start call it by hand.
  // It does not touch the fixture's own arrays, which fill sizes anew.
  void SetUp() override {
    resetPatternSet();
    resetWorkbench();
    w.progress().restart();
  }
  void TearDown() override {
    resetPatternSet();
    resetWorkbench();
  }

  // Inputs on coarse grids: ties, -0 beside +0, missing values; input 4 a category; input 5
  // holds NaN on some records. A tenth of the records are not in the group (flag 0 or 2),
  // a few have a target of neither class.
  void fill(int32_t records, uint32_t seed) {
    // The same seed and record count rebuild the same data, which the stop test relies on. Both
    // distributions draw from this one generator, so an added or dropped draw shifts the values
    // after it.
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> grid(-4, 4), coin(0, 9);
    PatternSet& p = patternSet();
    p.PatternCount = records;
    p.OutputData.redim(1, records);
    data.redim(1, records, 1, kInputs + 1);
    w.flags.redim(1, records, 1, 2);
    for (int32_t r = 1; r <= records; ++r) {
      data(r, 1) = grid(random) / 4.0;
      const int z = coin(random);
      // The value -2.0 lies outside the -0.5 to 0.5 that the grid branch can give, so it stays
      // distinct from the ordinary values.
      data(r, 2) = z == 0 ? -0.0 : z == 1 ? 0.0 : z == 2 ? -2.0 : grid(random) / 8.0;
      data(r, 3) = coin(random) / 10.0 + grid(random) / 100.0;
      data(r, 4) = coin(random) % 3;
      data(r, 5) = coin(random) == 0 ? std::numeric_limits<double>::quiet_NaN() : grid(random) / 4.0;
      data(r, kInputs + 1) = 1;
      const double z2 = data(r, 1) - (data(r, 2) == -2.0 ? 0.5 : data(r, 2)) + 0.3 * data(r, 4);
      // The chance of target 1 follows a logistic curve in z2: at z2 = 0 the threshold is 10 / 2 =
      // 5, so draws 0 to 4 of ten give 1. Only inputs 1, 2 and 4 feed z2. Every 53rd record gets
      // -2 instead.
      p.OutputData(r) = r % 53 == 0 ? -2.0 : (coin(random) < 10 / (1 + std::exp(-2 * z2)) ? 1.0 : -1.0);
      const int member = coin(random);
      // Draws 0 and 1 of ten leave the record out, so about eight in ten belong to column 2. Flag
      // 2 checks that only a flag of exactly 1 means membership.
      w.flags(r, 2) = member == 0 ? 0 : member == 1 ? 2 : 1;
      w.flags(r, 1) = 1;
    }
    names.redim(0, kInputs);
    // Names count from 0 and data columns from 1, so names(i) belongs to data column i + 1; the
    // last name goes with the constant column of ones.
    for (int i = 0; i < kInputs; ++i) names(i) = QStringLiteral("v%1").arg(i + 1);
    names(kInputs) = QStringLiteral("BIAS");
    // Cleared first because fill can run several times on one fixture and would otherwise append
    // the inputs again.
    w.include.clear();
    w.categorical.clear();
    for (int i = 0; i < kInputs; ++i) {
      w.include.push_back({names(i)});
      w.categorical.push_back({names(i), false, i == 3});
    }
  }

  // The group's records of each input, sorted on their own (std::stable_sort, ties by
  // record); an input holding NaN in record order.
  void orderLists(int32_t column) {
    std::vector<int32_t> members;
    for (int32_t r = 1; r <= data.rows(); ++r)
      if (w.flags(r, column) == 1) members.push_back(r);
    // Each input starts from its own copy of the members in rising record order, which is also the
    // order an input with NaN keeps.
    lists.assign(kInputs, members);
    for (int i = 1; i <= kInputs; ++i) {
      bool nan = false;
      for (int32_t r : members) nan = nan || std::isnan(data(r, i));
      // NaN breaks the strict weak ordering that std::stable_sort requires, so such a list must
      // not be sorted by value.
      if (nan) continue;
      std::stable_sort(lists[i - 1].begin(), lists[i - 1].end(),
                       [&](int32_t a, int32_t b) { return data(a, i) < data(b, i); });
    }
    // The spans point into the buffers of lists, so they have to be rebuilt whenever a list grows
    // or is replaced.
    spans.assign(lists.begin(), lists.end());
  }

  // Copies the results out of the shared workbench and the fake's tables, so it must be called
  // before the next run overwrites them.
  Outcome take(int32_t result, double best) {
    Outcome o;
    o.result = result;
    o.best = best;
    const Workbench& b = workbench();
    for (int64_t i = b.IVValue.lbound(); i <= b.IVValue.ubound(); ++i) {
      o.values.push_back(b.IVValue(i));
      o.missing.push_back(b.IVMissingPercent(i));
      o.counts.push_back(b.IVRecordCount(i));
      o.categorical.push_back(b.IVCategorical(i));
      o.names.push_back(b.IVVarName(i));
      o.fields.push_back(w.tables.IVFieldIndex(i));
    }
    Array3<double>& up = w.tables.IVBinsUp;
    Array3<double>& down = w.tables.IVBinsDown;
    for (int64_t k = up.lbound(3); k <= up.ubound(3); ++k)
      for (int64_t slot = up.lbound(2); slot <= up.ubound(2); ++slot)
        for (int64_t s = 1; s <= 9; ++s) {
          o.up.push_back(up(s, slot, k));
          o.down.push_back(down(s, slot, k));
        }
    const IVBinTables& t = w.tables;
    const double ranges[6] = {t.IVProbMax, t.IVProbMin, t.IVContMax, t.IVContMin, t.IVWOEMax, t.IVWOEMin};
    std::copy(ranges, ranges + 6, o.ranges);
    return o;
  }
  Outcome gathered(int32_t column, int32_t bins, bool grids) {
    // Both ways start from the same -1, so a run that leaves best untouched still compares equal.
    double best = -1;
    const int32_t result = getBestInputOverMembers(w, column, best, data, kInputs, grids, hasMissing, names,
                                                   kInputs + 1, bins);
    return take(result, best);
  }
  Outcome ordered(int32_t column, int32_t bins, bool grids) {
    orderLists(column);
    double best = -1;
    const int32_t result = getBestInputOverOrderedMembers(w, spans, best, data, kInputs, grids, names, kInputs + 1, bins);
    return take(result, best);
  }
  // Equal to the last bit: NaN only where the other has NaN too.
  static void expectSame(const std::vector<double>& a, const std::vector<double>& b, const char* what) {
    // A failed ASSERT leaves only this helper, so the remaining vectors are still compared. The
    // size check comes first because the loop indexes b by the length of a.
    ASSERT_EQ(a.size(), b.size()) << what;
    for (size_t i = 0; i < a.size(); ++i)
      if (!(std::isnan(a[i]) && std::isnan(b[i]))) {
        ASSERT_EQ(a[i], b[i]) << what << " at " << i;
        // -0.0 == 0.0 holds, so only the sign bit tells the two zeros apart.
        ASSERT_EQ(std::signbit(a[i]), std::signbit(b[i])) << what << " at " << i;
      }
  }
  static void expectSame(const Outcome& a, const Outcome& b) {
    EXPECT_EQ(a.result, b.result);
    EXPECT_EQ(a.best, b.best);
    expectSame(a.values, b.values, "values");
    expectSame(a.missing, b.missing, "missing shares");
    expectSame(a.up, b.up, "upward bins");
    expectSame(a.down, b.down, "downward bins");
    expectSame(std::vector<double>(a.ranges, a.ranges + 6), std::vector<double>(b.ranges, b.ranges + 6), "ranges");
    EXPECT_EQ(a.counts, b.counts);
    EXPECT_EQ(a.fields, b.fields);
    EXPECT_EQ(a.categorical, b.categorical);
    EXPECT_EQ(a.names, b.names);
  }

  static constexpr int kInputs = 5;
  FakeBinningWindow w;
  Array2<double> data;
  Array1<QString> names;
  Array1<VbBool> hasMissing;
  std::vector<std::vector<int32_t>> lists;
  std::vector<std::span<const int32_t>> spans;
  ScopedMsgBoxResponder boxes;
};

struct GroupCase {
  const char* what;
  int32_t records;  // from 1024 group members on the library ranks by radix, below by merging
  int32_t column;   // 1 every record, 2 nine in ten
  int32_t bins;
  bool grids;       // with the grids, input 4 is categorical
};

TEST_F(OrderedGroup, SameResultsAsTheGatheredGroup) {
  // With about eight in ten records in column 2, 6000 records give some 4800 members and 300 give
  // some 240, so the cases fall on both sides of the 1024 limit.
  const GroupCase cases[] = {{"large group, 20 bins, grids", 6000, 2, 20, true},
                             {"large group, 7 bins, no grids", 6000, 1, 7, false},
                             {"small group, 20 bins, grids", 300, 2, 20, true},
                             {"small group, one bin per value", 300, 2, 0, false}};
  for (const GroupCase& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    fill(c.records, 11);
    const Outcome a = gathered(c.column, c.bins, c.grids);
    const Outcome b = ordered(c.column, c.bins, c.grids);
    // Without this, two runs that failed in the same way would pass as equal.
    ASSERT_GE(a.result, 1);
    expectSame(a, b);
    EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join('|').toStdString();
  }
}

TEST_F(OrderedGroup, SpecialAnswersAndAnEmptyGroupAsGathered) {
  fill(200, 3);
  // One class only in column 1; no member at all in column 2.
  for (int32_t r = 1; r <= 200; ++r) {
    // Only records with target 1 stay in the group; those with -1 or -2 drop out.
    w.flags(r, 1) = patternSet().OutputData(r) == 1.0 ? 1 : 0;
    w.flags(r, 2) = 0;
  }
  for (int32_t column : {1, 2}) {
    SCOPED_TRACE(column);
    const Outcome a = gathered(column, 20, false);
    const Outcome b = ordered(column, 20, false);
    // Asks only that both ways agree, without fixing which result code they return.
    expectSame(a, b);
  }
}

TEST_F(OrderedGroup, StopsAsTheGatheredGroupDoes) {
  fill(3000, 5);
  w.stopAtTest = 3;
  const Outcome a = gathered(2, 20, true);
  SetUp();
  fill(3000, 5);
  // The count is zeroed between the runs, so the final check on it covers the ordered run alone,
  // while stopAtTest stays at 3 for both.
  w.stopTests = 0;
  const Outcome b = ordered(2, 20, true);
  EXPECT_EQ(a.result, kBinningStopped);
  EXPECT_EQ(b.result, kBinningStopped);
  EXPECT_EQ(w.stopTests, 3);
}

TEST_F(OrderedGroup, AutomaticBinningAndShortListsAreRefused) {
  fill(100, 7);
  orderLists(1);
  double best = 0;
  EXPECT_EQ(getBestInputOverOrderedMembers(w, spans, best, data, kInputs, false, names, kInputs + 1, -1),
            kBinningFailed);
  EXPECT_EQ(boxes.prompts().value(0), QStringLiteral("Invalid options in getBestInput"));
  // Two lists for five inputs, with otherwise valid arguments.
  const std::span<const std::span<const int32_t>> fewer(spans.data(), 2);
  EXPECT_EQ(getBestInputOverOrderedMembers(w, fewer, best, data, kInputs, false, names, kInputs + 1, 20),
            kBinningFailed);
  // A record outside the data is a run-time error with its message, not a read outside.
  lists[0].push_back(101);
  // The added record may have moved the list's buffer, and the old span would not include it
  // anyway. With 100 records filled, 101 is the first number outside the data.
  spans.assign(lists.begin(), lists.end());
  EXPECT_EQ(getBestInputOverOrderedMembers(w, spans, best, data, kInputs, false, names, kInputs + 1, 20),
            kBinningFailed);
  EXPECT_TRUE(boxes.prompts().last().startsWith(QStringLiteral("Error in sub getBestInput\n")))
      << boxes.prompts().last().toStdString();
}

}  // namespace
