/*
 * Checks the column statistics against values from R, cases worked by hand and a direct count over
 * random data. table() supplies one 8 x 5 matrix and kExpected one row of results per column; the
 * matrix routines and their output-column twins are held against the same rows. The two frequency
 * tables have small inputs of their own, with limits that are roomy, exact and too small.
 */
#include "numeric/ColumnStats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <limits>
#include <string>
#include <vector>

namespace {
constexpr int32_t kN = 8, kFields = 5, kMissing = -2;

// Five columns of eight patterns: missing entries, ties, all missing, constant, all
// distinct, and present values just around the missing code (two of them sort below it).
const std::vector<double>& table() {
  // Stored column by column, so column f, counted from 0, starts at element 8 f. The vector is
  // static, which keeps the pointers taken from it valid for later calls.
  static const std::vector<double> values = {
      0.1, -2, 0.5, 0.3, 0.5, -0.7, -2, 0.2,
      -2, -2, -2, -2, -2, -2, -2, -2,
      0.4, 0.4, 0.4, 0.4, 0.4, 0.4, 0.4, 0.4,
      -1, 1, 0, 0.25, -0.25, 0.75, -0.5, 0.5,
      -2.0000001, -1.9999999, -2, 0.3, 0.3, 0.3, -2, 0.9};
  return values;
}

// The initialisers of kExpected follow this member order. present is a double because the mean
// routines deliver their counts as doubles.
struct Expected {
  double mean, sd, present, percentMissing, median;
  int32_t distinct;
  double mode;
  int32_t frequency;
  double maximum, minimum;
};

// Values from R 4.2 over the entries other than -2: mean(), sd(), sort(p)[floor(m/2)+1]
// (the upper middle), length(unique()), the first of which.max(table()) and max/min.
const Expected kExpected[kFields] = {
    {0.15000000000000002, 0.44609416046390921, 6, 25, 0.3, 5, 0.5, 2, 0.5, -0.7},
    {NAN, -0.0, 0, 100, -2, 0, 0.0, 0, std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max()},
    {0.4, 0.0, 8, 0, 0.4, 1, 0.4, 8, 0.4, 0.4},
    {0.09375, 0.66731739075195695, 8, 0, 0.25, 8, -1, 1, 1, -1},
    {-0.36666666666666664, 1.2863384728238016, 6, 25, 0.3, 4, 0.3, 3, 0.9, -2.0000001},
};
}  // namespace

// Column 1 shows the arithmetic: its six present values add up to 0.9, the mean is 0.15, and 2
// missing of 8 make 25 percent. Counts and these percentages are exact in binary and compared as
// such; means and deviations get a tolerance.
TEST(ColumnStats, MeanSpreadAndMissingCountsMatchR) {
  std::vector<double> means(kFields), present(kFields), missing(kFields), pctMissing(kFields), pctPresent(kFields),
      sds(kFields);
  FvarMean(table().data(), &kN, &kFields, &kMissing, means.data(), present.data(), missing.data(), pctMissing.data(),
           pctPresent.data(), sds.data());
  for (int f = 0; f < kFields; ++f) {
    const Expected& e = kExpected[f];
    // NaN fails a comparison even with itself, so the column without present values needs its own
    // check.
    if (std::isnan(e.mean))
      EXPECT_TRUE(std::isnan(means[f])) << f;
    else
      EXPECT_NEAR(means[f], e.mean, 1e-15) << f;
    EXPECT_NEAR(sds[f], e.sd, 1e-15) << f;
    EXPECT_EQ(present[f], e.present) << f;
    EXPECT_EQ(missing[f], kN - e.present) << f;
    EXPECT_EQ(pctMissing[f], e.percentMissing) << f;
    EXPECT_EQ(pctPresent[f], 100 - e.percentMissing) << f;
  }
  // EXPECT_NEAR takes 0.0 and -0.0 for the same, so the sign is tested separately.
  EXPECT_TRUE(std::signbit(sds[1]));  // sqrt(0 / -1): a column without present values
}

