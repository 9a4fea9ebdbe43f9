// The workbench window opened as the main window opens it, on the first records of the
// demo credit table, found and worked by object name.
#include "workbench/setup/formRarorOze.h"

#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "platform/Grid.h"
#include "platform/Settings.h"
#include "platform/testing/Responders.h"
#include "core/AppState.h"
#include "core/WindowRegistry.h"
#include "core/ProgramSettings.h"
#include "shell/frmMain.h"
#include "shell/WorkbenchWindows.h"
#include "platform/modLocale.h"
#include "numeric/facade/ProgressCounter.h"
#include "training/Evaluation.h"
#include "training/Network.h"
#include "training/TrainingState.h"
#include "workbench/setup/SubPopFilterForm.h"
#include "workbench/setup/Workbench.h"
#include "workbench/setup/WorkbenchParts.h"
#include "workbench/setup/SubPopRows_test.h"
#include "training/TrainingLoad.h"
#include "workbench/results/RunReports.h"
#include "workbench/scorecard/Binning.h"
#include "workbench/setup/formRarorOzeBuild.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
#include <QDateTime>
#include <QProgressBar>
#include <QTest>
#include <QRadioButton>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>
#include <set>
#include <stdexcept>
#include "platform/testing/Demos.h"
#include "platform/testing/Screenshots.h"

namespace {
// The order here fixes the column numbers: loadCredit stores the name at list position i in
// pattern column i + 1, so Age is column 1 and LoanAmount column 6. The output "Bad" is appended
// after them as column 7.
const QStringList kInputs = {"Age", "Income", "YearsAtAddress", "DelinquentPayments", "CreditCards", "LoanAmount"};
// Markers are numbered from 0, unlike the inputs, so Residence is marker 0. SubPopValidationSplit
// reads MarkerValues(r, 0) on that footing; a new name placed in front of Residence would break
// it.
const QStringList kMarkers = {"Residence", "Employment", "Region"};

// The first `records` rows of demos/credit.csv as the load leaves them: inputs scaled to
// -1..1 over their ranges, output 1 / -1, the text fields as markers.
void loadCredit(int records) {
  // Everything an earlier load left is dropped first, because a test may load again with another
  // record count, as LimitsComeFromTheSettingsAndTheRecordCount does with 146, 150 and 200 records
  // after the 200 of SetUp.
  resetPatternSet();
  resetNetwork();
  resetDataSelection();
  QFile file(demoFile(QStringLiteral("credit.csv")));
  // An ASSERT in a helper returns from that helper only. If the file cannot be opened, the caller
  // goes on with an empty pattern set and its own checks fail afterwards.
  ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
  QTextStream in(&file);
  // The split is on every comma and knows no quoting, so a field of the demo file must not contain
  // a comma itself.
  const QStringList header = in.readLine().split(QLatin1Char(','));
  std::vector<QStringList> rows;
  while (!in.atEnd() && static_cast<int>(rows.size()) < records) rows.push_back(in.readLine().split(QLatin1Char(',')));
  DataSelection& s = dataSelection();
  s.InputNames = kInputs;
  // This is the last index counted from 0, not a count: six inputs give 5, and the three markers
  // below give 2.
  s.LastInputIndex = static_cast<int32_t>(kInputs.size()) - 1;
  s.OutputName = QStringLiteral("Bad");
  s.MarkerNames = kMarkers;
  s.LastMarkerIndex = static_cast<int32_t>(kMarkers.size()) - 1;
  s.View = QStringLiteral("credit.csv");
  PatternSet& p = patternSet();
  p.NumInputs = static_cast<int16_t>(kInputs.size());
  // The count is of the rows really read. A file with fewer than `records` lines gives a smaller
  // pattern set, not empty records.
  p.PatternCount = static_cast<int32_t>(rows.size());
  network().HiddenCount = 2;
  installLoadJob(&trainingLoadJob());
  SetColumnNumbering();
  appState().NewNetwork = true;
  // The names and counts above are set before this call and the pattern cells are filled after it.
  // A failure ends the load before any cell is written.
  ASSERT_TRUE(dimensionPatternArrays(nullptr));
  QStringList columns = kInputs;
  // With the output last, one loop can scale inputs and output alike, and c <= NumInputs is enough
  // to tell where a value belongs: columns 1 to 6 go to InputData, column 7 to OutputData.
  columns << QStringLiteral("Bad");
  for (int c = 1; c <= columns.size(); ++c) {
    // Columns are found by their header name, so the order in the file does not matter. Each name
    // must be present, as indexOf gives -1 for an unknown one and that is no valid position in a
    // row.
    const auto at = header.indexOf(columns[c - 1]);
    // The limits start at the far wrong ends so that the first row replaces both of them, whatever
    // its sign.
    double lo = 1e300, hi = -1e300;
    for (const QStringList& row : rows) {
      lo = std::min(lo, row[at].toDouble());
      hi = std::max(hi, row[at].toDouble());
    }
    p.FieldMin(c) = lo;
    p.FieldMax(c) = hi;
    for (int32_t r = 1; r <= p.PatternCount; ++r) {
      // Scaling needs the finished minimum and maximum, hence a second pass over the rows. Age
      // runs from 18 to 76 in the first 200 records, so 18 becomes -1 and 76 becomes 1; Bad, which
      // is 0 or 1, becomes -1 or 1. The raw range stays in FieldMin and FieldMax.
      const double v = scaleToUnit(rows[r - 1][at].toDouble(), lo, hi);
      if (c <= p.NumInputs) p.InputData(r, c) = v;
      else p.OutputData(r) = v;
    }
  }
  for (int32_t r = 1; r <= p.PatternCount; ++r) {
    // The bias column holds the same 1 in every record. It has an index of its own and is not
    // among the columns the loop above filled.
    p.InputData(r, p.BiasIndex) = 1.0;
    for (int m = 0; m < kMarkers.size(); ++m) p.MarkerValues(r, m) = rows[r - 1][header.indexOf(kMarkers[m])];
  }
}

// Each test gets a fresh main window, fresh program state and the first 200 credit records. A test
// opens the workbench through the main window's menu with open(), finds controls with control(),
// and closes it with exit(), or leaves that to TearDown. The program state lives in globals, so
// SetUp resets it before the main window is built, and TearDown takes the windows down before the
// main window they belong to.
class WorkbenchWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    setProgramName(QStringLiteral("Korvalen"));
    resetAppState();
    resetProgramSettings();
    resetWorkbench();
    resetTrainingState();
    resetClassifierSettings();
    // The distinct counts go through the numeric library of the real program folder.
    QFile::link(qEnvironmentVariable("KOR_PROGRAM_DIR") + "/libkorLog.so", folder.folder() + "/libkorLog.so");
    // The window kinds are registered before the main window exists, so that a menu item triggered
    // later finds its form by name.
    registerWorkbenchWindows();
    main = new frmMain;
    // The main window is made known to the rest of the program before its own load runs, and
    // forgotten again in TearDown once it is deleted.
    setMainForm(main);
    main->Form_Load();
    appState().DllsUsable = true;
    appState().CurrentView = QStringLiteral("Train");
    classifierSettings().PotentialClassifier = true;
    loadCredit(200);
    // Message boxes from the start of the program are discarded, so that a test comparing
    // boxes.prompts() with an exact list sees only what it caused itself.
    boxes.clear();
  }
  void TearDown() override {
    // Both instance names are unloaded whether or not the test opened them. Several tests end with
    // their window still open and rely on this.
    for (const char* name : {"ClassifierForm", "RecodingForm"}) unloadForm(QString::fromLatin1(name));
    delete main;
    setMainForm(nullptr);
    // Qt destroys an object given to deleteLater only when the DeferredDelete event is delivered,
    // and no event loop runs between tests. Without this call, such windows would outlive the test
    // and meet the next one's reset state.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    resetWorkbench();
    setProgramName(QString());
  }
  // Triggering the action runs the menu's handler before trigger() returns, so the form can be
  // looked up at once. The result is null when no form of that name is loaded or it is of another
  // class, which is why callers check it with ASSERT_NE.
  formRarorOze* open(const char* menuItem, const char* instance = "ClassifierForm") {
    main->menuItem(QString::fromLatin1(menuItem))->trigger();
    return qobject_cast<formRarorOze*>(loadedForm(QString::fromLatin1(instance)));
  }
  // The search covers all descendants of w and matches both class and object name, so a box of the
  // right name but another type counts as missing. A miss is recorded as a failure and null is
  // returned; the test is not stopped, so a caller that uses the pointer straight away needs the
  // name to exist.
  template <typename T>
  static T* control(QWidget* w, const char* name) {
    T* found = w->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  static std::set<int> visiblePages(QTabWidget* tabs) {
    std::set<int> pages;
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->isTabVisible(i)) pages.insert(i);
    return pages;
  }
  // isHidden looks at the control's own flag. isVisible would also be false for a control on a tab
  // page that is not in front, and most checks here concern such pages.
  static bool shown(QWidget* w) { return !w->isHidden(); }
  // The same button serves as Exit and as Stop: it closes the window only while no build runs,
  // otherwise it asks a question. After this call the window is destroyed, so the caller's pointer
  // must not be used again.
  static void exit(formRarorOze* w) {
    w->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

 public:
  // The struct is public because the comparison and print operators below stand outside the class,
  // and they must be able to name it.
  struct Cell { int min, max, step, value; };

 protected:
  // Reads the limits, the spin step and the current value of a grid's cell (1, 1) together, so
  // that one comparison covers all four. The value is cut to a whole number, which suits integer
  // cells only.
  static Cell cell(formRarorOze* w, const char* name) {
    Grid* g = control<Grid>(w, name);
    return {g->integerMin(1, 1), g->integerMax(1, 1), g->spinInc(1, 1), static_cast<int>(g->value(1, 1))};
  }

  // These three are built before SetUp and destroyed after TearDown, so the settings store, the
  // program folder and the box answers are in place for the whole life of the main window, its
  // closing included.
  ScopedSettingsStore store;
  ScopedProgramFolder folder;
  ScopedMsgBoxResponder boxes;
  frmMain* main = nullptr;
};

