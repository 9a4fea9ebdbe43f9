// A selections file named on the command line, as a user starts the program with one: the
// window road inside the test, and the built program itself with nobody to answer.
#include "training/ResetRecords_test.h"
#include "training/TrainingLoad.h"
#include "platform/ProgramFolder.h"
#include "platform/Settings.h"
#include "platform/testing/Demos.h"
#include "platform/testing/QStringPrinter.h"
#include "platform/testing/Responders.h"
#include "core/WindowRegistry.h"
#include "shell/frmMain.h"
#include "shell/WorkbenchWindows.h"
#include "training/PublicFunctions.h"
#include "training/TrainingState.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>
#include "platform/testing/Demos.h"

namespace {
const QString kDemos = demosDir();
constexpr int kCreditRecords = 10000;
const QStringList kCreditInputs = {"Age", "Income", "DelinquentPayments", "CreditCards", "ShoeSize"};

QStringList fileLines(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

void writeLines(const QString& path, const QStringList& lines) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
}

// The credit table beside a copy of the shipped selections file, which names it as
// "./credit.csv"; `change` edits the copy's lines (0 the table, 7 the data source).
QString copyDemo(const QTemporaryDir& dir, const QString& name, int line = -1, const QString& value = QString()) {
  QFile::copy(kDemos + "/credit.csv", dir.filePath("credit.csv"));
  QStringList lines = fileLines(kDemos + "/credit_nn3.ksf");
  EXPECT_EQ(lines.size(), 11);
  if (line >= 0) lines[line] = value;
  const QString path = dir.filePath(name);
  writeLines(path, lines);
  return path;
}

// Five records of the credit table's columns, each with an empty input cell (a NULL):
// Age in three, Income in two.
QString gapsFile(const QTemporaryDir& dir) {
  writeLines(dir.filePath("gaps.csv"),
             {"ApplicantID,Age,Income,YearsAtAddress,DelinquentPayments,CreditCards,LoanAmount,Residence,Employment,"
              "Region,ShoeSize,Bad",
              "1,,33782,4,2,2,33900,Owner,Employed,East,43.3,1", "2,22,,0,0,2,3500,Owner,Retired,South,38.9,0",
              "3,,41000,3,1,1,12000,Tenant,Employed,North,41.2,0", "4,45,,7,0,3,8000,Owner,Employed,West,44.0,1",
              "5,,27000,1,3,2,5000,Tenant,Unemployed,East,39.5,1"});
  QStringList lines = fileLines(kDemos + "/credit_nn3.ksf");
  lines[0] = "gaps.csv";
  lines[7] = "./gaps.csv";
  const QString path = dir.filePath("gaps.ksf");
  writeLines(path, lines);
  return path;
}

QString oneLineFile(const QTemporaryDir& dir) {
  const QString path = dir.filePath("one.ksf");
  writeLines(path, {"credit.csv"});
  return path;
}

QStringList comboItems(const QComboBox* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
  return items;
}

class SelectionsCommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setProgramName("Korvalen");
    resetLoadRecords();
    installLoadJob(&trainingLoadJob());
    resetTrainingState();
    resetProgramEnded();
    setProgramEnder([] {});
  }
  void TearDown() override {
    delete MainForm();
    setMainForm(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    setProgramEnder(nullptr);
    resetProgramEnded();
    setCommandLineArguments({});
    setProgramName(QString());
    resetLoadRecords();
  }
  frmMain* start(const QStringList& arguments) {
    setCommandLineArguments(arguments);
    registerWorkbenchWindows();
    auto* main = new frmMain;
    setMainForm(main);
    main->Form_Load();
    return main;
  }

  // The real program folder: the training window needs the numeric library.
  ScopedSettingsStore store;
  ScopedMsgBoxResponder boxes;
  ScopedFileDialogResponder dialogs;
  QTemporaryDir dir;
};
}  // namespace

