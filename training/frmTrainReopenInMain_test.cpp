// A model trained on a random split through the training window's own buttons, saved from
// the File menu and opened again through the launcher's RESUME choice: the training window
// shows the split, the errors and the iterations it showed when it was saved.
#include "training/frmTrain.h"

#include "core/AppState.h"
#include "core/WindowRegistry.h"
#include "data/PatternSet.h"
#include "platform/testing/Responders.h"
#include "shell/MainWindowFixture_test.h"
#include "shell/WorkbenchWindows.h"
#include "shell/frmMain.h"
#include "shell/frmWhat.h"
#include "training/TrainingSets.h"
#include "training/TrainingSplit.h"
#include "training/WeightsFile.h"
#include "training/testing/DemoPatterns.h"
#include "training/testing/StopAtEpoch.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

namespace {
// The iterations and the two record counts exactly; the training and test errors as far as
// the file's 15 significant digits of each weight give them back.
std::string readOuts(const frmTrain& w) {
  auto error = [](const QLabel* l) { return QString::number(l->text().toDouble(), 'g', 10); };
  return QStringList{w.lblIter->text(), error(w.lblThisErrorTr), error(w.lblThisErrorTe), w.lblTrainPats->text(),
                     w.lblTestPats->text()}
      .join(" | ")
      .toStdString();
}

std::vector<int32_t> testRecords() {
  const TrainingSets& sets = trainingSets();
  std::vector<int32_t> out;
  for (int32_t i = 1; i <= sets.NumTestPats; ++i) out.push_back(sets.TestPats(i));
  return out;
}

class ReopenInMain : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // The numeric library from the real program folder, in the test's own.
    QFile::link(qEnvironmentVariable("KOR_PROGRAM_DIR") + "/libkorLog.so", folder.folder() + "/libkorLog.so");
  }
  ScopedSettingsStore store;
  ScopedProgramFolder folder;
  ScopedMsgBoxResponder boxes;
  ScopedFileDialogResponder dialogs;
  QTemporaryDir dir;
};
}  // namespace

TEST_F(ReopenInMain, ARandomSplitModelReopensWithItsSplitErrorsAndIterations) {
  ASSERT_EQ(loadHousingThroughTheLoader(dir.path()), QString());
  // A random share of 72% to train, drawn as the range window draws it.
  trainingSets().TrainPatsSelection = 1;
  trainingSets().RandomTrainPercent = 72;
  ASSERT_TRUE(SetTrainingArrays());
  const std::vector<int32_t> drawn = testRecords();
  ASSERT_FALSE(drawn.empty());

  registerWorkbenchWindows();
  auto* main = new frmMain;
  setMainForm(main);
  main->Form_Load();
  auto* train = qobject_cast<frmTrain*>(showWorkbenchWindow(QStringLiteral("frmTrain")));
  ASSERT_NE(train, nullptr);
  clickStopAtEpoch(*train, 3);
  QTest::mouseClick(train->btnStart, Qt::LeftButton);
  QCoreApplication::processEvents();
  ASSERT_TRUE(trainingState().TrainingStopped);
  const std::string saved = readOuts(*train);
  EXPECT_NE(train->lblIter->text(), "0");

  const QString model = dir.filePath("housing.kwf");
  appState().ModelFile = model;
  QAction* save = main->menuItem(QStringLiteral("mnuFileSave"));
  ASSERT_TRUE(save && save->isEnabled());
  save->trigger();
  ASSERT_TRUE(QFile::exists(model));

  // File > New, then RESUME a saved model with the file chosen in the dialog.
  appState().ModelChanged = false;
  main->findChild<QAction*>(QStringLiteral("mnuFileNew"))->trigger();
  QCoreApplication::processEvents();
  frmWhat* launcher = launcherForm();
  ASSERT_NE(launcher, nullptr);
  boxes.clear();
  dialogs.choose(model);
  QTest::mouseClick(launcher->findChild<QPushButton*>(QStringLiteral("btnResume")), Qt::LeftButton);
  QCoreApplication::processEvents();

  auto* reopened = qobject_cast<frmTrain*>(loadedForm(QStringLiteral("frmTrain")));
  ASSERT_NE(reopened, nullptr) << boxes.prompts().join("|").toStdString();
  ASSERT_TRUE(reopened->isVisible());
  EXPECT_EQ(readOuts(*reopened), saved);
  EXPECT_EQ(testRecords(), drawn);
  // The split is the saved one: no note that it was drawn again.
  for (const QString& prompt : boxes.prompts()) EXPECT_FALSE(prompt.contains("different random selection")) << prompt.toStdString();
}

// A file written before the training record was kept opens as before: a new draw, with the
// note saying so, and the iterations from 0.
TEST_F(ReopenInMain, AnOlderFileWithARandomSplitOpensOnANewDrawWithTheNote) {
  ASSERT_EQ(loadHousingThroughTheLoader(dir.path()), QString());
  trainingSets().TrainPatsSelection = 1;
  trainingSets().RandomTrainPercent = 72;
  ASSERT_TRUE(SetTrainingArrays());
  const QString model = dir.filePath("old.kwf");
  {
    QFile file(model);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(weightsFileRecords());
  }
  registerWorkbenchWindows();
  auto* main = new frmMain;
  setMainForm(main);
  main->Form_Load();
  frmWhat* launcher = launcherForm();
  ASSERT_NE(launcher, nullptr);
  boxes.clear();
  dialogs.choose(model);
  QTest::mouseClick(launcher->findChild<QPushButton*>(QStringLiteral("btnResume")), Qt::LeftButton);
  QCoreApplication::processEvents();
  auto* reopened = qobject_cast<frmTrain*>(loadedForm(QStringLiteral("frmTrain")));
  ASSERT_NE(reopened, nullptr) << boxes.prompts().join("|").toStdString();
  EXPECT_EQ(reopened->lblIter->text(), "0");
  EXPECT_TRUE(boxes.prompts().join("|").contains("different random selection")) << boxes.prompts().join("|").toStdString();
}