bool operator==(const WorkbenchWindow::Cell& a, const WorkbenchWindow::Cell& b) {
  return a.min == b.min && a.max == b.max && a.step == b.step && a.value == b.value;
}
std::ostream& operator<<(std::ostream& os, const WorkbenchWindow::Cell& c) {
  return os << c.min << ".." << c.max << " step " << c.step << " value " << c.value;
}

// One row for each classifier item of the menu. The nine windows are opened in turn under the same
// instance name, so each one must be closed before the next item is triggered. The name of the
// item is added to the messages, as the line alone would not tell which row failed.
TEST_F(WorkbenchWindow, EachClassifiersItemOpensItsAlgorithm) {
  struct Case {
    const char* item;
    int code;
    const char* caption;
    const char* model;
    int icon;  // 0: the image list's picture was never set
    std::set<int> pages;
    const char* page3;
  };
  const Case cases[] = {
      {"mnuLogistic", 0, "Logistic Regression", "Korvalen_Logistic_BFGS", 3, {0, 1, 2}, ""},
      {"mnuNeuralC", 1, "Neural Network", "Korvalen_ProbNet", 2, {0, 1, 2}, ""},
      {"mnuCSVM", 2, "Support Vector Machine", "Korvalen_cSVM", 7, {0, 1, 2, 3}, "SVM Options"},
      {"mnuMIVBuilder", 3, "Scorecard Builder", "Scorecard_Builder", 4, {0, 1, 2, 3}, "Calibration"},
      {"mnuIVRanker", 4, "Variable Ranker", "Variable_Ranker", 5, {0, 1, 2}, ""},
      {"mnuDecisionTree", 5, "Decision Tree", "Korvalen_Tree", 1, {0, 1, 2}, ""},
      {"mnuNeuralBoosting", 6, "Boosting Neural", "Korvalen_BoostingNeural", 0, {0, 1, 2, 3}, ""},
      {"mnuDecisionForest", 7, "Yet to be implemented!", "Korvalen_Transformed", 0, {0, 1, 2}, ""},
      {"mnuMARS", 8, "Yet to be implemented!", "Korvalen_Transformed", 0, {0, 1, 2}, ""},
  };
  for (const Case& c : cases) {
    boxes.clear();
    formRarorOze* w = open(c.item);
    ASSERT_NE(w, nullptr) << c.item;
    EXPECT_TRUE(boxes.shown().empty()) << c.item << ": " << boxes.prompts().join("|").toStdString();
    EXPECT_EQ(w->algorithm(), c.code) << c.item;
    EXPECT_EQ(workbench().AlgorithmCode, c.code) << c.item;
    EXPECT_TRUE(workbench().WorkbenchOpen) << c.item;
    EXPECT_EQ(w->windowTitle(), c.caption) << c.item;
    EXPECT_EQ(workbench().WorkbenchCaption, c.caption) << c.item;
    EXPECT_EQ(w->ModelName, c.model) << c.item;
    EXPECT_EQ(w->iconIndex(), c.icon) << c.item;
    auto* tabs = control<QTabWidget>(w, "SSTab1");
    EXPECT_EQ(tabs->count(), 5);
    EXPECT_EQ(visiblePages(tabs), c.pages) << c.item;
    EXPECT_EQ(tabs->currentIndex(), 0) << c.item;
    if (*c.page3) {
      EXPECT_EQ(tabs->tabText(3), c.page3) << c.item;
    }
    EXPECT_EQ(control<QTabWidget>(w, "SSTab2")->count(), 11);
    auto* algorithms = control<QComboBox>(w, "cmbAlgorithm");
    EXPECT_EQ(algorithms->count(), 6) << c.item;
    EXPECT_EQ(algorithms->currentIndex(), c.code <= 5 ? c.code : -1) << c.item;  // no entry for 6 to 8
    // The two limits differ by one algorithm: the decision tree, code 5, has no code format box
    // but does have the sub-population frame. Codes 6 to 8 have neither.
    EXPECT_EQ(shown(control<QComboBox>(w, "cmbCodeFormat")), c.code <= 4) << c.item;
    EXPECT_EQ(shown(control<QGroupBox>(w, "frameTrainPartition")), c.code == 6) << c.item;
    EXPECT_EQ(shown(control<QGroupBox>(w, "frameSubPop")), c.code <= 5) << c.item;
    EXPECT_FALSE(shown(control<QGroupBox>(w, "frameProgress"))) << c.item;
    EXPECT_EQ(w->statusPanelText("status"), "Ready ") << c.item;
    EXPECT_TRUE(w->isEnabled()) << c.item;
    exit(w);
    EXPECT_EQ(loadedForm("ClassifierForm"), nullptr) << c.item;
    EXPECT_FALSE(workbench().WorkbenchOpen) << c.item;
  }
}

// An ensemble's random variables: the box beside "Randomly select" holds a percentage, and
// the frame says so with a "%" between the spin button and the rest of its line.
TEST_F(WorkbenchWindow, TheEnsemblesVariableShareIsShownAsAPercentage) {
  formRarorOze* w = open("mnuLogistic");
  ASSERT_NE(w, nullptr);
  auto* ensemble = control<QCheckBox>(w, "chkBuildEnsemble");
  // A check box reacts to the mouse only on its indicator and text. The click goes to 6 pixels
  // from the left edge, on the indicator, since the middle of a wide box may be empty space.
  QTest::mouseClick(ensemble, Qt::LeftButton, {}, QPoint(6, ensemble->height() / 2));
  QCoreApplication::processEvents();
  auto* frame = control<QGroupBox>(w, "frameEnsembleSampVars");
  ASSERT_TRUE(shown(frame));
  auto* percent = frame->findChild<QLabel*>("lblEnsembleVarsPercent");
  ASSERT_NE(percent, nullptr);
  EXPECT_TRUE(shown(percent));
  EXPECT_EQ(percent->text(), "%");
  const QWidget* spin = frame->findChild<QWidget*>("UpDownEnsembleVaruiables");
  const QWidget* box = frame->findChild<QWidget*>("txtVariablePercent");
  ASSERT_TRUE(spin && box);
  // right() is the last pixel column inside the spin button, so the label may begin on that column
  // or anywhere beyond it.
  EXPECT_GE(percent->x(), spin->geometry().right());
  // The rectangle is a strip as wide as the frame and as high as the text box. The label has to
  // touch it, not match its top edge, because a label and an edit box differ in height.
  EXPECT_TRUE(percent->geometry().intersects(QRect(0, box->y(), frame->width(), box->height())))
      << "on the box's line";
  EXPECT_TRUE(frame->rect().contains(percent->geometry()));
  exit(w);
}

