// The training window's graphs under the mouse, driven by mouse events at user coordinates
// on the real picture boxes after a short training run on the demo housing table.
#include "training/frmTrain.h"
#include "training/frmTrainMouse.h"

#include "data/PatternSet.h"
#include "platform/PictureBox.h"
#include "platform/office/DesktopOpen.h"
#include "platform/office/Workbook.h"
#include "platform/office/ZipPackage.h"
#include "platform/testing/Responders.h"
#include "shell/frmMain.h"
#include "shell/WorkbenchWindows.h"
#include "training/Evaluation.h"
#include "training/GraphMouse.h"
#include "training/GraphState.h"
#include "training/Network.h"
#include "training/TrainingSets.h"
#include "training/TrainingState.h"
#include "training/graphs/XLGeneration.h"
#include "training/testing/DemoPatterns.h"
#include "training/testing/StopAtEpoch.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>
#include "platform/testing/Demos.h"

namespace {

// Builds a main window and a training window for each test, trains briefly, sends mouse events to
// the picture boxes and compares the shared pattern, training and graph state with what the
// gesture should give. Mouse turns user coordinates into pixel events, while currentSets and
// excludedPatterns take snapshots. The fixture TrainWindowMouse answers the exclusion popup with
// whatever menuChoice holds at that moment. TrainWindowExport builds on it and reads back the
// workbooks that the toolbar button writes. Much of the state is global, so TearDown restores the
// hooks and resets the training records.
const QStringList kHousingInputs = {"FloorArea", "Bedrooms", "AgeYears", "DistanceToCentre", "GardenArea"};
constexpr int kPatterns = 60;

// Presses, moves and releases on a picture box at user coordinates, as the mouse does.
class Mouse {
 public:
  explicit Mouse(PictureBox* pic) : pic_(pic) {}
  void press(Qt::MouseButton button, double x, double y) {
    // Set before sending, because Qt counts the pressed button among the held buttons of its own
    // press event; release clears it first for the opposite reason.
    held_ = button;
    send(QEvent::MouseButtonPress, button, held_, x, y);
  }
  void move(double x, double y) { send(QEvent::MouseMove, Qt::NoButton, held_, x, y); }
  void release(double x, double y) {
    const Qt::MouseButton button = held_;
    held_ = Qt::NoButton;
    send(QEvent::MouseButtonRelease, button, Qt::NoButton, x, y);
  }
  void click(Qt::MouseButton button, double x, double y) {
    move(x, y);
    press(button, x, y);
    release(x, y);
  }
  // Press at `from`, move through the points, release at the last.
  void drag(Qt::MouseButton button, double from, const std::vector<double>& through, double y = 0) {
    move(from, y);
    press(button, from, y);
    for (double x : through) move(x, y);
    // The path needs at least one point, since back() on an empty vector is undefined.
    release(through.back(), y);
  }

