// The interactive model-building dialog: its lists, sorts and keep list without widgets, the
// bin plot's points, ranges and pixels, and the dialog's flavours and buttons by object name.
#include "workbench/svmtree/formManualSpline.h"

#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "platform/Grid.h"
#include "platform/PictureBox.h"
#include "platform/testing/Responders.h"
#include "platform/modLocale.h"
#include "workbench/setup/Workbench.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace {

// Builds an array with lower bound 1, the indexing the expectations below rely on.
template <typename T>
Array1<T> splineList(std::initializer_list<T> values) {
  Array1<T> a(1, static_cast<int64_t>(values.size()));
  int64_t k = 1;
  for (const T& v : values) a(k++) = v;
  return a;
}

BinPoint pt(double x, double d, double yes, double no) {
  BinPoint p;
  p.s[0] = x;
  p.s[1] = d;
  p.s[2] = yes;
  p.s[3] = no;
  return p;
}

// Shows a list of points by their positions alone, which is enough to tell which ones survived as
// long as the positions differ.
QString xs(const std::vector<BinPoint>& points) {
  QStringList out;
  for (const BinPoint& p : points) out << QString::number(p.s[0]);
  return out.join(' ');
}

TEST(ManualSplineLists, AvailableCandidatesAndTheIvTableEnd) {
  Array1<VbBool> flags;
  int32_t count = -1;
  FlagAvailableCandidates(splineList<QString>({"Age", " ", "Income", "Loan"}), splineList<QString>({"Income"}), flags, count);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(flags(1), vbTrue);
  EXPECT_EQ(flags(2), vbFalse) << "blank";
  EXPECT_EQ(flags(3), vbFalse) << "in the model";
  EXPECT_EQ(flags(4), vbTrue);
  // Counting ends at the blank third name, so the "c" behind it is not reached and the result is
  // 2, not 3.
  EXPECT_EQ(ivTableRowCount(splineList<QString>({"a", "b", "  ", "c"})), 2);
  EXPECT_EQ(ivTableRowCount(Array1<QString>()), 0);
}

TEST(ManualSplineLists, SortTableOfEveryModeAndOption) {
  // In IV list mode, options other than 2 fall back to the ascending sort on column 1, and the
  // existing grid's column stays 0, meaning unsorted. Option 4 outside that mode is the reverse:
  // only the existing grid is sorted.
  struct {
    bool iv;
    int option, choose, existing;
    bool ascending;
  } cases[] = {
      {true, 2, 2, 0, false},  {true, 0, 1, 0, true},  {true, 1, 1, 0, true},  {false, 0, 1, 2, true},
      {false, 1, 2, 3, false}, {false, 2, 3, 4, false}, {false, 3, 4, 5, true}, {false, 4, 0, 1, true},
  };
  for (const auto& c : cases) {
    const ManualSplineSort s = manualSplineSortFor(c.iv, c.option);
    EXPECT_EQ(s.chooseColumn, c.choose) << c.iv << " " << c.option;
    EXPECT_EQ(s.existingColumn, c.existing) << c.iv << " " << c.option;
    EXPECT_EQ(s.ascending, c.ascending) << c.iv << " " << c.option;
  }
}

TEST(ManualSplineLists, KeepListAfterRemovingOrdersTwoAndFour) {
  // Rows in grid order with their orders: removing the rows of orders 2 and 4 keeps the
  // names of orders 5, 3 and 1, most recently added first.
  const QStringList names = {"c", "a", "e", "b", "d"};
  const std::vector<double> orders = {3, 1, 5, 2, 4};
  // Rows 4 and 5 are "b" and "d". The kept rows carry orders 3, 1 and 5, which come back as "e",
  // "c", "a".
  SplineKeepList k = keepListFor({4, 5}, names, orders);
  EXPECT_EQ(k.text, QStringLiteral("\r\nb\r\nd"));
  EXPECT_EQ(k.keep, QStringList({"e", "c", "a"}));
  k = keepListFor({}, names, orders);
  EXPECT_TRUE(k.text.isEmpty() && k.keep.isEmpty() && !k.allSelected);
  // Selecting everything gives the same empty text and list as selecting nothing; only allSelected
  // tells the two apart.
  k = keepListFor({1, 2, 3, 4, 5}, names, orders);
  EXPECT_TRUE(k.text.isEmpty() && k.keep.isEmpty() && k.allSelected);
}

