// The "Model Monitor" window, found by its controls' names and driven as a user would.
#include "monitor/formScorecard.h"

#include "data/DataSelection.h"
#include "training/LoadFixture_test.h"
#include "data/PatternSet.h"
#include "training/GraphState.h"
#include "platform/Grid.h"
#include "platform/PictureBox.h"
#include "platform/Twips.h"
#include "core/WindowRegistry.h"
#include "platform/VbArray.h"
#include "shell/frmMain.h"
#include "shell/WorkbenchWindows.h"
#include "training/Evaluation.h"
#include "core/Workbench.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <memory>
#include "platform/testing/Demos.h"

namespace {

// Finds a control by its object name and records a failure if it is missing. ASSERT_NE cannot be
// used because gtest's fatal checks need a function returning void, so a missing control comes
// back as null and the caller's next use of it would crash.
template <typename T>
T* child(QWidget* form, const char* name) {
  T* found = form->findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(found, nullptr) << name;
  return found;
}

// Collects the texts in display order, so a comparison with a QStringList checks the content, the
// order and the count at once.
QStringList items(QListWidget* list) {
  QStringList texts;
  for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
  return texts;
}

QStringList items(QComboBox* box) {
  QStringList texts;
  for (int i = 0; i < box->count(); ++i) texts << box->itemText(i);
  return texts;
}

// Selects exactly one entry by its full text. The failed ASSERT leaves only this function, and the
// calling test goes on with the old selection.
void pick(QListWidget* list, const QString& text) {
  const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1) << text.toStdString();
  list->clearSelection();
  found.front()->setSelected(true);
}

// Builds one mouse event and delivers it at once through sendEvent. `button` is the one that
// caused the event, so it is NoButton for a move, while `held` lists those down at the time, which
// is what tells a drag from a plain move.
void mouse(QWidget* widget, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
  QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

// Sends the activation directly, so the test does not depend on a window manager giving the window
// the focus.
void activate(QWidget* window) {
  QEvent event(QEvent::WindowActivate);
  QApplication::sendEvent(window, &event);
}

// Writes a picture of the widget into a folder beside the test program, creating it if needed. The
// test fails if the picture cannot be saved.
void saveShot(QWidget* widget, const QString& name) {
  const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/monitor-pictures");
  QDir().mkpath(folder);
  EXPECT_TRUE(widget->grab().save(folder + QLatin1Char('/') + name));
}

// The credit demo table loaded as the field-selection window does: every numeric field an
// input, the three text fields markers, Bad the output.
class MonitorOnCredit : public LoadFixture {
 protected:
  // The order matters: the base class prepares the folder, the file is copied and loaded, and only
  // then is the form built, because it fills its lists from the loaded data. Messages from loading
  // are cleared first, so the tests see only those of the monitor.
  void SetUp() override {
    LoadFixture::SetUp();
    workbench() = Workbench();
    ASSERT_TRUE(QFile::copy(demoFile("credit.csv"), dir.filePath("credit.csv")));
    open("credit.csv");
    FieldSelectionLists l = lists("credit.csv",
                                  {"ApplicantID", "Age", "Income", "YearsAtAddress", "DelinquentPayments", "CreditCards",
                                   "LoanAmount", "ShoeSize"},
                                  "Bad");
    l.markers = {"Residence", "Employment", "Region"};
    ASSERT_TRUE(commit(l));
    ASSERT_TRUE(load());
    // The monitor needs a binary output, so a load that did not recognise one should fail here and
    // not later in the form.
    ASSERT_TRUE(classifierSettings().PotentialClassifier);
    boxes.clear();
    form = new formScorecard;
  }
  // The form goes before the data it reads. Pending deleteLater calls are flushed by hand, since
  // no event loop runs between tests. Deleting is harmless after a test has closed the window
  // itself, as the pointer is then null.
  void TearDown() override {
    delete form.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    workbench() = Workbench();
    LoadFixture::TearDown();
  }
  // A QPointer turns null when its window is destroyed, whoever destroys it. The tests use that to
  // see that Quit really unloaded the form.
  QPointer<formScorecard> form;
};

}  // namespace

