// The graph dispatcher's redraw rule, the error history chart and the lift chart's grid, on
// real picture boxes.
#include "training/graphs/PlotGraph.h"

#include "platform/PictureBox.h"
#include "platform/testing/Responders.h"
#include "training/Evaluation.h"
#include "training/GraphState.h"
#include "training/TrainingState.h"
#include "training/TrainingUi.h"

#include <gtest/gtest.h>

namespace {

// Gives the plot code two real pictures under the names it asks for, and starts each test from
// reset global state. The errors set here put the first chart's scale at 1.2 to 0.1, which the
// tests below rely on.
class Dispatcher : public ::testing::Test {
 protected:
  void SetUp() override {
    resetGraphState();
    resetTrainingState();
    resetEvaluation();
    resetClassifierSettings();
    for (PictureBox* pic : {&history, &lift}) {
      pic->resize(500, 300);
      pic->setBackColor(QBColor(15));
    }
    ui.pictures["pic8"] = &history;
    ui.pictures["pic14"] = &lift;
    setTrainingUi(&ui);
    // Only the history chart is drawn: no data set is needed.
    graphState().GraphType = QStringLiteral("ERPLOT");
    Evaluation& e = evaluation();
    e.ThisErrorTr = 0.5;
    e.BestErrorTr = 0.4;
    e.ErrorTe = 0.6;
    e.TestPatsEvaluated = 10;
  }
  void TearDown() override {
    // The global pointer must be taken back before the fixture's own members are destroyed, or it
    // would point to a dead object.
    setTrainingUi(nullptr);
    resetGraphState();
    resetTrainingState();
    resetEvaluation();
    resetClassifierSettings();
  }
  long at(PictureBox& pic, double x, double y) { return pic.Point(x, y); }

