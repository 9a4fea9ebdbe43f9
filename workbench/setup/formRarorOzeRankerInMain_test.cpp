// The variable ranker worked by object name: Go on the demo credit table, then the bin
// report and ranking grids, the profile list and chart; and the grids on small tables.
#include "workbench/setup/WorkbenchFixture_test.h"
#include "workbench/setup/SubPopRows_test.h"

#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "numeric/facade/korLogFacade.h"
#include "platform/FrozenColumns.h"
#include "platform/Grid.h"
#include "platform/NumberFormat.h"
#include "platform/PictureBox.h"
#include "platform/Settings.h"
#include "platform/testing/Responders.h"
#include "core/AppState.h"
#include "core/WindowRegistry.h"
#include "core/ProgramSettings.h"
#include "shell/frmMain.h"
#include "workbench/setup/Workbench.h"
#include "workbench/setup/formRarorOze.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QScrollBar>
#include <QTextStream>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>
#include <set>
#include "platform/testing/Demos.h"

namespace {

// Rows count from 1, so 0 means not found; callers either assert on it or subtract 1 to get the
// row before a block, where a miss shows as -1.
int rowOf(Grid* g, const QString& name, int col = 1) {
  for (int r = 1; r <= g->maxRows(); ++r)
    if (g->text(col, r) == name) return r;
  return 0;
}

// Grabs the chart as drawn. The tests compare such images to tell whether a redraw took place.
QImage picture(formRarorOze* w) { return w->picProbDist->grab().toImage(); }

// The pictures are for looking at; no check depends on them.
void saveShot(QWidget* widget, const QString& name) {
  const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots");
  QDir().mkpath(folder);
  widget->grab().save(QDir(folder).filePath(name));
}

class Ranker : public WorkbenchOnLoadedRecords {
 protected:
  // Loads the credit table with seven inputs and Bad as outcome. It must run before openRanker. An
  // ASSERT in a helper only leaves the helper, so the test itself would go on after a failure
  // here.
  void loadCredit(const QStringList& markers = {}) {
    ASSERT_TRUE(QFile::copy(demoFile("credit.csv"), dir.filePath("credit.csv")));
    open(QStringLiteral("credit.csv"));
    FieldSelectionLists l = lists(QStringLiteral("credit.csv"),
                                  {"Age", "Income", "YearsAtAddress", "DelinquentPayments", "CreditCards",
                                   "LoanAmount", "ShoeSize"},
                                  QStringLiteral("Bad"));
    l.markers = markers;
    ASSERT_TRUE(commit(l)) << boxes.prompts().join("|").toStdString();
    ASSERT_TRUE(load()) << boxes.prompts().join("|").toStdString();
    // Drops the messages of loading, so later checks see only those of the ranker.
    boxes.clear();
  }
  // Opens the window through the menu as a user would. The cast gives null if the form is missing
  // or of another type, which the callers assert on.
  formRarorOze* openRanker() {
    main->menuItem(QStringLiteral("mnuIVRanker"))->trigger();
    return qobject_cast<formRarorOze*>(loadedForm(QStringLiteral("ClassifierForm")));
  }
  // Returns void because ASSERT macros need it. The tick box is in column 4.
  static void tickCategorical(formRarorOze* w, const QString& name) {
    Grid* g = w->findChild<Grid*>("vaSpreadCategorical");
    const int r = rowOf(g, name);
    ASSERT_GT(r, 0) << name.toStdString();
    g->setChecked(4, r, true);
  }
  // A set makes the expected pages comparable in one step, without regard to order.
  static std::set<int> visiblePages(QTabWidget* tabs) {
    std::set<int> pages;
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->isTabVisible(i)) pages.insert(i);
    return pages;
  }

};