TEST(BinPlotPoints, RepeatsAndZoom) {
  // A point sharing any one statistic with the next is dropped; the last always stays.
  std::vector<BinPoint> p = {pt(1, 0.1, 5, 5), pt(2, 0.2, 5, 6), pt(3, 0.3, 7, 8), pt(4, 0.3, 9, 9), pt(5, 0.9, 1, 1)};
  // Point 1 goes because it shares the count 5 with point 2, and point 3 because it shares the
  // delta 0.3 with point 4. Points 2 and 4 differ from their successors in all four statistics,
  // and 5 is the last.
  RemoveRepeatedPoints(p);
  EXPECT_EQ(xs(p), "2 4 5");
  std::vector<BinPoint> one = {pt(1, 1, 1, 1)};
  RemoveRepeatedPoints(one);
  EXPECT_EQ(xs(one), "1");

  struct {
    int n, left, right;
    const char* kept;
    int leftAfter, rightAfter;
  } zooms[] = {
      {5, 0, 0, "1 2 3 4 5", 0, 0}, {5, 1, 0, "2 3 4 5", 1, 0}, {5, 1, 2, "2 3", 1, 2},
      {5, 2, 2, "1 2 3 4 5", 0, 0},  // one point would remain
      {5, 4, 0, "1 2 3 4 5", 0, 0},  {2, 1, 0, "1 2", 0, 0},      {3, 0, 1, "1 2", 0, 1},
  };
  for (const auto& z : zooms) {
    std::vector<BinPoint> points;
    for (int i = 1; i <= z.n; ++i) points.push_back(pt(i, i, i, i));
    // The function may reset its arguments, so it works on copies and the failure message can
    // still show the zoom that was asked for.
    int32_t left = z.left, right = z.right;
    doZoomRange1(points, left, right);
    EXPECT_EQ(xs(points), QString::fromLatin1(z.kept)) << z.n << " " << z.left << " " << z.right;
    EXPECT_EQ(left, z.leftAfter);
    EXPECT_EQ(right, z.rightAfter);
  }
}

// Candidates (candidate, statistic, point), every cell preset to -99.
Array3<double> statsOf(const std::vector<std::vector<BinPoint>>& candidates, int points = 6) {
  // With six cells by default and fewer points in the tests, at least one -99 cell follows the
  // last point and marks the candidate's end.
  Array3<double> s(1, static_cast<int64_t>(candidates.size()), 1, 4, 1, points);
  for (int64_t c = 1; c <= static_cast<int64_t>(candidates.size()); ++c)
    for (int k = 1; k <= 4; ++k)
      for (int b = 1; b <= points; ++b) s(c, k, b) = -99;
  // Vectors count from 0 and the array from 1, hence the + 1 on each index. An empty candidate
  // keeps its presets and so has no points.
  for (size_t c = 0; c < candidates.size(); ++c)
    for (size_t b = 0; b < candidates[c].size(); ++b)
      for (int k = 0; k < 4; ++k) s(static_cast<int64_t>(c) + 1, k + 1, static_cast<int64_t>(b) + 1) = candidates[c][b].s[k];
  return s;
}

TEST(BinPlotPoints, RangesSpanEveryCandidateAndTheMissingBinIsNotDrawn) {
  const Array3<double> stats = statsOf({
      {pt(-1, -0.8, 2, 18), pt(1, 0.9, 18, 2)},                                         // Age
      {pt(-2, 1.5, 0, 10), pt(1, -0.5, 30, 10), pt(-1, -0.5, 10, 30), pt(0, -0.1, 20, 20)},  // missing bin first, unsorted
  });
  int32_t left = 0, right = 0;
  // In stored order, positions 1 and -1 are neighbours with the same delta -0.5, so one would be
  // lost as a repeat. After ranking, 0 lies between them and all three stay.
  const std::vector<BinPoint> points = binPlotPoints(stats, 2, left, right);
  ASSERT_EQ(xs(points), "-1 0 1") << "ranked by position, the missing bin left out";
  const BinPlotRanges r = binPlotRanges(points, stats);
  // Candidate 2's missing bin has the share 0 / 10 = 0, below the 0.1 of Age. The upper end 0.9 is
  // also Age's, from 18 / 20, although Age is not the candidate plotted.
  EXPECT_DOUBLE_EQ(r.pMin, 0.0) << "the missing bin's share widens the range";
  EXPECT_DOUBLE_EQ(r.pMax, 0.9);
  EXPECT_DOUBLE_EQ(r.dMin, -0.8);
  EXPECT_DOUBLE_EQ(r.dMax, 1.5) << "the missing bin's delta too";
  // Position is measured on the drawn points only, so the missing bin's -2 does not stretch the
  // axis.
  EXPECT_DOUBLE_EQ(r.xMin, -1);
  EXPECT_DOUBLE_EQ(r.xMax, 1);
  EXPECT_TRUE(r.failure.isEmpty());

  // The checks in order, a later failing one replacing an earlier message.
  struct {
    std::vector<BinPoint> points;
    const char* failure;
  } cases[] = {
      {{pt(0, 0.1, 5, 5), pt(1, 0.2, 6, 6)}, "Can't plot"},
      {{pt(0, 0.1, 5, 5), pt(1, 0.1, 6, 6)}, "Can't plot - deltas equal!"},
      {{pt(0, 0.1, 5, 5), pt(0, 0.1, 6, 6)}, "Can't plot - only 1 bin"},
      {{pt(0, 0.1, 5, 1), pt(0, 0.3, 6, 6)}, "Can't plot - only 1 bin"},
  };
  // The first three cases have equal shares of 0.5 and add equal deltas, then equal positions, so
  // each shows a later message winning. The fourth has differing shares and deltas and fails on
  // position alone.
  for (const auto& c : cases) {
    const Array3<double> one = statsOf({c.points});
    EXPECT_EQ(binPlotRanges(c.points, one).failure, QString::fromLatin1(c.failure));
  }
}