  ScopedMsgBoxResponder boxes;
  RecordingTrainingUi ui;
  PictureBox history, lift;
};

// Uses the history count as the sign of a drawing, since a call that is let through adds a point.
// State is not reset between the cases; only the change in the count matters.
TEST_F(Dispatcher, DrawsWhileStoppedOrGraphOnAndOtherwiseOnlyAtAutomaticEpochs) {
  struct Case {
    const char* name;
    bool stopped, graphOn, exclude;
    int excludeEvery;
    bool prune;
    int pruneEvery, epoch;
    bool drawn;
  };
  // "Both off" uses epoch 20, a multiple of both intervals, to show that the flags decide. In
  // "exclusion every 0" epoch 8 would suit pruning every 4, but the zero interval ends the test
  // first.
  for (const Case& c : {Case{"stopped", true, false, false, 0, false, 0, 3, true},
                        Case{"graph on", false, true, false, 0, false, 0, 3, true},
                        Case{"exclusion epoch", false, false, true, 5, false, 0, 10, true},
                        Case{"between exclusions", false, false, true, 5, false, 0, 12, false},
                        Case{"pruning epoch", false, false, false, 0, true, 4, 8, true},
                        Case{"both off", false, false, false, 5, false, 4, 20, false},
                        Case{"exclusion every 0", false, false, true, 0, true, 4, 8, false},
                        Case{"pruning every 0", false, false, false, 5, true, 0, 8, false}}) {
    TrainingState& t = trainingState();
    t.TrainingStopped = c.stopped;
    ui.checks["Check1"] = c.graphOn;
    t.AutoExclude = c.exclude;
    t.AutoExcludeEpochs = c.excludeEvery;
    t.AutoPrune = c.prune;
    t.AutoPruneEpochs = c.pruneEvery;
    t.Epoch = c.epoch;
    const int16_t before = graphState().ErrorHistoryCount;
    PlotGraph();
    EXPECT_EQ(graphState().ErrorHistoryCount != before, c.drawn) << c.name;
    // The guard must be clear after drawn and refused calls alike, or the following cases could
    // not draw.
    EXPECT_FALSE(graphState().PlotGraphBusy) << c.name;
  }
}

// Sets the guard by hand, as if a drawing were in progress; the refused call must neither add a
// point nor clear the guard.
TEST_F(Dispatcher, ACallDuringADrawingDrawsNothing) {
  graphState().PlotGraphBusy = true;
  PlotGraph();
  EXPECT_EQ(graphState().ErrorHistoryCount, 0);
  EXPECT_TRUE(graphState().PlotGraphBusy) << "the running drawing clears it";
}

TEST_F(Dispatcher, ErrorHistoryScalesOnItsFirstPointAndPlotsThreeColours) {
  PlotGraph();
  const GraphState& g = graphState();
  EXPECT_EQ(g.ErrorHistoryCount, 1);
  EXPECT_DOUBLE_EQ(g.ErrorHistoryTop, 1.2);  // twice the test error
  EXPECT_DOUBLE_EQ(g.ErrorHistoryBottom, 0.1);  // a quarter of the best error
  // The first point sits at x = 1, the left edge of the scale.
  EXPECT_DOUBLE_EQ(history.ScaleLeft(), 1);
  EXPECT_DOUBLE_EQ(history.ScaleTop(), 1.2);
  EXPECT_EQ(at(history, 1, 0.5), QBColor(0));
  EXPECT_EQ(at(history, 1, 0.4), QBColor(12));
  EXPECT_EQ(at(history, 1, 0.6), QBColor(9));
  EXPECT_TRUE(ui.texts.contains("lblLastImprovement"));
}

// Goes through each reason for a restart in turn: a full chart, a value above the top and a value
// below the bottom.
TEST_F(Dispatcher, ErrorHistoryRestartsAfter500PointsAndWhenAValueLeavesItsScale) {
  GraphState& g = graphState();
  for (int i = 0; i < 500; ++i) PlotGraph();
  EXPECT_EQ(g.ErrorHistoryCount, 500);
  EXPECT_EQ(at(history, 499, 0.4), QBColor(12));
  // Call 501 finds the count at 500, clears the chart and draws its point as number 1.
  PlotGraph();
  EXPECT_EQ(g.ErrorHistoryCount, 1);
  EXPECT_EQ(at(history, 250, 0.4), QBColor(15)) << "cleared";

  PlotGraph();
  EXPECT_EQ(g.ErrorHistoryCount, 2);
  evaluation().ThisErrorTr = 5;  // above the top
  PlotGraph();
  EXPECT_EQ(g.ErrorHistoryCount, 1);
  // Twice the test error is only 1.2, so the training error of 5 becomes the top itself.
  EXPECT_DOUBLE_EQ(g.ErrorHistoryTop, 5);
  evaluation().BestErrorTr = 0;  // below the bottom; a best error of 0 puts the bottom at 1
  PlotGraph();
  EXPECT_EQ(g.ErrorHistoryCount, 1);
  EXPECT_DOUBLE_EQ(g.ErrorHistoryBottom, 1.0);
}

TEST_F(Dispatcher, WithoutTestPatternsTheTopIsTwiceTheTrainingError) {
  evaluation().TestPatsEvaluated = 0;
  evaluation().ErrorTe = 100;  // not looked at
  PlotGraph();
  EXPECT_DOUBLE_EQ(graphState().ErrorHistoryTop, 1.0);
  PlotGraph();
  // A count of 2 shows that the test error of 100, far above the top of 1.0, did not restart the
  // chart.
  EXPECT_EQ(graphState().ErrorHistoryCount, 2);
}

TEST_F(Dispatcher, AClassifierChartHasNoCurrentTrainingPoint) {
  classifierSettings().Classifier = true;
  PlotGraph();
  // The place where the training error would be stays in the background colour, while the best
  // error is still drawn.
  EXPECT_EQ(at(history, 1, 0.5), QBColor(15));
  EXPECT_EQ(at(history, 1, 0.4), QBColor(12));
}

TEST(GraphHelpers, PowerOfTwoAndPlotColours) {
  EXPECT_DOUBLE_EQ(PowerOfTwo(0), 1);
  EXPECT_DOUBLE_EQ(PowerOfTwo(3), 8);
  EXPECT_DOUBLE_EQ(PowerOfTwo(10), 1024);
  resetGraphState();
  graphState().TrueColour = RGB(255, 0, 0);
  graphState().FalseColour = RGB(0, 0, 255);
  struct Case {
    int16_t code;
    long colour;
  };
  // Codes 0 and 7 stand for any code outside 1 to 3, which gives black.
  for (auto [code, colour] : {Case{1, QBColor(2)}, {2, RGB(255, 0, 0)}, {3, RGB(0, 0, 255)}, {0, 0}, {7, 0}})
    EXPECT_EQ(GetPlotColour(code), colour) << code;
  resetGraphState();
}

// Calls the grid functions directly on pic14, probing at x = 55, between the verticals at 50 and
// 60, to find horizontal lines only.
class LiftGrid : public Dispatcher {
 protected:
  void SetUp() override {
    Dispatcher::SetUp();
    // Leaves ten units around the 0 to 100 grid for the labels, with values growing upwards.
    lift.Scale(-10, 110, 110, -10);
    // The labels are divided by the zoom, so it needs a value other than 0.
    graphState().LiftZoom = 1;
  }
};

TEST_F(LiftGrid, DecileViewBeforeAnyEvaluationAsksForAnotherMinimiserOnlyWhenStopped) {
  evaluation().TrainPatsEvaluated = 0;
  DrawLiftGrid(QBColor(0), false, 2);
  EXPECT_DOUBLE_EQ(graphState().LiftBaseLevel, 1.0);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].prompt, "Please select a minimiser other than 'Turbo'");
  // The second call takes the same path while training runs, so the number of boxes must stay at
  // 1.
  trainingState().TrainingStopped = false;
  DrawLiftGrid(QBColor(0), false, 2);
  EXPECT_EQ(boxes.shown().size(), 1u);
}

