// The binning engine on small tables whose bins and information values are worked out
// independently (R) or by hand, driven through a scripted window.
#include "workbench/scorecard/Binning.h"

#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "numeric/facade/korLogFacade.h"
#include "platform/Library.h"
#include "platform/ProgramFolder.h"
#include "platform/testing/Responders.h"
#include "workbench/scorecard/BinnedVariable.h"
#include "workbench/scorecard/FakeBinningWindow_test.h"
#include "workbench/setup/Workbench.h"

#include <gtest/gtest.h>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

// Thirteen records; x distinct and cut into three bins that each hold both classes (so
// the cuts are plain equal counts), c a three-valued category, x again as the third input.
const std::vector<double> kX = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.1, 1.2, 1.3};
const std::vector<double> kY = {1, -1, 1, 1, -1, -1, 1, -1, 1, 1, -1, 1, -1};
const std::vector<double> kC = {1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1};

// R 4.2.2, Rscript testdata/binning_small.R; in words: T and F the class totals,
//   woe <- function(t,f) log(((t+0.5)/(f+0.5))*((F+0.5)/(T+0.5)))
//   size <- max(2, k %/% nb); groups of `size` positions from the bottom (up) or the top
//   (down), the last group taking the rest; per group share t/(t+f), term (t/T-f/F)*woe,
//   count t+f, woe; iv = (sum(up terms) + sum(down terms)) / 2; categories by table(cc, y).
//   Row order: order(-iv, -seq_along(iv)).
struct BinFigures {
  double share, term, count, woe;
};
const BinFigures kNumericUp[] = {{0.75, 0.18443255200504366, 4, 0.70419701674653046},
                                 {0.25, 0.3537138228670989, 4, -0.99039870402787689},
                                 {0.59999999999999998, 0.018416323141003773, 5, 0.19337139298053962}};
const BinFigures kNumericDown[] = {{0.5, 0.0068143258876511093, 4, -0.1431008436406733},
                                   {0.5, 0.0068143258876511093, 4, -0.1431008436406733},
                                   {0.59999999999999998, 0.018416323141003773, 5, 0.19337139298053962}};
const BinFigures kCategories[] = {{0.80000000000000004, 0.3867546325111052, 5, 0.95551144502743635},
                                  {0, 1.5602169473179286, 4, -2.3403254209768929},
                                  {0.75, 0.18443255200504366, 4, 0.70419701674653046}};
constexpr double kIvX = 0.29430383646472613;
constexpr double kIvC = 2.1314041318340773;

class BinningEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    resetPatternSet();
    resetWorkbench();
    w.progress().restart();
  }
  void TearDown() override {
    resetPatternSet();
    resetWorkbench();
  }

  // Columns of data, one per input; targets; every record in the sub-population.
  void setData(const std::vector<std::vector<double>>& columns, const std::vector<double>& targets) {
    const auto n = static_cast<int32_t>(targets.size());
    PatternSet& p = patternSet();
    p.PatternCount = n;
    p.OutputData.redim(1, n);
    for (int32_t r = 1; r <= n; ++r) p.OutputData(r) = targets[r - 1];
    data.redim(1, n, 1, static_cast<int64_t>(columns.size()));
    for (size_t c = 0; c < columns.size(); ++c)
      for (int32_t r = 1; r <= n; ++r) data(r, static_cast<int64_t>(c + 1)) = columns[c][r - 1];
    w.flags.redim(1, n, 1, 1);
    w.flags.fill(1);
    names.redim(0, static_cast<int64_t>(columns.size()) - 1);
  }
  void name(const QStringList& list) {
    for (int i = 0; i < list.size(); ++i) names(i) = list[i];
  }
  int32_t run(bool useGrids, int32_t bins, std::optional<bool> reuse = std::nullopt, BinCountsRef counts = std::nullopt,
              std::optional<int32_t> only = std::nullopt) {
    const auto n = static_cast<int32_t>(data.cols());
    return getBestInput(w, 1, best, data, n, useGrids, hasMissing, names, n, bins, reuse, counts, only);
  }
  void expectBins(const Array3<double>& table, int32_t row, const BinFigures* figures, int count) {
    for (int b = 1; b <= count; ++b) {
      const BinFigures& f = figures[b - 1];
      EXPECT_NEAR(table(1, b, row), f.share, 1e-12) << "row " << row << " bin " << b;
      EXPECT_NEAR(table(3, b, row), f.term, 1e-12) << "row " << row << " bin " << b;
      EXPECT_NEAR(table(6, b, row), f.count, 1e-12) << "row " << row << " bin " << b;
      EXPECT_NEAR(table(7, b, row), f.woe, 1e-12) << "row " << row << " bin " << b;
    }
    EXPECT_EQ(table(1, count + 1, row), -99.0) << "row " << row << " ends after " << count << " bins";
  }

  FakeBinningWindow w;
  Array2<double> data;
  Array1<QString> names;
  Array1<VbBool> hasMissing;
  double best = -1234.0;
  ScopedMsgBoxResponder boxes;
};

