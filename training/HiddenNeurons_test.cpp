#include "training/HiddenNeurons.h"

#include "platform/testing/Responders.h"
#include "core/AppState.h"
#include "core/ProgramRandom.h"
#include "training/Evaluation.h"
#include "training/Network.h"
#include "training/TrainingState.h"
#include "training/testing/DemoPatterns.h"

#include <gtest/gtest.h>

namespace {
const QStringList kHousingInputs = {"FloorArea", "Bedrooms", "AgeYears"};

class HiddenNeuronsTest : public ::testing::Test {
 protected:
  void SetUp() override { loadDemoPatterns({"housing.csv", kHousingInputs, "Price", 80, 4, false, 2}, ui); }
  void TearDown() override { resetTrainingRecords(); }
  ScopedMsgBoxResponder boxes;
  RecordingTrainingUi ui;
};

void expectSameOutputs(const std::vector<double>& a, const std::vector<double>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-14) << "pattern " << i + 1;
}
}  // namespace

TEST_F(HiddenNeuronsTest, AddingANeuronKeepsTheOldWeightsAndMovesTheOutputBias) {
  Network& n = network();
  const double oldIn = n.WIH(2, n.FirstHidden), oldOut = n.WHO(n.FirstHidden), bias = n.WHO(n.LastHidden);
  const std::vector<double> before = networkOutputs();
  RandomizeSeed(3);
  const double u1 = Rnd(), u2 = Rnd();
  RandomizeSeed(3);
  AddHiddenNeuron();
  EXPECT_EQ(n.HiddenCount, 3);
  EXPECT_EQ(n.LastHidden, n.FirstHidden + 2);
  EXPECT_EQ(n.WIH(2, n.FirstHidden), oldIn);
  EXPECT_EQ(n.WHO(n.FirstHidden), oldOut);
  EXPECT_EQ(n.WHO(n.LastHidden), bias);
  const int added = n.LastHidden - 1;
  EXPECT_DOUBLE_EQ(n.WHO(added), 2 * (u1 - 0.5) / 10);       // drawn first
  EXPECT_DOUBLE_EQ(n.WIH(1, added), 2 * (u2 - 0.5) / 10);    // then row by row
  EXPECT_EQ(n.IsLinear(added), vbFalse);
  EXPECT_EQ(trainingState().Epoch, 0);
  // With the new neuron silenced the network is the old one.
  n.WHO(added) = 0;
  expectSameOutputs(networkOutputs(), before);
}

TEST_F(HiddenNeuronsTest, AfterAddingANeuronEveryStoreHoldsTheNewNetwork) {
  Network& n = network();
  AddHiddenNeuron();
  // Taking back any store must never bring an all-zero network.
  for (const Array2<double>* store : {&n.BestTrainWIH, &n.BestTrainClassWIH, &n.BestTestWIH, &n.BestTestClassWIH, &n.PrevWIH})
    EXPECT_EQ(store->values(), n.WIH.values());
  for (const Array1<double>* store : {&n.BestTrainWHO, &n.BestTestWHO, &n.BestTestClassWHO})
    EXPECT_EQ(store->values(), n.WHO.values());
  // Stopped: the errors of the new network are the best ones.
  EXPECT_DOUBLE_EQ(evaluation().BestErrorTr, evaluation().ErrorTr);
}

