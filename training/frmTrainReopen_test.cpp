// A model trained in the training window, saved, and opened again by a fresh program through
// the real reader and loader: the window shows the errors it showed when it was saved.
#include "training/frmTrain.h"

#include "data/Connect.h"
#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "core/BatchRun.h"
#include "platform/testing/Responders.h"
#include "core/AppState.h"
#include "data/LoadQuery.h"
#include "core/ProgramRandom.h"
#include "training/Evaluation.h"
#include "training/Network.h"
#include "training/TrainingSets.h"
#include "training/TrainingState.h"
#include "training/WeightsFile.h"
#include "training/WeightsFileReader.h"
#include "training/testing/DemoPatterns.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

QStringList errorLabels(const frmTrain& w) {
  return {w.lblThisErrorTr->text(), w.lblThisErrorTe->text(), w.lblTrainPats->text(), w.lblTestPats->text()};
}
}  // namespace

TEST(TrainWindowReopen, ASavedModelReopensWithTheSameErrorsInTheWindow) {
  ScopedSettingsStore settings;
  ScopedMsgBoxResponder boxes;
  QTemporaryDir dir;
  ASSERT_EQ(loadHousingThroughTheLoader(dir.path()), QString());
  patternSet().IsExcluded(5) = vbTrue;
  RemoveExcludedFromSets(true);

  QStringList shown;
  QString iterations;
  {
    auto window = std::make_unique<frmTrain>();
    batchRun().BatchRunning = true;
    batchRun().BatchEpochs = 9;
    window->btnStart->click();
    batchRun().BatchRunning = false;
    ASSERT_TRUE(trainingState().TrainingStopped);
    ASSERT_EQ(trainingState().Epoch, 10);
    shown = errorLabels(*window);
    iterations = window->lblIter->text();
    appState().ModelFile = dir.filePath("housing.kwf");
    WriteWeightsFile();  // the main window's "Save Model"
    ASSERT_TRUE(QFile::exists(appState().ModelFile));
  }
  EXPECT_NE(shown[0], "N/A");

  // A fresh program opens the file, as from its command line.
  resetTrainingRecords();
  resetConnectionState();
  weightsFileState() = WeightsFileState();
  bool report = false;
  ASSERT_TRUE(ReadWeightsFile(dir.filePath("housing.kwf"), report)) << boxes.prompts().join("|").toStdString();
  appState().ResumingModel = true;
  appState().NewNetwork = true;
  ASSERT_TRUE(BuildDataQuery());
  ASSERT_TRUE(runQuietLoad()) << boxes.prompts().join("|").toStdString();
  EXPECT_EQ(patternSet().IsExcluded(5), vbTrue);
  {
    auto window = std::make_unique<frmTrain>();
    EXPECT_EQ(errorLabels(*window), shown);
    // The iterations the model was saved after, not a count from 0.
    EXPECT_EQ(window->lblIter->text(), iterations);
    EXPECT_NE(iterations, "0");
  }
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  appState().ResumingModel = false;
  resetConnectionState();
  resetTrainingRecords();
}