TEST(BinPlotPoints, AxisLabels) {
  resetNumberSeparators();
  // Separators are set explicitly so that the expected texts do not depend on the machine's
  // locale, and reset at the end for the tests that follow.
  SetLocaleString(LOCALE_SDECIMAL, QStringLiteral("."));
  SetLocaleString(LOCALE_STHOUSAND, QStringLiteral(","));
  EXPECT_EQ(binAxisLabel(1234.4, 5), "1,234");
  // The span picks the format, not the value: 4.9 is below 5 and gives three decimals. The
  // negative spans below show that only its size counts.
  EXPECT_EQ(binAxisLabel(1234.5, 4.9), "1,234.500");
  EXPECT_EQ(binAxisLabel(-0.25, -4.9), "-0.250");
  EXPECT_EQ(binAxisLabel(-12345.6, -5), "-12,346");
  resetNumberSeparators();
}

// ---- The dialog ------------------------------------------------------------------------

class ManualSplineDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    resetWorkbench();
    resetNumberSeparators();
    // These two globals are copied and put back afterwards, while the workbench is simply reset on
    // both sides of a test.
    savedSelection = dataSelection();
    savedPatterns = patternSet();
  }
  void TearDown() override {
    dataSelection() = savedSelection;
    patternSet() = savedPatterns;
    resetWorkbench();
    resetNumberSeparators();
  }
  static void ivTable() {
    Workbench& b = workbench();
    // The blank fourth name ends the table, so "Hidden" must not show up. The blank row has the
    // highest IV, 0.9, and would lead the descending sort if it were let in.
    b.IVVarName = splineList<QString>({"Income", "Age", "DelinquentPayments", " ", "Hidden"});
    b.IVValue = splineList<double>({0.4, 0.3, 0.45, 0.9, 0.1});
    b.IVMissingPercent = splineList<double>({0, 2.5, 0, 0, 0});
    b.IVCategorical = splineList<int16_t>({0, 0, 1, 0, 0});
  }
  // Two in the model (Income added first), two available, one blank.
  static void candidates() {
    Workbench& b = workbench();
    // The arrays of names, figures and statistics run in parallel by index; the blank third name
    // therefore needs its zeros and its empty list of points.
    b.CandidateNames = splineList<QString>({"Age", "Income", "", "LoanAmount", "DelinquentPayments"});
    b.CandidateMIV = splineList<double>({0.01, 0.02, 0, 0.05, 0.09});
    b.CandidateIV = splineList<double>({0.30, 0.10, 0, 0.20, 0.50});
    b.CandidateExplained = splineList<double>({40, 10, 0, 25, 60});
    // The model's variables are listed in the opposite order to StepVarNames, so a grid that
    // numbered its rows by position would show 1, 2 instead of 2, 1.
    b.ScorecardVars = splineList<QString>({"DelinquentPayments", "Income"});
    b.StepVarNames = splineList<QString>({"Income", "DelinquentPayments"});
    b.CandidateStats = statsOf({{pt(-1, -0.8, 2, 18), pt(1, 0.9, 18, 2)},
                                {pt(-1, 0.5, 5, 5), pt(1, -0.5, 8, 2)},
                                {},
                                {pt(-2, 0.3, 5, 5), pt(-1, -0.7, 10, 30), pt(0, -0.1, 20, 20), pt(1, 0.2, 30, 10)},
                                {pt(-1, 0.1, 1, 9), pt(0, 0.2, 5, 5), pt(1, 0.3, 9, 1)}});
    b.AlgorithmCode = kScorecardBuilder;
    b.ManualChoiceFlag = false;
  }
  static void screenshot(QWidget& w, const char* name) {
    // Pictures are written only when the environment variable names a folder, so ordinary runs
    // leave no files behind.
    const QString folder = qEnvironmentVariable("KOR_SCREENSHOT_DIR");
    if (!folder.isEmpty()) w.grab().save(QDir(folder).filePath(QString::fromLatin1(name)));
  }
  static QStringList column(Grid* g, int col) {
    QStringList out;
    // Grid rows are read from 1, whereas the cellClicked signal used in these tests counts them
    // from 0.
    for (int r = 1; r <= g->maxRows(); ++r) out << g->text(col, r);
    return out;
  }
  DataSelection savedSelection;
  PatternSet savedPatterns;
  ScopedMsgBoxResponder boxes;
};

