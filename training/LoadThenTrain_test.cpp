// The demo credit table through the real load and on into the training engine.
#include "training/LoadFixture_test.h"
#include "data/PatternSet.h"
#include "training/GraphState.h"
#include "training/EndOfEpoch.h"
#include "training/Evaluation.h"
#include "training/Network.h"
#include "training/TrainingPass.h"
#include "training/TrainingState.h"
#include "training/TrainingSets.h"
#include "training/TrainingUi.h"

#include <QDir>
#include <QFile>
#include "platform/testing/Demos.h"

namespace {
class LoadThenTrain : public LoadFixture {};
}  // namespace

TEST_F(LoadThenTrain, LoadedCreditTableTrainsAndItsCostFalls) {
  ASSERT_TRUE(QFile::copy(demoFile("credit.csv"), dir.filePath("credit.csv")));
  open("credit.csv");
  ASSERT_TRUE(commit(lists("credit.csv", {"Age", "Income", "YearsAtAddress", "DelinquentPayments"}, "Bad")));
  ASSERT_TRUE(load());
  ASSERT_TRUE(classifierSettings().Classifier);
  RecordingTrainingUi ui;
  setTrainingUi(&ui);
  ui.setText("txtALR", "0.7");
  CalculateNetworkErrors();
  // The untrained network's errors become the first bests, so the later comparison measures what
  // training gained rather than a leftover value.
  Evaluation& e = evaluation();
  e.ThisErrorTr = e.BestErrorTr = e.ErrorTr;
  e.ThisErrorTe = e.BestErrorTe = e.ErrorTe;
  const double start = e.BestErrorTr;
  TrainingState& t = trainingState();
  t.TrainingStopped = false;
  // At most three epochs of ten passes run, and each closes with EndOfEpoch; both loops also watch
  // TrainingStopped, so a stop ends them early.
  for (t.Epoch = 0; t.Epoch < 3 && !t.TrainingStopped; ++t.Epoch) {
    for (int pass = 0; pass < 10 && !t.TrainingStopped; ++pass) TrainingPass();
    EndOfEpoch();
  }
  // The recording UI is a local object, so its pointer is withdrawn before the test returns.
  setTrainingUi(nullptr);
  // 10000 records less 702 leaves 9298 evaluated.
  EXPECT_EQ(e.TrainPatsEvaluated, 10000 - 702);  // records with a missing input stay out
  EXPECT_LT(e.BestErrorTr, start);
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  // Balanced drawing: the loader built both class lists.
  EXPECT_TRUE(classifierSettings().EqualiseSetSizesOn);
  // The counts of the two class lists add up to the same 9298 that were evaluated.
  EXPECT_EQ(classifierSettings().ClassTrainLists[0].Count + classifierSettings().ClassTrainLists[1].Count, 10000 - 702);
}
