/*
 * Drives the editing functions on a small housing network, with a recording UI and scripted
 * message boxes in place of the real ones. The fixture loads the patterns afresh for each of its
 * tests and resets the training records afterwards, because the network, evaluation and training
 * state are shared. Grid clicks are made by converting a row and neuron to the middle of their
 * cell, so the tests also cover the mapping from position to weight.
 */
#include "training/NetworkEditing.h"

#include "data/DataSelection.h"
#include "platform/testing/Responders.h"
#include "training/Evaluation.h"
#include "training/GraphState.h"
#include "training/Network.h"
#include "training/SelectedWeight.h"
#include "training/TrainingState.h"
#include "training/testing/DemoPatterns.h"

#include <gtest/gtest.h>

namespace {
const QStringList kHousingInputs = {"FloorArea", "Bedrooms", "AgeYears"};

class NetworkEditingTest : public ::testing::Test {
 protected:
  // Three inputs, two real hidden neurons, every fourth pattern a test pattern.
  void SetUp() override {
    loadDemoPatterns({"housing.csv", kHousingInputs, "Price", 80, 4, false, 3}, ui);
    // ShowConnectionUnderMouse skips the cell it showed last, so a cell left from an earlier test
    // could suppress the first read-out.
    selectedWeightRow() = selectedWeightHidden() = 0;
  }
  void TearDown() override { resetTrainingRecords(); }

  // The middle of a cell of the weights graph's grid.
  double rowY(int row) const { return (row - 0.5) * 100.0 / (network().BiasIndex + 1); }
  // The two neurons take 50 units each, so their middles are x 25 and 75; with BiasIndex 4, row 2
  // has its middle at y 30.
  double neuronX(int neuron) const {
    const Network& n = network();
    return (neuron - n.FirstHidden + 0.5) * 100.0 / (n.LastHidden - n.FirstHidden);
  }
  void click(int button, int row, int neuron) { NeuronEditorMouseDown(button, neuronX(neuron), rowY(row)); }

  ScopedMsgBoxResponder boxes;
  RecordingTrainingUi ui;
};

TEST_F(NetworkEditingTest, ALinearNeuronIsOfferedOnce) {
  Network& n = network();
  ASSERT_TRUE(AddNeuronClick(true));
  EXPECT_EQ(n.LastHidden - n.FirstHidden, 3);
  EXPECT_EQ(n.IsLinear(n.LastHidden - 1), vbTrue);
  EXPECT_EQ(n.LinearFlags(n.LastHidden - 1), 1.0);
  EXPECT_FALSE(ui.isVisible("btnAddLinear"));
  ASSERT_TRUE(AddNeuronClick(false));
  EXPECT_EQ(n.IsLinear(n.LastHidden - 1), vbFalse);
  EXPECT_EQ(n.LinearFlags(n.LastHidden - 1), 0.0);
  // The second add goes through UpdateNeuronButtons, which must not bring the button back while a
  // linear neuron exists.
  EXPECT_FALSE(ui.isVisible("btnAddLinear"));
}

TEST_F(NetworkEditingTest, TheNeuronLimitIsAThousand) {
  Network& n = network();
  // HiddenCount includes the bias unit, so 1000 computing neurons make 1001. The numbering is set
  // by hand and the arrays resized to match, which saves adding neurons one at a time.
  n.HiddenCount = kMaxHiddenNeurons + 1;
  n.LastHidden = static_cast<int16_t>(n.FirstHidden + kMaxHiddenNeurons);
  DimensionNetworkArrays(vbTrue);
  EXPECT_FALSE(AddNeuronClick(false));
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].prompt,
            "There is a limit of 1000 neurons.\r\nPlease contact us if you need to create a larger network.");
  EXPECT_EQ(boxes.shown()[0].title, "Korvalen");
  EXPECT_EQ(n.LastHidden - n.FirstHidden, kMaxHiddenNeurons);
}

TEST_F(NetworkEditingTest, TheOnlyNeuronIsNeverRemoved) {
  Network& n = network();
  RemoveNeuronClick();
  ASSERT_EQ(n.LastHidden - n.FirstHidden, 1);
  const Array2<double> before = n.WIH;
  RemoveNeuronClick();                       // the button
  click(1, n.BiasIndex + 1, n.FirstHidden);  // the neuron row
  // Each click lowers the live count by one, from 4 to 1; row 1 then holds the last live weight,
  // and with a single neuron that click returns before asking.
  for (int r = 2; r <= n.BiasIndex; ++r) click(1, r, n.FirstHidden);  // prune all but row 1
  click(1, 1, n.FirstHidden);                // its last live weight
  EXPECT_EQ(n.LastHidden - n.FirstHidden, 1);
  EXPECT_NE(n.WIH(1, n.FirstHidden), 0.0);
  EXPECT_TRUE(boxes.shown().empty());
  (void)before;
}

