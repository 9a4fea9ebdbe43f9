/*
 * Drives the handlers of the graph display options against a recorded window instead of a real
 * one. A test puts controls into a state, calls the handler as a user's action would, then
 * compares the graph state, the control texts and the number of plots requested. The handlers take
 * no window argument: they work on global records, so the fixture registers its recorder and
 * refills the pattern data before a test runs. Several tests call handlers in a row, and there a
 * later expectation depends on what the earlier calls left behind.
 */
#include "training/GraphOptions.h"

#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "platform/testing/Responders.h"
#include "training/Evaluation.h"
#include "training/GraphState.h"
#include "training/Network.h"
#include "training/TrainingSets.h"
#include "training/TrainingState.h"
#include "training/testing/DemoPatterns.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// 100 patterns of two inputs (whole values 1..10 and quarters) and an output; all train.
class GraphOptionsTest : public ::testing::Test {
 protected:
  // The resets come first because everything after them writes into the shared records. The fields
  // in GraphOptionFields have a reset of their own.
  void SetUp() override {
    resetTrainingRecords();
    resetGraphOptionFields();
    setTrainingUi(&ui);
    PatternSet& p = patternSet();
    const int n = 100;
    p.PatternCount = n;
    p.NumInputs = 2;
    p.NumColumns = 3;
    // The bias column follows the two inputs. The same index 3 addresses the output's bounds in
    // FieldMin and FieldMax, and the output in PlotInput.
    p.BiasIndex = 3;
    p.InputData.redim(1, n, 1, 3);
    p.OutputData.redim(1, n);
    p.FieldMin.redim(1, 3);
    p.FieldMax.redim(1, 3);
    p.FieldMin(1) = 1, p.FieldMax(1) = 10;
    p.FieldMin(2) = 0, p.FieldMax(2) = 10;
    p.FieldMin(3) = 0, p.FieldMax(3) = 100;
    std::vector<int32_t> all;
    for (int i = 1; i <= n; ++i) {
      // Gives the whole values 1 to 10: i = 9 yields 10 and i = 10 starts again at 1.
      p.InputData(i, 1) = scaleToUnit(1 + i % 10, 1, 10);
      // Gives 0 to 9.75 in steps of 0.25, so the bounds 0 and 10 are whole although many values
      // are not.
      p.InputData(i, 2) = scaleToUnit((i % 40) / 4.0, 0, 10);
      p.InputData(i, 3) = 1.0;
      p.OutputData(i) = scaleToUnit(i, 0, 100);
      all.push_back(i);
    }
    TrainingSets& t = trainingSets();
    setPatternList(t.TrainPats, t.NumTrainPats, all.data(), n);
    network().PlotInput.redim(1, 3);
    dataSelection().InputNames = QStringList{"Rooms", "Rate"};
    dataSelection().OutputName = "Price";
    graphState().ZoomFrom = 1;
    graphState().ZoomTo = n;
    // Tests choose entries by position: 0 is the error, 1 and 2 the inputs, 3 the output and 4 the
    // modelled output.
    ui.setItems("lstWhatDistribution", {"Error", "Rooms", "Rate", "Price", "modelled_Price"});
  }
  // Tests switch training on or turn the network into a classifier, which must not carry over into
  // the next one.
  void TearDown() override { resetTrainingRecords(); }

  // Writes the boxes only and leaves ZoomFrom and ZoomTo alone, so a handler has to read the boxes
  // to pass.
  void setZoom(int32_t from, int32_t to) {
    ui.setText("txtZoom(0)", QString::number(from));
    ui.setText("txtZoom(1)", QString::number(to));
  }
  // State and boxes must agree, since a corrected range is also written back to the boxes.
  void expectZoom(int32_t from, int32_t to, const char* what) {
    EXPECT_EQ(graphState().ZoomFrom, from) << what;
    EXPECT_EQ(graphState().ZoomTo, to) << what;
    EXPECT_EQ(ui.text("txtZoom(0)"), QString::number(from)) << what;
    EXPECT_EQ(ui.text("txtZoom(1)"), QString::number(to)) << what;
  }

  // SetUp hands out a pointer to this member, so it has to outlive every handler call of the test.
  RecordingTrainingUi ui;
  // Answers message boxes without a user and keeps their prompts for checking.
  ScopedMsgBoxResponder boxes;
};