// Started from a folder other than the file's, so the table is found beside the file.
TEST_F(SelectionsCommandLineTest, TheDemoSelectionsOpenTheTrainingWindowOnTheirRecords) {
  const QString path = copyDemo(dir, "credit_nn3.ksf");
  start({path});
  QWidget* train = loadedForm("frmTrain");
  ASSERT_NE(train, nullptr) << boxes.prompts().join(" | ").toStdString();
  EXPECT_TRUE(train->isVisible());
  auto* variables = train->findChild<QComboBox*>("lstWhichVariable");
  ASSERT_NE(variables, nullptr);
  EXPECT_EQ(comboItems(variables), kCreditInputs + QStringList{"Bad"});
  EXPECT_FALSE(train->findChild<QPushButton*>("btnStart")->isHidden());  // ready, not running
  EXPECT_TRUE(trainingState().TrainingStopped);
  EXPECT_EQ(patternSet().PatternCount, kCreditRecords);
  EXPECT_EQ(dataSelection().DataSource, dir.filePath("credit.csv"));
  EXPECT_EQ(GetSetting("LastDataSet", "Database", QString()), dir.filePath("credit.csv"));
  EXPECT_EQ(loadedForm("frmInputs"), nullptr);  // its OK loaded the records
  EXPECT_FALSE(loadedForm("frmWhat") && loadedForm("frmWhat")->isVisible());
  EXPECT_TRUE(dialogs.shown().empty());
  EXPECT_EQ(commandLineExitStatus(), 0);
}

TEST_F(SelectionsCommandLineTest, AMissingTableStopsAtTheFieldSelectionWithTheReason) {
  const QString path = copyDemo(dir, "credit_nn3.ksf", 0, "nosuch.csv");
  start({path});
  EXPECT_TRUE(boxes.anyContains("Cannot find Table 'nosuch.csv'")) << boxes.prompts().join(" | ").toStdString();
  EXPECT_EQ(loadedForm("frmTrain"), nullptr);
  EXPECT_EQ(patternSet().PatternCount, 0);
  EXPECT_EQ(commandLineExitStatus(), 1);
}

