#include "monitor/MonitorFields.h"

#include "data/PatternSet.h"
#include "core/Workbench.h"
#include "platform/testing/QStringPrinter.h"

#include <gtest/gtest.h>


namespace {
// Count tables as the workbench record holds them, from 0.
Array1<int32_t> countTable(std::initializer_list<int32_t> counts) {
  Array1<int32_t> table(0, static_cast<int64_t>(counts.size()) - 1);
  int64_t i = 0;
  for (int32_t n : counts) table(i++) = n;
  return table;
}
// The counts of a table that starts at 0; a table with other bounds reads as none.
std::vector<int32_t> counted(const Array1<int32_t>& table) {
  if (table.lbound() != 0) return {};
  return std::vector<int32_t>(table.values().begin(), table.values().end());
}
}  // namespace

TEST(MonitorOfferedFields, CountsDecideScoresAndGroupings) {
  // -1 is more than the limit; 0 an input nobody counted (no records).
  const QStringList inputs{"five", "six", "twenty", "many", "none", "one", "twentyOne"};
  const Array1<int32_t> counts = countTable({5, 6, 20, -1, 0, 1, 21});
  const QStringList markers{"Region", "six", "Wide", "Blank"};
  const Array1<int32_t> textCounts = countTable({4, 3, -1, 1});
  const OfferedFields offered = offeredFields(inputs, counts, markers, textCounts);
  EXPECT_EQ(offered.scoreFields, (QStringList{"six", "twenty", "many", "twentyOne"}));
  // A marker that has an input's name is listed once; inputs come first.
  EXPECT_EQ(offered.groupFields, (QStringList{"five", "six", "twenty", "one", "Region", "Blank"}));
}

TEST(MonitorOfferedFields, MissingCountsOfferNothing) {
  const OfferedFields offered = offeredFields({"a", "b"}, {}, {"m"}, {});
  EXPECT_TRUE(offered.groupFields.isEmpty());
  EXPECT_TRUE(offered.scoreFields.isEmpty()) << "a count of 0 is no score";
}

namespace {
// Records of two inputs on the -1..1 scale: column 1 has the values -1, 0, 1 and the
// missing code; column 2 takes a new value in every record.
class MonitorCounting : public ::testing::Test {
 protected:
  void SetUp() override {
    resetPatternSet();
    workbench() = Workbench();
    PatternSet& p = patternSet();
    p.PatternCount = 30;
    p.NumInputs = 2;
    p.InputData.redim(1, 30, 1, 3);
    for (int r = 1; r <= 30; ++r) {
      const double first[] = {-1, 0, 1, -2};
      p.InputData(r, 1) = first[r % 4];
      p.InputData(r, 2) = -1 + r / 15.0;
      p.InputData(r, 3) = 1;  // bias
    }
    p.MarkerValues.redim(1, 30, 0, 0);
    for (int r = 1; r <= 30; ++r) p.MarkerValues(r, 0) = r % 3 == 0 ? QString() : QStringLiteral("x%1").arg(r % 3);
  }
  void TearDown() override {
    resetPatternSet();
    workbench() = Workbench();
  }
};
}  // namespace

TEST_F(MonitorCounting, InputsAreCountedWithTheirValuesAscendingAndTheMissingCodeFirst) {
  Workbench& w = workbench();
  std::vector<int> steps;
  countInputValues(w, patternSet(), 2, 20, [&](int value, int maximum) {
    steps.push_back(value);
    EXPECT_EQ(maximum, 2);
  });
  EXPECT_EQ(steps, (std::vector<int>{1, 2}));
  ASSERT_EQ(counted(w.NumericDistinctCount), (std::vector<int32_t>{4, -1}));
  EXPECT_TRUE(w.NumericDistinctReady);
  EXPECT_EQ(w.NumericDistinctLimit, 20);
  // Over r = 1..30, r % 4 = 3 gives -2 (7 records), 0 gives -1 (7), 1 gives 0 (8), 2 gives 1 (8).
  const double values[] = {-2, -1, 0, 1};
  const int32_t freq[] = {7, 7, 8, 8};
  for (int k = 1; k <= 4; ++k) {
    EXPECT_DOUBLE_EQ(w.NumericDistinctValues(k, 0), values[k - 1]) << k;
    EXPECT_EQ(w.NumericDistinctFreq(k, 0), freq[k - 1]) << k;
  }
}