TEST_F(HiddenNeuronsTest, RemovingANeuronRestoresTheBestAndShiftsWeightsMaskAndFlags) {
  Network& n = network();
  AddHiddenNeuron();
  AddHiddenNeuron();  // neurons F, F+1, F+2 and the bias unit F+3
  const int F = n.FirstHidden;
  n.IsLinear(F + 2) = vbTrue;
  n.LinearFlags(F + 2) = 1;
  n.WeightMask(1, F + 2) = 0.123;  // a removed weight of the top neuron
  n.WIH(1, F + 2) = 0;
  CopyWeightsToBest();
  const double top = n.WIH(2, F + 2), topOut = n.WHO(F + 2), bias = n.WHO(F + 3);
  n.WIH(2, F) += 1.0;  // a change since the best: lost by the removal
  const double kept = n.BestTrainWIH(2, F);
  RemoveNeuron(static_cast<int16_t>(F + 1));
  EXPECT_EQ(n.HiddenCount, 3);
  EXPECT_EQ(n.WIH(2, F), kept);
  EXPECT_EQ(n.WIH(2, F + 1), top);
  EXPECT_EQ(n.WHO(F + 1), topOut);
  EXPECT_EQ(n.WHO(F + 2), bias);
  EXPECT_EQ(n.IsLinear(F + 1), vbTrue);
  EXPECT_EQ(n.LinearFlags(F + 1), 1);
  EXPECT_EQ(n.WeightMask(1, F + 1), 0.123);  // the kept value follows its neuron
  EXPECT_EQ(n.BestTestWIH.values(), n.WIH.values());
  EXPECT_DOUBLE_EQ(evaluation().BestErrorTr, evaluation().ErrorTr);
  EXPECT_TRUE(ui.isVisible("btnRemoveNeuron"));
  EXPECT_FALSE(ui.isVisible("btnAddLinear"));  // a linear neuron is there
}

TEST_F(HiddenNeuronsTest, RemovingTheTopNeuronOnlyMovesTheBiasAndASilentNeuronChangesNoOutput) {
  Network& n = network();
  AddHiddenNeuron();
  const int F = n.FirstHidden;
  n.WHO(F + 1) = 0;  // contributes nothing
  CopyWeightsToBest();
  const std::vector<double> before = networkOutputs();
  const double firstIn = n.WIH(1, F), bias = n.WHO(F + 2);
  RemoveNeuron(static_cast<int16_t>(F + 1));
  EXPECT_EQ(n.LastHidden, F + 1);
  EXPECT_EQ(n.WIH(1, F), firstIn);
  EXPECT_EQ(n.WHO(F + 1), bias);
  expectSameOutputs(networkOutputs(), before);
  EXPECT_FALSE(ui.isVisible("btnRemoveNeuron"));  // one computing neuron left
}

TEST_F(HiddenNeuronsTest, RefreshBestErrorsByKindAndOnlyWhenStoppedOrPruning) {
  Evaluation& e = evaluation();
  trainingState().TrainingStopped = false;
  e.BestErrorTr = -1;
  RefreshBestErrors();
  EXPECT_EQ(e.BestErrorTr, -1);  // training runs, pruning off: nothing
  trainingState().TrainingStopped = true;
  e.BestErrorTr = 0;  // better than the network: a regression network takes its error anyway
  RefreshBestErrors();
  EXPECT_DOUBLE_EQ(e.BestErrorTr, e.ErrorTr);
  EXPECT_GT(e.BestErrorTr, 0);
  // A classifier only ever lowers its best cost.
  classifierSettings().Classifier = true;
  e.BestErrorTr = -1000;
  RefreshBestErrors();
  EXPECT_EQ(e.BestErrorTr, -1000);
}

TEST_F(HiddenNeuronsTest, SkipClassBestCopyProtectsTheClassifierStoreOnce) {
  Network& n = network();
  const auto classStore = n.BestTrainClassWIH.values();
  n.WIH(1, n.FirstHidden) = 0.7;
  n.SkipClassBestCopy = true;
  CopyWeightsToBest();
  EXPECT_EQ(n.BestTrainClassWIH.values(), classStore);
  EXPECT_EQ(n.BestTrainWIH(1, n.FirstHidden), 0.7);
  EXPECT_FALSE(n.SkipClassBestCopy);
  CopyWeightsToBest();
  EXPECT_EQ(n.BestTrainClassWIH(1, n.FirstHidden), 0.7);
}