TEST(ColumnStats, OutputColumnVariantsMatchTheirMatrixTwins) {
  // 99 is not the number of columns; matching results show that the third argument has no
  // influence.
  const int32_t ignored = 99;
  for (int f = 0; f < kFields; ++f) {
    const double* column = table().data() + f * kN;
    double mean, present, missing, pm, pp, sd, hi, lo, mode, median;
    FvarMeanOut(column, &kN, &ignored, &kMissing, &mean, &present, &missing, &pm, &pp, &sd);
    EXPECT_EQ(present, kExpected[f].present) << f;
    if (!std::isnan(kExpected[f].mean)) {
      EXPECT_NEAR(mean, kExpected[f].mean, 1e-15) << f;
    }
    EXPECT_NEAR(sd, kExpected[f].sd, 1e-15) << f;
    FvarMaxMinOut(column, &kN, &ignored, &kMissing, &hi, &lo);
    EXPECT_EQ(hi, kExpected[f].maximum) << f;
    EXPECT_EQ(lo, kExpected[f].minimum) << f;
    std::vector<double> work(kN), sorted(kN);
    std::vector<int32_t> ranks(kN);
    int32_t distinct, frequency;
    FvarDistinctOut(work.data(), sorted.data(), ranks.data(), column, &kN, &ignored, &kMissing, &distinct, &mode,
                    &frequency, &median);
    EXPECT_EQ(distinct, kExpected[f].distinct) << f;
    EXPECT_EQ(mode, kExpected[f].mode) << f;
    EXPECT_EQ(frequency, kExpected[f].frequency) << f;
    EXPECT_EQ(median, kExpected[f].median) << f;
  }
}

// Column 1 has the minimum -0.7 and not -2, so missing entries are skipped. Column 5 holds a
// present value below the code, -2.0000001, which has to be found as its minimum.
TEST(ColumnStats, ExtremesSkipMissingAndKeepStartValuesForEmptyColumns) {
  std::vector<double> maxima(kFields), minima(kFields);
  FvarMaxMin(table().data(), &kN, &kFields, &kMissing, maxima.data(), minima.data());
  for (int f = 0; f < kFields; ++f) {
    EXPECT_EQ(maxima[f], kExpected[f].maximum) << f;
    EXPECT_EQ(minima[f], kExpected[f].minimum) << f;
  }
}

// In column 5 six values are present: three are passed over and the fourth, 0.3, is the median,
// while its three occurrences also make it the mode.
TEST(ColumnStats, DistinctModeAndMedianMatchR) {
  std::vector<double> work(kN), sorted(kN), modes(kFields), medians(kFields);
  std::vector<int32_t> ranks(kN), counts(kFields), frequencies(kFields);
  FvarDistinct(work.data(), sorted.data(), ranks.data(), table().data(), &kN, &kFields, &kMissing, counts.data(),
               modes.data(), frequencies.data(), medians.data());
  for (int f = 0; f < kFields; ++f) {
    EXPECT_EQ(counts[f], kExpected[f].distinct) << f;
    EXPECT_EQ(modes[f], kExpected[f].mode) << f;
    EXPECT_EQ(frequencies[f], kExpected[f].frequency) << f;
    EXPECT_EQ(medians[f], kExpected[f].median) << f;
  }
  // The work arrays hold the last column, its order and its ranks.
  const double* last = table().data() + 4 * kN;
  EXPECT_EQ(work, std::vector<double>(last, last + kN));
  // These are pattern numbers in ascending order of value, ties in their original order: -2 stands
  // at patterns 3 and 7, 0.3 at 4, 5 and 6.
  EXPECT_EQ(ranks, (std::vector<int32_t>{1, 3, 7, 2, 4, 5, 6, 8}));
  // One present value sorts ahead of the missing entries here, so a scan that merely skipped a
  // head of missing codes would go wrong.
  EXPECT_EQ(sorted, (std::vector<double>{-2.0000001, -2, -2, -1.9999999, 0.3, 0.3, 0.3, 0.9}));

  for (int32_t field = 1; field <= kFields; ++field)
    EXPECT_EQ(FvarDistinct1(work.data(), sorted.data(), ranks.data(), table().data(), &kN, &kFields, &kMissing, &field),
              kExpected[field - 1].distinct)
        << field;
}