// Information values of Rscript workbench/scorecard/testdata/binning_credit.R (R 4.2.2) on
// demos/credit.csv with 20 bins and CreditCards one bin per value, shown with two decimals;
// the keep tick compares the shown text with 0.05.
TEST_F(Ranker, GoOnTheCreditTableRanksFillsTheGridsAndShowsFourTabs) {
  loadCredit();
  formRarorOze* w = openRanker();
  ASSERT_NE(w, nullptr);
  // The ranker reads its number of bins from this grid, whatever the grid's name says.
  w->findChild<Grid*>("vaSpreadNumNeurons")->setText(1, 1, QStringLiteral("20"));
  tickCategorical(w, QStringLiteral("CreditCards"));
  w->findChild<QPushButton*>("cmdGo")->click();
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();

  Grid* ranking = w->findChild<Grid*>("vaSpreadIVRanking");
  ASSERT_NE(ranking, nullptr);
  // Listed by falling information value. The two variables shown as 0.05 are not kept, since the
  // tick needs more than 0.05.
  const struct { const char* name; const char* iv; bool keep; } expected[] = {
      {"DelinquentPayments", "0.45", true}, {"Age", "0.08", true},          {"LoanAmount", "0.06", true},
      {"YearsAtAddress", "0.05", false},    {"CreditCards", "0.05", false}, {"Income", "0.03", false},
      {"ShoeSize", "0.01", false}};
  ASSERT_EQ(ranking->maxRows(), 7);
  ASSERT_EQ(ranking->maxCols(), 6);
  const char* headings[] = {"Rank", "IV", "Cat", "%mis", "Var", "Keep"};
  for (int c = 1; c <= 6; ++c) EXPECT_EQ(ranking->colHeaderText(c), headings[c - 1]);
  for (int r = 1; r <= 7; ++r) {
    EXPECT_EQ(ranking->text(1, r), QString::number(r));
    EXPECT_EQ(ranking->text(5, r), expected[r - 1].name) << r;
    EXPECT_EQ(ranking->text(2, r), expected[r - 1].iv) << r;
    EXPECT_EQ(ranking->isChecked(6, r), expected[r - 1].keep) << r;
    // A default QColor is invalid and here means that no colour was set for the cell.
    EXPECT_EQ(ranking->foreColour(5, r), QColor()) << "listed, not greyed";
  }
  // Column 5 holds the variable names in this grid, so rowOf searches there instead of in column
  // 1.
  EXPECT_EQ(ranking->text(3, rowOf(ranking, "CreditCards", 5)), "True");
  EXPECT_EQ(ranking->text(4, rowOf(ranking, "Income", 5)), "4.13");
  EXPECT_EQ(w->UpDownKeep[0]->maximum(), 7);

  // One 15-row block per input, the last separator dropped.
  Grid* report = w->findChild<Grid*>("vaSpreadRecodedData");
  // 15 * 7 - 1 = 104 rows.
  ASSERT_EQ(report->maxRows(), 15 * 7 - 1);
  EXPECT_EQ(report->text(1, 1), "Var = DelinquentPayments");
  EXPECT_EQ(report->text(1, 2), "Rank = 1");
  // The IV is the mean of the contributions summed over the bins from the lowest value up
  // (those listed) and over those from the highest value down; the heading says so where
  // the listed ones alone do not add up to it.
  EXPECT_EQ(report->text(1, 3), "IV = 0.45: mean of 0.46 up, 0.43 down");
  {
    const Workbench& b = workbench();
    for (int64_t k = b.IVVarName.lbound(); k <= b.IVVarName.ubound(); ++k) {
      // The first sum belongs to the upward table, the second to the downward one. In each, -99 in
      // the first statistic ends the used bins.
      double sums[2] = {0, 0};
      const Array3<double>* tables[2] = {&w->IVTable.IVBinsUp, &w->IVTable.IVBinsDown};
      for (int t = 0; t < 2; ++t)
        for (int64_t bin = 1; bin <= tables[t]->ubound(2) && (*tables[t])(1, bin, k) != -99; ++bin)
          sums[t] += (*tables[t])(3, bin, k);
      // Checked on the unrounded values. The figures printed in the heading are rounded one by one
      // and could not be held to this tolerance.
      EXPECT_NEAR(b.IVValue(k), (sums[0] + sums[1]) / 2, 1e-12) << b.IVVarName(k).toStdString();
    }
    // A user's sum of the printed contributions lands on the first figure (each cell is
    // rounded to 0.001).
    double printed = 0;
    int bins = 0;
    // Row 11 is the contribution row of the first block. The empty column after the last bin ends
    // the loop.
    for (int c = 2; !report->text(c, 11).isEmpty(); ++c, ++bins) printed += report->text(c, 11).toDouble();
    // The heading figure may be off by 0.005 and each printed cell by 0.0005, so 20 bins would
    // allow 0.015.
    EXPECT_NEAR(printed, 0.46, 0.005 + 0.0005 * bins);
  }
  EXPECT_EQ(report->text(1, 4), "Bin_Number");
  EXPECT_EQ(report->text(1, 14), "WOE_upper");
  EXPECT_EQ(report->text(1, 15), "");
  // The second block starts at 15 + 1.
  EXPECT_EQ(report->text(1, 16), "Var = Age");
  EXPECT_EQ(report->text(2, 4), "1");
  EXPECT_EQ(report->text(2, 5), "0.0") << "DelinquentPayments' first bin starts at 0 payments";
  EXPECT_EQ(report->text(2, 10), "0.112") << "R: 0.1122905027932961";
  EXPECT_EQ(report->text(2, 13), "-0.460") << "R: -0.46021172838542707";
  const int income = rowOf(report, "Var = Income");
  ASSERT_GT(income, 0);
  bool missingBin = false;
  // Looks for one column with the word in all three value rows. income is already the block's
  // first row, so the offsets are one less than in the filling code: 4, 5 and 6 are block rows 5,
  // 6 and 7.
  for (int c = 2; c <= report->maxCols(); ++c)
    if (report->text(c, income + 4) == "Missing" && report->text(c, income + 5) == "Missing" &&
        report->text(c, income + 6) == "Missing")
      missingBin = true;
  EXPECT_TRUE(missingBin);
  EXPECT_EQ(report->text(report->maxCols(), income + 3), "") << "an empty column follows the last bin";
  // The label column stays in view while the bins scroll sideways.
  QCoreApplication::processEvents();
  FrozenColumns* labels = FrozenColumns::of(*report);
  ASSERT_NE(labels, nullptr);
  EXPECT_EQ(labels->count(), 1);
  // The frozen view is a second view on the grid's own model, so it needs no text of its own;
  // hiding the other columns leaves just the labels.
  EXPECT_EQ(labels->model(), report->model());
  // Qt counts columns from 0 and Grid from 1, so column 0 here is the grid's column 1.
  EXPECT_FALSE(labels->isColumnHidden(0));
  for (int c = 1; c < report->maxCols(); ++c) EXPECT_TRUE(labels->isColumnHidden(c)) << c;
  EXPECT_EQ(labels->columnWidth(0), report->columnWidth(0));
  // A fixed size, so that the bins are wider than the grid; otherwise there would be nothing to
  // scroll and the checks below would prove nothing.
  w->resize(1000, 700);
  w->SSTab2->setCurrentIndex(0);
  w->show();
  QCoreApplication::processEvents();
  // Taken before scrolling, to show afterwards that the labels did not move.
  const QRect before = labels->geometry();
  report->horizontalScrollBar()->setValue(report->horizontalScrollBar()->maximum());
  QCoreApplication::processEvents();
  EXPECT_GT(report->horizontalScrollBar()->maximum(), 0) << "the bins do not fit the grid's width";
  EXPECT_EQ(labels->geometry(), before);
  EXPECT_EQ(labels->indexAt(QPoint(2, 2)).data().toString(), "Var = DelinquentPayments");
  // Its rows lie on the grid's rows.
  auto rowTop = [report](QTableView* view, int row) {
    // Row positions are relative to each view's own viewport, so both are mapped into the grid's
    // coordinates before they are compared.
    return view->viewport()->mapTo(report, QPoint(0, view->rowViewportPosition(row))).y();
  };
  for (int row : {0, 5, 12}) EXPECT_EQ(rowTop(labels, row), rowTop(report, row)) << row;
  EXPECT_EQ(labels->mapTo(report, QPoint(0, 0)).x(), report->viewport()->mapTo(report, QPoint(0, 0)).x());
  // The reverse of the sideways case: scrolling down has to carry the labels along. The bar is set
  // back afterwards so the pictures start at the top.
  report->verticalScrollBar()->setValue(15);
  QCoreApplication::processEvents();
  EXPECT_EQ(labels->verticalScrollBar()->value(), report->verticalScrollBar()->value());
  report->verticalScrollBar()->setValue(0);

  // The profile list, the chart and the result tabs.
  auto* list = w->findChild<QComboBox*>("cmbProbDist");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->count(), 7);
  EXPECT_EQ(list->currentText(), "DelinquentPayments");
  EXPECT_EQ(w->ShownProfileVar, "DelinquentPayments");
  auto* tabs = w->findChild<QTabWidget*>("SSTab2");
  // Components, Model, Model Code and Ranking; the other pages must be hidden.
  EXPECT_EQ(visiblePages(tabs), (std::set<int>{0, 4, 5, 8}));
  EXPECT_EQ(tabs->currentIndex(), 0);
  EXPECT_EQ(tabs->tabText(0), "Components");
  EXPECT_EQ(tabs->tabText(4), "Model");
  EXPECT_EQ(tabs->tabText(5), "Model Code");
  EXPECT_EQ(tabs->tabText(8), "Ranking");
  EXPECT_FALSE(w->txtModel->toPlainText().isEmpty());

  w->resize(1000, 700);
  saveShot(w, "ranker_components.png");
  const QImage first = picture(w);
  saveShot(w->picProbDist, "ranker_prob.png");
  // The list's click redraws for another variable only.
  list->setCurrentIndex(list->findText("Income"));
  // setCurrentIndex does not emit activated, so the test sends the signal a user's choice would
  // send.
  emit list->activated(list->currentIndex());
  const QImage income1 = picture(w);
  EXPECT_NE(income1, first);
  EXPECT_EQ(w->ShownProfileVar, "Income");
  // Blanks the chart first: if the same name were drawn again, the picture would equal the earlier
  // one, so a difference proves that nothing was drawn.
  w->picProbDist->Cls();
  emit list->activated(list->currentIndex());
  EXPECT_NE(picture(w), income1) << "the same variable is not drawn again";

  QImage previous = picture(w);
  const char* kinds[] = {"optProbWOE_1", "optProbWOE_2", "optProbWOE_0"};
  // Each picture is compared with the one before it, so the order matters: every click has to
  // change the kind of chart on show.
  for (const char* kind : kinds) {
    w->findChild<QRadioButton*>(kind)->click();
    const QImage now = picture(w);
    EXPECT_NE(now, previous) << kind;
    previous = now;
    saveShot(w->picProbDist, QString("ranker_%1.png").arg(kind));
  }
  // Acts like a press on the arrow, which should add a zoom step and redraw.
  w->findChild<QSpinBox*>("UpDownZoomLeft")->stepUp();
  EXPECT_NE(picture(w), previous) << "zoom arrow";
  previous = picture(w);
  // Choosing another variable also resets the zoom steps, so the categorical chart is shown whole.
  list->setCurrentIndex(list->findText("CreditCards"));
  emit list->activated(list->currentIndex());
  EXPECT_NE(picture(w), previous);
  saveShot(w->picProbDist, "ranker_categorical.png");
}