TEST_F(ManualSplineDialog, TreeFlavourShowsTheNodeCountsAndAnswersThroughYesNo) {
  ivTable();
  Workbench& b = workbench();
  b.AlgorithmCode = kDecisionTree;
  b.ManualChoiceFlag = true;
  b.TreeNodeCounts.redim(0, 24);
  // Each text carries its own index, so a label fed from the wrong element shows up at once.
  for (int i = 0; i <= 24; ++i) b.TreeNodeCounts(i) = QStringLiteral("t%1").arg(i);
  formManualSpline d;
  d.Form_Load();
  EXPECT_EQ(d.windowTitle(), QStringLiteral("Choose Variable to Split On"));
  EXPECT_EQ(d.findChild<QLabel*>("lblSelectedInput")->text(), QStringLiteral("Split By:"));
  EXPECT_EQ(d.findChild<QPushButton*>("cmdOK")->text(), QStringLiteral("Split"));
  EXPECT_EQ(d.findChild<QPushButton*>("cmdAbandon")->text(), QStringLiteral("Auto Select"));
  for (int i : {1, 3, 4}) EXPECT_FALSE(d.findChild<QRadioButton*>(QStringLiteral("optSort_%1").arg(i))->isVisibleTo(&d)) << i;
  EXPECT_TRUE(d.findChild<QRadioButton*>("optSort_2")->isChecked());
  EXPECT_TRUE(d.findChild<QGroupBox*>("frameTree")->isVisibleTo(&d));
  EXPECT_TRUE(d.findChild<QPushButton*>("cmdTerminal")->isVisibleTo(&d));
  EXPECT_FALSE(d.findChild<QPushButton*>("cmdRemove")->isVisibleTo(&d));
  EXPECT_FALSE(d.findChild<QPushButton*>("cmdLast")->isVisibleTo(&d));
  for (int i : {0, 13, 19, 24}) EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("lblTreeCounts_%1").arg(i))->text(), QStringLiteral("t%1").arg(i));
  EXPECT_EQ(d.findChild<QLabel*>("lblTree_11")->text(), QStringLiteral("This Node Number:"));
  screenshot(d, "dialog-tree.png");

  Grid* g = d.findChild<Grid*>("vaSpreadChooseInput");
  EXPECT_EQ(column(g, 1), QStringList({"DelinquentPayments", "Income", "Age"})) << "IV descending, up to the blank";
  // The preselected name is the first entry of the unsorted table, not the grid's top row, which
  // is DelinquentPayments. Its IV, 0.4, is already stored, while ChosenVariable stays empty until
  // a button answers.
  EXPECT_EQ(d.findChild<QLineEdit*>("txtSelectedInput")->text(), QStringLiteral("Income")) << "the table's first";
  EXPECT_DOUBLE_EQ(b.ChosenVariableIV, 0.4);
  EXPECT_TRUE(b.ChosenVariable.isEmpty());
  emit g->cellClicked(2, 0);  // Age
  EXPECT_EQ(d.findChild<QLineEdit*>("txtSelectedInput")->text(), QStringLiteral("Age"));
  EXPECT_DOUBLE_EQ(b.ChosenVariableIV, 0.3);
  // Clearing the stored IV first proves that the second click on the same row writes it again.
  b.ChosenVariableIV = 0;
  emit g->cellClicked(2, 0);  // the remembered one again still reads its IV
  EXPECT_DOUBLE_EQ(b.ChosenVariableIV, 0.3);

  // The reply has to be queued before the click, because the click itself raises the question.
  boxes.answer(vbNo);
  d.findChild<QPushButton*>("cmdTerminal")->click();
  EXPECT_EQ(boxes.prompts(), QStringList({"Do you want to stop building this branch of the tree and create a terminal node?"}));
  EXPECT_EQ(d.result(), 0) << "No leaves the dialog open";
  boxes.answer(vbNo);
  d.findChild<QPushButton*>("cmdAbandon")->click();
  EXPECT_EQ(boxes.prompts().last(), "Do you want the remainder of the decision tree built automatically?");
  EXPECT_TRUE(b.ChosenVariable.isEmpty());
  boxes.answer(vbYes);
  d.findChild<QPushButton*>("cmdTerminal")->click();
  // The tree's two special answers travel in ChosenVariable: "--" for a terminal node and, further
  // down, "-" for building the rest automatically.
  EXPECT_EQ(b.ChosenVariable, QStringLiteral("--"));
  EXPECT_EQ(d.result(), QDialog::Accepted);

  // The first dialog has been accepted by now, so each remaining answer is tried on a fresh one.
  formManualSpline again;
  again.Form_Load();
  boxes.answer(vbYes);
  again.findChild<QPushButton*>("cmdAbandon")->click();
  EXPECT_EQ(b.ChosenVariable, QStringLiteral("-"));
  formManualSpline split;
  split.Form_Load();
  // Row 0 is the top of the IV-descending grid, DelinquentPayments with 0.45, so OK must answer
  // with that and not with the preselected Income.
  emit split.vaSpreadChooseInput->cellClicked(0, 0);
  split.findChild<QPushButton*>("cmdOK")->click();
  EXPECT_EQ(b.ChosenVariable, QStringLiteral("DelinquentPayments"));
  EXPECT_DOUBLE_EQ(b.ChosenVariableIV, 0.45);
  EXPECT_FALSE(b.LastChoice) << "the IV list never ends the choices";
}

