/*
 * Runs the point set builder on tiny tables whose results can be worked out by hand. Most tests
 * load the same five records, take whole-field ranges and default options, change one thing and
 * count the points that remain. The loaded table is shared program state, so each test sets its
 * own before building.
 */
#include "viewer3d/AvPointSets.h"

#include "data/PatternSet.h"
#include "core/ProgramRandom.h"
#include "viewer3d/testing/ViewerFixtures.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {
// Five records of three inputs over [0, 10] each, and a binary output:
//   record  a   b   c   output
//   1       0   0   0   +1
//   2       5   5   5   -1
//   3       10  10  10  +1
//   4       2   missing 2  -1
//   5       8   8   8   missing
void smallTable() {
  setPatterns({{0, 0, 0, 1}, {5, 5, 5, -1}, {10, 10, 10, 1}, {2, kMissingField, 2, -1}, {8, 8, 8, kMissingField}},
              {{0, 10}, {0, 10}, {0, 10}, {-1, 1}});
}

// The filter accepts every record, so nothing is dimmed or dropped unless a test replaces it.
PointSetOptions options(bool classMode) {
  PointSetOptions o;
  o.fields = {1, 2, 3};
  o.fieldNames = {"a", "b", "c"};
  o.classMode = classMode;
  o.inSubPop = [](int32_t) { return true; };
  return o;
}

// No exact values are set, so the builder has to read the texts.
AxisRangeTexts whole() {
  AxisRangeTexts t;
  t.from = {"0", "0", "0"};
  t.to = {"10", "10", "10"};
  return t;
}
}  // namespace

TEST(ViewerPointSets, SplitsByClassAndSkipsMissingValuesAndMissingOutputs) {
  smallTable();
  AxisRangeTexts t = whole();
  PointSets s;
  const PointSetResult r = buildPointSets(options(true), t, s);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(s.count1(), 2);  // records 1 and 3
  EXPECT_EQ(s.count2(), 1);  // record 2; record 4 has a missing b, record 5 a missing output
  EXPECT_TRUE(r.notices.isEmpty());
  // ((v - from) / (to - from) - 0.5) * 1.9 on the scaled form: 0 -> -0.95, 10 -> 0.95, 5 -> 0.
  EXPECT_FLOAT_EQ(s.points1[0], -0.95f);
  EXPECT_FLOAT_EQ(s.points1[3], 0.95f);
  EXPECT_FLOAT_EQ(s.points2[0], 0.0f);
  EXPECT_EQ(s.originPoints, std::vector<float>(6, -1.0f));
}

TEST(ViewerPointSets, OutsideClassModeEveryRecordWithValuesIsOneClass) {
  smallTable();
  AxisRangeTexts t = whole();
  PointSets s;
  ASSERT_TRUE(buildPointSets(options(false), t, s).ok);
  // Record 4 is still left out, because its missing b is one of the axes.
  EXPECT_EQ(s.count1(), 4);  // the missing output does not matter without classes
  EXPECT_EQ(s.count2(), 0);
  EXPECT_FALSE(s.hasPoints2);
}

TEST(ViewerPointSets, RangeTextsAreMendedBeforeTheyAreRead) {
  struct Case {
    const char* name;
    QString from, to;
    QString fromAfter, toAfter;
    bool reset;
    int points;  // class 1 and 2 together, range on axis x only
  };
  // Only records 1, 2 and 3 can count here, with x at 0, 5 and 10: record 4 lacks b and record 5
  // lacks its output. So the range 2 to 8 keeps one point although record 5 has x = 8. A comma
  // typed by the user stays in the box; it is replaced only while reading.
  const Case cases[] = {
      {"From above To swaps", "8", "2", "2", "8", false, 1},  // x in [2, 8]: record 2 (5)
      {"identical texts reset", "5", "5", "0", "10", true, 3},
      {"equal numbers reset", "5", "5.0", "0", "10", true, 3},
      {"comma decimal reads as a point", "4,5", "5,5", "4,5", "5,5", false, 1},
      {"non-numeric From takes the field minimum", "abc", "5", "0", "5", false, 2},
      {"non-numeric To takes the field maximum", "5", "", "5", "10", false, 2},
      {"a record on a bound is inside", "10", "10.5", "10", "10.5", false, 1},
  };
  for (const Case& c : cases) {
    // Loaded afresh for each case, along with new texts, since the builder edits the texts in
    // place.
    smallTable();
    AxisRangeTexts t = whole();
    t.from[0] = c.from;
    t.to[0] = c.to;
    PointSets s;
    const PointSetResult r = buildPointSets(options(true), t, s);
    ASSERT_TRUE(r.ok) << c.name;
    EXPECT_EQ(t.from[0], c.fromAfter) << c.name;
    EXPECT_EQ(t.to[0], c.toAfter) << c.name;
    EXPECT_EQ(r.axisReset[0], c.reset) << c.name;
    EXPECT_EQ(s.count1() + s.count2(), c.points) << c.name;
  }
}

TEST(ViewerPointSets, AMissingValueIsNeverPlottedEvenWhenTheRangeReachesBelowTheMinimum) {
  smallTable();
  AxisRangeTexts t = whole();
  // The lower bound becomes 2 * -100 / 10 - 1 = -21, so the range test alone would let the marker
  // through.
  t.from[1] = "-100";  // -2 on the scaled form lies inside this range
  PointSets s;
  ASSERT_TRUE(buildPointSets(options(false), t, s).ok);
  EXPECT_EQ(s.count1(), 4);  // still not record 4
  // Record 4 has a = 2, which would be drawn at 0.2 * 1.9 - 0.95 = -0.57.
  for (int i = 0; i < s.count1(); ++i) EXPECT_NE(s.points1[3 * i], 2.0f / 10 * 1.9f - 0.95f) << "record 4's x";
}

