/*
 * Exercises the shared workbench record and the functions that fill, reset and erase it, then the
 * parsing of number text. The fixture's tests work on process-wide records reached through
 * workbench(), dataSelection() and patternSet(), so these are reset before and after each of them.
 * The marker tests follow one path: load the texts, run the number test, store its answer in
 * MarkerNumeric, then ask IsTextMarker. The remaining tests fix the index ranges of the count
 * arrays, what an erase keeps, and which flags a data load must renew.
 */
#include "workbench/setup/Workbench.h"

#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "core/AppState.h"
#include "platform/modLocale.h"
#include "training/Network.h"
#include "workbench/setup/NumericText.h"
#include "training/TrainingLoad.h"

#include <gtest/gtest.h>

namespace {
class WorkbenchRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    resetWorkbench();
    resetDataSelection();
    resetPatternSet();
  }
  void TearDown() override {
    resetWorkbench();
    resetDataSelection();
    resetPatternSet();
  }
  // Markers with one text per record: markerTexts[m][record - 1].
  void loadMarkers(const QStringList& names, const std::vector<QStringList>& markerTexts) {
    DataSelection& s = dataSelection();
    s.MarkerNames = names;
    // An empty name list gives -1 here, the last index of an array with no markers.
    s.LastMarkerIndex = static_cast<int32_t>(names.size()) - 1;
    PatternSet& p = patternSet();
    // The first marker's texts set the record count, so every other marker needs at least as many
    // texts or the copy below reads past its list.
    p.PatternCount = markerTexts.empty() ? 0 : static_cast<int32_t>(markerTexts[0].size());
    // Rows are records counted from 1 and columns are markers counted from 0, so markerTexts[2][0]
    // lands in MarkerValues(1, 2).
    p.MarkerValues.redim(1, p.PatternCount, 0, s.LastMarkerIndex);
    for (size_t m = 0; m < markerTexts.size(); ++m)
      for (int32_t r = 1; r <= p.PatternCount; ++r) p.MarkerValues(r, static_cast<int64_t>(m)) = markerTexts[m][r - 1];
    // This needs LastMarkerIndex to be set already. It leaves every marker untested, the state the
    // marker tests start from.
    ResetMarkerFlags(s.LastMarkerIndex);
  }
};

// Blank texts do not count against a marker, so "empty" and "numbers" pass as numeric. "mixed"
// fails on the single text "abc", while "spaced" shows that surrounding blanks and an exponent are
// accepted.
TEST_F(WorkbenchRecord, MarkerNumberTestAndTextMarkerAnswer) {
  loadMarkers({"empty", "numbers", "mixed", "spaced"},
              {{"", "", ""}, {"1", "-2.5", ""}, {"3", "abc", "4"}, {" 7 ", "1e3", ""}});
  struct Case { int32_t marker; bool numeric; int16_t textAnswer; };
  for (const Case& c : {Case{0, true, 0}, Case{1, true, 0}, Case{2, false, 1}, Case{3, true, 0}}) {
    const QString name = dataSelection().MarkerNames[c.marker];
    // Untested markers never count as text.
    EXPECT_EQ(IsTextMarker(name), 0) << name.toStdString();
    const bool numeric = TestMarkerNumeric(c.marker);
    EXPECT_EQ(numeric, c.numeric) << name.toStdString();
    // The tested flag is already set by the number test. The answer itself is stored on the next
    // line, before IsTextMarker is asked again.
    EXPECT_TRUE(workbench().MarkerNumericTested(c.marker)) << name.toStdString();
    workbench().MarkerNumeric(c.marker) = numeric ? vbTrue : vbFalse;
    EXPECT_EQ(IsTextMarker(name), c.textAnswer) << name.toStdString();
  }
}

TEST_F(WorkbenchRecord, NumberTestWithNoRecordsIsNumeric) {
  // One marker with an empty text list gives a record count of 0, so nothing can contradict the
  // numeric answer.
  loadMarkers({"m"}, {{}});
  EXPECT_TRUE(TestMarkerNumeric(0));
}

