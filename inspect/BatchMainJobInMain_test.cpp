// The unattended batch run end to end: the shipped demo batch file on a copy of the demos,
// started as from the command line, through the real launcher, training window, writer and
// importance window.
#include "core/BatchRun.h"
#include "inspect/InspectFixture_test.h"
#include "inspect/modRunBatchFile.h"
#include "shell/frmMain.h"
#include "shell/WorkbenchWindows.h"
#include "training/PublicFunctions.h"
#include "training/TrainingLoad.h"
#include "platform/testing/FullDisk.h"
#include "training/testing/DemoPatterns.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include "platform/testing/Demos.h"

namespace {
const QStringList kDemoFiles = {"credit.csv",    "credit.kbf",    "credit_nn2.kwf",
                                "credit_nn2.ksf", "credit_nn3.kwf", "credit_nn3.ksf"};
const QStringList kModels = {"credit_nn3", "credit_nn2"};
const QDateTime kOld = QDateTime::fromSecsSinceEpoch(946684800);  // 2000-01-01

QString readText(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QString();
  return QString::fromUtf8(file.readAll());
}

// The variable names of an importance text, in the table's order (rank 1 first).
QStringList ranking(const QString& text) {
  QStringList names;
  const QStringList lines = text.split("\r\n");
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QStringList cells = lines[i].split('\t');
    if (cells.size() > 2 && cells[2].trimmed() != "Full Model") names << cells[2].trimmed();
  }
  return names;
}

class BatchMainJob : public InspectTest {
 protected:
  void SetUp() override {
    InspectTest::SetUp();
    installLoadJob(&trainingLoadJob());
    resetProgramEnded();
    setProgramEnder([] {});
    qputenv("KORVALEN_SEED", QByteArray::number(static_cast<qulonglong>(kTrainingTestSeed)));
  }
  void TearDown() override {
    qunsetenv("KORVALEN_SEED");
    setCommandLineArguments({});
    setProgramEnder(nullptr);
    resetProgramEnded();
    InspectTest::TearDown();
  }

  // Copies the shipped demos into a fresh folder, dated old so a rewrite shows.
  QString copyDemos(QTemporaryDir& dir) {
    const QDir demos(demosDir());
    for (const QString& name : kDemoFiles) {
      const QString target = dir.filePath(name);
      EXPECT_TRUE(QFile::copy(demos.filePath(name), target)) << name.toStdString();
      QFile file(target);
      file.open(QIODevice::ReadWrite);
      file.setFileTime(kOld, QFileDevice::FileModificationTime);
    }
    return dir.filePath("credit.kbf");
  }

  // The program as started with the batch file on its command line.
  void runFromCommandLine(const QString& batch) {
    resetInspectRecords();
    registerWorkbenchWindows();
    auto* main = new frmMain;
    setMainForm(main);
    main->Form_Load();
    setCommandLineArguments({batch});
    main->StartFromCommandLine();
    delete main;
    setMainForm(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};
}  // namespace

TEST_F(BatchMainJob, DemoBatchRetrainsSavesAndRanksTheModels) {
  QTemporaryDir first, second;
  ASSERT_TRUE(first.isValid() && second.isValid());
  runFromCommandLine(copyDemos(first));
  EXPECT_EQ(batchExitStatus(), 0);
  // Every question took its default answer: importance Yes, then the finished message.
  ASSERT_FALSE(boxes.shown().empty());
  EXPECT_EQ(boxes.shown().front().title, "Calculate importance?");
  EXPECT_EQ(boxes.prompts().back(), "Batch Training Finished");
  EXPECT_FALSE(batchRun().BatchRunning);

  QHash<QString, QStringList> ranks;
  for (const QString& model : kModels) {
    const QFileInfo weights(first.filePath(model + ".kwf"));
    EXPECT_GT(weights.lastModified(), kOld) << "saved over its weights file: " << model.toStdString();
    // The data source stays relative, so the saved demo still runs from another folder.
    EXPECT_TRUE(readText(weights.filePath()).contains("\"./credit.csv\"")) << model.toStdString();
    const QString text = readText(first.filePath(model + "_imp.txt"));
    ranks[model] = ranking(text);
    ASSERT_EQ(ranks[model].size(), 5) << text.toStdString();
    EXPECT_EQ(ranks[model].front(), "DelinquentPayments") << model.toStdString();
    const QString html = readText(first.filePath(model + "_imp.html"));
    EXPECT_TRUE(html.startsWith("<html><head></head><body><table border=1><tr><td>")) << model.toStdString();
    EXPECT_TRUE(html.contains("DelinquentPayments")) << model.toStdString();
  }

  // The same seed on the same starting files gives the same ranking.
  boxes.clear();
  runFromCommandLine(copyDemos(second));
  EXPECT_EQ(batchExitStatus(), 0);
  for (const QString& model : kModels)
    EXPECT_EQ(ranking(readText(second.filePath(model + "_imp.txt"))), ranks[model]) << model.toStdString();

  // A second run over the models the first one saved still works.
  boxes.clear();
  runFromCommandLine(first.filePath("credit.kbf"));
  EXPECT_EQ(batchExitStatus(), 0);
  for (const QString& model : kModels)
    EXPECT_EQ(ranking(readText(first.filePath(model + "_imp.txt"))).value(0), "DelinquentPayments");
}

TEST_F(BatchMainJob, ModelWhoseDataIsGoneEndsTheRunWithoutWaiting) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString batch = copyDemos(dir);
  QFile::remove(dir.filePath("credit.csv"));
  // Default answers, as nobody is there; a second locate question (the search asking
  // forever) gets No so that a regression fails instead of hanging.
  QStringList prompts;
  int locateQuestions = 0;
  const MsgBoxResponder previous = setMsgBoxResponder([&](const MsgBoxRequest& request) {
    prompts << request.prompt;
    MsgBoxAnswer answer;
    answer.result = defaultAnswer(request.buttons);
    if (request.prompt.contains("is no longer there!") && ++locateQuestions > 1) answer.result = vbNo;
    return answer;
  });
  runFromCommandLine(batch);
  setMsgBoxResponder(previous);
  EXPECT_EQ(locateQuestions, 1);
  EXPECT_EQ(batchExitStatus(), 1);
  ASSERT_FALSE(prompts.isEmpty());
  EXPECT_TRUE(prompts.back().startsWith("Batch Training Aborted\r\nat file: ")) << prompts.back().toStdString();
  // Nothing was trained, so nothing was saved or ranked.
  EXPECT_EQ(QFileInfo(dir.filePath("credit_nn3.kwf")).lastModified(), kOld);
  EXPECT_FALSE(QFile::exists(dir.filePath("credit_nn3_imp.txt")));
}