// The option page has one set of controls that each algorithm fits to its own use, and the test
// opens the algorithms one after another to see limits, captions and visibility. The same
// vaSpreadMaxLogIter cell is an iteration limit, a build depth or a number of cases for a split,
// depending on the window.
TEST_F(WorkbenchWindow, CellLimitsFramesAndCaptionsPerAlgorithm) {
  formRarorOze* w = open("mnuLogistic");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(cell(w, "vaSpreadMaxLogIter"), (Cell{1, 100, 1, 50}));
  EXPECT_EQ(cell(w, "vaSpreadVarRemoval"), (Cell{1, 1000, 1, 1}));
  EXPECT_EQ(control<QComboBox>(w, "cmbWhichLogisticAlgorithm")->currentText(), "BFGS");
  EXPECT_TRUE(control<QCheckBox>(w, "chkManualPSpline")->isChecked());
  EXPECT_EQ(control<QCheckBox>(w, "chkManualPSpline")->text(), "Auto Variable Removal");
  EXPECT_TRUE(shown(control<QLabel>(w, "lblVarRemoval")));
  EXPECT_FALSE(shown(control<QGroupBox>(w, "frameImportance")));  // removal on: no importance choice
  EXPECT_FALSE(shown(control<QCheckBox>(w, "chkMinimiseRMS")));    // BFGS has no early stopping
  EXPECT_EQ(control<QLabel>(w, "lblRand_1")->text(), "of patterns to exclude at each stage");
  // From here the two ticks are taken through their combinations. Importance can be chosen only
  // with both off. The text after the percentage follows them too: "at each stage" with removal
  // on, "in each model" for an ensemble without removal, and a validation set when both are off.
  control<QCheckBox>(w, "chkBuildEnsemble")->click();
  EXPECT_TRUE(shown(control<QGroupBox>(w, "frameEnsembleSampVars")));
  EXPECT_FALSE(shown(control<QGroupBox>(w, "frameImportance")));
  control<QCheckBox>(w, "chkManualPSpline")->click();  // removal off
  EXPECT_EQ(control<QLabel>(w, "lblRand_1")->text(), "of patterns to exclude in each model");
  EXPECT_FALSE(shown(control<QGroupBox>(w, "frameImportance"))) << "an ensemble has no importance choice";
  control<QCheckBox>(w, "chkBuildEnsemble")->click();
  EXPECT_TRUE(shown(control<QGroupBox>(w, "frameImportance")));
  EXPECT_FALSE(shown(control<QGroupBox>(w, "frameEnsembleSampVars")));
  EXPECT_EQ(control<QLabel>(w, "lblRand_1")->text(), "of patterns as an independent validation set");
  exit(w);

  w = open("mnuNeuralC");
  EXPECT_EQ(cell(w, "vaSpreadMaxLogIter"), (Cell{1, 10000, 100, 100}));
  EXPECT_EQ(cell(w, "vaSpreadNumNeurons"), (Cell{2, 10, 1, 2}));
  EXPECT_EQ(control<QLabel>(w, "lblNumNeurons")->text(), "Hidden Neurons");
  EXPECT_TRUE(shown(control<QCheckBox>(w, "chkMinimiseRMS")));
  EXPECT_FALSE(shown(control<QComboBox>(w, "cmbWhichLogisticAlgorithm")));
  exit(w);

  w = open("mnuCSVM");
  EXPECT_TRUE(shown(control<QLabel>(w, "lblSeperateTab")));
  EXPECT_FALSE(shown(control<Grid>(w, "vaSpreadMaxLogIter")));
  EXPECT_TRUE(shown(control<QGroupBox>(w, "frameSVM")));
  EXPECT_FALSE(shown(control<QGroupBox>(w, "frameCalibration")));
  EXPECT_EQ(control<QLabel>(w, "lblCalibTarget")->text(), "Bad = ");
  exit(w);

  w = open("mnuMIVBuilder");
  EXPECT_EQ(control<QLabel>(w, "lblMaxIterations")->text(), "Build Depth");
  EXPECT_EQ(cell(w, "vaSpreadMaxLogIter"), (Cell{1, 6, 1, 1}));  // up to the number of inputs
  EXPECT_EQ(cell(w, "vaSpreadNumNeurons"), (Cell{2, 50, 1, 20}));
  EXPECT_EQ(control<QLabel>(w, "lblNumNeurons")->text(), "Bins per Variable");
  // The number is shown with the decimal sign of the locale, so a comma is turned into a point
  // before comparing. The same is done wherever a fraction is read from a box.
  EXPECT_EQ(control<QLineEdit>(w, "txtginidecrease1")->text().replace(',', '.'), "0.01");
  EXPECT_FALSE(control<QCheckBox>(w, "chkManualPSpline")->isChecked());
  EXPECT_EQ(control<QCheckBox>(w, "chkManualPSpline")->text(), "Interactive Builder");
  EXPECT_TRUE(shown(control<QCheckBox>(w, "chkUseSubPopAsTest")));
  EXPECT_TRUE(shown(control<QGroupBox>(w, "frameCalibration")));
  auto* good = control<QComboBox>(w, "cmbGoodFlag");
  EXPECT_EQ(good->count(), 2);
  EXPECT_EQ(good->currentText(), "1");
  // Auto Build swaps the depth for the Gini threshold.
  control<QCheckBox>(w, "chkAddAll")->click();
  EXPECT_FALSE(shown(control<Grid>(w, "vaSpreadMaxLogIter")));
  EXPECT_FALSE(shown(control<QCheckBox>(w, "chkManualPSpline")));
  EXPECT_TRUE(shown(control<QLabel>(w, "lblGiniIncrease")));
  EXPECT_EQ(control<QLabel>(w, "lblGiniIncrease")->text(), "Minimum gini increase");
  EXPECT_TRUE(shown(control<QLineEdit>(w, "txtginidecrease1")));
  // Auto Binner hides the bins cell.
  control<QCheckBox>(w, "chkAutoBins")->click();
  EXPECT_FALSE(shown(control<Grid>(w, "vaSpreadNumNeurons")));
  exit(w);

  w = open("mnuDecisionTree");
  EXPECT_EQ(control<QLabel>(w, "lblMaxIterations")->text(), "Required cases for split to occur");
  EXPECT_EQ(cell(w, "vaSpreadMaxLogIter"), (Cell{1, 1000, 10, 100}));
  EXPECT_EQ(control<QLabel>(w, "lblVarRemoval")->text(), "Required IV for split to occur");
  EXPECT_EQ(control<QLineEdit>(w, "txtginidecrease1")->text().replace(',', '.'), "0.2");
  EXPECT_TRUE(shown(control<QGroupBox>(w, "frameTreeSpeed")));
  EXPECT_EQ(control<QCheckBox>(w, "chkManualPSpline")->text(), "Manual Variable Selection");
  EXPECT_EQ(control<QRadioButton>(w, "optTreeSpeed_0")->text(), "Slow && Accurate");  // shown with one
  exit(w);

  w = open("mnuIVRanker");
  EXPECT_FALSE(shown(control<QGroupBox>(w, "frameRandom")));
  EXPECT_FALSE(shown(control<Grid>(w, "vaSpreadMaxLogIter")));
  EXPECT_EQ(cell(w, "vaSpreadNumNeurons"), (Cell{2, 50, 1, 20}));
  exit(w);
}

TEST_F(WorkbenchWindow, BfgsToBackpropChangesTheCellTheTextsAndTheName) {
  formRarorOze* w = open("mnuLogistic");
  ASSERT_NE(w, nullptr);
  auto* logistic = control<QComboBox>(w, "cmbWhichLogisticAlgorithm");
  EXPECT_EQ(logistic->count(), 3);
  logistic->setCurrentIndex(1);
  // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user. The
  // test emits it by hand, after the index is set, to run the handler as a real choice would.
  emit logistic->activated(1);
  EXPECT_EQ(cell(w, "vaSpreadMaxLogIter"), (Cell{1, 10000, 100, 100}));
  EXPECT_EQ(w->ModelName, "Korvalen_Logistic_BP");
  EXPECT_EQ(w->windowTitle(), "Logistic Regression");
  EXPECT_TRUE(shown(control<QCheckBox>(w, "chkMinimiseRMS")));
  EXPECT_TRUE(shown(control<QLineEdit>(w, "txtLearningRate")));
  EXPECT_EQ(control<QLineEdit>(w, "txtLearningRate")->text(), "0.07");
  EXPECT_TRUE(workbench().AlgorithmAboutText.startsWith("Logistic regression trained with Back Propagation"));
  // The spin buttons step by 100 and stop at the ends.
  Grid* iterations = control<Grid>(w, "vaSpreadMaxLogIter");
  iterations->spin(1, 1, true);
  EXPECT_EQ(iterations->text(1, 1), "200");
  iterations->setValue(1, 1, 1);
  // A step down from 1 would lead to -99, so the cell has to stay at its minimum of 1. One step up
  // from the default 100 gave 200 above.
  iterations->spin(1, 1, false);
  EXPECT_EQ(iterations->text(1, 1), "1");

  logistic->setCurrentIndex(2);
  emit logistic->activated(2);
  EXPECT_EQ(cell(w, "vaSpreadMaxLogIter"), (Cell{1, 100, 1, 25}));
  EXPECT_EQ(w->ModelName, "Korvalen_Logistic_Tamsel");
  EXPECT_FALSE(shown(control<QCheckBox>(w, "chkMinimiseRMS")));
}

// The grid text and the report text are planted as markers. Choosing the current algorithm again
// must leave the report alone; choosing another one must clear it and move to the options page,
// while the user's entry in the input grid survives both.
TEST_F(WorkbenchWindow, AlgorithmListRearrangesOnlyForAnotherChoice) {
  formRarorOze* w = open("mnuLogistic");
  ASSERT_NE(w, nullptr);
  Grid* include = control<Grid>(w, "vaSpreadInclude");
  include->setText(1, 1, "kept");
  auto* report = control<QTextEdit>(w, "txtModelProgressReport");
  report->setPlainText("earlier run");
  auto* list = control<QComboBox>(w, "cmbAlgorithm");
  emit list->activated(0);  // the same algorithm: nothing changes
  EXPECT_EQ(report->toPlainText(), "earlier run");
  EXPECT_EQ(control<QTabWidget>(w, "SSTab1")->currentIndex(), 0);

  list->setCurrentIndex(3);
  emit list->activated(3);
  EXPECT_EQ(w->algorithm(), 3);
  EXPECT_EQ(workbench().AlgorithmCode, 3);
  EXPECT_EQ(w->algorithmName(), "Scorecard Builder");
  EXPECT_EQ(w->windowTitle(), "Scorecard Builder");
  EXPECT_EQ(control<QTabWidget>(w, "SSTab1")->currentIndex(), 2);
  EXPECT_TRUE(control<QTabWidget>(w, "SSTab1")->isTabVisible(3));
  EXPECT_EQ(report->toPlainText(), "");
  EXPECT_EQ(include->text(1, 1), "kept");  // the input grids are not touched
}

TEST_F(WorkbenchWindow, DataRecodingShowsOnlyTheInputPages) {
  // The recoder is the same window class loaded under another instance name, so the lookup after
  // the menu needs that name. With the default one, open() would return null.
  formRarorOze* w = open("mnuRarorOze", "RecodingForm");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->algorithm(), -1);
  EXPECT_EQ(workbench().RecodingForm.data(), w);
  EXPECT_EQ(visiblePages(control<QTabWidget>(w, "SSTab1")), (std::set<int>{0, 1}));
  EXPECT_EQ(control<QComboBox>(w, "cmbAlgorithm")->count(), 0);
  EXPECT_EQ(control<QComboBox>(w, "cmbWhichLogisticAlgorithm")->count(), 0);
  EXPECT_TRUE(shown(control<QComboBox>(w, "cmbCodeFormat")));
  EXPECT_EQ(w->windowTitle(), "Data Recoder");
  EXPECT_EQ(w->ModelName, "Korvalen_Transformed");
  EXPECT_EQ(w->iconIndex(), 6);
}