TEST_F(ManualSplineDialog, ScorecardIvListMode) {
  ivTable();
  Workbench& b = workbench();
  b.AlgorithmCode = kScorecardBuilder;
  b.ManualChoiceFlag = true;
  // Set beforehand so that the check after Form_Load can see it being cleared.
  b.RebuildScorecard = true;
  formManualSpline d;
  d.Form_Load();
  EXPECT_FALSE(b.RebuildScorecard) << "cleared at opening";
  EXPECT_EQ(d.windowTitle(), QStringLiteral("Choose Next Variable to Add"));
  EXPECT_FALSE(d.findChild<QGroupBox*>("frameTree")->isVisibleTo(&d));
  EXPECT_FALSE(d.findChild<QPushButton*>("cmdTerminal")->isVisibleTo(&d));
  for (const char* hidden : {"vaSpreadExistingVariables", "lblExisting", "cmdLast", "cmdRemove", "picGinis", "picProbs",
                             "lblProb", "lblWOE", "UpDownZoomLeft", "UpDownZoomRight"})
    EXPECT_FALSE(d.findChild<QWidget*>(hidden)->isVisibleTo(&d)) << hidden;
  // This mode greys out the three options that do not apply, whereas the tree flavour hides them.
  for (int i : {1, 3, 4}) EXPECT_FALSE(d.optSort[i]->isEnabled()) << i;
  screenshot(d, "dialog-ivlist.png");
  Grid* g = d.vaSpreadChooseInput;
  EXPECT_EQ(g->colHeaderText(3), QStringLiteral("%missing"));
  // The values must move with their rows: Age is second in the table but has the lowest IV, so its
  // 2.5 appears last.
  EXPECT_EQ(column(g, 3), QStringList({"0.00", "0.00", "2.50"}));
  EXPECT_EQ(column(g, 4), QStringList({"1", "0", "0"}));
  d.optSort[0]->click();
  EXPECT_EQ(column(g, 1), QStringList({"Age", "DelinquentPayments", "Income"}));
  // Sorting by name has put Age on top, yet OK still answers Income, because re-sorting does not
  // change the preselected variable.
  d.cmdOK->click();
  EXPECT_EQ(b.ChosenVariable, QStringLiteral("Income")) << "no row picked: the table's first";
}