// A selections file whose data is refused leaves the saved last data set as it was: a table
// that is not there, and one whose output holds one value only.
TEST_F(SelectionsCommandLineTest, ARefusedLoadLeavesTheSavedLastDataSetAsItWas) {
  QStringList flat = {"Age,Income,DelinquentPayments,CreditCards,ShoeSize,Bad"};
  for (int i = 1; i <= 20; ++i) flat << QString("%1,%2,%3,1,40.5,0").arg(20 + i).arg(1000 * i).arg(i % 3);
  writeLines(dir.filePath("flat.csv"), flat);
  QStringList lines = fileLines(copyDemo(dir, "flat.ksf"));
  lines[0] = "flat.csv";
  lines[7] = "./flat.csv";
  writeLines(dir.filePath("flat.ksf"), lines);
  struct Case {
    QString file;
    QString why;
  };
  const Case cases[] = {{copyDemo(dir, "table.ksf", 0, "nosuch.csv"), "Cannot find Table 'nosuch.csv'"},
                        {dir.filePath("flat.ksf"), "The data found in the OUTPUT field Bad is all the same."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    SaveSetting("LastDataSet", "Table", "before.csv");
    SaveSetting("LastDataSet", "Database", "/data/before.csv");
    boxes.clear();
    start({c.file});
    EXPECT_TRUE(boxes.anyContains(c.why)) << boxes.prompts().join(" | ").toStdString();
    EXPECT_EQ(commandLineExitStatus(), 1);
    EXPECT_EQ(GetSetting("LastDataSet", "Table", QString()), "before.csv");
    EXPECT_EQ(GetSetting("LastDataSet", "Database", QString()), "/data/before.csv");
    delete MainForm();
    setMainForm(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    resetLoadRecords();
  }
}

TEST_F(SelectionsCommandLineTest, AnUnreadableFileLeavesTheLauncherWithTheReadersMessage) {
  start({dir.filePath("absent.ksf")});
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.shown()[0].prompt.startsWith(
      "The selections file you are trying to load appears to have been corrupted.\r\nCannot open "));
  ASSERT_NE(loadedForm("frmWhat"), nullptr);
  EXPECT_TRUE(loadedForm("frmWhat")->isVisible());
  EXPECT_EQ(loadedForm("frmInputs"), nullptr);
  EXPECT_EQ(commandLineExitStatus(), 1);
}

// The built program with nobody to answer: what it loaded goes to standard output, why it
// loaded nothing to standard error, and the status says which. Started all at once, as
// each shows its splash window for three seconds.
TEST(SelectionsCommandLineProgram, UnattendedRunsSayWhatTheyLoadedAndEndWithTheirStatus) {
  QTemporaryDir dir;
  const QString program = QString::fromLocal8Bit(qgetenv("KOR_PROGRAM_DIR")) + "/Korvalen";
  ASSERT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString();
  const QString table = dir.filePath("credit.csv");
  struct Case {
    QString arguments;
    int status;
    QString expected;  // in standard output for status 0, else in standard error
    bool loads = false;  // status 1 with the records loaded all the same
    bool incomplete = false;  // records loaded, none whole
  };
  const std::vector<Case> cases = {
      {copyDemo(dir, "CREDIT_NN3.KSF"), 0, "records: 10000"},
      {QStringLiteral("\"%1\"").arg(copyDemo(dir, "quoted.ksf")), 0, "inputs (5): " + kCreditInputs.join(", ")},
      {copyDemo(dir, "table.ksf", 0, "nosuch.csv"), 1, "Cannot find Table 'nosuch.csv'"},
      {copyDemo(dir, "source.ksf", 7, "./gone/credit.csv"), 1, dir.filePath("gone/credit.csv") + "\nis no longer there!"},
      // An input the table does not have: named, and the run fails though it trained.
      {copyDemo(dir, "lost.ksf", 2, "Age;Income;Wind;CreditCards;ShoeSize"), 1,
       "inputs not loaded:\n  Wind: credit.csv has no field of that name", true},
      // A file too short to be a selection: the message says which file.
      {oneLineFile(dir), 1, dir.filePath("one.ksf") + " has 1 lines"},
      // Records read, each with an input missing: the inputs are named, with their counts.
      {gapsFile(dir), 1,
       ": 5 records were loaded, but every one has a missing value in an input, so there is nothing to train on:\n"
       "  Age (missing in 3)\n  Income (missing in 2)\n",
       false, true},
  };
  std::vector<std::unique_ptr<QProcess>> runs;
  std::vector<std::unique_ptr<QTemporaryDir>> configs;
  for (const Case& c : cases) {
    configs.push_back(std::make_unique<QTemporaryDir>());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("KORVALEN_CONFIG_HOME", configs.back()->path());
    environment.remove("KOR_PROGRAM_DIR");
    auto run = std::make_unique<QProcess>();
    run->setProcessEnvironment(environment);
    run->setWorkingDirectory(QDir::tempPath());  // not the files' folder
    run->start(program, {c.arguments});
    runs.push_back(std::move(run));
  }
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    QProcess& run = *runs[i];
    ASSERT_TRUE(run.waitForFinished(120000)) << c.arguments.toStdString();
    const QString out = QString::fromLocal8Bit(run.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(run.readAllStandardError());
    const std::string shown = c.arguments.toStdString() + "\nstdout:\n" + out.toStdString() + "\nstderr:\n" + err.toStdString();
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit) << shown;
    EXPECT_EQ(run.exitCode(), c.status) << shown;
    if (c.status == 0) {
      EXPECT_TRUE(out.contains(c.expected)) << shown;
      for (const QString& line : {"  data source: " + table, QString("  table: credit.csv"), QString("  output: Bad"),
                                  QString("  split: ")})
        EXPECT_TRUE(out.contains(line)) << line.toStdString() << "\n" << shown;
    } else if (c.incomplete) {
      EXPECT_TRUE(err.contains(c.expected)) << shown;
      EXPECT_FALSE(err.contains("no records were loaded")) << shown;
    } else if (c.loads) {
      EXPECT_TRUE(err.contains(c.expected)) << shown;
      EXPECT_TRUE(out.contains("inputs (4): Age, Income, CreditCards, ShoeSize")) << shown;
    } else {
      EXPECT_TRUE(err.contains(c.expected)) << shown;
      EXPECT_TRUE(err.contains("no records were loaded")) << shown;
      EXPECT_FALSE(out.contains("records:")) << shown;
    }
  }
}