TEST_F(BinningEngine, SmallTableMatchesR) {
  setData({kX, kC, kX}, kY);
  name({"x", "c", "x2"});
  w.include = {{"x"}, {"c"}, {"x2"}};
  w.categorical = {{"x"}, {"c", false, true}, {"x2"}};
  ASSERT_EQ(run(true, 3), 2);
  EXPECT_NEAR(best, kIvC, 1e-12);
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join(QLatin1Char('|')).toStdString();
  const Workbench& b = workbench();
  ASSERT_EQ(b.IVVarName.ubound(), 3);
  // Equal values: the later input takes the lower row.
  const char* rowNames[] = {"c", "x2", "x"};
  const int32_t fields[] = {2, 3, 1};
  const double values[] = {kIvC, kIvX, kIvX};
  for (int r = 1; r <= 3; ++r) {
    EXPECT_EQ(b.IVVarName(r), QString::fromLatin1(rowNames[r - 1]));
    EXPECT_EQ(w.tables.IVFieldIndex(r), fields[r - 1]);
    EXPECT_NEAR(b.IVValue(r), values[r - 1], 1e-12);
    EXPECT_EQ(b.IVCategorical(r), r == 1 ? 1 : 0);
    EXPECT_EQ(b.IVRecordCount(r), 13);
    EXPECT_EQ(b.IVMissingPercent(r), 0.0);
  }
  expectBins(w.tables.IVBinsUp, 1, kCategories, 3);
  const BinFigures categoriesDown[] = {kCategories[2], kCategories[1], kCategories[0]};
  expectBins(w.tables.IVBinsDown, 1, categoriesDown, 3);
  for (int row : {2, 3}) {
    expectBins(w.tables.IVBinsUp, row, kNumericUp, 3);
    expectBins(w.tables.IVBinsDown, row, kNumericDown, 3);
  }
  // Middle, first and last values by hand: positions 1-4, 5-8, 9-13 up; 10-13, 6-9, 1-5 down.
  const double upMid[] = {0.2, 0.6, 1.1}, upLo[] = {0.1, 0.5, 0.9}, upHi[] = {0.4, 0.8, 1.3};
  const double downMid[] = {1.1, 0.7, 0.3}, downLo[] = {1.0, 0.6, 0.1}, downHi[] = {1.3, 0.9, 0.5};
  for (int s = 1; s <= 3; ++s) {
    EXPECT_DOUBLE_EQ(w.tables.IVBinsUp(2, s, 3), upMid[s - 1]);
    EXPECT_DOUBLE_EQ(w.tables.IVBinsUp(4, s, 3), upLo[s - 1]);
    EXPECT_DOUBLE_EQ(w.tables.IVBinsUp(5, s, 3), upHi[s - 1]);
    EXPECT_DOUBLE_EQ(w.tables.IVBinsDown(2, s, 3), downMid[s - 1]);
    EXPECT_DOUBLE_EQ(w.tables.IVBinsDown(4, s, 3), downLo[s - 1]);
    EXPECT_DOUBLE_EQ(w.tables.IVBinsDown(5, s, 3), downHi[s - 1]);
  }
  // Ranges over both tables: the pure category gives probability 0.
  EXPECT_DOUBLE_EQ(w.tables.IVProbMax, 0.8);
  EXPECT_DOUBLE_EQ(w.tables.IVProbMin, 0.0);
  EXPECT_NEAR(w.tables.IVContMax, 1.5602169473179286, 1e-12);
  EXPECT_NEAR(w.tables.IVContMin, 0.0068143258876511093, 1e-12);
  // slots = max(ClassLimit 2, 3 bins) + 5
  EXPECT_EQ(w.tables.IVBinsUp.ubound(2), 8);
}

TEST_F(BinningEngine, TiesReturnTheEarlierInputAndListTheLaterFirst) {
  setData({kX, kX}, kY);
  name({"first", "second"});
  ASSERT_EQ(run(false, 3), 1);
  EXPECT_NEAR(best, kIvX, 1e-12);
  EXPECT_EQ(workbench().IVVarName(1), QStringLiteral("second"));
  EXPECT_EQ(workbench().IVVarName(2), QStringLiteral("first"));
  EXPECT_EQ(w.tables.IVFieldIndex(1), 2);
}