// A text field taken into the inputs is ticked categorical: it is recoded to category
// numbers and ranked with the inputs, its block showing ids and texts, its third row hidden.
TEST_F(Ranker, ATickedTextFieldIsRankedWithItsCategoryTexts) {
  // Residence is loaded as a marker, so it starts among the excluded fields and not among the
  // seven inputs.
  loadCredit({"Residence"});
  formRarorOze* w = openRanker();
  ASSERT_NE(w, nullptr);
  Grid* excluded = w->findChild<Grid*>("vaSpreadExcluded");
  // An earlier selection would be moved along with Residence, so it is cleared first.
  excluded->clearSelection();
  excluded->setRowSelected(rowOf(excluded, "Residence"), true);
  w->findChild<QPushButton*>("cmdAdd")->click();
  w->findChild<Grid*>("vaSpreadNumNeurons")->setText(1, 1, QStringLiteral("20"));
  // The test ticks nothing itself: a text field has to arrive already marked as categorical.
  ASSERT_TRUE(w->isAnyMarkerCategorical());
  w->findChild<QPushButton*>("cmdGo")->click();
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  Grid* ranking = w->findChild<Grid*>("vaSpreadIVRanking");
  // The seven numeric inputs and Residence.
  EXPECT_EQ(ranking->maxRows(), 8);
  const int ranked = rowOf(ranking, "Residence", 5);
  ASSERT_GT(ranked, 0);
  EXPECT_EQ(ranking->text(3, ranked), "True");
  Grid* report = w->findChild<Grid*>("vaSpreadRecodedData");
  // The row before the block, so top + n is block row n, as in the filling code. If the block is
  // missing this is -1 and the next line fails.
  const int top = rowOf(report, "Var = Residence") - 1;
  ASSERT_GE(top, 0);
  EXPECT_EQ(report->text(1, top + 5), "ID");
  EXPECT_EQ(report->text(1, top + 6), "Value");
  EXPECT_EQ(report->text(1, top + 7), "");
  EXPECT_TRUE(report->isGridRowHidden(top + 7));
  EXPECT_FALSE(report->isGridRowHidden(top + 6));
  QStringList texts;
  for (int c = 2; c <= report->maxCols(); ++c) {
    const QString id = report->text(c, top + 5);
    // Residence has fewer bins than the widest variable, so the columns to its right are empty and
    // are passed over.
    if (id.isEmpty()) continue;
    EXPECT_EQ(report->text(c, top + 6), w->getMarkerCategoryText(id.toInt(), "Residence")) << c;
    texts << report->text(c, top + 6);
  }
  texts.sort();
  // One bin for each of the four residence texts, with none repeated or split by the binning.
  EXPECT_EQ(texts.size(), 4) << texts.join(",").toStdString();
  EXPECT_FALSE(texts.contains("??"));
  ASSERT_NE(FrozenColumns::of(*report), nullptr);
  // Lets pending events run before the label column is checked for the hidden row.
  QCoreApplication::processEvents();
  // View rows count from 0, so top + 6 is the hidden grid row top + 7.
  EXPECT_TRUE(FrozenColumns::of(*report)->isRowHidden(top + 6)) << "the label column hides the row too";
  EXPECT_FALSE(FrozenColumns::of(*report)->isRowHidden(top + 5));
  // The changed labels and the hidden row must stay within the categorical block; a numeric block
  // keeps its own.
  const int age = rowOf(report, "Var = Age") - 1;
  EXPECT_EQ(report->text(1, age + 5), "Bin_Min");
  EXPECT_FALSE(report->isGridRowHidden(age + 7));
  auto* list = w->findChild<QComboBox*>("cmbProbDist");
  list->setCurrentIndex(list->findText("Residence"));
  emit list->activated(list->currentIndex());
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  saveShot(w->picProbDist, "ranker_text_field.png");
}