// The class limit and the largest number of bins are taken from the settings when the window
// opens, so settings and records are changed before each opening. A limit of 1 is raised to 2, and
// a missing or non-numeric one gives 30.
TEST_F(WorkbenchWindow, LimitsComeFromTheSettingsAndTheRecordCount) {
  struct Case { const char* classLimit; const char* maxBins; int records; int distinct; int bins; };
  // The bins agree with a quarter of the records, halves going to the even number, capped by the
  // setting: 146 / 4 = 36.5 gives 36, 150 / 4 = 37.5 gives 38, and 200 / 4 = 50 is cut to 40. A
  // setting that is no number counts as 30.
  for (const Case& c : {Case{"1", "40", 146, 2, 36}, Case{nullptr, "40", 150, 30, 38}, Case{"x", "40", 200, 30, 40},
                        Case{"12", "abc", 200, 12, 30}}) {
    // The settings store lasts for the whole test, so a row without a class limit has to delete
    // the value stored by the row before it.
    if (c.classLimit) SaveSetting("Settings", "ClassLimit", c.classLimit);
    else DeleteSetting("Korvalen", "Settings", "ClassLimit");
    SaveSetting("Settings", "MaxBins", c.maxBins);
    loadCredit(c.records);
    formRarorOze* w = open("mnuMIVBuilder");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->DistinctLimit, c.distinct) << c.records;
    EXPECT_EQ(control<QLineEdit>(w, "txtDistinctLimit")->text(), QString::number(c.distinct));
    EXPECT_EQ(control<QSpinBox>(w, "UpDownDistinctLimit")->maximum(), c.distinct);
    EXPECT_EQ(w->BinLimit, c.bins) << c.records;
    exit(w);
  }
}

TEST_F(WorkbenchWindow, ExitErasesTheTablesKeepsTheCachesAndStoresCalibration) {
  formRarorOze* w = open("mnuMIVBuilder");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(control<QLineEdit>(w, "txtKorX")->text(), "600");
  EXPECT_EQ(control<QLineEdit>(w, "TxtKorY")->text(), "60");
  EXPECT_EQ(control<QLineEdit>(w, "TxtKorZ")->text(), "20");
  // The blanks around the number are there on purpose: the setting is expected back as "700",
  // without them.
  control<QLineEdit>(w, "txtKorX")->setText(" 700 ");
  control<QLineEdit>(w, "TxtKorY")->setText("abc");  // not a number: not stored
  control<QTextEdit>(w, "txtReportRTF")->setPlainText("report");
  // The workbench record is global and outlives the window, so it can be examined after exit(),
  // when w no longer points to anything.
  Workbench& bench = workbench();
  bench.RecodeName.redim(1, 2);
  bench.IVValue.redim(1, 3);
  bench.RecodedData.redim(1, 5, 1, 2);
  // The bounds 0 to 5 make six elements, which is the size expected after the window has closed.
  // The distinct counts and their ready flags are kept, while the recoding tables are emptied.
  bench.NumericDistinctCount.redim(0, 5);
  bench.NumericDistinctReady = bench.TextDistinctReady = true;
  exit(w);
  EXPECT_EQ(loadedForm("ClassifierForm"), nullptr);
  EXPECT_TRUE(bench.RecodeName.empty());
  EXPECT_TRUE(bench.IVValue.empty());
  EXPECT_TRUE(bench.RecodedData.empty());
  EXPECT_EQ(bench.NumericDistinctCount.size(), 6);
  EXPECT_TRUE(bench.NumericDistinctReady);
  EXPECT_TRUE(bench.TextDistinctReady);
  EXPECT_FALSE(bench.WorkbenchOpen);
  EXPECT_EQ(bench.WorkbenchCaption, "Scorecard Builder");
  EXPECT_EQ(GetSetting("Settings", "korX"), "700");
  // "unset" is the default handed to GetSetting. Getting it back proves that nothing at all was
  // stored for the text "abc".
  EXPECT_EQ(GetSetting("Settings", "korY", "unset"), "unset");
  EXPECT_TRUE(boxes.shown().empty());  // Exit asks nothing while no build runs
}

TEST_F(WorkbenchWindow, StopAsksAndAbandonsOnlyOnYes) {
  formRarorOze* w = open("mnuLogistic");
  ASSERT_NE(w, nullptr);
  auto* minimum = control<QCheckBox>(w, "chkMinimumFileNameLength");
  // The check box is hidden first so that its return can be noticed: after No it must still be
  // hidden, after Yes it is shown again.
  minimum->hide();
  // No real build is needed. After restart() the progress object counts as a running build, and
  // the button then asks before abandoning instead of closing the window.
  w->buildProgress().restart();
  // The answer has to be lined up before the click, as the box is shown and answered while click()
  // is still running.
  boxes.answer(vbNo);
  control<QPushButton>(w, "cmdOK")->click();
  ASSERT_EQ(boxes.prompts(), QStringList{"Abandon this model?"});
  EXPECT_EQ(boxes.shown()[0].buttons, vbYesNo | vbQuestion);
  EXPECT_FALSE(w->buildProgress().isCancelled());
  EXPECT_FALSE(shown(minimum));
  EXPECT_EQ(loadedForm("ClassifierForm"), w);

  boxes.clear();
  boxes.answer(vbYes);
  control<QPushButton>(w, "cmdOK")->click();
  EXPECT_EQ(boxes.prompts(), QStringList{"Abandon this model?"});
  EXPECT_TRUE(w->buildProgress().isCancelled());
  EXPECT_TRUE(shown(minimum));
  EXPECT_EQ(loadedForm("ClassifierForm"), w);  // the builder notices; the window stays
}

TEST_F(WorkbenchWindow, OpenWhileEitherInstanceIsOpen) {
  formRarorOze* classifier = open("mnuLogistic");
  ASSERT_NE(classifier, nullptr);
  // The menu refuses the second instance; a window shown past that guard warns and loads.
  main->menuItem("mnuRarorOze")->trigger();
  EXPECT_EQ(boxes.prompts(), QStringList{"Please close the form 'Logistic Regression' in order to continue."});
  boxes.clear();
  // Fetching the window by name and showing it goes round the menu item and its refusal, so the
  // window's own warning is reached. The wording of the two messages differs, which shows which of
  // them spoke.
  auto* recoding = qobject_cast<formRarorOze*>(workbenchWindow("RecodingForm"));
  ASSERT_NE(recoding, nullptr);
  recoding->setProperty("Algorithm", -1);
  showWorkbenchWindow("RecodingForm");
  EXPECT_EQ(boxes.prompts(), QStringList{"Please close down form Logistic Regression in order to continue."});
  EXPECT_EQ(workbench().WorkbenchCaption, "Data Recoder");
  // The windows are closed one at a time to show that WorkbenchOpen belongs to both: it stays true
  // after the first and falls only with the last.
  exit(recoding);
  EXPECT_TRUE(workbench().WorkbenchOpen) << "the classifier instance is still open";
  exit(classifier);
  EXPECT_FALSE(workbench().WorkbenchOpen);
}

TEST_F(WorkbenchWindow, CloseIsRefusedUntilTheLoadHasFinished) {
  // This window is constructed but never shown or loaded, the state in which closing has to be
  // refused.
  formRarorOze unloaded(QStringLiteral("ClassifierForm"));
  bool cancel = false;
  unloaded.Form_QueryUnload(cancel);
  EXPECT_TRUE(cancel);
  EXPECT_FALSE(unloaded.close());
  // A table of two entries stands for the data of a window that is in use. Unloading a window that
  // never opened must not erase this shared record.
  workbench().RecodeName.redim(1, 2);
  unloaded.Form_Unload();  // not open: does nothing
  EXPECT_EQ(workbench().RecodeName.size(), 2);
}

TEST_F(WorkbenchWindow, ProgressBarStatusAndLocking) {
  formRarorOze* w = open("mnuNeuralC");
  ASSERT_NE(w, nullptr);
  auto* bar = control<QProgressBar>(w, "ProgressBar1");
  bar->setRange(0, 3);
  bar->setValue(2);
  // With a range of 0 to 3 the bar goes from 2 to 3, and the following step wraps round to 0. That
  // is why the change of the counter text further down leaves it at 1.
  w->StepProgressBar();
  EXPECT_EQ(bar->value(), 3);
  w->StepProgressBar();
  EXPECT_EQ(bar->value(), 0);  // at Max the next step starts again at Min
  control<QLineEdit>(w, "txtProgress")->setText("17");  // as the library callback writes it
  EXPECT_EQ(bar->value(), 1);
  // Only the front and the padding of the text are compared, so the test does not depend on how
  // many seconds have passed.
  EXPECT_TRUE(w->statusPanelText("time").startsWith("Elapsed Time: 00:00:"));
  EXPECT_TRUE(w->statusPanelText("time").endsWith("   "));

  QList<bool> menusBefore;
  // The state of every menu is noted before locking, because unlocking has to restore each one's
  // own state and not simply enable them all.
  for (QAction* menu : main->menuBar()->actions()) menusBefore << menu->isEnabled();
  w->SetControlsEnabled(false);
  EXPECT_FALSE(control<QTabWidget>(w, "SSTab1")->isEnabled());
  EXPECT_FALSE(shown(control<QGroupBox>(w, "FrameDisable")));
  // Every menu is locked; the bar itself stays on for a maximised child's own buttons.
  ASSERT_FALSE(main->menuBar()->actions().isEmpty());
  for (QAction* menu : main->menuBar()->actions()) EXPECT_FALSE(menu->isEnabled()) << menu->text().toStdString();
  EXPECT_TRUE(main->menuBar()->isEnabled());
  // During a build this button is the way to stop it, so it must stay usable while the pages and
  // menus are locked.
  EXPECT_TRUE(control<QPushButton>(w, "cmdOK")->isEnabled());
  w->SetControlsEnabled(true);
  EXPECT_TRUE(control<QTabWidget>(w, "SSTab1")->isEnabled());
  EXPECT_TRUE(shown(control<QGroupBox>(w, "FrameDisable")));
  EXPECT_TRUE(main->menuBar()->isEnabled());
  QList<bool> menusAfter;
  for (QAction* menu : main->menuBar()->actions()) menusAfter << menu->isEnabled();
  EXPECT_EQ(menusAfter, menusBefore) << "each menu as it was, a disabled one still disabled";

  w->ShowResultsTab();
  EXPECT_TRUE(control<QTabWidget>(w, "SSTab1")->isTabVisible(4));
  EXPECT_EQ(control<QTabWidget>(w, "SSTab1")->currentIndex(), 4);
  EXPECT_FALSE(shown(control<QCheckBox>(w, "chkMinimumFileNameLength")));
  w->HideResultsTab();
  EXPECT_FALSE(control<QTabWidget>(w, "SSTab1")->isTabVisible(4));

  // The report box keeps its newest line in view.
  auto* report = control<QTextEdit>(w, "txtModelProgressReport");
  report->setPlainText("one\ntwo\nthree");
  // The cursor position counts characters from the start, line breaks included: 3 + 1 + 3 + 1 + 5
  // = 13 for this text. A position equal to the length means the cursor is at the very end, which
  // keeps the last line in view.
  EXPECT_EQ(report->textCursor().position(), report->toPlainText().size());
}

