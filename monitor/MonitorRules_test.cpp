/*
 * Checks the window-free monitor rules by exact example: tables list inputs with the results
 * expected, and the text streamed into an expectation names the failing row. The tests share no
 * fixture or state, so each can run alone. Geometry is compared in whole twips, while legend
 * positions, which come from fractions, get a small tolerance.
 */
#include "monitor/MonitorRules.h"
#include "platform/testing/QStringPrinter.h"

#include <gtest/gtest.h>


TEST(MonitorDescriptions, PairsStartFromTheOutputsTrimmedName) {
  // The name has blanks around it and a capital letter: the blanks must go and the letter case
  // must stay.
  const std::vector<DescriptionPair> pairs = descriptionPairs("  Bad ");
  // The size is asserted, not just expected, because the lines below index the rows.
  ASSERT_EQ(pairs.size(), 6u);
  EXPECT_EQ(pairs[0].bad, "Bad");
  EXPECT_EQ(pairs[0].other, "not Bad");
  const char* const rows[][2] = {{"bad", "good"}, {"respond", "non respond"}, {"winner", "loser"}, {"accept", "decline"},
                                 {"true", "false"}};
  // Row 0 was checked above, so pair r is compared with rows[r - 1].
  for (size_t r = 1; r < 6; ++r) {
    EXPECT_EQ(pairs[r].bad, rows[r - 1][0]) << r;
    EXPECT_EQ(pairs[r].other, rows[r - 1][1]) << r;
  }
}

TEST(MonitorDescriptions, CaptionsTakeTheFirstElevenCharactersAsTyped) {
  struct Case { const char* typed; const char* low; const char* high; const char* bad; };
  // In "defaulted customers" the word takes nine characters, the blank is the tenth and "c" the
  // eleventh, which is where the cut falls. A shorter text is used whole, and an empty one leaves
  // just the fixed parts.
  const Case cases[] = {
      {"bad", "bad get low scores", "bad get high scores", "= bad"},
      {"defaulted customers", "defaulted c get low scores", "defaulted c get high scores", "= defaulted c"},
      // The 11th character a blank: two blanks before "get".
      {"late payer  x", "late payer  get low scores", "late payer  get high scores", "= late payer "},
      {"", " get low scores", " get high scores", "= "},
  };
  for (const Case& c : cases) {
    const GoodBadCaptions captions = goodBadCaptions(c.typed);
    EXPECT_EQ(captions.lowScores, c.low) << c.typed;
    EXPECT_EQ(captions.highScores, c.high) << c.typed;
    EXPECT_EQ(captions.bad, c.bad) << c.typed;
  }
  EXPECT_EQ(aliasCaption("  Score1 "), "= alias for Score1");
  EXPECT_EQ(cohortLimitCaption(), "Fields with fewer than 21 distinct values can be used for grouping.");
}