TEST(ViewerPointSets, FlagsFollowUseSubPopAndDimOthers) {
  smallTable();
  auto onlyRecord3 = [](int32_t record) { return record == 3; };
  struct Case {
    bool useSubPop, dimOthers;
    int points, dimmed;
  };
  // Without dimOthers only record 3 is left, whatever useSubPop says. With it the four complete
  // records stay, and useSubPop decides whether the three outsiders get flag 0 or 1.
  for (const Case c : {Case{true, true, 4, 3}, Case{true, false, 1, 0}, Case{false, true, 4, 0}, Case{false, false, 1, 0}}) {
    PointSetOptions o = options(false);
    o.inSubPop = onlyRecord3;
    o.useSubPop = c.useSubPop;
    o.dimOthers = c.dimOthers;
    AxisRangeTexts t = whole();
    PointSets s;
    ASSERT_TRUE(buildPointSets(o, t, s).ok);
    EXPECT_EQ(s.count1(), c.points) << c.useSubPop << c.dimOthers;
    EXPECT_EQ(std::count(s.inSubPop1.begin(), s.inSubPop1.end(), 0), c.dimmed) << c.useSubPop << c.dimOthers;
  }
}

TEST(ViewerPointSets, AnEmptyClassHasNoPointsAndIsNamedInClassMode) {
  smallTable();
  AxisRangeTexts t = whole();
  t.from[0] = "9";  // only record 3, a true one
  PointSets s;
  const PointSetResult r = buildPointSets(options(true), t, s);
  ASSERT_TRUE(r.ok);
  // The notice is information only; the build still succeeds with one class empty.
  EXPECT_EQ(r.notices, QStringList{"No 'false' values in this range"});
  EXPECT_EQ(s.count1(), 1);
  EXPECT_TRUE(s.points2.empty()) << "no placeholder point at the box centre";
  EXPECT_TRUE(s.inSubPop2.empty());
  // Outside class mode an empty set says nothing.
  t.from[0] = "10.1";
  t.to[0] = "11";
  // The range now lies above every value. The same set is passed again, so its earlier point must
  // disappear: a successful build replaces the contents and adds nothing to them.
  const PointSetResult quiet = buildPointSets(options(false), t, s);
  EXPECT_TRUE(quiet.ok);
  EXPECT_TRUE(quiet.notices.isEmpty());
  EXPECT_TRUE(s.points1.empty());
}

TEST(ViewerPointSets, JitterMovesEachCoordinateByLessThanAFiftiethAndAnewEachTime) {
  smallTable();
  PointSetOptions o = options(false);
  AxisRangeTexts t = whole();
  PointSets plain, first, second;
  ASSERT_TRUE(buildPointSets(o, t, plain).ok);
  o.jitterOn = true;
  // Seeded once, before the first build. The second build continues the same random sequence,
  // which is why its shifts differ.
  RandomizeSeed(7);
  ASSERT_TRUE(buildPointSets(o, t, first).ok);
  ASSERT_TRUE(buildPointSets(o, t, second).ok);
  // Equal sizes make index i the same coordinate in each set; jitter must not add or drop points.
  ASSERT_EQ(first.points1.size(), plain.points1.size());
  bool anyDifferent = false;
  for (size_t i = 0; i < plain.points1.size(); ++i) {
    EXPECT_LT(std::abs(first.points1[i] - plain.points1[i]), 0.05f) << i;
    EXPECT_LT(std::abs(second.points1[i] - plain.points1[i]), 0.05f) << i;
    anyDifferent = anyDifferent || first.points1[i] != second.points1[i];
  }
  EXPECT_TRUE(anyDifferent);
}

TEST(ViewerPointSets, AConstantFieldIsNamedAndTheSetsStayAsTheyWere) {
  // The second field runs from 3 to 3. Its equal texts are first reset to the whole field, which
  // is still empty of width, and only then does the build fail.
  setPatterns({{1, 3, 0, 1}, {2, 3, 1, -1}}, {{1, 2}, {3, 3}, {0, 1}, {-1, 1}});
  PointSetOptions o = options(true);
  o.fieldNames = {"a", "Flat", "c"};
  AxisRangeTexts t;
  t.from = {"1", "3", "0"};
  t.to = {"2", "3", "1"};
  PointSets s;
  // A recognisable old point, to show that the failure leaves it in place even though the first
  // axis had already been handled.
  s.points1 = {0.5f, 0.5f, 0.5f};
  s.inSubPop1 = {1};
  const PointSetResult r = buildPointSets(o, t, s);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.error.contains("Flat")) << r.error.toStdString();
  EXPECT_EQ(s.points1, (std::vector<float>{0.5f, 0.5f, 0.5f}));
}

TEST(ViewerPointSets, TheOutputCanBeAnAxis) {
  smallTable();
  PointSetOptions o = options(false);
  // The table has three inputs, so field 4 is the output.
  o.fields = {1, 2, 4};  // BiasIndex: the output
  AxisRangeTexts t = whole();
  // The output's field runs from -1 to 1, so these bounds keep their values on the scaled form.
  t.from[2] = "-1";
  t.to[2] = "1";
  PointSets s;
  ASSERT_TRUE(buildPointSets(o, t, s).ok);
  // Classes are off, yet the missing output still excludes the record because it is now a
  // coordinate. Record 4 drops out for its missing b.
  EXPECT_EQ(s.count1(), 3);  // record 5's output is missing
  EXPECT_FLOAT_EQ(s.points1[2], 0.95f);   // record 1, output +1
  EXPECT_FLOAT_EQ(s.points1[5], -0.95f);  // record 2, output -1
}
