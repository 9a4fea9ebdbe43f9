// The network finder: its settings, the neurons made from knots, and the window on the
// demo housing table through the real turning-point routine.
#include "inspect/NetFinderBuild.h"
#include "inspect/formNetFinder.h"

#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "inspect/InspectFixture_test.h"
#include "platform/Grid.h"
#include "platform/testing/Responders.h"
#include "platform/testing/ValueFit.h"
#include "core/AppState.h"
#include "core/WindowRegistry.h"
#include "shell/frmMain.h"
#include "shell/WorkbenchWindows.h"
#include "training/Evaluation.h"
#include "training/Network.h"
#include "training/TrainingState.h"
#include "training/testing/DemoPatterns.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include "platform/testing/Screenshots.h"

namespace {

// The inputs in column order. Knots and grids number inputs from 1, so input n is kHousing[n - 1].
const QStringList kHousing = {"FloorArea", "Bedrooms", "AgeYears"};

// Knots are held to 1 up to the pattern count, smoothing to 75 up to 100, the window to 1 up to a
// third of the patterns, and noise to 0 up to 100. The limits that depend on the data move with
// it: 40 knots with 31 patterns become 31, and a window of 50 becomes 10.
TEST(ReadScanSettings, ClampsEachSettingAndRefusesTextThatIsNoNumber) {
  struct Case {
    const char *knots, *smoothing, *window, *noise;
    int32_t patterns;
    const char* refusal;  // nullptr: accepted
    int32_t knotsOut, smoothingOut, windowOut, noiseOut;
  };
  // The eleven-digit values do not fit an int32_t, so a value has to be clamped while it is still
  // wide; narrowing it first could wrap to a number inside the range. "1a" is refused as a whole:
  // a leading digit is not enough.
  const Case cases[] = {
      {"5", "100", "1", "1", 100, nullptr, 5, 100, 1, 1},
      {"0", "60", "50", "150", 30, nullptr, 1, 75, 10, 100},      // 30 / 3 = 10
      {"40", "101", "50", "-3", 31, nullptr, 31, 100, 10, 0},     // 10.33 rounds to 10
      {"2.5", "80.5", "0", "100.5", 100, nullptr, 2, 80, 1, 100},  // halves to even
      {"99999999999", "75", "99999999999", "99999999999", 100, nullptr, 100, 75, 33, 100},
      {"-99999999999", "1", "-99999999999", "-99999999999", 100, nullptr, 1, 75, 1, 0},
      {"x", "100", "1", "1", 100, "Please enter the maximum number of knots", 0, 0, 0, 0},
      {"5", "", "1", "1", 100, "Please enter the smoothing", 0, 0, 0, 0},
      {"5", "100", "1a", "1", 100, "Please enter the window size", 0, 0, 0, 0},
      {"5", "100", "1", "one", 100, "Please enter the noise reduction", 0, 0, 0, 0},
      {"x", "y", "z", "w", 100, "Please enter the maximum number of knots", 0, 0, 0, 0},  // the first one speaks
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.knots) + "/" + c.smoothing + "/" + c.window + "/" + c.noise);
    ScanSettingTexts texts{c.knots, c.smoothing, c.window, c.noise};
    ScanSettings s;
    QString message;
    const bool ok = ReadScanSettings(texts, c.patterns, s, &message);
    if (c.refusal) {
      EXPECT_FALSE(ok);
      EXPECT_EQ(message, c.refusal);
      // A refused row has no settings worth comparing, so its four zeros are fillers that are
      // never looked at.
      continue;
    }
    ASSERT_TRUE(ok);
    EXPECT_EQ(s.maxKnots, c.knotsOut);
    EXPECT_EQ(s.smoothing, c.smoothingOut);
    EXPECT_EQ(s.windowSize, c.windowOut);
    EXPECT_EQ(s.noiseReduction, c.noiseOut);
    // The row count follows the clamped knot number, not the typed one: 0 typed gives 1 knot and 3
    // rows. A count taken before clamping would leave no room for the knot beside Start and End.
    EXPECT_EQ(s.knotRows, c.knotsOut + 2);
    EXPECT_EQ(texts.maxKnots, QString::number(c.knotsOut));
    EXPECT_EQ(texts.windowSize, QString::number(c.windowOut));
  }
}

// The padding is part of the text, so code that compares or shows a kind must expect the trailing
// blanks. Codes 0 and 7 lie just outside the known range and must keep the same width.
TEST(KnotKindName, TwelveCharactersPerKind) {
  EXPECT_EQ(KnotKindName(1), "Start       ");
  EXPECT_EQ(KnotKindName(3), "Max         ");
  EXPECT_EQ(KnotKindName(6), "Heave_down  ");
  EXPECT_EQ(KnotKindName(7), "??          ");
  for (int code = 0; code <= 7; ++code) EXPECT_EQ(KnotKindName(code).size(), 12) << code;
}

// Recomputes one neuron by hand from its weights, so the tests check the curve a neuron draws as
// well as the numbers stored for it. Rows 1 to the input count of WIH hold the input weights, and
// row BiasIndex holds the bias weight.
class KnotNeuronTest : public InspectTest {
 protected:
  // The value of hidden unit j for input 1 at x (other inputs 0).
  static double neuron(int j, double x) {
    const Network& n = network();
    return std::tanh(n.WIH(1, j) * x + n.WIH(n.BiasIndex, j));
  }
};