TEST_F(ManualSplineDialog, CandidateListModeGridsSortsAndRowClicks) {
  candidates();
  Workbench& b = workbench();
  formManualSpline d;
  d.Form_Load();
  EXPECT_EQ(d.availableCount(), 2);
  screenshot(d, "dialog-candidates.png");
  Grid* choose = d.vaSpreadChooseInput;
  Grid* model = d.vaSpreadExistingVariables;
  EXPECT_EQ(column(choose, 1), QStringList({"LoanAmount", "Age"})) << "MIV descending";
  EXPECT_EQ(column(choose, 4), QStringList({"25.00", "40.00"}));
  EXPECT_EQ(column(model, 2), QStringList({"DelinquentPayments", "Income"}));
  EXPECT_EQ(column(model, 1), QStringList({"2", "1"})) << "the orders of StepVarNames";
  // Here the preselected name is the grid's top row after the MIV sort; the first available name
  // in the table would be Age.
  EXPECT_EQ(d.txtSelectedInput->text(), QStringLiteral("LoanAmount"));
  EXPECT_EQ(d.rememberedVariable(), QStringLiteral("LoanAmount"));
  EXPECT_TRUE(d.cmdRemove->isVisibleTo(&d));
  EXPECT_TRUE(d.cmdLast->isVisibleTo(&d));
  EXPECT_FALSE(d.lblImprovement->isVisibleTo(&d)) << "no steps: no chart";
  EXPECT_FALSE(d.picGinis->isVisibleTo(&d));
  EXPECT_GE(model->colWidthPixels(2), model->widestTextPixels(2));

  // The order of these cases matters. Option 4 leaves the candidate grid unsorted, so it still
  // shows the Age, LoanAmount order of the IV sort before it.
  struct {
    int option;
    QStringList choose, model;
  } sorts[] = {
      {3, {"LoanAmount", "Age"}, {"Income", "DelinquentPayments"}},  // explained ascending
      {2, {"Age", "LoanAmount"}, {"DelinquentPayments", "Income"}},  // IV descending
      {4, {"Age", "LoanAmount"}, {"Income", "DelinquentPayments"}},  // order: candidates stay
      {0, {"Age", "LoanAmount"}, {"DelinquentPayments", "Income"}},  // name
      {1, {"LoanAmount", "Age"}, {"DelinquentPayments", "Income"}},  // MIV descending
  };
  for (const auto& s : sorts) {
    d.optSort[s.option]->click();
    EXPECT_EQ(column(choose, 1), s.choose) << s.option;
    EXPECT_EQ(column(model, 2), s.model) << s.option;
  }
  // A model variable is plotted but OK still answers the chosen candidate.
  emit model->cellClicked(1, 1);  // Income
  EXPECT_EQ(d.rememberedVariable(), QStringLiteral("Income"));
  EXPECT_EQ(d.txtSelectedInput->text(), QStringLiteral("LoanAmount"));
  emit choose->cellClicked(1, 0);  // Age
  EXPECT_EQ(d.txtSelectedInput->text(), QStringLiteral("Age"));
  d.cmdOK->click();
  EXPECT_EQ(b.ChosenVariable, QStringLiteral("Age"));
  EXPECT_FALSE(b.LastChoice) << "two were available";
}

TEST_F(ManualSplineDialog, GiniChartOfTheSteps) {
  candidates();
  Array2<double>& g = workbench().GiniProgress;
  g.redim(1, 2, 1, 3);
  // Two series of three steps each, stored as (series, step) with both indices from 1.
  const double steps[2][3] = {{0.40, 0.55, 0.61}, {0.38, 0.50, 0.57}};
  for (int i = 0; i < 2; ++i)
    for (int k = 0; k < 3; ++k) g(i + 1, k + 1) = steps[i][k];
  formManualSpline d;
  d.Form_Load();
  EXPECT_TRUE(d.picGinis->isVisibleTo(&d));
  EXPECT_TRUE(d.lblImprovement->isVisibleTo(&d));
  const QImage& img = d.picGinis->image();
  // Counts pixels that are not white. The threshold of 50 only shows that something was drawn; it
  // does not check the shape of the lines.
  int drawn = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) drawn += img.pixelColor(x, y) != QColor(255, 255, 255) ? 1 : 0;
  EXPECT_GT(drawn, 50);
}

TEST_F(ManualSplineDialog, FinishedBuildingAndTheLastCandidate) {
  candidates();
  Workbench& b = workbench();
  formManualSpline d;
  d.Form_Load();
  b.ChosenVariable = QStringLiteral("x");
  d.cmdLast->click();
  EXPECT_TRUE(b.ChosenVariable.isEmpty());
  EXPECT_TRUE(b.LastChoice);

  // Reset by hand, so that the true value checked below can only come from the OK click of the
  // next dialog.
  b.LastChoice = false;
  // With Age in the model too, LoanAmount is the only name neither blank nor taken, and choosing
  // it leaves nothing for a further round.
  b.ScorecardVars = splineList<QString>({"DelinquentPayments", "Income", "Age"});
  formManualSpline one;
  one.Form_Load();
  EXPECT_EQ(one.availableCount(), 1);
  one.cmdOK->click();
  EXPECT_EQ(b.ChosenVariable, QStringLiteral("LoanAmount"));
  EXPECT_TRUE(b.LastChoice) << "the only candidate left";

  // With a single model variable, the buttons for removing and for finishing are both hidden.
  b.ScorecardVars = splineList<QString>({"Income"});
  formManualSpline first;
  first.Form_Load();
  EXPECT_FALSE(first.cmdRemove->isVisibleTo(&first)) << "one model variable";
  EXPECT_FALSE(first.cmdLast->isVisibleTo(&first));
}