// Runs the automatic bin choice twice from one seed and compares the complete reports, so any step
// drawing random numbers outside the seeded generator would show up as a difference.
TEST_F(Ranker, AutoBinnerUnderOneSeedChoosesTheSameCountsAndKeepsTheFlagColumns) {
  loadCredit();
  formRarorOze* w = openRanker();
  ASSERT_NE(w, nullptr);
  w->chkAutoBins->setChecked(true);
  // An upper limit of 12 bins for the automatic search.
  w->BinLimit = 12;
  // Two inputs keep the test short.
  Grid* include = w->findChild<Grid*>("vaSpreadInclude");
  include->clearSelection();
  // Five of the seven inputs are removed, which leaves Age and DelinquentPayments.
  for (const char* name : {"Income", "YearsAtAddress", "CreditCards", "LoanAmount", "ShoeSize"})
    include->setRowSelected(rowOf(include, name), true);
  w->findChild<QPushButton*>("cmdRemove")->click();
  QStringList runs;
  for (int run = 0; run < 2; ++run) {
    // Set anew before each run, because the first run uses up part of the random sequence.
    korlog_facade::korSetSeed(20261215);
    w->findChild<QPushButton*>("cmdGo")->click();
    ASSERT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
    // The flag table has to be back to a single column after the search, or the next run would
    // start from a different layout.
    EXPECT_EQ(w->SubPopTrainFlags.cols(), 1);
    // Same counts give the same bins: the whole bin report.
    Grid* report = w->findChild<Grid*>("vaSpreadRecodedData");
    // Every cell goes into one string, so a single comparison covers bounds, counts and weights
    // alike.
    QStringList cells;
    for (int r = 1; r <= report->maxRows(); ++r)
      for (int c = 1; c <= report->maxCols(); ++c) cells << report->text(c, r);
    runs << cells.join("|");
  }
  // The seed is shared by the whole process, so it is reset for the tests that follow.
  korlog_facade::korSetSeed(-1);  // back to splits seeded from the clock
  EXPECT_EQ(w->findChild<Grid*>("vaSpreadIVRanking")->maxRows(), 2);
  EXPECT_FALSE(runs[0].isEmpty());
  EXPECT_EQ(runs[0], runs[1]);
}