// The worked peak: a = -0.4, b = 0.2, c = 0.6 gives input weights -2/0.6 and -2/0.4 and bias
// weights -0.2/0.6 and 0.8/0.4; each neuron is worth tanh(1) and -tanh(1) at the knots on
// either side of its midpoint, so together they make a bump of tanh(1) at b.
TEST_F(KnotNeuronTest, APeakMakesTwoNeuronsWorthTanhOneAtTheNeighbouringKnots) {
  buildSmallModel({.inputs = 2});
  Network& n = network();
  const int last = n.LastHidden;
  AddPeakNeurons(1, -0.4, 0.2, 0.6, 3);
  ASSERT_EQ(n.LastHidden, last + 2);
  // The pair is appended in order: P covers the stretch from a to b, Q the stretch from b to c. No
  // bias unit is added or moved by this call, so the two are simply the last hidden units.
  const int P = n.LastHidden - 1, Q = n.LastHidden;
  EXPECT_DOUBLE_EQ(n.WIH(1, P), -2.0 / 0.6);
  EXPECT_DOUBLE_EQ(n.WIH(1, Q), -2.0 / 0.4);
  EXPECT_DOUBLE_EQ(n.WIH(n.BiasIndex, P), -0.2 / 0.6);
  EXPECT_DOUBLE_EQ(n.WIH(n.BiasIndex, Q), 0.8 / 0.4);
  // The weight from the other input must be exactly 0, or the bump at b would shift with the value
  // of an input that has no part in this knot.
  EXPECT_EQ(n.WIH(2, P), 0.0);
  EXPECT_EQ(n.WHO(P), -0.5);
  EXPECT_EQ(n.WHO(Q), 0.5);
  const double t1 = std::tanh(1.0);
  EXPECT_NEAR(neuron(P, -0.4), t1, 1e-12);
  EXPECT_NEAR(neuron(P, 0.2), -t1, 1e-12);
  EXPECT_NEAR(neuron(Q, 0.2), t1, 1e-12);
  EXPECT_NEAR(neuron(Q, 0.6), -t1, 1e-12);
  // Both neurons fall from 1 to -1 as x grows, and their output weights are opposite. Far left
  // that gives -0.5 + 0.5 = 0 and far right 0.5 - 0.5 = 0. At b, P has already fallen and Q has
  // not: -0.5 x -tanh(1) + 0.5 x tanh(1) = tanh(1).
  const auto bump = [&](double x) { return n.WHO(P) * neuron(P, x) + n.WHO(Q) * neuron(Q, x); };
  EXPECT_NEAR(bump(0.2), t1, 1e-12);
  EXPECT_NEAR(bump(-50), 0.0, 1e-12);
  EXPECT_NEAR(bump(50), 0.0, 1e-12);
  // A Min is the same pair turned over.
  AddPeakNeurons(2, -0.4, 0.2, 0.6, 4);
  EXPECT_EQ(n.WHO(n.LastHidden), -0.5);
  EXPECT_EQ(n.WHO(n.LastHidden - 1), 0.5);
}

// a + b = 0 puts the first midpoint at 0: the weights still follow -2/(b - a) and (a + b)/(b - a).
TEST_F(KnotNeuronTest, AMidpointAtZeroStillGetsItsNeuronsAndOnlyATouchingKnotIsSkipped) {
  buildSmallModel({.inputs = 2});
  Network& n = network();
  const int last = n.LastHidden;
  // Here b - a = 0.4 and a + b = 0, so the bias weight is 0 / 0.4 = 0. A zero bias is a valid
  // result and must not be taken as a sign that the neuron is missing.
  AddPeakNeurons(1, -0.2, 0.2, 0.6, 3);
  ASSERT_EQ(n.LastHidden, last + 2);
  EXPECT_DOUBLE_EQ(n.WIH(1, n.LastHidden - 1), -2.0 / 0.4);
  EXPECT_DOUBLE_EQ(n.WIH(n.BiasIndex, n.LastHidden - 1), 0.0);
  EXPECT_DOUBLE_EQ(n.WIH(n.BiasIndex, n.LastHidden), 0.8 / 0.4);
  // The first triple has b = a and the second c = b, and either would divide by zero in one of the
  // two neurons. The whole pair is dropped, not just the half that touches: one neuron alone would
  // leave a lasting step instead of a bump.
  for (auto [a, b, c] : {std::tuple{0.2, 0.2, 0.6}, {-0.4, 0.2, 0.2}}) AddPeakNeurons(1, a, b, c, 3);
  // With c = b the step's end d falls on b as well, whatever the gradient, so its width d - b is 0
  // and no neuron can be made.
  AddHeaveNeuron(1, 0.0, 0.3, 0.3, 5, 2);
  EXPECT_EQ(n.LastHidden, last + 2);
  // d = -0.2 + 0.8 / 2 = 0.2, so the width is 0.4 while the bias weight is 0. What decides whether
  // a neuron is made is the width, not the sum d + b.
  AddHeaveNeuron(1, 0.0, -0.2, 0.6, 5, 2);  // d = 0.2: d + b = 0
  EXPECT_EQ(n.LastHidden, last + 3);
  EXPECT_DOUBLE_EQ(n.WIH(n.BiasIndex, n.LastHidden), 0.0);
}

// A heave at b = 0.2 with the next knot at c = 0.6 and G = 2: d = 0.4, halfway to the next
// knot; the neuron is tanh(1) at b and -tanh(1) at d and changes sign at 0.3 between them.
TEST_F(KnotNeuronTest, AHeaveMakesOneStepWhoseRiseLiesBetweenTheKnotAndD) {
  buildSmallModel({.inputs = 2});
  Network& n = network();
  // d = b + (c - b) / G = 0.2 + 0.4 / 2 = 0.4, which makes the width 0.2, the input weight -10 and
  // the bias weight 3. The sign change is where -10x + 3 = 0, at x = 0.3. A larger G brings d
  // closer to b and makes the step steeper.
  AddHeaveNeuron(1, -0.5, 0.2, 0.6, 5, 2);
  const int Q = n.LastHidden;
  EXPECT_DOUBLE_EQ(n.WIH(1, Q), -2.0 / 0.2);
  EXPECT_DOUBLE_EQ(n.WIH(n.BiasIndex, Q), 0.6 / 0.2);
  EXPECT_EQ(n.WHO(Q), -0.5);
  EXPECT_NEAR(neuron(Q, 0.2), std::tanh(1.0), 1e-12);
  EXPECT_NEAR(neuron(Q, 0.4), -std::tanh(1.0), 1e-12);
  EXPECT_NEAR(neuron(Q, 0.3), 0.0, 1e-12);
  // The step: -0.5 x tanh goes from -0.5 far left to 0.5 far right, a height of 1.
  EXPECT_NEAR(n.WHO(Q) * neuron(Q, 50) - n.WHO(Q) * neuron(Q, -50), 1.0, 1e-12);
  // Taken literally, a gradient of 0 would divide by zero when d is worked out. Counted as 1 it
  // gives d = 0.6 and a width of 0.4. Heave_down differs from Heave_up only in the sign of the
  // output weight.
  AddHeaveNeuron(1, -0.5, 0.2, 0.6, 6, 0);  // a gradient below 1 counts as 1: d = c
  EXPECT_DOUBLE_EQ(n.WIH(1, n.LastHidden), -2.0 / 0.4);
  EXPECT_EQ(n.WHO(n.LastHidden), 0.5);
}

