// The engine behind the training window's read-outs: labels, graph areas, the selected
// weight, the classifier controls, the file-name check and the training ranges.
#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "training/GraphState.h"
#include "platform/testing/Responders.h"
#include "core/AppState.h"
#include "core/ProgramSettings.h"
#include "training/ClassifierControls.h"
#include "training/ErrorLabels.h"
#include "training/Evaluation.h"
#include "training/GraphAreas.h"
#include "training/Network.h"
#include "training/SelectedWeight.h"
#include "training/TrainingRanges.h"
#include "training/TrainingSets.h"
#include "training/TrainingState.h"
#include "training/testing/DemoPatterns.h"

#include <gtest/gtest.h>

namespace {
const QStringList kHousingInputs = {"FloorArea", "Bedrooms", "AgeYears"};

class ReadoutsTest : public ::testing::Test {
 protected:
  void SetUp() override { loadDemoPatterns({"housing.csv", kHousingInputs, "Price", 20, 0, false, 3}, ui); }
  void TearDown() override { resetTrainingRecords(); }
  ScopedMsgBoxResponder boxes;
  RecordingTrainingUi ui;
};
}  // namespace

TEST_F(ReadoutsTest, RegressionLabelsWithoutTestSetAndUnderNone) {
  display_errors();
  EXPECT_EQ(ui.text("lblThisErrorTe"), "  N/A");
  EXPECT_EQ(ui.text("lblBestErrorTe"), "  N/A");
  EXPECT_EQ(ui.text("lblThisErrorTr"), labelNumber(evaluation().ErrorTr, 10));
  EXPECT_EQ(ui.text("lblTrainPats"), "20");
  ShowLastImprovement();
  EXPECT_EQ(ui.text("lblLastImprovement"), "Last TRAIN improvement at Epoch 0");
  classifierSettings().ErrorBeingMininised = "NONE";
  display_errors();
  EXPECT_EQ(ui.text("lblThisErrorTr"), "  N/A");
  EXPECT_EQ(ui.text("lblBestErrorTr"), "  N/A");
  EXPECT_EQ(labelNumber(2.5, 2), "2.50");
}

TEST_F(ReadoutsTest, ClassBreakdownShowsTheChosenSetAndNeverDividesByZero) {
  classifierSettings().Classifier = true;
  Evaluation& e = evaluation();
  e.TrueCountTr = 3, e.FalseCountTr = 1, e.CorrectTrueTr = 2, e.CorrectFalseTr = 1;
  e.TrueCountTe = 0, e.FalseCountTe = 2, e.CorrectFalseTe = 1, e.TestPatsEvaluated = 2;
  e.ErrorTr = 12.345;
  ui.setChecked("chkClassShowTestSetErrors", true);
  display_errors();
  EXPECT_EQ(ui.text("lblThisErrorTr"), "12.35");
  EXPECT_EQ(ui.text("lblTotClass1"), "0");
  EXPECT_EQ(ui.text("lblCorrectClass1Percent"), "N/A");
  EXPECT_EQ(ui.text("lblCorrectClass2Percent"), "50.0");
  EXPECT_EQ(ui.text("lblPerTotal"), "50.0");
  ui.setChecked("chkClassShowTestSetErrors", false);
  display_errors();
  EXPECT_EQ(ui.text("lblCorrectClass1Percent"), "66.7");
  EXPECT_EQ(ui.text("lblPerTotal"), "75.0");
  EXPECT_TRUE(boxes.shown().empty());
  // An empty training set: one warning for the whole run of refreshes, and "N/A" shares.
  e = Evaluation();
  for (int i = 0; i < 4; ++i) display_errors();
  EXPECT_EQ(boxes.prompts(), QStringList{"Your training or test set only contains data of 1 class."});
  EXPECT_EQ(ui.text("lblPerTotal"), "N/A");
}