// Distinct values per field of demos/credit.csv, from pandas 1.5 (Debian's python3-pandas):
//   /usr/bin/python3 -c "import pandas as pd; print(pd.read_csv('demos/credit.csv').nunique(dropna=False))"
// A missing value counts as one value, as the missing code does here.
TEST_F(MonitorOnCredit, FieldListsFollowTheDistinctCounts) {
  // The true counts are written down, and the test derives from them what the table should hold,
  // so the limit appears in one place only.
  const struct { const char* field; int distinct; } reference[] = {
      {"ApplicantID", 10000}, {"Age", 63}, {"Income", 8704}, {"YearsAtAddress", 38}, {"DelinquentPayments", 7},
      {"CreditCards", 7}, {"LoanAmount", 391}, {"ShoeSize", 171}};
  const struct { const char* field; int distinct; } textReference[] = {{"Residence", 4}, {"Employment", 4}, {"Region", 4}};
  const Workbench& w = workbench();
  ASSERT_EQ(w.NumericDistinctCount.lbound(), 0);
  ASSERT_EQ(w.NumericDistinctCount.size(), 8);
  for (int i = 0; i < 8; ++i) {
    // Above 20 distinct values the table holds -1 instead of the count: Age with 63 gives -1,
    // CreditCards with 7 gives 7.
    const int expected = reference[i].distinct > 20 ? -1 : reference[i].distinct;
    EXPECT_EQ(w.NumericDistinctCount(i), expected) << reference[i].field;
  }
  ASSERT_EQ(w.TextDistinctCount.lbound(), 0);
  ASSERT_EQ(w.TextDistinctCount.size(), 3);
  for (int j = 0; j < 3; ++j) EXPECT_EQ(w.TextDistinctCount(j), textReference[j].distinct) << textReference[j].field;
  // Values are counted from 1 and fields from 0, so this is the fourth value of the first marker.
  EXPECT_EQ(w.TextDistinctValues(4, 0), "") << "Residence's missing values are one more value";
  EXPECT_TRUE(w.NumericDistinctReady);

  QListWidget* scores = child<QListWidget>(form, "lstScoreFields");
  QListWidget* groups = child<QListWidget>(form, "lstGroupFields");
  EXPECT_EQ(items(scores), (QStringList{"ApplicantID", "Age", "Income", "YearsAtAddress", "DelinquentPayments",
                                        "CreditCards", "LoanAmount", "ShoeSize"}));
  // Of the numeric fields only the two with 7 values are offered for grouping, followed by the
  // three text fields. Those two also stay in the list of scores.
  EXPECT_EQ(items(groups), (QStringList{"DelinquentPayments", "CreditCards", "Residence", "Employment", "Region"}));
  EXPECT_TRUE(items(scores).contains("Income") && !items(groups).contains("Income"));
  EXPECT_TRUE(items(groups).contains("Region") && !items(scores).contains("Region"));
  EXPECT_EQ(child<QLineEdit>(form, "txtScore")->text(), "ApplicantID");
  EXPECT_EQ(child<QLineEdit>(form, "txtGroup")->text(), "DelinquentPayments") << "the first eligible field groups";
  EXPECT_EQ(child<QLineEdit>(form, "txtGoodBad")->text(), "Bad");
  QComboBox* bad = child<QComboBox>(form, "cmbBAD");
  EXPECT_EQ(items(bad), (QStringList{"0", "1"}));
  EXPECT_EQ(bad->currentIndex(), 1) << "the upper value counts as bad";
  EXPECT_EQ(child<QLabel>(form, "lblCohortLimit")->text(),
            "Fields with fewer than 21 distinct values can be used for grouping.");
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  // Only the Select page can be opened before a calculation.
  QTabWidget* tabs = child<QTabWidget>(form, "SSTab1");
  ASSERT_EQ(tabs->count(), 7);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(tabs->isTabVisible(i), i == 0) << i;
  EXPECT_EQ(tabs->tabText(5), "&Score Distributions");
}

// Drives the choices on the Select page and checks that the dependent texts follow. The steps
// build on each other, so each expectation holds only after the ones before it.
TEST_F(MonitorOnCredit, ChoosingFieldsAndDescriptionsUpdatesTheCaptions) {
  // Score and group choice.
  pick(child<QListWidget>(form, "lstScoreFields"), "Income");
  child<QPushButton>(form, "cmdAddScore")->click();
  EXPECT_EQ(child<QLineEdit>(form, "txtScore")->text(), "Income");
  EXPECT_EQ(child<QLineEdit>(form, "txtAlias")->text(), "Income");
  EXPECT_EQ(child<QLabel>(form, "lblAlias")->text(), "= alias for Income");
  QListWidget* groups = child<QListWidget>(form, "lstGroupFields");
  pick(groups, "Region");
  // The signal is emitted by hand in place of a double click. pick() selects an item without
  // necessarily making it the current one, hence the fallback to the selected item.
  emit groups->itemDoubleClicked(groups->currentItem() ? groups->currentItem() : groups->selectedItems().front());
  EXPECT_EQ(child<QLineEdit>(form, "txtGroup")->text(), "Region");
  EXPECT_FALSE(form->noGrouping());
  child<QPushButton>(form, "cmdNoGroup")->click();
  EXPECT_EQ(child<QLineEdit>(form, "txtGroup")->text(), "");
  EXPECT_TRUE(form->noGrouping());
  // Pressing the add button with an empty selection must not bring back the field that was removed
  // a moment ago.
  groups->clearSelection();
  child<QPushButton>(form, "cmdAddGroup")->click();
  EXPECT_TRUE(form->noGrouping()) << "nothing selected: no grouping";

  // Descriptions: row 0 from the output's name, both lists in step.
  QComboBox* badText = child<QComboBox>(form, "cmbGBText(0)");
  QComboBox* otherText = child<QComboBox>(form, "cmbGBText(1)");
  QRadioButton* low = child<QRadioButton>(form, "OptSortScore(0)");
  QRadioButton* high = child<QRadioButton>(form, "OptSortScore(1)");
  QLabel* badLabel = child<QLabel>(form, "lblBAD");
  EXPECT_EQ(items(badText), (QStringList{"Bad", "bad", "respond", "winner", "accept", "true"}));
  EXPECT_EQ(items(otherText), (QStringList{"not Bad", "good", "non respond", "loser", "decline", "false"}));
  EXPECT_EQ(badText->toolTip(), " select text to display or enter your own ");
  EXPECT_EQ(low->text(), "Bad get low scores");
  EXPECT_TRUE(low->isChecked());
  EXPECT_EQ(badLabel->text(), "= Bad");

  // Index 3 is "loser" here and "winner" in the other list. Choosing in one list moves the other
  // to the same row, so the two words stay a pair.
  otherText->setCurrentIndex(3);  // the user picks "loser"
  EXPECT_EQ(badText->currentIndex(), 3);
  EXPECT_EQ(form->badClassText(), "winner");
  EXPECT_EQ(form->goodClassText(), "loser");
  EXPECT_EQ(low->text(), "winner get low scores");
  EXPECT_EQ(high->text(), "winner get high scores");

  // Flipping swaps the two words between the classes, and the captions built from the bad word
  // must change with them.
  child<QToolButton>(form, "cmdFlipGBText")->click();
  EXPECT_EQ(form->badClassText(), "loser");
  EXPECT_EQ(form->goodClassText(), "winner");
  EXPECT_EQ(low->text(), "loser get low scores");
  EXPECT_EQ(badLabel->text(), "= loser");

  // Typed text is cut to 11 characters in the captions: "defaulted" has nine, and the space and
  // the "c" make eleven.
  badText->lineEdit()->setText("defaulted customers");  // typed
  EXPECT_EQ(low->text(), "defaulted c get low scores");
  EXPECT_EQ(high->text(), "defaulted c get high scores");
  EXPECT_EQ(badLabel->text(), "= defaulted c");
  EXPECT_EQ(otherText->currentText(), "winner") << "typing does not move the other list";
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
}