TEST_F(BinningEngine, OnlyUnbinnedInputsAreLeftOutOfTheTable) {
  setData({kX, kC, kX}, kY);
  name({"x", "c", "x2"});
  w.include = {{"x"}, {"x2"}};  // c not offered
  w.categorical = {{"x"}, {"x2"}};
  ASSERT_EQ(run(true, 3), 1);
  EXPECT_EQ(workbench().IVVarName(1), QStringLiteral("x2"));
  EXPECT_EQ(workbench().IVVarName(2), QStringLiteral("x"));
  EXPECT_EQ(workbench().IVVarName(3), QString());  // rows past K stay empty
  EXPECT_EQ(workbench().IVValue(3), 0.0);
  EXPECT_EQ(workbench().IVBinFlag(2), vbFalse);
  // Only the filled rows are scanned: the empty third row would pull the minimum to 0.
  EXPECT_DOUBLE_EQ(w.tables.IVProbMin, 0.25);
}

// Special answers of the library: -999 (at most one record) and 2 (one class only).
struct SpecialCase {
  const char* what;
  std::vector<int32_t> flagged;  // records in sub-population column 1
  double answer;
};
TEST_F(BinningEngine, SpecialAnswersGiveRowsWithoutBinsAndTheirOwnMissingShare) {
  for (const SpecialCase& c : {SpecialCase{"one record", {3}, -999.0}, SpecialCase{"one class", {1, 3, 4}, 2.0}}) {
    SetUp();
    // Input 1 is missing on every flagged record, input 2 never.
    std::vector<double> missing(13, -2.0);
    setData({missing, kX}, kY);
    name({"gappy", "full"});
    w.flags.fill(0);
    for (int32_t r : c.flagged) w.flags(r, 1) = 1;
    EXPECT_EQ(run(false, 3), kBinningRandom) << c.what;  // no bins: no ranges
    EXPECT_EQ(best, c.answer) << c.what;
    for (int row = 1; row <= 2; ++row) {
      EXPECT_EQ(workbench().IVValue(row), c.answer) << c.what;
      EXPECT_EQ(w.tables.IVBinsUp(1, 1, row), -99.0) << c.what;
    }
    // Equal answers: input 2 first. Its share is its own, not input 1's 100 %.
    EXPECT_EQ(workbench().IVVarName(1), QStringLiteral("full")) << c.what;
    EXPECT_EQ(workbench().IVMissingPercent(1), 0.0) << c.what;
    EXPECT_EQ(workbench().IVMissingPercent(2), 100.0) << c.what;
  }
}

TEST_F(BinningEngine, ConstantInputsAreRandomData) {
  setData({std::vector<double>(13, 0.5), std::vector<double>(13, -0.5)}, kY);
  name({"a", "b"});
  EXPECT_EQ(run(false, 3), kBinningRandom);
  EXPECT_EQ(workbench().IVVarName(1), QStringLiteral("b"));
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(BinningEngine, NothingSelectedAndRunTimeErrorsEndWithTheirMessageAndMinusThree) {
  setData({kX}, kY);
  name({"x"});
  w.include = {{"x", true}};  // hidden
  w.categorical = {{"x"}};
  EXPECT_EQ(run(true, 3), kBinningFailed);
  EXPECT_TRUE(boxes.anyContains(QStringLiteral("Please select numeric inputs - text inputs not yet implemented")));
  boxes.clear();
  w.flags.redim(1, 5, 1, 1);  // flags for fewer records than the data
  EXPECT_EQ(run(false, 3), kBinningFailed);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.shown()[0].prompt.startsWith(QStringLiteral("Error in sub getBestInput\n")));
}

// A program folder without the numeric library (a program run from elsewhere): the run
// ends with the loader's message and leaves every table it sized readable. Under the
// sanitizers this is the path that once damaged the heap of a benchmark reading them.
// The routines stay bound once a test has called them, so the run goes in a fresh process
// of this program that has bound none.
TEST_F(BinningEngine, ALibraryThatCannotBeLoadedEndsTheRunWithItsMessage) {
  if (!qEnvironmentVariableIsSet("KOR_UNLOADABLE_LIBRARY_RUN")) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KOR_UNLOADABLE_LIBRARY_RUN"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath(),
                {QStringLiteral("--gtest_filter=BinningEngine.ALibraryThatCannotBeLoadedEndsTheRunWithItsMessage")});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    return;
  }
  setData({kX, kC}, kY);
  name({"x", "c"});
  QTemporaryDir empty;
  BoundLibrary::korLog().unload();
  setProgramFolder(empty.path());
  const int32_t result = run(false, 3);
  setProgramFolder(QString());
  BoundLibrary::korLog().unload();
  EXPECT_EQ(result, kBinningFailed);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.shown()[0].prompt.startsWith(QStringLiteral("Error in sub getBestInput\ncannot load ") +
                                                 empty.path() + QStringLiteral("/libkorLog.so")))
      << boxes.shown()[0].prompt.toStdString();
  const IVBinTables& tables = w.tables;
  ASSERT_EQ(tables.IVFieldIndex.ubound(), 2);
  for (int32_t row = 1; row <= 2; ++row) EXPECT_EQ(tables.IVFieldIndex(row), 0) << "no input ranked at row " << row;
  EXPECT_EQ(run(false, 3), 2) << "the library loads again from the program folder";
}

