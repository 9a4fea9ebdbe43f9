// The "Model Monitor" window's sub-population filter, driven by its controls' names on the
// credit demo table.
#include "monitor/formScorecard.h"

#include "data/DataSelection.h"
#include "monitor/MonitorWindowFixture_test.h"
#include "data/PatternSet.h"
#include "core/ProgramSettings.h"
#include "platform/modLocale.h"
#include "core/Workbench.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include "platform/Grid.h"
#include "platform/PictureBox.h"
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include "platform/testing/Screenshots.h"

namespace {

// Works the filter through its widgets, as a user would, and reads the outcome from the text boxes
// and from the record flags. The rows are numbered from 0, and a row's three boxes share its
// number.
class MonitorFilterOnCredit : public MonitorWindowOnCredit {
 protected:
  // The window names its repeated controls with an index in brackets, so row 1 of "cmbSubpop" is
  // found as "cmbSubpop(1)".
  QComboBox* box(const char* name, int row) { return child<QComboBox>(QStringLiteral("%1(%2)").arg(name).arg(row)); }
  QString text(const char* name) { return child<QLineEdit>(QString::fromLatin1(name))->text(); }
  // Picks the field as a user does.
  void chooseField(int row, const QString& field) {
    QComboBox* b = box("cmbSubpop", row);
    const int at = b->findText(field);
    // findText gives -1 for an unknown field. A failed ASSERT leaves only this helper, so the
    // calling test goes on with the old choice.
    ASSERT_GE(at, 0) << field.toStdString();
    b->setCurrentIndex(at);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
    // signal is sent by hand to make the window react.
    emit b->activated(at);
  }
  // The field comes first because choosing it refills the row's value list; a value entered
  // earlier could be lost. The value goes in as edited text, so it need not be in the list.
  void setRow(int row, const QString& field, const QString& equality, const QString& value) {
    chooseField(row, field);
    box("cmbSubPopEquality", row)->setCurrentText(equality);
    box("cmbSubPopVal", row)->setEditText(value);
  }
  // Adds up column 1 of the flags, which is the number of flagged records as long as a flag is 0
  // or 1. The array's own bounds are used, so the loop does not depend on where its rows start.
  int flagged() {
    const Array2<int32_t>& f = form->subPopFilter().subPopFlags();
    int n = 0;
    for (int64_t r = f.lbound(1); r <= f.ubound(1); ++r) n += f(r, 1);
    return n;
  }
};

}  // namespace