// The progress frame of an SVM build: the counter beside its bar, both whole in the frame,
// and the build's time shown going by at each redraw of a long engine step that moves no
// counter (one solve of a two-minute build).
TEST_F(WorkbenchWindow, TheCounterStandsBesideItsBarAndTheTimeGoesByWithoutIt) {
  formRarorOze* w = open("mnuCSVM");
  ASSERT_NE(w, nullptr);
  auto* frame = control<QGroupBox>(w, "frameProgress");
  auto* bar = control<QProgressBar>(w, "ProgressBar1");
  auto* counter = control<QLineEdit>(w, "txtProgress");
  // The frame is hidden when the window opens. It is shown, and the pending events are run, before
  // any geometry is compared, so that the positions are those the user would see.
  frame->show();
  counter->setText("101");
  QCoreApplication::processEvents();
  EXPECT_FALSE(counter->geometry().intersects(bar->geometry()))
      << counter->x() << "+" << counter->width() << " over the bar " << bar->x() << "+" << bar->width();
  EXPECT_TRUE(frame->contentsRect().contains(counter->geometry())) << counter->x() << "+" << counter->width();
  EXPECT_TRUE(frame->contentsRect().contains(bar->geometry()));
  // A build started 65 seconds ago, the counter still where it was.
  w->BuildStartTime = QDateTime::currentDateTime().addSecs(-65);
  // An empty end time leaves the build without an end, so the elapsed time is reckoned up to now.
  // refresh() is then called with no change to the counter.
  w->BuildEndTime = QDateTime();
  w->buildProgress().refresh();
  const QString shown = w->statusPanelText("time");
  // 65 seconds are 1 minute and 5 seconds. The next second is accepted as well, as the clock may
  // tick between setting the start and reading the panel.
  EXPECT_TRUE(shown == "Elapsed Time: 00:01:05   " || shown == "Elapsed Time: 00:01:06   ") << shown.toStdString();
}

TEST_F(WorkbenchWindow, RamFigureAgreesWithFree) {
  formRarorOze* w = open("mnuLogistic");
  ASSERT_NE(w, nullptr);
  w->ShowMemoryStatus(true);
  const QString text = w->statusPanelText("ram");
  const QRegularExpression pattern(
      R"(^Memory Available: Ram (\d+)[.,](\d\d)% : Page (\d+)[.,](\d\d)% : Virtual (\d+)[.,](\d\d)%$)");
  const QRegularExpressionMatch m = pattern.match(text);
  ASSERT_TRUE(m.hasMatch()) << text.toStdString();
  // The whole and the fractional digits are captured apart, so either decimal sign will do: "47"
  // and "25" make 47 + 25 / 100 = 47.25.
  const double ram = m.captured(1).toDouble() + m.captured(2).toDouble() / 100;
  // procps free -b: the "available" column of the Mem line over its total.
  QProcess free;
  free.start("free", {"-b"});
  ASSERT_TRUE(free.waitForFinished(10000));
  // Swap starts at -1, which no real total can be. If the output has no Swap line, the check for a
  // machine without swap is therefore left out rather than passed by mistake.
  double total = 0, available = 0, swapTotal = -1;
  for (const QString& line : QString::fromLocal8Bit(free.readAllStandardOutput()).split('\n')) {
    const QStringList f = line.simplified().split(' ');
    // The Mem line has its label at position 0, the total at 1 and the available memory at 6, so
    // at least seven parts are needed before reading it.
    if (f.value(0) == "Mem:" && f.size() >= 7) {
      total = f[1].toDouble();
      available = f[6].toDouble();
    }
    if (f.value(0) == "Swap:") swapTotal = f.value(1).toDouble();
  }
  ASSERT_GT(total, 0);
  // The window and the free command read the memory at different moments, so one percentage point
  // of difference is allowed.
  EXPECT_NEAR(ram, 100.0 * available / total, 1.0) << text.toStdString();
  if (swapTotal == 0) {
    EXPECT_EQ(m.captured(3), "100") << "no swap reads as all of it available";
  }
}

TEST_F(WorkbenchWindow, OptionHandlers) {
  formRarorOze* w = open("mnuMIVBuilder");
  ASSERT_NE(w, nullptr);
  auto* asTest = control<QCheckBox>(w, "chkUseSubPopAsTest");
  auto* percent = control<QLineEdit>(w, "txtTestPercent");
  asTest->setChecked(true);
  // The tick and a random share exclude each other only when the share is a number above 0. "0"
  // and "abc" leave the tick alone; "5" takes it away.
  percent->setText("0");
  EXPECT_TRUE(asTest->isChecked());
  percent->setText("abc");
  EXPECT_TRUE(asTest->isChecked());
  percent->setText("5");
  EXPECT_FALSE(asTest->isChecked());

  // The interactive builder with one included input unticks itself again.
  Grid* include = control<Grid>(w, "vaSpreadInclude");
  // Hidden rows count as inputs left out. Rows are numbered from 0 in this call, so the loop hides
  // all but the first and leaves exactly one input.
  for (int row = 1; row < include->rowCount(); ++row) include->setRowHidden(row, true);
  boxes.clear();
  control<QCheckBox>(w, "chkManualPSpline")->click();
  EXPECT_FALSE(control<QCheckBox>(w, "chkManualPSpline")->isChecked());
  EXPECT_EQ(boxes.prompts(), QStringList{"The interactive builder is of no use with only 1 varible selected!"});
  EXPECT_EQ(boxes.shown()[0].buttons, vbInformation);

  // The Gini threshold follows its integer box.
  control<QLineEdit>(w, "txtGiniDecrease")->setText("25");
  EXPECT_EQ(control<QLineEdit>(w, "txtginidecrease1")->text().replace(',', '.'), "0.025");
  control<QLineEdit>(w, "txtGiniDecrease")->setText("x");
  EXPECT_EQ(control<QLineEdit>(w, "txtginidecrease1")->text().replace(',', '.'), "0.025");

  // A coding change asks for recoding.
  w->RecodeStale = false;
  control<QRadioButton>(w, "optCoding_1")->click();
  EXPECT_TRUE(w->RecodeStale);

  // Pressing a zoom spinner towards the narrower view with no step taken does nothing.
  auto* zoomLeft = control<QSpinBox>(w, "UpDownZoomLeft");
  zoomLeft->setValue(zoomLeft->maximum());
  EXPECT_EQ(w->ZoomLeftSteps, 1);
  zoomLeft->setValue(zoomLeft->minimum());
  EXPECT_EQ(w->ZoomLeftSteps, 0);
  // The spinner works as a pair of buttons: reaching the maximum adds a step and returning to the
  // minimum takes one back. Over the five moves of this test the count runs 1, 0, 1, 0, 1.
  zoomLeft->setValue(zoomLeft->maximum());
  zoomLeft->setValue(zoomLeft->minimum());
  zoomLeft->setValue(zoomLeft->maximum());
  EXPECT_EQ(w->ZoomLeftSteps, 1);
}