// Each row is input, position, kind. The rows of a scan run from a Start to an End, and a special
// knot takes its a and c from the rows directly before and after it, so the order of the rows
// matters and sorting them otherwise would change the neurons.
std::vector<Knot> handKnots() {
  return {{1, -1, 1}, {1, 0, 3}, {1, 1, 2},     // input 1: a Max at 0
          {2, -1, 1}, {2, 0.5, 5}, {2, 1, 2},   // input 2: a step up at 0.5
          {2, -1, 1}, {2, 1, 2}};               // Start straight to End: nothing
}

TEST_F(KnotNeuronTest, ScanningTheOutputStartsAFreshLayerFromTheKnots) {
  buildSmallModel({.inputs = 2});
  Network& n = network();
  std::vector<int> asked;
  KnotBuild build;
  build.useInput = [&](int input) {
    asked.push_back(input);
    return true;
  };
  BuildNetworkFromKnots(false, handKnots(), build);
  // Eight rows lead to two questions, in knot order. Start and End rows do not ask, and neither
  // does the second run of input 2, which has nothing between its ends.
  EXPECT_EQ(asked, (std::vector<int>{1, 2}));
  // The old bias unit of the fresh pair comes first, then the peak's two neurons, the step,
  // and a new bias unit.
  ASSERT_EQ(n.LastHidden - n.FirstHidden, 4);
  // FirstHidden and LastHidden are both inclusive, so a difference of 4 means 5 units.
  EXPECT_EQ(n.HiddenCount, 5);
  const int f = n.FirstHidden;
  // The Max at 0 has neighbours at -1 and 1, so both stretches are 1 wide: input weights -2 / 1,
  // bias weights (-1 + 0) / 1 = -1 and (0 + 1) / 1 = 1. With two inputs the bias row is number 3.
  EXPECT_DOUBLE_EQ(n.WIH(1, f + 1), -2.0);
  EXPECT_DOUBLE_EQ(n.WIH(3, f + 1), -1.0);
  EXPECT_DOUBLE_EQ(n.WIH(1, f + 2), -2.0);
  EXPECT_DOUBLE_EQ(n.WIH(3, f + 2), 1.0);
  // The step at 0.5 has its next knot at 1, and the default gradient of 2 puts d at 0.75. The
  // width is 0.25, the input weight -8 and the bias weight 1.25 / 0.25 = 5.
  EXPECT_DOUBLE_EQ(n.WIH(2, f + 3), -2.0 / 0.25);
  EXPECT_DOUBLE_EQ(n.WIH(3, f + 3), 1.25 / 0.25);
  EXPECT_EQ(n.WHO(f + 3), -0.5);
  EXPECT_EQ(n.WHO(n.LastHidden), 0.1);
  // The loop stops short of the last unit, which is the new bias unit. The units before it must
  // all have a linear flag of 0, since the weights from the knots assume tanh.
  for (int j = f; j < n.LastHidden; ++j) EXPECT_EQ(n.LinearFlags(j), 0.0) << j;
  // The best error starts level with the error of the new weights. A best value left from an
  // earlier network could be lower than this one and would then be compared with weights it never
  // belonged to.
  EXPECT_EQ(evaluation().BestErrorTr, evaluation().ErrorTr);
  // An unticked input adds nothing.
  buildSmallModel({.inputs = 2});
  build.useInput = [](int input) { return input != 2; };
  BuildNetworkFromKnots(false, handKnots(), build);
  EXPECT_EQ(network().LastHidden - network().FirstHidden, 3);
}

TEST_F(KnotNeuronTest, ATwoClassOutputStepsWhereARegressionPeaks) {
  buildSmallModel({.inputs = 2, .classifier = true});
  QStringList notes;
  // useInput stays unset here, and neurons are still made: an empty function counts as every input
  // being used.
  KnotBuild build;
  build.notify = [&](const QString& text) { notes << text; };
  // For a two-class output the Max is handled as a Heave_down and the Min as a Heave_up, one
  // neuron each instead of two. The knot of unknown kind 9 makes no neuron but still serves as a
  // neighbour: it is the c of the Min at 0.4, which gives d = 0.5.
  const std::vector<Knot> knots = {{1, -1, 1}, {1, -0.2, 3}, {1, 0.4, 4}, {1, 0.6, 9}, {1, 1, 2}};
  BuildNetworkFromKnots(false, knots, build);
  const Network& n = network();
  // Old bias unit, a step down at -0.2 (to 0.4, d = 0.1), a step up at 0.4 (to 0.6, d = 0.5).
  ASSERT_EQ(n.LastHidden - n.FirstHidden, 3);
  const int f = n.FirstHidden;
  EXPECT_EQ(n.WHO(f + 1), 0.5);
  EXPECT_DOUBLE_EQ(n.WIH(1, f + 1), -2.0 / 0.3);
  EXPECT_EQ(n.WHO(f + 2), -0.5);
  EXPECT_DOUBLE_EQ(n.WIH(1, f + 2), -2.0 / (0.5 - 0.4));
  EXPECT_EQ(notes, QStringList{"Unknown Knottype 9"});
}