 private:
  void send(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, double x, double y) {
    // Worked out anew for each event, so a redraw that changes the box's scale between two events
    // is followed.
    const QPointF pixel = pic_->toPixels(x, y);
    QMouseEvent event(type, pixel, pic_->mapToGlobal(pixel), button, buttons, Qt::NoModifier);
    // Delivered before sendEvent returns, so the event can live on the stack and a test can check
    // the result on the next line.
    QCoreApplication::sendEvent(pic_, &event);
  }
  PictureBox* pic_;
  // Sent as the held buttons of each move, which is what tells a drag from plain hovering.
  Qt::MouseButton held_ = Qt::NoButton;
};

// The training and test lists and the exclusion flags, to compare before and after.
struct Sets {
  std::vector<int32_t> train, test;
  std::vector<bool> excluded;
  // Compares element by element, so a changed order within a list counts as a difference too.
  bool operator==(const Sets&) const = default;
};
// Copies the numbers out, so a later rebuild of the sets does not alter an earlier snapshot. The
// lists and patterns count from 1 but the vectors from 0: the flag of pattern 7 is excluded[6].
Sets currentSets() {
  Sets s;
  const TrainingSets& t = trainingSets();
  for (int32_t i = 1; i <= t.NumTrainPats; ++i) s.train.push_back(t.TrainPats(i));
  for (int32_t i = 1; i <= t.NumTestPats; ++i) s.test.push_back(t.TestPats(i));
  for (int32_t p = 1; p <= patternSet().PatternCount; ++p) s.excluded.push_back(patternSet().IsExcluded(p) != vbFalse);
  return s;
}
// A pattern counts as in use when either list holds it; the tests do not care which one.
bool inSets(const Sets& s, int32_t p) {
  return std::count(s.train.begin(), s.train.end(), p) + std::count(s.test.begin(), s.test.end(), p) > 0;
}
std::set<int32_t> excludedPatterns() {
  std::set<int32_t> out;
  for (int32_t p = 1; p <= patternSet().PatternCount; ++p)
    if (patternSet().IsExcluded(p) != vbFalse) out.insert(p);
  return out;
}

// The Price column of the demo table as written there, for the first rows.
QStringList demoPrices() {
  // An unreadable file gives an empty list, which the caller's size check turns into a failure.
  // The column is looked up in the header line, and the text is kept unconverted so that it can be
  // compared with the text box as it stands.
  QFile file(demoFile(QStringLiteral("housing.csv")));
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  QTextStream in(&file);
  const int column = static_cast<int>(in.readLine().split(QLatin1Char(',')).indexOf(QStringLiteral("Price")));
  QStringList prices;
  while (!in.atEnd() && prices.size() < kPatterns) prices << in.readLine().split(QLatin1Char(','))[column];
  return prices;
}

pugi::xml_document partXml(const ZipPackage& package, const std::string& part) {
  pugi::xml_document doc;
  const std::string text = package.entry(part);
  // load_buffer copies the text into the document, so the local string may go when the function
  // returns.
  doc.load_buffer(text.data(), text.size());
  return doc;
}

class TrainWindowMouse : public ::testing::Test {
 protected:
  void SetUp() override {
    registerWorkbenchWindows();
    main = std::make_unique<frmMain>();
    setMainForm(main.get());
    // The lambda reads menuChoice only when the popup is asked for, so a test can change the
    // choice between two drags.
    previousPicker = setExclusionMenuPicker([this] { return menuChoice; });
    loadDemoPatterns({"housing.csv", kHousingInputs, "Price", kPatterns, 5, false, 3}, recording);
    window = std::make_unique<frmTrain>();
    // Gives the graphs network outputs to show; the tests start from this stopped run.
    trainEpochs(2);
  }
  void TearDown() override {
    // The training window goes before the main window, and the main form pointer is cleared before
    // its object is freed, so neither is left pointing at something destroyed.
    window.reset();
    setExclusionMenuPicker(previousPicker);
    setMainForm(nullptr);
    main.reset();
    resetTrainingRecords();
  }
  // Trains until `epoch` blocks are done, then clicks Stop.
  void trainEpochs(int epoch) {
    // Has to be arranged before the Start click, because the run is expected to be over by the
    // time click() returns.
    clickStopAtEpoch(*window, epoch);
    window->btnStart->click();
    // A failed assertion leaves only this helper; the calling test carries on.
    ASSERT_TRUE(trainingState().TrainingStopped);
  }
  void show(int option) {
    window->optGraph[option]->click();
    // Lets events queued by the click run before the test looks at the graph.
    QCoreApplication::processEvents();
  }
  void unlock() {
    // A ticked box means the lock is open: ExclusionDisabled turns false and right clicks take
    // effect.
    window->ChkLock->setChecked(true);
    ASSERT_FALSE(graphMouse().ExclusionDisabled);
  }

