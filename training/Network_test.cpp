/*
 * Checks how the network record is numbered, sized, kept or cleared across loads, and how its
 * weights are drawn. Each test but the scaling one starts from numberFor, which resets the shared
 * records and computes the numbering; the arrays are then sized either through the load's
 * dimensionPatternArrays or directly.
 */
#include "training/Network.h"

#include "data/PatternSet.h"
#include "core/AppState.h"
#include "core/ProgramRandom.h"
#include "training/Evaluation.h"
#include "training/TrainingLoad.h"

#include <gtest/gtest.h>

namespace {
// One load's numbering: nInputs inputs, HiddenCount 2, count patterns.
void numberFor(int16_t nInputs, int32_t count) {
  resetPatternSet();
  resetNetwork();
  resetEvaluation();
  resetAppState();
  patternSet().NumInputs = nInputs;
  patternSet().PatternCount = count;
  installLoadJob(&trainingLoadJob());
  SetColumnNumbering();
}
}  // namespace

TEST(NetworkRecord, OneInputTwoHiddenNumbering) {
  // With one input the bias is 2 and the two hidden units are 3 and 4, the second being the bias
  // unit.
  numberFor(1, 5);
  EXPECT_EQ(patternSet().NumColumns, 2);
  EXPECT_EQ(patternSet().BiasIndex, 2);
  EXPECT_EQ(network().FirstHidden, 3);
  EXPECT_EQ(network().LastHidden, 4);
  ASSERT_TRUE(dimensionPatternArrays(nullptr));
  EXPECT_EQ(network().WIH.lbound(2), 3);
  EXPECT_EQ(network().WIH.ubound(1), 2);
  EXPECT_EQ(network().IsLinear.size(), 1);  // the only computing neuron is FirstHidden
  EXPECT_EQ(network().WHO.size(), 2);
}

TEST(NetworkRecord, SecondLoadWithSameNetworkKeepsWeightsAndClearsSavedStores) {
  numberFor(2, 4);
  ASSERT_TRUE(dimensionPatternArrays(nullptr));
  // Two inputs put the bias at 3 and the hidden units at 4 and 5, so these are valid cells of the
  // first load.
  network().WIH(2, 4) = 0.25;
  network().WHO(5) = -0.5;
  network().BestTrainWIH(1, 4) = 9;
  ASSERT_FALSE(appState().NewNetwork);
  ASSERT_TRUE(dimensionPatternArrays(nullptr));
  EXPECT_EQ(network().WIH(2, 4), 0.25);
  EXPECT_EQ(network().WHO(5), -0.5);
  EXPECT_EQ(network().BestTrainWIH(1, 4), 0.0);
}

TEST(NetworkRecord, ResumedModelKeepsFileWeightsAndClearsOnlyPlotAndFreezeFlags) {
  numberFor(2, 4);
  ASSERT_TRUE(dimensionPatternArrays(nullptr));
  network().WIH(1, 4) = 0.5;
  network().IsLinear(4) = vbTrue;
  network().FrozenNeuron(4) = vbTrue;
  // Both flags are set, so the test shows that resuming keeps the weights even when the network is
  // marked new.
  appState().NewNetwork = true;
  appState().ResumingModel = true;
  ASSERT_TRUE(dimensionPatternArrays(nullptr));
  EXPECT_EQ(network().WIH(1, 4), 0.5);
  EXPECT_EQ(network().IsLinear(4), vbTrue);
  EXPECT_EQ(network().FrozenNeuron(4), vbFalse);
}

TEST(NetworkRecord, MissingOutputStaysMinusTwoThroughScaling) {
  // -2 marks a missing output and passes through unscaled, while 0..10 maps onto -1..1.
  EXPECT_EQ(scaleToUnit(-2.0, 0.0, 10.0), -2.0);
  EXPECT_DOUBLE_EQ(scaleToUnit(0.0, 0.0, 10.0), -1.0);
  EXPECT_DOUBLE_EQ(scaleToUnit(10.0, 0.0, 10.0), 1.0);
  EXPECT_DOUBLE_EQ(scaleFromUnit(scaleToUnit(3.7, -1.0, 8.0), -1.0, 8.0), 3.7);
}

