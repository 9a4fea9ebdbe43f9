/*
 * Checks the field statistics, the correlations, the grid cells made from them and the sorting of
 * correlation tables. Some tests load whole data sets and compare the shown figures with stored
 * references; others build tiny data sets through useColumns, so that the expected cells can be
 * worked by hand. Data goes in through the global patternSet() and dataSelection(), the Calculate
 * functions fill dataSummary(), and summaryRow turns that into text, so a test has to load,
 * calculate and read in that order. Two tests put their own functions into summaryRoutines() to
 * force a failure or count calls.
 */
#include "summary/DataSummary.h"

#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "core/Workbench.h"
#include "summary/SummaryFixture_test.h"
#include "summary/SummaryReference_test.h"

#include <cfloat>
#include <cmath>
#include <stdexcept>

namespace {
// Stands in for the window's progress frame and keeps only the captions, in call order, so a test
// can check which steps ran and in what sequence.
class NoProgress : public SummaryProgress {
 public:
  void showStep(const QString& caption) override { steps << caption; }
  void setRange(int32_t) override {}
  void setValue(int32_t) override {}
  void yield() override {}
  QStringList steps;
};

// An undefined figure is shown as "-" or as empty text, which does not parse: the expectation then
// fails with the text in its message, and the returned 0 lets the remaining cells still be
// compared.
double shownNumber(const QString& text) {
  bool ok = false;
  const double v = text.toDouble(&ok);
  EXPECT_TRUE(ok) << text.toStdString();
  return v;
}

// Every shown figure of the summary rows against the reference of each field.
void expectRowsMatch(const std::vector<FieldReference>& reference) {
  for (size_t k = 0; k < reference.size(); ++k) {
    const FieldReference& f = reference[k];
    // The reference lists the inputs in order and the output last, so entry 0 belongs to row 1 and
    // the final entry to row NumInputs + 1.
    const SummaryRow row = summaryRow(static_cast<int>(k) + 1);
    SCOPED_TRACE(f.name);
    EXPECT_EQ(row.cells[1], f.name);
    // Shown to eight decimals: within half of the eighth decimal and the arithmetic's noise.
    EXPECT_NEAR(shownNumber(row.cells[2]), f.minimum, 6e-9);
    EXPECT_NEAR(shownNumber(row.cells[3]), f.maximum, 6e-9);
    EXPECT_NEAR(shownNumber(row.cells[4]), f.mean, 6e-9);
    EXPECT_NEAR(shownNumber(row.cells[5]), f.median, 6e-9);
    EXPECT_NEAR(shownNumber(row.cells[6]), f.mode, 6e-9);
    EXPECT_EQ(row.cells[7], QString::number(f.modeCount));
    // The mode's share is taken of the complete values, while the missing share further down is
    // taken of all records: a mode count of 2 among 5 complete and 1 missing value gives 40.00,
    // not 33.33.
    EXPECT_EQ(row.cells[8], QString::number(f.modeCount * 100.0 / f.complete, 'f', 2));
    EXPECT_EQ(row.cells[9], QString::number(f.distinct));
    EXPECT_EQ(row.cells[10], QString::number(f.missing));
    EXPECT_EQ(row.cells[11], QString::number(f.complete));
    const double share = f.missing * 100.0 / (f.missing + f.complete);
    EXPECT_EQ(row.cells[12], QString::number(share, 'f', 2));
    EXPECT_EQ(row.cells[13], QString::number(100 - share, 'f', 2));
    EXPECT_NEAR(shownNumber(row.cells[14]), f.sd, 1e-8 * f.sd);
  }
}

// ASSERT_EQ leaves only this helper, not the calling test; it keeps the loop from reading past the
// end of an array that came out too short.
void expectCorrelationsMatch(const std::vector<double>& pairs, const std::vector<double>& outputs) {
  const DataSummary& s = dataSummary();
  ASSERT_EQ(s.InputPairCorrelations.size(), static_cast<int64_t>(pairs.size()));
  for (size_t k = 0; k < pairs.size(); ++k) EXPECT_NEAR(s.InputPairCorrelations(k + 1), pairs[k], 1e-12) << "pair " << k + 1;
  ASSERT_EQ(s.OutputCorrelations.size(), static_cast<int64_t>(outputs.size()));
  for (size_t k = 0; k < outputs.size(); ++k) EXPECT_NEAR(s.OutputCorrelations(k + 1), outputs[k], 1e-12) << "input " << k + 1;
}

const double NA = std::nan("");

class FieldStatisticsTest : public SummaryTest {
 protected:
  // A hand-made data set: columns of field values (NaN = missing) normalised over their
  // own ranges, as the load does; the last column is the output.
  void useColumns(const std::vector<std::vector<double>>& columns) {
    PatternSet& p = patternSet();
    p.NumInputs = static_cast<int16_t>(columns.size() - 1);
    p.NumColumns = static_cast<int16_t>(columns.size());
    // The output is kept outside InputData, which frees the last column number for the bias: three
    // given columns make inputs 1 and 2 with the bias in column 3. FieldMin and FieldMax still use
    // number 3 for the output.
    p.BiasIndex = p.NumColumns;
    p.PatternCount = static_cast<int32_t>(columns[0].size());
    p.InputData.redim(1, p.PatternCount, 1, p.BiasIndex);
    p.OutputData.redim(1, p.PatternCount);
    p.FieldMin.redim(1, p.NumColumns);
    p.FieldMax.redim(1, p.NumColumns);
    QStringList names;
    for (int c = 1; c <= p.NumColumns; ++c) {
      const std::vector<double>& v = columns[c - 1];
      double lo = DBL_MAX, hi = -DBL_MAX;
      for (double x : v)
        if (!std::isnan(x)) lo = std::min(lo, x), hi = std::max(hi, x);
      // lo stays above hi only when the column holds no value; it then gets the range 0 to 0
      // instead of the two huge start values.
      if (lo > hi) lo = hi = 0;
      p.FieldMin(c) = lo;
      p.FieldMax(c) = hi;
      for (int32_t n = 1; n <= p.PatternCount; ++n) {
        // Missing becomes -2, outside the -1 to 1 that real values occupy. In a column running
        // from 0 to 10, the value 5 becomes 0.
        const double x = v[n - 1];
        // A field without range sits at -1, as any single value would.
        const double scaled = std::isnan(x) ? -2.0 : hi > lo ? scaleToUnit(x, lo, hi) : -1.0;
        if (c == p.NumColumns) p.OutputData(n) = scaled;
        else p.InputData(n, c) = scaled;
      }
      if (c < p.NumColumns) names << QStringLiteral("x%1").arg(c);
    }
    for (int32_t n = 1; n <= p.PatternCount; ++n) p.InputData(n, p.BiasIndex) = 1.0;
    dataSelection().InputNames = names;
    dataSelection().OutputName = QStringLiteral("y");
  }
  NoProgress progress;
};
}  // namespace

