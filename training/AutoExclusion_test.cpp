#include "training/AutoExclusion.h"

#include "data/PatternSet.h"
#include "platform/testing/Responders.h"
#include "training/EndOfEpoch.h"
#include "training/Evaluation.h"
#include "training/FrmExcludeAuto.h"
#include "training/Network.h"
#include "training/TrainingPass.h"
#include "training/TrainingSets.h"
#include "training/TrainingState.h"
#include "training/testing/DemoPatterns.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace {
const QStringList kHousingInputs = {"FloorArea", "Bedrooms", "AgeYears"};

class AutoExclusionTest : public ::testing::Test {
 protected:
  void SetUp() override { loadDemoPatterns({"housing.csv", kHousingInputs, "Price", 60, 0, false, 3}, ui); }
  void TearDown() override { resetTrainingRecords(); }
  // Errors of the training patterns as the last evaluation would leave them.
  void setErrors(std::initializer_list<double> errors) {
    const std::vector<double> e(errors);
    const int32_t n = static_cast<int32_t>(e.size());
    std::vector<int32_t> list;
    for (int32_t i = 1; i <= n; ++i) {
      list.push_back(i);
      evaluation().PatternErrors(i) = e[i - 1];
    }
    setPatternList(trainingSets().TrainPats, trainingSets().NumTrainPats, list.data(), n);
  }
  std::vector<int32_t> excluded() const {
    std::vector<int32_t> out;
    for (int32_t i = 1; i <= patternSet().PatternCount; ++i)
      if (patternSet().IsExcluded(i) != vbFalse) out.push_back(i);
    return out;
  }
  ScopedMsgBoxResponder boxes;
  RecordingTrainingUi ui;
};

struct KindCase {
  int16_t kind;
  std::vector<int32_t> excluded;
};
}  // namespace

TEST_F(AutoExclusionTest, EachKindExcludesItsPatterns) {
  // Pattern 2 overestimates by 0.8, pattern 4 underestimates by 0.8: equal, so kind 0 takes
  // the underestimate.
  for (const KindCase& c : {KindCase{0, {4}}, {1, {2}}, {2, {4}}, {3, {2, 4}}}) {
    for (int32_t i = 1; i <= patternSet().PatternCount; ++i) patternSet().IsExcluded(i) = vbFalse;
    setErrors({0.1, 0.8, -0.3, -0.8, 0.2});
    trainingState().AutoExcludeKind = c.kind;
    trainingState().AutoExcludeMax = 100;
    trainingState().AutoExcludedCount = 0;
    trainingState().AutoExclude = true;
    ExcludeWorstPattern();
    EXPECT_EQ(excluded(), c.excluded) << "kind " << c.kind;
    EXPECT_EQ(trainingSets().NumTrainPats, 5 - static_cast<int32_t>(c.excluded.size()));
  }
  // Overestimates only, even when every error is negative: the largest signed error.
  for (int32_t i = 1; i <= patternSet().PatternCount; ++i) patternSet().IsExcluded(i) = vbFalse;
  setErrors({-0.5, -0.1, -0.9});
  trainingState().AutoExcludeKind = 1;
  ExcludeWorstPattern();
  EXPECT_EQ(excluded(), std::vector<int32_t>{2});
}

TEST_F(AutoExclusionTest, BothEndsWithALimitOfOneExcludeTwoAndSwitchOff) {
  setErrors({0.1, 0.8, -0.3, -0.8});
  startAutoExclude(1, 50);
  trainingState().AutoExcludeKind = 3;
  ExcludeWorstPattern();
  EXPECT_EQ(excluded(), (std::vector<int32_t>{2, 4}));
  EXPECT_EQ(trainingState().AutoExcludedCount, 2);
  EXPECT_FALSE(trainingState().AutoExclude);
  EXPECT_FALSE(ui.menuChecks.value("mnuAutoExclude"));
  EXPECT_FALSE(ui.isVisible("picExcluding"));
}

TEST_F(AutoExclusionTest, TrainingExcludesEveryFiftyEpochsNeverAtEpochZero) {
  startAutoExclude(100, 50);
  TrainingState& t = trainingState();
  t.TrainingStopped = false;
  std::vector<int32_t> epochs;
  for (t.Epoch = 0; t.Epoch <= 150; ++t.Epoch) {
    const int32_t before = static_cast<int32_t>(excluded().size());
    TrainingPass();
    EndOfEpoch();
    if (static_cast<int32_t>(excluded().size()) > before) epochs.push_back(t.Epoch);
  }
  EXPECT_EQ(epochs, (std::vector<int32_t>{50, 100, 150}));
  EXPECT_EQ(trainingSets().NumTrainPats, 57);
  EXPECT_EQ(trainingSets().NumExcludedPats, 3);
}

