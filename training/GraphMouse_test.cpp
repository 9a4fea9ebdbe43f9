/*
 * Calls the mouse handlers of the training graphs directly, with coordinates in graph units
 * instead of real window events, and checks what they leave behind. Results are read back from the
 * recording window, from the fake mouse window and from shared records such as graphState(),
 * graphMouse(), patternSet() and trainingSets(). Those records outlive a single test, so the
 * fixture loads fresh patterns before a test and resets its state afterwards. A press, the moves
 * and the release must come in that order, because the handlers keep the drag or polygon between
 * calls. Tests of plain number and geometry functions run without the fixture.
 */
#include "training/GraphMouse.h"

#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "training/GraphState.h"
#include "training/modPolygon.h"
#include "platform/PictureBox.h"
#include "platform/testing/Responders.h"
#include "core/ProgramSettings.h"
#include "core/ShellServices.h"
#include "training/Evaluation.h"
#include "training/Network.h"
#include "training/TrainingSets.h"
#include "training/TrainingState.h"
#include "training/testing/DemoPatterns.h"

#include <QHash>
#include <gtest/gtest.h>
#include <deque>

namespace {

// The order gives the column numbers used below: FloorArea is column 1, Bedrooms 2 and AgeYears 3,
// with the output Price after them.
const QStringList kHousingInputs = {"FloorArea", "Bedrooms", "AgeYears"};

// Plays the window side of the handlers. Menu choices are queued in menuAnswers before the event
// that opens the menu, since the menu is shown inside that handler call; pointer, tool tips and
// DIST redraws are recorded for the checks.
class FakeMouseUi : public GraphMouseUi {
 public:
  void showExclusionMenu() override {
    ++menus;
    // With an empty queue the mode stays as it was, which is how the interface describes a menu
    // closed without a choice.
    if (!menuAnswers.empty()) {
      graphState().XY1SelectMode = menuAnswers.front();
      menuAnswers.pop_front();
    }
  }
  void setMousePointer(Pointer p) override { pointer = p; }
  void setToolTip(const QString& control, const QString& text) override { toolTips[control] = text; }
  // A list the test has not set reports -1, the value for no selection.
  int listIndex(const QString& list) const override { return listIndexes.value(list, -1); }
  void btnDIST_Click() override { ++distRedraws; }

  std::deque<int16_t> menuAnswers;
  int menus = 0, distRedraws = 0;
  Pointer pointer = DefaultPointer;
  QHash<QString, QString> toolTips;
  QHash<QString, int> listIndexes;
};

// Sixty housing patterns, every fifth a test pattern, the ERROR graph showing them all.
class GraphMouseTest : public ::testing::Test {
 protected:
  // Patterns are loaded before graph state and evaluation are filled in, so the values set here
  // are the ones a test sees. Zoom 1 to 60 makes an X coordinate equal a pattern number.
  void SetUp() override {
    loadDemoPatterns({"housing.csv", kHousingInputs, "Price", 60, 5, false, 3}, ui);
    resetGraphMouse();
    setGraphMouseUi(&mouseUi);
    // setBeeper hands back the beeper it replaces, kept so that TearDown can restore it; the
    // lambda refers to this fixture and must not stay installed after it is gone.
    previousBeeper = setBeeper([this] { ++beeps; });
    programSettings().Beep = true;
    GraphState& g = graphState();
    g.GraphType = QStringLiteral("ERROR");
    g.ZoomFrom = 1;
    g.ZoomTo = 60;
    g.MarkerSize = 0.59f;
    g.GraphValid = true;
    Evaluation& e = evaluation();
    for (int32_t p = 1; p <= 60; ++p) {
      // Outputs and errors are distinct per pattern, so a read-out shows which pattern it came
      // from: pattern 4 gives 104 and 4 / 8 = 0.5. Eighths are exact in binary, so the formatted
      // text has no rounding doubt.
      e.ModelOutputs(p) = 100.0 + p;
      e.PatternErrors(p) = p / 8.0;
    }
  }
  // mouseUi and the beep counter are members of the fixture, so the global hooks to them are
  // removed before they are destroyed.
  void TearDown() override {
    setGraphMouseUi(nullptr);
    setBeeper(previousBeeper);
    resetGraphMouse();
    resetTrainingRecords();
  }
  // No move lies between press and release, so the handlers see a drag whose end is still its
  // anchor.
  void click(int button, double x) {
    GraphMouseDown(button, 0, x, 0);
    GraphMouseUp(button, 0, x, 0);
  }
  // The stop halfway makes the band change once before it reaches its end, as in a real drag: from
  // 20 to 25 the moves are at 22.5 and 25.
  void drag(int button, double from, double to) {
    GraphMouseDown(button, 0, from, 0);
    GraphMouseMove(button, 0, (from + to) / 2, 0);
    GraphMouseMove(button, 0, to, 0);
    GraphMouseUp(button, 0, to, 0);
  }
  // Looks at entries 1 to count and ignores whatever the array holds beyond them, because the
  // count and not the array size says how long a set is.
  bool inList(const Array1<int32_t>& list, int32_t count, int32_t p) {
    for (int32_t i = 1; i <= count; ++i)
      if (list(i) == p) return true;
    return false;
  }
  bool inTraining(int32_t p) { return inList(trainingSets().TrainPats, trainingSets().NumTrainPats, p); }
  bool inTest(int32_t p) { return inList(trainingSets().TestPats, trainingSets().NumTestPats, p); }
  bool excluded(int32_t p) { return patternSet().IsExcluded(p) != vbFalse; }
  QString text(const char* control) { return ui.text(QString::fromLatin1(control)); }