TEST_F(BinningEngine, OnlyInputNeedsAutomaticBinning) {
  setData({kX, kC, kX}, kY);
  name({"x", "c", "x2"});
  EXPECT_EQ(run(false, 3, std::nullopt, std::nullopt, 3), 2);  // c binned as numeric has the most
  EXPECT_TRUE(boxes.anyContains(QStringLiteral("Invalid options in getBestInput")));
  EXPECT_EQ(workbench().IVVarName(3), QStringLiteral("x"));  // every input binned
}

TEST_F(BinningEngine, AutomaticCountIsStoredAndReused) {
  setData({kX, kC, kX}, kY);
  name({"x", "c", "x2"});
  w.limitBins = 6;  // ceiling 6: no search can stop earlier, so every input gets 6
  Array1<int32_t> counts(5, 7);
  EXPECT_GE(run(false, -1, false, std::ref(counts), 3), 0);
  EXPECT_EQ(counts(7), 6);
  EXPECT_EQ(counts(5), 0);
  EXPECT_EQ(workbench().IVVarName(1), QStringLiteral("x2"));
  EXPECT_EQ(workbench().IVVarName(2), QString());  // only input 3 was binned
  EXPECT_EQ(w.flags.cols(), 1);                    // the split columns are gone again
  for (int32_t r = 1; r <= 13; ++r) EXPECT_EQ(w.flags(r, 1), 1);

  // Reused counts of 3 give the fixed-count bins.
  counts.fill(3);
  EXPECT_EQ(run(false, -1, true, std::ref(counts)), 2);
  expectBins(w.tables.IVBinsUp, 2, kNumericUp, 3);

  // A count list without an element for the input.
  Array1<int32_t> shortCounts(1, 2);
  boxes.clear();
  EXPECT_EQ(run(false, -1, false, std::ref(shortCounts), 3), kBinningShortCounts);
  EXPECT_TRUE(boxes.anyContains(QStringLiteral("Problem with text field that is all numeric")));
  EXPECT_EQ(w.flags.cols(), 1);
}

TEST_F(BinningEngine, StopGivesZeroAndKeepsThePreviousRanges) {
  setData({kX, kC}, kY);
  name({"x", "c"});
  w.tables.IVProbMax = 42.0;
  w.stopAtTest = 2;
  EXPECT_EQ(run(false, 3), kBinningStopped);
  EXPECT_EQ(best, -1234.0);
  EXPECT_EQ(w.tables.IVProbMax, 42.0);
  EXPECT_EQ(workbench().IVVarName.ubound(), 2);
  EXPECT_EQ(workbench().IVVarName(1), QString());
  EXPECT_FALSE(w.panel.visible);
}

TEST_F(BinningEngine, ProgressPanelIsGivenBack) {
  setData({kX}, kY);
  name({"x"});
  w.panel = {false, QStringLiteral("Before"), 3, 9, 5};
  EXPECT_EQ(run(false, 3), 1);
  EXPECT_FALSE(w.panel.visible);
  EXPECT_EQ(w.panel.caption, QStringLiteral("Before"));
  EXPECT_EQ(w.panel.minimum, 3);
  EXPECT_EQ(w.panel.maximum, 9);
  EXPECT_EQ(w.panel.value, 5);
}

// What a window would show of a run, and a stop at the n-th stop test.
class RecordingProgress final : public Progress {
 public:
  int cancelAt = 0;  // 0: never
  QStringList log;
  void setVisible(bool visible) override {
    Progress::setVisible(visible);
    log << (visible ? QStringLiteral("shown") : QStringLiteral("hidden"));
  }
  void setRange(int minimum, int maximum) override {
    Progress::setRange(minimum, maximum);
    log << QStringLiteral("range %1..%2").arg(minimum).arg(maximum);
  }
  void setValue(int value) override {
    Progress::setValue(value);
    log << QStringLiteral("value %1").arg(value);
  }
  void setStep(const QString& text) override {
    Progress::setStep(text);
    log << QStringLiteral("step ") + text;
  }
  void yield() override { log << QStringLiteral("yield"); }
  void refresh() override { log << QStringLiteral("refresh"); }
  bool isCancelled() const override {
    if (++stopTests_ == cancelAt) stopped_ = true;
    return stopped_;
  }

