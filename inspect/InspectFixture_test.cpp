// Fixture code shared by the inspection tests (no tests here).
#include "inspect/InspectFixture_test.h"

#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "training/GraphState.h"
#include "core/BatchRun.h"
#include "core/AppState.h"
#include "core/ProgramRandom.h"
#include "core/ProgramSettings.h"
#include "data/StatsModule.h"
#include "training/ErrorLabels.h"
#include "training/Evaluation.h"
#include "training/Network.h"
#include "training/TrainingSets.h"
#include "training/TrainingState.h"
#include "training/TrainingLoad.h"

#include <cmath>
#include <vector>

// Both model builders start here and TearDown ends here, so no test inherits another's model. A
// new shared record needs its reset added, or its state carries over into the next test.
void resetInspectRecords() {
  resetPatternSet();
  resetNetwork();
  resetEvaluation();
  resetClassifierSettings();
  resetTrainingSets();
  resetTrainingState();
  resetGraphState();
  resetAppState();
  resetDataSelection();
  resetBatchRun();
  resetProgramSettings();
  resetEvaluationMessages();
  resetErrorLabelMessages();
  noVarianceWarned() = false;
}

void buildSmallModel(const SmallModel& m) {
  resetInspectRecords();
  PatternSet& p = patternSet();
  Network& n = network();
  p.NumInputs = static_cast<int16_t>(m.inputs);
  p.PatternCount = m.patterns;
  n.HiddenCount = 2;
  installLoadJob(&trainingLoadJob());
  SetColumnNumbering();
  appState().NewNetwork = true;
  ASSERT_TRUE(dimensionPatternArrays(nullptr));
  DimensionNetworkArrays(0);
  for (int c = 1; c <= p.NumInputs; ++c) {
    p.FieldMin(c) = -1;
    p.FieldMax(c) = 1;
  }
  p.FieldMin(p.NumColumns) = m.classifier || m.potentialClassifier ? 0.0 : -m.outputMax;
  p.FieldMax(p.NumColumns) = m.outputMax;
  // Needs at least two patterns, since the spacing divides by PatternCount - 1. With 40, pattern 1
  // gets -0.95 and pattern 40 gets 0.95.
  for (int32_t i = 1; i <= p.PatternCount; ++i) {
    // Input 1 runs over -0.95..0.95; the others repeat a short cycle.
    const double x1 = -0.95 + 1.9 * (i - 1) / (p.PatternCount - 1);
    p.InputData(i, 1) = x1;
    // The remainder runs 0 to 4, so values stay within -0.5..0.5: input 2 of pattern 1 is 0.25 * 2
    // - 0.5 = 0.
    for (int c = 2; c <= p.NumInputs; ++c) p.InputData(i, c) = 0.25 * ((i * c) % 5) - 0.5;
    p.InputData(i, p.BiasIndex) = 1.0;
    // With 40 patterns the class changes between 22 and 23, giving 22 of -1 and 18 of 1.
    p.OutputData(i) = (m.classifier || m.potentialClassifier) ? (x1 > 0.1 ? 1.0 : -1.0) : std::tanh(x1);
  }
  const int16_t h = n.FirstHidden;
  n.WIH(1, h) = 1.0;
  n.WHO(h) = 1.0;
  for (int i = 1; i <= p.NumInputs; ++i) p.TrainMax(i) = 1, p.TrainMin(i) = -1;
  DataSelection& s = dataSelection();
  for (int i = 1; i <= m.inputs; ++i) s.InputNames << QStringLiteral("In%1").arg(i);
  s.OutputName = QStringLiteral("Out");
  std::vector<int32_t> train, test;
  for (int32_t i = 1; i <= p.PatternCount; ++i) {
    // The first test keeps a zero interval out of the remainder. An interval of 4 over 40 patterns
    // gives 10 test and 30 training patterns.
    const bool isTest = m.testEvery > 0 && i % m.testEvery == 0;
    (isTest ? test : train).push_back(i);
    (isTest ? p.IsTest : p.IsTrain)(i) = vbTrue;
  }
  TrainingSets& sets = trainingSets();
  setPatternList(sets.TrainPats, sets.NumTrainPats, train.data(), static_cast<int32_t>(train.size()));
  setPatternList(sets.TestPats, sets.NumTestPats, test.data(), static_cast<int32_t>(test.size()));
  ClassifierSettings& cs = classifierSettings();
  cs.Classifier = m.classifier;
  cs.PotentialClassifier = m.classifier || m.potentialClassifier;
  cs.ErrorBeingMininised = QStringLiteral("RMS");
  trainingState().TrainingStopped = true;
  // Comes last because the errors depend on the weights, sets and classifier settings filled in
  // above.
  CalculateNetworkErrors();
}

void InspectTest::SetUp() {
  // A fixed seed repeats the same random draws in each test.
  RandomizeSeed(20261215);
  setTrainingUi(&ui);
  ui.setChecked(QStringLiteral("Check1"), false);
}

void InspectTest::TearDown() {
  // The registered pointer refers to a member of this fixture, so it is withdrawn before that
  // member is destroyed.
  setTrainingUi(nullptr);
  resetInspectRecords();
}