// Records of demos/credit.csv with Age >= 40 and a known Bad, counted from the file itself.
int olderApplicants() {
  QFile file(demoFile("credit.csv"));
  // -1 makes the caller's lower bound fail, so a file that cannot be opened does not pass as an
  // empty filter.
  if (!file.open(QIODevice::ReadOnly)) return -1;
  QTextStream in(&file);
  const QStringList header = in.readLine().split(',');
  // Columns are found by their heading, so the order of fields in the table may change.
  const int age = header.indexOf("Age"), bad = header.indexOf("Bad");
  int count = 0;
  while (!in.atEnd()) {
    const QStringList cells = in.readLine().split(',');
    bool ok = false;
    const double years = cells.value(age).toDouble(&ok);
    // A blank age fails the number conversion and is left out, as is a record whose outcome is
    // neither 0 nor 1.
    if (ok && years >= 40 && (cells.value(bad) == "0" || cells.value(bad) == "1")) ++count;
  }
  return count;
}

// A filter with a typed validation share: the ranker bins every member of the filter,
// holding none out, and ranks over those records only.
TEST_F(Ranker, GoBinsEveryMemberOfTheFilterAndHoldsNoShareOut) {
  loadCredit();
  formRarorOze* w = openRanker();
  ASSERT_NE(w, nullptr);
  w->findChild<Grid*>("vaSpreadNumNeurons")->setText(1, 1, QStringLiteral("10"));
  QWidget* frame = w->findChild<QGroupBox*>("frameSubPop");
  ASSERT_NE(frame, nullptr);
  // The first filter row: Age >= 40, the same condition olderApplicants counts from the file.
  setSubPopRow(frame, 0, "Age", ">=", "40");
  // Typed on purpose: the ranker is expected to ignore it and use every member.
  w->findChild<QLineEdit*>("txtTestPercent")->setText("30");
  w->findChild<QPushButton*>("cmdGo")->click();
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();

  const int members = olderApplicants();
  // The two bounds make sure the filter takes a real part of the table; a filter matching nothing
  // or everything would make the counts below meaningless.
  ASSERT_GT(members, 1000);
  ASSERT_LT(members, 9000);
  int64_t trained = 0, held = 0;
  // The flags are 0 or 1, so their sum is the number of records chosen.
  for (int64_t r = 1; r <= w->SubPopTrainFlags.rows(); ++r) trained += w->SubPopTrainFlags(r, 1);
  for (int64_t r = 1; r <= w->SubPopTestFlags.rows(); ++r) held += w->SubPopTestFlags(r, 1);
  EXPECT_FALSE(w->RandomTestShareOn);
  EXPECT_EQ(trained, members);
  EXPECT_EQ(held, 0);
  // Every ranked input counted the members only.
  const Workbench& b = workbench();
  Grid* ranking = w->findChild<Grid*>("vaSpreadIVRanking");
  ASSERT_EQ(ranking->maxRows(), 7);
  // This holds for inputs with gaps too, since missing values have a bin of their own and still
  // count as records.
  for (int k = 1; k <= 7; ++k) EXPECT_EQ(b.IVRecordCount(k), members) << b.IVVarName(k).toStdString();
  // The bins of the best input hold every member between them.
  Grid* report = w->findChild<Grid*>("vaSpreadRecodedData");
  int64_t inBins = 0;
  // Row 8 is the observation count of the first block. The empty last column converts to 0 and
  // adds nothing.
  for (int c = 2; c <= report->maxCols(); ++c) inBins += report->text(c, 8).toLongLong();
  EXPECT_EQ(inBins, members);
}