 private:
  mutable int stopTests_ = 0;
  mutable bool stopped_ = false;
};

class RecordingBinningWindow : public FakeBinningWindow {
 public:
  RecordingProgress recorded;
  Progress& progress() override { return recorded; }
};

// Two inputs at three bins each: one stop test and one step per input, the chart's ranges
// scanned over the eight bin slots (three bins and five spare, the class limit being two),
// then the frame given back as it was. A stop ends the run at once with the frame hidden
// and the last run's figures kept.
TEST_F(BinningEngine, ProgressSequenceAndStopAtEachTest) {
  setData({kX, kC}, kY);
  name({"x", "c"});
  const QStringList opening{"shown", "range 0..2", "yield"};
  const QStringList first{"value 1", "yield"}, second{"value 2", "yield"};
  QStringList scan{"range 1..8", "refresh"};
  for (int slot = 1; slot <= 8; ++slot) scan << QStringLiteral("value %1").arg(slot);
  const QStringList closing{"range 0..100", "value 0", "hidden", "refresh"};
  const struct {
    int cancelAt;
    QStringList log;
  } cases[] = {
      {0, opening + first + second + scan + closing},
      {1, opening + QStringList{"hidden"}},
      {2, opening + first + QStringList{"hidden"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cancelAt);
    resetWorkbench();
    RecordingBinningWindow rw;
    rw.flags = w.flags;
    rw.tables.IVProbMax = 42.0;
    rw.recorded.cancelAt = c.cancelAt;
    const auto n = static_cast<int32_t>(data.cols());
    const int32_t result = getBestInput(rw, 1, best, data, n, false, hasMissing, names, n, 3);
    EXPECT_EQ(rw.recorded.log, c.log);
    EXPECT_FALSE(rw.recorded.isVisible());
    if (c.cancelAt == 0) {
      EXPECT_GT(result, 0);
      EXPECT_NE(rw.tables.IVProbMax, 42.0);
    } else {
      EXPECT_EQ(result, kBinningStopped);
      EXPECT_EQ(rw.tables.IVProbMax, 42.0);
      EXPECT_EQ(workbench().IVVarName(1), QString());
    }
  }
}

TEST_F(BinningEngine, SaveOneInputRunRestore) {
  setData({kX, kC, kX}, kY);
  name({"x", "c", "x2"});
  ASSERT_GE(run(false, 3), 1);
  Array1<QString> savedNames;
  Array3<double> savedUp, savedDown;
  boxes.clear();
  EXPECT_THROW(saveRestoreBinning(w, savedNames, savedUp, savedDown, false), std::runtime_error);
  EXPECT_EQ(workbench().IVVarName.ubound(), 3);  // a failed restore changes nothing
  saveRestoreBinning(w, savedNames, savedUp, savedDown, true);
  const double keptCell = w.tables.IVBinsUp(7, 2, 3);

  Array2<double> one(1, 13, 1, 1);
  for (int32_t r = 1; r <= 13; ++r) one(r, 1) = kX[r - 1];
  Array1<QString> oneName(0, 0);
  oneName(0) = QStringLiteral("score");
  ASSERT_EQ(getBestInput(w, 1, best, one, 1, false, hasMissing, oneName, 1, 3), 1);
  EXPECT_EQ(workbench().IVVarName.ubound(), 1);

  saveRestoreBinning(w, savedNames, savedUp, savedDown, false);
  EXPECT_EQ(workbench().IVVarName.ubound(), 3);
  EXPECT_EQ(w.tables.IVBinsUp.ubound(3), 3);
  EXPECT_EQ(w.tables.IVBinsUp(7, 2, 3), keptCell);
  EXPECT_EQ(workbench().IVValue.ubound(), 1);  // the other per-row arrays keep the last run

  // A second save of a smaller table replaces the saved arrays completely.
  ASSERT_EQ(getBestInput(w, 1, best, one, 1, false, hasMissing, oneName, 1, 3), 1);
  saveRestoreBinning(w, savedNames, savedUp, savedDown, true);
  EXPECT_EQ(savedNames.ubound(), 1);
  EXPECT_EQ(savedUp.ubound(3), 1);
}

// Bins option of the grid cell: at least 1, 20 with a message when unreadable; the cell is
// left showing the count used.
struct BinsCase {
  const char* cell;
  bool autoTicked;
  int32_t expected;
  bool message;
  const char* shown;
};
TEST(BinsPerVariable, ReadsTheBinsCell) {
  for (const BinsCase& c : {BinsCase{"7", false, 7, false, "7"}, {" 12 ", false, 12, false, " 12 "},
                            {"0", false, 1, false, "1"}, {"-3", false, 1, false, "1"},
                            {"abc", false, 20, true, "20"}, {"", false, 20, true, "20"},
                            {"abc", true, -1, false, "abc"}}) {
    FakeBinningWindow w;
    ScopedMsgBoxResponder boxes;
    w.binsCell = QString::fromLatin1(c.cell);
    w.autoBins = c.autoTicked;
    EXPECT_EQ(getBinsPerVariable(w), c.expected) << c.cell;
    EXPECT_EQ(boxes.anyContains(QStringLiteral("error in getNumberOfBins")), c.message) << c.cell;
    EXPECT_EQ(w.binsCell, QString::fromLatin1(c.shown)) << c.cell;
  }
}

// Grid walks: first visible row with the trimmed name; hidden rows ignored.
TEST(BinningGrids, SelectedAndCategoricalFlagsFollowTheFirstVisibleRow) {
  FakeBinningWindow w;
  w.include = {{"a"}, {" a "}, {"b", true}, {"c"}};
  w.categorical = {{"a", true, true},  {"a", false, false}, {"a", false, true},
                   {"b", false, true}, {" c", false, true},  {"c", false, false}};
  Array1<QString> names(0, 3);
  names(0) = "a";
  names(1) = "b";
  names(2) = "c";
  names(3) = "d";
  Array1<VbBool> selected(1, 4), categorical(1, 4);
  int32_t count = -5;
  readSelectedInputs(w, selected, count, names);
  readCategoricalFlags(w, categorical, names);
  const VbBool wantSelected[] = {vbTrue, vbFalse, vbTrue, vbFalse};
  const VbBool wantCategorical[] = {vbFalse, vbTrue, vbTrue, vbFalse};
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(selected(i), wantSelected[i - 1]) << i;
    EXPECT_EQ(categorical(i), wantCategorical[i - 1]) << i;
  }
  EXPECT_EQ(count, 2);  // "a" listed twice counts once
}