TEST_F(NetworkEditingTest, APrunedWeightComesBackWithItsValue) {
  Network& n = network();
  const int16_t neuron = n.FirstHidden;
  const double weight = n.WIH(2, neuron);
  ASSERT_NE(weight, 0.0);
  click(1, 2, neuron);
  EXPECT_EQ(n.WIH(2, neuron), 0.0);
  EXPECT_EQ(n.WeightMask(2, neuron), weight);
  EXPECT_EQ(n.BestTrainWIH(2, neuron), 0.0);  // the edited network is the kept one
  // The weight is now 0 and the mask is not, so the second click takes the restoring branch.
  click(1, 2, neuron);
  EXPECT_EQ(n.WIH(2, neuron), weight);
  // A weight that was never kept gets a fresh small one.
  n.WIH(3, neuron) = 0.0;
  // With weight and mask both 0 there is nothing to restore, which forces a new draw.
  n.WeightMask(3, neuron) = 0.0;
  click(1, 3, neuron);
  EXPECT_NE(n.WIH(3, neuron), 0.0);
  EXPECT_LT(std::fabs(n.WIH(3, neuron)), 0.1);
}

TEST_F(NetworkEditingTest, NeuronStateByTheBoxAnswer) {
  Network& n = network();
  const int16_t neuron = n.FirstHidden + 1;
  struct Case { int answer; VbBool plot, frozen; };
  // The cases build on each other: Yes turns plotting on, No then turns freezing on with plotting
  // still set, and Cancel leaves both as they were.
  const Case cases[] = {{vbYes, vbTrue, vbFalse}, {vbNo, vbTrue, vbTrue}, {vbCancel, vbTrue, vbTrue}};
  for (const Case& c : cases) {
    boxes.answer(c.answer);
    const int plotsBefore = ui.plots;
    n.BestTrainWIH(1, neuron) = 42;  // the final step puts the network's weights back here
    click(2, n.BiasIndex + 1, neuron);
    EXPECT_EQ(n.PlotNeuron(neuron), c.plot) << c.answer;
    EXPECT_EQ(n.FrozenNeuron(neuron), c.frozen) << c.answer;
    EXPECT_EQ(n.BestTrainWIH(1, neuron), n.WIH(1, neuron)) << c.answer;
    // Every answer, Cancel included, reaches the closing copy and one redraw.
    EXPECT_EQ(ui.plots, plotsBefore + 1) << c.answer;
  }
  EXPECT_EQ(boxes.shown().back().title, "Change neuron state");
  EXPECT_EQ(boxes.shown().back().buttons, vbYesNoCancel);
}

TEST_F(NetworkEditingTest, RemovingANeuronByItsRowAsksFirst) {
  Network& n = network();
  boxes.answer(vbNo);
  click(1, n.BiasIndex + 1, n.FirstHidden);
  EXPECT_EQ(n.LastHidden - n.FirstHidden, 2);
  // The second neuron's weight is noted because after the removal its column moves down to
  // FirstHidden.
  const double survivor = n.WIH(1, n.FirstHidden + 1);
  boxes.answer(vbYes);
  click(1, n.BiasIndex + 1, n.FirstHidden);
  EXPECT_EQ(n.LastHidden - n.FirstHidden, 1);
  EXPECT_EQ(n.WIH(1, n.FirstHidden), survivor);
  EXPECT_EQ(boxes.prompts().back(), "Permanently remove this neuron?");
}

TEST_F(NetworkEditingTest, ResetKeepsOrRestoresRemovedWeights) {
  Network& n = network();
  for (int16_t mode : {0, 1}) {
    // The weight is zeroed before each mode: mode 0 must skip it, mode 1 must draw for it. Epoch 7
    // makes the return to 0 visible.
    n.WIH(2, n.FirstHidden) = 0.0;
    trainingState().Epoch = 7;
    ResetWeights(mode);
    if (mode == 1) EXPECT_NE(n.WIH(2, n.FirstHidden), 0.0);
    else EXPECT_EQ(n.WIH(2, n.FirstHidden), 0.0);
    EXPECT_EQ(trainingState().Epoch, 0);
    EXPECT_EQ(ui.text("lblIter"), "0");
    const Evaluation& e = evaluation();
    EXPECT_EQ(e.BestErrorTr, e.ErrorTr);
    EXPECT_EQ(e.ThisErrorTe, e.ErrorTe);
    EXPECT_EQ(n.BestTrainWIH(1, n.FirstHidden), n.WIH(1, n.FirstHidden));
  }
  // The buttons ask first; No changes nothing.
  const double w = n.WIH(1, n.FirstHidden);
  boxes.answer(vbNo);
  ResetWeightsClick(1);
  EXPECT_EQ(n.WIH(1, n.FirstHidden), w);
  EXPECT_EQ(boxes.prompts().back(),
            "Are you sure you want to reset the weights, restoring the network to a fully connected state?");
}