TEST_F(ReadoutsTest, ZoomButtonsFollowTheShownRange) {
  GraphState& g = graphState();
  SetZoomButtons();
  EXPECT_TRUE(ui.isVisible("btnZoom(1)"));
  for (const char* b : {"btnZoom(0)", "btnZoom(2)", "btnZoom(3)", "btnZoom(4)"}) EXPECT_FALSE(ui.isVisible(b)) << b;
  g.ZoomFrom = 5;
  SetZoomButtons();
  for (const char* b : {"btnZoom(0)", "btnZoom(2)", "btnZoom(4)"}) EXPECT_TRUE(ui.isVisible(b)) << b;
  EXPECT_FALSE(ui.isVisible("btnZoom(3)"));
}

TEST_F(ReadoutsTest, EqualValuesGetARangeOfOneAndExcludedOnlyRangesUseTheField) {
  Evaluation& e = evaluation();
  GraphState& g = graphState();
  g.GraphType = "ERROR";
  for (int i = 1; i <= 20; ++i) e.ModelOutputs(i) = 5, e.PatternErrors(i) = 2;
  CalcComponentPlotData(1, 20);
  EXPECT_EQ(g.GraphMinValue, 2);
  EXPECT_EQ(g.GraphMaxValue, 3);
  EXPECT_TRUE(g.GraphScaled);
  EXPECT_EQ(g.GraphScaleB[0], 6);
  SetUpGraphAreas();
  const auto& s = ui.area("pic1").scale;
  EXPECT_DOUBLE_EQ(s.y1, 3 + 0.05);
  EXPECT_DOUBLE_EQ(s.y2, 2 - 0.05);
  EXPECT_EQ(s.x1, 1);
  EXPECT_EQ(s.x2, 20);
  EXPECT_EQ(g.ZoomFrom, 1);  // restored
  EXPECT_EQ(g.ZoomTo, 20);
  programSettings().DisplayForward = false;
  SetUpGraphAreas();
  EXPECT_EQ(ui.area("pic1").scale.x1, 20);
  // Every pattern excluded: the output's data range, and this drawing shows the excluded
  // patterns while the user's setting and its menu check stay as they were.
  for (int i = 1; i <= 20; ++i) patternSet().IsExcluded(i) = vbTrue;
  programSettings().PlotExcluded = false;
  CalcComponentPlotData(1, 20);
  EXPECT_EQ(g.GraphScaleB[1], patternSet().FieldMax(patternSet().NumColumns));
  EXPECT_TRUE(g.ShowExcludedThisDrawing);
  EXPECT_FALSE(programSettings().PlotExcluded);
  EXPECT_FALSE(ui.menuChecks.contains("mnuPlotExcluded"));
  // The next drawing with patterns to show goes back to the setting.
  patternSet().IsExcluded(3) = vbFalse;
  CalcComponentPlotData(1, 20);
  EXPECT_FALSE(g.ShowExcludedThisDrawing);
}

// A classifier's error graphs take the range of its errors, so none lies off the picture; the
// worst-classified pattern (most negative target x output) is still the marked extreme.
TEST_F(ReadoutsTest, AClassifiersErrorRangeHoldsEveryError) {
  classifierSettings().Classifier = true;
  Evaluation& e = evaluation();
  GraphState& g = graphState();
  g.GraphType = "ERROR";
  // (output, error): targets -1 or 1 with outputs on either side.
  const double rows[6][2] = {{0.8, -0.2}, {-0.9, 0.1}, {0.5, 1.5}, {-0.3, -1.3}, {0.9, 1.9}, {-1.0, 0.0}};
  for (int i = 1; i <= 20; ++i) e.ModelOutputs(i) = rows[(i - 1) % 6][0], e.PatternErrors(i) = rows[(i - 1) % 6][1];
  CalcComponentPlotData(1, 20);
  EXPECT_EQ(g.GraphMinValue, -1.3);
  EXPECT_EQ(g.GraphMaxValue, 1.9);
  EXPECT_EQ(g.GraphLowPattern, 5) << "target -1 against output 0.9: the worst product";
  EXPECT_EQ(g.GraphHighPattern, 5);
  SetUpGraphAreas();
  const auto& s = ui.area("pic1").scale;
  EXPECT_DOUBLE_EQ(s.y1, 1.9 + 3.2 / 20);
  EXPECT_DOUBLE_EQ(s.y2, -1.3 - 3.2 / 20);
}