TEST_F(AutoExclusionTest, PruningRemovesTheLeastHarmfulWeightOrTheNeuronOfTheLastOne) {
  Network& n = network();  // neurons F and F+1, rows 1..4 (bias 4)
  const int F = n.FirstHidden;
  TrainingState& t = trainingState();
  t.AutoPrune = true;
  t.AutoPruneEpochs = 5;
  t.AutoPruneMax = 10;
  t.Epoch = 5;
  // Neuron F+1 keeps two live weights, neuron F one; both are silent (zero output weight),
  // so every trial gives the same error and the lowest row, then neuron, is pruned.
  for (int r = 1; r <= n.BiasIndex; ++r) n.WIH(r, F) = n.WIH(r, F + 1) = 0;
  n.WIH(2, F) = 0.3;
  n.WIH(1, F + 1) = 0.2;
  n.WIH(3, F + 1) = 0.4;
  n.WHO(F) = n.WHO(F + 1) = 0;
  n.WHO(n.LastHidden) = 0.1;
  evaluation().BestErrorTr = 1e9;
  for (auto* store : {&n.BestTrainWIH, &n.BestTrainClassWIH}) *store = n.WIH;
  n.BestTrainWHO = n.WHO;
  AutoPruneStep();
  // Row 1 of neuron F+1 comes before row 2 of neuron F: one of two live weights, so only it goes.
  EXPECT_EQ(n.HiddenCount, 3);
  EXPECT_EQ(n.WIH(1, F + 1), 0.0);
  EXPECT_EQ(n.BestTrainWIH(1, F + 1), 0.0);
  EXPECT_EQ(n.WIH(3, F + 1), 0.4);
  EXPECT_TRUE(t.PrunedThisEpoch);
  EXPECT_EQ(t.AutoPrunedCount, 1);
  // Next step: the first candidate is neuron F's only weight (row 2): the neuron goes.
  t.Epoch = 10;
  AutoPruneStep();
  EXPECT_EQ(n.HiddenCount, 2);
  EXPECT_EQ(n.WIH(3, F), 0.4);  // the old neuron F+1 moved down
  // Nothing happens off the pruning epochs or at epoch 0.
  for (int32_t epoch : {0, 11}) {
    t.Epoch = epoch;
    AutoPruneStep();
    EXPECT_EQ(t.AutoPrunedCount, 2) << epoch;
  }
}

TEST_F(AutoExclusionTest, TheDialogSizesItsPatternLimitFromTheTrainingSet) {
  for (auto [patterns, maximum] : {std::pair{9, 5}, {1, 1}, {60, 31}}) {
    std::vector<int32_t> list(patterns);
    for (int i = 0; i < patterns; ++i) list[i] = i + 1;
    setPatternList(trainingSets().TrainPats, trainingSets().NumTrainPats, list.data(), patterns);
    FrmExcludeAuto dialog;
    auto* upDown = dialog.findChild<QSpinBox*>("UpDownPatterns");
    EXPECT_EQ(upDown->minimum(), 1);
    EXPECT_EQ(upDown->maximum(), maximum) << patterns;
    EXPECT_EQ(dialog.findChild<QLineEdit*>("txtMaxPossible")->text(), QString::number(patterns));
  }
  trainingState().AutoPrune = true;
  FrmExcludeAuto dialog;
  EXPECT_EQ(dialog.windowTitle(), "Exclude Patterns");
  dialog.findChild<QLineEdit*>("txtAEmax")->setText("7");
  dialog.findChild<QLineEdit*>("txtAEepochs")->setText("20");
  dialog.findChild<QRadioButton*>("Option1(2)")->click();
  dialog.findChild<QPushButton*>("btnOK")->click();
  const TrainingState& t = trainingState();
  EXPECT_TRUE(t.AutoExclude);
  EXPECT_EQ(t.AutoExcludeMax, 7);
  EXPECT_EQ(t.AutoExcludeEpochs, 20);
  EXPECT_EQ(t.AutoExcludeKind, 2);
  EXPECT_FALSE(t.AutoPrune);
  EXPECT_TRUE(ui.isVisible("picExcluding"));
  EXPECT_FALSE(ui.isVisible("picPruning"));
}