// A model file named on the command line with nobody to answer: a refused file, or one
// whose data cannot be loaded, ends with status 1 and the reason on standard error.
TEST(ModelCommandLineProgram, ARefusedModelEndsWithStatusOne) {
  QTemporaryDir dir;
  const QString program = QString::fromLocal8Bit(qgetenv("KOR_PROGRAM_DIR")) + "/Korvalen";
  ASSERT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString();
  QFile model(demoFile("credit_nn3.kwf"));
  ASSERT_TRUE(model.open(QIODevice::ReadOnly));
  const QByteArray bytes = model.readAll();
  auto put = [&](const QString& name, const QByteArray& content) {
    QFile f(dir.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    return dir.filePath(name);
  };
  ASSERT_TRUE(QFile::copy(demoFile("credit.csv"), dir.filePath("credit.csv")));
  QDir(dir.path()).mkdir("nodata");
  struct Case { QString model; int status; QString said; };
  const std::vector<Case> cases = {
      {put("good.kwf", bytes), 0, ""},
      {put("damaged.kwf", bytes.left(bytes.size() / 3)), 1, "Error opening weights file"},
      {put("nodata/alone.kwf", bytes), 1, "could not be opened with its data"},
      {dir.filePath("absent.kwf"), 1, "File not found: " + dir.filePath("absent.kwf")},
  };
  std::vector<std::unique_ptr<QProcess>> runs;
  std::vector<std::unique_ptr<QTemporaryDir>> configs;
  for (const Case& c : cases) {
    configs.push_back(std::make_unique<QTemporaryDir>());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("KORVALEN_CONFIG_HOME", configs.back()->path());
    environment.remove("KOR_PROGRAM_DIR");
    auto run = std::make_unique<QProcess>();
    run->setProcessEnvironment(environment);
    run->start(program, {c.model});
    runs.push_back(std::move(run));
  }
  for (size_t i = 0; i < cases.size(); ++i) {
    QProcess& run = *runs[i];
    ASSERT_TRUE(run.waitForFinished(120000)) << cases[i].model.toStdString();
    const QString err = QString::fromLocal8Bit(run.readAllStandardError());
    const std::string shown = cases[i].model.toStdString() + "\nstderr:\n" + err.toStdString();
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit) << shown;
    EXPECT_EQ(run.exitCode(), cases[i].status) << shown;
    EXPECT_TRUE(err.contains(cases[i].said)) << shown;
  }
}

// An argument the program does not take ends at once with what it accepts, status 2, before
// any window opens; a file it does not act on is still no argument at all.
TEST(CommandLineProgram, AnArgumentItDoesNotTakeGetsTheUsageAndStatusTwo) {
  QTemporaryDir dir;
  const QString program = QString::fromLocal8Bit(qgetenv("KOR_PROGRAM_DIR")) + "/Korvalen";
  ASSERT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString();
  ASSERT_TRUE(QFile::copy(demoFile("credit.csv"), dir.filePath("credit.csv")));
  struct Case { QString argument; int status; QString out; QString err; };
  const std::vector<Case> cases = {
      {"--help", 2, "Usage: Korvalen [FILE]", ""},
      {dir.filePath("credit.kbff"), 2, "", "\"" + dir.filePath("credit.kbff") + "\" is neither a file nor an option"},
      {"-v", 2, "", "Usage: Korvalen [FILE]"},
      {dir.filePath("credit.csv"), 0, "", ""},
  };
  for (const Case& c : cases) {
    QTemporaryDir config;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("KORVALEN_CONFIG_HOME", config.path());
    environment.remove("KOR_PROGRAM_DIR");
    QProcess run;
    run.setProcessEnvironment(environment);
    run.start(program, {c.argument});
    ASSERT_TRUE(run.waitForFinished(120000)) << c.argument.toStdString();
    const QString out = QString::fromLocal8Bit(run.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(run.readAllStandardError());
    const std::string shown = c.argument.toStdString() + "\nstdout:\n" + out.toStdString() + "\nstderr:\n" + err.toStdString();
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit) << shown;
    EXPECT_EQ(run.exitCode(), c.status) << shown;
    EXPECT_TRUE(out.contains(c.out)) << shown;
    EXPECT_TRUE(err.contains(c.err)) << shown;
    if (c.status == 2) {
      EXPECT_FALSE(err.contains("Do you really want to exit")) << shown;
    }
  }
}

// The converter answers `--help` as the workbench does: its usage on standard output and
// status 2, with or without a display, and no window.
TEST(CommandLineProgram, TheConverterAnswersHelpWithItsUsageAndStatusTwo) {
  const QString program = QString::fromLocal8Bit(qgetenv("KOR_PROGRAM_DIR")) + "/KorvalenDK";
  ASSERT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString();
  for (const char* argument : {"--help", "-h"}) {
    QTemporaryDir config;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // No display and no platform asked for: as from a terminal over ssh.
    environment.remove("QT_QPA_PLATFORM");
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    environment.insert("KORVALEN_CONFIG_HOME", config.path());
    environment.remove("KOR_PROGRAM_DIR");
    QProcess run;
    run.setProcessEnvironment(environment);
    run.start(program, {QString::fromLatin1(argument)});
    ASSERT_TRUE(run.waitForFinished(120000)) << argument;
    const QString out = QString::fromLocal8Bit(run.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(run.readAllStandardError());
    const std::string shown = std::string(argument) + "\nstdout:\n" + out.toStdString() + "\nstderr:\n" + err.toStdString();
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit) << shown;
    EXPECT_EQ(run.exitCode(), 2) << shown;
    EXPECT_TRUE(out.startsWith("Usage: KorvalenDK")) << shown;
    EXPECT_TRUE(err.isEmpty()) << shown;
  }
}