TEST_F(SummaryTest, CreditFiguresMatchR) {
  loadCredit();
  NoProgress progress;
  ASSERT_FALSE(CalculateFieldStatistics(progress).failed());
  expectRowsMatch(kCreditReference);
  EXPECT_EQ(summaryRow(8).cells[0], "Out");
  ASSERT_FALSE(CalculateCorrelations(1, progress).failed());
  ASSERT_FALSE(CalculateCorrelations(2, progress).failed());
  expectCorrelationsMatch(kCreditPairs, kCreditOutput);
  // The same progress object also went through both correlation runs, so only the first six
  // captions are compared.
  EXPECT_EQ(progress.steps.mid(0, 6),
            QStringList({"Calculating Max Min...", "Calculating Means...", "Calculating Output Max Min...",
                         "Calculating Output Means...", "Calculating Distinct Values...",
                         "Calculating Output Distinct Values..."}));
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(SummaryTest, HousingFiguresMatchR) {
  loadHousing();
  NoProgress progress;
  ASSERT_FALSE(CalculateFieldStatistics(progress).failed());
  expectRowsMatch(kHousingReference);
  ASSERT_FALSE(CalculateCorrelations(1, progress).failed());
  ASSERT_FALSE(CalculateCorrelations(2, progress).failed());
  expectCorrelationsMatch(kHousingPairs, kHousingOutput);
}

TEST_F(SummaryTest, DistinctCountsGoToTheWorkbench) {
  loadHousing();
  NoProgress progress;
  ASSERT_FALSE(CalculateFieldStatistics(progress).failed());
  ASSERT_TRUE(workbench().SummaryDistinctReady);
  std::vector<int32_t> expected;
  // The last reference is the output, which is left out: the workbench's counts cover the inputs
  // alone.
  for (size_t k = 0; k + 1 < kHousingReference.size(); ++k) expected.push_back(kHousingReference[k].distinct);
  std::vector<int32_t> stored;
  const auto& counts = workbench().SummaryDistinctCount;
  for (int64_t i = counts.lbound(); i <= counts.ubound(); ++i) stored.push_back(counts(i));
  EXPECT_EQ(stored, expected);
}

// In x2 both 7 and 3 occur twice, so 3 is the mode, with 2 of 5 complete values or 40.00 percent.
// In x3 the upper middle of 1 2 3 4 is 3. The single value of x4 serves as minimum, mean and
// median alike, but gives no mode and no deviation.
TEST_F(FieldStatisticsTest, EdgeCasesShowWhatTheyMean) {
  useColumns({
      {1, 2, 3, 4, 5, 6},          // x1 all different: no mode
      {7, 7, 3, 3, 9, NA},         // x2 two values twice: the smaller is the mode
      {1, 2, 3, 4, NA, NA},        // x3 even count: the upper middle is the median
      {NA, NA, 5, NA, NA, NA},     // x4 one complete value
      {NA, NA, NA, NA, NA, NA},    // x5 empty
      {4, 4, 4, 4, 4, 4},          // x6 no range
      {0, 1, 2, 0, 1, 2},          // y
  });
  ASSERT_FALSE(CalculateFieldStatistics(progress).failed());
  struct Case {
    int row;
    int col;  // 1-based grid column
    const char* shown;
  };
  // Columns are numbered from 1, one above the index in cells: 7 is the mode, 8 its count, 10 the
  // distinct count, 12 the complete count and 15 the deviation. x1 thus keeps a mode count of 1
  // although its mode is "-".
  const Case cases[] = {
      {1, 7, "-"}, {1, 9, "-"}, {1, 10, "6"}, {1, 12, "6"}, {1, 8, "1"},
      {2, 7, "3"}, {2, 8, "2"}, {2, 9, "40.00"},
      {3, 6, "3"},
      {4, 10, "1"}, {4, 8, "1"}, {4, 7, "-"}, {4, 6, "5"}, {4, 3, "5"}, {4, 5, "5"}, {4, 15, ""},
      {5, 3, "-"}, {5, 4, "-"}, {5, 5, "-"}, {5, 6, "-"}, {5, 7, "-"}, {5, 9, "-"}, {5, 10, "0"}, {5, 15, ""},
      {5, 13, "100.00"}, {5, 14, "0.00"},
      {6, 15, ""}, {6, 3, "4"},
      {7, 1, "Out"}, {7, 2, "y"}, {7, 7, "0"}, {7, 6, "1"},
  };
  for (const Case& c : cases) EXPECT_EQ(summaryRow(c.row).cells[c.col - 1], c.shown) << c.row << "," << c.col;
  for (int r = 1; r <= 7; ++r)
    for (const QString& cell : summaryRow(r).cells) EXPECT_FALSE(cell.contains("nan", Qt::CaseInsensitive)) << r;
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(FieldStatisticsTest, DeviationIsHalfTheRangeTimesTheNormalisedOne) {
  // -1, 0, 1 on the normalised scale have deviation 1, shown as half the range: 10 / 2.
  useColumns({{0, 5, 10}, {1, 2, 3}});
  ASSERT_FALSE(CalculateFieldStatistics(progress).failed());
  // The deviation divides by n - 1: (1 + 0 + 1) / 2 is 1, and so is its root.
  EXPECT_DOUBLE_EQ(dataSummary().InputStdDevs(1), 1.0);
  EXPECT_EQ(summaryRow(1).cells[14], "5");
  EXPECT_EQ(summaryRow(2).cells[14], "1");
  // The output row is always written, but a deviation of one value is not a number.
  useColumns({{0, 5, 10}, {NA, NA, 3}});
  ASSERT_FALSE(CalculateFieldStatistics(progress).failed());
  // With one value the divisor n - 1 is 0. An input without range would show empty text here, the
  // output shows "-".
  EXPECT_EQ(summaryRow(2).cells[14], "-");
}

TEST_F(FieldStatisticsTest, AFailingStepIsNamedAndLeavesTheRestUncomputed) {
  useColumns({{1, 2, 3, 3}, {0, 1, 0, 1}});
  summaryRoutines().mean = [](auto, int32_t, int32_t) -> std::vector<SummaryRoutines::Column> {
    throw std::runtime_error("out of memory");
  };
  const SummaryFailure failure = CalculateFieldStatistics(progress);
  ASSERT_TRUE(failure.failed());
  EXPECT_EQ(failure.message(), "Problem calculating means.\nout of memory");
  EXPECT_TRUE(dataSummary().ExtremesComputed);
  EXPECT_FALSE(dataSummary().DistinctComputed);
  EXPECT_FALSE(workbench().SummaryDistinctReady);
  const SummaryRow row = summaryRow(1);
  // The extremes run before the means, so the minimum survives the failure, while the cells that
  // need a later step stay "-".
  EXPECT_EQ(row.cells[2], "1");  // computed before the failure
  for (int col : {5, 6, 7, 10, 11, 12, 13, 14, 15}) EXPECT_EQ(row.cells[col - 1], "-") << col;
}

TEST_F(FieldStatisticsTest, AboveTheRecordLimitDistinctFiguresAreNotComputed) {
  // Storage the stand-in routines never read: zeroed memory that costs nothing untouched.
  PatternSet& p = patternSet();
  p.NumInputs = 1;
  p.NumColumns = p.BiasIndex = 2;
  p.PatternCount = kDistinctRecordLimit + 1;
  p.InputData.redim(1, p.PatternCount, 1, 2);
  p.OutputData.redim(1, p.PatternCount);
  p.FieldMin.redim(1, 2);
  p.FieldMax.redim(1, 2);
  p.FieldMax.fill(1);
  dataSelection().InputNames = {"x"};
  int distinctCalls = 0;
  SummaryRoutines& r = summaryRoutines();
  // The values follow the order of Column's members: maximum, minimum and mean 0, all records
  // complete, none missing, 0 and 100 percent, deviation 0.5.
  const SummaryRoutines::Column c{0, 0, 0, double(p.PatternCount), 0, 0, 100, 0.5};
  r.maxMin = r.mean = [c](auto, int32_t, int32_t f) { return std::vector<SummaryRoutines::Column>(size_t(f), c); };
  r.maxMinOut = r.meanOut = [c](auto) { return c; };
  r.distinct = [&](auto, int32_t, int32_t) { ++distinctCalls; return std::vector<SummaryRoutines::Distinct>(1); };
  r.distinctOut = [&](auto) { ++distinctCalls; return SummaryRoutines::Distinct(); };
  ASSERT_FALSE(CalculateFieldStatistics(progress).failed());
  EXPECT_EQ(distinctCalls, 0);
  EXPECT_FALSE(workbench().SummaryDistinctReady);
  for (int row : {1, 2})
    for (int col : {6, 7, 8, 9, 10}) EXPECT_EQ(summaryRow(row).cells[col - 1], "-") << row << "," << col;
  EXPECT_EQ(summaryRow(1).cells[4], "0.5");  // 0 on the -1..1 scale of 0..1
}

// Two complete records with different values always lie on a line and would correlate perfectly,
// and a constant column has no variance to divide by; both cases must come out as 0.
TEST_F(FieldStatisticsTest, ConstantFieldsAndShortPairsCorrelateZero) {
  useColumns({
      {1, 2, 3, 4, 5},      // x1
      {2, 2, 2, 2, 2},      // x2 constant
      {1, NA, NA, NA, 5},   // x3 two complete records
      {5, 3, 4, 1, 2},      // x4
      {1, 2, 3, 4, 6},      // y
  });
  ASSERT_FALSE(CalculateCorrelations(1, progress).failed());
  ASSERT_FALSE(CalculateCorrelations(2, progress).failed());
  const DataSummary& s = dataSummary();
  // Pairs in order (1,2) (1,3) (1,4) (2,3) (2,4) (3,4).
  EXPECT_EQ(s.InputPairCorrelations(1), 0.0);
  EXPECT_EQ(s.InputPairCorrelations(2), 0.0);
  // x1 against x4: -0.8 (hand-worked: sum of products -8 over sqrt(10 x 10)).
  EXPECT_NEAR(s.InputPairCorrelations(3), 0.8, 1e-12);
  EXPECT_EQ(s.OutputCorrelations(2), 0.0);
  EXPECT_EQ(s.OutputCorrelations(3), 0.0);
  // By hand this is 12 over sqrt(10 x 14.8), about 0.986.
  EXPECT_GT(s.OutputCorrelations(1), 0.9);
}

// ab and bc tie at 0.5: ascending leaves ab first, and descending is the exact reverse of the
// whole list, so bc comes first. A stable sort with the comparison turned round would leave ab in
// front and fail here.
TEST(SortedCorrelations, TiesKeepEntryOrderAscendingAndReverseDescending) {
  const std::vector<CorrelationEntry> entries = {{"a", "b", 0.5}, {"a", "c", 0.2}, {"b", "c", 0.5}, {"c", "d", 0.9}};
  auto order = [](const std::vector<CorrelationEntry>& sorted) {
    QStringList names;
    for (const CorrelationEntry& e : sorted) names << e.first + e.second;
    return names;
  };
  EXPECT_EQ(order(sortedCorrelations(entries, true)), QStringList({"ac", "ab", "bc", "cd"}));
  EXPECT_EQ(order(sortedCorrelations(entries, false)), QStringList({"cd", "bc", "ab", "ac"}));
}