TEST_F(WorkbenchRecord, TextMarkerIsZeroWithoutMarkersOrForOtherNames) {
  // "age" is an input and not a marker, so it must give 0 both before and after markers are
  // loaded.
  dataSelection().InputNames = {"age"};
  EXPECT_EQ(IsTextMarker("age"), 0);  // no markers at all
  loadMarkers({"Region"}, {{"north"}});
  TestMarkerNumeric(0);
  workbench().MarkerNumeric(0) = vbFalse;
  EXPECT_EQ(IsTextMarker("Region"), 1);
  EXPECT_EQ(IsTextMarker("region"), 0);  // the comparison is exact
  EXPECT_EQ(IsTextMarker("age"), 0);
}

TEST_F(WorkbenchRecord, StoreDistinctCountsMapsOneBasedCountsOntoInputNames) {
  dataSelection().InputNames = {"a", "b", "c"};
  dataSelection().LastInputIndex = 2;
  // The counts arrive indexed from 1 and are stored from 0, so counts(1) = 5 belongs to "a" at
  // index 0 and counts(3) = 11 to "c" at index 2.
  Array1<int32_t> counts(1, 3);
  counts(1) = 5;
  counts(2) = 7;
  counts(3) = 11;
  StoreDistinctCounts(counts, dataSelection().LastInputIndex);
  const Workbench& w = workbench();
  ASSERT_EQ(w.SummaryDistinctCount.lbound(), 0);
  ASSERT_EQ(w.SummaryDistinctCount.ubound(), 2);
  EXPECT_EQ(w.SummaryDistinctCount(0), 5);
  EXPECT_EQ(w.SummaryDistinctCount(1), 7);
  EXPECT_EQ(w.SummaryDistinctCount(2), 11);
  EXPECT_TRUE(w.SummaryDistinctReady);
}

TEST_F(WorkbenchRecord, StoreDistinctCountsWithNoCountsStillMarksReady) {
  dataSelection().LastInputIndex = 1;
  // With a last index of 1 the stored array still gets two entries, both zero, although the array
  // passed in has none.
  StoreDistinctCounts(Array1<int32_t>(), dataSelection().LastInputIndex);
  EXPECT_EQ(workbench().SummaryDistinctCount.size(), 2);
  EXPECT_EQ(workbench().SummaryDistinctCount(1), 0);
  EXPECT_TRUE(workbench().SummaryDistinctReady);
}

TEST_F(WorkbenchRecord, EraseEmptiesTheBuildTablesAndKeepsTheCaches) {
  // Tables on both sides of the line are filled first: those a build produces, which the erase
  // must empty, and the distinct counts, marker flags and choices, which must survive it.
  Workbench& w = workbench();
  w.NumericDistinctCount.redim(0, 2);
  w.NumericDistinctCount(1) = 9;
  w.NumericDistinctReady = w.TextDistinctReady = true;
  w.TextDistinctValues.redim(1, 30, 0, 0);
  w.MarkerNumeric.redim(0, 0);
  w.RecodeName.redim(1, 3);
  w.RecodeIndex.redim(1, 2, 1, 3);
  w.IVValue.redim(1, 4);
  w.CandidateStats.redim(1, 80, 1, 4, 1, 2);
  w.RecodedData.redim(1, 10, 1, 3);
  w.GiniProgress.redim(1, 2, 1, 5);
  w.TreeNodeCounts.redim(0, 24);
  w.ReportSections.redim(1, 4);
  w.ChosenVariable = "x";
  w.AlgorithmCode = kDecisionTree;
  w.WorkbenchCaption = "Decision Tree";
  EraseWorkbenchTables();
  EXPECT_TRUE(w.RecodeName.empty());
  EXPECT_TRUE(w.RecodeIndex.empty());
  EXPECT_TRUE(w.IVValue.empty());
  EXPECT_TRUE(w.CandidateStats.empty());
  EXPECT_TRUE(w.RecodedData.empty());
  EXPECT_TRUE(w.GiniProgress.empty());
  EXPECT_TRUE(w.TreeNodeCounts.empty());
  EXPECT_TRUE(w.ReportSections.empty());
  EXPECT_EQ(w.NumericDistinctCount(1), 9);
  EXPECT_TRUE(w.NumericDistinctReady);
  EXPECT_TRUE(w.TextDistinctReady);
  EXPECT_EQ(w.TextDistinctValues.rows(), 30);
  EXPECT_EQ(w.MarkerNumeric.size(), 1);
  EXPECT_EQ(w.ChosenVariable, "x");
  EXPECT_EQ(w.AlgorithmCode, kDecisionTree);
  EXPECT_EQ(w.WorkbenchCaption, "Decision Tree");
  // Erasing tables that were never filled is harmless.
  resetWorkbench();
  EraseWorkbenchTables();
  EXPECT_TRUE(workbench().RecodeName.empty());
}