TEST(BinningGrids, ResetBinTablesFillsOneInputsSlots) {
  Array3<double> up(1, 9, 1, 4, 1, 2), down(1, 9, 1, 4, 1, 2);
  resetBinTables(2, 3, up, down, -99);
  EXPECT_EQ(up(9, 3, 2), -99.0);
  EXPECT_EQ(down(1, 1, 2), -99.0);
  EXPECT_EQ(up(1, 4, 2), 0.0);
  EXPECT_EQ(up(1, 1, 1), 0.0);
  resetBinTables(1, 0, up, down, 5);
  EXPECT_EQ(up(1, 1, 1), 0.0);
}

}  // namespace

namespace {

// The search's stop rule on injected Gini figures, worked by hand: the averages are over
// the last four counts, so the first count that can stop by the decline rule is 7.
struct SearchCase {
  const char* what;
  int32_t maxBins;
  std::vector<int32_t> stopAt;  // per search: the count whose held-out Gini starts to fall
  double reference;             // held-out Gini at the ceiling (above every average: the ceiling wins)
  int32_t chosen;
};
TEST(AutomaticBinCount, StopRuleAndMeanOfTheStoppingCounts) {
  for (const SearchCase& c :
       {SearchCase{"rising held-out Gini", 20, {99, 99, 99, 99, 99, 99}, 0.0, 20},
        SearchCase{"ceiling of 6", 6, {3, 3, 3, 3, 3, 3}, 0.0, 6},
        SearchCase{"stops summing to 47", 20, {7, 8, 8, 9, 7, 8}, -100.0, 8},
        SearchCase{"stops summing to 45", 20, {7, 7, 8, 8, 7, 8}, -100.0, 8},     // 7.5 -> 8
        SearchCase{"stops summing to 51", 20, {8, 9, 8, 9, 8, 9}, -100.0, 8},     // 8.5 -> 8
        SearchCase{"earliest stop", 20, {2, 2, 2, 2, 2, 2}, -100.0, 7},
        SearchCase{"held-out below the reference", 20, {7, 8, 8, 9, 7, 8}, 100.0, 20}}) {
    int search = 0;
    // Held-out Gini rises to the count before stopAt, then drops sharply; the binned half
    // keeps rising, so 0.98 x its average is above the held-out average after the drop.
    auto trial = [&](int32_t count, bool both) {
      if (!both) return BinSearchGinis{0.0, c.reference};
      const int32_t fall = c.stopAt[static_cast<size_t>(search - 1)];
      const double held = count < fall ? 0.1 * count : 0.1 * fall - 2.0 * (count - fall + 1);
      return BinSearchGinis{0.1 * count + 0.5, held};
    };
    const BinSearchResult r = searchBinCountByGini(c.maxBins, trial, [&](int s, int32_t) {
      search = s;
      return true;
    });
    EXPECT_FALSE(r.stopped) << c.what;
    EXPECT_EQ(r.chosen, c.chosen) << c.what;
  }
}

// Trials begun ahead on the guess that no search stops early give the plain search's answers
// and take the trials it asks for, in its order, whatever the number begun at once; a run
// begun always starts at the trial asked for and goes on in the search's order.
class ScriptedTrials : public BinTrialsAhead {
 public:
  ScriptedTrials(const SearchCase& c) : c_(c) {}
  std::vector<BinTrialRequest> taken;
  std::vector<std::vector<BinTrialRequest>> begun;
  void start(std::span<const BinTrialRequest> requests) override { begun.emplace_back(requests.begin(), requests.end()); }
  BinSearchGinis take(size_t j) override {
    const BinTrialRequest& r = begun.back().at(j);
    taken.push_back(r);
    if (!r.both) return BinSearchGinis{0.0, c_.reference};
    const int32_t fall = c_.stopAt[static_cast<size_t>(r.search - 1)];
    const double held = r.count < fall ? 0.1 * r.count : 0.1 * fall - 2.0 * (r.count - fall + 1);
    return BinSearchGinis{0.1 * r.count + 0.5, held};
  }