  RecordingTrainingUi ui;
  FakeMouseUi mouseUi;
  ScopedMsgBoxResponder boxes;
  int beeps = 0;
  Beeper previousBeeper;
};

TEST(GraphMouse, PatternUnderTheMouseRoundsHalvesUp) {
  struct Case { double x; int32_t pattern; };
  // The expected values are those of the floor of x + 0.5. For 4.5 that is 5, and for -0.6 it is
  // the floor of -0.1, which is -1; adding a half and truncating towards zero would give 0 there.
  for (auto [x, pattern] : {Case{4.5, 5}, {4.49, 4}, {4.0, 4}, {0.4, 0}, {0.5, 1}, {-0.6, -1}, {59.999, 60}})
    EXPECT_EQ(PatternAt(x), pattern) << x;
}

TEST(GraphMouse, TrimmedNumberDropsTrailingZerosAndStopsAtThePoint) {
  struct Case { double value; const char* text; };
  // 10 and 100 make sure that zeros before the decimal point survive the trimming. 0.00001 becomes
  // 0.0000 and then 0, with the point dropped too, while 1.23456 is rounded at the fourth decimal.
  for (auto [value, text] : {Case{12.5, "12.5"}, {7, "7"}, {0.123, "0.123"}, {10, "10"}, {100, "100"},
                             {0.00001, "0"}, {-3.25, "-3.25"}, {1.23456, "1.2346"}})
    EXPECT_EQ(TrimmedNumber(value), text) << value;
}

TEST_F(GraphMouseTest, LeftDragZoomsToTheRangeEitherWay) {
  // Dragged from right to left, so the ends have to be swapped; 20.4 rounds to pattern 20.
  drag(1, 50, 20.4);
  EXPECT_EQ(graphState().ZoomFrom, 20);
  EXPECT_EQ(graphState().ZoomTo, 50);
  EXPECT_EQ(text("txtZoom(0)"), "20");
  EXPECT_EQ(text("txtZoom(1)"), "50");
  EXPECT_EQ(ui.plots, 1);
  EXPECT_EQ(mouseUi.pointer, GraphMouseUi::DefaultPointer);

  // A left click only writes the zoom texts and redraws.
  click(1, 30);
  // The range of the drag before must survive the click at 30, which has no second end to zoom to.
  EXPECT_EQ(graphState().ZoomFrom, 20);
  EXPECT_EQ(graphState().ZoomTo, 50);
  EXPECT_EQ(ui.plots, 2);
  EXPECT_FALSE(excluded(30));
}

TEST_F(GraphMouseTest, DraggingBackOntoTheAnchorCountsAsAClick) {
  graphMouse().ExclusionDisabled = false;
  GraphMouseDown(2, 0, 10, 0);
  GraphMouseMove(2, 0, 14, 0);
  EXPECT_EQ(text("txtZoom(1)"), "14");
  // Back on the anchor the range is a single pattern. The zoom text is not rewritten, so it cannot
  // be used to tell where the drag ended.
  GraphMouseMove(2, 0, 10, 0);
  EXPECT_EQ(text("txtZoom(1)"), "14");  // left as it was
  GraphMouseUp(2, 0, 10, 0);
  // No menu opens because anchor and end are equal at the release; pattern 10 is toggled directly,
  // as by a right click.
  EXPECT_EQ(mouseUi.menus, 0);
  EXPECT_TRUE(excluded(10));
}

TEST_F(GraphMouseTest, RightClickTogglesExclusionAndRebuildsTheSets) {
  graphMouse().ExclusionDisabled = false;
  // With every fifth pattern a test pattern, 7 is in the training set and 10 in the test set, so
  // both lists are seen to be rebuilt.
  ASSERT_TRUE(inTraining(7));
  ASSERT_TRUE(inTest(10));
  click(2, 7.2);
  EXPECT_TRUE(excluded(7));
  EXPECT_FALSE(inTraining(7));
  click(2, 10);
  EXPECT_FALSE(inTest(10));
  // One beep and one redraw belong to each toggle that takes effect, so the counters also show
  // below that a refused click did nothing.
  EXPECT_EQ(beeps, 2);
  EXPECT_EQ(ui.plots, 2);

  click(2, 7);
  EXPECT_FALSE(excluded(7));
  EXPECT_TRUE(inTraining(7));
  EXPECT_EQ(beeps, 3);

  // Patterns with missing data keep their state.
  patternSet().IsMissingOutput(12) = vbTrue;
  patternSet().IsMissingInputs(13) = vbTrue;
  // Both kinds of missing data block the toggle: the flags stay false and the beep count stays at
  // 3.
  click(2, 12);
  click(2, 13);
  EXPECT_FALSE(excluded(12));
  EXPECT_FALSE(excluded(13));
  EXPECT_EQ(beeps, 3);
}

TEST_F(GraphMouseTest, LockRefusesEveryRightButtonAction) {
  ASSERT_TRUE(graphMouse().ExclusionDisabled);
  ui.setChecked("ChkMarkers", true);
  // The refusal has to come at the press already, so that no drag is started which a later move or
  // release could act on.
  GraphMouseDown(2, 0, 5, 0);
  EXPECT_FALSE(graphMouse().RangeDragging);
  GraphMouseMove(2, 0, 9, 0);
  EXPECT_TRUE(text("txtPatternNo").isEmpty());
  // Set by hand to show that the release puts the default pointer back even when the action itself
  // is refused.
  mouseUi.pointer = GraphMouseUi::ResizePointer;
  GraphMouseUp(2, 0, 9, 0);
  EXPECT_EQ(mouseUi.pointer, GraphMouseUi::DefaultPointer);
  EXPECT_FALSE(excluded(5));
  EXPECT_EQ(ui.plots, 0);

  ui.setChecked("ChkLock", true);
  // The handler takes the new state from the check box, so the box is set before the call. Ticked
  // means exclusion is allowed, the reverse of the sense of ExclusionDisabled.
  ChkLock_Click();
  EXPECT_FALSE(graphMouse().ExclusionDisabled);
  EXPECT_EQ(text("ChkLock"), "Exclude Enabled");
  ui.setChecked("ChkLock", false);
  ChkLock_Click();
  EXPECT_TRUE(graphMouse().ExclusionDisabled);
  EXPECT_EQ(text("ChkLock"), "Exclude Disabled");
}

TEST_F(GraphMouseTest, RightDragExcludesOrIncludesTheChosenRange) {
  graphMouse().ExclusionDisabled = false;
  patternSet().IsMissingInputs(22) = vbTrue;
  struct Case { int16_t answer; bool excluded; };
  // The cases build on one another: 0 cancels and leaves the range included, 1 excludes it, and 2
  // needs that exclusion in place to show that it includes again.
  for (auto [answer, expectExcluded] : {Case{0, false}, {1, true}, {2, false}}) {
    mouseUi.menuAnswers = {answer};
    drag(2, 20, 25);
    for (int32_t p = 20; p <= 25; ++p)
      if (p != 22) {
        EXPECT_EQ(excluded(p), expectExcluded) << "mode " << answer << " pattern " << p;
      }
    // Pattern 22 lacks inputs and is passed over inside the range; 19 and 26 lie just outside and
    // show that both ends are inclusive without spilling over.
    EXPECT_FALSE(excluded(22)) << answer;
    EXPECT_FALSE(excluded(19)) << answer;
    EXPECT_FALSE(excluded(26)) << answer;
    EXPECT_EQ(inTraining(21), !expectExcluded) << answer;
  }
  EXPECT_EQ(mouseUi.menus, 3);
  // A range chosen through the menu makes no beep, unlike the toggle by a single click.
  EXPECT_EQ(beeps, 0);
}

TEST_F(GraphMouseTest, RefusedExclusionLeavesTheSetsAsTheyWere) {
  graphMouse().ExclusionDisabled = false;
  // Full copies, not references, since the handler works on the same global records and the
  // comparison needs their state from before the drag.
  const TrainingSets before = trainingSets();
  const Array1<VbBool> flags = patternSet().IsExcluded, train = patternSet().IsTrain, test = patternSet().IsTest;
  mouseUi.menuAnswers = {1};
  drag(2, 1, 60);  // every pattern: no training set would be left
  // Flags, counts and lists are compared separately: undoing the exclusion flags alone would leave
  // train and test lists that no longer match them.
  EXPECT_EQ(patternSet().IsExcluded.values(), flags.values());
  EXPECT_EQ(patternSet().IsTrain.values(), train.values());
  EXPECT_EQ(patternSet().IsTest.values(), test.values());
  EXPECT_EQ(trainingSets().NumTrainPats, before.NumTrainPats);
  EXPECT_EQ(trainingSets().NumTestPats, before.NumTestPats);
  EXPECT_EQ(trainingSets().TrainPats.values(), before.TrainPats.values());
  EXPECT_EQ(trainingSets().TestPats.values(), before.TestPats.values());
  EXPECT_FALSE(trainingSets().TrainingBlocked);
  EXPECT_EQ(ui.plots, 0);
}

TEST_F(GraphMouseTest, TwoPatternsShownStartNoDragButStillReadOut) {
  // A range of two patterns is the smallest shown, and a press there starts no drag. The release
  // must then neither toggle nor redraw, while a move without a button still reads out.
  graphState().ZoomFrom = 30;
  graphState().ZoomTo = 31;
  graphMouse().ExclusionDisabled = false;
  ui.setChecked("ChkMarkers", true);
  click(2, 30);
  EXPECT_FALSE(graphMouse().RangeDragging);
  EXPECT_FALSE(excluded(30));
  EXPECT_EQ(ui.plots, 0);
  GraphMouseMove(0, 0, 31, 0);
  EXPECT_EQ(text("txtPatternNo"), "pattern number 31");
}

TEST_F(GraphMouseTest, ReadOutsOfARegressionNetwork) {
  ui.setChecked("ChkMarkers", true);
  PatternSet& ps = patternSet();
  // Scaled data has 0 at the middle of the field range, so the read-out must show (FieldMin +
  // FieldMax) / 2 in field units, not the stored 0.
  ps.OutputData(4) = 0.0;  // the middle of the field range
  ps.MarkerLabelText.redim(1, 60);
  ps.MarkerLabelText(4) = "house 4";
  ps.IsMissingOutput(5) = vbTrue;
  ps.IsMissingInputs(6) = vbTrue;
  ps.IsTrain(8) = vbFalse;  // in neither set
  GraphMouseMove(0, 0, 4, 0);
  const double mid = (ps.FieldMin(ps.NumColumns) + ps.FieldMax(ps.NumColumns)) / 2;
  EXPECT_EQ(text("txtACTUAL"), TrimmedNumber(mid));
  EXPECT_EQ(text("Txtpred"), "104.0000");
  EXPECT_EQ(text("Txterror"), "0.5000");
  EXPECT_EQ(text("TxtMarkers"), "house 4");
  EXPECT_EQ(text("txtPatternNo"), "pattern number 4");
  EXPECT_EQ(text("TxtTYPE"), "Training");
  // GraphValid is false while a marker lies inverted on the picture. The move to pattern 5 removes
  // that marker and draws none, which is why it turns true again below.
  EXPECT_FALSE(graphState().GraphValid);

  GraphMouseMove(0, 0, 5, 0);
  EXPECT_EQ(text("txtACTUAL"), "missing");
  EXPECT_EQ(text("Txterror"), "n/a");
  EXPECT_EQ(text("TxtTYPE"), "Missing Output");
  EXPECT_TRUE(graphState().GraphValid);  // no marker on a pattern lacking data
  GraphMouseMove(0, 0, 6, 0);
  EXPECT_EQ(text("Txtpred"), "n/a");
  EXPECT_EQ(text("Txterror"), "n/a");
  EXPECT_EQ(text("TxtTYPE"), "Missing Input");
  GraphMouseMove(0, 0, 8, 0);
  // Pattern 8 is in neither set and lacks nothing, so no type is written and the text left by
  // pattern 6 remains.
  EXPECT_EQ(text("TxtTYPE"), "Missing Input");  // kept
  GraphMouseMove(0, 0, 10, 0);
  EXPECT_EQ(text("TxtTYPE"), "Testing");

  // No read-out while training runs or with markers off.
  trainingState().TrainingStopped = false;
  GraphMouseMove(0, 0, 11, 0);
  // The move to 11 is ignored while training runs, so the number from the move before still
  // stands.
  EXPECT_EQ(text("txtPatternNo"), "pattern number 10");
}

TEST_F(GraphMouseTest, ClassifierReadOuts) {
  classifierSettings().Classifier = true;
  ui.setChecked("ChkMarkers", true);
  graphState().GraphType = QStringLiteral("ACTUAL");
  PatternSet& ps = patternSet();
  Evaluation& e = evaluation();
  // A value above 0 means the class and 0 itself does not: actual 0.0 reads as not Price. The
  // verdict compares sides and not sizes, so 0.8 against 0.3 is correct.
  struct Case { double actual, model; const char* actualText; const char* modelText; const char* verdict; };
  const Case cases[] = {
      {0.8, 0.3, "Price", "Price", "correct classification"},
      {0.8, -0.3, "Price", "not Price", "wrong classification"},
      {0.0, 0.5, "not Price", "Price", "wrong classification"},
      {-0.5, -0.5, "not Price", "not Price", "correct classification"},
  };
  int32_t p = 2;
  for (const Case& c : cases) {
    ps.OutputData(p) = c.actual;
    e.ModelOutputs(p) = c.model;
    GraphMouseMove(0, 0, p, 0);
    EXPECT_EQ(text("txtACTUAL"), c.actualText) << p;
    EXPECT_EQ(text("Txtpred"), c.modelText) << p;
    EXPECT_EQ(text("Txterror"), c.verdict) << p;
    EXPECT_EQ(text("txtPatternNo"), QStringLiteral("pattern number %1").arg(p));
    ++p;
  }
  // After the four cases p is 6, a pattern not used yet, so its missing flag disturbs none of the
  // checks above.
  ps.IsMissingInputs(p) = vbTrue;
  GraphMouseMove(0, 0, p, 0);
  for (const char* box : {"txtACTUAL", "Txtpred", "Txterror"}) EXPECT_EQ(text(box), "missing data") << box;

  graphState().GraphType = QStringLiteral("CADD");
  GraphMouseMove(0, 0, 20, 0);
  EXPECT_EQ(text("txtPatternNo"), "pattern number20");
}

TEST_F(GraphMouseTest, InputsReadOutShowsTheTickedColumnInFieldUnits) {
  ui.setChecked("ChkMarkers", true);
  graphState().GraphType = QStringLiteral("INPUTS");
  graphState().WhichVariable = 1;
  Network& n = network();
  // Cleared first so that column 2 is the one ticked column and the read-out has no choice between
  // several.
  n.PlotInput.fill(vbFalse);
  n.PlotInput(2) = vbTrue;
  PatternSet& ps = patternSet();
  ps.FieldMin(2) = 10;
  ps.FieldMax(2) = 15;
  // Scaled 0 is halfway between 10 and 15, hence 12.5.
  ps.InputData(3, 2) = 0.0;  // 12.5
  ps.InputData(4, 2) = kMissingValue;
  GraphMouseMove(0, 0, 3, 0);
  EXPECT_EQ(text("TxtINPUT"), "12.5");
  GraphMouseMove(0, 0, 4, 0);
  EXPECT_EQ(text("TxtINPUT"), "missing data");
  ShowMarkerPanel();
  EXPECT_EQ(text("LblINPUT"), "Bedrooms");
  EXPECT_TRUE(ui.isVisible("TxtINPUT"));
  EXPECT_EQ(text("ChkMarkers"), "Markers are On");
  // The same ticks are kept, so it is WhichVariable alone that makes the panel hide the input box.
  graphState().WhichVariable = 2;
  ShowMarkerPanel();
  EXPECT_FALSE(ui.isVisible("TxtINPUT"));
}

// The marker and the drag band are inverted over the picture and leave it as it was.
TEST_F(GraphMouseTest, MarkersAndBandsLeaveThePictureAsItWas) {
  PictureBox pic, reference;
  // Both pictures get the same size, scale and line, so any difference in pixels comes from the
  // handlers. The line gives the inversion something other than blank background to restore.
  for (PictureBox* p : {&pic, &reference}) {
    p->resize(300, 120);
    p->Cls();
    p->Scale(1, 10, 60, -1);
    p->Line(1, 0, 60, 5, QBColor(12));
  }
  ui.pictures["pic1"] = &pic;
  ui.setChecked("ChkMarkers", true);
  graphState().GraphMaxValue = 8;
  graphState().GraphMinValue = 0;
  const QImage original = pic.image().copy();
  GraphMouseMove(0, 0, 20, 0);
  EXPECT_NE(pic.image(), original);
  // Moving on has to invert the marker at 20 a second time before drawing the one at 30. If it did
  // not, the single erase that follows would leave the first marker behind.
  GraphMouseMove(0, 0, 30, 0);
  EraseGraphMarker();
  EXPECT_EQ(pic.image(), original);
  EXPECT_TRUE(graphState().GraphValid);

  // 10 -> 20 -> 30 -> 20: the band left on the picture is the one from 10 to 20.
  GraphMouseDown(1, 0, 10, 0);
  for (double x : {20.0, 30.0, 20.0}) GraphMouseMove(1, 0, x, 0);
  // The expected band is drawn once on the untouched reference, from the anchor to the last
  // position and from GraphMaxValue 8 down to GraphMinValue 0. A band left over from 30 would
  // invert extra pixels and fail the comparison.
  reference.setDrawMode(PictureBox::Invert);
  reference.Line(10, 8, 20, 0, PictureBox::UseForeColor, PictureBox::FilledBox);
  EXPECT_EQ(pic.image(), reference.image());
}

TEST(PointInPolygon, InsideOutsideAndCloseToAnEdge) {
  Array1<PolygonPoint> square(1, 4);
  square(1) = {0, 0};
  square(2) = {1, 0};
  square(3) = {1, 1};
  square(4) = {0, 1};
  Array1<PolygonPoint> far(1, 3);  // a large, thin triangle far from the origin
  far(1) = {1000, 1000};
  far(2) = {1100, 1000};
  far(3) = {1000, 1000.01};
  Array1<PolygonPoint> concave(1, 4);  // an arrow head pointing up, notched at the bottom
  concave(1) = {0, 0};
  concave(2) = {1, 2};
  concave(3) = {2, 0};
  concave(4) = {1, 1};
  // Five clicks on the XY1 scale; points outside it whose angle sum, added in single
  // precision, is left at about 1e-4 instead of 0.
  Array1<PolygonPoint> pentagon(1, 5);
  pentagon(1) = {-0.73, -0.41};
  pentagon(2) = {0.62, -0.55};
  pentagon(3) = {0.81, 0.37};
  pentagon(4) = {0.05, 0.88};
  pentagon(5) = {-0.66, 0.42};
  struct Case { const Array1<PolygonPoint>* polygon; double x, y; bool inside; };
  // The square is probed 1e-7 and 1e-9 to either side of an edge. In the thin triangle the slanted
  // edge is at 1000.005 for x = 1050, so 1000.006 is just outside. In the arrow head (1, 0.5) lies
  // in the notch below (1, 1), within the outline's extent but not enclosed.
  const Case cases[] = {
      {&square, 0.5, 0.5, true},       {&square, 1.5, 0.5, false},
      {&square, 0.5, 1 - 1e-7, true},  {&square, 0.5, 1 + 1e-7, false},
      {&square, 1e-9, 0.5, true},      {&square, -1e-9, 0.5, false},
      {&square, 0.5, -50, false},      {&square, 1e6, 1e6, false},
      {&far, 1001, 1000.001, true},    {&far, 1001, 999.999, false},
      {&far, 1050, 1000.006, false},
      {&concave, 1, 1.5, true},        {&concave, 1, 0.5, false},
      {&pentagon, 0, 0, true},
      {&pentagon, -0.72263049425058079, 0.71751497883770665, false},
      {&pentagon, 1.0920801416371448, 0.19010465691603873, false},
      {&pentagon, 0.63647328027623495, -0.55317501645057143, false},
      {&pentagon, -0.86271135765891693, -0.37617488650399389, false},
      {&pentagon, 0.077172024227635028, 0.91646932984293539, false},
  };
  for (const Case& c : cases) EXPECT_EQ(PointInPolygon(c.x, c.y, static_cast<int>(c.polygon->size()), *c.polygon), c.inside) << c.x << "," << c.y;
  // One or two vertices enclose nothing, not even a point on the segment.
  EXPECT_FALSE(PointInPolygon(0.5, 0, 1, square));
  EXPECT_FALSE(PointInPolygon(0.5, 0, 2, square));
}

TEST_F(GraphMouseTest, PolygonExcludesOrIncludesThePointsInside) {
  graphState().GraphType = QStringLiteral("XY1");
  mouseUi.listIndexes["lstX"] = 0;  // FloorArea
  mouseUi.listIndexes["lstY"] = 3;  // BiasIndex - 1: the output
  PatternSet& ps = patternSet();
  for (int32_t p = 1; p <= 60; ++p) {
    // Parks all patterns at (0.9, 0.9), outside the square of half width 0.5, so the ones placed
    // next are the candidates and plenty of training patterns remain.
    ps.InputData(p, 1) = 0.9;
    ps.OutputData(p) = 0.9;
  }
  struct Point { int32_t pattern; double x, y; };
  // Patterns 1 to 4 lie 0.01 inside or outside the right and lower edges, one pair per axis, so
  // mixing up X and Y or misplacing an edge shows.
  for (auto [p, x, y] : {Point{1, 0.49, 0}, {2, 0.51, 0}, {3, 0, -0.49}, {4, 0, -0.51}, {5, 0.1, 0.1}}) {
    ps.InputData(p, 1) = x;
    ps.OutputData(p) = y;
  }
  // Pattern 5 lies inside but lacks its output. Excluding by polygon flags it all the same, and
  // including must not bring it back.
  ps.IsMissingOutput(5) = vbTrue;
  for (auto [x, y] : {std::pair{-0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}}) {
    PolygonMouseDown(1, x, y);
    // Moves between the clicks shift the rubber band and must add no vertex; the size of 4 checked
    // below proves it.
    PolygonMouseMove(x + 0.01, y + 0.02);
  }
  PolygonMouseDown(1, -0.5, 0.5);
  mouseUi.menuAnswers = {1};
  PolygonMouseDown(2, 3, 3);  // closes; its position is no vertex
  EXPECT_FALSE(graphMouse().PolygonDrawing);
  EXPECT_EQ(SelectionPolygon().size(), 4);
  for (auto [p, inside] : {std::pair{1, true}, {2, false}, {3, true}, {4, false}, {5, true}, {6, false}})
    EXPECT_EQ(excluded(p), inside) << p;
  EXPECT_FALSE(inTraining(1));
  EXPECT_EQ(ui.plots, 1);

  // Include: the pattern lacking data stays out.
  mouseUi.menuAnswers = {2};
  // Starting again with left clicks must begin a new polygon, not extend the closed one.
  for (auto [x, y] : {std::pair{-0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}, {-0.5, 0.5}}) PolygonMouseDown(1, x, y);
  PolygonMouseDown(2, 0, 0);
  EXPECT_FALSE(excluded(1));
  EXPECT_FALSE(excluded(3));
  EXPECT_TRUE(excluded(5));
  EXPECT_TRUE(inTraining(1));

  // Cancel changes nothing but still redraws.
  mouseUi.menuAnswers = {0};
  for (auto [x, y] : {std::pair{-1.0, -1.0}, {1.0, -1.0}, {1.0, 1.0}}) PolygonMouseDown(1, x, y);
  PolygonMouseDown(2, 0, 0);
  // Pattern 1 at (0.49, 0) is inside this triangle, so it stays included because of the cancel and
  // not because it was missed. The third redraw belongs to the cancelled polygon.
  EXPECT_FALSE(excluded(1));
  EXPECT_EQ(ui.plots, 3);
}

TEST_F(GraphMouseTest, LaggedErrorReadOutFindsThePatternOfTheColumn) {
  ui.setText("txtTime", "50");
  patternSet().MarkerLabelText.redim(1, 60);
  patternSet().MarkerLabelText(50) = "house 50";
  struct Case { double x, y; const char* pattern; };
  // With a lag of 50 the expected patterns fit (column + 1) * 50 minus the whole part of y: column
  // 0 at 49.5 gives 50 - 49 = 1, and column 1 at 45 gives 100 - 45 = 55. Column 1 at 0.5 gives
  // 100, beyond the 60 patterns, so the text is emptied.
  const Case cases[] = {
      {0.3, 0.2, "50"},  {0.3, 49.5, "1"}, {1.0, 49.5, "51"}, {1.0, 45.0, "55"},
      {-0.1, 3, ""},     {0.5, -1, ""},    {1.0, 0.5, ""},     // beyond the last pattern
      {2.5, 10, ""},     // beyond the last column
  };
  for (const Case& c : cases) {
    // The old text tells a read-out that was cleared from one that was not written at all.
    ui.setText("TxtPatNum", "old");
    ShowLaggedErrorReadout(c.x, c.y);
    EXPECT_EQ(text("TxtPatNum"), c.pattern) << c.x << "," << c.y;
  }
  ShowLaggedErrorReadout(0.3, 0.2);
  EXPECT_EQ(text("txtHotMarker"), "house 50");
  // A lag that is not a number yields no pattern, and the text is cleared.
  ui.setText("txtTime", "none");
  ShowLaggedErrorReadout(0.3, 0.2);
  EXPECT_EQ(text("TxtPatNum"), "");
}

// Adds a DIST graph of ten bins over 0 to 5, so a bin is 0.5 wide. Row 1 of the table holds the
// total, the sum of row 2 (class1) and row 3 (class0), and the counts differ per bin and row so
// that a wrong index shows.
class BinReadoutTest : public GraphMouseTest {
 protected:
  void SetUp() override {
    GraphMouseTest::SetUp();
    GraphState& g = graphState();
    g.GraphType = QStringLiteral("DIST");
    g.DistLow = 0;
    g.DistHigh = 5;
    g.DistFirstBin = 1;
    g.DistLastBin = 10;
    // Picks row 2 for the count box, so bin 6 shows 6 there while the tool tip takes its total of
    // 18 from row 1.
    g.ALLorClass = 2;
    g.DistTable.redim(1, 11, 1, 10);
    for (int bin = 1; bin <= 10; ++bin) {
      g.DistTable(2, bin) = bin;
      g.DistTable(3, bin) = 2 * bin;
      g.DistTable(1, bin) = 3 * bin;
    }
    mouseUi.listIndexes["lstWhatDistribution"] = 1;
  }
};

TEST_F(BinReadoutTest, ReadsTheBinUnderTheMouse) {
  classifierSettings().PotentialClassifier = true;
  // The bins span X from 1 to 9: (5 - 1) / 8 = 0.5 of the range gives value 2.5 and bin 6.
  // P(class1) is 6 / 18 = 0.33.
  ShowBinReadout(0, 0, 5, 0.5);  // the middle: bin 6, value 2.5
  EXPECT_EQ(text("txtBin"), "6");
  EXPECT_EQ(text("txtXPosOfMouse"), "2.5");
  EXPECT_EQ(text("txtYposofmouse"), "6");
  EXPECT_EQ(mouseUi.toolTips["Pic10"],
            " Bin = 6; Count = 18 (class1 = 6, class0 = 12), P(class1) = 0.33, P(class0) = 0.67; X = 2.5");
  // One third of the range: 5 / 3 = 1.6667, and 10 / 3 = 3.33 bins along is the fourth bin.
  ShowBinReadout(0, 0, 1 + 8.0 / 3, 0.5);  // a range of 5 gives four decimals
  EXPECT_EQ(text("txtXPosOfMouse"), "1.6667");
  EXPECT_EQ(text("txtBin"), "4");

  // The right edge is the bin after the last: the read-out stops and keeps what it showed.
  ShowBinReadout(0, 0, 9, 0.5);
  EXPECT_EQ(text("txtBin"), "4");
  ShowBinReadout(0, 0, 9.5, 0.5);
  EXPECT_EQ(text("txtBin"), "Bin");
  EXPECT_EQ(text("txtXPosOfMouse"), "Bin Value");
  EXPECT_EQ(text("txtYposofmouse"), "Count");
  EXPECT_EQ(mouseUi.toolTips["Pic10"], "");

  classifierSettings().PotentialClassifier = false;
  // A range of 50 is shown with two decimals instead of four, so a third of it reads 16.67;
  // without class data the tool tip leaves out the class counts.
  graphState().DistHigh = 50;
  ShowBinReadout(0, 0, 1 + 8.0 / 3, 0.5);
  EXPECT_EQ(mouseUi.toolTips["Pic10"], " Bin = 4; Count = 12; X = 16.67");
}

TEST_F(BinReadoutTest, ActsOnlyAtRedisplayEpochsAndNotOnAClassifiersErrors) {
  trainingState().TrainingStopped = false;
  graphState().RedisplayInterval = 10;
  // Epoch 7 is no multiple of the interval 10, so the bin text stays, yet the tool tip is emptied.
  // Epoch 20 is a multiple and the read-out works while training still runs.
  trainingState().Epoch = 7;
  ui.setText("txtBin", "old");
  mouseUi.toolTips["Pic10"] = "old";
  ShowBinReadout(0, 0, 5, 0.5);
  EXPECT_EQ(text("txtBin"), "old");
  EXPECT_EQ(mouseUi.toolTips["Pic10"], "");
  trainingState().Epoch = 20;
  ShowBinReadout(0, 0, 5, 0.5);
  EXPECT_EQ(text("txtBin"), "6");

  classifierSettings().Classifier = true;
  mouseUi.listIndexes["lstWhatDistribution"] = 0;
  // X = 3 is a quarter of the range and would be bin 3, so the unchanged 6 shows that nothing was
  // read.
  ShowBinReadout(0, 0, 3, 0.5);
  EXPECT_EQ(text("txtBin"), "6");
}

TEST_F(BinReadoutTest, DraggingAcrossBinsSetsTheBinRange) {
  struct Case { const char* down; const char* up; int redraws; const char* from; const char* to; };
  // Press and release take the bin from the text in txtBin, not from coordinates. Ends are put in
  // ascending order, equal ends count as no drag, and the caption shown outside the bins is not a
  // number, so it stops the drag at either end.
  const Case cases[] = {
      {"7", "3", 1, "3", "7"},
      {"2.5", "5", 1, "2", "5"},  // halves to even
      {"4", "4", 0, "", ""},
      {"Bin", "6", 0, "", ""},
      {"6", "Bin", 0, "", ""},
  };
  for (const Case& c : cases) {
    // Counter and range boxes are reset per case; otherwise a case without effect would find the
    // values of the one before.
    mouseUi.distRedraws = 0;
    ui.setText("cmbDistBinRange(0)", "");
    ui.setText("cmbDistBinRange(1)", "");
    ui.setText("txtBin", c.down);
    BinMouseDown();
    ui.setText("txtBin", c.up);
    BinMouseUp();
    EXPECT_EQ(mouseUi.distRedraws, c.redraws) << c.down << " " << c.up;
    EXPECT_EQ(text("cmbDistBinRange(0)"), c.from) << c.down;
    EXPECT_EQ(text("cmbDistBinRange(1)"), c.to) << c.down;
    EXPECT_EQ(mouseUi.pointer, GraphMouseUi::DefaultPointer);
  }
}

TEST_F(GraphMouseTest, MovingOverTheWindowClearsTheWeightReadout) {
  graphState().GraphType = QStringLiteral("WEIGHTS");
  graphState().PickedWeightNeuron = 3;
  graphState().PickedWeightInput = 2;
  ui.setText("txtWeightVal", "0.5");
  ClearWeightReadout();
  EXPECT_EQ(graphState().PickedWeightNeuron, 0);
  EXPECT_EQ(graphState().PickedWeightInput, 0);
  EXPECT_EQ(text("txtWeightVal"), "");
  // On another graph the picked weight is left alone, so the handler can be called for moves over
  // the window whatever graph is shown.
  graphState().GraphType = QStringLiteral("ERROR");
  graphState().PickedWeightNeuron = 3;
  ClearWeightReadout();
  EXPECT_EQ(graphState().PickedWeightNeuron, 3);
}

}  // namespace