TEST_F(ManualSplineDialog, RemoveSeveralRows) {
  candidates();
  Workbench& b = workbench();
  b.CandidateNames = splineList<QString>({"v1", "v2", "v3", "v4", "v5", "free"});
  // MIV falls from v1 to v5, so the default sort keeps the names in sequence, while "free" stays
  // available as a candidate.
  b.CandidateMIV = splineList<double>({0.6, 0.5, 0.4, 0.3, 0.2, 0.1});
  b.CandidateIV = b.CandidateExplained = b.CandidateMIV;
  b.ScorecardVars = splineList<QString>({"v1", "v2", "v3", "v4", "v5"});
  // Sets the orders: v3 is 1, v1 is 2, v5 is 3, v2 is 4 and v4 is 5. They deliberately differ from
  // the order of the names.
  b.StepVarNames = splineList<QString>({"v3", "v1", "v5", "v2", "v4"});
  formManualSpline d;
  d.Form_Load();
  Grid* model = d.vaSpreadExistingVariables;
  // Clicking with no row selected brings up only the instruction.
  d.cmdRemove->click();
  EXPECT_EQ(boxes.prompts(), QStringList({"Select the variables to remove from the table of 'Existing model variables'.\r\n"
                                          "Multilpe variables can be selected using the mouse and 'ctrl' key."}));
  // Selecting all five rows must be refused, with neither the rebuild flag nor the keep list
  // touched.
  for (int r = 1; r <= 5; ++r) model->setRowSelected(r, true);
  boxes.clear();
  d.cmdRemove->click();
  EXPECT_EQ(boxes.prompts().size(), 2);
  EXPECT_EQ(boxes.prompts().first(), "You can't remove all the variables\r\n- you might as well just start again!");
  EXPECT_FALSE(b.RebuildScorecard);
  EXPECT_TRUE(b.KeepVarNames.empty());

  // Remove the variables of orders 2 and 4 (v1 and v2), answering No first.
  model->clearSelection();
  // The rows are found by name, so the selection does not depend on how the grid is sorted.
  for (int r = 1; r <= 5; ++r)
    if (model->text(2, r) == "v1" || model->text(2, r) == "v2") model->setRowSelected(r, true);
  boxes.clear();
  boxes.answer(vbNo);
  d.cmdRemove->click();
  ASSERT_EQ(boxes.prompts().size(), 1);
  EXPECT_TRUE(boxes.prompts()[0].startsWith("Do you want to remove the following variables from the current model?\r\n"));
  EXPECT_EQ(d.result(), 0);
  EXPECT_FALSE(b.RebuildScorecard);
  // The selection survives the refusal, so the same button can be clicked again without picking
  // the rows anew.
  boxes.answer(vbYes);
  d.cmdRemove->click();
  EXPECT_TRUE(b.RebuildScorecard);
  EXPECT_TRUE(b.ChosenVariable.isEmpty());
  // v1 and v2 are gone; the rest are listed by falling order, which is neither the order of their
  // names nor that of the grid.
  ASSERT_EQ(b.KeepVarNames.size(), 3);
  EXPECT_EQ(b.KeepVarNames(1), "v4");  // order 5
  EXPECT_EQ(b.KeepVarNames(2), "v5");  // order 3
  EXPECT_EQ(b.KeepVarNames(3), "v3");  // order 1
}

