/*
 * Checks the setup functions mostly through tables of cases, each row holding the arguments and
 * the expected result, with the row's input streamed into the failure message. Algorithms are
 * given as bare numbers, so the tables also pin the numeric values of the codes: -1 for data
 * recoding and 0 to 7 in the order of the names list. Two tests touch surroundings that the
 * functions use: one captures message boxes, the other switches the decimal separator and resets
 * it. The last test covers MemoryPercentAvailable, which yields percentages of the kind the memory
 * text shows.
 */
#include "workbench/setup/AlgorithmSetup.h"

#include "platform/testing/Responders.h"
#include "platform/modLocale.h"
#include "platform/modMemory.h"
#include "workbench/setup/Workbench.h"

#include <gtest/gtest.h>

namespace {
TEST(AlgorithmSetup, DistinctLimitFromTheStoredClassLimit) {
  struct Case { const char* stored; int32_t expected; };
  // "1" and "-4" are raised to 2, "5000" is cut to 1000 and "x" takes the default 30. "2.5" gives
  // 2 and "3.5" gives 4, so the text conversion rounds halves to the even neighbour too.
  for (const Case& c : {Case{"30", 30}, Case{"1", 2}, Case{"", 30}, Case{"x", 30}, Case{"2", 2}, Case{"75", 75},
                        Case{"-4", 2}, Case{"2.5", 2}, Case{"3.5", 4}, Case{"5000", 1000}})
    EXPECT_EQ(distinctLimitFromSetting(c.stored), c.expected) << c.stored;
}

TEST(AlgorithmSetup, BinLimitFromMaxBinsAndTheRecordCount) {
  // A quarter of the records, halves to the even neighbour: 146 / 4 = 36.5 gives 36,
  // 150 / 4 = 37.5 gives 38; 200 / 4 = 50 is above 40 and leaves it.
  struct Case { const char* stored; int32_t records; int32_t expected; };
  // With 1000 records the quarter is 250 and plays no part, so "abc" shows the default 30 and "1"
  // the lower bound 2. With 6 records the quarter is 1.5, which rounds to 2.
  for (const Case& c : {Case{"40", 146, 36}, Case{"40", 150, 38}, Case{"40", 200, 40}, Case{"abc", 1000, 30},
                        Case{"1", 1000, 2}, Case{"40", 6, 2}, Case{"40", 0, 0}})
    EXPECT_EQ(binLimitFromSetting(c.stored, c.records), c.expected) << c.stored << " " << c.records;
}

TEST(AlgorithmSetup, AlgorithmAndSubAlgorithmNames) {
  // Must be in place before the first lookup, since it records the boxes that unknown codes raise.
  ScopedMsgBoxResponder boxes;
  const char* names[] = {"Logistic Regression", "Neural Network", "Support Vector Machine", "Scorecard Builder",
                         "Variable Ranker",     "Decision Tree",  "Boosting Neural",        "Decision Forest"};
  // The array index is the code, so reordering either the names or the enum values breaks this
  // loop.
  for (int32_t code = 0; code < 8; ++code) EXPECT_EQ(GetAlgorithmName(code), names[code]) << code;
  EXPECT_EQ(GetLogisticAlgorithmName(0), "BFGS");
  EXPECT_EQ(GetLogisticAlgorithmName(1), "Backprop");
  EXPECT_EQ(GetLogisticAlgorithmName(2), "Iterative Least Squares");
  // Asked before the unknown codes below, which do raise boxes; moved after them, it would fail.
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(GetAlgorithmName(8), "???");
  EXPECT_EQ(GetLogisticAlgorithmName(3), "???");
  // One prompt for each of the two unknown lookups, with the same text for both kinds of name.
  EXPECT_EQ(boxes.prompts(), QStringList({"Unidentified Algorithm!", "Unidentified Algorithm!"}));
}

TEST(AlgorithmSetup, CaptionModelNameIconAndDescriptionPerAlgorithm) {
  // The icon is a plain int here, so only algorithms that set a picture fit this table; boosting
  // and the placeholder cases are checked further down.
  struct Case { int32_t algorithm, logistic; const char* caption; const char* model; int icon; };
  for (const Case& c : {Case{-1, 0, "Data Recoder", "Korvalen_Transformed", 6},
                        Case{0, 2, "Logistic Regression", "Korvalen_Logistic_Tamsel", 3},
                        Case{0, 1, "Logistic Regression", "Korvalen_Logistic_BP", 3},
                        Case{0, 0, "Logistic Regression", "Korvalen_Logistic_BFGS", 3},
                        Case{1, 0, "Neural Network", "Korvalen_ProbNet", 2},
                        Case{2, 0, "Support Vector Machine", "Korvalen_cSVM", 7},
                        Case{3, 0, "Scorecard Builder", "Scorecard_Builder", 4},
                        Case{4, 0, "Variable Ranker", "Variable_Ranker", 5},
                        Case{5, 0, "Decision Tree", "Korvalen_Tree", 1}}) {
    const AlgorithmTexts t = algorithmTexts(c.algorithm, c.logistic);
    EXPECT_EQ(t.caption, c.caption) << c.algorithm;
    EXPECT_EQ(t.modelName, c.model) << c.algorithm;
    // ASSERT rather than EXPECT: it leaves the test at once, so the next check never dereferences
    // an empty optional.
    ASSERT_TRUE(t.icon) << c.algorithm;
    EXPECT_EQ(*t.icon, c.icon) << c.algorithm;
    // Data recoding (-1) is the one row without a description, which leaves the previous text in
    // place.
    EXPECT_EQ(t.aboutText.has_value(), c.algorithm != -1) << c.algorithm;
  }
  // The literal \r\n pins the line break that kCrLf adds, here one and in the scorecard text two
  // for a blank line.
  EXPECT_EQ(*algorithmTexts(0, 1).aboutText,
            "Logistic regression trained with Back Propagation of Error.\r\nThis is the most memory efficient algorithm.");
  EXPECT_EQ(*algorithmTexts(3, 0).aboutText,
            "Scorecard model builder.\r\n\r\nAdds inputs one at a time based on the marginal information values. "
            "Model output is a probability and a calibrated score.");
  // Boosting keeps the icon; the codes without a builder, and logistic without a
  // sub-algorithm, read "Yet to be implemented!".
  const AlgorithmTexts boosting = algorithmTexts(6, 0);
  EXPECT_EQ(boosting.caption, "Boosting Neural");
  EXPECT_EQ(boosting.modelName, "Korvalen_BoostingNeural");
  EXPECT_FALSE(boosting.icon);
  EXPECT_EQ(*boosting.aboutText, "Boosting Neural Net");
  // 7 is Decision Forest, known by name only, 8 is beyond the list, and 0 with -1 is logistic
  // regression with no sub-algorithm. The three end in the same placeholder texts.
  for (auto [algorithm, logistic] : {std::pair{7, 0}, std::pair{8, 0}, std::pair{0, -1}}) {
    const AlgorithmTexts t = algorithmTexts(algorithm, logistic);
    EXPECT_EQ(t.caption, "Yet to be implemented!") << algorithm;
    EXPECT_EQ(t.modelName, "Korvalen_Transformed") << algorithm;
    EXPECT_EQ(*t.aboutText, "Hmm!") << algorithm;
    EXPECT_FALSE(t.icon) << algorithm;
  }
}

TEST(AlgorithmSetup, IntegerCellLimitsPerAlgorithm) {
  struct Case { int32_t algorithm, logistic, inputs; const char* label; int min, max, step, value; };
  // Logistic regression has a row per sub-algorithm because its limits differ; the other rows pass
  // -1 to show that they need none. The two rows for code 3 show the maximum following the inputs:
  // 7 inputs give 7, 0 inputs give 1.
  for (const Case& c : {Case{0, 2, 5, "Maximum Iterations", 1, 100, 1, 25},
                        Case{0, 1, 5, "Maximum Iterations", 1, 10000, 100, 100},
                        Case{0, 0, 5, "Maximum Iterations", 1, 100, 1, 50},
                        Case{1, -1, 5, "Maximum Iterations", 1, 10000, 100, 100},
                        Case{3, -1, 7, "Build Depth", 1, 7, 1, 1},
                        Case{3, -1, 0, "Build Depth", 1, 1, 1, 1},
                        Case{5, -1, 7, "Required cases for split to occur", 1, 1000, 10, 100}}) {
    const auto cell = iterationCell(c.algorithm, c.logistic, c.inputs);
    ASSERT_TRUE(cell) << c.algorithm;
    EXPECT_EQ(cell->label, c.label) << c.algorithm;
    EXPECT_EQ(cell->minimum, c.min) << c.algorithm;
    EXPECT_EQ(cell->maximum, c.max) << c.algorithm;
    EXPECT_EQ(cell->step, c.step) << c.algorithm;
    EXPECT_EQ(cell->value, c.value) << c.algorithm;
  }
  // These codes have no iteration cell even with logistic 0, a valid sub-algorithm, so that
  // argument has no effect outside code 0.
  for (int32_t other : {-1, 2, 4, 6, 7, 8}) EXPECT_FALSE(iterationCell(other, 0, 5)) << other;
  EXPECT_FALSE(iterationCell(0, -1, 5));

  const auto neurons = neuronsCell(1);
  ASSERT_TRUE(neurons);
  EXPECT_EQ(neurons->label, "Hidden Neurons");
  EXPECT_EQ(std::tuple(neurons->minimum, neurons->maximum, neurons->value), std::tuple(2, 10, 2));
  // Scorecard builder, variable ranker and decision tree share one bins cell, so a change for one
  // of them has to be split off in neuronsCell and here.
  for (int32_t binned : {3, 4, 5}) {
    const auto bins = neuronsCell(binned);
    ASSERT_TRUE(bins) << binned;
    EXPECT_EQ(bins->label, "Bins per Variable");
    EXPECT_EQ(std::tuple(bins->minimum, bins->maximum, bins->value), std::tuple(2, 50, 20));
  }
  EXPECT_FALSE(neuronsCell(0));
  const IntegerCell removal = removalCell();
  EXPECT_EQ(std::tuple(removal.minimum, removal.maximum, removal.step, removal.value), std::tuple(1, 1000, 1, 1));
}

TEST(AlgorithmSetup, ValidationShareCaptionByEnsembleRemovalAndAlgorithm) {
  const QString stage = "of patterns to exclude at each stage";
  const QString model = "of patterns to exclude in each model";
  const QString independent = "of patterns as an independent validation set";
  struct Case { bool ensemble, ticked; int32_t algorithm; QString expected; };
  // The first row has both flags set and expects the stage wording, which proves that the tick
  // outranks the ensemble. Rows three to five differ only in the algorithm: 0 and 1 react to the
  // tick, 3 does not.
  for (const Case& c : {Case{true, true, 3, stage}, Case{true, false, 0, model}, Case{false, true, 0, stage},
                        Case{false, true, 1, stage}, Case{false, true, 3, independent},
                        Case{false, false, 1, independent}})
    EXPECT_EQ(validationShareCaption(c.ensemble, c.ticked, c.algorithm), c.expected)
        << c.ensemble << c.ticked << c.algorithm;
}

TEST(AlgorithmSetup, ProgressBarRunsToMaxAndStartsAgainAtMin) {
  struct Case { double min, max, value, expected; };
  // Whole numbers this small are exact as doubles, so EXPECT_EQ needs no tolerance. The row with
  // 12 starts above its maximum of 10 and expects the restart at 5, not a clamp to 10.
  for (const Case& c : {Case{0, 100, 0, 1}, Case{0, 100, 99, 100}, Case{0, 100, 100, 0}, Case{5, 10, 10, 5},
                        Case{5, 10, 12, 5}})
    EXPECT_EQ(nextProgressValue(c.min, c.max, c.value), c.expected) << c.value;
}

TEST(AlgorithmSetup, MemoryTextAndBoldThreshold) {
  resetNumberSeparators();
  // percentText reads this setting on each call, so the same function gives points here and commas
  // after the next switch. The resets before and after keep the test independent of the machine's
  // locale and of the other tests.
  SetLocaleString(LOCALE_SDECIMAL, ".");
  EXPECT_EQ(memoryStatusText(12.345, 100, 5), "Memory Available: Ram 12.35% : Page 100.00% : Virtual 5.00%");
  SetLocaleString(LOCALE_SDECIMAL, ",");
  // 99.999 rounds up to 100,00 at two decimals, and the separator changes in all three numbers.
  EXPECT_EQ(memoryStatusText(0.5, 4.99, 99.999), "Memory Available: Ram 0,50% : Page 4,99% : Virtual 100,00%");
  resetNumberSeparators();
  // Exactly 5 in all three is the boundary and stays plain. The next checks put one share at a
  // time just below it, so leaving any share out of the condition makes one of them fail.
  EXPECT_FALSE(memoryStatusBold(5.0, 5.0, 5.0));
  EXPECT_TRUE(memoryStatusBold(4.99, 50, 50));
  EXPECT_TRUE(memoryStatusBold(50, 4.99, 50));
  EXPECT_TRUE(memoryStatusBold(50, 50, 4.99));
}

TEST(AlgorithmSetup, ElapsedTimeShowsHoursModuloADay) {
  struct Case { int64_t seconds; const char* text; };
  // The three trailing blanks belong to the expected text. 25 hours wrap to 01, and -5 shows as
  // zero instead of a negative time.
  for (const Case& c : {Case{0, "Elapsed Time: 00:00:00   "}, Case{3725, "Elapsed Time: 01:02:05   "},
                        Case{25 * 3600, "Elapsed Time: 01:00:00   "}, Case{-5, "Elapsed Time: 00:00:00   "}})
    EXPECT_EQ(elapsedTimeText(c.seconds), c.text) << c.seconds;
}

TEST(AlgorithmSetup, ElapsedTimeStopsWhenTheBuildEnds) {
  const QDateTime start(QDate(2026, 3, 1), QTime(10, 0, 0));
  // Four hours after the start, so a result of 14400 seconds means the running clock was used and
  // any other value means the end was.
  const QDateTime now = start.addSecs(4 * 3600);
  struct Case { const char* what; QDateTime end; int64_t seconds; };
  // The rows cover the choices of the end: after the start, equal to it, invalid, and before it.
  // Equal must give 0; if the comparison were a strict one, that row would return 14400.
  for (const Case& c : {Case{"ended 230 s in", start.addSecs(230), 230}, Case{"ended at once", start, 0},
                        Case{"running, never ended", QDateTime(), 4 * 3600},
                        Case{"running, an earlier build ended", start.addSecs(-60), 4 * 3600}})
    EXPECT_EQ(elapsedBuildSeconds(start, c.end, now), c.seconds) << c.what;
}

TEST(MemoryStatus, NoSwapCountsAsAllOfItAvailable) {
  // The page file fields are left unset here, which stands for a machine without swap.
  MemoryStatus noSwap;
  noSwap.TotalPhys = 1000;
  noSwap.AvailPhys = 250;
  noSwap.TotalVirtual = 4000;
  noSwap.AvailVirtual = 1000;
  // Selector 2 is the page file share. With no page file there is nothing to divide by, and 100
  // keeps memoryStatusBold from marking such a machine as short of memory. Selectors 1 and 3 are
  // plain ratios: 250 / 1000 and 1000 / 4000 both give 25.
  EXPECT_DOUBLE_EQ(MemoryPercentAvailable(2, noSwap), 100.0);
  EXPECT_DOUBLE_EQ(MemoryPercentAvailable(1, noSwap), 25.0);
  EXPECT_DOUBLE_EQ(MemoryPercentAvailable(3, noSwap), 25.0);
  MemoryStatus swapFull = noSwap;
  swapFull.TotalPageFile = 2000;
  swapFull.AvailPageFile = 0;
  // A page file that exists but is used up must read 0, which sets it apart from the case without
  // one. An unknown selector such as 9 gives 0 as well.
  EXPECT_DOUBLE_EQ(MemoryPercentAvailable(2, swapFull), 0.0);
  EXPECT_DOUBLE_EQ(MemoryPercentAvailable(9, swapFull), 0.0);
}
}  // namespace