// Scanning the errors adds to the trained network: its neurons stay where they are and its
// bias unit stays last with its output weight, so with the knot neurons' output weights at
// 0 the network gives its old outputs.
TEST_F(KnotNeuronTest, ScanningTheErrorsKeepsTheTrainedNetwork) {
  loadDemoPatterns({"housing.csv", kHousing, "Price", 60, 5, false, 4}, ui);
  Network& n = network();
  const std::vector<double> before = networkOutputs();
  // The last unit is the bias unit, so this difference counts the trained neurons without it. The
  // bias unit's output weight is saved separately because its index changes when the knot neurons
  // are put in before it.
  const int first = n.FirstHidden, trained = n.LastHidden - n.FirstHidden;
  std::vector<double> kept;
  for (int j = first; j < n.LastHidden; ++j) {
    // For each neuron the weights go in row by row with the output weight last. The comparison
    // after the build walks through kept with a single running index, so it has to read in the
    // same order.
    for (int r = 1; r <= n.BiasIndex; ++r) kept.push_back(n.WIH(r, j));
    kept.push_back(n.WHO(j));
  }
  const double biasWeight = n.WHO(n.LastHidden);
  // No callbacks are given, so all inputs are used and no notes are passed on. The knots add three
  // neurons: two for the Max and one for the step.
  BuildNetworkFromKnots(true, handKnots(), KnotBuild{});
  ASSERT_EQ(n.LastHidden - n.FirstHidden, trained + 3);
  size_t at = 0;
  for (int j = first; j < first + trained; ++j) {
    for (int r = 1; r <= n.BiasIndex; ++r) EXPECT_EQ(n.WIH(r, j), kept[at++]);
    EXPECT_EQ(n.WHO(j), kept[at++]);
  }
  EXPECT_EQ(n.WHO(n.LastHidden), biasWeight);
  // This index belonged to the bias unit before the build. It now holds the first neuron of the
  // Max, with input weight -2 / (0 - (-1)).
  EXPECT_DOUBLE_EQ(n.WIH(1, first + trained), -2.0);
  // With these weights at 0 the new neurons add nothing to the output sum, so any difference in
  // the outputs would have to come from a trained weight or the bias unit having changed.
  for (int j = first + trained; j < n.LastHidden; ++j) n.WHO(j) = 0;
  const std::vector<double> after = networkOutputs();
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) EXPECT_NEAR(after[i], before[i], 1e-12) << i;
}