TEST_F(GraphOptionsTest, ZoomButtons) {
  struct Case { const char* name; int button; int32_t from, to, wantFrom, wantTo; bool redraws; };
  // Widening 10..30 would start below pattern 1, so it is cut to 1 while the end still grows to
  // 41. Narrowing 10..12 is refused, yet the state must still take 10..12 from the boxes.
  const Case cases[] = {
      {"in: the middle half", 1, 1, 100, 25, 74, true},
      {"in: too narrow", 1, 10, 12, 10, 12, false},
      {"out: already all", 2, 1, 100, 1, 100, false},
      {"out: cut at the start", 2, 10, 30, 1, 41, true},
      {"out: cut at the end", 2, 80, 100, 70, 100, true},
      {"on to the last", 3, 10, 30, 10, 100, true},
      {"from the first", 4, 10, 30, 1, 30, true},
      {"all", 0, 10, 30, 1, 100, true},
  };
  for (const Case& c : cases) {
    setZoom(c.from, c.to);
    // The plot counter runs on across the cases, so each one compares with its own starting count.
    const int plots = ui.plots;
    ZoomButtonClick(c.button);
    EXPECT_EQ(graphState().ZoomFrom, c.wantFrom) << c.name;
    EXPECT_EQ(graphState().ZoomTo, c.wantTo) << c.name;
    EXPECT_EQ(ui.plots > plots, c.redraws) << c.name;
  }
  // While training runs the redisplay draws instead.
  trainingState().TrainingStopped = false;
  // The same step redrew in the first case, so an unchanged count here comes from training being
  // active.
  setZoom(1, 100);
  const int plots = ui.plots;
  ZoomButtonClick(1);
  EXPECT_EQ(ui.plots, plots);
}

TEST_F(GraphOptionsTest, TypedZoomRange) {
  struct Case { const char* from; const char* to; int32_t wantFrom, wantTo; };
  graphState().ZoomFrom = 5;
  graphState().ZoomTo = 60;
  // The order matters: "50","20" is reversed and resets the range to 1..100, so the start that
  // replaces "abc" is 1 and not 5. Halves go to the even neighbour, 2.5 to 2 and 9.5 to 10, with
  // either decimal sign. An end beyond 32 bits leaves 100.
  const Case cases[] = {
      {"20", "50", 20, 50}, {"50", "20", 1, 100}, {"abc", "70", 1, 70},  // the current start comes back
      {"0", "500", 1, 100}, {"2,5", "9.5", 2, 10}, {"7", "7", 1, 100}, {"1", "99999999999", 1, 100},
  };
  for (const Case& c : cases) {
    ui.setText("txtZoom(0)", c.from);
    ui.setText("txtZoom(1)", c.to);
    ZoomBoxEnter();
    expectZoom(c.wantFrom, c.wantTo, c.from);
  }
}

TEST_F(GraphOptionsTest, ZoomUpDownsKeepTheRangeWide) {
  struct Case { bool fromEnd; int value; int32_t from, to, wantFrom, wantTo; };
  // The two ends have different limits: from 10..14 the start may move to 11, a difference of 3,
  // but the end may not move to 13. Steps past pattern 1 or 100 change nothing.
  const Case cases[] = {
      {true, 1, 10, 14, 11, 14},  {true, 1, 10, 13, 10, 13},   {true, -1, 1, 10, 1, 10},
      {false, -1, 10, 15, 10, 14}, {false, -1, 10, 14, 10, 14}, {false, 1, 10, 100, 10, 100},
  };
  for (const Case& c : cases) {
    setZoom(c.from, c.to);
    ZoomUpDownChange(c.fromEnd, c.value);
    EXPECT_EQ(graphState().ZoomFrom, c.wantFrom) << c.fromEnd << c.value << " " << c.from << ".." << c.to;
    EXPECT_EQ(graphState().ZoomTo, c.wantTo) << c.fromEnd << c.value << " " << c.from << ".." << c.to;
  }
  // The up-down resting at 0 again raises no step of its own.
  const int plots = ui.plots;
  ZoomUpDownChange(true, 0);
  EXPECT_EQ(ui.plots, plots);
}

TEST_F(GraphOptionsTest, OneOfPointsAndLinesStaysTicked) {
  ui.setChecked("ChkDot", false);
  ui.setChecked("chkLine", false);
  // The argument names the box just clicked. With both boxes empty, the other one is ticked so
  // that the graph still shows something.
  PointsLinesClick(true);
  EXPECT_TRUE(ui.isChecked("chkLine"));
  // During training the INPUTS graph is asked to redraw at the next redisplay.
  graphState().GraphType = "INPUTS";
  trainingState().TrainingStopped = false;
  ui.setChecked("ChkDot", true);
  PointsLinesClick(true);
  EXPECT_TRUE(graphState().InputsReplotPending);
}