// A person clicks a whole-number cell of the options page and types, key by key, at a
// person's pace (the event loop running past every deferred timer between keys) or fast, then
// presses Tab: the cell shows what was typed and the build reads that, in each window that has
// such a cell. Run on an X server too, where the focus is the window system's.
TEST_F(WorkbenchWindow, TypingIntoTheOptionCellsGivesTheBuildWhatWasTyped) {
  // Each row names a cell, the keys and the build's own way of reading that cell. Reading through
  // the build's function matters because such a read can correct the cell and write the result
  // back.
  struct Case {
    const char* menuItem;
    const char* cell;
    const char* typed;
    bool personsPace;
    int32_t built;  // what the build reads from the cell
    std::function<int32_t(formRarorOze&, Grid&)> readByBuild;
  };
  // The tree build reads its cell as getGridInteger(cell, 100, 1); the network its iteration
  // limit with its other options; the scorecard its bins per variable.
  const auto treeRead = [](formRarorOze&, Grid& g) { return static_cast<int32_t>(getGridInteger(g, 100, 1)); };
  const auto networkRead = [](formRarorOze& w, Grid&) {
    ReadLogisticBackpropOptions(w, 2);
    return w.IterationLimit;
  };
  const auto binsRead = [](formRarorOze& w, Grid&) { return getBinsPerVariable(w); };
  const Case cases[] = {
      {"mnuDecisionTree", "vaSpreadMaxLogIter", "40", true, 40, treeRead},
      {"mnuDecisionTree", "vaSpreadMaxLogIter", "75", true, 75, treeRead},
      {"mnuNeuralC", "vaSpreadMaxLogIter", "250", true, 250, networkRead},
      {"mnuMIVBuilder", "vaSpreadNumNeurons", "15", true, 15, binsRead},
      {"mnuMIVBuilder", "vaSpreadNumNeurons", "15", false, 15, binsRead},
  };
  // Keys go to the widget that has the focus, and there is none until the main window is shown and
  // active. Without the wait the first key could find no receiver.
  main->show();
  main->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main));
  // One click on the cell, the keys, then Tab.
  const auto type = [](Grid* grid, const QString& typed, bool personsPace) {
    // Model index (0, 0) is the cell that the grid's own calls name (1, 1). The click is sent to
    // the viewport, which is the part of an item view that receives the mouse.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->visualRect(grid->model()->index(0, 0)).center());
    QTest::qWait(60);
    for (QChar key : typed) {
      // The focus is looked up again for every key, because an editor may open over the cell and
      // take the focus after the click or after the first key.
      QWidget* focus = QApplication::focusWidget();
      ASSERT_NE(focus, nullptr) << typed.toStdString();
      QTest::keyClick(focus, key.toLatin1());
      if (personsPace) QTest::qWait(60);
    }
    // Tab ends the entry and hands the text to the cell. The wait and the delivery of deferred
    // deletes that follow make sure the closed editor is gone before the cell is read.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::qWait(60);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  };
  for (const Case& c : cases) {
    formRarorOze* w = open(c.menuItem);
    ASSERT_NE(w, nullptr) << c.menuItem;
    Grid* grid = control<Grid>(w, c.cell);
    auto* tabs = control<QTabWidget>(w, "SSTab1");
    int page = -1;
    // Climbs from the grid through its parents until one is a page of the tab widget. indexOf
    // gives -1 for the widgets in between, so the loop goes on, and it ends at -1 if no page is
    // found.
    for (QWidget* p = grid; p && page < 0; p = p->parentWidget()) page = tabs->indexOf(p);
    ASSERT_GE(page, 0) << c.cell;
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, Qt::NoModifier, tabs->tabBar()->tabRect(page).center());
    QTest::qWait(60);
    ASSERT_TRUE(grid->isVisible()) << c.menuItem << " " << c.cell;
    // Fast typing is tried on a cell the user has set to 5 before.
    if (!c.personsPace) type(grid, QStringLiteral("5"), true);
    const QString before = grid->text(1, 1);
    boxes.clear();
    type(grid, QString::fromLatin1(c.typed), c.personsPace);
    // The cell is checked three times: what is displayed, what the build reads, and what is stored
    // after that read. The last one would show a value that the read had replaced by a fallback.
    EXPECT_EQ(grid->displayText(1, 1).toStdString(), c.typed) << c.menuItem << " was " << before.toStdString();
    EXPECT_EQ(c.readByBuild(*w, *grid), c.built) << c.menuItem << " " << c.typed;
    EXPECT_EQ(grid->text(1, 1).toStdString(), c.typed) << c.menuItem << " after the build read it";
    EXPECT_EQ(boxes.prompts(), QStringList()) << c.menuItem << " " << c.typed;
    exit(w);
  }
}

TEST_F(WorkbenchWindow, AboutShowsTheAlgorithmsDescription) {
  formRarorOze* w = open("mnuDecisionTree");
  ASSERT_NE(w, nullptr);
  QString shownText;
  // The click on the About button does not return until the dialog is closed. The timer is
  // therefore set beforehand and fires inside the dialog's own event loop, where it copies the
  // text and presses OK. If the dialog never appeared, the copied text would stay empty and the
  // final comparison would fail.
  QTimer::singleShot(0, [&shownText] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->objectName() != "formClassifierAbout" || !top->isVisible()) continue;
      EXPECT_EQ(top->windowTitle(), "About this Algorithm");
      shownText = top->findChild<QLabel*>("Label1")->text();
      top->findChild<QPushButton*>("cmdOK")->click();
    }
  });
  control<QPushButton>(w, "cmdAbout")->click();
  EXPECT_EQ(shownText, "Korvalen Decision Tree.\n\nA Decision Tree utilising proprietary algorithm.");
}

TEST_F(WorkbenchWindow, LibraryCountersStepTheBarAndStopRequestsReachTheRecoder) {
  formRarorOze* w = open("mnuLogistic");
  ASSERT_NE(w, nullptr);
  auto* bar = control<QProgressBar>(w, "ProgressBar1");
  bar->setValue(0);
  int32_t counter = 300;
  {
    // The callback receives a pointer to the counter, as the library would pass it, so it can both
    // read the count and change it. Here the count 300 goes into the box, and the changed text
    // moves the bar by one.
    const ProgressCounter steps(w->buildProgress(), CounterStop::Never);
    steps.callback()(&counter);
  }
  EXPECT_EQ(control<QLineEdit>(w, "txtProgress")->text(), "300");
  EXPECT_EQ(bar->value(), 1);
  const ProgressCounter recode(w->buildProgress(), CounterStop::PlusOne);
  w->buildProgress().restart();
  // The box already says "300", and Qt reports a change of text only when the text differs. So
  // neither the bar nor the counter moves.
  recode.callback()(&counter);
  EXPECT_EQ(counter, 300);
  EXPECT_EQ(bar->value(), 1) << "the same counter again changes no text";
  w->buildProgress().cancel();  // Stop answered with Yes
  // A new count is needed for the stop to reach the library: 400 comes back as 401 under PlusOne.
  // The bar still makes its step, from 1 to 2.
  counter = 400;
  recode.callback()(&counter);
  EXPECT_EQ(counter, 401) << "a changed counter ends the recoding";
  EXPECT_EQ(bar->value(), 2);
}

TEST_F(WorkbenchWindow, TheStopTestHidesTheProgressFrameOnlyOnceStopped) {
  formRarorOze* w = open("mnuLogistic");
  ASSERT_NE(w, nullptr);
  auto* frame = control<QGroupBox>(w, "frameProgress");
  frame->show();
  w->buildProgress().restart();
  EXPECT_FALSE(isBuildStopped(w->buildProgress()));
  EXPECT_TRUE(shown(frame));
  boxes.answer(vbYes);
  control<QPushButton>(w, "cmdOK")->click();  // Stop, answered Yes
  EXPECT_TRUE(shown(frame)) << "the builder hides it when it next looks";
  // Asking whether the build is stopped has a side effect: when the answer is yes it also hides
  // the progress frame. The first call above, made while the build was running, left the frame
  // alone.
  EXPECT_TRUE(isBuildStopped(w->buildProgress()));
  EXPECT_FALSE(shown(frame));
}

TEST_F(WorkbenchWindow, ACounterOfAnAlgorithmWithoutOneIsReportedOncePerBuild) {
  formRarorOze* w = open("mnuLogistic");
  ASSERT_NE(w, nullptr);
  const QString before = control<QLineEdit>(w, "txtProgress")->text();
  // Code 7 is an algorithm for which the counters have no display. The window itself was opened
  // for another one, so the code is changed directly in the shared record.
  workbench().AlgorithmCode = 7;
  Progress& progress = w->buildProgress();
  progress.restart();
  int32_t counter = 3;
  {
    const ProgressCounter steps(progress, CounterStop::Never);
    // Fifty calls must give one box and not fifty. The two kinds of counter are reported
    // separately, so the two loops together give two boxes, in the order in which the counters
    // ran.
    for (int call = 0; call < 50; ++call) steps.callback()(&counter);
  }
  {
    const ProgressCounter recode(progress, CounterStop::PlusOne);
    for (int call = 0; call < 50; ++call) recode.callback()(&counter);
  }
  EXPECT_EQ(boxes.prompts(), QStringList({"GHPROC3", "GHPROC4"}));
  EXPECT_EQ(counter, 3);
  EXPECT_EQ(control<QLineEdit>(w, "txtProgress")->text(), before);
  // restart() lifts the once-only limit, so the same counter is reported again: two boxes from the
  // first build and one from this make three.
  progress.restart();  // the next build
  const ProgressCounter steps(progress, CounterStop::Never);
  steps.callback()(&counter);
  EXPECT_EQ(boxes.prompts().size(), 3);
  progress.cancel();
}

// Input lists that fail while the window loads.
class FailingParts : public WorkbenchParts {
 public:
  // Filling the lists is a step of loading the window, so an exception here strikes in the middle
  // of the load. Its text is what the user is expected to see in the box.
  void FillWindowLists(formRarorOze&) override { throw std::runtime_error("Subscript out of range"); }
};

TEST_F(WorkbenchWindow, AFailedLoadSaysWhyAndUnloadsTheWindow) {
  setWorkbenchParts(std::make_unique<FailingParts>());
  formRarorOze* w = open("mnuNeuralC");
  // The normal parts are put back before the first ASSERT. If that check ended the test early, the
  // failing parts would otherwise stay installed for the tests that follow.
  setWorkbenchParts(nullptr);
  // The window still exists at this point although its load failed, because the unload is deferred
  // until the showing has finished. Only after the events below have been run is it gone.
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(boxes.prompts(), QStringList{"Subscript out of range"});
  EXPECT_EQ(boxes.shown()[0].buttons, vbCritical);
  EXPECT_FALSE(workbench().WorkbenchOpen);
  EXPECT_TRUE(main->cursor().shape() != Qt::WaitCursor);
  QCoreApplication::processEvents();  // the unload runs once the showing is done
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(loadedForm("ClassifierForm"), nullptr);
  // The menu opens a fresh window afterwards.
  boxes.clear();
  w = open("mnuNeuralC");
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_TRUE(workbench().WorkbenchOpen);
}