// A window that counted with a smaller limit must not decide what the monitor offers.
TEST_F(MonitorOnCredit, TablesLeftWithASmallerLimitAreCountedAgain) {
  // The window from SetUp has already counted with the limit of 20, so it must go before the
  // tables are altered.
  delete form.data();
  Workbench& w = workbench();
  w.NumericDistinctLimit = 5;  // as if counted with 5: DelinquentPayments would read -1
  // Makes the table look as a count with limit 5 would leave it. DelinquentPayments has 7 values
  // and turns into -1, which would keep it out of the list of groups.
  for (int32_t& n : w.NumericDistinctCount.values())
    if (n > 5) n = -1;
  // The table still claims to be ready, so only the differing limit can tell the new window to
  // count again.
  ASSERT_TRUE(w.NumericDistinctReady);
  form = new formScorecard;
  EXPECT_TRUE(items(child<QListWidget>(form, "lstGroupFields")).contains("DelinquentPayments"));
  EXPECT_EQ(w.NumericDistinctLimit, 20);
}

// Follows the main window's state through opening, activating and quitting the monitor. Each case
// builds a new form, so that nothing remembered from the case before can help it pass.
TEST_F(MonitorOnCredit, TheMainWindowIsMinimisedWhileTheMonitorIsActiveAndGivenBack) {
  registerWorkbenchWindows();
  frmMain main;
  setMainForm(&main);
  // `before` is the state when the monitor opens, `userMeanwhile` what the user makes of the main
  // window while the monitor is up, and `after` the state expected once it has closed. Minimized
  // in the middle means that the user left it alone.
  struct Case {
    const char* what;
    Qt::WindowStates before, userMeanwhile, after;
    int activations;
  };
  const Case cases[] = {
      {"normal comes back", Qt::WindowNoState, Qt::WindowMinimized, Qt::WindowNoState, 1},
      {"maximised comes back", Qt::WindowMaximized, Qt::WindowMinimized, Qt::WindowMaximized, 1},
      // Every switch back from another program activates the monitor again.
      {"maximised survives activations", Qt::WindowMaximized, Qt::WindowMinimized, Qt::WindowMaximized, 3},
      {"restored by the user stays so", Qt::WindowMaximized, Qt::WindowNoState, Qt::WindowNoState, 2},
  };
  for (const Case& c : cases) {
    delete form.data();
    // The state has to be set before the form is built and activated, since that is the state to
    // be given back.
    main.setWindowState(c.before);
    form = new formScorecard;
    form->show();
    // From the second activation on, the main window is already minimised. If the monitor took
    // that as the state to restore, the maximised window would not come back.
    for (int i = 0; i < c.activations; ++i) {
      activate(form);
      EXPECT_TRUE(main.windowState() & Qt::WindowMinimized) << c.what;
    }
    if (c.userMeanwhile != Qt::WindowMinimized) main.setWindowState(c.userMeanwhile);
    child<QPushButton>(form, "cmdOK")->click();  // Quit
    // Quit only schedules the deletion, so it is carried out here before the pointer is tested.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull()) << c.what << ": Quit unloads the window";
    // The active flag depends on the focus and not on the monitor, so it is masked out of the
    // comparison.
    EXPECT_EQ(main.windowState() & ~Qt::WindowActive, c.after) << c.what;
  }
  // `main` is a local variable and is destroyed at the end of the test, so the global pointer to
  // it must be cleared first.
  setMainForm(nullptr);
}

// Opens the monitor by name through the factory, as the menus' window list would, and checks that
// it is a top-level window without a parent.
TEST_F(MonitorOnCredit, OpensAsItsOwnWindowThroughTheWindowList) {
  registerWindowFactory("formScorecard", [] { return new formScorecard; });
  // The fixture's own window goes first, which leaves the one opened by name as the only monitor.
  delete form.data();
  QWidget* opened = showWorkbenchWindow("formScorecard");
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->objectName(), "formScorecard");
  EXPECT_EQ(opened->windowTitle(), "Model Monitor");
  EXPECT_TRUE(opened->isWindow());
  EXPECT_EQ(opened->parentWidget(), nullptr);
  EXPECT_TRUE(unloadForm("formScorecard"));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

namespace {
// A fixture of its own without a form in SetUp, because here the opening of the window is what is
// tested.
class MonitorOnHousing : public LoadFixture {};
}  // namespace

// Price takes many values, so the form has to refuse it while it is being opened, with one message
// and without ever showing.
TEST_F(MonitorOnHousing, RefusesAnOutputThatIsNotBinaryAndCloses) {
  ASSERT_TRUE(QFile::copy(demoFile("housing.csv"), dir.filePath("housing.csv")));
  open("housing.csv");
  ASSERT_TRUE(commit(lists("housing.csv", {"FloorArea", "Bedrooms", "AgeYears"}, "Price")));
  ASSERT_TRUE(load());
  boxes.clear();
  registerWindowFactory("formScorecard", [] { return new formScorecard; });
  // The caller still gets a valid pointer although the form has given up. Its deletion is only
  // scheduled, and a QPointer makes it possible to see it happen.
  QPointer<QWidget> opened = showWorkbenchWindow("formScorecard");
  ASSERT_FALSE(opened.isNull());
  EXPECT_FALSE(opened->isVisible());
  EXPECT_EQ(boxes.prompts(), QStringList{"The output, Price  needs to be binary to use this feature."});
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].buttons, vbInformation);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // After the flush both the window and its entry in the list of loaded forms must be gone, so
  // that a later opening starts afresh.
  EXPECT_TRUE(opened.isNull());
  EXPECT_EQ(loadedForm("formScorecard"), nullptr);
}

