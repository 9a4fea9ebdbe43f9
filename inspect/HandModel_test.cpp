// Fixture code shared by the results and query tests (no tests here).
#include "inspect/HandModel_test.h"

#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "inspect/InspectFixture_test.h"
#include "core/AppState.h"
#include "training/Evaluation.h"
#include "training/Network.h"
#include "training/TrainingSets.h"
#include "training/TrainingState.h"
#include "training/TrainingLoad.h"

#include <gtest/gtest.h>

void buildHandModel(const HandModel& m) {
  // Clears the shared records before the counts are set; resetting later would wipe them.
  resetInspectRecords();
  PatternSet& p = patternSet();
  Network& n = network();
  p.NumInputs = 2;
  p.PatternCount = 6;
  n.HiddenCount = 3;  // two computing neurons and the bias unit
  installLoadJob(&trainingLoadJob());
  SetColumnNumbering();
  appState().NewNetwork = true;
  ASSERT_TRUE(dimensionPatternArrays(nullptr));
  DimensionNetworkArrays(0);
  p.FieldMin(1) = 0, p.FieldMax(1) = 10;
  p.FieldMin(2) = -5, p.FieldMax(2) = 5;
  // Column 3 has two roles: here it holds the output's range, while in InputData it is the
  // constant bias input of 1.
  p.FieldMin(3) = m.classifier ? 0 : 10, p.FieldMax(3) = m.classifier ? 1 : 110;
  const double x[6][2] = {{0, 0}, {1, 1}, {-1, -1}, {-0.5, 0.5}, {0.5, -2}, {-0.8, -0.2}};
  // The sixth value, -2 here and in the classes, belongs to the record flagged below as missing
  // its output.
  const double t[6] = {0, 0.6, -0.6, -0.2, 0.2, -2};
  const double classes[6] = {1, 1, -1, -1, 1, -2};
  // These texts cover a comma, a semicolon, quotes, empty labels and outer blanks.
  const char* markers[6] = {"id=1", "id=2, name=a;b", "say \"hi\"", "", "", "  padded  "};
  p.MarkerLabelText.redim(1, 6);
  for (int r = 1; r <= 6; ++r) {
    p.InputData(r, 1) = x[r - 1][0];
    p.InputData(r, 2) = x[r - 1][1];
    p.InputData(r, 3) = 1.0;
    p.OutputData(r) = m.classifier ? classes[r - 1] : t[r - 1];
    p.MarkerLabelText(r) = QString::fromUtf8(markers[r - 1]);
  }
  // Flags overlap: record 3 is both training and excluded, and it still counts among the three in
  // the training list below.
  p.IsTrain(1) = p.IsTrain(2) = p.IsTrain(3) = vbTrue;
  p.IsExcluded(3) = vbTrue;
  p.IsTest(4) = vbTrue;
  p.IsMissingInputs(5) = vbTrue;
  p.IsMissingOutput(6) = vbTrue;
  const int16_t h1 = n.FirstHidden, h2 = n.FirstHidden + 1, bias = n.LastHidden;
  // For record 2 (1, 1) without the classifier, the first neuron's net input is 0.5 - 0.25 + 0.1 =
  // 0.35 and the second's -0.3 + 0.8 = 0.5. The classifier's zero bias weights make both net
  // inputs 0 for record 1.
  n.WIH(1, h1) = 0.5, n.WIH(2, h1) = -0.25, n.WIH(3, h1) = m.classifier ? 0.0 : 0.1;
  n.WIH(1, h2) = -0.3, n.WIH(2, h2) = 0.8, n.WIH(3, h2) = 0.0;
  n.WHO(h1) = 0.6, n.WHO(h2) = -0.4, n.WHO(bias) = m.classifier ? 0.0 : 0.05;
  DataSelection& s = dataSelection();
  s.InputNames = QStringList{" Size ", "Age"};
  s.OutputName = QStringLiteral("Price");
  s.LastMarkerIndex = 0;
  const int32_t train[] = {1, 2, 3}, test[] = {4};
  TrainingSets& sets = trainingSets();
  setPatternList(sets.TrainPats, sets.NumTrainPats, train, 3);
  setPatternList(sets.TestPats, sets.NumTestPats, test, 1);
  classifierSettings().Classifier = m.classifier;
  classifierSettings().PotentialClassifier = m.classifier;
  trainingState().TrainingStopped = true;
}