// Pictures of the Options page to look at: set KOR_SCREENSHOT_DIR to a folder.
TEST_F(WorkbenchWindow, OptionsPagePictures) {
  // This local name hides the fixture's program folder for the rest of the test.
  const ScreenshotFolder folder;
  for (auto [item, code] : {std::pair{"mnuLogistic", 0}, std::pair{"mnuNeuralC", 1}, std::pair{"mnuMIVBuilder", 3},
                            std::pair{"mnuDecisionTree", 5}}) {
    formRarorOze* w = open(item);
    ASSERT_NE(w, nullptr);
    control<QTabWidget>(w, "SSTab1")->setCurrentIndex(2);
    QApplication::processEvents();
    // The algorithm code becomes part of the file name, so the scorecard's picture is
    // options_3.png and the pictures do not overwrite one another.
    EXPECT_TRUE(folder.save(w, QString("options_%1.png").arg(code)));
    exit(w);
  }
}
// ---- sub-population filter on the workbench's frame ----------------------------------


QString boxText(QWidget* w, const char* name) {
  // A missing box gives a text that no figure can equal, so the comparison fails with a readable
  // message and no null pointer is used.
  auto* box = w->findChild<QLineEdit*>(QString::fromLatin1(name));
  return box ? box->text() : QStringLiteral("<none>");
}

// The flags are 0 or 1, so the sum is the number of flagged records. It runs over all columns and
// equals a record count only while the array has a single column.
int32_t flagSum(const Array2<int32_t>& flags) {
  int32_t sum = 0;
  for (int32_t v : flags.values()) sum += v;
  return sum;
}

TEST_F(WorkbenchWindow, SubPopCountShowsTheReferenceFigures) {
  // pandas 1.5.3 (/usr/bin/python3) on pd.read_csv("demos/credit.csv").head(200).fillna(0), Bad 1 true:
  // n = mask.sum(), t and f the class counts within, shares of the 200, t*100/n and lifts
  // (t*100/n)/(T*100/N).
  struct Row { const char* field; const char* equality; const char* value; };
  struct Case {
    std::vector<Row> rows;
    bool useAnd;
    const char *count, *countTrue, *countFalse, *percTot, *truePerc, *falsePerc, *trueLift, *falseLift;
  };
  // The first row worked through: 54 of 200 records are 27 %, and 4 of those 54 are bad, 7.407 %.
  // Among all records 19 % are bad, so the lift is 7.407 / 19 = 0.39; for the good ones it is
  // 92.593 / 81 = 1.14. The one-class row must stay last, because the refused build after the loop
  // uses its filter.
  const Case cases[] = {
      // (d.Age>=40)&(d.Residence=='Owner')
      {{{"Age", ">=", "40"}, {"Residence", "=", "Owner"}}, true, "54", "4", "50", "27.000 %", "7.407 %", "92.593 %",
       "0.39", "1.14"},
      // (d.Income<30000)|(d.Region=='East'), the 7 empty incomes read as 0 as the fixture loads them
      {{{"Income", "<", "30000"}, {"Region", "=", "East"}}, false, "121", "24", "97", "60.500 %", "19.835 %",
       "80.165 %", "1.04", "0.99"},
      // d.DelinquentPayments==0
      {{{"DelinquentPayments", "=", "0"}}, true, "137", "12", "125", "68.500 %", "8.759 %", "91.241 %", "0.46", "1.13"},
      // (d.Age>30)&(d.CreditCards<=2)&(d.Employment!='Retired')
      {{{"Age", ">", "30"}, {"CreditCards", "<=", "2"}, {"Employment", "<>", "Retired"}}, true, "73", "12", "61",
       "36.500 %", "16.438 %", "83.562 %", "0.87", "1.03"},
      // d.DelinquentPayments>=4: one class only
      {{{"DelinquentPayments", ">=", "4"}}, true, "2", "2", "0", "1.000 %", "100.000 %", "0.000 %", "wow!", "wow!"},
  };
  formRarorOze* w = open("mnuLogistic");
  ASSERT_NE(w, nullptr);
  QWidget* frame = control<QGroupBox>(w, "frameSubPop");
  for (const Case& c : cases) {
    boxes.clear();
    // Emptying row 0 also empties the rows below it, so a case with one condition does not inherit
    // the second or third of the case before.
    setSubPopRow(frame, 0, QString(), "=", QString());  // empties every row
    for (size_t i = 0; i < c.rows.size(); ++i)
      setSubPopRow(frame, static_cast<int>(i), c.rows[i].field, c.rows[i].equality, c.rows[i].value);
    control<QRadioButton>(frame, c.useAnd ? "optANDOR(1)" : "optANDOR(0)")->click();
    w->RecodeStale = false;
    control<QPushButton>(frame, "cmdCount")->click();
    const std::string what = c.rows[0].field;
    EXPECT_TRUE(boxes.shown().empty()) << what << ": " << boxes.prompts().join("|").toStdString();
    EXPECT_TRUE(w->RecodeStale) << what;
    EXPECT_EQ(boxText(frame, "txtSubPopCount"), c.count) << what;
    EXPECT_EQ(boxText(frame, "txtSubPopCountTrue"), c.countTrue) << what;
    EXPECT_EQ(boxText(frame, "txtSubPopCountFalse"), c.countFalse) << what;
    EXPECT_EQ(boxText(frame, "txtSubPopPercTot").replace(',', '.'), c.percTot) << what;
    // These two shares belong to the whole table and not to the selection: 38 bad records of 200
    // are 19 %. They are therefore the same in every case.
    EXPECT_EQ(boxText(frame, "txtSubPopPercTrue").replace(',', '.'), "19.000 %") << what;
    EXPECT_EQ(boxText(frame, "txtSubPopPercFalse").replace(',', '.'), "81.000 %") << what;
    EXPECT_EQ(boxText(frame, "txtSubPopCountTruePerc").replace(',', '.'), c.truePerc) << what;
    EXPECT_EQ(boxText(frame, "txtSubPopCountFalsePerc").replace(',', '.'), c.falsePerc) << what;
    EXPECT_EQ(boxText(frame, "txtSubPopTrueLift").replace(',', '.'), c.trueLift) << what;
    EXPECT_EQ(boxText(frame, "txtSubPopFalseLift").replace(',', '.'), c.falseLift) << what;
    // Share 0, not the validation set: the sub-population trains, nothing validates.
    EXPECT_EQ(flagSum(w->SubPopTrainFlags), std::stoi(c.count)) << what;
    EXPECT_EQ(flagSum(w->SubPopTestFlags), 0) << what;
  }
  // The build is refused on the one-class sub-population, after the counts were shown.
  boxes.clear();
  EXPECT_FALSE(w->countSubPop(false));
  EXPECT_EQ(boxes.prompts(),
            QStringList{"The selected sub population contains only one class - perfect discrimination!"});
}

TEST_F(WorkbenchWindow, SubPopRowsListTheGridAndCascade) {
  formRarorOze* w = open("mnuLogistic");
  ASSERT_NE(w, nullptr);
  QWidget* frame = control<QGroupBox>(w, "frameSubPop");
  // Each field box lists an empty item, then column 1 of every categorical grid row.
  Grid* grid = control<Grid>(w, "vaSpreadCategorical");
  QStringList expected{QString()};
  // The grid's calls take the column first and the row second, so this reads the first column down
  // all rows.
  for (int row = 1; row <= grid->maxRows(); ++row) expected << grid->text(1, row);
  // Guards the comparison below. If the grid were empty, an empty field box would match it and the
  // test would pass without checking anything.
  ASSERT_GT(expected.size(), kInputs.size());
  auto* field0 = control<QComboBox>(frame, "cmbSubpop(0)");
  QStringList listed;
  for (int i = 0; i < field0->count(); ++i) listed << field0->itemText(i);
  EXPECT_EQ(listed, expected);
  auto* equality0 = control<QComboBox>(frame, "cmbSubPopEquality(0)");
  QStringList operators;
  for (int i = 0; i < equality0->count(); ++i) operators << equality0->itemText(i);
  EXPECT_EQ(operators, (QStringList{"=", "<>", ">", ">=", "<", "<="}));
  EXPECT_EQ(control<QGroupBox>(w, "frameSubPop")->title(), "Sub Population");
  EXPECT_TRUE(control<QRadioButton>(frame, "optANDOR(1)")->isChecked());
  EXPECT_EQ(control<QRadioButton>(frame, "optANDOR(0)")->text(), "OR");

  auto* field1 = control<QComboBox>(frame, "cmbSubpop(1)");
  auto* field2 = control<QComboBox>(frame, "cmbSubpop(2)");
  EXPECT_TRUE(field1->isHidden());
  w->RecodeStale = false;
  // Filling row 0 brings out row 1 and nothing further; row 2 appears once row 1 is filled. A
  // change of the filter also makes the recoded data stale.
  setSubPopRow(frame, 0, "Region", "=", "East");
  EXPECT_TRUE(w->RecodeStale);
  EXPECT_FALSE(field1->isHidden());
  EXPECT_TRUE(field2->isHidden());
  // The marker's value list holds its distinct texts.
  EXPECT_GE(control<QComboBox>(frame, "cmbSubPopVal(0)")->findText("West"), 0);
  // An input's value list holds its distinct values (0..5 in the first 200 records).
  setSubPopRow(frame, 1, "DelinquentPayments", ">", "0");
  EXPECT_EQ(control<QComboBox>(frame, "cmbSubPopVal(1)")->count(), 6);
  EXPECT_FALSE(field2->isHidden());
  w->RecodeStale = false;
  control<QRadioButton>(frame, "optANDOR(0)")->click();
  EXPECT_TRUE(w->RecodeStale);
  setSubPopRow(frame, 2, "Income", "<", "50000");
  // Emptying row 0 empties and hides the rows below.
  setSubPopRow(frame, 0, QString(), "=", QString());
  EXPECT_TRUE(field1->isHidden());
  EXPECT_TRUE(field2->isHidden());
  EXPECT_TRUE(field1->currentText().isEmpty());
  EXPECT_TRUE(field2->currentText().isEmpty());
}

