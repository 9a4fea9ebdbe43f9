// A model saved after a load and read back into a fresh program: the loader takes the
// file's selection, weights and excluded patterns, and the network scores as before.
#include "data/Connect.h"
#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "core/BatchRun.h"
#include "platform/testing/Responders.h"
#include "core/AppState.h"
#include "core/ProgramRandom.h"
#include "data/LoadQuery.h"
#include "core/ProgramSettings.h"
#include "training/Evaluation.h"
#include "training/Network.h"
#include "training/TrainingSets.h"
#include "training/TrainingUi.h"
#include "training/WeightsFile.h"
#include "training/WeightsFileReader.h"
#include "training/testing/DemoPatterns.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Exclusions are set before the first error figure is taken, so the saved and the reloaded error
// are both measured without patterns 3 and 7.
TEST(WeightsFileResume, ASavedModelLoadsWithItsWeightsAndExclusions) {
  ScopedSettingsStore settings;
  ScopedMsgBoxResponder boxes;
  QTemporaryDir dir;
  ASSERT_EQ(loadHousingThroughTheLoader(dir.path()), QString());
  PatternSet& p = patternSet();
  p.IsExcluded(3) = vbTrue;
  p.IsExcluded(7) = vbTrue;
  // The flags alone leave the training list as it was; this step takes the two patterns out of the
  // sets before the error is calculated.
  RemoveExcludedFromSets(true);
  RecordingTrainingUi ui;
  setTrainingUi(&ui);
  CalculateNetworkErrors();
  const double savedError = evaluation().ErrorTr;
  // A copy by value, because the load below refills the program's one network and a reference
  // would compare it with itself.
  const Network saved = network();
  const int32_t patterns = p.PatternCount;
  appState().ModelFile = dir.filePath("housing.kwf");
  WriteWeightsFile();
  ASSERT_TRUE(QFile::exists(appState().ModelFile));

  // A fresh program opens the file.
  resetTrainingRecords();
  resetConnectionState();
  bool report = false;
  ASSERT_TRUE(ReadWeightsFile(dir.filePath("housing.kwf"), report)) << boxes.prompts().join("|").toStdString();
  // Both flags are set after the file is read and before the data query is built, so the load runs
  // as the resumption of a model.
  appState().ResumingModel = true;
  appState().NewNetwork = true;
  ASSERT_TRUE(BuildDataQuery());
  ASSERT_TRUE(runQuietLoad()) << boxes.prompts().join("|").toStdString();
  setTrainingUi(&ui);

  EXPECT_EQ(p.PatternCount, patterns);
  EXPECT_EQ(p.IsExcluded(3), vbTrue);
  EXPECT_EQ(p.IsExcluded(7), vbTrue);
  EXPECT_FALSE(weightsFileState().Open);
  const Network& n = network();
  ASSERT_EQ(n.LastHidden, saved.LastHidden);
  for (int j = n.FirstHidden; j <= n.LastHidden; ++j) {
    // The file keeps about 15 significant digits, so a weight such as 1/3 comes back close to its
    // old value but not bit for bit.
    for (int i = 1; i <= n.BiasIndex; ++i) EXPECT_NEAR(n.WIH(i, j), saved.WIH(i, j), 1e-14);
    EXPECT_NEAR(n.WHO(j), saved.WHO(j), 1e-14);
  }
  EXPECT_EQ(trainingSets().NumTrainPats, patterns - 2);
  CalculateNetworkErrors();
  // The tolerance grows with the error, and the added 1 keeps it above zero when the saved error
  // is 0.
  EXPECT_NEAR(evaluation().ErrorTr, savedError, 1e-9 * (1 + savedError));
  // The recorder is a local object, so it is unregistered before it goes out of scope.
  setTrainingUi(nullptr);
  resetConnectionState();
  resetTrainingRecords();
}