TEST_F(WorkbenchRecord, NewInputsResizeTheCountsAndClearTheReadyFlags) {
  Workbench& w = workbench();
  w.NumericDistinctReady = w.SummaryDistinctReady = w.TextDistinctReady = true;
  // The argument is the last input index, not a count: 3 means indexes 0 to 3 and therefore four
  // entries.
  ResetDistinctCaches(3);
  EXPECT_EQ(w.NumericDistinctCount.size(), 4);
  EXPECT_EQ(w.SummaryDistinctCount.size(), 4);
  EXPECT_FALSE(w.NumericDistinctReady || w.SummaryDistinctReady || w.TextDistinctReady);
}

TEST_F(WorkbenchRecord, EveryDataLoadRecreatesTheMarkerFlagsUntested) {
  DataSelection& s = dataSelection();
  s.MarkerNames = {"a", "b", "c"};
  s.LastMarkerIndex = 2;
  Workbench& w = workbench();
  // The old flags cover one marker and are set to true, so the test fails if the load keeps them,
  // or resizes them without clearing.
  w.MarkerNumeric.redim(0, 0);
  w.MarkerNumeric(0) = vbTrue;
  w.MarkerNumericTested.redim(0, 0);
  w.MarkerNumericTested(0) = vbTrue;
  PatternSet& p = patternSet();
  p.NumInputs = 2;
  p.PatternCount = 4;
  network().HiddenCount = 2;
  installLoadJob(&trainingLoadJob());
  SetColumnNumbering();
  appState().NewNetwork = true;
  ASSERT_TRUE(dimensionPatternArrays(nullptr));
  ASSERT_EQ(w.MarkerNumeric.size(), 3);
  ASSERT_EQ(w.MarkerNumericTested.size(), 3);
  for (int m = 0; m <= 2; ++m) {
    EXPECT_FALSE(w.MarkerNumeric(m)) << m;
    EXPECT_FALSE(w.MarkerNumericTested(m)) << m;
  }
  // The fixture's teardown does not touch the network or the application state, so this test puts
  // them back itself.
  resetNetwork();
  resetAppState();
}

TEST(NumericText, AcceptsNumbersWithEitherSeparator) {
  resetNumberSeparators();
  // With a comma as the decimal sign, "2,25" reads as 2.25 while " -3.5 " with its point is still
  // accepted. Rejected texts give the value 0, so only IsNumericText tells them from a real zero.
  SetLocaleString(LOCALE_SDECIMAL, ",");
  struct Case { const char* text; bool numeric; double value; };
  for (const Case& c : {Case{"12", true, 12}, Case{" -3.5 ", true, -3.5}, Case{"2,25", true, 2.25},
                        Case{"1e2", true, 100}, Case{"", false, 0}, Case{"  ", false, 0}, Case{"x", false, 0},
                        Case{"12abc", false, 0}, Case{"1.2.3", false, 0}}) {
    EXPECT_EQ(IsNumericText(c.text), c.numeric) << c.text;
    EXPECT_DOUBLE_EQ(NumericTextValue(c.text), c.value) << c.text;
  }
  // Restores the separators so that the comma set above does not reach later tests.
  resetNumberSeparators();
}
}  // namespace