  // These responders are declared ahead of the windows, so they are in force before SetUp creates
  // any window and are destroyed after the windows are gone.
  ScopedMsgBoxResponder boxes;
  ScopedSettingsStore settings;
  ScopedFileDialogResponder dialogs;
  RecordingTrainingUi recording;
  std::unique_ptr<frmMain> main;
  std::unique_ptr<frmTrain> window;
  QString menuChoice;  // the item of the exclusion popup the user picks
  ExclusionMenuPicker previousPicker;
};

TEST_F(TrainWindowMouse, MovingOverTheErrorGraphReadsOutThePatternAndItsMarkerGoesAgain) {
  frmTrain& w = *window;
  show(0);
  ASSERT_EQ(graphState().GraphType, "ERROR");
  // A deep copy, so drawing the marker into the box's picture later cannot change the reference
  // image.
  const QImage plain = w.pic1->image().copy();
  Mouse mouse(w.pic1);

  // Without markers nothing is read out.
  const QString untouched = w.txtPatternNo->text();
  mouse.move(20.7, 0);
  EXPECT_EQ(w.txtPatternNo->text(), untouched);

  w.ChkMarkers->setChecked(true);
  EXPECT_EQ(w.ChkMarkers->text(), "Markers are On");
  EXPECT_FALSE(w.FrameMarkers->isHidden());
  EXPECT_TRUE(w.FrameERRORS->isHidden());
  const QStringList prices = demoPrices();
  ASSERT_EQ(prices.size(), kPatterns);
  const std::vector<double> outputs = networkOutputs();
  // Network outputs are on the scaled range; the minimum and maximum of the last column, the
  // output, bring them back to the units of the price.
  const auto modelInFieldUnits = [](double v) {
    const PatternSet& ps = patternSet();
    return scaleFromUnit(v, ps.FieldMin(ps.NumColumns), ps.FieldMax(ps.NumColumns));
  };
  struct Case { double x; int32_t pattern; };
  // Halves go up; a move that stays on the last pattern changes nothing.
  for (auto [x, p] : {Case{4.5, 5}, {4.49, 4}, {20.6, 21}, {21.2, 21}, {33.2, 33}}) {
    // The moves run in order, each starting from the marker the last one left: 4.5 selects pattern
    // 5, 4.49 goes back to 4, and 20.6 and 21.2 both give 21.
    mouse.move(x, 0);
    EXPECT_EQ(w.txtPatternNo->text(), QStringLiteral("pattern number %1").arg(p)) << x;
    EXPECT_EQ(w.txtACTUAL->text(), prices[p - 1]) << p;
    EXPECT_NEAR(w.Txtpred->text().toDouble(), modelInFieldUnits(outputs[p - 1]), 1e-3) << p;
    EXPECT_EQ(w.TxtTYPE->text(), patternSet().IsTest(p) != vbFalse ? "Testing" : "Training") << p;
  }
  EXPECT_NE(w.pic1->image(), plain) << "the marker is drawn over the graph";
  // Unticking the box takes the marker off again by drawing it once more.
  w.ChkMarkers->setChecked(false);
  // Compares the whole picture, so a marker left behind by any of the earlier moves would fail
  // here too.
  EXPECT_EQ(w.pic1->image(), plain);
  EXPECT_FALSE(w.FrameERRORS->isHidden());
}

TEST_F(TrainWindowMouse, LeftDragZoomsToTheRangeAndRedrawsTheGraph) {
  frmTrain& w = *window;
  show(0);
  Mouse mouse(w.pic1);
  // Goes from right to left, so the ends must be put in order: pressed at 40 and released at 12
  // gives the zoom 12 to 40. The point 30 on the way leaves no trace.
  mouse.drag(Qt::LeftButton, 40, {30, 12});
  EXPECT_EQ(graphState().ZoomFrom, 12);
  EXPECT_EQ(graphState().ZoomTo, 40);
  EXPECT_EQ(w.txtZoom[0]->text(), "12");
  EXPECT_EQ(w.txtZoom[1]->text(), "40");
  // The graph now spans the zoomed patterns.
  EXPECT_GT(w.pic1->ScaleLeft(), 5);
  // The limits are loose to allow for margins around 12 and 40, but a graph still spanning
  // patterns 1 to 60 would fail both.
  EXPECT_LT(w.pic1->ScaleLeft() + w.pic1->ScaleWidth(), 45);

  // A press and release on one pattern is no range: only the texts and the redraw.
  mouse.drag(Qt::LeftButton, 20, {20});
  EXPECT_EQ(graphState().ZoomFrom, 12);
  EXPECT_EQ(graphState().ZoomTo, 40);
  EXPECT_EQ(excludedPatterns().size(), 0u);
}

TEST_F(TrainWindowMouse, RightClickExcludesAndIncludesAPatternOnceUnlocked) {
  frmTrain& w = *window;
  show(0);
  Mouse mouse(w.pic1);
  const Sets before = currentSets();
  ASSERT_TRUE(inSets(before, 7));

  // Locked after the load: nothing happens.
  mouse.click(Qt::RightButton, 7, 0);
  EXPECT_EQ(currentSets(), before);

  unlock();
  EXPECT_EQ(w.ChkLock->text(), "Exclude Enabled");
  // 7.2 here and 6.8 below both round to pattern 7, so the second click meets an excluded pattern
  // and puts it back.
  mouse.click(Qt::RightButton, 7.2, 0);
  EXPECT_EQ(excludedPatterns(), std::set<int32_t>{7});
  const Sets excluded = currentSets();
  EXPECT_FALSE(inSets(excluded, 7));
  // Exactly one pattern may go, from whichever list held it; a rebuild that dropped or doubled
  // others would change the sum.
  EXPECT_EQ(excluded.train.size() + excluded.test.size(), before.train.size() + before.test.size() - 1);
  EXPECT_EQ(trainingSets().NumExcludedPats, 1);

  mouse.click(Qt::RightButton, 6.8, 0);
  EXPECT_TRUE(excludedPatterns().empty());
  const Sets back = currentSets();
  EXPECT_TRUE(inSets(back, 7));
  // Only the total is compared with the 60 patterns, so 7 may come back into the other list.
  EXPECT_EQ(back.train.size() + back.test.size(), static_cast<size_t>(kPatterns));
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
}

TEST_F(TrainWindowMouse, RightDragExcludesOrIncludesTheRangeChosenFromThePopup) {
  frmTrain& w = *window;
  show(0);
  unlock();
  Mouse mouse(w.pic1);
  const Sets before = currentSets();

  // "Cancel", or the menu closed without a choice, changes nothing.
  for (const char* choice : {"mnuXY1Cancel", ""}) {
    menuChoice = QLatin1String(choice);
    // Includes the empty choice, for which the picker's name finds no menu action and nothing is
    // triggered.
    mouse.drag(Qt::RightButton, 30, {33, 35});
    EXPECT_EQ(currentSets(), before) << choice;
  }

  menuChoice = QStringLiteral("mnuXY1Exclude");
  // Dragged leftwards; both ends belong to the range, so 10 to 20 makes eleven patterns.
  mouse.drag(Qt::RightButton, 20, {15, 10});
  std::set<int32_t> range;
  for (int32_t p = 10; p <= 20; ++p) range.insert(p);
  EXPECT_EQ(excludedPatterns(), range);
  const Sets excluded = currentSets();
  // Checks the patterns outside the range as well, which must all still be in one of the lists.
  for (int32_t p = 1; p <= kPatterns; ++p) EXPECT_EQ(inSets(excluded, p), !range.count(p)) << p;
  EXPECT_EQ(graphState().ZoomFrom, 1) << "a right drag does not zoom";

  menuChoice = QStringLiteral("mnuXY1Include");
  // Overlaps the excluded 10 to 20 only in part: 10 to 14 come back, 15 to 20 stay out, and 5 to 9
  // were never excluded.
  mouse.drag(Qt::RightButton, 5, {14});
  EXPECT_EQ(excludedPatterns(), (std::set<int32_t>{15, 16, 17, 18, 19, 20}));
  for (int32_t p = 5; p <= 14; ++p) EXPECT_TRUE(inSets(currentSets(), p)) << p;
}

TEST_F(TrainWindowMouse, AnExclusionThatLeavesNoTrainingSetIsRefusedAndTheSetsStayAsTheyWere) {
  frmTrain& w = *window;
  show(0);
  unlock();
  Mouse mouse(w.pic1);
  menuChoice = QStringLiteral("mnuXY1Exclude");
  mouse.drag(Qt::RightButton, 50, {55});
  // Taken after six patterns, 50 to 55, are already out, so the refusal has to return to that
  // state and not to one without exclusions.
  const Sets before = currentSets();
  ASSERT_EQ(excludedPatterns().size(), 6u);

  // Empties the record, so a message seen below can only come from the refused drag.
  boxes.clear();
  mouse.drag(Qt::RightButton, 1, {30, kPatterns});
  EXPECT_FALSE(boxes.shown().empty()) << "the rebuild says why it refused";
  EXPECT_EQ(currentSets(), before);
  EXPECT_EQ(trainingSets().NumExcludedPats, 6);
}

TEST_F(TrainWindowMouse, PolygonOnTheScatterExcludesThePointsInsideAnEdgeAndNotTheNextOutside) {
  frmTrain& w = *window;
  const PatternSet& ps = patternSet();
  w.lstX->setCurrentIndex(0);
  w.lstY->setCurrentIndex(w.lstY->count() - 1);  // the output
  // Must name the same input as InputData(p, 1) below, since the expected points are worked out
  // from that column.
  graphState().XY1VarX = 1;
  graphState().XY1VarY = static_cast<int16_t>(ps.BiasIndex);
  show(12);
  ASSERT_EQ(graphState().GraphType, "XY1");
  Mouse mouse(w.pic13);

  // Two neighbouring values of the first input; the edge goes a hair's breadth past one.
  std::vector<double> xs;
  for (int32_t p = 1; p <= kPatterns; ++p) xs.push_back(ps.InputData(p, 1));
  std::vector<double> sorted = xs;
  std::sort(sorted.begin(), sorted.end());
  // Leaves distinct values only, so the middle one has other values on both sides and moving the
  // edge past it changes the result.
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  ASSERT_GT(sorted.size(), 10u);
  const double near = sorted[sorted.size() / 2];
  const auto polygonTo = [&](double edge, const char* choice) {
    // Set before the clicks, because closing the polygon asks the picker at once.
    menuChoice = QLatin1String(choice);
    mouse.move(-1.05, -1.05);
    mouse.press(Qt::LeftButton, -1.05, -1.05);
    mouse.release(-1.05, -1.05);
    // With the first corner these make a rectangle from -1.05 to the edge in x and over the full
    // height in y, so a point's x alone decides whether it is inside.
    for (auto [x, y] : {std::pair{edge, -1.05}, {edge, 1.05}, {-1.05, 1.05}}) {
      mouse.move(x, y);
      mouse.press(Qt::LeftButton, x, y);
      mouse.release(x, y);
    }
    mouse.press(Qt::RightButton, 0.5, 0.5);  // closes the polygon, places no vertex
    mouse.release(0.5, 0.5);
  };
  const auto leftOf = [&](double edge) {
    std::set<int32_t> out;
    for (int32_t p = 1; p <= kPatterns; ++p)
      if (xs[p - 1] < edge) out.insert(p);
    return out;
  };

  // Just below the value, patterns that have it stay outside; just above, they are inside. The two
  // expected sets differ by exactly those patterns.
  for (double edge : {near - 1e-9, near + 1e-9}) {
    SCOPED_TRACE(edge);
    polygonTo(edge, "mnuXY1Exclude");
    EXPECT_FALSE(graphMouse().PolygonDrawing);
    const std::set<int32_t> inside = leftOf(edge);
    ASSERT_FALSE(inside.empty());
    EXPECT_EQ(excludedPatterns(), inside);
    const Sets sets = currentSets();
    for (int32_t p = 1; p <= kPatterns; ++p) EXPECT_EQ(inSets(sets, p), !inside.count(p)) << p;
    // Everything back in with a polygon round the whole graph.
    polygonTo(1.05, "mnuXY1Include");
    // The second edge therefore starts with nothing excluded, and its result is not mixed with the
    // first.
    EXPECT_TRUE(excludedPatterns().empty());
  }
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
}

TEST_F(TrainWindowMouse, DistributionReadsOutTheBinUnderTheMouseAndADragSetsTheBinRange) {
  frmTrain& w = *window;
  show(9);
  // A reference, so later checks and binAt see the bin range as it is at that moment, even after a
  // redraw.
  const GraphState& g = graphState();
  ASSERT_EQ(g.GraphType, "DIST");
  // At least six bins, so the drag from 6.5 to 2.2 starts and ends in different ones. With bins 1
  // to 6 these are bins 5 and 1.
  ASSERT_GT(g.DistLastBin, g.DistFirstBin + 4);
  Mouse mouse(w.Pic10);
  int clicks = 0;
  QObject::connect(w.btnDIST, &QPushButton::clicked, &w, [&clicks] { ++clicks; });
  // The bins fill x from 1 to 9, eight units wide. With bins 0 to 9, x = 5.2 gives 4.2 / 8 * 10 =
  // 5.25 and so bin 5.
  const auto binAt = [&](double x) {
    return static_cast<int32_t>(std::floor(g.DistFirstBin + (x - 1) / 8 * (g.DistLastBin - g.DistFirstBin + 1)));
  };

  mouse.move(5.2, 0.5);
  const int32_t bin = binAt(5.2);
  EXPECT_EQ(w.txtBin->text(), QString::number(bin));
  EXPECT_EQ(w.txtYposofmouse->text().toDouble(), g.DistTable(1, bin));
  // The same share of the width, 4.2 / 8 = 0.525, taken along the value range: from 0 to 100 it
  // would be 52.5.
  const double value = g.DistLow + (5.2 - 1) / 8 * (g.DistHigh - g.DistLow);
  EXPECT_NEAR(w.txtXPosOfMouse->text().toDouble(), value, 0.01);
  EXPECT_TRUE(w.Pic10->toolTip().startsWith(QStringLiteral(" Bin = %1; Count = ").arg(bin))) << w.Pic10->toolTip().toStdString();

  mouse.move(0.5, 0.5);
  EXPECT_EQ(w.txtBin->text(), "Bin");
  EXPECT_EQ(w.txtXPosOfMouse->text(), "Bin Value");
  EXPECT_EQ(w.txtYposofmouse->text(), "Count");
  EXPECT_EQ(w.Pic10->toolTip(), "");

  // Pressed outside the bins: no drag.
  mouse.drag(Qt::LeftButton, 0.5, {3, 6.5}, 0.5);
  EXPECT_EQ(clicks, 0);
  // -1 stands for no drag; moving into the bins with the button already held does not start one.
  EXPECT_EQ(graphMouse().BinDragStart, -1);

  // The bins under the mouse before the drag: its redraw shows only the dragged range.
  const int32_t dragStart = binAt(6.5), dragEnd = binAt(2.2);
  mouse.drag(Qt::LeftButton, 6.5, {4, 2.2}, 0.5);
  // Start and end keep the direction of the drag, here from a higher bin to a lower one, while the
  // displayed range below is put in ascending order.
  EXPECT_EQ(graphMouse().BinDragStart, dragStart);
  EXPECT_EQ(graphMouse().BinDragEnd, dragEnd);
  EXPECT_EQ(g.DistFirstBin, std::min(dragStart, dragEnd));
  EXPECT_EQ(g.DistLastBin, std::max(dragStart, dragEnd));
  EXPECT_EQ(clicks, 1) << "the distribution is redrawn over the dragged bins";
}

TEST_F(TrainWindowMouse, LaggedErrorAndWeightsReadOuts) {
  frmTrain& w = *window;
  show(11);
  ASSERT_EQ(graphState().GraphType, "ERRTIME");
  // The number of patterns in each column, on which the expected numbers below depend.
  w.txtTime->setText("10");
  Mouse mouse(w.pic12);
  struct Case { double x, y; const char* pattern; };
  // Column Int(X) of ten patterns, counted from the top: 1 + 2 * 10 + 10 - 4 - 1.
  for (auto [x, y, pattern] : {Case{2.3, 4.6, "26"}, {0.1, 9.5, "1"}, {4.9, 0.2, "50"}, {5.9, 0.2, ""}, {-0.5, 3, ""}, {2, 10.5, ""}}) {
    // By the same count (0.1, 9.5) gives 1 + 0 + 10 - 9 - 1 = 1 and (4.9, 0.2) gives 1 + 40 + 10 -
    // 0 - 1 = 50. Left of the first column, or at 10.5 above ten patterns, the text is emptied.
    mouse.move(x, y);
    EXPECT_EQ(w.text("TxtPatNum"), pattern) << x << "," << y;
  }

  show(3);
  ASSERT_EQ(graphState().GraphType, "WEIGHTS");
  // Filled in by hand, so that the clearing can be seen without first finding a weight under the
  // mouse.
  graphState().PickedWeightNeuron = 2;
  graphState().PickedWeightInput = 1;
  w.txtWeightVal->setText("0.5");
  w.txtWeightName->setText("FloorArea");
  QMouseEvent overWindow(QEvent::MouseMove, QPointF(3, 3), w.mapToGlobal(QPointF(3, 3)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
  // Sent to the window and not to a picture box, so it reaches the event filter that clears the
  // weight readout.
  QCoreApplication::sendEvent(&w, &overWindow);
  EXPECT_EQ(graphState().PickedWeightNeuron, 0);
  EXPECT_EQ(graphState().PickedWeightInput, 0);
  EXPECT_EQ(w.txtWeightVal->text(), "");
  EXPECT_EQ(w.txtWeightName->text(), "");
}

// The main window's "excel" button with the training window open.
class TrainWindowExport : public TrainWindowMouse {
 protected:
  void SetUp() override {
    TrainWindowMouse::SetUp();
    // The answer \"g\" ends up in the names da-g and gr-g, under which the tests look for the data
    // and chart sheets.
    previousNamer = setSheetNamer([](const SheetNamingRequest&) { return SheetNamingAnswer{true, "g", {}}; });
    // Records the path and reports success, so no program is started during the test.
    previousOpener = setDesktopOpener([this](const QString& path) {
      opened << path;
      return true;
    });
  }
  void TearDown() override {
    setSheetNamer(previousNamer);
    setDesktopOpener(previousOpener);
    TrainWindowMouse::TearDown();
  }
  QAction* excel() const { return main->toolbarButton(QStringLiteral("excel")); }
  // The window again, on the credit table's classifier, trained for two blocks.
  void trainCreditClassifier() {
    // The old window is destroyed before the patterns it shows are replaced by another table.
    window.reset();
    loadDemoPatterns({"credit.csv", {"Age", "Income", "YearsAtAddress", "DelinquentPayments", "CreditCards", "LoanAmount"},
                      "Bad", 300, 4, true, 4},
                     recording);
    window = std::make_unique<frmTrain>();
    trainEpochs(2);
  }

  QTemporaryDir dir;
  QStringList opened;
  SheetNamer previousNamer;
  DesktopOpener previousOpener;
};

TEST_F(TrainWindowExport, EachGraphWithDataIsWrittenWithItsChart) {
  Network& n = network();
  // The components graph has data only with a neuron ticked for plotting, so one is ticked before
  // the loop reaches it.
  n.PlotNeuron(n.FirstHidden) = vbTrue;
  struct Case { int option; const char* kind; const char* chart; };
  // Options 3, 4 and 7 have no data to write and 13 is shown with a classifier, so they are tested
  // separately.
  const Case cases[] = {{0, "ERROR", "c:lineChart"},     {1, "XY", "c:scatterChart"},    {2, "ACTUAL", "c:lineChart"},
                        {5, "COMPONENTS", "c:lineChart"}, {6, "CADD", "c:lineChart"},     {8, "INPUTS", "c:lineChart"},
                        {9, "DIST", "c:barChart"},        {10, "ERRSMOOTH", "c:lineChart"}, {11, "ERRTIME", "c:lineChart"},
                        {12, "XY1", "c:scatterChart"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    show(c.option);
    ASSERT_EQ(graphState().GraphType, c.kind);
    ASSERT_TRUE(excel()->isEnabled());
    const QString file = dir.filePath(QLatin1String(c.kind) + QStringLiteral(".xlsx"));
    dialogs.choose(file);
    boxes.clear();
    boxes.answer(vbYes);  // "Do you want to look?"
    opened.clear();
    excel()->trigger();
    ASSERT_EQ(boxes.prompts().size(), 1) << boxes.prompts().join('|').toStdString();
    EXPECT_TRUE(boxes.prompts().front().startsWith("Saving of ")) << boxes.prompts().front().toStdString();
    EXPECT_EQ(opened, QStringList{file});
    EXPECT_TRUE(trainingState().TrainingStopped);

    const Array2<QVariant>& data = graphState().XLExportData;
    ASSERT_FALSE(data.empty());
    // Rows run along the second dimension and both bounds are inclusive, hence the added 1.
    const int rows = static_cast<int>(data.ubound(2) - data.lbound(2) + 1);
    if (std::string(c.kind) == "ERROR" || std::string(c.kind) == "XY") {
      // One heading row above the 60 patterns makes 61.
      EXPECT_EQ(rows, kPatterns + 1);
    }
    ZipPackage package;
    QString error;
    ASSERT_TRUE(package.load(file, &error)) << error.toStdString();
    const pugi::xml_document sheet = partXml(package, workbookSheetPart(package, QStringLiteral("da-g")));
    EXPECT_EQ(QString::fromUtf8(sheet.select_node("//c[@r='A1']/is/t").node().child_value()),
              data(data.lbound(1), data.lbound(2)).toString());
    EXPECT_FALSE(sheet.select_nodes("//sheetData/row").empty());
    const pugi::xml_document chart = partXml(package, workbookChartPart(package, QStringLiteral("gr-g")));
    const pugi::xpath_node_set series = chart.select_nodes((std::string("//") + c.chart + "/c:ser").c_str());
    ASSERT_GE(series.size(), 1u) << c.chart;
    // Scatter charts keep their values under c:yVal, line and bar charts under c:val; the query
    // takes whichever is there.
    const std::string values = series.first().node().select_node("c:val//c:f | c:yVal//c:f").node().child_value();
    // rfind from position 0 finds the text only at the very start, so this checks that the
    // reference begins in the data sheet.
    EXPECT_EQ(values.rfind("'da-g'!$", 0), 0u) << values;
    // With 61 rows the reference must contain $61, which shows that the series reaches the last
    // row.
    EXPECT_NE(values.find(QStringLiteral("$%1").arg(rows).toStdString()), std::string::npos) << values;
    if (std::string(c.kind) == "DIST") {
      // Kept beside the tests for a look in a spreadsheet program.
      const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/graph-pictures");
      QDir().mkpath(folder);
      const QString kept = folder + QStringLiteral("/window-export-dist-housing.xlsx");
      // QFile::copy does not overwrite, so without this the file of an earlier run would stay.
      QFile::remove(kept);
      QFile::copy(file, kept);
    }
  }
}

TEST_F(TrainWindowExport, TheLiftChartOfAClassifierIsWrittenWithItsChart) {
  trainCreditClassifier();
  show(13);
  ASSERT_EQ(graphState().GraphType, "CLASS1");
  const QString file = dir.filePath(QStringLiteral("lift.xlsx"));
  dialogs.choose(file);
  // Answers the question about looking at the file: it is still written, but nothing may be
  // opened.
  boxes.answer(vbNo);
  excel()->trigger();
  EXPECT_TRUE(boxes.anyContains("Saving of "));
  EXPECT_TRUE(opened.isEmpty());
  ZipPackage package;
  QString error;
  ASSERT_TRUE(package.load(file, &error)) << error.toStdString();
  const pugi::xml_document chart = partXml(package, workbookChartPart(package, QStringLiteral("gr-g")));
  EXPECT_GE(chart.select_nodes("//c:lineChart/c:ser").size(), 2u);
  EXPECT_STREQ(chart.select_node("//c:title//a:t").node().child_value(), "Classification");
}

// The error distribution of a classifier is not drawn, so the toolbar's spreadsheet button
// goes off while it shows and on again with a variable's distribution.
TEST_F(TrainWindowExport, TheErrorDistributionOfAClassifierTurnsTheSpreadsheetButtonOff) {
  trainCreditClassifier();
  show(9);
  ASSERT_EQ(graphState().GraphType, "DIST");
  frmTrain& w = *window;
  w.lstWhatDistribution->setCurrentIndex(0);
  // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the test
  // emits it itself.
  emit w.lstWhatDistribution->activated(0);
  EXPECT_FALSE(excel()->isEnabled());
  w.lstWhatDistribution->setCurrentIndex(1);
  emit w.lstWhatDistribution->activated(1);
  EXPECT_TRUE(excel()->isEnabled());
}

TEST_F(TrainWindowExport, AGraphWithoutDataSaysSoBeforeAnyDialog) {
  for (int option : {3, 4, 7}) {  // WEIGHTS, CONNECTIONS, ERPLOT
    show(option);
    EXPECT_FALSE(excel()->isEnabled()) << option;
    boxes.clear();
    // Calls the handler directly, because trigger() on a disabled action does nothing and the
    // message would never be reached.
    main->tbToolbar1_ButtonClick(excel());
    EXPECT_TRUE(boxes.anyContains("no data to export")) << option;
    EXPECT_TRUE(dialogs.shown().empty()) << option;
  }
  // The components with no neuron ticked for plotting.
  Network& n = network();
  // Clears every tick, so the components graph, which can be exported otherwise, has no columns to
  // offer.
  for (int64_t k = n.PlotNeuron.lbound(); k <= n.PlotNeuron.ubound(); ++k) n.PlotNeuron(k) = vbFalse;
  show(5);
  boxes.clear();
  main->tbToolbar1_ButtonClick(excel());
  EXPECT_TRUE(boxes.anyContains("no data to export"));
  EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(TrainWindowExport, DuringTrainingTheExportNeitherStopsItNorTouchesTheWeights) {
  show(0);
  // decay_t drops a reference or const from the return type, so these hold copies of the weights
  // and not views of the live ones.
  std::decay_t<decltype(network().WIH.values())> before, after;
  // Starts as true, so the test fails if the timer never gets as far as the export; the two empty
  // weight copies alone would compare equal.
  bool stopped = true;
  auto* timer = new QTimer(window.get());
  // An interval of 0 fires whenever events are processed, which lets the check run between steps
  // of the training.
  timer->setInterval(0);
  QObject::connect(timer, &QTimer::timeout, window.get(), [&, timer] {
    // Waits until the run has reached block 3, which leaves blocks before the stop at 5 to show
    // that training continues.
    if (trainingState().Epoch < 3) return;
    // Stopped first, so the export is tried once even if events are processed while its message is
    // handled.
    timer->stop();
    before = network().WIH.values();
    main->tbToolbar1_ButtonClick(excel());
    after = network().WIH.values();
    stopped = trainingState().TrainingStopped;
  });
  timer->start();
  trainEpochs(5);
  EXPECT_FALSE(stopped);
  EXPECT_EQ(after, before);
  EXPECT_GE(trainingState().Epoch, 5) << "the training went on";
  EXPECT_TRUE(boxes.anyContains("stop the training"));
  EXPECT_TRUE(dialogs.shown().empty());
}

}  // namespace