// --- Pages, legends and cells, on a few records of a score and a binary output ---

namespace {
// Fills the data selection and the pattern set by hand, without a file or a load. That keeps the
// records small and known, and only the fields the form needs are set.
class MonitorWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    resetDataSelection();
    resetPatternSet();
    workbench() = Workbench();
    classifierSettings() = ClassifierSettings();
    classifierSettings().PotentialClassifier = true;
    DataSelection& s = dataSelection();
    s.InputNames = {"Score"};
    s.OutputName = "Bad";
    PatternSet& p = patternSet();
    p.PatternCount = 40;
    p.NumInputs = 1;
    // Column 1 holds the score and column 2 the constant 1 of the bias, so one input makes two
    // columns.
    p.NumColumns = p.BiasIndex = 2;
    p.InputData.redim(1, 40, 1, 2);
    p.OutputData.redim(1, 40);
    // The scores climb from -0.95 to 1 in steps of 0.05, all different. Every third record is of
    // the upper class, which makes 13 of 40.
    for (int r = 1; r <= 40; ++r) {
      p.InputData(r, 1) = -1 + r / 20.0;
      p.InputData(r, 2) = 1;
      p.OutputData(r) = r % 3 == 0 ? 1 : -1;
    }
    p.FieldMin.redim(1, 2);
    p.FieldMax.redim(1, 2);
    p.FieldMin(2) = 0;
    p.FieldMax(2) = 1;
    form = std::make_unique<formScorecard>();
  }
  // The form is destroyed before the global data is reset, because it reads them. Without the
  // resets the next test would find these 40 records.
  void TearDown() override {
    form.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    resetPatternSet();
    resetDataSelection();
    workbench() = Workbench();
    classifierSettings() = ClassifierSettings();
  }
  // Declared before the form, so it is destroyed after it and still answers a message box that the
  // form might show while closing. The boxes are recorded and do not stop the test.
  ScopedMsgBoxResponder boxes;
  std::unique_ptr<formScorecard> form;
};
}  // namespace