 private:
  const SearchCase& c_;
};

TEST(AutomaticBinCount, TrialsBegunAheadAnswerAsTrialsInTurn) {
  for (const SearchCase& c : {SearchCase{"rising held-out Gini", 20, {99, 99, 99, 99, 99, 99}, 0.0, 20},
                              SearchCase{"ceiling of 6", 6, {3, 3, 3, 3, 3, 3}, 0.0, 6},
                              SearchCase{"stops summing to 47", 20, {7, 8, 8, 9, 7, 8}, -100.0, 8},
                              SearchCase{"uneven stops", 30, {12, 7, 25, 9, 7, 18}, -100.0, 0}}) {
    ScriptedTrials inTurn(c);
    std::vector<std::pair<int, int32_t>> askedInTurn;
    const BinSearchResult plain = searchBinCountByGiniAhead(c.maxBins, 1, inTurn, [&](int s, int32_t b) {
      askedInTurn.emplace_back(s, b);
      return true;
    });
    ASSERT_EQ(inTurn.begun.size(), inTurn.taken.size()) << c.what;
    for (int32_t ahead : {3, 8, 40}) {
      SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(ahead) + " ahead");
      ScriptedTrials trials(c);
      std::vector<std::pair<int, int32_t>> asked;
      const BinSearchResult r = searchBinCountByGiniAhead(c.maxBins, ahead, trials, [&](int s, int32_t b) {
        asked.emplace_back(s, b);
        return true;
      });
      EXPECT_EQ(r.chosen, plain.chosen);
      EXPECT_EQ(r.stopCounts, plain.stopCounts);
      EXPECT_EQ(trials.taken, inTurn.taken);
      EXPECT_EQ(asked, askedInTurn);
      EXPECT_LT(trials.begun.size(), inTurn.begun.size());
      size_t at = 0;
      for (const std::vector<BinTrialRequest>& run : trials.begun) {
        ASSERT_LE(run.size(), static_cast<size_t>(ahead));
        ASSERT_LT(at, inTurn.taken.size());
        EXPECT_EQ(run.front(), inTurn.taken[at]) << "a run starts at the trial asked for";
        for (size_t k = 1; k < run.size(); ++k) {
          const BinTrialRequest& a = run[k - 1];
          const BinTrialRequest& b = run[k];
          const bool next = a.search == 0 ? (b.search == 0 ? b.rep == a.rep + 1 : b.search == 1 && b.count == 2)
                                          : (b.search == a.search ? b.count == a.count + 1
                                                                  : b.search == a.search + 1 && b.count == 2);
          EXPECT_TRUE(next) << "trial " << k << " of a run";
        }
        // The trials of this run that the search took: a leading part of it.
        for (size_t k = 0; k < run.size() && at < inTurn.taken.size() && run[k] == inTurn.taken[at]; ++k) ++at;
      }
      EXPECT_EQ(at, inTurn.taken.size());
    }
  }
}