TEST_F(WorkbenchWindow, SubPopValidationSplit) {
  formRarorOze* w = open("mnuMIVBuilder");
  ASSERT_NE(w, nullptr);
  QWidget* frame = control<QGroupBox>(w, "frameSubPop");
  const PatternSet& p = patternSet();
  const int32_t n = p.PatternCount;
  // A tree's extra columns are dropped by the next count.
  w->SubPopTrainFlags.redim(1, n, 1, 5);
  // Five columns are set up by hand, as if a tree had been built before. A count that kept them
  // would make the flag sums below meaningless, so the width has to be back at 1.
  w->SubPopColumnCount = 5;
  setSubPopRow(frame, 0, "Residence", "=", "Owner");  // 105 records, pandas (d.Residence=='Owner').sum()
  auto* percent = control<QLineEdit>(w, "txtTestPercent");
  auto* asTest = control<QCheckBox>(w, "chkUseSubPopAsTest");

  // A share of 20: about a fifth of the sub-population validates, the rest trains, nobody
  // outside it takes part.
  percent->setText("20");
  ASSERT_TRUE(w->countSubPop(false));
  EXPECT_EQ(w->SubPopColumnCount, 1);
  EXPECT_EQ(w->SubPopColumn, 1);
  ASSERT_EQ(w->SubPopTrainFlags.ubound(2), 1);
  ASSERT_EQ(w->SubPopTestFlags.ubound(2), 1);
  EXPECT_TRUE(w->RandomTestShareOn);
  EXPECT_FALSE(w->SubPopIsTestSet);
  int32_t inside = 0;
  for (int32_t r = 1; r <= n; ++r) {
    const bool owner = p.MarkerValues(r, 0) == QLatin1String("Owner");
    inside += owner;
    // Train and test flag are added to check two things at once: an owner carries exactly one of
    // them, and a record outside the sub-population carries none.
    EXPECT_EQ(w->SubPopTrainFlags(r, 1) + w->SubPopTestFlags(r, 1), owner ? 1 : 0) << r;
  }
  EXPECT_EQ(inside, 105);
  // Binomial(105, 0.2): mean 21, sd 4.1; five sd either side.
  EXPECT_GT(flagSum(w->SubPopTestFlags), 0);
  // The variance is 105 * 0.2 * 0.8 = 16.8, so one sd is about 4.1 and five are 20.5. That leaves
  // 0.5 to 41.5 around the mean of 21, hence the bounds 0 and 42; a random draw falls outside them
  // only very rarely.
  EXPECT_LT(flagSum(w->SubPopTestFlags), 42);

  // Ticking "Use sub pop as validation set" sets the share to 0; the sub-population then
  // validates and every other record trains.
  asTest->click();
  EXPECT_EQ(percent->text(), "0");
  ASSERT_TRUE(w->countSubPop(false));
  EXPECT_FALSE(w->RandomTestShareOn);
  EXPECT_TRUE(w->SubPopIsTestSet);
  EXPECT_EQ(flagSum(w->SubPopTestFlags), 105);
  // With the sub-population as validation set the other 95 of the 200 records train. The next loop
  // makes sure that no record is in both sets or in neither.
  EXPECT_EQ(flagSum(w->SubPopTrainFlags), n - 105);
  for (int32_t r = 1; r <= n; ++r) EXPECT_EQ(w->SubPopTrainFlags(r, 1) + w->SubPopTestFlags(r, 1), 1) << r;

  // "Use Sub Pop" unticked: a build flags every record for training while the random share
  // is off.
  control<QCheckBox>(frame, "chkUseSubPop")->click();
  // Count evaluates the rows whether or not "Use Sub Pop" is ticked, and replaces the flags.
  control<QPushButton>(frame, "cmdCount")->click();
  EXPECT_EQ(boxText(frame, "txtSubPopCount"), "105");
  EXPECT_EQ(flagSum(w->SubPopTestFlags), 105);
  w->RandomTestShareOn = false;
  ASSERT_TRUE(w->countSubPop(false));
  // Count has just left flags from the filter, 105 of them for testing. With the sub-population
  // not in use, a build has to replace them and train on all 200 records.
  EXPECT_EQ(flagSum(w->SubPopTrainFlags), n);
  EXPECT_EQ(flagSum(w->SubPopTestFlags), 0);
  // ... and draws the share when the dispatcher has switched it on.
  asTest->setChecked(false);
  percent->setText("50");
  // The switch is set by hand because no build is started here. The typed 50 alone is not what
  // turns the share on when the sub-population is not in use.
  w->RandomTestShareOn = true;
  ASSERT_TRUE(w->countSubPop(false));
  EXPECT_EQ(flagSum(w->SubPopTrainFlags) + flagSum(w->SubPopTestFlags), n);
  EXPECT_GT(flagSum(w->SubPopTestFlags), 40);   // Binomial(200, 0.5): 100 +- 7
  EXPECT_LT(flagSum(w->SubPopTestFlags), 160);
}

// Count and a build share the checks on the filter, and each refusal is tried through both. They
// part where there is nothing to check: without any row Count asks for a selection, while a build
// goes ahead on all records, and an empty result is shown by Count but refused by a build.
TEST_F(WorkbenchWindow, SubPopRefusals) {
  formRarorOze* w = open("mnuLogistic");
  ASSERT_NE(w, nullptr);
  QWidget* frame = control<QGroupBox>(w, "frameSubPop");
  auto* use = control<QCheckBox>(frame, "chkUseSubPop");
  use->setChecked(true);

  // No row: Count asks for one; a build unticks "Use Sub Pop" and builds on all records.
  control<QPushButton>(frame, "cmdCount")->click();
  EXPECT_EQ(boxes.prompts(), QStringList{"Please make a selection"});
  EXPECT_EQ(boxes.shown()[0].buttons, vbInformation);
  boxes.clear();
  EXPECT_TRUE(w->countSubPop(false));
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_FALSE(use->isChecked());
  EXPECT_EQ(flagSum(w->SubPopTrainFlags), patternSet().PatternCount);
  // The build just unticked the box, so it has to be ticked again; otherwise the builds below
  // would ignore the filter and refuse nothing.
  use->setChecked(true);

  struct Case { const char *field, *equality, *value, *message; };
  const Case cases[] = {
      {"Age", "<", "MISSING", "'missing' requires = or <> "},
      {"Age", "=", "old", "Age must contain numeric data ."},
      {"Region", ">", "East", "Region is a text field, so the equality must be either '=' or '<>' "},
      {"Region", "=", "Mars", "The value Mars for Region is invalid."},
      {"Age", ">", "90", "The value '90' selected for field 'Age' is outside the range.(18 - 76)"},
  };
  for (const Case& c : cases) {
    boxes.clear();
    setSubPopRow(frame, 0, c.field, c.equality, c.value);
    // A planted text shows whether the figures were touched. A refused count has to leave the
    // earlier result on screen.
    control<QLineEdit>(frame, "txtSubPopCount")->setText("unchanged");
    control<QPushButton>(frame, "cmdCount")->click();
    EXPECT_EQ(boxes.prompts(), QStringList{c.message}) << c.value;
    EXPECT_EQ(boxText(frame, "txtSubPopCount"), "unchanged") << c.value;
    boxes.clear();
    EXPECT_FALSE(w->countSubPop(false)) << c.value;
    EXPECT_EQ(boxes.prompts(), QStringList{c.message}) << c.value;
  }

  // An empty sub-population: Count shows 0 and " *!?"; a build is refused.
  boxes.clear();
  // 76 is the highest age in the records, so it is within the allowed range and the condition is
  // accepted, yet no record is above it. The 90 in the table above was refused because it lies
  // outside that range.
  setSubPopRow(frame, 0, "Age", ">", "76");
  control<QPushButton>(frame, "cmdCount")->click();
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  EXPECT_EQ(boxText(frame, "txtSubPopCount"), "0");
  EXPECT_EQ(boxText(frame, "txtSubPopTrueLift"), " *!?");
  EXPECT_FALSE(w->countSubPop(false));
  EXPECT_EQ(boxes.prompts(), QStringList{"The selected sub population contains no records!"});

  // A share that is no number: the count stops with its message and leaves no flags behind.
  boxes.clear();
  setSubPopRow(frame, 0, "Age", ">", "30");
  control<QLineEdit>(w, "txtTestPercent")->setText("abc");
  EXPECT_FALSE(w->countSubPop(false));
  EXPECT_EQ(boxes.prompts(), QStringList{"error in sub getSubPopCountThe validation share 'abc' is not a number."});
  // Both sums are 0, so a failed count leaves neither the flags of the previous count nor half of
  // a new split for a later build to pick up.
  EXPECT_EQ(flagSum(w->SubPopTrainFlags), 0);
  EXPECT_EQ(flagSum(w->SubPopTestFlags), 0);
}

}  // namespace