TEST_F(LiftGrid, DecileViewTakesItsBaseFromTheTrueShareOfTheTrainingPatterns) {
  evaluation().TrainPatsEvaluated = 200;
  graphState().LiftTrueCount = 50;
  DrawLiftGrid(QBColor(0), false, 2);
  EXPECT_DOUBLE_EQ(graphState().LiftBaseLevel, 25);
  // View 2 starts its levels at 0 whatever the base, so the steps are 10 and one line falls on 50.
  EXPECT_EQ(at(lift, 55, 50), QBColor(0)) << "lift-level line";
}

// A base of 100 leaves no room for levels above it, and the step of 0 must skip the loop instead
// of running forever.
TEST_F(LiftGrid, CumulativeLiftWithEveryPatternTrueSkipsTheLeftScale) {
  graphState().LiftBaseLevel = 100;
  DrawLiftGrid(QBColor(0), false, 0);
  EXPECT_EQ(at(lift, 55, 50), QBColor(15)) << "no lift-level line";
  EXPECT_EQ(at(lift, 50, 55), QBColor(0)) << "vertical grid";
  EXPECT_EQ(at(lift, 55, 0), QBColor(0)) << "base line";
}

// Height 30 belongs to the square grid only: with a base of 25 the levels are 25, 32.5 and so on.
// The pixel there therefore shows whether the old style was removed.
TEST_F(LiftGrid, SwitchingTheGridStyleErasesTheOtherStyle) {
  graphState().LiftBaseLevel = 25;
  graphState().ClassChartType = 0;
  SetGridLines(1);
  EXPECT_TRUE(graphState().RegularGridLines);
  EXPECT_EQ(at(lift, 55, 30), QBColor(0)) << "square grid line";
  SetGridLines(0);
  EXPECT_FALSE(graphState().RegularGridLines);
  EXPECT_EQ(at(lift, 55, 30), QBColor(15)) << "erased in the background colour";
  EXPECT_EQ(at(lift, 55, 25), QBColor(0)) << "lift-level line at the base";
}

}  // namespace