TEST(ColumnStats, SmallSortedColumnsWorkedByHand) {
  struct Case { std::vector<double> values; int32_t distinct; double mode; int32_t frequency; double median; };
  // The rows cover one present value behind missing ones, a tie for the mode between 0.2 and 0.3,
  // four single values in falling order with mode 0.1 and upper middle 0.3, and a lone value.
  const Case cases[] = {
      {{-2, -2, 0.4}, 1, 0.4, 1, 0.4},
      {{0.1, 0.2, 0.2, 0.3, 0.3}, 3, 0.2, 2, 0.2},
      {{0.4, 0.3, 0.2, 0.1}, 4, 0.1, 1, 0.3},
      {{0.7}, 1, 0.7, 1, 0.7},
  };
  const int32_t ignored = 0;
  for (const Case& c : cases) {
    const int32_t n = static_cast<int32_t>(c.values.size());
    std::vector<double> work(n), sorted(n);
    std::vector<int32_t> ranks(n);
    // No case expects -1, so an output left unwritten would show.
    int32_t distinct = -1, frequency = -1;
    double mode = -1, median = -1;
    FvarDistinctOut(work.data(), sorted.data(), ranks.data(), c.values.data(), &n, &ignored, &kMissing, &distinct,
                    &mode, &frequency, &median);
    EXPECT_EQ(distinct, c.distinct) << c.values[0];
    EXPECT_EQ(mode, c.mode) << c.values[0];
    EXPECT_EQ(frequency, c.frequency) << c.values[0];
    EXPECT_EQ(median, c.median) << c.values[0];
  }
}

TEST(ColumnStats, NumericFrequencyTableCountsTheMissingCodeAndStopsAtTheLimit) {
  // Two fields; the table is limit x 2 and column 2 is written from row 1 of its own column.
  const int32_t n = 4, field = 2, ignored = 0;
  const std::vector<double> patterns = {9, 9, 9, 9, 0.5, -2, 0.5, -2};
  std::vector<double> work(n), sorted(n);
  std::vector<int32_t> ranks(n);
  struct Case { int32_t limit; int32_t result; };
  // The counted column has two runs, -2 and 0.5. Limit 3 leaves a spare row, limit 2 fits exactly,
  // and limit 1 gives -1 when 0.5 turns up.
  for (auto [limit, result] : {Case{3, 2}, {2, 2}, {1, -1}}) {
    std::vector<double> values(2 * limit, 7);
    std::vector<int32_t> counts(2 * limit, 7);
    EXPECT_EQ(DistinctNumericCount(work.data(), sorted.data(), ranks.data(), &limit, &field, &ignored, &n,
                                   patterns.data(), values.data(), counts.data(), &ignored),
              result)
        << limit;
    // Column 2 starts at element limit. The check holds for limit 1 too, since the first run is
    // stored before the second finds the table full.
    EXPECT_EQ(values[limit], -2) << limit;
    EXPECT_EQ(counts[limit], 2) << limit;
    // With limit 1 the table has two elements, and limit + 1 would lie past its end.
    if (limit >= 2) {
      EXPECT_EQ(values[limit + 1], 0.5);
      EXPECT_EQ(counts[limit + 1], 2);
    }
    EXPECT_EQ(values[0], 7) << "column 1 untouched";
  }
}