// The grids on a hand-made table: two ranked variables, one of them not in the list.
class IVGrids : public ::testing::Test {
 protected:
  void SetUp() override {
    // Workbench and pattern set are shared by the whole process, so they are reset before and
    // after each test. The window is a member and already exists when this runs.
    resetWorkbench();
    resetPatternSet();
    PatternSet& p = patternSet();
    p.FieldMin.redim(1, 2);
    p.FieldMax.redim(1, 2);
    p.FieldMin(1) = 0, p.FieldMax(1) = 10;   // -1..1 -> 0..10
    p.FieldMin(2) = 100, p.FieldMax(2) = 300;
    Workbench& b = workbench();
    // Three slots for two names: the third stays blank and must not be counted as ranked.
    b.IVVarName.redim(1, 3);
    b.IVValue.redim(1, 3);
    b.IVMissingPercent.redim(1, 3);
    b.IVCategorical.redim(1, 3);
    b.IVRecordCount.redim(1, 3);
    b.IVVarName(1) = "x", b.IVVarName(2) = "gone";
    b.IVValue(1) = 0.0649, b.IVValue(2) = 0.0549;  // shown 0.06 and 0.05
    b.IVRecordCount(1) = 40, b.IVRecordCount(2) = 0;
    Array3<double>& up = w.IVTable.IVBinsUp;
    // Nine statistics, four bin slots and three variables. Slot 4 stays empty for x, which tests
    // the trimming of the width.
    up.redim(1, 9, 1, 4, 1, 3);
    // Starts with every slot marked empty, so only what is set below can appear in the grid.
    for (int item = 1; item <= 9; ++item)
      for (int bin = 1; bin <= 4; ++bin)
        for (int k = 1; k <= 3; ++k) up(item, bin, k) = -99;
    // x: a missing bin and two value bins; "gone": one bin.
    const double x[3][9] = {{0.25, -2, 0.01, -2, -2, 10, -0.5, -0.1, -0.9},
                            {0.5, 0.0, 0.02, -1, 0.2, 20, 0.25, 0.1, 0.4},
                            {0.125, 0.6, 0.03, 0.4, 1, 10, 1.5, 1.0, 2.0}};
    // The rows of x are the bins and its columns the statistics 1 to 9; both are shifted because
    // the table starts at 1.
    for (int bin = 1; bin <= 3; ++bin)
      for (int item = 1; item <= 9; ++item) up(item, bin, 1) = x[bin - 1][item - 1];
    // The first statistic must differ from -99, or the bin would count as empty. The bounds -1 and
    // 1 cover the whole field, 100 to 300.
    up(1, 1, 2) = 0.3, up(2, 1, 2) = 0, up(4, 1, 2) = -1, up(5, 1, 2) = 1, up(6, 1, 2) = 5;
    w.IVTable.IVFieldIndex.redim(1, 3);
    w.IVTable.IVFieldIndex(1) = 1, w.IVTable.IVFieldIndex(2) = 2;
    // Starts at 0 and ends with BIAS like the names RunVariableRanker builds. "gone" is left out,
    // so it is ranked but not listed.
    names.redim(0, 1);
    names(0) = "x";
    names(1) = "BIAS";
  }
  void TearDown() override {
    resetWorkbench();
    resetPatternSet();
  }
  formRarorOze w{QStringLiteral("ClassifierForm")};
  Array1<QString> names;
  ScopedMsgBoxResponder boxes;
};