// An unattended run's standard error holds only what the program says: none of the offscreen
// platform's notices about size hints, and no complaint from the main window's area when the
// batch's File > New closes the child windows.
TEST_F(BatchMainJob, TheBuiltProgramsBatchRunSaysNothingOfQtsOwnOnStandardError) {
  QTemporaryDir dir, home;
  ASSERT_TRUE(dir.isValid() && home.isValid());
  const QString batch = copyDemos(dir);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("KORVALEN_CONFIG_HOME", home.path());
  env.insert("XDG_DATA_HOME", home.path());
  QProcess program;
  program.setProcessEnvironment(env);
  program.start(QString::fromLocal8Bit(qgetenv("KOR_PROGRAM_DIR")) + "/Korvalen", {batch});
  ASSERT_TRUE(program.waitForFinished(600000));
  const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
  const QString err = QString::fromLocal8Bit(program.readAllStandardError());
  EXPECT_EQ(program.exitCode(), 0) << out.toStdString() << err.toStdString();
  EXPECT_TRUE(out.contains("Batch training finished")) << out.toStdString();
  EXPECT_FALSE(err.contains("propagateSizeHints")) << err.toStdString();
  EXPECT_FALSE(err.contains("removeSubWindow")) << err.toStdString();
  EXPECT_TRUE(err.contains("Batch Training Finished")) << err.toStdString();
}

// The program started on the demo batch file in a folder on a full disk: neither model can
// be saved, so neither is said to be, both weights files stay as they were, and the run
// ends with status 1.
TEST_F(BatchMainJob, FullDiskSavesNothingSaysSoAndEndsWithStatusOne) {
  FullDisk disk;
  if (!disk.ready()) GTEST_SKIP() << disk.why().toStdString();
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  const QDir demos(demosDir());
  QHash<QString, QByteArray> old;
  for (const QString& name : kDemoFiles) {
    if (name.endsWith(".csv")) {
      // The data is only read: a link keeps it off the small disk.
      ASSERT_TRUE(QFile::link(demos.absoluteFilePath(name), disk.filePath(name)));
      continue;
    }
    QFile file(demos.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    old[name] = file.readAll();
    ASSERT_TRUE(disk.put(name, old[name])) << name.toStdString();
  }
  const QStringList names = disk.names();
  ASSERT_TRUE(disk.fill());

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("KORVALEN_CONFIG_HOME", home.path());
  env.insert("XDG_DATA_HOME", home.path());
  QProcess program;
  program.setProcessEnvironment(env);
  program.start(QString::fromLocal8Bit(qgetenv("KOR_PROGRAM_DIR")) + "/Korvalen", {disk.filePath("credit.kbf")});
  ASSERT_TRUE(program.waitForFinished(600000));
  const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
  const QString err = QString::fromLocal8Bit(program.readAllStandardError());

  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 1) << out.toStdString();
  EXPECT_FALSE(out.contains("saved ")) << out.toStdString();
  EXPECT_EQ(out.count("could not save the model"), 2) << out.toStdString();
  EXPECT_TRUE(err.contains("No space left on device")) << err.toStdString();
  for (const QString& model : kModels)
    EXPECT_EQ(disk.read(model + ".kwf"), old[model + ".kwf"]) << model.toStdString();
  EXPECT_EQ(disk.names(), names);
}