class NetFinderWindowTest : public InspectTest {
 protected:
  // The finder goes first, then the training window that Set Net may have opened, and the shared
  // fixture last, so no window outlives the state set up for it.
  void TearDown() override {
    window.reset();
    unloadForm(QStringLiteral("frmTrain"));
    InspectTest::TearDown();
  }
  formNetFinder& open() {
    registerWorkbenchWindows();  // "Set Net" opens the training window through the registry
    window = std::make_unique<formNetFinder>();
    window->show();
    return *window;
  }
  template <typename T = QWidget>
  T* child(const char* name) const {
    // The lookup goes by object name, and a name that is not found is reported but still returned
    // as null. Callers use the result at once, so they must pass names that exist in the window.
    T* found = window->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  QLineEdit* edit(const char* name) const { return child<QLineEdit>(name); }
  void click(const char* name) const { child<QAbstractButton>(name)->click(); }
  // Settings under which the housing table shows special points.
  void scanForPoints() const {
    edit("txtMaxKNots")->setText("3");
    edit("txtSmoothing")->setText("75");
    edit("txtWindowSize")->setText("10");
    edit("txtNoiseReduction")->setText("1");
    click("cmdOK");
  }
  std::unique_ptr<formNetFinder> window;
};

TEST_F(NetFinderWindowTest, FiveMillionPatternsAreAllowedAndOneMoreIsNot) {
  appState().DllsUsable = true;
  patternSet().PatternCount = 5000000;
  // The size check runs in the constructor, before the window is shown, so building it is enough
  // to see the message and the state of the buttons.
  window = std::make_unique<formNetFinder>();
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_TRUE(child<QPushButton>("cmdOK")->isEnabled());
  EXPECT_TRUE(openForms().NetFinderOpen);
  patternSet().PatternCount = 5000001;
  window = std::make_unique<formNetFinder>();
  EXPECT_EQ(boxes.prompts(), QStringList{"This function is limited to data with less than 5000000 values."});
  EXPECT_FALSE(child<QPushButton>("cmdOK")->isEnabled());
  EXPECT_FALSE(child<QPushButton>("cmdSetWeights")->isEnabled());
  // The count was set without records behind it, so it goes back to 0 before the windows and the
  // fixture are torn down.
  patternSet().PatternCount = 0;
}

TEST_F(NetFinderWindowTest, ActivationWarnsWithoutTheLibraryAndShowsTheInstructions) {
  // The flag has to be set before open(), because the warning is raised while the window is being
  // shown.
  appState().DllsUsable = false;
  open();
  ASSERT_EQ(boxes.prompts(), QStringList{"MISSING DLL - THIS WON'T WORK"});
  EXPECT_EQ(boxes.shown()[0].buttons & vbCritical, vbCritical);
  EXPECT_TRUE(child<QLabel>("lblInstructions")->text().startsWith("This feature selects the network topolgy"));
  EXPECT_TRUE(window->netFinderFile().endsWith("netfinder.txt"));
  EXPECT_TRUE(child<Grid>("vaSpread1")->isHidden());
  EXPECT_FALSE(child<QPushButton>("cmdSetWeights")->isEnabled());
}

TEST_F(NetFinderWindowTest, TheHousingScanFillsBothGridsAndSetNetBuildsItsKnotsNeurons) {
  loadDemoPatterns({"housing.csv", kHousing, "Price", 120, 5, false, 3}, ui);
  appState().DllsUsable = true;
  registerWorkbenchWindows();
  auto* main = new frmMain;
  setMainForm(main);
  open();
  edit("txtMaxKNots")->setText("0");
  edit("txtSmoothing")->setText("60");
  edit("txtWindowSize")->setText("50");
  edit("txtNoiseReduction")->setText("150");
  click("cmdOK");
  EXPECT_EQ(edit("txtMaxKNots")->text(), "1");
  EXPECT_EQ(edit("txtSmoothing")->text(), "75");
  EXPECT_EQ(edit("txtWindowSize")->text(), "40");
  EXPECT_EQ(edit("txtNoiseReduction")->text(), "100");
  boxes.clear();  // the note on the changed settings
  // Smoothing is not typed again: the field still holds the 75 that the first scan wrote back. All
  // four values are now in range, so the second scan must run without a box.
  edit("txtMaxKNots")->setText("3");
  edit("txtWindowSize")->setText("10");
  edit("txtNoiseReduction")->setText("1");
  click("cmdOK");
  ASSERT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  const std::vector<Knot>& knots = window->knotTable();
  ASSERT_FALSE(knots.empty());
  Grid* knotGrid = child<Grid>("vaSpread1");
  Grid* inputGrid = child<Grid>("vaSpread2");
  EXPECT_FALSE(knotGrid->isHidden());
  ASSERT_EQ(knotGrid->maxRows(), int(knots.size()));
  int specials = 0;
  for (size_t k = 0; k < knots.size(); ++k) {
    // Grid rows count from 1 and the knot table from 0.
    const int row = int(k) + 1, input = int(knots[k].input);
    EXPECT_EQ(knotGrid->text(1, row), QString::number(input));
    EXPECT_EQ(knotGrid->text(2, row), kHousing[input - 1]);
    EXPECT_EQ(knotGrid->text(3, row), KnotKindName(int(knots[k].kind)));
    const PatternSet& p = patternSet();
    // A position runs from -1 to 1 and is shown in the units of the field: -1 is the field's
    // minimum, 1 its maximum, and 0 the middle. Adding 1 and halving turns it into a share of the
    // range.
    const double field = p.FieldMin(input) + (p.FieldMax(input) - p.FieldMin(input)) * (knots[k].position + 1) / 2;
    EXPECT_EQ(knotGrid->text(4, row), QString::number(field, 'f', 3));
    specials += knots[k].kind >= 3 ? 1 : 0;
  }
  // The first row stands for all inputs together and carries the total, so input n is in row n +
  // 1. The columns are tick, number of special points, filter button and name.
  ASSERT_EQ(inputGrid->maxRows(), 4);
  EXPECT_EQ(inputGrid->text(4, 1), "ALL");
  EXPECT_EQ(inputGrid->text(2, 1), QString::number(specials));
  for (int r = 1; r <= 4; ++r) EXPECT_TRUE(inputGrid->isChecked(1, r)) << r;
  EXPECT_TRUE(child<QPushButton>("cmdSetWeights")->isEnabled());

  // Ticks: one input off takes "ALL" off; on again puts it back.
  inputGrid->setChecked(1, 3, false);
  // Setting the tick changes only the cell. The signal is what makes the window react, so each
  // change needs both steps, as a click by the user would give.
  emit inputGrid->buttonClicked(1, 3);
  EXPECT_FALSE(inputGrid->isChecked(1, 1));
  inputGrid->setChecked(1, 3, true);
  emit inputGrid->buttonClicked(1, 3);
  EXPECT_TRUE(inputGrid->isChecked(1, 1));
  inputGrid->setChecked(1, 1, false);
  emit inputGrid->buttonClicked(1, 1);
  EXPECT_TRUE(inputGrid->isChecked(1, 1)) << "ALL stays ticked while every input is";
  // The filter narrows what the grid shows and leaves the knot table whole. The neurons expected
  // below therefore come from the knots of all inputs, although only those of the first are
  // visible.
  emit inputGrid->buttonClicked(3, 2);  // Filter: the first input's knots only
  int firstInput = 0;
  for (const Knot& k : knots) firstInput += k.input == 1 ? 1 : 0;
  EXPECT_EQ(knotGrid->maxRows(), firstInput);

  // The neurons each special point should make, by the formulas; a neuron identical to the
  // one before it (a Min and the Max after it share the stretch between them) goes.
  struct Made { int input; double w, bias, out; };
  std::vector<Made> expected;
  // The first and last rows are left out because they have no neighbour on one side; they are a
  // Start and an End and make no neurons anyway.
  for (size_t k = 1; k + 1 < knots.size(); ++k) {
    const int t = int(knots[k].kind), input = int(knots[k].input);
    if (t < 3 || t > 6) continue;
    const double a = knots[k - 1].position, b = knots[k].position, c = knots[k + 1].position;
    if (t == 3 || t == 4) {
      if (b != a && c != b) {
        expected.push_back({input, -2 / (b - a), (a + b) / (b - a), t == 3 ? -0.5 : 0.5});
        expected.push_back({input, -2 / (c - b), (b + c) / (c - b), t == 3 ? 0.5 : -0.5});
      }
    } else {
      const double d = b + (c - b) / 2;
      expected.push_back({input, -2 / (d - b), (d + b) / (d - b), t == 5 ? -0.5 : 0.5});
    }
  }
  // After an erase k stays where it is, so the neuron that moved up is compared with the same left
  // neighbour. Example: a Min at -0.2 followed by a Max at 0.4 gives -2 / 0.6, 0.2 / 0.6 and -0.5
  // from both knots. Exact comparison works because both are computed from the same two positions.
  for (size_t k = 1; k < expected.size();) {
    const Made& x = expected[k - 1];
    const Made& y = expected[k];
    if (x.input == y.input && x.w == y.w && x.bias == y.bias && x.out == y.out) expected.erase(expected.begin() + long(k));
    else ++k;
  }
  network().LearningRateWIH = 0.7;
  click("cmdSetWeights");
  const Network& n = network();
  // The rate of 0.7 is brought down to 0.07 for weights that already have their shape from the
  // knots, and the output rate is a tenth of the new value, not of the old one.
  EXPECT_DOUBLE_EQ(n.LearningRateWIH, 0.07);
  EXPECT_DOUBLE_EQ(n.LearningRateWHO, 0.007);
  ASSERT_EQ(n.LastHidden - n.FirstHidden, int(expected.size()) + 1);
  for (size_t k = 0; k < expected.size(); ++k) {
    // The unit at FirstHidden is the old bias unit of the fresh layer, so the knot neurons start
    // one further on. The new bias unit after them makes up the rest of the difference checked
    // above.
    const int j = n.FirstHidden + 1 + int(k);
    EXPECT_DOUBLE_EQ(n.WIH(expected[k].input, j), expected[k].w) << k;
    EXPECT_DOUBLE_EQ(n.WIH(n.BiasIndex, j), expected[k].bias) << k;
    EXPECT_EQ(n.WHO(j), expected[k].out) << k;
  }
  EXPECT_EQ(appState().CurrentView, "Train");
  QWidget* train = loadedForm(QStringLiteral("frmTrain"));
  ASSERT_NE(train, nullptr);
  EXPECT_TRUE(train->isVisibleTo(main));
  EXPECT_FALSE(window->isVisible());
  EXPECT_TRUE(main->toolbarButton("train")->isChecked());
  // The order matters: the training window goes while its main window still exists, the fixture's
  // ui is put back, and the main form is unregistered before it is deleted, so nothing keeps a
  // pointer to a deleted window.
  unloadForm(QStringLiteral("frmTrain"));
  setTrainingUi(&ui);
  setMainForm(nullptr);
  window.reset();
  delete main;
}

// A typed setting that the scan cannot use as it stands is changed, and the user is told
// which field, what was typed and what is used; the scan still runs.
// Field names longer than the grids' headings and values of three whole digits (a medical
// table's "pregnancies" and "glucose" up to 199), in the font of a desktop session: every
// name and value of both grids is shown whole.
TEST_F(NetFinderWindowTest, LongNamesAndLargeValuesShowWholeInBothGrids) {
  // The font belongs to the whole application, so it is kept and put back before the final check;
  // otherwise later tests would measure their windows in it.
  const QFont kept = QApplication::font();
  QFont desktop(QStringLiteral("DejaVu Sans"));
  desktop.setPointSize(10);
  QApplication::setFont(desktop);
  loadDemoPatterns({"housing.csv", kHousing, "Price", 120, 5, false, 3}, ui);
  dataSelection().InputNames = {"pregnancies", "glucose_tolerance", "diastolic_pressure"};
  for (int c = 1; c <= 3; ++c) {
    // With this range a knot at position 0 reads 44 + 155 / 2 = 121.5 and is shown as "121.500",
    // seven characters wide.
    patternSet().FieldMin(c) = 44.0;
    patternSet().FieldMax(c) = 199.0;
  }
  appState().DllsUsable = true;
  open();
  scanForPoints();
  // Pending layout and resize events have to run first, or the column widths would be measured
  // before they are settled.
  QCoreApplication::processEvents();
  QStringList found;
  for (const char* name : {"vaSpread1", "vaSpread2"}) {
    Grid* grid = child<Grid>(name);
    ASSERT_GT(grid->maxRows(), 1) << name;
    found << clippedCells(QStringLiteral("formNetFinder"), grid);
  }
  QApplication::setFont(kept);
  EXPECT_TRUE(found.isEmpty()) << found.join('\n').toStdString();
}

TEST_F(NetFinderWindowTest, AChangedSettingIsNamedWithTheTypedAndTheUsedValue) {
  loadDemoPatterns({"housing.csv", kHousing, "Price", 120, 5, false, 3}, ui);
  appState().DllsUsable = true;
  open();
  struct Case { const char *knots, *smoothing, *window, *noise; QStringList said; };
  // Values that are changed share one box, with one line per field in the order of the fields; a
  // value used as typed gets no line. Rounding counts as a change too, so 2.5 is reported although
  // it lies within the limits.
  const Case cases[] = {
      {"5", "80", "1", "1", {}},
      {"5", "10", "1", "1", {"Smoothing %: 10 was typed, 75 is used."}},
      {"5", "101", "1", "1", {"Smoothing %: 101 was typed, 100 is used."}},
      {"0", "100", "1", "1", {"Max SPs per Variable: 0 was typed, 1 is used."}},
      {"2.5", "100", "1", "1", {"Max SPs per Variable: 2.5 was typed, 2 is used."}},
      {"5", "100", "50", "1", {"Starting Window Size: 50 was typed, 40 is used."}},  // 120 / 3
      {"5", "60", "1", "150", {"Smoothing %: 60 was typed, 75 is used.\r\nNoise Reduction: 150 was typed, 100 is used."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.knots) + "/" + c.smoothing + "/" + c.window + "/" + c.noise);
    // The same window serves every case and the scan writes clamped values back, so all four
    // fields are typed anew each time.
    edit("txtMaxKNots")->setText(c.knots);
    edit("txtSmoothing")->setText(c.smoothing);
    edit("txtWindowSize")->setText(c.window);
    edit("txtNoiseReduction")->setText(c.noise);
    boxes.clear();
    click("cmdOK");
    EXPECT_EQ(boxes.prompts(), c.said);
    EXPECT_TRUE(child<QPushButton>("cmdSetWeights")->isEnabled());
  }
  EXPECT_EQ(edit("txtSmoothing")->text(), "75");
  EXPECT_EQ(edit("txtNoiseReduction")->text(), "100");
}

TEST_F(NetFinderWindowTest, ALowLearningRateStaysAndTheOutputRateIsATenth) {
  loadDemoPatterns({"housing.csv", kHousing, "Price", 120, 5, false, 3}, ui);
  appState().DllsUsable = true;
  open();
  scanForPoints();
  // A rate this low is left alone, unlike the 0.7 of the housing scan, but the output rate is
  // still derived from it: 0.05 / 10 = 0.005.
  network().LearningRateWIH = 0.05;
  click("cmdSetWeights");
  EXPECT_DOUBLE_EQ(network().LearningRateWIH, 0.05);
  EXPECT_DOUBLE_EQ(network().LearningRateWHO, 0.005);
  EXPECT_NE(loadedForm(QStringLiteral("frmTrain")), nullptr);
  unloadForm(QStringLiteral("frmTrain"));
  setTrainingUi(&ui);
}

TEST_F(NetFinderWindowTest, MoreThanFiftyNeuronsAreAskedAboutAndNoChangesNothing) {
  loadDemoPatterns({"housing.csv", kHousing, "Price", 60, 5, false, 3}, ui);
  appState().DllsUsable = true;
  open();
  click("cmdOK");
  Grid* inputGrid = child<Grid>("vaSpread2");
  // The number in the question is added up from the grid's cells, not from the knot table, so
  // writing 30 and 21 into them is enough to pass the limit with 51.
  inputGrid->setText(2, 2, "30");
  inputGrid->setText(2, 3, "21");
  // This is a copy, not a reference: network() is changed in place, and a reference would compare
  // it with itself.
  const Network before = network();
  boxes.answer(vbNo);
  click("cmdSetWeights");
  ASSERT_EQ(boxes.prompts(), QStringList{"There are 51  neurons!\r\nAre you sure you want this configuration?"});
  EXPECT_EQ(boxes.shown()[0].buttons, vbYesNo | vbQuestion);
  EXPECT_EQ(network().LastHidden, before.LastHidden);
  EXPECT_EQ(network().LearningRateWIH, before.LearningRateWIH);
  EXPECT_EQ(loadedForm(QStringLiteral("frmTrain")), nullptr);
  boxes.clear();
  // Row 3 holds the 21, so unticking it leaves 30, which is below the limit. The build then goes
  // ahead from the knots really found.
  inputGrid->setChecked(1, 3, false);  // 30 ticked: no question
  emit inputGrid->buttonClicked(1, 3);
  click("cmdSetWeights");
  EXPECT_TRUE(boxes.shown().empty());
  unloadForm(QStringLiteral("frmTrain"));
  setTrainingUi(&ui);
}

// A network with training behind it is not replaced without a question; No keeps it whole.
TEST_F(NetFinderWindowTest, SetNetAsksBeforeItReplacesATrainedNetwork) {
  loadDemoPatterns({"housing.csv", kHousing, "Price", 120, 5, false, 4}, ui);
  appState().DllsUsable = true;
  // An epoch above 0 is what marks the network as trained; the weights themselves are not examined
  // for it.
  trainingState().Epoch = 423;
  open();
  scanForPoints();
  // Without special points Set Net would stop with a different message and never reach the
  // question, so this has to hold first.
  ASSERT_GT(child<Grid>("vaSpread2")->text(2, 1).toInt(), 0);
  const Network before = network();
  boxes.answer(vbNo);
  click("cmdSetWeights");
  ASSERT_EQ(boxes.prompts(), QStringList{"Set Net replaces the trained network with a new, untrained one.\r\n"
                                         "Replace the trained network?"});
  EXPECT_EQ(boxes.shown()[0].buttons, vbYesNo | vbQuestion);
  const Network& n = network();
  ASSERT_EQ(n.LastHidden, before.LastHidden);
  // The loop includes the last unit, so the bias unit is compared as well.
  for (int j = n.FirstHidden; j <= n.LastHidden; ++j) {
    for (int r = 1; r <= n.BiasIndex; ++r) EXPECT_EQ(n.WIH(r, j), before.WIH(r, j)) << r << "," << j;
    EXPECT_EQ(n.WHO(j), before.WHO(j)) << j;
  }
  EXPECT_EQ(n.LearningRateWIH, before.LearningRateWIH);
  EXPECT_EQ(trainingState().Epoch, 423);
  EXPECT_EQ(loadedForm(QStringLiteral("frmTrain")), nullptr);
  // Yes goes on and builds from the knots.
  boxes.clear();
  boxes.answer(vbYes);
  click("cmdSetWeights");
  EXPECT_EQ(boxes.shown().size(), 1u);
  // The epoch goes back to 0 because the fresh layer has no training behind it, and the next Set
  // Net would therefore not ask again.
  EXPECT_EQ(trainingState().Epoch, 0);
  EXPECT_NE(loadedForm(QStringLiteral("frmTrain")), nullptr);
  unloadForm(QStringLiteral("frmTrain"));
  setTrainingUi(&ui);
}

// Scanning the errors changes a trained network too (new neurons, best weights, learning
// rate): it is asked about, and No keeps the network, its best weights and its rate.
TEST_F(NetFinderWindowTest, SetNetOnTheErrorScanAsksBeforeItChangesATrainedNetwork) {
  loadDemoPatterns({"housing.csv", kHousing, "Price", 120, 5, false, 4}, ui);
  appState().DllsUsable = true;
  trainingState().Epoch = 423;
  open();
  // The choice between output and errors has to be made before the scan, since the scan is what
  // records which of the two its knots belong to.
  child<QRadioButton>("optOutOrRedsidual(1)")->click();
  scanForPoints();
  ASSERT_TRUE(window->scanErrors());
  const Network before = network();
  boxes.clear();
  boxes.answer(vbNo);
  click("cmdSetWeights");
  ASSERT_EQ(boxes.prompts(), QStringList{"Set Net adds new neurons to the trained network and replaces its best "
                                         "weights.\r\nChange the trained network?"});
  EXPECT_EQ(boxes.shown()[0].buttons, vbYesNo | vbQuestion);
  const Network& n = network();
  ASSERT_EQ(n.LastHidden, before.LastHidden);
  for (int j = n.FirstHidden; j <= n.LastHidden; ++j) {
    for (int r = 1; r <= n.BiasIndex; ++r) {
      EXPECT_EQ(n.WIH(r, j), before.WIH(r, j)) << r << "," << j;
      // The best weights may not have been stored yet, and an empty matrix must not be indexed.
      if (!before.BestTrainWIH.empty()) {
        EXPECT_EQ(n.BestTrainWIH(r, j), before.BestTrainWIH(r, j)) << r << "," << j;
      }
    }
    EXPECT_EQ(n.WHO(j), before.WHO(j)) << j;
  }
  EXPECT_EQ(n.LearningRateWIH, before.LearningRateWIH);
  EXPECT_EQ(trainingState().Epoch, 423);
  EXPECT_EQ(loadedForm(QStringLiteral("frmTrain")), nullptr);
}

// No special point on any ticked input: nothing to build, and the network stays.
TEST_F(NetFinderWindowTest, SetNetWithoutSpecialPointsSaysSoAndKeepsTheNetwork) {
  loadDemoPatterns({"housing.csv", kHousing, "Price", 120, 5, false, 4}, ui);
  appState().DllsUsable = true;
  trainingState().Epoch = 423;
  open();
  scanForPoints();
  Grid* inputGrid = child<Grid>("vaSpread2");
  const Network before = network();
  struct Case { const char* what; std::function<void()> arrange; };
  // The two cases share one grid and run in this order. The first sets every count to 0; the
  // second gives the inputs counts again and removes the ticks, so that only the missing ticks can
  // be the reason for the refusal.
  const Case cases[] = {
      {"no points found", [&] { for (int r = 1; r <= inputGrid->maxRows(); ++r) inputGrid->setText(2, r, "0"); }},
      {"every input unticked", [&] {
         for (int r = 2; r <= inputGrid->maxRows(); ++r) inputGrid->setText(2, r, "2");
         for (int r = 1; r <= inputGrid->maxRows(); ++r) inputGrid->setChecked(1, r, false);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange();
    boxes.clear();
    click("cmdSetWeights");
    // Although the epoch is 423, the question about the trained network does not appear: finding
    // nothing to build is decided earlier.
    EXPECT_EQ(boxes.prompts(), QStringList{"No ticked input has special points: there is no network to set."});
    EXPECT_EQ(network().LastHidden, before.LastHidden);
    EXPECT_EQ(network().WIH(1, before.FirstHidden), before.WIH(1, before.FirstHidden));
    EXPECT_EQ(trainingState().Epoch, 423);
    EXPECT_EQ(loadedForm(QStringLiteral("frmTrain")), nullptr);
  }
}

TEST_F(NetFinderWindowTest, ScanningTheErrorsFromTheWindowKeepsTheTrainedNeurons) {
  loadDemoPatterns({"housing.csv", kHousing, "Price", 120, 5, false, 4}, ui);
  appState().DllsUsable = true;
  Network& n = network();
  const int trained = n.LastHidden - n.FirstHidden;
  const double firstWeight = n.WIH(1, n.FirstHidden), biasWeight = n.WHO(n.LastHidden);
  open();
  child<QRadioButton>("optOutOrRedsidual(1)")->click();
  click("cmdOK");
  EXPECT_TRUE(window->scanErrors());
  click("cmdSetWeights");
  // The scan runs at the default settings and its number of points is not fixed here, so the check
  // is only that no trained neuron is lost. The first weight and the bias unit's output weight
  // show that both ends of the layer were kept.
  EXPECT_GE(n.LastHidden - n.FirstHidden, trained);
  EXPECT_EQ(n.WIH(1, n.FirstHidden), firstWeight);
  EXPECT_EQ(n.WHO(n.LastHidden), biasWeight);
  unloadForm(QStringLiteral("frmTrain"));
  setTrainingUi(&ui);
}

TEST_F(NetFinderWindowTest, PictureWhenAsked) {
  const ScreenshotFolder folder;
  loadDemoPatterns({"housing.csv", kHousing, "Price", 120, 5, false, 3}, ui);
  appState().DllsUsable = true;
  open();
  window->resize(1000, 650);
  click("cmdOK");
  EXPECT_TRUE(folder.save(window, "formNetFinder.png"));
}

// The turning-point routine's progress counters.
class FinderProgressTest : public ::testing::Test {
 protected:
  // The progress procedures find the finder by its registered name and the boxes by their object
  // names, so a plain widget with two line edits is enough. The names must match those in the real
  // window letter for letter.
  void SetUp() override {
    auto* w = new QWidget;
    for (const char* box : {"txtProgressVarNun", "txtProgressPatNum"}) (new QLineEdit(w))->setObjectName(box);
    registerForm("formNetFinder", w);
  }
  void TearDown() override {
    unloadForm("formNetFinder");
    // Qt carries out a deleteLater only when its event is delivered, and no event loop runs here.
    // Sending these events by hand makes sure the widget is gone before the next test registers
    // its own.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  static QString textOf(const char* box) {
    return loadedForm("formNetFinder")->findChild<QLineEdit*>(box)->text();
  }
  ScopedMsgBoxResponder boxes;
};

TEST_F(FinderProgressTest, EachProcedureShowsTheCounterInItsOwnBox) {
  struct Case { void (*procedure)(int32_t*); const char* box; };
  const Case cases[] = {
      {ProgressVariableNumber, "txtProgressVarNun"},
      {ProgressPatternNumber, "txtProgressPatNum"},
  };
  int32_t value = 7;
  for (const Case& c : cases) {
    // Each procedure gets its own number, 7 and then 8, so text left over from the other one could
    // not pass. The counter is handed over by pointer and must come back unchanged, because the
    // scanning routine goes on using it.
    int32_t counter = value;
    c.procedure(&counter);
    EXPECT_EQ(textOf(c.box), QString::number(value)) << c.box;
    EXPECT_EQ(counter, value) << c.box;  // a running build is never asked to stop
    ++value;
  }
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(FinderProgressTest, AProcedureWithoutItsWindowChangesNothing) {
  // Called by hand to remove the form before the procedure runs. SetUp at the end registers it
  // again, so the regular TearDown finds a form to unload.
  TearDown();
  int32_t counter = 9;
  ProgressVariableNumber(&counter);
  EXPECT_EQ(counter, 9);
  SetUp();
}

}  // namespace