// The `ticked` input already holds the state after the click, as the function requires. In the row
// that unticks split, Equalise and Probability are both ticked beforehand, so the test sees ticks
// removed as well as boxes hidden. In the row that unticks gain, the exclusion must not fire,
// since box 3 is no longer ticked, and Probability must not come back by itself.
TEST(MonitorDistributionOptions, CascadeHidesAndUnticksAsTheBoxesDepend) {
  using Boxes = std::array<bool, 4>;
  struct Case {
    const char* what;
    Boxes ticked, shown;
    int clicked;
    Boxes wantTicked, wantShown;
  };
  const Case cases[] = {
      {"split ticked shows Equalise", {1, 0, 0, 0}, {1, 0, 0, 0}, 0, {1, 0, 0, 0}, {1, 1, 0, 0}},
      {"equalise ticked shows Probability and Gain", {1, 1, 0, 0}, {1, 1, 0, 0}, 1, {1, 1, 0, 0}, {1, 1, 1, 1}},
      {"split unticked hides and unticks all three", {0, 1, 1, 0}, {1, 1, 1, 1}, 0, {0, 0, 0, 0}, {1, 0, 0, 0}},
      {"gain unticks probability", {1, 1, 1, 1}, {1, 1, 1, 1}, 3, {1, 1, 0, 1}, {1, 1, 1, 1}},
      {"probability unticks gain", {1, 1, 1, 1}, {1, 1, 1, 1}, 2, {1, 1, 1, 0}, {1, 1, 1, 1}},
      {"equalise unticked hides and unticks both", {1, 0, 1, 0}, {1, 1, 1, 1}, 1, {1, 0, 0, 0}, {1, 1, 0, 0}},
      {"unticking gain keeps probability unticked", {1, 1, 0, 0}, {1, 1, 1, 1}, 3, {1, 1, 0, 0}, {1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    DistributionOptions o;
    o.ticked = c.ticked;
    o.shown = c.shown;
    const DistributionOptions after = cascadeDistributionOptions(o, c.clicked);
    // Both arrays are compared in full, so a change to a box the click should not touch also
    // fails.
    EXPECT_EQ(after.ticked, c.wantTicked) << c.what;
    EXPECT_EQ(after.shown, c.wantShown) << c.what;
  }
}

TEST(MonitorFit, TabAndChartAreasFollowTheWindowWithTheDesignSizesAsFloor) {
  // With left 240 and top 840, the tab loses 480 of the width and 1080 of the height. The inner
  // size 11175 x 8295 therefore gives exactly 10695 x 7215, the floor, and an inner size of 0
  // gives negative numbers that the floor replaces.
  const TwipsRect tab{240, 840, 10695, 7215};
  const TwipsRect chart{240, 1140, 9855, 5535};
  struct Case { const char* what; int width, height; TwipsRect wantTab, wantChart; };
  const Case cases[] = {
      // The design's inner size: tab 10710 x 7455, chart areas (W - 440) x (H - 1340).
      {"design size", 11190, 8535, {240, 840, 10710, 7455}, {240, 1140, 10270, 6115}},
      {"too small keeps the floor", 6000, 4000, {240, 840, 10695, 7215}, {240, 1140, 10255, 5875}},
      {"wider by 1000", 12190, 8535, {240, 840, 11710, 7455}, {240, 1140, 11270, 6115}},
      {"exactly at the floor", 11175, 8295, {240, 840, 10695, 7215}, {240, 1140, 10255, 5875}},
      {"minimised, nothing inside", 0, 0, {240, 840, 10695, 7215}, {240, 1140, 10255, 5875}},
  };
  for (const Case& c : cases) {
    // The same area is passed twice to show that the result for one area does not influence the
    // next.
    const MonitorFit fit = fitMonitor(c.width, c.height, tab, {chart, chart});
    EXPECT_EQ(fit.tab, c.wantTab) << c.what;
    ASSERT_EQ(fit.chartAreas.size(), 2u);
    EXPECT_EQ(fit.chartAreas[0], c.wantChart) << c.what;
    EXPECT_EQ(fit.chartAreas[1], fit.chartAreas[0]) << c.what;
  }
  // An area far to the right still keeps 1000 twips.
  const MonitorFit narrow = fitMonitor(11190, 8535, tab, {{10000, 7000, 100, 100}});
  // Only 10710 - 10000 - 200 = 510 twips would be left across and 7455 - 7000 - 200 = 255 down, so
  // both sizes are raised to 1000. The area's left and top stay, even though it then reaches past
  // the tab control.
  EXPECT_EQ(narrow.chartAreas[0], (TwipsRect{10000, 7000, 1000, 1000}));
}

TEST(MonitorLegendPlaces, HomeIsTheTopLeftAndDraggingUsesTheWholeWidth) {
  // The Gini chart's scale: -0.1 to 1.1 across, 1.1 down to -0.1; a legend 0.2 units high
  // (negative along the downward axis); a pad of 105 x 41 pixels.
  const ChartFrame gini{-0.1, 1.1, 1.2, -1.2};
  // The sign must match that of the chart's height. At the bottom the top is then 1.1 + (-1.2 +
  // 0.2) = 0.1, and the legend's 0.2 units end at -0.1.
  const double legendHeight = -0.2;
  EXPECT_DOUBLE_EQ(homePlace(gini).left, -0.1);
  EXPECT_DOUBLE_EQ(homePlace(gini).top, 1.1);
  struct Case { const char* what; double x, y, left, top; };
  const Case cases[] = {
      {"top left corner meets the chart's", 0, 0, -0.1, 1.1},
      {"bottom right: left edge at the right edge, bottom on the bottom", 105, 41, 1.1, 0.1},
      {"middle", 52.5, 20.5, 0.5, 0.6},
      {"pointer left the pad: legend outside, in proportion", 210, -41, 2.3, 2.1},
  };
  // The case outside the pad shows that nothing is clamped: x is 210 / 105 = 2 widths, so left is
  // -0.1 + 2 * 1.2 = 2.3, and y is -41 / 41 = -1, so top is 1.1 + 1.0 = 2.1.
  for (const Case& c : cases) {
    const LegendPlace at = dragPlace(c.x, c.y, 105, 41, gini, legendHeight);
    // Fractions such as 0.1 have no exact binary form, so the sums are compared within 1e-12.
    EXPECT_NEAR(at.left, c.left, 1e-12) << c.what;
    EXPECT_NEAR(at.top, c.top, 1e-12) << c.what;
  }
  // Bottom right: the legend's bottom (top + height) is the chart's bottom edge.
  const LegendPlace corner = dragPlace(105, 41, 105, 41, gini, legendHeight);
  EXPECT_NEAR(corner.top + legendHeight, gini.top + gini.height, 1e-12);
}

TEST(MonitorCells, ReadersTakeTheDefaultForWhatTheyCannotUse) {
  struct IntCase { const char* text; double value; const char* shown; };
  // The bins cell: default 20, minimum 4; halves go to the even neighbour.
  for (const IntCase& c : {IntCase{"abc", 20, "20"}, {"3", 20, "20"}, {"4", 4, "4"}, {"4.5", 4, "4"}, {"5.5", 6, "6"},
                           {" 12 ", 12, "12"}, {"", 20, "20"}, {"40000", 20, "20"}, {"-40000", 20, "20"},
                           {"32767", 32767, "32767"}, {"7,5", 8, "8"}}) {
    // "3" is a valid number but below the minimum, and "40000" does not fit 16 bits; both end at
    // 20, as text does. "7,5" covers the decimal comma and the rounding together: it reads as 7.5,
    // and the even neighbour is 8.
    const CellReading r = readIntegerCell(c.text, 20, 4);
    EXPECT_EQ(r.value, c.value) << c.text;
    // The shown text is built from the accepted value, so " 12 " comes back as "12".
    EXPECT_EQ(r.shown, c.shown) << c.text;
  }
  // The band cell: default 5, at least 0.01.
  struct DoubleCase { const char* text; double value; const char* shown; };
  // 0.01 must pass because the minimum is inclusive, while 0.009 just below it falls back to 5.
  for (const DoubleCase& c : {DoubleCase{"0", 5, "5"}, {"0.01", 0.01, "0.01"}, {"0.009", 5, "5"}, {"x", 5, "5"},
                              {"12.5", 12.5, "12.5"}, {"-3", 5, "5"}}) {
    const CellReading r = readDoubleCell(c.text, 5, 0.01);
    EXPECT_DOUBLE_EQ(r.value, c.value) << c.text;
    EXPECT_EQ(r.shown, c.shown) << c.text;
  }
  // Legend cells: Add (default 0, excluded -9999), Mult (default 1, excluded 0), CS (1, 0).
  struct CellCase { const char* text; double fallback, excluded, value; };
  // The same text can be fine in one cell and excluded in another: 0 is replaced by 1 where 0 is
  // excluded, while the cell that excludes -9999 has 0 as its default.
  for (const CellCase& c : {CellCase{"-9999", 0, -9999, 0}, {"text", 0, -9999, 0}, {" 2.5000", 0, -9999, 2.5},
                            {"0", 1, 0, 1}, {"abc", 1, 0, 1}, {" 0.7500", 1, 0, 0.75}, {"", 1, 0, 1}, {" 2", 1, 0, 2}}) {
    EXPECT_DOUBLE_EQ(readValueCell(c.text, c.fallback, c.excluded).value, c.value) << c.text;
  }
  EXPECT_EQ(readNumberCell("600"), "600");
  EXPECT_EQ(readNumberCell("six hundred"), "");
  EXPECT_EQ(readNumberCell(""), "");
}

TEST(MonitorPalette, SixteenColoursAndCohortsWrapAtFifteen) {
  const std::array<long, 16> p = monitorPalette();
  // The literals read blue, green, red from the left, the reverse of the usual web order.
  EXPECT_EQ(p[0], 0xFF0000) << "RGB(0, 0, 255) is blue";
  EXPECT_EQ(p[1], 0x0000FF);
  EXPECT_EQ(p[2], p[0]) << "entries 0 and 2 are both blue";
  EXPECT_EQ(p[3], 0x008000);
  EXPECT_EQ(p[14], 0xC0C0C0);
  EXPECT_EQ(p[15], 0x00FFFF) << "RGB(255, 255, 0) is yellow";
  EXPECT_EQ(cohortColour(p, 1), p[1]);
  EXPECT_EQ(cohortColour(p, 15), p[0]);
  EXPECT_EQ(cohortColour(p, 16), p[1]);
  // Cohort 15 takes entry 0, blue, and not the yellow entry 15, so the palette's length must not
  // be used as the divisor.
  EXPECT_NE(cohortColour(p, 15), p[15]) << "entry 15 is never drawn";
}
