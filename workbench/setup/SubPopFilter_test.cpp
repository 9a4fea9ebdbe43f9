// The shared sub-population filter engine: checks, evaluation with missing values, counts and
// the count boxes' texts, on small tables and on the credit demo table.
#include "workbench/setup/SubPopFilter.h"

#include "platform/modLocale.h"
#include "workbench/setup/SubPopFixture_test.h"

#include <QDir>
#include <gtest/gtest.h>
#include <cmath>
#include "platform/testing/Demos.h"

namespace {

// Tests that load a small table into the shared data selection, pattern set and workbench, then
// run filter conditions on it and compare 1-based record numbers, counts and messages with
// hand-worked or pandas results. The condition checks and the evaluation are separate calls: the
// checks return a message or an empty string, while the evaluation fills one flag per record and
// returns the counts. Both read the shared state, so a table and its distinct values must be
// installed first. The state is cleared after use so that one test's records don't reach the next.
// Splitting, rounding and panel texts are tested on values passed in directly.
const double NaN = std::nan("");

// Six records: x with a gap at record 3, a numbers-only marker n with a gap at record 4, a
// text marker t; record 6 has a missing output, record 5 is excluded.
SubPopTable smallTable() {
  // Record 5 has a known output but is excluded, and record 6 is the reverse, so the two rules for
  // considered records give different sets of equal size. The column "flat" holds 7 throughout,
  // which gives a field with no range.
  SubPopTable t;
  t.inputs = {"x", "flat"};
  t.markers = {"n", "t"};
  t.inputValues = {{0, 7}, {10, 7}, {NaN, 7}, {20, 7}, {30, 7}, {40, 7}};
  t.markerValues = {{"1", "a"}, {"2", "b"}, {"3", "a"}, {"", "b"}, {"5", "a"}, {"6", "c"}};
  t.outputs = {1, -1, 1, -1, 1, -2};
  t.excluded = {false, false, false, false, true, false};
  return t;
}

// Each test gets a freshly installed table, so it may change marker names or distinct counts
// without affecting the others.
class SubPopOnSmallTable : public ::testing::Test {
 protected:
  void SetUp() override {
    // The order matters: installing replaces the whole workbench, which would wipe distinct tables
    // filled earlier, and filling reads the installed records.
    installSubPopTable(smallTable());
    fillSubPopDistinctTables(30);
  }
  void TearDown() override {
    resetLoadRecords();
    workbench() = Workbench();
  }
  // Records (1-based) in the sub-population.
  static std::vector<int> members(const std::vector<uint8_t>& in) {
    std::vector<int> r;
    for (size_t i = 0; i < in.size(); ++i)
      if (in[i]) r.push_back(static_cast<int>(i) + 1);
    return r;
  }
  // Evaluates without calling checkSubPopConditions, so tests can pass rows the checks would
  // refuse, such as the value "zzz" that no marker holds. The counts stay in the member for the
  // test to inspect afterwards.
  std::vector<int> select(const SubPopConditions& c, SubPopJoin join = SubPopJoin::And,
                          SubPopConsidered rule = SubPopConsidered::OutputKnown) {
    std::vector<uint8_t> in;
    counts = getSubPopCount(c, join, rule, in);
    return members(in);
  }
  SubPopCounts counts;
};

using Records = std::vector<int>;

// Record 3, the gap, meets "<> 10" as well as "= MISSING", but no ordering. Record 6 never appears
// because its output is missing, while the excluded record 5 does. The word "missing" is accepted
// in either case, and an unknown operator such as "like" selects nothing.
TEST_F(SubPopOnSmallTable, MissingInputEqualsOnlyMissingAndMeetsNoOrdering) {
  struct Case {
    const char* equality;
    const char* value;
    Records expected;
  };
  // Hand-worked on x = 0, 10, missing, 20, 30, (40 with a missing output).
  const Case cases[] = {{"<", "25", {1, 2, 4}},      {"<=", "20", {1, 2, 4}}, {">", "5", {2, 4, 5}},
                        {">=", "0", {1, 2, 4, 5}},   {"=", "MISSING", {3}},   {"<>", "missing", {1, 2, 4, 5}},
                        {"<>", "10", {1, 3, 4, 5}},  {"=", "10", {2}},        {"like", "10", {}}};
  for (const Case& c : cases)
    EXPECT_EQ(select({{"x", c.equality, c.value}}), c.expected) << c.equality << " " << c.value;
}

// The values are compared as numbers although markers are stored as text. Record 4 is empty: it
// drops out of "< 4" instead of counting as 0, yet it meets "<> 2".
TEST_F(SubPopOnSmallTable, NumbersOnlyMarkerTreatsAnEmptyValueAsMissing) {
  struct Case {
    const char* equality;
    const char* value;
    Records expected;
  };
  const Case cases[] = {{"<", "4", {1, 2, 3}}, {">=", "2", {2, 3, 5}}, {"<>", "2", {1, 3, 4, 5}}, {"=", "3", {3}}};
  for (const Case& c : cases)
    EXPECT_EQ(select({{"n", c.equality, c.value}}), c.expected) << c.equality << " " << c.value;
}

// An ordering on a text marker selects no record here and does not throw; refusing it with a
// message is the work of checkSubPopConditions.
TEST_F(SubPopOnSmallTable, TextMarkerComparesExactTextForEqualityOnly) {
  EXPECT_EQ(select({{"t", "=", "a"}}), (Records{1, 3, 5}));
  EXPECT_EQ(select({{"t", "<>", "a"}}), (Records{2, 4}));
  EXPECT_EQ(select({{"t", "=", "A"}}), Records{}) << "case-sensitive";
  EXPECT_EQ(select({{"t", ">", "a"}}), Records{});
}

TEST_F(SubPopOnSmallTable, JoinsFlagUnionOrIntersection) {
  // The first row holds for records 1 and 2 and the second for 2 and 4, so Or gives 1, 2, 4 and
  // And leaves only 2.
  const SubPopConditions c = {{"x", "<", "15"}, {"t", "=", "b"}};
  EXPECT_EQ(select(c, SubPopJoin::Or), (Records{1, 2, 4}));
  EXPECT_EQ(select(c, SubPopJoin::And), (Records{2}));
}

// The condition "<> zzz" holds for every marker text, so the result is exactly the set of
// considered records. Both rules consider five, but one drops record 6 and the other record 5.
TEST_F(SubPopOnSmallTable, ConsideredRecordsFollowTheWindow) {
  // Monitor: output known, excluded or not; the viewer: not excluded, output missing or not.
  EXPECT_EQ(select({{"t", "<>", "zzz"}}, SubPopJoin::And, SubPopConsidered::OutputKnown), (Records{1, 2, 3, 4, 5}));
  EXPECT_EQ(counts.considered, 5);
  EXPECT_EQ(select({{"t", "<>", "zzz"}}, SubPopJoin::And, SubPopConsidered::NotExcluded), (Records{1, 2, 3, 4, 6}));
  EXPECT_EQ(counts.considered, 5);
  // Records 1 and 3 are true, 2 and 4 false, and 6 is neither, so the two class counts add up to 4
  // while the sub-population has 5.
  EXPECT_EQ(counts.countTrue, 2);
  EXPECT_EQ(counts.countFalse, 2) << "the missing output is neither true nor false";
  std::vector<uint8_t> all;
  flagAllRecords(SubPopConsidered::NotExcluded, all);
  EXPECT_EQ(members(all), (Records{1, 2, 3, 4, 6}));
  flagAllRecords(SubPopConsidered::OutputKnown, all);
  EXPECT_EQ(members(all), (Records{1, 2, 3, 4, 5}));
}

TEST_F(SubPopOnSmallTable, SharesAreOfAllConsideredRecords) {
  // Only record 1 matches, which is 1 of 5 considered, or 20 %. The true share is 60 % because
  // records 1, 3 and 5 of those five are true; it describes all considered records, not the one
  // selected.
  select({{"x", "=", "0"}});
  EXPECT_EQ(counts.count, 1);
  EXPECT_DOUBLE_EQ(counts.percSubPop, 20.0);
  EXPECT_DOUBLE_EQ(counts.percTrue, 60.0);
  EXPECT_DOUBLE_EQ(counts.percFalse, 40.0);
}

TEST_F(SubPopOnSmallTable, ChecksRefuseWithTheirMessages) {
  struct Case {
    SubPopCondition condition;
    const char* message;
  };
  // For a marker, "=" looks the typed text up among the distinct values, so "5.0" is refused
  // although "5" is present. For an input, "=" and "<>" need a value inside the field's range. The
  // upper limit of 40 comes from record 6, so records with a missing output also count towards the
  // range.
  const Case cases[] = {
      {{"flat", "=", "7"}, "flat holds a single value, so it cannot be used in a condition."},
      {{"x", "=", "ten"}, "x must contain numeric data ."},
      {{"n", ">", "five"}, "n must contain numeric data ."},
      {{"x", ">", "Missing"}, "'missing' requires = or <> "},
      {{"t", ">=", "a"}, "t is a text field, so the equality must be either '=' or '<>' "},
      {{"nofield", "<", "1"}, "nofield is a text field, so the equality must be either '=' or '<>' "},
      {{"t", "=", "d"}, "The value d for t is invalid."},
      {{"n", "=", "5.0"}, "The value 5.0 for n is invalid."},
      {{"nofield", "=", "a"}, "The value a for nofield is invalid."},
      {{"x", "=", "40.5"}, "The value '40.5' selected for field 'x' is outside the range.(0 - 40)"},
      {{"x", "<>", "-0.001"}, "The value '-0.001' selected for field 'x' is outside the range.(0 - 40)"},
  };
  for (const Case& c : cases) EXPECT_EQ(checkSubPopConditions({c.condition}), c.message) << c.message;
  // "n > 5.0" passes because an ordering needs only a number, not one of the listed texts. An
  // input value needs to lie in the range but not to occur in the data: the later row "x = 1"
  // passes that way.
  for (const SubPopCondition& fine : {SubPopCondition{"x", "=", "40"}, SubPopCondition{"x", "<", "0"},
                                      SubPopCondition{"x", "=", "missing"}, SubPopCondition{"n", ">", "5.0"},
                                      SubPopCondition{"n", "=", "5"}, SubPopCondition{"t", "<>", "c"}})
    EXPECT_EQ(checkSubPopConditions({fine}), QString()) << fine.field.toStdString() << fine.equality.toStdString();
  // The first failing row speaks.
  EXPECT_EQ(checkSubPopConditions({{"x", "=", "1"}, {"t", "=", "q"}, {"x", "=", "q"}}), "The value q for t is invalid.");
}

TEST_F(SubPopOnSmallTable, MarkerAboveTheDistinctLimitAcceptsAnyValue) {
  // Column 1 is the marker "t", as markers count from 0. A count of -1 means there were more
  // distinct texts than the limit, so the stored list is incomplete and can't be used to refuse a
  // value.
  workbench().TextDistinctCount(1) = -1;
  EXPECT_EQ(checkSubPopConditions({{"t", "=", "anything"}}), QString());
}

TEST_F(SubPopOnSmallTable, ConditionThatCannotBeEvaluatedThrowsAndFlagsNothing) {
  std::vector<uint8_t> in;
  // The row on "x" alone would select record 1 under Or. The single-valued "flat" still makes the
  // whole call throw, and no flag from the good row remains.
  EXPECT_THROW(getSubPopCount({{"x", "<", "1"}, {"flat", "=", "7"}}, SubPopJoin::Or, SubPopConsidered::OutputKnown, in),
               SubPopError);
  EXPECT_TRUE(std::all_of(in.begin(), in.end(), [](uint8_t f) { return f == 0; }));
}

TEST_F(SubPopOnSmallTable, RangeAndDistinctLookups) {
  // Input columns count from 1 and the value is in field units, not scaled. Both ends of the range
  // 0 to 40 belong to it, with no tolerance.
  EXPECT_TRUE(isInFieldRange(1, 0));
  EXPECT_TRUE(isInFieldRange(1, 40));
  EXPECT_FALSE(isInFieldRange(1, 40.000001));
  EXPECT_FALSE(isInFieldRange(1, -1e-9));
  EXPECT_FALSE(isInFieldRange(9, 1)) << "no such column";
  EXPECT_EQ(getFieldDistinctCount("t"), 3);
  EXPECT_EQ(getFieldDistinctCount("x"), 6) << "the missing code is a value";
  EXPECT_EQ(getFieldDistinctCount("T"), 0);
  EXPECT_EQ(getFieldDistinctCount("none"), 0);
  // Renames the marker "t" to "x". The marker has 3 distinct texts and the input 6 values, so the
  // answer 6 shows which one was found.
  dataSelection().MarkerNames[1] = QStringLiteral("x");
  EXPECT_EQ(getFieldDistinctCount("x"), 6) << "an input of the name comes first";
}

TEST_F(SubPopOnSmallTable, SplitIntoTrainingAndValidationParts) {
  std::vector<uint8_t> in = {1, 1, 0, 1, 0, 1};  // record 6: missing output
  Array2<int32_t> train(1, 6, 1, 1), test(1, 6, 1, 1);
  // Without a random share no draw function is needed. Members 1, 2 and 4 go to validation and,
  // through the last setting, the non-members 3 and 5 go to training. Record 6 is a member but
  // gets no flag in either matrix.
  splitTrainTest(in, {false, 0, true}, train, test, 1, {});
  const auto column = [](const Array2<int32_t>& a) {
    std::vector<int32_t> v;
    for (int r = 1; r <= 6; ++r) v.push_back(a(r, 1));
    return v;
  };
  EXPECT_EQ(column(test), (std::vector<int32_t>{1, 1, 0, 1, 0, 0})) << "a missing output is never flagged";
  EXPECT_EQ(column(train), (std::vector<int32_t>{0, 0, 1, 0, 1, 0}));
  // The draws go in record order to members 1, 2 and 4. With a share of 0.2, 0.1 and 0.2 send
  // records 1 and 4 to validation and 0.5 sends record 2 to training.
  std::vector<double> draws = {0.1, 0.5, 0.2};
  size_t next = 0;
  // The same matrices are used again: records 3 and 5 were in training after the first split and
  // must now be 0, so the column is rewritten in full. Reading with at() makes a fourth draw
  // throw.
  splitTrainTest(in, {true, 0.2, false}, train, test, 1, [&] { return draws.at(next++); });
  EXPECT_EQ(next, 3u) << "one draw per member with a known output";
  EXPECT_EQ(column(test), (std::vector<int32_t>{1, 0, 0, 1, 0, 0})) << "a draw equal to the share validates";
  EXPECT_EQ(column(train), (std::vector<int32_t>{0, 1, 0, 0, 0, 0}));
}

// A typed -2 is a number like any other: only a real gap in the data is missing.
TEST(SubPopNegativeValues, TypedMinusTwoIsAValueNotTheMissingMarker) {
  SubPopTable t;
  t.inputs = {"x"};
  t.markers = {"m"};
  t.inputValues = {{-3}, {-2}, {-1}, {NaN}};
  t.markerValues = {{"a"}, {"a"}, {"a"}, {"a"}};
  t.outputs = {1, -1, 1, -1};
  installSubPopTable(t);
  fillSubPopDistinctTables(30);
  struct Case {
    const char* equality;
    const char* value;
    std::vector<int> expected;
  };
  // Hand-worked on x = -3, -2, -1, missing.
  const Case cases[] = {{">", "-2", {3}},       {"=", "-2", {2}},      {">=", "-2", {2, 3}}, {"<", "-2", {1}},
                        {"<>", "-2", {1, 3, 4}}, {"=", "missing", {4}}, {"<=", "-1", {1, 2, 3}}};
  for (const Case& c : cases) {
    // -2 lies inside the field's range of -3 to -1, so the check accepts it for "=" and "<>" too.
    EXPECT_EQ(checkSubPopConditions({{"x", c.equality, c.value}}), QString()) << c.equality << " " << c.value;
    std::vector<uint8_t> in;
    getSubPopCount({{"x", c.equality, c.value}}, SubPopJoin::And, SubPopConsidered::OutputKnown, in);
    std::vector<int> picked;
    for (size_t i = 0; i < in.size(); ++i)
      if (in[i]) picked.push_back(static_cast<int>(i) + 1);
    EXPECT_EQ(picked, c.expected) << c.equality << " " << c.value;
  }
  // This test has no fixture to clean up after it, so it clears the shared records and workbench
  // itself.
  resetLoadRecords();
  workbench() = Workbench();
}

TEST(SubPopRounding, EightDecimalsAsTheTextFormGives) {
  // Reference: Debian /usr/bin/python3, float('%.8f' % x); except the exact half 1/512,
  // which "0.00000000" rounds away from zero (Python's '%' rounds it to even).
  const struct {
    // 0.123456785 has no exact binary form and its stored value lies just below the half, so it
    // rounds down. 1/512 is exactly 0.001953125, a true half, and goes away from zero with either
    // sign.
    double x, expected;
  } cases[] = {{0.123456785, 0.12345678}, {-0.123456785, -0.12345678}, {0.99999999999, 1.0},
               {1.0 / 3, 0.33333333},     {-2.0 / 3, -0.66666667},    {5.000001e-09, 1e-08},
               {-2.0, -2.0},              {1.0 / 512, 0.00195313},    {-1.0 / 512, -0.00195313}};
  for (const auto& c : cases) EXPECT_EQ(roundTo8Decimals(c.x), c.expected) << c.x;
}

TEST(SubPopPanel, CountBoxTexts) {
  // The separators are shared settings, so they are fixed first; otherwise the expected commas and
  // points would depend on the machine's locale.
  resetNumberSeparators();
  SetEnglishNumberSeparators();
  SubPopCounts c;
  c.count = 12345;
  c.countTrue = 2345;
  c.countFalse = 10000;
  c.percSubPop = 10.3204;
  c.percTrue = 16.7;
  c.percFalse = 83.3;
  SubPopPanelTexts t = subPopPanelTexts(c, true);
  EXPECT_EQ(t.count, "12,345");
  EXPECT_EQ(t.countFalse, "10,000");
  EXPECT_EQ(t.percTot, "10.320 %");
  EXPECT_EQ(t.percTrue, "16.700 %");
  EXPECT_EQ(t.countTruePerc, "18.996 %");  // 2345 * 100 / 12345
  EXPECT_EQ(t.trueLift, "1.14");           // 18.9956 / 16.7
  EXPECT_EQ(t.falseLift, "0.97");          // 81.0044 / 83.3

  // With 2345 of 2345 members true, the false share is 0. Both lift boxes then show the special
  // text instead of a ratio, while the percentage is still printed as a number.
  c.countFalse = 0;
  c.count = c.countTrue;
  t = subPopPanelTexts(c, true);
  EXPECT_EQ(t.trueLift, "wow!");
  EXPECT_EQ(t.falseLift, "wow!");
  EXPECT_EQ(t.countFalsePerc, "0.000 %");

  // An empty sub-population has no class shares to divide, so the four boxes derived from its size
  // show a marker text; the count itself still reads "0".
  c.count = c.countTrue = 0;
  t = subPopPanelTexts(c, true);
  for (const QString& box : {t.countTruePerc, t.countFalsePerc, t.trueLift, t.falseLift}) EXPECT_EQ(box, " *!?");
  EXPECT_EQ(t.count, "0");

  // Without classes, "n/a" replaces every class box, even those that just showed the empty marker.
  // The total share does not depend on classes and stays.
  t = subPopPanelTexts(c, false);
  for (const QString& box : {t.countTrue, t.countFalse, t.percTrue, t.percFalse, t.countTruePerc, t.countFalsePerc,
                             t.trueLift, t.falseLift})
    EXPECT_EQ(box, " n/a");
  EXPECT_EQ(t.percTot, "10.320 %");

  // Swapping the two separators shows that the formatting follows the current settings and not
  // fixed characters. The reset at the end keeps the swap from reaching other tests.
  SetLocaleString(LOCALE_SDECIMAL, QStringLiteral(","));
  SetLocaleString(LOCALE_STHOUSAND, QStringLiteral("."));
  EXPECT_EQ(formatWholeGrouped(1234567), "1.234.567");
  EXPECT_EQ(formatUserFixed(2.5, 3), "2,500");
  resetNumberSeparators();
}

// Counts on demos/credit.csv against pandas 1.5 (Debian's /usr/bin/python3):
//   d = pd.read_csv('demos/credit.csv'); s = d.query(q, engine='python')
//   print(len(s), (s.Bad == 1).sum(), (s.Bad == 0).sum())
// with q as in the comment of each row ("missing" as isna() / notna()). pandas' NaN rules
// (NaN < x and NaN > x false, NaN != x true) are the filter's for missing values.
TEST(SubPopOnCredit, CountsAsPandasQuery) {
  ASSERT_TRUE(installCreditTable(demoFile("credit.csv")));
  struct Case {
    SubPopConditions conditions;
    SubPopJoin join;
    int count, countTrue, countFalse;
  };
  const SubPopJoin And = SubPopJoin::And, Or = SubPopJoin::Or;
  // Neighbouring rows test the edges against each other. "<" and "<=" 30000 differ by one record,
  // 3998 to 3999. The missing and known incomes, 413 and 9587, add up to 10000, and "<> 50000"
  // gives 9999 because the 413 gaps count as different.
  const Case cases[] = {
      {{{"Region", "=", "East"}, {"Income", "<", "30000"}}, And, 1032, 190, 842},
      {{{"Income", "<", "30000"}}, And, 3998, 750, 3248},
      {{{"Income", "<=", "30000"}}, And, 3999, 750, 3249},
      {{{"Income", ">", "100000"}}, And, 66, 5, 61},
      {{{"Income", ">=", "100000"}}, And, 66, 5, 61},
      {{{"Income", "=", "missing"}}, And, 413, 64, 349},
      {{{"Income", "<>", "Missing"}}, And, 9587, 1606, 7981},
      {{{"Income", "<>", "50000"}}, And, 9999, 1670, 8329},
      {{{"Residence", "=", "Owner"}, {"Region", "=", "West"}}, Or, 6388, 964, 5424},
      {{{"Residence", "<>", "Owner"}, {"Age", ">=", "60"}, {"DelinquentPayments", ">", "2"}}, And, 4, 4, 0},
      {{{"YearsAtAddress", "=", "missing"}, {"Income", "=", "missing"}}, Or, 702, 117, 585},
      {{{"Age", "=", "30"}}, And, 232, 48, 184},
      {{{"ShoeSize", "<=", "40.5"}}, And, 4250, 706, 3544},
      {{{"Residence", "<>", "Owner"}}, And, 4818, 980, 3838},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(checkSubPopConditions(c.conditions), QString()) << c.count;
    std::vector<uint8_t> in;
    const SubPopCounts n = getSubPopCount(c.conditions, c.join, SubPopConsidered::OutputKnown, in);
    EXPECT_EQ(n.count, c.count);
    EXPECT_EQ(n.countTrue, c.countTrue) << c.count;
    EXPECT_EQ(n.countFalse, c.countFalse) << c.count;
    // All 10000 records are considered, so a count divided by 100 is the percentage: 1032 gives
    // 10.32. The true share stays 16.7 for every condition because it covers all considered
    // records.
    EXPECT_DOUBLE_EQ(n.percSubPop, c.count / 100.0);
    EXPECT_DOUBLE_EQ(n.percTrue, 16.7);
  }
  resetLoadRecords();
  workbench() = Workbench();
}

}  // namespace
