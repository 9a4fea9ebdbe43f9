// The SVM option page read into the engine's arrays, worked out by hand from the page's
// ranges and defaults; the progress-step estimate and the K-fold cut.
#include "workbench/svmtree/SvmOptions.h"

#include <gtest/gtest.h>

namespace {

// The page is passed by reference, so a test can also check the cell texts and ramReset that the
// reading leaves behind.
SvmOptionArrays gather(SvmPageState& page, int32_t train = 100, int32_t features = 4) {
  return gatherSvmOptionArrays(page, train, features, 0, false);
}

// The constants are checked with model selection on, next to the counts passed in and the defaults
// of empty cells.
TEST(SvmOptionArrays, FixedElementsWhateverThePageShows) {
  SvmPageState page;
  page.performModelSelection = true;
  const SvmOptionArrays o = gather(page);
  EXPECT_EQ(o.integer(2), -1);
  EXPECT_EQ(o.longOption(10), 1);
  EXPECT_EQ(o.longOption(25), 10000000);
  EXPECT_EQ(o.doubleOption(3), 1.0);
  EXPECT_EQ(o.longOption(1), 100);
  EXPECT_EQ(o.longOption(2), 4);
  EXPECT_EQ(o.integer(1), 0) << "no validation set";
  EXPECT_EQ(o.longOption(3), 0);
  EXPECT_EQ(o.longOption(9), 1) << "alpha normalisation not ticked";
  // Empty cells give their defaults and show them.
  EXPECT_EQ(o.longOption(5), 2);
  EXPECT_EQ(o.longOption(6), 12);
  EXPECT_EQ(o.longOption(13), 30) << "30 % of 100 training patterns";
  EXPECT_EQ(o.doubleOption(2), 1000);
  EXPECT_EQ(page.alphaUpper, "1000");
  // The empty limits give 2 and 10, hence 10 - 2 + 1 = 9 steps.
  EXPECT_EQ(o.longOption(23), 9) << "default steps of a 2..10 degree grid";
}

TEST(SvmOptionArrays, MemoryTextBecomesSeventyPercent) {
  struct Case { const char* text; int32_t expected; bool reset; };
  // Refused texts count as 256, and 256 x 0.7 = 179.2 rounds to 179. 128 is the lowest accepted
  // value: 89.6 rounds to 90.
  for (const Case c : {Case{"64", 179, true}, {"abc", 179, true}, {"", 179, true}, {"1000", 700, false},
                       {"512", 358, false}, {"128", 90, false}}) {
    SvmPageState page;
    page.ramText = QString::fromLatin1(c.text);
    EXPECT_EQ(gather(page).longOption(11), c.expected) << c.text;
    EXPECT_EQ(page.ramReset, c.reset) << c.text;
  }
}

TEST(SvmOptionArrays, WholeNumberCellsRoundHalfToEvenAndKeepTheirRange) {
  struct Case { const char* text; int32_t folds; const char* shown; };
  // The fold range is 2 to 10 with default 10. "1" giving 10 shows that a value below the range
  // takes the default instead of being raised to 2; the last text exceeds 32 bits and is refused
  // before the range check.
  for (const Case c : {Case{"2.5", 2, "2"}, {"3.5", 4, "4"}, {"3,5", 4, "4"}, {"7", 7, "7"}, {"11", 10, "10"},
                       {"1", 10, "10"}, {"x", 10, "10"}, {"", 10, "10"}, {"99999999999", 10, "10"}}) {
    SvmPageState page;
    page.nFolds = QString::fromLatin1(c.text);
    EXPECT_EQ(gather(page).longOption(15), c.folds) << c.text;
    EXPECT_EQ(page.nFolds, c.shown) << c.text;
  }
  SvmPageState page;
  // Rounding half up would give 3, which this cell's range of 1 to 3 also admits.
  page.tNN = "2.5";
  EXPECT_EQ(gather(page).longOption(5), 2);
  // The first gather rewrote the cell, so it needs a new text. 7 lies above the maximum of 3.
  page.tNN = "7";
  EXPECT_EQ(gather(page).longOption(5), 2) << "out of range gives the default";
}

TEST(SvmOptionArrays, ConfidenceBoundsBelongToTheRange) {
  struct Case { const char* text; double expected; };
  // Both limits are accepted as they stand, while values just outside them fall back to 0.95.
  // "0,9" covers the comma as separator.
  for (const Case c : {Case{"0.99", 0.99}, {"0.5", 0.5}, {"0.995", 0.95}, {"0.49", 0.95}, {"0,9", 0.9}}) {
    SvmPageState page;
    page.confidence = QString::fromLatin1(c.text);
    EXPECT_EQ(gather(page).doubleOption(4), c.expected) << c.text;
  }
}

TEST(SvmOptionArrays, SearchGridRangesAreRepaired) {
  SvmPageState page;
  // Three ways to need a repair: the first and third pairs are reversed, the second is equal. Each
  // value is valid by itself, so only the comparison within a pair can trigger the reset.
  page.optModel[0] = "1e12";
  page.optModel[1] = "10";
  page.optModel[3] = "5";
  page.optModel[4] = "5";
  page.optModel[6] = "7";
  page.optModel[7] = "3";
  const SvmOptionArrays o = gather(page);
  EXPECT_EQ(o.doubleOption(5), 10);
  EXPECT_EQ(o.doubleOption(6), 1e12);
  EXPECT_EQ(page.optModel[0], "10");
  // The rewritten cell holds the number as formatNumber writes it, not the "1e12" of the source.
  EXPECT_EQ(page.optModel[1], "1e+12");
  EXPECT_EQ(o.doubleOption(7), 1e-10);
  EXPECT_EQ(o.doubleOption(8), 1e10);
  EXPECT_EQ(o.longOption(21), 2);
  EXPECT_EQ(o.longOption(22), 10);
}

TEST(SvmOptionArrays, DegreeStepsFollowTheDegreeRange) {
  struct Case { const char* steps; int32_t expected; };
  // Degrees 5 to 7 make three steps both the maximum and the default, so "4", "1" and an empty
  // cell all end at 3.
  for (const Case c : {Case{"2", 2}, {"3", 3}, {"4", 3}, {"1", 3}, {"", 3}}) {
    SvmPageState page;
    page.optModel[6] = "5";
    page.optModel[7] = "7";
    page.optModel[8] = QString::fromLatin1(c.steps);
    const SvmOptionArrays o = gather(page);
    EXPECT_EQ(o.longOption(21), 5);
    EXPECT_EQ(o.longOption(22), 7);
    EXPECT_EQ(o.longOption(23), c.expected) << c.steps;
  }
}

TEST(SvmOptionArrays, SearchSwitchesNeedATickAShownBoxAndModelSelection) {
  struct Case { bool ticked, shown, selection; int16_t expected; };
  // After the case with everything on, each of the others turns off one condition, so none of the
  // three can be dropped from the test for a search flag unnoticed.
  for (const Case c : {Case{true, true, true, -1}, {true, false, true, 0}, {true, true, false, 0}, {false, true, true, 0}}) {
    SvmPageState page;
    page.aSearch = page.gSearch = page.pSearch = c.ticked;
    page.aSearchShown = page.gSearchShown = page.pSearchShown = c.shown;
    page.performModelSelection = c.selection;
    const SvmOptionArrays o = gather(page);
    for (int k : {5, 6, 7}) EXPECT_EQ(o.integer(k), c.expected) << k;
    // Element 8 follows model selection alone: it stays -1 when the boxes are hidden or not
    // ticked.
    EXPECT_EQ(o.integer(8), c.selection ? -1 : 0);
  }
}

TEST(SvmOptionArrays, OneCellServesBootstrapAndRademacher) {
  SvmPageState bootstrap;
  bootstrap.errEstimate = 3;
  bootstrap.bootstrap = "1";
  SvmOptionArrays o = gather(bootstrap);
  EXPECT_EQ(o.longOption(14), 1);
  // The Rademacher element is filled even though another estimate is chosen; 1 is below its
  // minimum of 2, so it takes the default 10.
  EXPECT_EQ(o.longOption(17), 10);
  EXPECT_EQ(bootstrap.bootstrap, "1") << "a bootstrap count of 1 stays";
  SvmPageState rademacher;
  rademacher.errEstimate = 9;
  rademacher.bootstrap = "1";
  o = gather(rademacher);
  EXPECT_EQ(o.longOption(17), 10);
  // The bootstrap reading first leaves "1" in the cell; the Rademacher reading then replaces it.
  EXPECT_EQ(rademacher.bootstrap, "10") << "the Rademacher estimate shows what it used";
}

TEST(SvmStepEstimate, GridTimesRepetitionsTimesDataCappedAndFloored) {
  // Cells stay empty, so steps and folds take their defaults. cSearch sets both the tick and model
  // selection, since the flag needs the two together.
  auto estimate = [](int32_t train, int32_t features, int errEstimate, bool cSearch, int32_t patterns) {
    SvmPageState page;
    page.errEstimate = errEstimate;
    page.aSearch = cSearch;
    page.performModelSelection = cSearch;
    return svmStepEstimate(gatherSvmOptionArrays(page, train, features, 0, false), patterns);
  };
  EXPECT_EQ(estimate(10, 3, 0, false, 0), 60) << "2 x N x F";
  EXPECT_EQ(estimate(10, 3, 0, false, 100), 100) << "never below PatternCount";
  // 2 x 1000 x 10 = 20000 passes the cap.
  EXPECT_EQ(estimate(1000, 10, 0, false, 0), 5000);
  EXPECT_EQ(estimate(1000, 10, 0, false, 8000), 8000) << "the floor wins over the cap";
  EXPECT_EQ(estimate(5, 2, 2, false, 0), 2 * 6 * 5 * 2) << "leave-one-out: (G + 1)(N + 1) N F";
  // Six default steps make g = 6, and (6 + 1) x 10 x 3 = 210.
  EXPECT_EQ(estimate(10, 3, 0, true, 0), 7 * 10 * 3) << "C search over 6 steps";
  EXPECT_EQ(estimate(10, 3, 4, false, 0), 660) << "ten folds: 2 x 11 x 10 x 3";
  // The product is about 1.6e28, far beyond 64 bits, so it must be compared with the cap before
  // any conversion to an integer.
  EXPECT_EQ(estimate(2000000000, 2000000000, 2, false, 0), 5000) << "an overflowing product";
}

TEST(SvmScoredTrainCount, KFoldUsesTheLargestMultipleOfK) {
  SvmPageState page;
  page.errEstimate = 4;
  page.nFolds = "10";
  // 105 % 10 leaves 5 patterns over, so 100 are scored.
  EXPECT_EQ(svmScoredTrainCount(gatherSvmOptionArrays(page, 105, 2, 0, false)), 100);
  // The fold cell still says 10, but only estimate 4 makes the cut, so all 105 count.
  page.errEstimate = 0;
  EXPECT_EQ(svmScoredTrainCount(gatherSvmOptionArrays(page, 105, 2, 0, false)), 105);
}

}  // namespace
