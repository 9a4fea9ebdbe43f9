#include "training/EndOfEpoch.h"

#include "data/PatternSet.h"
#include "training/GraphState.h"
#include "platform/testing/Responders.h"
#include "core/AppState.h"
#include "core/ProgramSettings.h"
#include "core/ShellServices.h"
#include "training/ErrorLabels.h"
#include "training/Evaluation.h"
#include "training/Network.h"
#include "training/TrainingPass.h"
#include "training/TrainingState.h"
#include "training/testing/DemoPatterns.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
const QStringList kHousingInputs = {"FloorArea", "Bedrooms", "AgeYears", "DistanceToCentre", "GardenArea"};
const QStringList kCreditInputs = {"Age", "Income", "YearsAtAddress", "DelinquentPayments", "CreditCards", "LoanAmount"};

class EndOfEpochTest : public ::testing::Test {
 protected:
  void TearDown() override { resetTrainingRecords(); }
  // The training loop's order: ten passes, the end-of-epoch step, then the epoch count.
  void train(int epochs) {
    TrainingState& t = trainingState();
    t.TrainingStopped = false;
    for (int e = 0; e < epochs && !t.TrainingStopped; ++e) {
      for (int pass = 0; pass < 10; ++pass) TrainingPass();
      EndOfEpoch();
      ++t.Epoch;
    }
  }
  ScopedMsgBoxResponder boxes;
  RecordingTrainingUi ui;
};
}  // namespace

TEST_F(EndOfEpochTest, RegressionTrainingOnHousingLowersTheErrorAndKeepsTheBest) {
  loadDemoPatterns({"housing.csv", kHousingInputs, "Price", 400, 5, false, 4}, ui);
  const double start = evaluation().BestErrorTr;
  std::vector<double> bestTrain;
  double lastBest = start;
  for (int round = 0; round < 20; ++round) {
    train(10);
    EXPECT_LE(evaluation().BestErrorTr, lastBest);  // the best never gets worse
    lastBest = evaluation().BestErrorTr;
  }
  EXPECT_LT(evaluation().BestErrorTr, start * 0.5) << "RMSE in Price units";
  EXPECT_LT(evaluation().BestErrorTe, evaluation().ErrorTe + 1e-9);
  EXPECT_EQ(ui.text("lblBestErrorTr"), labelNumber(evaluation().BestErrorTr, 10));
  // Every block ends with the best training weights in place.
  EXPECT_EQ(network().WIH.values(), network().BestTrainWIH.values());
  EXPECT_GT(trainingState().LastTrainImprovementEpoch, 10);
}

TEST_F(EndOfEpochTest, ClassifierTrainingOnCreditLowersTheCost) {
  loadDemoPatterns({"credit.csv", kCreditInputs, "Bad", 600, 4, true, 4}, ui);
  const double start = evaluation().BestErrorTr;
  train(200);
  EXPECT_LT(evaluation().BestErrorTr, start - 5) << "cost in percentage points";
  EXPECT_LE(evaluation().BestErrorTe, 100.0);
  // The plain best-training store follows the latest weights of a classifier.
  EXPECT_EQ(network().BestTrainWIH.values(), network().WIH.values());
  // Restoring puts the best-cost weights back and shows their cost.
  RestoreBestTrainWeights();
  EXPECT_EQ(network().WIH.values(), network().BestTrainClassWIH.values());
  EXPECT_DOUBLE_EQ(evaluation().ErrorTr, evaluation().BestErrorTr);
  EXPECT_TRUE(trainingState().TrainingStopped);
  EXPECT_FALSE(ui.isVisible("btnStop"));
}

TEST_F(EndOfEpochTest, AClassifiersCostAfterEachEpochIsThatOfTheWeightsLeftInPlace) {
  // One hidden neuron at the default rates, as a new user trains the credit table: the cost
  // may jump between epochs, but each one shown is the cost of the weights the passes left,
  // recomputed here by a plain forward pass and counted by hand.
  loadDemoPatterns({"credit.csv", {"Age", "Income", "YearsAtAddress", "DelinquentPayments", "LoanAmount"}, "Bad", 600, 0,
                    true, 2},
                   ui);
  const PatternSet& p = patternSet();
  const Evaluation& e = evaluation();
  const ClassifierSettings& c = classifierSettings();
  for (int epoch = 0; epoch < 8; ++epoch) {
    train(1);
    const std::vector<double> outputs = networkOutputs();
    int trues = 0, falses = 0, rightTrue = 0, rightFalse = 0;
    for (int32_t i = 1; i <= p.PatternCount; ++i) {
      const bool isTrue = p.OutputData(i) > 0;
      (isTrue ? trues : falses) += 1;
      if (outputs[static_cast<size_t>(i - 1)] * p.OutputData(i) > 0) (isTrue ? rightTrue : rightFalse) += 1;
    }
    ASSERT_EQ(e.TrueCountTr, trues);
    EXPECT_EQ(e.CorrectTrueTr, rightTrue) << "epoch " << epoch;
    EXPECT_EQ(e.CorrectFalseTr, rightFalse) << "epoch " << epoch;
    const double cost = c.TruePercent * (100.0 - 100.0 * rightTrue / trues) +
                        c.FalsePercent * (100.0 - 100.0 * rightFalse / falses);
    EXPECT_NEAR(e.ThisErrorTr, cost, 1e-9) << "epoch " << epoch;
  }
}