TEST_F(GraphOptionsTest, RatioBoxCyclesPointsAndLine) {
  GraphState& g = graphState();
  ui.setChecked("chkHistRatio", true);
  // The box stays ticked while repeated clicks step through both, line only, points only; the
  // fourth entry shows the cycle starting over.
  const std::pair<bool, bool> expected[] = {{true, true}, {false, true}, {true, false}, {true, true}};
  for (const auto& [points, line] : expected) {
    HistRatioClick();
    EXPECT_EQ(g.HistRatio, points);
    EXPECT_EQ(g.HistRatioSpline, line);
    EXPECT_TRUE(g.DistChanged);
  }
  ui.setChecked("chkHistRatio", false);
  HistRatioClick();
  // Unticking leaves both flags set rather than cleared.
  EXPECT_TRUE(g.HistRatio && g.HistRatioSpline);
  EXPECT_FALSE(ui.isVisible("txtSplineSignificance"));
}

TEST_F(GraphOptionsTest, InputsColumnsInMultiMode) {
  graphOptionFields().SingleSeries = false;
  ui.setItems("lstWhichVariable", {"Rooms", "Rate", "Price"});
  // Each pick toggles a column, and list entry n stands for column n + 1.
  auto pick = [&](int entry) {
    ui.setListIndex("lstWhichVariable", entry);
    WhichVariableClick();
  };
  pick(0);
  EXPECT_EQ(graphState().WhichVariable, 1);
  EXPECT_TRUE(ui.isVisible("LblINPUT"));
  EXPECT_EQ(ui.text("LblINPUT"), "Rooms");
  // With two columns ticked no single name fits the label, so it is hidden, and ">>" marks the
  // ticked entries.
  pick(2);
  EXPECT_EQ(graphState().WhichVariable, 2);
  EXPECT_FALSE(ui.isVisible("LblINPUT"));
  EXPECT_EQ(ui.items("lstWhichVariable"), (QStringList{"Rooms>>", "Rate", "Price>>"}));
  // A second pick unticks Rooms, so Price alone remains and gets the label.
  pick(0);
  EXPECT_TRUE(ui.isVisible("TxtINPUT"));
  EXPECT_EQ(ui.text("LblINPUT"), "Price");
  pick(2);  // the last ticked column stays
  EXPECT_EQ(graphState().WhichVariable, 1);
  EXPECT_EQ(network().PlotInput(3), vbTrue);
}

TEST_F(GraphOptionsTest, DefaultBinCountFollowsWholeValues) {
  struct Case { const char* name; int entry; double min, max; const char* bins; };
  // Bounds 1 and 10 hold ten whole values and give ten bins, while 0 to 100 holds 101 and falls
  // back to 50. For the quarters the bounds look whole, so only the sampled values reveal the
  // fractions.
  const Case cases[] = {
      {"one bin per value", 1, 1, 10, "10"},
      {"too many values", 1, 0, 100, "50"},
      {"bound not whole", 1, 0.5, 10, "50"},
      {"quarters sampled", 2, 0, 10, "50"},
      {"the error", 0, 0, 0, "50"},
      {"the model output", 4, 0, 0, "50"},
  };
  for (const Case& c : cases) {
    // The bounds in the other rows are not applied.
    if (c.entry == 1) {
      patternSet().FieldMin(1) = c.min;
      patternSet().FieldMax(1) = c.max;
    }
    ui.setListIndex("lstWhatDistribution", c.entry);
    ChooseDefaultBinCount();
    EXPECT_EQ(ui.text("txtColumns"), c.bins) << c.name;
  }
}