TEST(AutomaticBinCount, AStopBeforeATrialEndsTheSearch) {
  int trials = 0;
  const BinSearchResult r = searchBinCountByGini(
      10, [&](int32_t, bool) { ++trials; return BinSearchGinis{0.5, 0.4}; },
      [&](int s, int32_t b) { return !(s == 2 && b == 3); });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(trials, 6 + 9 + 1);  // references, the first search (2..10), then count 2
}

// Keeps the two split columns whenever a trial hands its bin profile to the window (once or
// more per trial, after its split): a new entry each time the split has changed.
class SplitRecordingWindow : public FakeBinningWindow {
 public:
  std::vector<std::vector<int32_t>> splits;  // per trial: 1 binned half, 2 held-out half, 0 neither
  BinProfile& binProfile() override {
    if (flags.cols() == 3) {
      std::vector<int32_t> split;
      for (int64_t r = 1; r <= flags.rows(); ++r) {
        EXPECT_LE(flags(r, 2) + flags(r, 3), flags(r, 1)) << "a record in both halves or outside the sub-population";
        split.push_back(flags(r, 3) == 1 ? 1 : flags(r, 2) == 1 ? 2 : 0);
      }
      if (splits.empty() || splits.back() != split) splits.push_back(split);
    }
    return FakeBinningWindow::binProfile();
  }
};

// The six reference splits (and every trial's) are drawn afresh; one seed gives the same
// splits and counts again; the split columns go whatever ends the search.
TEST(AutomaticBinSplits, FreshSplitPerTrialRepeatableUnderOneSeed) {
  constexpr int32_t n = 120;
  std::mt19937 engine(7);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  PatternSet& p = freshBinningPatterns(n);
  Array2<double> data(1, n, 1, 1);
  for (int32_t r = 1; r <= n; ++r) {
    data(r, 1) = 2.0 * unit(engine) - 1.0;
    p.OutputData(r) = unit(engine) < 0.3 + 0.4 * (data(r, 1) > 0) ? 1.0 : -1.0;
  }
  Array1<QString> names(0, 0);
  names(0) = QStringLiteral("x");
  Array1<VbBool> hasMissing;
  struct Run {
    std::vector<std::vector<int32_t>> splits;
    int32_t count;
  };
  auto runOnce = [&](int32_t seed) {
    SplitRecordingWindow w;
    w.limitBins = 6;
    w.flags.redim(1, n, 1, 1);
    for (int32_t r = 1; r <= n; ++r) w.flags(r, 1) = r % 6 == 0 ? 0 : 1;  // a sixth outside
    Array1<int32_t> counts(1, 1);
    double best = 0.0;
    korlog_facade::korSetSeed(seed);
    EXPECT_EQ(getBestInput(w, 1, best, data, 1, false, hasMissing, names, 1, -1, false, std::ref(counts)), 1);
    EXPECT_EQ(w.flags.cols(), 1);
    for (int32_t r = 1; r <= n; ++r) EXPECT_EQ(w.flags(r, 1), r % 6 == 0 ? 0 : 1) << r;
    return Run{w.splits, counts(1)};
  };
  const Run first = runOnce(20261215), again = runOnce(20261215), other = runOnce(99);
  korlog_facade::korSetSeed(-1);

  // Each trial's split differs from the one before: six references, six searches of 2..6.
  ASSERT_EQ(first.splits.size(), 6u + 6u * 5u);
  for (size_t a = 0; a < 6; ++a)
    for (size_t b = a + 1; b < 6; ++b) EXPECT_NE(first.splits[a], first.splits[b]) << "references " << a << ", " << b;
  for (const auto& split : first.splits) {
    const auto binned = std::count(split.begin(), split.end(), 1), held = std::count(split.begin(), split.end(), 2);
    EXPECT_EQ(binned + held, n - n / 6);
    EXPECT_GT(binned, 20);
    EXPECT_GT(held, 20);
  }
  EXPECT_EQ(first.count, 6);
  EXPECT_EQ(again.count, first.count);
  EXPECT_EQ(again.splits, first.splits);
  EXPECT_NE(other.splits, first.splits);
  resetPatternSet();
  resetWorkbench();
}

}  // namespace

TEST(InputIndex, FirstExactMatchFromOne) {
  resetDataSelection();
  EXPECT_EQ(getInputIndex(QStringLiteral("Age")), -1);
  dataSelection().InputNames = {QStringLiteral("Age"), QStringLiteral("Income"), QStringLiteral("Age")};
  for (auto [name, index] : {std::pair{"Age", 1}, {"Income", 2}, {"income", -1}, {"", -1}})
    EXPECT_EQ(getInputIndex(QString::fromLatin1(name)), index) << name;
  resetDataSelection();
}