TEST_F(IVGrids, BlocksLabelsMissingBinAndGreyedUnlistedRows) {
  // The report comes first because it fills the list that the ranking grid checks for its greying.
  w.fillIVSpread(w.IVTable.IVBinsUp, names);
  w.fillIVRankSpread(names);
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  Grid* g = w.vaSpreadRecodedData;
  // 15 - 1 = 14.
  ASSERT_EQ(g->maxRows(), 14) << "only the listed variable's block, separator dropped";
  // The label column, three bins and one empty column; the unused fourth slot adds none.
  EXPECT_EQ(g->maxCols(), 3 + 2);
  // Rows 1..14 of column 1 and of the bins, by hand: scaleup 0..10 gives (v + 1) * 5.
  const QStringList labels = {"Var = x", "Rank = 1", "IV = 0.06", "Bin_Number", "Bin_Min", "Bin_Median", "Bin_Max",
                              "Observations_in_Bin", "%Total_Observations", "Bin_Probability",
                              "Bin_IV_contribution", "WOE_Lower", "WOE", "WOE_upper"};
  const QStringList bin1 = {"", "", "", "1", "Missing", "Missing", "Missing", "10", "25.00", "0.250", "0.010",
                            "-0.100", "-0.500", "-0.900"};
  const QStringList bin2 = {"", "", "", "2", "0.0", "5.0", "6.0", "20", "50.00", "0.500", "0.020", "0.100", "0.250",
                            "0.400"};
  const QStringList bin3 = {"", "", "", "3", "7.0", "8.0", "10.0", "10", "25.00", "0.125", "0.030", "1.000", "1.500",
                            "2.000"};
  for (int r = 1; r <= 14; ++r) {
    EXPECT_EQ(g->text(1, r), labels[r - 1]) << r;
    EXPECT_EQ(g->text(2, r), bin1[r - 1]) << r;
    EXPECT_EQ(g->text(3, r), bin2[r - 1]) << r;
    EXPECT_EQ(g->text(4, r), bin3[r - 1]) << r;
    // Column 5 is the empty one after the last bin.
    EXPECT_EQ(g->text(5, r), "") << r;
    EXPECT_FALSE(g->isGridRowHidden(r)) << r;
  }
  ASSERT_EQ(w.cmbProbDist->count(), 1);
  EXPECT_EQ(w.cmbProbDist->currentText(), "x");
  EXPECT_FALSE(w.ComboFilling);

  Grid* rank = w.vaSpreadIVRanking;
  ASSERT_EQ(rank->maxRows(), 2);
  EXPECT_EQ(rank->text(2, 1), "0.06");
  EXPECT_TRUE(rank->isChecked(6, 1)) << "shown 0.06";
  EXPECT_EQ(rank->text(2, 2), "0.05");
  EXPECT_FALSE(rank->isChecked(6, 2)) << "shown 0.05";
  // The whole row is greyed, including the Keep column, not just the name.
  for (int c = 1; c <= 6; ++c) {
    EXPECT_EQ(rank->foreColour(c, 1), QColor()) << c;
    EXPECT_EQ(rank->foreColour(c, 2), QColor(128, 128, 128)) << "not in the list: greyed " << c;
  }
  EXPECT_EQ(w.UpDownKeep[0]->maximum(), 2);

  // Every bin of the run with one probability range of zero: "unable to plot!".
  w.IVTable.IVBinsDown = w.IVTable.IVBinsUp;
  // The chart needs both tables, so the upward one is used for both directions.
  w.plotIVGraph(1);
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  const QImage unable = picture(&w);
  // Counts pixels of exactly this grey; finding any is enough, so the frame may change its place
  // or size.
  int grey = 0;
  for (int y = 0; y < unable.height(); ++y)
    for (int x = 0; x < unable.width(); ++x) grey += unable.pixelColor(x, y) == QColor(100, 100, 100);
  EXPECT_GT(grey, 0) << "the grey frame";
  saveShot(w.picProbDist, "ranker_unable.png");

  // A second fill replaces everything; with "gone" listed its record count of 0 leaves
  // its percentage row empty.
  names(1) = "gone";
  w.fillIVSpread(w.IVTable.IVBinsUp, names);
  // Two blocks of 15 rows less the last separator.
  ASSERT_EQ(g->maxRows(), 29);
  EXPECT_EQ(g->text(1, 16), "Var = gone");
  // Block row 5 of the second block: the normalised minimum -1 in a field of 100 to 300.
  EXPECT_EQ(g->text(2, 20), "100.0");
  // Block row 9, the percentage; the count of 5 in the row before it is still shown.
  EXPECT_EQ(g->text(2, 24), "") << "no records counted";
  EXPECT_EQ(g->text(2, 23), "5");
}