TEST_F(NetworkEditingTest, BestTestWeightsAreTakenBackOnlyWhenStoppedWithTestPatterns) {
  Network& n = network();
  Evaluation& e = evaluation();
  struct Case { const char* name; int32_t tests; bool stopped; bool quiet; const char* message; bool taken; };
  const Case cases[] = {
      {"no test patterns", 0, true, false, "There are no testing patterns!", false},
      {"no test patterns, quiet", 0, true, true, nullptr, false},
      {"training", 20, false, false, "The network is currently being trained - stop the training!", false},
      {"taken back", 20, true, false, nullptr, true},
  };
  for (const Case& c : cases) {
    boxes.clear();
    // The two values differ and are exact in binary, so the comparison shows which store the
    // weight came from.
    n.BestTestWIH(1, n.FirstHidden) = 0.0625;
    n.WIH(1, n.FirstHidden) = 0.5;
    e.TestPatsEvaluated = c.tests;
    trainingState().TrainingStopped = c.stopped;
    UseBestTestWeights(c.quiet);
    trainingState().TrainingStopped = true;
    EXPECT_EQ(n.WIH(1, n.FirstHidden), c.taken ? 0.0625 : 0.5) << c.name;
    EXPECT_EQ(boxes.prompts(), c.message ? QStringList{c.message} : QStringList()) << c.name;
  }
}

TEST(AutoPruneDialog, MostWeightsOffered) {
  struct Case { int32_t live, most; };
  // 5 gives 3.75, rounded to 4, less 1 is 3; 6 gives 4.5, rounded to the even 4, also 3; 2 gives
  // 1.5, rounded to 2, so 1; 0 falls to the minimum of 1.
  for (auto c : {Case{5, 3}, Case{6, 3}, Case{2, 1}, Case{10, 7}, Case{0, 1}})
    EXPECT_EQ(MaxPrunableWeights(c.live), c.most) << c.live;
}

TEST_F(NetworkEditingTest, AutoPruneSwitchesExclusionOff) {
  // Exclusion starts on, so finding it off afterwards is the work of StartAutoPrune.
  trainingState().AutoExclude = true;
  StartAutoPrune(3, 50);
  const TrainingState& t = trainingState();
  EXPECT_TRUE(t.AutoPrune);
  EXPECT_FALSE(t.AutoExclude);
  EXPECT_EQ(t.AutoPruneMax, 3);
  EXPECT_EQ(t.AutoPruneEpochs, 50);
  EXPECT_TRUE(ui.menuChecks.value("mnuAutoPrune"));
  // The default of true makes the check fail if the tick was never written.
  EXPECT_FALSE(ui.menuChecks.value("mnuAutoExclude", true));
  EXPECT_TRUE(ui.isVisible("picPruning"));
  EXPECT_FALSE(ui.isVisible("picExcluding"));
  CancelAutoPrune();
  EXPECT_FALSE(t.AutoPrune);
  EXPECT_FALSE(ui.isVisible("picPruning"));
  // Live weights: every input and bias weight of the two real neurons.
  EXPECT_EQ(CountLiveInputWeights(), 2 * network().BiasIndex);
}

TEST_F(NetworkEditingTest, ReadoutFollowsTheMouseOncePerConnection) {
  Network& n = network();
  dataSelection().InputNames = kHousingInputs;
  dataSelection().OutputName = "Price";
  ShowConnectionUnderMouse(neuronX(n.FirstHidden), rowY(2));
  EXPECT_EQ(ui.text("txtWeightName"), "Bedrooms");
  const size_t writes = ui.textLog.size();
  // One unit further each way, at x 26 and y 31, is still the same 50 by 20 cell.
  ShowConnectionUnderMouse(neuronX(n.FirstHidden) + 1, rowY(2) + 1);  // same cell
  EXPECT_EQ(ui.textLog.size(), writes);
  ShowConnectionUnderMouse(neuronX(n.FirstHidden), rowY(n.BiasIndex));
  EXPECT_EQ(ui.text("txtWeightName"), "Bias");
  // Over the input labels only the row's name shows.
  ShowConnectionUnderMouse(-5, rowY(1));
  EXPECT_EQ(ui.text("txtWeightName"), "FloorArea");
  EXPECT_EQ(ui.text("txtWeightVal"), "");
  // Leaving the grid forgets the cell, so coming back to it writes the read-out again.
  EXPECT_EQ(selectedWeightRow(), 0);
}

}  // namespace