TEST_F(ReadoutsTest, ComponentRangeUsesTheEpochOfAutomaticExclusion) {
  Network& n = network();
  Evaluation& e = evaluation();
  GraphState& g = graphState();
  TrainingState& t = trainingState();
  g.GraphType = "COMPONENTS";
  n.PlotNeuron(n.FirstHidden) = vbTrue;
  for (int i = 1; i <= 20; ++i) e.NeuronComponents(i, n.FirstHidden) = i, e.ModelOutputs(i) = 0, e.PatternErrors(i) = i;
  t.AutoExclude = true;
  t.AutoExcludeEpochs = 50;
  t.Epoch = 7;  // not an exclusion epoch: the components are ranged
  CalcComponentPlotData(1, 20);
  EXPECT_EQ(g.GraphScaleA[1], 1);
  EXPECT_EQ(g.GraphScaleB[1], 20);
  t.Epoch = 100;  // an exclusion epoch: the data are ranged instead
  CalcComponentPlotData(1, 20);
  EXPECT_EQ(g.GraphMaxValue, 20);
  EXPECT_EQ(g.GraphScaleA[1], -20);
  // With nothing ticked the help label shows instead of a scale.
  n.PlotNeuron(n.FirstHidden) = vbFalse;
  SetUpGraphAreas();
  EXPECT_TRUE(ui.isVisible("Label3(6)"));
  EXPECT_EQ(ui.area("pic6").scaleCalls, 0);
}

TEST_F(ReadoutsTest, WeightsGraphReservesRoomForTheLongestNameAndColourScales) {
  graphState().GraphType = "WEIGHTS";
  SetUpGraphAreas();
  EXPECT_EQ(graphState().MaxNameLength, 9);  // "FloorArea"
  const auto& s = ui.area("pic4").scale;
  EXPECT_EQ(s.x1, -11);  // name length + 2 character widths left of 0
  EXPECT_EQ(s.y1, 100);
  EXPECT_EQ(s.y2, 1);
  // Short names still get eight widths; the connections graph six.
  dataSelection().InputNames = QStringList{"a", "b", "c"};
  dataSelection().OutputName = "y";
  SetUpGraphAreas();
  EXPECT_EQ(ui.area("pic4").scale.x1, -8);
  graphState().GraphType = "CONNECTIONS";
  SetUpGraphAreas();
  EXPECT_EQ(ui.area("pic5").scale.x1, -6);
}

TEST_F(ReadoutsTest, WeightRangeSkipsZerosAndGivesScaleOneForEqualMagnitudes) {
  Array2<double> W(1, 2, 4, 6);
  Array1<double> O(4, 6);
  W(1, 4) = 0.5, W(2, 4) = -0.5, W(1, 5) = 0, W(2, 5) = 0.5, W(1, 6) = 9;  // column 6 is the bias unit
  O(4) = 1, O(5) = -3, O(6) = 100;
  double minW, minO, scaleW, scaleO;
  GetWeightRange(minW, minO, 4, 6, 2, W, O, scaleW, scaleO);
  EXPECT_EQ(minW, 0.5);
  EXPECT_EQ(scaleW, 1.0);
  EXPECT_EQ(minO, 1);
  EXPECT_DOUBLE_EQ(scaleO, 255.0 / 2);
}