TEST_F(IVGrids, NothingListedEndsWithTheMessageAndTheProgressPanelAsItWas) {
  // Neither "x" nor "gone" is in names any more, so the list stays empty and fillIVSpread raises
  // its error.
  names(0) = "other";
  // A title unlike the one set during filling, so the last check can tell whether the panel was
  // restored.
  w.frameProgress->setTitle(QStringLiteral("Idle"));
  w.fillIVSpread(w.IVTable.IVBinsUp, names);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.prompts()[0].startsWith("Error in Sub fillIVSpread\n"));
  EXPECT_FALSE(w.ComboFilling);
  EXPECT_EQ(w.frameProgress->title(), "Filling Spread...") << "left as it was at the error";
}

// Constant inputs bin to one probability: the engine answers -1. A stop during the binning
// ends the run quietly. Either way the previous results stay and the tabs are not switched.
TEST_F(IVGrids, RandomDataOrAStopKeepsThePreviousResults) {
  const struct { const char* what; bool constant; bool running; const char* message; } cases[] = {
      {"random data", true, true, "This data is random - no variable"}, {"stopped", false, false, nullptr}};
  for (const auto& c : cases) {
    boxes.clear();
    // Provides the previous results that must survive the run.
    w.fillIVSpread(w.IVTable.IVBinsUp, names);
    // Page 1 is not the page a finished run selects, so an unwanted switch would be noticed.
    w.SSTab2->setCurrentIndex(1);
    const int n = 40;
    PatternSet& p = patternSet();
    dataSelection().InputNames = {"x"};
    dataSelection().LastInputIndex = 0;
    // One input, though the matrix has two columns: the second holds the constant 1 and is not
    // ranked.
    p.NumInputs = 1;
    p.PatternCount = n;
    p.InputData.redim(1, n, 1, 2);
    p.OutputData.redim(1, n);
    for (int r = 1; r <= n; ++r) {
      // A constant 0.5 leaves nothing to tell the outcomes apart; otherwise the values rise from
      // 0.025 to 1.
      p.InputData(r, 1) = c.constant ? 0.5 : r / double(n);
      p.InputData(r, 2) = 1.0;
      // Alternating outcomes, 20 of each among the 40 records.
      p.OutputData(r) = r % 2 ? 1 : -1;
    }
    // No table was loaded through the window, so the rows for x are written by hand.
    for (Grid* grid : {w.vaSpreadInclude, w.vaSpreadCategorical}) {
      grid->setMaxCols(6);
      grid->setMaxRows(1);
      grid->setText(1, 1, QStringLiteral("x"));
    }
    w.vaSpreadNumNeurons->setText(1, 1, QStringLiteral("4"));
    w.SubPopTrainFlags.redim(1, n, 1, 1);
    // Every record belongs to the training part.
    w.SubPopTrainFlags.fill(1);
    w.SubPopColumnCount = 1;
    // A window's progress starts out cancelled, so the first case has to restart it, or the run
    // would end quietly before its message.
    if (c.running) w.buildProgress().restart();
    else w.buildProgress().cancel();
    w.RunVariableRanker();
    if (c.message) {
      ASSERT_EQ(boxes.shown().size(), 1u) << c.what << ": " << boxes.prompts().join("|").toStdString();
      EXPECT_TRUE(boxes.prompts()[0].startsWith(c.message)) << boxes.prompts()[0].toStdString();
    } else {
      EXPECT_TRUE(boxes.shown().empty()) << c.what << ": " << boxes.prompts().join("|").toStdString();
    }
    // Both grid checks match the fill at the top of the loop: the heading is still there and so
    // are its 14 rows.
    EXPECT_EQ(w.vaSpreadRecodedData->text(1, 1), "Var = x") << c.what << ": the previous grid";
    EXPECT_EQ(w.vaSpreadRecodedData->maxRows(), 14) << c.what;
    EXPECT_EQ(w.SSTab2->currentIndex(), 1) << c.what << ": tabs not switched";
    // Cleared at the start of the run and set again only by one that finishes, so the next choice
    // in the list is sure to be drawn.
    EXPECT_TRUE(w.ShownProfileVar.isEmpty()) << c.what;
  }
}

}  // namespace