TEST_F(ManualSplineDialog, BinPlotPointsLieWhereTheyBelongAndTheZoomSteps) {
  candidates();
  DataSelection& sel = dataSelection();
  sel.InputNames = {"Age", "LoanAmount"};
  PatternSet& p = patternSet();
  p.FieldMin = splineList<double>({18, 1000, 0});
  p.FieldMax = splineList<double>({80, 5000, 1});
  formManualSpline d;
  d.Form_Load();
  PictureBox* pic = d.picProbs;
  screenshot(*pic, "bin-plot.png");
  // LoanAmount: x -1, 0, 1; p 0.25, 0.5, 0.75; d -0.7, -0.1, 0.2. Over every candidate:
  // p from 0.1 to 0.9, d from -0.8 to 0.9 (the missing bin's 0.5 share and 0.3 inside).
  const long blue = RGB(0, 0, 200), red = RGB(200, 0, 0);
  // Positions -1, 0 and 1 map to 0, 0.5 and 1 across the plot. Shares scale as (p - 0.1) / 0.8, so
  // 0.25 lands at 0.1875; deltas scale as (d + 0.8) / 1.7, so -0.7 lands near 0.059.
  const double xs[3] = {0, 0.5, 1}, ps[3] = {0.25, 0.5, 0.75}, ds[3] = {-0.7, -0.1, 0.2};
  for (int k = 0; k < 3; ++k) {
    const double pn = (ps[k] - 0.1) / 0.8, dn = (ds[k] + 0.8) / 1.7;
    const QPointF bp = pic->toPixels(xs[k], pn), rp = pic->toPixels(xs[k], dn);
    EXPECT_EQ(pic->Point(xs[k], pn), blue) << k << " at " << bp.x() << "," << bp.y();
    EXPECT_EQ(pic->Point(xs[k], dn), red) << k << " at " << rp.x() << "," << rp.y();
  }
  // The dotted zero line at d' = 0.8 / 1.7.
  int reds = 0;
  // Samples about 90 places along the line, staying clear of both edges. More than 10 red hits
  // show that the line exists, fewer than 90 that it has gaps.
  for (double x = 0.05; x < 0.95; x += 0.01) reds += pic->Point(x, 0.8 / 1.7) == red ? 1 : 0;
  EXPECT_GT(reds, 10);
  EXPECT_LT(reds, 90) << "dotted";
  // A place away from both curves must stay white, so the colour checks above cannot pass on a
  // filled picture.
  EXPECT_EQ(pic->Point(0.25, 0.95), RGB(255, 255, 255));

  // Zoom: an up step of the left spinner cuts the first point, a second one would leave one
  // point, so the plot is whole again.
  d.UpDownZoomLeft->stepUp();
  EXPECT_EQ(d.zoomLeft(), 1);
  // The vertical scale does not change with the zoom, because it covers every candidate. Only x is
  // stretched, which moves the 0.5 share to the left edge.
  EXPECT_NE(pic->Point(0, (0.25 - 0.1) / 0.8), blue);
  EXPECT_EQ(pic->Point(0, (0.5 - 0.1) / 0.8), blue) << "x now runs from the second point";
  // Of three points, left 2 meets the limit of n - 1 = 2, so the count falls back to 0.
  d.UpDownZoomLeft->stepUp();
  EXPECT_EQ(d.zoomLeft(), 0);
  d.UpDownZoomLeft->stepDown();
  EXPECT_EQ(d.zoomLeft(), 0) << "nothing to restore";
  // The right spinner works the other way round: down cuts a point and up restores it.
  d.UpDownZoomRight->stepDown();
  EXPECT_EQ(d.zoomRight(), 1);
  d.UpDownZoomRight->stepUp();
  EXPECT_EQ(d.zoomRight(), 0);
  // Leaves a zoom of 1 in place, so that the two clicks below have something to keep or to reset.
  d.UpDownZoomRight->stepDown();
  // Another candidate resets the zoom; a model variable keeps it.
  emit d.vaSpreadExistingVariables->cellClicked(0, 1);
  EXPECT_EQ(d.zoomRight(), 1);
  emit d.vaSpreadChooseInput->cellClicked(1, 0);
  EXPECT_EQ(d.zoomRight(), 0);
}

TEST_F(ManualSplineDialog, OneBinCannotBePlotted) {
  candidates();
  Workbench& b = workbench();
  // LoanAmount, the preselected candidate, has two bins, but the one at -2 is not drawn. The
  // single point left makes the lowest and highest x equal, which stops the plot.
  b.CandidateStats = statsOf({{pt(-1, -0.8, 2, 18), pt(1, 0.9, 18, 2)}, {}, {}, {pt(-2, 0.3, 5, 5), pt(0.5, 0.1, 3, 9)}, {}});
  formManualSpline d;
  d.Form_Load();
  // Only the caption and the message are printed: no blue or red pixel.
  const QImage& img = d.picProbs->image();
  // Only the exact blue and red of the curves are counted, so the printed text does not disturb
  // the result.
  int coloured = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QColor c = img.pixelColor(x, y);
      coloured += (c == QColor(0, 0, 200) || c == QColor(200, 0, 0)) ? 1 : 0;
    }
  EXPECT_EQ(coloured, 0);
}

}  // namespace
