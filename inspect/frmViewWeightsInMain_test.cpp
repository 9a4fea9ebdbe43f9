// The weights viewer by its controls' names, on the demo housing and credit networks.
#include "inspect/frmViewWeights.h"

#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "inspect/InspectFixture_test.h"
#include "inspect/PatternAnswer.h"
#include "platform/FlexGrid.h"
#include "core/AppState.h"
#include "core/ProgramSettings.h"
#include "core/ShellServices.h"
#include "shell/frmMain.h"
#include "shell/WorkbenchWindows.h"
#include "training/Evaluation.h"
#include "training/Network.h"
#include "training/testing/DemoPatterns.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include "platform/testing/Screenshots.h"

namespace {

// Google Test cases that open the real weights viewer on a small network and drive it as a user
// would, by pressing cells, clicking options and stepping patterns. Controls are found by their
// object names, and results are read back from grid cells, labels and the shared network. The
// network, application state and program settings are reached through global accessors, so a test
// loads a network first, overwrites weights next and opens the window last. Message boxes get
// their answers from a responder, which must hold an answer before the action that raises the
// question.
const QStringList kHousing = {"FloorArea", "Bedrooms", "AgeYears"};
const QStringList kCredit = {"Age", "Income", "YearsAtAddress", "DelinquentPayments", "CreditCards"};

// Fixture that owns the window and replaces the surroundings it talks to: message boxes, settings,
// the training display and the beeper. The loaders fill the global network, handWeights overwrites
// part of it, and open shows a viewer on whatever is there at that moment. Helpers find rows by
// input number, because sorting moves the rows.
class ViewWeightsTest : public ::testing::Test {
 protected:
  void SetUp() override { previousBeeper = setBeeper([this] { ++beeps; }); }
  // The window goes first, while the network and the counting beeper it may still use exist. The
  // beeper captures this fixture, so the previous one has to be back before the fixture is
  // destroyed.
  void TearDown() override {
    window.reset();
    setBeeper(previousBeeper);
    resetTrainingRecords();
  }
  void housing(int patterns = 100) { loadDemoPatterns({"housing.csv", kHousing, "Price", patterns, 5, false, 3}, ui); }
  void credit() { loadDemoPatterns({"credit.csv", kCredit, "Bad", 300, 4, true, 4}, ui); }
  // Weights that the view of each kind shows in a known way (two neurons, three inputs).
  void handWeights() {
    Network& n = network();
    const int h1 = n.FirstHidden, h2 = n.FirstHidden + 1;
    // The arrays count from 0 and the network's inputs from 1, hence i - 1 below; the fourth entry
    // is the bias weight.
    const double w1[] = {0.1, -0.5, 0.2, 0.3}, w2[] = {0.7, 0.0, -0.2, -1.0};
    for (int i = 1; i <= 4; ++i) n.WIH(i, h1) = w1[i - 1], n.WIH(i, h2) = w2[i - 1];
    // Both neurons get positive output weights, so opening the viewer flips no signs and the tests
    // can expect these numbers as written. The last hidden unit is the Constant, whose negative
    // weight stays as it is.
    n.WHO(h1) = 0.3, n.WHO(h2) = 0.8, n.WHO(n.LastHidden) = -0.1;
  }
  frmViewWeights& open() {
    window = std::make_unique<frmViewWeights>();
    window->resize(1400, 900);
    // Set before the window is shown, so that beeps are switched on for the whole life of the
    // viewer and can be counted.
    programSettings().Beep = true;
    window->show();
    return *window;
  }
  template <typename T = QWidget>
  T* child(const char* name) const {
    T* found = window->findChild<T*>(QString::fromLatin1(name));
    // EXPECT is used because the fatal ASSERT macros only work in functions that return void; the
    // name in the message tells which control was not found.
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  FlexGrid& grid() const { return *child<FlexGrid>("grdData"); }
  QString cell(int row, int col) const { return grid().textMatrix(row, col); }
  // A real press on the cell, as the user gives it.
  void press(int row, int col) const {
    FlexGrid& g = grid();
    // Scrolling comes first, since the cell's rectangle is relative to the viewport and would lie
    // outside it for a cell out of sight.
    g.scrollToItem(g.item(row, col));
    const QPointF at = g.visualItemRect(g.item(row, col)).center();
    // The events go to the viewport, which is where a Qt scroll area gets its mouse input. The
    // buttons argument is the state after the event: left held for the press, none for the
    // release.
    QMouseEvent down(QEvent::MouseButtonPress, at, g.viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(g.viewport(), &down);
    QMouseEvent up(QEvent::MouseButtonRelease, at, g.viewport()->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(g.viewport(), &up);
  }
  // Column 0 carries the input number along when rows are sorted, so it identifies a row in any
  // order. The search starts at 4, below the header rows; an input that is not in the grid gives
  // -1.
  int rowOf(int input) const {
    for (int r = 4; r < grid().rows(); ++r)
      if (cell(r, 0) == QString::number(input)) return r;
    return -1;
  }
  QStringList inputOrder() const {
    QStringList order;
    for (int r = 4; r < grid().rows(); ++r) order << cell(r, 0);
    return order;
  }

  ScopedMsgBoxResponder boxes;
  ScopedSettingsStore settings;
  RecordingTrainingUi ui;
  Beeper previousBeeper;
  int beeps = 0;
  std::unique_ptr<frmViewWeights> window;
};

TEST_F(ViewWeightsTest, TheGridLaysOutInputsNeuronsAndTheirHeaders) {
  housing();
  open();
  EXPECT_TRUE(openForms().ViewWeightsOpen);
  EXPECT_EQ(window->windowTitle(), "Weight Analysis");
  const FlexGrid& g = grid();
  // Four header rows, three inputs and the bias row make 8. Across, four fixed columns, two
  // neurons, the Constant and the Model column make 8 as well.
  ASSERT_EQ(g.rows(), 3 + 5);  // N + 5
  ASSERT_EQ(g.cols(), 2 + 6);  // H + 6
  EXPECT_EQ(g.fixedRows(), 4);
  EXPECT_EQ(g.fixedCols(), 4);
  EXPECT_EQ(cell(0, 3), "Neuron No.");
  EXPECT_EQ(cell(1, 3), "type");
  EXPECT_EQ(cell(2, 3), "strength");
  EXPECT_EQ(cell(3, 3), "contribution");
  EXPECT_EQ(cell(3, 1), "Variable");
  EXPECT_EQ(cell(3, 2), "Value");
  EXPECT_EQ(cell(0, 4), "1");
  EXPECT_EQ(cell(0, 5), "2");
  EXPECT_EQ(cell(1, 4), "Non-Linear");
  EXPECT_EQ(cell(0, 6), "Constant");
  EXPECT_EQ(cell(2, 7), "Model");
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(cell(i + 3, 0), QString::number(i));
    EXPECT_EQ(cell(i + 3, 1), kHousing[i - 1]);
  }
  EXPECT_EQ(cell(7, 0), "4");
  EXPECT_EQ(cell(7, 1), "Bias");
  EXPECT_EQ(cell(7, 2), "1");
  const QColor beyond(0, 62, 120);
  for (auto [r, c] : {std::pair{0, 0}, {2, 2}, {3, 0}, {4, 3}, {5, 6}, {7, 7}, {0, 7}, {1, 7}})
    EXPECT_EQ(g.cellBackColour(r, c), beyond) << r << "," << c;
  EXPECT_EQ(g.cellBackColour(2, 7), QColor(255, 255, 255));
  EXPECT_EQ(g.gridLineColour(), QColor(192, 192, 192));
  EXPECT_EQ(g.backColourBkg(), beyond);
  EXPECT_EQ(g.viewport()->palette().color(QPalette::Base), beyond);
  EXPECT_EQ(child<QLabel>("Label1")->text(), "model Price");
  EXPECT_EQ(child<QLabel>("Label2")->text(), "actual Price");
}

TEST_F(ViewWeightsTest, ActualAndRelativeViewsShowTheWeightsAfterTheSignsAreMadePositive) {
  housing();
  Network& n = network();
  const int h1 = n.FirstHidden, h2 = h1 + 1;
  // Covers three displays at once: an ordinary number, a magnitude too small to print (SMALL) and
  // an exact zero, which is left blank.
  n.WIH(1, h1) = 0.4, n.WIH(2, h1) = -0.000001, n.WIH(3, h1) = 0.0, n.WIH(4, h1) = 0.2;
  n.WIH(1, h2) = 2.0, n.WIH(2, h2) = -1.0, n.WIH(3, h2) = 0.5, n.WIH(4, h2) = -3.0;
  n.WHO(h1) = -0.5;  // flipped: the neuron's weights change sign with it
  n.WHO(h2) = 0.25;
  open();
  // Opening changes the network itself and not just the display: -0.5 becomes 0.5, and the
  // neuron's input weights are negated with it, so 0.4 becomes -0.4.
  EXPECT_EQ(n.WHO(h1), 0.5);
  EXPECT_EQ(n.WIH(1, h1), -0.4);
  struct Case { const char* option; int view; QStringList neuron1, neuron2; QString strength1; };
  // The bias is divided but does not take part in finding the largest weight. Neuron 2 has inputs
  // 2, -1, 0.5 and bias -3: the divisor is 2, so the bias shows -1.5, beyond the range the inputs
  // keep to.
  const Case cases[] = {
      {"Opt1", 1, {"-0.4", "SMALL", "", "-0.2"}, {"2", "-1", "0.5", "-3"}, "0.5"},
      // per neuron: over the inputs' largest magnitude (0.4 and 2); the bias is divided too
      {"Opt2", 2, {"-1", "SMALL", "", "-0.5"}, {"1", "-0.5", "0.25", "-1.5"}, "1"},
      // all weights: over 2
      {"Opt3", 3, {"-0.2", "SMALL", "", "-0.1"}, {"1", "-0.5", "0.25", "-1.5"}, "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    child<QRadioButton>(c.option)->click();
    EXPECT_EQ(window->viewMode(), c.view);
    QStringList one, two;
    for (int i = 1; i <= 4; ++i) one << cell(rowOf(i), 4), two << cell(rowOf(i), 5);
    EXPECT_EQ(one, c.neuron1);
    EXPECT_EQ(two, c.neuron2);
    EXPECT_EQ(cell(2, 4), c.strength1);
  }
  // A zero weight is grey, a positive one red and a negative one blue; the cells still show the
  // last view of the loop, Opt3.
  EXPECT_EQ(grid().cellBackColour(rowOf(3), 4), QColor(128, 128, 128));
  EXPECT_EQ(grid().cellBackColour(rowOf(1), 5), QColor(224, 58, 32));
  EXPECT_EQ(grid().cellBackColour(rowOf(2), 5), QColor(75, 199, 220));
}

TEST_F(ViewWeightsTest, ARelativeViewAgainstNothingShowsNotApplicable) {
  housing();
  Network& n = network();
  const int h1 = n.FirstHidden, h2 = h1 + 1;
  for (int i = 1; i <= 3; ++i) n.WIH(i, h1) = 0, n.WIH(i, h2) = 0;
  // The bias is live while the inputs are all zero, so the largest input magnitude is 0 and there
  // is nothing to divide by. The cell shows n/a, whereas a zero input weight stays blank.
  n.WIH(4, h1) = 0.5;
  n.WHO(h1) = 0, n.WHO(h2) = 0;
  open();
  child<QRadioButton>("Opt2")->click();
  EXPECT_EQ(cell(rowOf(4), 4), "n/a");
  EXPECT_EQ(cell(2, 4), "n/a");
  EXPECT_EQ(cell(rowOf(1), 4), "");
}

TEST_F(ViewWeightsTest, ImportanceRanksNeuronsAndWeights) {
  housing();
  handWeights();
  open();
  child<QRadioButton>("Opt4")->click();
  // Neurons are ranked by output weight: 0.8 puts neuron 2 ahead of neuron 1 with 0.3.
  EXPECT_EQ(cell(2, 4), "2 of 2");
  EXPECT_EQ(cell(2, 5), "1 of 2");
  EXPECT_EQ(cell(2, 6), "-0.1") << "the Constant keeps the view shown before";
  // Neuron 2 (the top one): 0.7 ranks first, -0.2 second, 0 is grey.
  EXPECT_EQ(cell(rowOf(1), 5), "0BEST");
  EXPECT_EQ(cell(rowOf(2), 5), "");
  // This is the last live weight of its neuron, yet it shows a plain 2: the WORST mark appears in
  // the lowest-ranked neuron, as BEST does in the top one.
  EXPECT_EQ(cell(rowOf(3), 5), "2");
  // Neuron 1 (the last one): -0.5, 0.2, 0.1; the third of three live weights is the worst.
  EXPECT_EQ(cell(rowOf(2), 4), "1");
  // Ranks go by magnitude, so -0.5 comes before 0.2 and 0.2 before 0.1.
  EXPECT_EQ(cell(rowOf(3), 4), "2");
  EXPECT_EQ(cell(rowOf(1), 4), "999WORST");
  // The bias weights 0.3 and -1 are not zero, but they get no rank and are painted grey.
  for (int c : {4, 5}) {
    EXPECT_EQ(cell(rowOf(4), c), "");
    EXPECT_EQ(grid().cellBackColour(rowOf(4), c), QColor(128, 128, 128));
  }
}

TEST_F(ViewWeightsTest, ThreeClicksSortUpDownAndBackWithRowsKeepingTheirInputs) {
  housing();
  handWeights();
  open();
  press(0, 4);  // neuron 1: 0.1, -0.5, 0.2 over inputs 1..3, bias 0.3
  // The order is by signed value and includes the bias: -0.5, 0.1, 0.2, 0.3. By magnitude, input 1
  // would have come first.
  EXPECT_EQ(inputOrder(), (QStringList{"2", "1", "3", "4"}));
  EXPECT_EQ(grid().cellBackColour(0, 4), QColor(255, 0, 0));
  EXPECT_EQ(grid().cellForeColour(0, 4), QColor(200, 200, 0));
  press(5, 4);  // any row of the column
  EXPECT_EQ(inputOrder(), (QStringList{"4", "3", "1", "2"}));
  EXPECT_EQ(grid().cellBackColour(0, 4), QColor(0, 0, 255));
  // Another pattern keeps the sort; every value stays with its input.
  child<QSpinBox>("UpDownPatNumber")->stepUp();
  EXPECT_EQ(child<QLineEdit>("TxtPage")->text(), "2");
  EXPECT_EQ(inputOrder(), (QStringList{"4", "3", "1", "2"}));
  // Values are looked up through the input number, which would expose a value column refilled in
  // unsorted order.
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(cell(rowOf(i), 2), PatternValueText(2, i)) << i;
  EXPECT_EQ(cell(rowOf(1), 4), "0.1");
  press(0, 4);
  EXPECT_EQ(inputOrder(), (QStringList{"1", "2", "3", "4"}));
  EXPECT_EQ(grid().cellBackColour(0, 4), grid().fixedBackColour());
  EXPECT_EQ(window->sortState(), 0);
  // Clicking another column gives the first one its colours back.
  press(0, 5);
  // A different column starts the cycle again at ascending, shown by the red header, whatever
  // state the previous column was in.
  press(0, 4);
  EXPECT_EQ(grid().cellBackColour(0, 5), grid().fixedBackColour());
  EXPECT_EQ(grid().cellBackColour(0, 4), QColor(255, 0, 0));
  press(0, 2);  // fixed columns do not sort
  EXPECT_EQ(window->lastSortColumn(), 4);
  // Re-activation goes back to Actual but keeps the sort.
  child<QRadioButton>("Opt3")->click();
  window->hide();
  window->show();
  EXPECT_TRUE(child<QRadioButton>("Opt1")->isChecked());
  EXPECT_EQ(window->sortState(), 1);
  // Opt3 was chosen before hiding, so the rows must still be in order after the weights are shown
  // as Actual again.
  EXPECT_EQ(inputOrder(), (QStringList{"2", "1", "3", "4"}));
  EXPECT_EQ(child<QLineEdit>("TxtPage")->text(), "2");
}

TEST_F(ViewWeightsTest, PruneRestoreAndTheLastWeightRefusal) {
  housing();
  handWeights();
  Network& n = network();
  const int h2 = n.FirstHidden + 1;
  n.WIH(3, h2) = 0.0;  // neuron 2 keeps only input 1
  appState().ModelChanged = false;
  open();
  child<QRadioButton>("optPrune")->click();
  // Beeps are compared with this count, so any from opening the window do not matter.
  const int before = beeps;
  press(rowOf(1), 5);
  EXPECT_EQ(n.WIH(1, h2), 0.7) << "the last input weight stays";
  EXPECT_EQ(boxes.prompts(), QStringList{"To completely remove the neuron you must left mouse click the top weight in "
                                         "the 'wts' plot under 'train'"});
  EXPECT_EQ(beeps - before, 2);
  // A refused click still sets weightsPruned, but it leaves the weight and ModelChanged alone.
  EXPECT_TRUE(window->weightsPruned());
  EXPECT_FALSE(appState().ModelChanged);
  press(rowOf(4), 5);  // the bias weight can always go
  EXPECT_EQ(n.WIH(4, h2), 0.0);
  EXPECT_EQ(n.WeightMask(4, h2), -1.0);
  EXPECT_TRUE(appState().ModelChanged);
  EXPECT_EQ(cell(rowOf(4), 5), "");
  const QString answerPruned = child<QLabel>("lblAnswer")->text();
  press(rowOf(4), 5);  // a second click puts it back
  EXPECT_EQ(n.WIH(4, h2), -1.0);
  EXPECT_NE(child<QLabel>("lblAnswer")->text(), answerPruned);
  appState().ModelChanged = false;
  press(rowOf(2), 4);
  EXPECT_EQ(n.WIH(2, network().FirstHidden), 0.0);
  EXPECT_TRUE(appState().ModelChanged);
  // Clicks outside the weight cells do nothing.
  for (auto [r, c] : {std::pair{2, 4}, {rowOf(1), 6}, {rowOf(1), 2}}) press(r, c);
  EXPECT_EQ(n.WHO(network().FirstHidden), 0.3);
  // After a re-activation nothing kept can come back.
  boxes.answer(vbNo);
  window->hide();
  window->show();
  child<QRadioButton>("optPrune")->click();
  press(rowOf(2), 4);
  EXPECT_EQ(n.WIH(2, network().FirstHidden), 0.0);
}

TEST_F(ViewWeightsTest, KeepAsBestAsksOnceWhenTheViewerGoesAndYesKeepsThePrunedWeights) {
  housing();
  handWeights();
  Network& n = network();
  open();
  window->hide();
  EXPECT_TRUE(boxes.shown().empty()) << "nothing pruned, nothing asked";
  window->show();
  child<QRadioButton>("optPrune")->click();
  press(rowOf(1), 4);
  ASSERT_EQ(n.WIH(1, n.FirstHidden), 0.0);
  boxes.answer(vbNo);
  window->hide();
  ASSERT_EQ(boxes.prompts(), QStringList{"Do you want the pruned network to be set as the best weights so far?"});
  // Answering No leaves the best weights as they were, so the pruned connection is still non-zero
  // there.
  EXPECT_NE(n.BestTrainWIH(1, n.FirstHidden), 0.0);
  // Forgetting the first question lets the count after closing cover the second one alone.
  boxes.clear();
  window->show();
  child<QRadioButton>("optPrune")->click();
  press(rowOf(3), 4);
  boxes.answer(vbYes);
  // Closing a visible Qt window also hides it, so both handlers run; the single prompt checked
  // next shows that the question is not repeated.
  window->close();
  EXPECT_EQ(boxes.prompts().size(), 1);
  for (int j = n.FirstHidden; j <= n.LastHidden; ++j) {
    for (int i = 1; i <= n.BiasIndex; ++i) EXPECT_EQ(n.BestTrainWIH(i, j), n.WIH(i, j));
    EXPECT_EQ(n.BestTrainWHO(j), n.WHO(j));
  }
}

TEST_F(ViewWeightsTest, PatternStepsAndTheAnswerLabels) {
  housing(100);
  open();
  auto* page = child<QLineEdit>("TxtPage");
  auto* spin = child<QSpinBox>("UpDownPatNumber");
  auto* slider = child<QSlider>("sldPage");
  EXPECT_FALSE(slider->isHidden());
  EXPECT_EQ(slider->maximum(), 100);
  EXPECT_EQ(slider->tickInterval(), 10);
  spin->stepDown();  // at pattern 1 the number stays
  EXPECT_EQ(page->text(), "1");
  // The text box holds the pattern number; the spin box only supplies the up and down steps and is
  // back at 0 afterwards.
  EXPECT_EQ(spin->value(), 0);
  slider->setValue(37);
  EXPECT_EQ(page->text(), "37");
  spin->stepUp();
  EXPECT_EQ(page->text(), "38");
  EXPECT_EQ(slider->value(), 38);
  // The labels hold the answer of the values shown.
  QStringList values;
  for (int i = 1; i <= 3; ++i) values << cell(rowOf(i), 2);
  const PatternAnswer a = ComputePatternAnswer(38, values);
  EXPECT_EQ(child<QLabel>("lblAnswer")->text(), a.answer);
  EXPECT_EQ(child<QLabel>("LblActual")->text(), a.actual);
  EXPECT_EQ(child<QLabel>("lblError")->text(), a.error);
  // The tolerance is 0.0002: 5e-5 for each of the three hidden units and once more for the answer.
  EXPECT_NEAR(cell(3, 7).toDouble(), a.answer.toDouble(), 5e-5 * 3 + 5e-5);
  // A typed number beyond the patterns counts as the last one.
  page->setText("5000");
  spin->stepUp();
  EXPECT_EQ(page->text(), "100");
}

// A record with a missing input has no answer: the contribution row is blank for it, and
// filled again for a complete record.
TEST_F(ViewWeightsTest, ARecordWithAMissingInputShowsNoContributions) {
  housing(100);
  PatternSet& p = patternSet();
  p.InputData(10, 2) = -2.0;
  p.IsMissingInputs(10) = vbTrue;
  open();
  const Network& n = network();
  // A hidden unit's column is unit - BiasIndex + 3. With the bias at 4, the first neuron is unit 5
  // in column 4, the Constant is unit 7 in column 6, and the Model column follows at last + 1.
  const int first = n.FirstHidden - n.BiasIndex + 3, last = n.LastHidden - n.BiasIndex + 3;
  auto* page = child<QLineEdit>("TxtPage");
  auto* spin = child<QSpinBox>("UpDownPatNumber");
  // Setting the text alone moves nothing; the step reads 9 from the box and goes to 10.
  page->setText("9");
  spin->stepUp();
  ASSERT_EQ(page->text(), "10");
  EXPECT_EQ(cell(rowOf(2), 2), "missing");
  for (int c = first; c <= last; ++c) EXPECT_EQ(cell(3, c), "") << "column " << c;
  EXPECT_EQ(cell(3, last + 1), "missing");
  spin->stepUp();
  ASSERT_EQ(page->text(), "11");
  for (int c = first; c <= last; ++c) EXPECT_NE(cell(3, c), "") << "column " << c;
}

TEST_F(ViewWeightsTest, FewPatternsHideTheSlider) {
  housing(9);
  open();
  EXPECT_TRUE(child<QSlider>("sldPage")->isHidden());
  child<QSpinBox>("UpDownPatNumber")->stepUp();
  EXPECT_EQ(child<QLineEdit>("TxtPage")->text(), "2");
}

TEST_F(ViewWeightsTest, CreditClassifierAnswersTrueOrFalse) {
  credit();
  open();
  const Network& n = network();
  // The difference leaves out one unit, so 6 stands for that unit, the four fixed columns and the
  // Model column.
  EXPECT_EQ(grid().cols(), n.LastHidden - n.FirstHidden + 6);
  const QString answer = child<QLabel>("lblAnswer")->text();
  EXPECT_TRUE(answer == "True" || answer == "False") << answer.toStdString();
  const QString error = child<QLabel>("lblError")->text();
  EXPECT_EQ(error, child<QLabel>("LblActual")->text() == answer ? "no" : "yes");
  // The loop stops before LastHidden because the Constant's output weight may remain negative.
  for (int j = n.FirstHidden; j < n.LastHidden; ++j) EXPECT_GE(n.WHO(j), 0.0);
}

TEST_F(ViewWeightsTest, TheFourMenusComeBackWhenTheViewerGoes) {
  housing(10);
  registerWorkbenchWindows();
  auto* main = new frmMain;
  // The main form is registered before the viewer opens, so that its menus can be found and
  // disabled.
  setMainForm(main);
  const char* menus[] = {"mnuNeur", "mnuData", "mnuClassifiers", "mnuCopy"};
  open();
  for (const char* m : menus) EXPECT_FALSE(main->menuItem(m)->isEnabled()) << m;
  window->hide();
  for (const char* m : menus) EXPECT_TRUE(main->menuItem(m)->isEnabled()) << m;
  window->show();
  window->close();
  for (const char* m : menus) EXPECT_TRUE(main->menuItem(m)->isEnabled()) << m;
  // The viewer is destroyed before the main form is unregistered and deleted, so it cannot reach
  // for menus that are gone.
  window.reset();
  setMainForm(nullptr);
  delete main;
}

TEST_F(ViewWeightsTest, PictureWhenAsked) {
  const ScreenshotFolder folder;
  housing();
  handWeights();
  open();
  child<QRadioButton>("Opt2")->click();
  EXPECT_TRUE(folder.save(window, "frmViewWeights.png"));
}

}  // namespace

// Stepping through the records with the spin button's arrow key: the "Model" cell holds the
// network's answer in field units at the grid's five decimals, not a sum of rounded
// contributions with its rounding and binary noise (0.00547999999999993).
TEST_F(ViewWeightsTest, TheModelCellShowsTheNetworksAnswerAtFiveDecimals) {
  housing(60);
  open();
  const Network& n = network();
  const int modelColumn = n.LastHidden - n.BiasIndex + 4;
  ASSERT_EQ(cell(2, modelColumn), "Model");
  auto* spin = child<QSpinBox>("UpDownPatNumber");
  auto* page = child<QLineEdit>("TxtPage");
  spin->setFocus();
  // The window opens on record 1, so the first key press leads to record 2, and the loop ends on
  // the last one loaded.
  for (int record = 2; record <= 60; ++record) {
    QTest::keyClick(spin, Qt::Key_Up);
    QCoreApplication::processEvents();
    ASSERT_EQ(page->text(), QString::number(record));
    const QString model = cell(3, modelColumn);
    // After the window's answer the evaluation holds it in field units.
    EXPECT_EQ(model, FormatCellNumber(evaluation().NetOutput)) << "record " << record;
    const qsizetype point = model.indexOf('.');
    // A whole number has no point and passes. Otherwise the digits after the point are counted:
    // 12.34567 has 8 characters with the point at 2, giving 8 - 2 - 1 = 5.
    EXPECT_TRUE(point < 0 || model.size() - point - 1 <= 5) << model.toStdString();
  }
}