TEST_F(GraphOptionsTest, BinWidthAndBinLists) {
  patternSet().FieldMin(2) = 0;
  patternSet().FieldMax(2) = 10;
  ui.setListIndex("lstWhatDistribution", 2);
  ui.setText("txtColumns", "4");
  // Set beforehand to show that it gets cleared: a table made for another bin count cannot be
  // reused.
  graphState().DistChanged = true;
  ColumnsTextChanged();
  // The range 0 to 10 over 4 bins gives 2.5, shown with six decimals.
  EXPECT_EQ(ui.text("txtDistUserDefinedBinWidth"), "2.500000");
  EXPECT_EQ(ui.toolTips.value("Label55(0)"), " 2.500000 ");
  EXPECT_FALSE(graphState().DistChanged);
  EXPECT_EQ(ui.items("cmbDistBinRange(1)"), (QStringList{"1", "2", "3", "4"}));

  const int plots = ui.plots;
  // Filling the lists selects the full range 1 to 5 but must neither plot nor discard the prepared
  // table.
  graphState().DistChanged = true;
  FillBinRange(5);
  EXPECT_EQ(ui.items("cmbDistBinRange(0)"), (QStringList{"1", "2", "3", "4", "5"}));
  EXPECT_EQ(ui.text("cmbDistBinRange(0)"), "1");
  EXPECT_EQ(ui.text("cmbDistBinRange(1)"), "5");
  EXPECT_EQ(ui.plots, plots);
  EXPECT_TRUE(graphState().DistChanged);
  // Text that is no bin count neither fails nor divides by zero.
  for (const char* text : {"", "0", "abc", "-3"}) {
    ui.setText("txtColumns", text);
    ColumnsTextChanged();
    EXPECT_EQ(ui.text("txtDistUserDefinedBinWidth"), "") << text;
    // The lists keep the five bins filled above.
    EXPECT_EQ(ui.items("cmbDistBinRange(0)").size(), 5) << text;
  }
}

TEST_F(GraphOptionsTest, ChoosingTheSameVariableAgainDoesNothing) {
  ui.setListIndex("lstWhatDistribution", 1);
  // The remembered choice starts at -1, so this first call counts as a change and sets the default
  // of 10 bins.
  WhatDistributionClick();
  EXPECT_EQ(ui.text("txtColumns"), "10");
  const int plots = ui.plots;
  // A bin count entered by the user must survive choosing the same entry again.
  ui.setText("txtColumns", "7");
  WhatDistributionClick();
  EXPECT_EQ(ui.text("txtColumns"), "7");
  EXPECT_EQ(ui.plots, plots);
}

TEST_F(GraphOptionsTest, LiftOptions) {
  LiftZoomClick(3);
  EXPECT_EQ(graphState().LiftZoom, 8.0);
  ui.setChecked("chkWhichGridLines(0)", true);
  ui.setChecked("chkWhichGridLines(1)", true);
  // Both boxes are ticked at this point; the clicked one wins and clears the other.
  EXPECT_EQ(WhichGridLinesClick(1), 1);
  EXPECT_FALSE(ui.isChecked("chkWhichGridLines(0)"));
  ui.setChecked("chkWhichGridLines(1)", false);
  // Unticking one grid style brings the other back, so one of the two remains chosen.
  EXPECT_EQ(WhichGridLinesClick(1), 0);
  EXPECT_TRUE(ui.isChecked("chkWhichGridLines(0)"));

  // The gains view has no zoom and no lift grid, so the square grid is ticked for it.
  ClassChartTypeClick(1);
  EXPECT_EQ(graphState().ClassChartType, 1);
  EXPECT_FALSE(ui.isVisible("cmbLiftZoom"));
  EXPECT_FALSE(ui.isVisible("chkWhichGridLines(0)"));
  EXPECT_TRUE(ui.isChecked("chkWhichGridLines(1)"));
  ClassChartTypeClick(3);
  EXPECT_TRUE(ui.isVisible("frameLiftData"));
  ShowDecileGrid(1);
  EXPECT_TRUE(graphOptionFields().ShowTestGrid);
}

TEST_F(GraphOptionsTest, ClassChoiceAndHistogramOffers) {
  ui.setChecked("chkHistogram", true);
  ALLorClassClick(0);
  // The stored value is the option index plus one.
  EXPECT_EQ(graphState().ALLorClass, 1);
  EXPECT_FALSE(ui.enabled.value("chkHistogram", true));
  EXPECT_FALSE(ui.isVisible("chkHistHist"));
  // Ticked before the class is chosen, so that the reappearing options must leave out the
  // difference box.
  ui.setChecked("chkHistHist", true);
  ALLorClassClick(2);
  EXPECT_EQ(graphState().ALLorClass, 3);
  EXPECT_TRUE(ui.isVisible("chkHistHist"));
  EXPECT_FALSE(ui.isVisible("chkHistDifferential"));  // "Hist" and "Diff" never together
  EXPECT_TRUE(graphState().DistChanged);
  // The error distribution of a classifier has no data window.
  classifierSettings().Classifier = true;
  ui.setListIndex("lstWhatDistribution", 0);
  EXPECT_FALSE(ShowDistDataAllowed());
  EXPECT_EQ(boxes.prompts(), QStringList{"Choose data to plot from the drop down list box"});
}

}  // namespace