TEST_F(MonitorCounting, ASummaryCountAboveTheLimitPlusOneSkipsTheCount) {
  Workbench& w = workbench();
  w.SummaryDistinctReady = true;
  struct Case { int32_t summary; int32_t expected; };
  // 22 is taken on trust (-1 uncounted, though the column really has 4 values); 21 is
  // counted and finds the 4.
  for (const Case& c : {Case{22, -1}, Case{21, 4}, Case{3, 4}}) {
    w.SummaryDistinctCount = countTable({c.summary, 0});
    countInputValues(w, patternSet(), 2, 20, {});
    EXPECT_EQ(w.NumericDistinctCount(0), c.expected) << c.summary;
  }
}

TEST_F(MonitorCounting, MarkersAreCountedInOrderOfFirstAppearanceWithTheEmptyTextAValue) {
  Workbench& w = workbench();
  countMarkerValues(w, patternSet(), 1, 20, {});
  ASSERT_EQ(counted(w.TextDistinctCount), (std::vector<int32_t>{3}));
  EXPECT_EQ(w.TextDistinctValues(1, 0), "x1");
  EXPECT_EQ(w.TextDistinctValues(2, 0), "x2");
  EXPECT_EQ(w.TextDistinctValues(3, 0), "");
  EXPECT_EQ(w.TextDistinctFreq(1, 0) + w.TextDistinctFreq(2, 0) + w.TextDistinctFreq(3, 0), 30);
  EXPECT_FALSE(w.TextDistinctReady) << "only the workbench's own count, with its number test, sets it";
  countMarkerValues(w, patternSet(), 1, 2, {});
  EXPECT_EQ(w.TextDistinctCount(0), -1);
}

// Tables that another window counted with a smaller limit would call a field with 15
// values "more than 10": the monitor counts again rather than offer fewer groupings.
TEST_F(MonitorCounting, TablesCountedWithASmallerLimitAreCountedAgain) {
  Workbench& w = workbench();
  countInputValues(w, patternSet(), 2, 10, {});
  EXPECT_TRUE(w.NumericDistinctReady);
  EXPECT_FALSE(numericTablesServe(w, 2, 20));
  EXPECT_TRUE(numericTablesServe(w, 2, 10));
  countInputValues(w, patternSet(), 2, 30, {});
  EXPECT_TRUE(numericTablesServe(w, 2, 20)) << "a larger limit serves";
  EXPECT_FALSE(numericTablesServe(w, 3, 20)) << "tables of other inputs do not";
  w.NumericDistinctReady = false;
  EXPECT_FALSE(numericTablesServe(w, 2, 20)) << "cleared when the inputs changed";

  EXPECT_FALSE(textTablesServe(w, 1, 20));
  countMarkerValues(w, patternSet(), 1, 20, {});
  EXPECT_TRUE(textTablesServe(w, 1, 20));
  EXPECT_FALSE(textTablesServe(w, 2, 20));

  // A new load keeps the tables' shapes but forgets what they were counted with.
  countInputValues(w, patternSet(), 2, 20, {});
  ResetDistinctCaches(1);
  EXPECT_FALSE(numericTablesServe(w, 2, 20));
  EXPECT_FALSE(textTablesServe(w, 1, 20)) << "the marker texts of the old load";
  EXPECT_EQ(w.NumericDistinctLimit, 0);
  EXPECT_EQ(w.TextDistinctLimit, 0);
}

TEST_F(MonitorCounting, OneRecordIsOneValueAndNoRecordsNone) {
  Workbench& w = workbench();
  patternSet().PatternCount = 1;
  countInputValues(w, patternSet(), 2, 20, {});
  EXPECT_EQ(counted(w.NumericDistinctCount), (std::vector<int32_t>{1, 1}));
  EXPECT_DOUBLE_EQ(w.NumericDistinctValues(1, 0), patternSet().InputData(1, 1));
  EXPECT_EQ(w.NumericDistinctFreq(1, 1), 1);
  patternSet().PatternCount = 0;
  countInputValues(w, patternSet(), 2, 20, {});
  EXPECT_EQ(counted(w.NumericDistinctCount), (std::vector<int32_t>{0, 0}));
}