TEST_F(ReadoutsTest, SelectedWeightNamesItsSource) {
  Network& n = network();
  n.WIH(2, n.FirstHidden) = 0;
  n.WIH(n.BiasIndex, n.FirstHidden) = -0.125;
  ShowSelectedWeight(2, n.FirstHidden);
  EXPECT_EQ(ui.text("txtWeightVal"), "Pruned");
  EXPECT_EQ(ui.text("txtWeightName"), "Bedrooms");
  ShowSelectedWeight(n.BiasIndex, n.FirstHidden);
  EXPECT_EQ(ui.text("txtWeightVal"), "-0.125000000000000");
  EXPECT_EQ(ui.text("txtWeightName"), "Bias");
  ShowSelectedWeight(static_cast<int16_t>(n.BiasIndex + 1), n.LastHidden);
  EXPECT_EQ(ui.text("txtWeightName"), "Price");
  EXPECT_EQ(ui.text("txtWeightVal"), labelNumber(n.WHO(n.LastHidden), 15));
  ShowSelectedWeight(1, 99);  // outside the arrays: quietly nothing
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(ReadoutsTest, ClassifierControlsAndTheTestOption) {
  classifierSettings().Classifier = true;
  SetClassifierControls();
  EXPECT_FALSE(ui.isVisible("btnAddLinear"));
  EXPECT_FALSE(ui.isVisible("optGraph(10)"));
  EXPECT_TRUE(ui.isVisible("FrameClassBreakdown"));
  appState().PredictMode = true;
  ui.setVisible("btnAddLinear", true);
  SetClassifierControls();
  EXPECT_TRUE(ui.isVisible("btnAddLinear"));  // kept while applying a saved model
  SetTestSetErrorsOption();
  EXPECT_FALSE(ui.isVisible("chkClassShowTestSetErrors"));
  const int32_t one = 3;
  setPatternList(trainingSets().TestPats, trainingSets().NumTestPats, &one, 1);
  SetTestSetErrorsOption();
  EXPECT_TRUE(ui.isVisible("chkClassShowTestSetErrors"));
}

struct NameCase {
  const char* name;
  bool refused;
};

TEST_F(ReadoutsTest, FileNameCheckLooksAtTheFilesOwnNameOnly) {
  for (auto [name, refused] : {NameCase{"C:\\models\\net.kwf", false}, {"C:\\models\\net.old.kwf", true},
                               {"C:\\my.models\\net.kwf", false}, {"/home/a.b/net.kwf", false},
                               {"C:\\models\\a,b.kwf", true}, {"a.kw", false}, {"net", false}}) {
    boxes.clear();
    EXPECT_EQ(CheckFileName(name), refused) << name;
    EXPECT_EQ(appState().InvalidFileName, refused) << name;
    ASSERT_EQ(boxes.shown().size(), refused ? 1u : 0u) << name;
    if (refused) {
      EXPECT_EQ(boxes.shown()[0].title, "Invalid File Name");
      EXPECT_EQ(boxes.shown()[0].prompt, QStringLiteral("Invalid File Name - it can't contain '.' or ',' \r\n\r\n") + name);
    }
  }
}

TEST_F(ReadoutsTest, TrainingAndPredictionRanges) {
  PatternSet& p = patternSet();
  // Field range 10 .. 20 and a training range of -0.5 .. 0.5 read 12.5 .. 17.5.
  double high = 0, low = 0;
  getmaxmin1(20, 10, 0.5, -0.5, high, low);
  EXPECT_DOUBLE_EQ(low, 12.5);
  EXPECT_DOUBLE_EQ(high, 17.5);
  getmaxmin1(5, 5, 1, -1, high, low);
  EXPECT_EQ(boxes.prompts(), QStringList{"Range is zero in getmaxmin1"});
  EXPECT_EQ(high, 5);
  // Excluded patterns never widen a range.
  p.InputData(4, 1) = 3.0;
  p.IsExcluded(4) = vbTrue;
  get_maxmin_train();
  EXPECT_LE(p.TrainMax(1), 1.0);
  ScaleNewData();
  EXPECT_LE(p.PredictMax(1), p.FieldMax(1));
  // In predict mode the saved ranges stay.
  appState().PredictMode = true;
  p.TrainMax(1) = 0.25;
  get_maxmin_train();
  EXPECT_EQ(p.TrainMax(1), 0.25);
  // Output prediction range -2 .. 4.
  p.PredictMin(p.NumColumns) = -2;
  p.PredictMax(p.NumColumns) = 4;
  KeepOutputMagnitudes();
  EXPECT_EQ(ScaleOutputValue(-1).toDouble(), -0.5);
  EXPECT_EQ(ScaleOutputValue(0).toDouble(), 0.0);
  EXPECT_EQ(ScaleOutputValue(2).toDouble(), 0.5);
  p.PredictMin(p.NumColumns) = 0;
  KeepOutputMagnitudes();
  EXPECT_EQ(ScaleOutputValue(-1).typeId(), QMetaType::Short);
}

// The training ranges over a hand-set training list: excluded patterns left out, the first
// pattern setting both bounds, a classifier's output range from its model outputs; a list
// that names a pattern the arrays lack is reported, not read.
TEST_F(ReadoutsTest, TrainingRangesOverAHandSetList) {
  PatternSet& p = patternSet();
  TrainingSets& sets = trainingSets();
  const int out = p.NumColumns;
  ASSERT_EQ(out, 4);
  const int32_t list[] = {2, 5, 7, 9};
  setPatternList(sets.TrainPats, sets.NumTrainPats, list, 4);
  for (int32_t k = 1; k <= p.PatternCount; ++k) p.IsExcluded(k) = k == 5 ? vbTrue : vbFalse;
  const double inputs[4][3] = {{0.5, -0.1, 0.0}, {0.9, 0.9, 0.9}, {-0.25, -0.1, 0.0}, {0.25, -0.1, -0.75}};
  for (int i = 0; i < 4; ++i)
    for (int c = 1; c <= 3; ++c) p.InputData(list[i], c) = inputs[i][c - 1];
  p.OutputData(2) = 1, p.OutputData(5) = 5, p.OutputData(7) = -1, p.OutputData(9) = 0.5;
  for (int c = 1; c <= out; ++c) p.FieldMin(c) = 10, p.FieldMax(c) = 20;
  struct Want { int column; double high, low, predictHigh, predictLow; };
  classifierSettings().Classifier = false;
  get_maxmin_train();
  ScaleNewData();
  // Predicted bounds: 10 + 10 * (v + 1) / 2 of the training bounds.
  for (const Want w : {Want{1, 0.5, -0.25, 17.5, 13.75}, {2, -0.1, -0.1, 14.5, 14.5}, {3, 0.0, -0.75, 15.0, 11.25},
                       {4, 1.0, -1.0, 20.0, 10.0}}) {
    EXPECT_EQ(p.TrainMax(w.column), w.high) << w.column;
    EXPECT_EQ(p.TrainMin(w.column), w.low) << w.column;
    EXPECT_DOUBLE_EQ(p.PredictMax(w.column), w.predictHigh) << w.column;
    EXPECT_DOUBLE_EQ(p.PredictMin(w.column), w.predictLow) << w.column;
  }
  classifierSettings().Classifier = true;
  Evaluation& e = evaluation();
  e.ModelOutputs(2) = 0.3, e.ModelOutputs(5) = 0.99, e.ModelOutputs(7) = 0.6, e.ModelOutputs(9) = 0.45;
  get_maxmin_train();
  ScaleNewData();
  EXPECT_EQ(p.TrainMax(out), 0.6);
  EXPECT_EQ(p.TrainMin(out), 0.3);
  EXPECT_EQ(p.PredictMax(out), 0.6);  // a classifier's output is not rescaled
  EXPECT_EQ(p.PredictMin(out), 0.3);
  EXPECT_EQ(p.TrainMax(1), 0.5);

  EXPECT_TRUE(boxes.shown().empty());
  const int32_t outside[] = {2, 999};
  setPatternList(sets.TrainPats, sets.NumTrainPats, outside, 2);
  get_maxmin_train();
  EXPECT_EQ(boxes.prompts(), QStringList{"Subscript out of range in sub get_maxmin_train"});
}