TEST(ColumnStats, TextFrequencyTableIgnoresTrailingBlanksAndAddsToCounts) {
  const std::string longA(300, 'a');
  const std::string longB = std::string(256, 'a') + "b";  // differs only past the field length
  // Two columns of eight rows, column by column; column 2 is counted.
  const char* texts[] = {"x", "x", "x", "x", "x", "x", "x", "x",
                         "red", "red  ", "  ", longA.c_str(), longB.c_str(), nullptr, "red", "blue"};
  const int32_t rows = 8, firstColumn = 1, ignored = 0;
  // The four distinct texts fill limit 4 exactly and leave a spare entry with 5. The limit also
  // moves the start of column 2 in counts, from element 4 to 5.
  for (int32_t limit : {4, 5}) {
    std::vector<char> distinct(limit * kTextEntryBytes, '?');
    std::vector<int32_t> counts(2 * limit, 0);
    counts[limit] = 10;  // already there: added to
    EXPECT_EQ(DistinctTextCount(limit, 2, texts, &rows, distinct.data(), counts.data(), firstColumn, &ignored), 4);
    EXPECT_STREQ(distinct.data(), "red");
    EXPECT_STREQ(distinct.data() + kTextEntryBytes, "");
    EXPECT_EQ(std::string(distinct.data() + 2 * kTextEntryBytes), std::string(256, 'a'));
    EXPECT_STREQ(distinct.data() + 3 * kTextEntryBytes, "blue");
    // The three forms of red add to the 10 already there. The blank text and the null pointer
    // share the empty entry, and the two long texts share theirs because both are cut to 256
    // characters.
    EXPECT_EQ(std::vector<int32_t>(counts.begin() + limit, counts.begin() + limit + 4),
              (std::vector<int32_t>{13, 2, 2, 1}));
    EXPECT_EQ(std::vector<int32_t>(counts.begin(), counts.begin() + limit), std::vector<int32_t>(limit, 0));
  }
  // The fourth distinct text, blue, stands in the last row, so the limit is exceeded only there.
  const int32_t limit = 3;
  std::vector<char> distinct(limit * kTextEntryBytes);
  std::vector<int32_t> counts(2 * limit, 0);
  EXPECT_EQ(DistinctTextCount(limit, 2, texts, &rows, distinct.data(), counts.data(), firstColumn, &ignored), -1);
}

TEST(ColumnStats, LongColumnsMatchADirectCount) {
  // Long enough for the ranking's linear-time path; the reference sorts the present values
  // and counts runs directly.
  const int32_t n = 5000, fields = 2, ignored = 0;
  std::mt19937 engine(5);
  std::uniform_int_distribution<int> pick(-60, 60);
  std::vector<double> patterns(static_cast<size_t>(n) * fields);
  for (double& v : patterns) {
    const int k = pick(engine);
    // Draws from 56 to 60 become missing and the others fall on 116 possible values from -1 to
    // 55/60, so 5000 patterns are bound to contain many ties.
    v = k > 55 ? -2.0 : k / 60.0;
  }
  std::vector<double> work(n), sorted(n), modes(fields), medians(fields);
  std::vector<int32_t> ranks(n), counts(fields), frequencies(fields);
  FvarDistinct(work.data(), sorted.data(), ranks.data(), patterns.data(), &n, &fields, &kMissing, counts.data(),
               modes.data(), frequencies.data(), medians.data());
  for (int f = 0; f < fields; ++f) {
    std::vector<double> present;
    std::map<double, int> runs;
    for (int p = 0; p < n; ++p) {
      const double v = patterns[static_cast<size_t>(f) * n + p];
      if (v == -2.0) continue;
      present.push_back(v);
      ++runs[v];
    }
    std::sort(present.begin(), present.end());
    // The map runs in ascending order and the comparison is strict, so the smallest of equally
    // frequent values wins, the same rule as in distinctOf.
    auto mode = runs.begin();
    for (auto it = runs.begin(); it != runs.end(); ++it)
      if (it->second > mode->second) mode = it;
    EXPECT_EQ(counts[f], static_cast<int32_t>(runs.size())) << f;
    EXPECT_EQ(modes[f], mode->first) << f;
    EXPECT_EQ(frequencies[f], mode->second) << f;
    // Index size / 2 is the upper middle for an even count, and it needs at least one present
    // value.
    EXPECT_EQ(medians[f], present[present.size() / 2]) << f;
  }
  const double* last = patterns.data() + n;
  EXPECT_EQ(work, std::vector<double>(last, last + n));
  EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
  // The output column given as its own work array still comes out right.
  std::vector<double> column(last, last + n);
  // column is passed both as input and as workValues, which takes the overlapping branch of
  // sortColumn. The results must equal those found for the second field with separate arrays.
  int32_t distinct = 0, frequency = 0;
  double mode = 0, median = 0;
  FvarDistinctOut(column.data(), sorted.data(), ranks.data(), column.data(), &n, &ignored, &kMissing, &distinct, &mode,
                  &frequency, &median);
  EXPECT_EQ(distinct, counts[1]);
  EXPECT_EQ(median, medians[1]);
}