TEST(NetworkRecord, KeptResizeAfterGrowingKeepsOldWeightsAndGivesNewNeuronTanh) {
  numberFor(2, 3);
  DimensionNetworkArrays(0);
  network().WIH(3, 4) = 0.1;
  network().WHO(5) = 0.2;
  network().IsLinear(4) = vbTrue;
  network().BestTestWHO(4) = 3;
  // The hidden range grows from 4..5 to 4..6, so column 5, until now the bias unit, becomes a
  // computing neuron and 6 is new.
  network().LastHidden += 1;
  DimensionNetworkArrays(vbTrue);
  EXPECT_EQ(network().WIH(3, 4), 0.1);
  EXPECT_EQ(network().WHO(5), 0.2);
  EXPECT_EQ(network().WIH(1, 6), 0.0);
  EXPECT_EQ(network().IsLinear(4), vbTrue);
  EXPECT_EQ(network().IsLinear(5), vbFalse);
  EXPECT_EQ(network().BestTestWHO(4), 0.0);
  // Any other value than -1 clears.
  DimensionNetworkArrays(1);
  EXPECT_EQ(network().WIH(3, 4), 0.0);
}

TEST(NetworkRecord, RandomWeightsInRangeAndConnectedKeepsPrunedZeros) {
  numberFor(3, 3);
  DimensionNetworkArrays(0);
  RandomizeSeed(7);
  Network& n = network();
  RandomiseWeights(n.FirstHidden, n.LastHidden, n.BiasIndex, n.WIH, n.WHO);
  for (double w : n.WIH.values()) EXPECT_TRUE(w >= -0.1 && w < 0.1);
  n.WIH(2, n.FirstHidden) = 0.0;
  // Output weights are redrawn for every column, the bias unit's included.
  const double oldOutputBias = n.WHO(n.LastHidden);
  RandomiseConnectedWeights(n.FirstHidden, n.LastHidden, n.BiasIndex, n.WIH, n.WHO);
  EXPECT_EQ(n.WIH(2, n.FirstHidden), 0.0);
  EXPECT_NE(n.WHO(n.LastHidden), oldOutputBias);
  // Drawing order: row by row within a column, then the column's output weight.
  RandomizeSeed(11);
  // Three inputs and the bias make four rows, so the fifth draw is the column's output weight;
  // reseeding replays the same five.
  const double u1 = Rnd(), u2 = Rnd(), u3 = Rnd(), u4 = Rnd(), u5 = Rnd();
  RandomizeSeed(11);
  RandomiseWeights(n.FirstHidden, n.FirstHidden, n.BiasIndex, n.WIH, n.WHO);
  EXPECT_DOUBLE_EQ(n.WIH(1, n.FirstHidden), 2 * (u1 - 0.5) / 10);
  EXPECT_DOUBLE_EQ(n.WIH(4, n.FirstHidden), 2 * (u4 - 0.5) / 10);
  EXPECT_DOUBLE_EQ(n.WHO(n.FirstHidden), 2 * (u5 - 0.5) / 10);
  (void)u2; (void)u3;
}

TEST(NetworkRecord, ClearConnectionMaskLeavesBiasUnitColumn) {
  numberFor(2, 3);
  DimensionNetworkArrays(0);
  Network& n = network();
  // A non-zero fill shows which cells ClearConnectionMask touches; the last column must keep it.
  n.WeightMask.fill(0.3);
  ClearConnectionMask();
  EXPECT_EQ(n.WeightMask(1, n.FirstHidden), 0.0);
  EXPECT_EQ(n.WeightMask(1, n.LastHidden), 0.3);
}