// Guards the names by which the code and the tests find their controls. Lookup by object name is
// case-sensitive, so picLegposKS and picLegPosGINI must keep their different spelling.
TEST_F(MonitorWindow, EveryControlIsThereUnderItsDesignName) {
  const char* const names[] = {
      "cmdCopyImage(0)", "cmdCopyImage(1)", "cmdOK", "frameProgress", "ProgressBar1", "SSTab1", "cmdCalculate",
      "SSTabOptions", "RTBReport", "frameSelections", "frameScoreSelection", "frameSubPop", "framePlotWhat",
      "cmdAddScore", "cmdAddGroup", "cmdNoGroup", "txtScore", "txtGroup", "lstScoreFields", "lstGroupFields",
      "txtGoodBad", "lblCohortLimit", "txtAlias", "lblAlias", "lbltargetalias", "cmbGBText(0)", "cmbGBText(1)",
      "cmdFlipGBText", "cmbBAD", "lblBAD", "OptSortScore(0)", "OptSortScore(1)", "chkPlotWhat(0)", "chkPlotWhat(1)",
      "chkPlotWhat(2)", "chkPlotWhat(3)", "chkLegend", "Command1", "Frame2", "optGiniPop(0)", "optGiniPop(1)",
      "frameGINILegendPos", "cmdGINIHome", "picLegPosGINI", "picROC", "picROCPop", "vaSpreadLegend",
      "vaSpreadLegendPop", "chkLegendSep", "cmdReplotKS", "Frame1", "optKS(0)", "optKS(1)", "frameKSLegendPos",
      "cmdKSHome", "picLegposKS", "PicSep", "vaSpreadLegendSep", "frameWhichCalibration", "optWhichCalibration(0)",
      "optWhichCalibration(1)", "frameProbs", "optProbs(0)", "optProbs(1)", "chkDataOdds", "cmdCopyData",
      "frameODDSLegendPos", "cmdODDSHome", "picLegPosODDS", "chkLegendOdds", "cmdReplotOdds", "vaSpreadOddsCount",
      "Label5(0)", "PicOdds", "vaSpreadLegendOdds(0)", "vaSpreadLegendOdds(1)", "vaSpreadOddsData", "Label7",
      "vaSpreadStandard1", "Label6(0)", "vaSpreadStandard2", "Label6(1)", "vaSpreadStandard3", "Label6(2)",
      "chkDataOdds1", "cmdCopyData1", "framelogODDSLegendPos", "cmdlogODDSHome", "picLegPoslogODDS",
      "chkLegendLogOdds", "cmdReplotLogOdds", "vaSpreadLogOddsCount", "Label5(1)", "PicLogOdds",
      "vaSpreadLegendLogOdds", "vaSpreadOddsData1", "chkLegendDist", "cmdReplot", "vaSpreadDistBins", "Label4",
      "chkDistByGoodBad(0)", "chkDistByGoodBad(1)", "chkDistByGoodBad(2)", "chkDistByGoodBad(3)", "PicScoreDist",
      "vaSpreadLegendDist", "chkLegendLift", "cmdReplotLift", "vaSpreadLiftBins", "lblLiftBins", "chkLiftShowVals",
      "frameLIFTLegendPos", "cmdLiftHome", "picLegPosLift", "picLift", "vaSpreadLegendLift"};
  for (const char* name : names) EXPECT_NE(form->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
  EXPECT_EQ(form->windowTitle(), "Model Monitor");
  EXPECT_EQ(child<QPushButton>(form.get(), "cmdOK")->text(), "Quit");
  EXPECT_EQ(child<QToolButton>(form.get(), "cmdFlipGBText")->toolTip(), " Flip descriptions");
  EXPECT_EQ(child<QWidget>(form.get(), "picLegPosGINI")->toolTip(),
            " Hold left mouse button down to reposition the legend ");
  EXPECT_EQ(child<QWidget>(form.get(), "cmdLiftHome")->toolTip(), " Position legend top left ");
  // Design places, in twips: the legend's pad and the band table.
  EXPECT_EQ(child<QWidget>(form.get(), "picLegPosGINI")->geometry(), twipsRect(1200, 0, 1575, 615));
  EXPECT_EQ(child<QWidget>(form.get(), "vaSpreadOddsData")->geometry(), twipsRect(2400, 0, 7335, 5025));
  // The legend is a child of its chart, so its position is counted from the chart's corner and it
  // moves along with the chart.
  EXPECT_EQ(child<QWidget>(form.get(), "vaSpreadLegendOdds(1)")->parentWidget(), child<QWidget>(form.get(), "PicOdds"));
  for (int i = 0; i < 4; ++i)
    EXPECT_TRUE(child<QCheckBox>(form.get(), QString("chkPlotWhat(%1)").arg(i).toLatin1().constData())->isChecked()) << i;
  EXPECT_TRUE(child<QCheckBox>(form.get(), "chkLiftShowVals")->isChecked());
  EXPECT_TRUE(child<QRadioButton>(form.get(), "optProbs(1)")->isChecked());
  EXPECT_EQ(child<Grid>(form.get(), "vaSpreadLiftBins")->text(1, 1), "10");
  // Legends, frames and band tables start hidden.
  for (const char* name : {"vaSpreadLegend", "vaSpreadLegendPop", "vaSpreadLegendSep", "vaSpreadLegendLift",
                           "vaSpreadLegendLogOdds", "vaSpreadLegendOdds(0)", "vaSpreadLegendOdds(1)", "vaSpreadLegendDist",
                           "vaSpreadOddsData", "vaSpreadOddsData1", "frameGINILegendPos", "frameKSLegendPos",
                           "frameODDSLegendPos", "framelogODDSLegendPos", "frameLIFTLegendPos", "frameWhichCalibration",
                           "chkDistByGoodBad(1)", "chkDistByGoodBad(2)", "chkDistByGoodBad(3)", "frameProgress"})
    EXPECT_TRUE(child<QWidget>(form.get(), name)->isHidden()) << name;
  // With one input of 40 values and no grouping field.
  EXPECT_EQ(items(child<QListWidget>(form.get(), "lstScoreFields")), QStringList{"Score"});
  EXPECT_TRUE(items(child<QListWidget>(form.get(), "lstGroupFields")).isEmpty());
  EXPECT_EQ(child<QLineEdit>(form.get(), "txtGroup")->text(), "");
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
}

// Builds the form a second time on data that holds no possible score. The form from SetUp must go
// first, because it was filled from the old values.
TEST_F(MonitorWindow, NoScoreFieldIsToldAndTheWindowStaysOpen) {
  form.reset();
  // With only 0 and 1 left, the field no longer qualifies as a score but becomes fit for grouping,
  // which the last check confirms.
  for (int r = 1; r <= 40; ++r) patternSet().InputData(r, 1) = r % 2;  // two values only
  workbench().NumericDistinctReady = false;  // as a new load leaves it
  boxes.clear();
  form = std::make_unique<formScorecard>();
  EXPECT_TRUE(form->loaded());
  EXPECT_EQ(boxes.prompts(), QStringList{"There are no fields suitable to be a score."});
  ASSERT_FALSE(boxes.shown().empty());
  EXPECT_EQ(boxes.shown()[0].buttons, vbCritical);
  EXPECT_EQ(items(child<QListWidget>(form.get(), "lstGroupFields")), QStringList{"Score"});
}

// Clicks through the four boxes that split the score distributions. Each box appears only when the
// one it depends on is ticked, and unticking the first clears the whole chain.
TEST_F(MonitorWindow, SplitByTargetCascadeHidesAndUnticks) {
  QCheckBox* box[4];
  for (int i = 0; i < 4; ++i) box[i] = child<QCheckBox>(form.get(), QString("chkDistByGoodBad(%1)").arg(i).toLatin1().constData());
  // Puts the four boxes into one string: "-" for hidden, "x" for ticked and "o" for shown but
  // empty. "xxox" means the first, second and fourth are ticked.
  auto state = [&] {
    QString s;
    for (QCheckBox* b : box) s += QString(b->isHidden() ? "-" : b->isChecked() ? "x" : "o");
    return s;
  };
  EXPECT_EQ(state(), "o---");
  box[0]->click();
  EXPECT_EQ(state(), "xo--");
  box[1]->click();
  EXPECT_EQ(state(), "xxoo");
  box[3]->click();
  EXPECT_EQ(state(), "xxox");
  box[2]->click();
  EXPECT_EQ(state(), "xxxo") << "Probability unticks Gain";
  box[3]->click();
  EXPECT_EQ(state(), "xxox") << "Gain unticks Probability";
  // Hiding must also untick. Otherwise a hidden box would still count the next time the
  // distributions are plotted, which the two last steps check by bringing the boxes back.
  box[0]->click();
  EXPECT_EQ(state(), "o---");
  box[0]->click();
  EXPECT_EQ(state(), "xo--") << "Equalise comes back unticked";
}

// Checks that a legend box shows or hides the legend together with the frame used to move it. The
// Gini box controls two legends, one for each of its two views.
TEST_F(MonitorWindow, LegendBoxesShowLegendsWithTheirFrames) {
  QCheckBox* gini = child<QCheckBox>(form.get(), "chkLegend");
  gini->click();
  EXPECT_FALSE(child<QWidget>(form.get(), "vaSpreadLegend")->isHidden());
  EXPECT_FALSE(child<QWidget>(form.get(), "vaSpreadLegendPop")->isHidden());
  EXPECT_FALSE(child<QWidget>(form.get(), "frameGINILegendPos")->isHidden());
  gini->click();
  EXPECT_TRUE(child<QWidget>(form.get(), "vaSpreadLegend")->isHidden());
  EXPECT_TRUE(child<QWidget>(form.get(), "frameGINILegendPos")->isHidden());

  child<QCheckBox>(form.get(), "chkLegendOdds")->click();
  EXPECT_FALSE(child<QWidget>(form.get(), "vaSpreadLegendOdds(1)")->isHidden()) << "Probabilities is chosen";
  EXPECT_TRUE(child<QWidget>(form.get(), "vaSpreadLegendOdds(0)")->isHidden());
  EXPECT_FALSE(child<QWidget>(form.get(), "frameWhichCalibration")->isHidden()) << "follows the positioning frame";
  EXPECT_TRUE(form->probabilitiesChosen());
  // The legend box stays ticked while the view changes, so the table shown must change over to the
  // other view, and getLegend must return that one.
  child<QRadioButton>(form.get(), "optProbs(0)")->click();
  EXPECT_EQ(form->getLegend(), child<Grid>(form.get(), "vaSpreadLegendOdds(0)"));
  EXPECT_TRUE(child<QWidget>(form.get(), "vaSpreadLegendOdds(1)")->isHidden());
  EXPECT_FALSE(form->probabilitiesChosen());

  // Neither view chosen: told, and no legend.
  for (const char* name : {"optProbs(0)", "optProbs(1)"}) {
    // A button in an exclusive group cannot be unchecked by code while it is the chosen one, so
    // exclusiveness is switched off first.
    child<QRadioButton>(form.get(), name)->setAutoExclusive(false);
    child<QRadioButton>(form.get(), name)->setChecked(false);
  }
  boxes.clear();
  // Callers must be ready for null, which is what comes back when neither view is chosen.
  EXPECT_EQ(form->getLegend(), nullptr);
  EXPECT_EQ(boxes.prompts(), QStringList{"getLegendError"});
  EXPECT_EQ(boxes.shown()[0].buttons, vbOKOnly);

  for (const auto& [box, table] : {std::pair{"chkDataOdds", "vaSpreadOddsData"}, {"chkDataOdds1", "vaSpreadOddsData1"},
                                   {"chkLegendDist", "vaSpreadLegendDist"}}) {
    child<QCheckBox>(form.get(), box)->click();
    EXPECT_FALSE(child<QWidget>(form.get(), table)->isHidden()) << box;
    child<QCheckBox>(form.get(), box)->click();
    EXPECT_TRUE(child<QWidget>(form.get(), table)->isHidden()) << box;
  }
}

// Checks the home button and the pad that drags a legend. Places on the pad stand for places in
// the chart, so the expected positions come from the sizes of the two.
TEST_F(MonitorWindow, HomeAndDraggingPlaceTheLegendInChartUnits) {
  // The window is shown so that the controls have their laid-out sizes, which the proportions
  // below depend on.
  form->show();
  auto* chart = child<PictureBox>(form.get(), "picROC");
  auto* legend = child<Grid>(form.get(), "vaSpreadLegend");
  auto* pad = child<PictureBox>(form.get(), "picLegPosGINI");
  // The Gini chart's own scale.
  chart->Scale(-0.1, 1.1, 1.1, -0.1);
  // The legend is moved away first, so that the home button has something to do. Home is the top
  // left corner, pixel (0, 0), which is (-0.1, 1.1) in the chart's scale.
  chart->placeChild(legend, 0.4, 0.5);
  child<QPushButton>(form.get(), "cmdGINIHome")->click();
  EXPECT_EQ(legend->pos(), QPoint(0, 0));
  EXPECT_NEAR(chart->childLeft(legend), -0.1, 1e-12);
  EXPECT_NEAR(chart->childTop(legend), 1.1, 1e-12);

  // Across, the pad's width stands for the chart's whole width, measured at the legend's left
  // edge. Downwards, the bottom of the pad brings the legend's lower edge to the chart's bottom.
  const QPointF bottomRight(pad->width(), pad->height());
  mouse(pad, QEvent::MouseButtonPress, bottomRight, Qt::LeftButton, Qt::LeftButton);
  EXPECT_EQ(pad->cursor().shape(), Qt::SizeAllCursor);
  EXPECT_EQ(legend->x(), chart->width()) << "the legend's left edge meets the chart's right edge";
  EXPECT_NEAR(legend->y() + legend->height(), chart->height(), 1) << "its bottom meets the chart's bottom";
  // The middle of the pad's upper edge puts the legend at half the chart's width and at the very
  // top. One pixel of tolerance allows for rounding.
  mouse(pad, QEvent::MouseMove, QPointF(pad->width() / 2.0, 0), Qt::NoButton, Qt::LeftButton);
  EXPECT_NEAR(legend->x(), chart->width() / 2.0, 1);
  EXPECT_EQ(legend->y(), 0);
  // Held beyond the pad: the legend leaves the chart in proportion, unclamped.
  mouse(pad, QEvent::MouseMove, QPointF(-pad->width(), 0), Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(legend->x(), -chart->width());
  mouse(pad, QEvent::MouseButtonRelease, QPointF(0, 0), Qt::LeftButton, Qt::NoButton);
  EXPECT_NE(pad->cursor().shape(), Qt::SizeAllCursor);
  const QPoint dropped = legend->pos();
  // A move without a held button after the release must leave the legend where it was dropped.
  mouse(pad, QEvent::MouseMove, QPointF(10, 10), Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(legend->pos(), dropped) << "no drag after the button came up";

  // The population view drags its own legend.
  child<QRadioButton>(form.get(), "optGiniPop(1)")->click();
  auto* popLegend = child<Grid>(form.get(), "vaSpreadLegendPop");
  mouse(pad, QEvent::MouseButtonPress, QPointF(pad->width(), 0), Qt::LeftButton, Qt::LeftButton);
  mouse(pad, QEvent::MouseButtonRelease, QPointF(pad->width(), 0), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(popLegend->x(), child<PictureBox>(form.get(), "picROCPop")->width());
  EXPECT_EQ(legend->pos(), dropped);

  // Each page's pad works alone.
  auto* liftLegend = child<Grid>(form.get(), "vaSpreadLegendLift");
  auto* liftPad = child<PictureBox>(form.get(), "picLegPosLift");
  auto* ksPad = child<PictureBox>(form.get(), "picLegposKS");
  const QPoint liftBefore = liftLegend->pos();
  // The press goes to one pad and the move to another. The drag state must belong to the pad
  // pressed, or the Lift legend would jump.
  mouse(ksPad, QEvent::MouseButtonPress, QPointF(ksPad->width(), 0), Qt::LeftButton, Qt::LeftButton);
  mouse(liftPad, QEvent::MouseMove, QPointF(liftPad->width(), 0), Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(liftLegend->pos(), liftBefore) << "pressing on the K-S pad does not move the Lift legend";
  EXPECT_EQ(child<Grid>(form.get(), "vaSpreadLegendSep")->x(), child<PictureBox>(form.get(), "PicSep")->width());
  mouse(ksPad, QEvent::MouseButtonRelease, QPointF(0, 0), Qt::LeftButton, Qt::NoButton);
}

// The readers replace bad input by a default and also write the value used back into the cell, so
// the user sees what was calculated with.
TEST_F(MonitorWindow, CellReadersWriteBackWhatTheyReturn) {
  Grid* bins = child<Grid>(form.get(), "vaSpreadDistBins");
  struct Case { const char* typed; int16_t value; const char* shown; };
  // Text and numbers below the minimum of 4 give the default 20, and 4 itself is accepted. Halves
  // go to the even neighbour: 4.5 becomes 4 and 5.5 becomes 6.
  for (const Case& c : {Case{"abc", 20, "20"}, {"3", 20, "20"}, {"4", 4, "4"}, {"4.5", 4, "4"}, {"5.5", 6, "6"}}) {
    bins->setText(1, 1, c.typed);
    EXPECT_EQ(form->readGridInteger(*bins, 20, 4), c.value) << c.typed;
    EXPECT_EQ(bins->text(1, 1), c.shown) << c.typed;
  }
  Grid* band = child<Grid>(form.get(), "vaSpreadOddsCount");
  band->setText(1, 1, "0");
  EXPECT_DOUBLE_EQ(form->readGridDouble(*band, 5, 0.01), 5);
  EXPECT_EQ(band->text(1, 1), "5");
  // The minimum itself is allowed, whereas the 0 above fell below it and became 5.
  band->setText(1, 1, "0.01");
  EXPECT_DOUBLE_EQ(form->readGridDouble(*band, 5, 0.01), 0.01);
  Grid* standard = child<Grid>(form.get(), "vaSpreadStandard1");
  EXPECT_EQ(form->readGridNumber(*standard), "") << "empty when the window opens";
  standard->setText(1, 1, "600");
  EXPECT_EQ(form->readGridNumber(*standard), "600");

  // Legend cells: " Add " in column 4, " Mult" in 3, " CS " in 7.
  Grid legend;
  legend.setMaxCols(7);
  legend.setMaxRows(2);
  struct LegendCase { int col; const char* text; double fallback, excluded, value; };
  // Each column has one excluded value that counts as not entered: -9999 in column 4 gives 0, and
  // 0 in column 3 gives 1, as a factor of 0 would wipe out the result. Leading blanks do not
  // matter.
  for (const LegendCase& c : {LegendCase{4, "-9999", 0, -9999, 0}, {4, "text", 0, -9999, 0}, {4, " 1.2500", 0, -9999, 1.25},
                              {3, "0", 1, 0, 1}, {3, "x", 1, 0, 1}, {7, "", 1, 0, 1}, {7, " 2", 1, 0, 2}}) {
    legend.setText(c.col, 1, c.text);
    EXPECT_DOUBLE_EQ(form->readGridCell(legend, 1, c.col, c.fallback, c.excluded), c.value) << c.col << " " << c.text;
    EXPECT_DOUBLE_EQ(legend.value(c.col, 1), c.value) << "written back";
  }
  EXPECT_DOUBLE_EQ(form->readGridCell(legend, 9, 4, 0, -9999), 0) << "a row outside the grid gives the default";

  // Fitting: hidden columns stay hidden, the others take their text.
  legend.setColHeaderText(1, "Line");
  legend.setColHeaderText(2, "a long cohort label");
  // A width of 0 is how a column is hidden, so fitting must pass over it and not widen it to its
  // text.
  legend.setColWidthPixels(7, 0);
  form->fitLegendColumns(legend);
  EXPECT_EQ(legend.colWidthPixels(7), 0);
  // The fitted width leaves at least 5 per cent beyond the widest text.
  EXPECT_GE(legend.colWidthPixels(2), static_cast<int>(legend.widestTextPixels(2) * 1.05));
  EXPECT_EQ(legend.horizontalHeader()->maximumHeight(), 20);
}

// The training graphs' colours (one per input column) are theirs: opening the monitor once
// cut them to 16 entries and overwrote them.
TEST_F(MonitorWindow, TheMonitorsColoursAreItsOwn) {
  // The form from SetUp is dropped, so that the colours are in place before the next form opens.
  form.reset();
  Array1<long>& training = graphState().SeriesColours;
  training.redim(1, 20);
  // The values 1001 to 1020 are easy to recognise, and 20 entries are more than the monitor's 16,
  // so both a shortened and an overwritten array would show.
  for (int k = 1; k <= 20; ++k) training(k) = 1000 + k;
  form = std::make_unique<formScorecard>();
  const std::array<long, 16>& colours = form->seriesColours();
  EXPECT_EQ(colours, monitorPalette());
  // Cohort 15 already gets the first entry again, so the colours repeat before the end of the
  // array of 16 is reached.
  EXPECT_EQ(cohortColour(colours, 15), colours[0]);
  ASSERT_EQ(training.lbound(), 1);
  ASSERT_EQ(training.ubound(), 20);
  for (int k = 1; k <= 20; ++k) EXPECT_EQ(training(k), 1000 + k) << k;
  // The graph state is global and is not reset by the fixture, so the test clears it itself.
  graphState() = GraphState();
}

// Checks sizes in twips at the design size, at a larger one and at one below the smallest allowed.
// The seven charts share one geometry, while the pads and buttons keep theirs.
TEST_F(MonitorWindow, ResizeFitsTheTabControlAndChartAreasOnly) {
  QTabWidget* tabs = child<QTabWidget>(form.get(), "SSTab1");
  QWidget* roc = child<QWidget>(form.get(), "picROC");
  const QRect padBefore = child<QWidget>(form.get(), "picLegPosLift")->geometry();
  const QRect calculateBefore = child<QWidget>(form.get(), "cmdCalculate")->geometry();
  struct Case { int width, height; TwipsRect tab, chart; };
  // The tab control is the window less 480 across and 1080 down: 11190 gives 10710 and 8535 gives
  // 7455. The charts take 440 and 1340 less than that. At 6000 by 5000 the sizes stop at 10695 by
  // 7215.
  for (const Case& c : {Case{11190, 8535, {240, 840, 10710, 7455}, {240, 1140, 10270, 6115}},
                        Case{14190, 9540, {240, 840, 13710, 8460}, {240, 1140, 13270, 7120}},  // whole pixels at 96 dpi
                        Case{6000, 5000, {240, 840, 10695, 7215}, {240, 1140, 10255, 5875}}}) {
    form->resize(twipsToPixelsX(c.width), twipsToPixelsY(c.height));
    // Qt delays the resize event of a window that has not been shown, so the fitting is called
    // directly.
    form->fitToWindow();
    EXPECT_EQ(tabs->geometry(), twipsRect(c.tab.left, c.tab.top, c.tab.width, c.tab.height)) << c.width;
    EXPECT_EQ(roc->size(), twipsRect(0, 0, c.chart.width, c.chart.height).size()) << c.width;
    for (const char* name : {"picROCPop", "picLift", "PicSep", "PicScoreDist", "PicOdds", "PicLogOdds"})
      EXPECT_EQ(child<QWidget>(form.get(), name)->geometry(), roc->geometry()) << name;
    for (int i = 1; i < 7; ++i) EXPECT_FALSE(tabs->isTabVisible(i)) << "hidden pages stay hidden";
    EXPECT_FALSE(tabs->isHidden());
  }
  EXPECT_EQ(child<QWidget>(form.get(), "picLegPosLift")->geometry(), padBefore);
  EXPECT_EQ(child<QWidget>(form.get(), "cmdCalculate")->geometry(), calculateBefore);
}

// Pictures of every page at the design size and a larger one, to look at.
TEST_F(MonitorWindow, PicturesOfEveryPage) {
  QTabWidget* tabs = child<QTabWidget>(form.get(), "SSTab1");
  QTabWidget* options = child<QTabWidget>(form.get(), "SSTabOptions");
  // The result pages are normally hidden before a calculation, so they are opened here by hand in
  // order to be pictured.
  for (int i = 0; i < 7; ++i) tabs->setTabVisible(i, true);
  for (const char* name : {"chkLegend", "chkLegendSep", "chkLegendOdds", "chkLegendLogOdds", "chkLegendLift", "chkLegendDist"})
    child<QCheckBox>(form.get(), name)->click();
  form->show();
  for (const auto& [width, height] : {std::pair{11190, 8535}, std::pair{14190, 10035}}) {
    form->resize(twipsToPixelsX(width), twipsToPixelsY(height));
    for (int i = 0; i < 7; ++i) {
      tabs->setCurrentIndex(i);
      // Page 0 has two option pages and gets two pictures, the other six get one each, which makes
      // 8 for each size and 16 in all.
      for (int o = 0; o < (i == 0 ? 2 : 1); ++o) {
        options->setCurrentIndex(o);
        // Lets the page change and its layout take effect before the picture is taken.
        QCoreApplication::processEvents();
        // The name holds the width and the page, and for page 0 the option page as well, so no
        // picture replaces another: monitor-11190-page0-1.png or monitor-14190-page3.png.
        saveShot(form.get(), QString("monitor-%1-page%2%3.png").arg(width).arg(i).arg(i == 0 ? QString("-%1").arg(o) : ""));
      }
    }
  }
}