TEST_F(MonitorFilterOnCredit, OpensWithTheFilterControlsAndEveryRecordFlagged) {
  EXPECT_TRUE(child<QCheckBox>("chkUseSubPop")->isChecked());
  EXPECT_TRUE(child<QRadioButton>("optANDOR(1)")->isChecked());
  EXPECT_EQ(child<QRadioButton>("optANDOR(1)")->text(), "AND");
  EXPECT_EQ(child<QPushButton>("cmdCount")->text(), "Count");
  QComboBox* fields = box("cmbSubpop", 0);
  // Twelve entries are the empty one, which stands for no condition, and eleven fields. The
  // assertion guards the item lookups below.
  ASSERT_EQ(fields->count(), 12);
  EXPECT_EQ(fields->itemText(0), "");
  EXPECT_EQ(fields->itemText(1), "ApplicantID");
  EXPECT_EQ(fields->itemText(11), "Region");
  EXPECT_EQ(box("cmbSubPopEquality", 0)->currentText(), "=");
  EXPECT_EQ(box("cmbSubPopEquality", 0)->count(), 6);
  // Only the first row is offered at the start; a further row appears once the one above it has a
  // field.
  EXPECT_TRUE(box("cmbSubpop", 1)->isHidden());
  EXPECT_EQ(flagged(), 10000) << "no condition: every record with a known output";
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(MonitorFilterOnCredit, RowsCascadeAndValueListsFollowTheField) {
  chooseField(0, "Region");
  // isHidden reports whether the control itself was hidden, so the check holds whether or not the
  // window is on screen.
  EXPECT_FALSE(box("cmbSubpop", 1)->isHidden());
  EXPECT_FALSE(box("cmbSubPopVal", 0)->isHidden());
  EXPECT_TRUE(box("cmbSubpop", 2)->isHidden());
  EXPECT_EQ(box("cmbSubpop", 0)->toolTip(), " Region ");
  QStringList regions;
  for (int i = 0; i < box("cmbSubPopVal", 0)->count(); ++i) regions << box("cmbSubPopVal", 0)->itemText(i);
  // Exactly four entries means that the list holds the regions alone, with no empty entry added.
  EXPECT_EQ(regions.size(), 4);
  EXPECT_TRUE(regions.contains("East") && regions.contains("West"));
  chooseField(1, "DelinquentPayments");
  // The seven entries start at 0. Each row has its own list, so this one is independent of the
  // regions in row 0.
  EXPECT_EQ(box("cmbSubPopVal", 1)->count(), 7);
  EXPECT_EQ(box("cmbSubPopVal", 1)->itemText(0), "0");
  EXPECT_FALSE(box("cmbSubpop", 2)->isHidden());
  chooseField(2, "Income");
  EXPECT_EQ(box("cmbSubPopVal", 2)->count(), 0) << "more values than the limit: typed";
  // Clearing the first field must take rows 1 and 2 with it, chosen fields and value lists
  // included. Otherwise hidden conditions would still narrow the count below.
  chooseField(0, "");
  EXPECT_TRUE(box("cmbSubpop", 1)->isHidden());
  EXPECT_TRUE(box("cmbSubpop", 2)->isHidden());
  EXPECT_EQ(box("cmbSubpop", 1)->currentText(), "");
  EXPECT_EQ(box("cmbSubPopVal", 1)->count(), 0);
  EXPECT_TRUE(form->subPopFilter().countSubPop(false));
  EXPECT_EQ(flagged(), 10000) << "the cleared rows are no condition";
}

// Figures from pandas 1.5 (Debian's /usr/bin/python3):
//   d = pd.read_csv('demos/credit.csv'); s = d.query("Region == 'East' and Income < 30000")
//   len(s), (s.Bad == 1).sum(), (s.Bad == 0).sum()  ->  1032, 190, 842
// shares of all 10,000 records (1,670 bad); lifts (190/1032)/0.167, (842/1032)/0.833.
TEST_F(MonitorFilterOnCredit, CountShowsThePandasFigures) {
  setRow(0, "Region", "=", "East");
  // The blanks around 30000 are deliberate: the stored condition is checked further down to hold
  // "30000" without them.
  setRow(1, "Income", "<", " 30000 ");
  child<QPushButton>("cmdCount")->click();
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  EXPECT_EQ(text("txtSubPopCount"), "1,032");
  EXPECT_EQ(text("txtSubPopCountTrue"), "190");
  EXPECT_EQ(text("txtSubPopCountFalse"), "842");
  EXPECT_EQ(text("txtSubPopPercTot"), "10.320 %");
  // The two Perc boxes without "Count" in their name give the shares in the whole table, 1,670 and
  // 8,330 of 10,000, not those of the selection.
  EXPECT_EQ(text("txtSubPopPercTrue"), "16.700 %");
  EXPECT_EQ(text("txtSubPopPercFalse"), "83.300 %");
  // Here the divisor is the selection: 190 / 1032 = 18.411 % and 842 / 1032 = 81.589 %. The lifts
  // below divide these by the whole-table shares, 18.411 / 16.7 = 1.10 and 81.589 / 83.3 = 0.98.
  EXPECT_EQ(text("txtSubPopCountTruePerc"), "18.411 %");
  EXPECT_EQ(text("txtSubPopCountFalsePerc"), "81.589 %");
  EXPECT_EQ(text("txtSubPopTrueLift"), "1.10");
  EXPECT_EQ(text("txtSubPopFalseLift"), "0.98");
  EXPECT_EQ(flagged(), 1032);
  // The size is asserted before the second condition is read; the third, empty row must not be
  // counted.
  ASSERT_EQ(form->subPopFilter().conditions().size(), 2u);
  EXPECT_EQ(form->subPopFilter().conditions()[1].value, "30000");

  // OR: pandas "Region == 'East' or Income < 30000" gives 5471.
  child<QRadioButton>("optANDOR(0)")->click();
  // The count is asked for directly here, without the button, and must still refresh the text
  // boxes.
  EXPECT_TRUE(form->subPopFilter().countSubPop(false));
  EXPECT_EQ(text("txtSubPopCount"), "5,471");

  // Unticked: every record, the boxes as they were.
  child<QCheckBox>("chkUseSubPop")->click();
  EXPECT_TRUE(form->subPopFilter().countSubPop(false));
  // With the filter off, the flags cover the whole table while the box below still shows the last
  // filtered count. Code that needs the current selection must therefore read the flags and not
  // the text.
  EXPECT_EQ(flagged(), 10000);
  EXPECT_EQ(text("txtSubPopCount"), "5,471");
}

TEST_F(MonitorFilterOnCredit, RefusalsAndWarningsAnswerFalse) {
  struct Case {
    const char* field;
    const char* equality;
    const char* value;
    const char* message;
  };
  const Case cases[] = {
      {"Income", ">", "Missing", "'missing' requires = or <> "},
      {"Region", ">", "East", "Region is a text field, so the equality must be either '=' or '<>' "},
      {"Region", "=", "Middle", "The value Middle for Region is invalid."},
      {"Age", "=", "17", "The value '17' selected for field 'Age' is outside the range.(18 - 80)"},
      {"Age", "=", "old", "Age must contain numeric data ."},
  };
  // The cases reuse one window and overwrite row 0 each time. The recorded boxes are cleared
  // first, so exactly one message belongs to each case.
  for (const Case& c : cases) {
    boxes.clear();
    setRow(0, c.field, c.equality, c.value);
    EXPECT_FALSE(form->subPopFilter().countSubPop(false)) << c.message;
    ASSERT_EQ(boxes.shown().size(), 1u) << c.message;
    EXPECT_EQ(boxes.shown().front().prompt, c.message);
    // The window opens with 10,000 flags set, so a refusal has to clear them and not merely leave
    // them alone.
    EXPECT_EQ(flagged(), 0) << "a refused count flags nothing";
  }
  // pandas: "Residence != 'Owner' and Age >= 60 and DelinquentPayments > 2" gives 4 bad, 0 good.
  boxes.clear();
  setRow(0, "Residence", "<>", "Owner");
  setRow(1, "Age", ">=", "60");
  setRow(2, "DelinquentPayments", ">", "2");
  // False does not always mean that nothing was counted: for a one-class selection the count of 4
  // is still shown, and the lifts become a fixed text instead of a number.
  EXPECT_FALSE(form->subPopFilter().countSubPop(false));
  EXPECT_EQ(boxes.prompts(), QStringList{"The selected sub population contains only one class - perfect discrimination!"});
  EXPECT_EQ(text("txtSubPopCount"), "4");
  EXPECT_EQ(text("txtSubPopTrueLift"), "wow!");
  EXPECT_EQ(text("txtSubPopFalseLift"), "wow!");
  boxes.clear();
  // Only the third row changes, and the first two conditions stay in force. No record has more
  // than 6 delinquent payments, so the selection is empty.
  setRow(2, "DelinquentPayments", ">", "6");
  EXPECT_FALSE(form->subPopFilter().countSubPop(false));
  EXPECT_EQ(boxes.prompts(), QStringList{"The selected sub population contains no records!"});
  // With no records there is nothing to divide by, so the shares and lifts show a marker in place
  // of a number.
  EXPECT_EQ(text("txtSubPopTrueLift"), " *!?");
  EXPECT_EQ(text("txtSubPopCountTruePerc"), " *!?");
}

// --- ">> Calculate" and the Gini, K-S and lift charts ---

namespace {

// Adds the steps for a calculation to the filter helpers: choose a score, choose a group or none,
// then calculate. The filter rows may be set before that, without pressing Count, because the
// calculation applies them itself.
class MonitorCalculateOnCredit : public MonitorFilterOnCredit {
 protected:
  // `badsHigh` tells the window which end of the score the bads are on. The reference figures
  // treat bad as the positive class, so they match only with true; Income then gives negative
  // Ginis.
  void chooseScore(const QString& field, bool badsHigh) {
    QListWidget* list = child<QListWidget>("lstScoreFields");
    const auto found = list->findItems(field, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    // The old selection is dropped first, so the Add button finds exactly one selected field.
    list->clearSelection();
    found.front()->setSelected(true);
    child<QPushButton>("cmdAddScore")->click();
    child<QRadioButton>(badsHigh ? "OptSortScore(1)" : "OptSortScore(0)")->click();
  }
  void chooseGroup(const QString& field) {
    // An empty name presses the button that removes the grouping, since the list has no item for
    // it.
    if (field.isEmpty()) {
      child<QPushButton>("cmdNoGroup")->click();
      return;
    }
    QListWidget* list = child<QListWidget>("lstGroupFields");
    const auto found = list->findItems(field, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    list->clearSelection();
    found.front()->setSelected(true);
    child<QPushButton>("cmdAddGroup")->click();
  }
  void calculate() { child<QPushButton>("cmdCalculate")->click(); }
  // Page 1 stands for the chart pages: it is visible after a successful calculation and hidden
  // after a refused one.
  bool chartsShown() { return child<QTabWidget>("SSTab1")->isTabVisible(1); }
  Grid* legend(const char* name) { return child<Grid>(QString::fromLatin1(name)); }
};

}  // namespace

// Reference: Debian /usr/bin/python3, scikit-learn 1.2 and scipy 1.10 on demos/credit.csv:
//   2 * roc_auc_score(d.Bad, d.DelinquentPayments) - 1 = 0.31079756453479601
//   ks_2samp(bad scores, good scores).statistic = 0.28158808433553062 at DelinquentPayments 0
TEST_F(MonitorCalculateOnCredit, UngroupedCalculationFillsTheLegendsWithTheReferenceFigures) {
  chooseScore("DelinquentPayments", true);
  chooseGroup("");
  calculate();
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  EXPECT_TRUE(chartsShown());
  EXPECT_TRUE(child<QTabWidget>("SSTab1")->isTabVisible(6));
  // Without a group the whole selection forms a single cohort, at index 0.
  ASSERT_EQ(form->cohortGini().size(), 1u);
  EXPECT_NEAR(form->cohortGini()[0], 0.31079756453479601, 1e-12);
  EXPECT_NEAR(form->cohortKS()[0], 0.28158808433553062, 1e-12);
  EXPECT_DOUBLE_EQ(form->cohortKSScore()[0], 0);
  // The four legends must agree on the figures. Ungrouped they have seven columns, among them Gini
  // in 2, K-S in 3, its score in 4, the bad percentage in 6 and the record count in 7.
  for (const char* name : {"vaSpreadLegend", "vaSpreadLegendPop", "vaSpreadLegendSep", "vaSpreadLegendLift"}) {
    Grid* g = legend(name);
    ASSERT_EQ(g->maxCols(), 7) << name;
    ASSERT_EQ(g->maxRows(), 1) << name;
    EXPECT_EQ(g->colHeaderText(2), "Gini");
    EXPECT_EQ(g->displayText(2, 1), "0.311") << name;
    EXPECT_EQ(g->displayText(3, 1), "0.282") << name;
    EXPECT_EQ(g->displayText(4, 1), "0.0") << name;
    EXPECT_EQ(g->displayText(6, 1), "16.7000") << name;
    EXPECT_EQ(g->displayText(7, 1), "10,000") << name;
  }
  // A replot keeps the figures: the K-S score is converted once per run.
  child<QPushButton>("cmdReplotKS")->click();
  EXPECT_DOUBLE_EQ(form->cohortKSScore()[0], 0);
  EXPECT_NEAR(form->cohortGini()[0], 0.31079756453479601, 1e-12);
}

// Reference as above per Region, Income as the score (records without an income left out):
//   East -0.073941912572719426, South -0.06245005839326323, North -0.10437357406050407,
//   West -0.094746482491075756; K-S 0.068791285172703262 at 39162 for East.
TEST_F(MonitorCalculateOnCredit, GroupedCalculationAndThePlotTicks) {
  chooseScore("Income", true);
  chooseGroup("Region");
  calculate();
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  // The values follow the order in which the cohorts come out, East, South, North, West, which is
  // not alphabetical. Both arrays here must keep that order.
  const double gini[] = {-0.073941912572719426, -0.06245005839326323, -0.10437357406050407, -0.094746482491075756};
  const char* const region[] = {"East", "South", "North", "West"};
  ASSERT_EQ(form->cohortGini().size(), 4u);
  Grid* g = legend("vaSpreadLegend");
  // Grouping puts the cohort's name in column 2 and a "Plot" tick in column 9, so the figures move
  // one column to the right: Gini is now in 3.
  ASSERT_EQ(g->maxCols(), 9);
  EXPECT_EQ(g->colHeaderText(2), "Region");
  EXPECT_EQ(g->colHeaderText(9), "Plot");
  for (int c = 0; c < 4; ++c) {
    // Cohorts count from 0 and grid rows from 1, hence c here and c + 1 in the grid.
    EXPECT_NEAR(form->cohortGini()[c], gini[c], 1e-12) << region[c];
    EXPECT_EQ(g->text(2, c + 1), region[c]);
    EXPECT_TRUE(g->isChecked(9, c + 1));
  }
  EXPECT_NEAR(form->cohortKSScore()[0], 39162, 1e-6);
  EXPECT_EQ(g->displayText(3, 1), "-0.074");

  // Unticking East's "Plot" in the Gini legend removes it from that chart only.
  PictureBox* roc = child<PictureBox>("picROC");
  PictureBox* sep = child<PictureBox>("PicSep");
  // Deep copies keep the pixels from before the replot, whatever the picture boxes draw into their
  // images later.
  const QImage rocBefore = roc->image().copy(), sepBefore = sep->image().copy();
  // Setting the tick is only the first half; the button below then redraws the chart. The second
  // picture is compared to show that the other chart is left alone.
  g->setChecked(9, 1, false);
  child<QPushButton>("Command1")->click();
  EXPECT_NE(roc->image(), rocBefore);
  EXPECT_EQ(sep->image(), sepBefore);
  EXPECT_NEAR(form->cohortGini()[0], gini[0], 1e-12) << "its legend row stays";
  EXPECT_FALSE(g->isChecked(9, 1)) << "a replot keeps the user's ticks";
}

// pandas: d.query("Age >= 75").groupby("Region").Bad.sum() gives no bad in North and South.
TEST_F(MonitorCalculateOnCredit, OneClassCohortShowsNotAvailable) {
  // The filter is set but Count is not pressed, so the cohorts can lose their bads only if the
  // calculation applies the filter.
  setRow(0, "Age", ">=", "75");
  chooseScore("Income", true);
  chooseGroup("Region");
  calculate();
  // The odds charts tell of the two one-class cohorts once in the calculation.
  EXPECT_EQ(boxes.prompts(), QStringList{QStringLiteral("There were 2 cohorts that contained all ") + form->goodClassText() +
                                         QStringLiteral(" or all ") + form->badClassText() + QStringLiteral(".")});
  Grid* g = legend("vaSpreadLegendSep");
  // Rows 2 and 3 are the cohorts without a bad. Gini, K-S and the K-S score compare the two
  // classes, so none of them has a value there.
  for (int row : {2, 3}) {
    EXPECT_EQ(g->displayText(3, row), "n/a") << row;
    EXPECT_EQ(g->displayText(4, row), "n/a") << row;
    EXPECT_EQ(g->displayText(5, row), "n/a") << row;
  }
  // A cohort with both classes keeps its figures; one-class neighbours must not blank the whole
  // legend.
  EXPECT_NE(g->displayText(3, 1), "n/a");
}

TEST_F(MonitorCalculateOnCredit, RefusalsStartNoRun) {
  // A one-class sub-population (pandas: 4 bad, 0 good).
  setRow(0, "Residence", "<>", "Owner");
  setRow(1, "Age", ">=", "60");
  setRow(2, "DelinquentPayments", ">", "2");
  chooseScore("Income", true);
  calculate();
  // The filter's own warning is the only message: the calculation stops there and does not add one
  // of its own.
  EXPECT_EQ(boxes.prompts(), QStringList{"The selected sub population contains only one class - perfect discrimination!"});
  EXPECT_FALSE(chartsShown());
  // Emptying row 0 clears the two rows below as well, so the refusals that follow come from the
  // score and group fields and not from the filter.
  chooseField(0, "");

  struct Case {
    const char* score;
    const char* group;
    const char* message;
  };
  const Case cases[] = {{"", "", "Please select a score field."},
                        {"Nope", "", "The score field Nope is not an input of the loaded data."},
                        {"Income", "Nope", "The group field Nope is not a field of the loaded data."},
                        {"Income", "Income", "The group field Income needs 1 to 20 distinct values."}};
  for (const Case& c : cases) {
    boxes.clear();
    // The names are written straight into the text boxes, because the lists could not offer a
    // field that does not exist.
    child<QLineEdit>("txtScore")->setText(c.score);
    child<QLineEdit>("txtGroup")->setText(c.group);
    calculate();
    // One message per attempt shows that checking stops at the first problem. The last case names
    // a real field, but Income has too many distinct values to form groups.
    EXPECT_EQ(boxes.prompts(), QStringList{c.message});
    EXPECT_FALSE(chartsShown()) << c.message;
  }
  boxes.clear();
  for (int i = 0; i < 4; ++i) child<QCheckBox>(QStringLiteral("chkPlotWhat(%1)").arg(i))->setChecked(false);
  child<QLineEdit>("txtScore")->setText("Income");
  // The group box still holds "Income" from the last case, which would be refused too. That only
  // the plot message appears shows that the plot ticks are checked before the group.
  calculate();
  EXPECT_EQ(boxes.prompts(), QStringList{"Please select somethig to plot!"});
}

// Pictures of the chart pages and the filter frame to look at: set KOR_SCREENSHOT_DIR to a folder.
TEST_F(MonitorCalculateOnCredit, ChartPagePictures) {
  const ScreenshotFolder folder;
  setRow(0, "Age", ">=", "25");
  child<QPushButton>("cmdCount")->click();
  chooseScore("Income", true);
  chooseGroup("Region");
  // A fixed size keeps the pictures comparable between runs.
  form->resize(1100, 760);
  form->show();
  calculate();
  QTabWidget* tabs = child<QTabWidget>("SSTab1");
  QTabWidget* options = child<QTabWidget>("SSTabOptions");
  tabs->setCurrentIndex(0);
  options->setCurrentIndex(1);
  // Pending layout and paint events are worked off first, so the picture shows the page just
  // chosen and not the one before.
  QApplication::processEvents();
  EXPECT_TRUE(folder.save(form, "monitor_filter.png"));
  const struct {
    int tab;
    const char* option;
    const char* file;
  } shots[] = {{1, "optGiniPop(0)", "monitor_gini.png"},
               {1, "optGiniPop(1)", "monitor_population.png"},
               {2, "optKS(0)", "monitor_ks.png"},
               {2, "optKS(1)", "monitor_cumulative.png"},
               {6, nullptr, "monitor_lift.png"}};
  for (const auto& s : shots) {
    tabs->setCurrentIndex(s.tab);
    // The lift page has no choice of chart, so its row carries a null name and no button is
    // clicked.
    if (s.option) child<QRadioButton>(s.option)->click();
    QApplication::processEvents();
    EXPECT_TRUE(folder.save(form, s.file));
  }
}

TEST_F(MonitorCalculateOnCredit, ASecondCalculateDuringACalculationIsIgnored) {
  chooseScore("Income", true);
  chooseGroup("Region");
  bool fired = false, stillRunning = false;
  // A zero timer fires the next time events are processed. It is set before calculate(), so it can
  // only fire inside the run, when the run lets events through. The lambda writes to locals of
  // this test, which is sound because it fires before they go out of scope.
  QTimer::singleShot(0, form, [&] {
    fired = true;
    child<QPushButton>("cmdCalculate")->click();  // the run yields: this click arrives inside it
    stillRunning = form->freshCalculation();
  });
  calculate();
  // Without this check the test could pass or fail for the wrong reason: if the run never
  // processed events, the second click would not have happened at all.
  EXPECT_TRUE(fired);
  EXPECT_TRUE(stillRunning) << "a second run would have ended the first one's run flag";
  // The flag must be down again once the run is over, and the four regions below show that the
  // first run finished its work despite the click.
  EXPECT_FALSE(form->freshCalculation());
  EXPECT_EQ(form->cohortGini().size(), 4u);
}