TEST_F(EndOfEpochTest, ABlockThatDoesNotImproveGoesBackToTheBestTrainingWeights) {
  loadDemoPatterns({"housing.csv", kHousingInputs, "Price", 100, 5, false, 3}, ui);
  Network& n = network();
  evaluation().BestErrorTr = evaluation().ErrorTr;  // equal counts as not improved
  const auto best = n.BestTrainWIH.values();
  n.WHO(n.LastHidden) += 3.0;  // far off every target
  trainingState().Epoch = 3;
  EndOfEpoch();
  EXPECT_EQ(n.WIH.values(), best);
  EXPECT_EQ(n.WHO.values(), n.BestTrainWHO.values());
  EXPECT_EQ(trainingState().LastTrainImprovementEpoch, 0);
}

TEST_F(EndOfEpochTest, RedrawsAndAutosavesOnRedisplayEpochsOnly) {
  loadDemoPatterns({"housing.csv", kHousingInputs, "Price", 60, 5, false, 2}, ui);
  QTemporaryDir dir;
  appState().ModelFile = dir.filePath("autosave.kwf");
  appState().AutoSave = true;
  appState().ModelChanged = true;
  trainingState().TrainingStopped = false;
  graphState().GraphType = "ERROR";
  std::vector<int> redrawn, saved;
  for (int epoch = 0; epoch <= 21; ++epoch) {
    trainingState().Epoch = epoch;
    QFile::remove(appState().ModelFile);
    const int plots = ui.plots;
    EndOfEpoch();
    if (ui.plots > plots) redrawn.push_back(epoch);
    if (QFile::exists(appState().ModelFile)) saved.push_back(epoch);
  }
  EXPECT_EQ(redrawn, (std::vector<int>{0, 10, 20}));
  EXPECT_EQ(saved, (std::vector<int>{0, 10, 20}));
  EXPECT_TRUE(appState().ModelChanged);  // saved while training runs: still to be saved on exit
}

TEST_F(EndOfEpochTest, ComponentGraphsWithNothingTickedAndInputsGraphWithoutRequestAreNotRedrawn) {
  loadDemoPatterns({"housing.csv", kHousingInputs, "Price", 30, 5, false, 2}, ui);
  graphState().RedisplayInterval = 1;
  for (const char* kind : {"CADD", "COMPONENTS", "INPUTS"}) {
    graphState().GraphType = kind;
    const int plots = ui.plots;
    EndOfEpoch();
    EXPECT_EQ(ui.plots, plots) << kind;
  }
  graphState().InputsReplotPending = true;
  EndOfEpoch();
  EXPECT_EQ(ui.plots, 1);
  EXPECT_FALSE(graphState().InputsReplotPending);
}

TEST_F(EndOfEpochTest, ClassifierTakesEqualCostsAsImprovementsButBeepsOnlyOnStrictOnes) {
  loadDemoPatterns({"credit.csv", kCreditInputs, "Bad", 100, 4, true, 2}, ui);
  programSettings().Beep = true;
  int beeps = 0;
  setBeeper([&] { ++beeps; });
  trainingState().Epoch = 7;
  EndOfEpoch();  // the same weights: equal costs
  EXPECT_EQ(trainingState().LastTrainImprovementEpoch, 7);
  EXPECT_EQ(trainingState().LastTestImprovementEpoch, 7);
  EXPECT_EQ(beeps, 0);
  EXPECT_TRUE(ui.text("lblLastImprovement").startsWith("Last TRAIN improvement at Epoch 7\r\nLast TEST"));
  setBeeper({});
}

TEST_F(EndOfEpochTest, MeasureNoneTakesTheCurrentWeightsAsBestOnRedisplayEpochs) {
  loadDemoPatterns({"housing.csv", kHousingInputs, "Price", 30, 5, false, 2}, ui);
  classifierSettings().ErrorBeingMininised = "NONE";
  ui.texts.clear();
  Network& n = network();
  n.WIH(1, n.FirstHidden) = 0.05;
  trainingState().Epoch = 10;
  EndOfEpoch();
  EXPECT_EQ(n.BestTrainWIH(1, n.FirstHidden), 0.05);
  EXPECT_TRUE(ui.texts.isEmpty());  // no label refreshed
  EXPECT_EQ(evaluation().ErrorTr, 0.0);
  // Off the redisplay epochs the full path finds no improvement over a best of 0 and goes back.
  evaluation().BestErrorTr = 0;
  n.WIH(1, n.FirstHidden) = 0.09;
  trainingState().Epoch = 11;
  EndOfEpoch();
  EXPECT_EQ(n.WIH(1, n.FirstHidden), 0.05);
  EXPECT_EQ(ui.text("lblThisErrorTr"), "  N/A");
}
