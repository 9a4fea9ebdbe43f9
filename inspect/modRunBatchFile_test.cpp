#include "inspect/modRunBatchFile.h"

#include "data/PatternSet.h"
#include "core/BatchRun.h"
#include "inspect/InspectFixture_test.h"
#include "platform/Settings.h"
#include "core/AppState.h"
#include "training/Evaluation.h"
#include "training/TrainingSets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {
// The marker text keeps a file that is absent apart from one that is empty, and shows up plainly
// in a failed comparison.
QByteArray readAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QByteArray("<missing>");
  return file.readAll();
}

class BatchFileTest : public InspectTest {
 protected:
  // The folder must be valid before the first touch(). The second model has an upper-case
  // extension, so the runs also cover file names matched without regard to case.
  void SetUp() override {
    InspectTest::SetUp();
    ASSERT_TRUE(dir.isValid());
    modelA = touch("a.kwf");
    modelB = touch("b.KWF");
  }
  // Opening for writing empties an existing file, so a test can write "run.kbf" repeatedly. The
  // default bytes let a test see later whether a weights file was changed.
  QString touch(const QString& name, const QByteArray& bytes = "model") {
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return dir.filePath(name);
  }
  // Puts the title in front and CR LF after each line, so lines[0] is the line the reader calls
  // number 1.
  QString batch(const QStringList& lines) {
    return touch("run.kbf", ("Korvalen Batch File:\r\n" + lines.join("\r\n") + "\r\n").toUtf8());
  }
  // A new folder for each test, removed with its content when the fixture is destroyed.
  QTemporaryDir dir;
  QString modelA, modelB;
};

// The common tail of the reader's refusal messages, except the one about a missing weights file,
// which ends with "Ignoring this model!".
const char* const kIgnoreLine = "\r\nIgnoring this line!";
}  // namespace

TEST_F(BatchFileTest, ReaderAcceptsGoodLinesAndNamesEveryFault) {
  struct Case {
    const char* what;
    QStringList lines;        // after the title; %A and %B stand for the two weights files
    QStringList prompts;      // what the reader says, in order
    int accepted;
  };
  // An absolute path inside the test's own folder to a file that is not created.
  const QString missing = dir.filePath("gone.kwf");
  const Case cases[] = {
      {"good line", {"1\t%A\t100\t0.5"}, {}, 1},
      {"comma decimal and relative path", {"1\ta.kwf\t100\t0,5\tRMS"}, {}, 1},
      {"use flag 0 is skipped silently", {"0\t%A\t100\t0.5", "1\t%B\t10\t0.1"}, {}, 1},
      {"too few fields", {"1\t%A\t100", "1\t%B\t10\t0.1"}, {"Not enough data on file line 1\r\n1\t%A\t100" + QString(kIgnoreLine)}, 1},
      {"missing weights file, even with flag 0",
       {"0\t" + missing + "\t1\t1", "1\t%B\t10\t0.1"},
       {"Cannot find the weights file: \r\n" + missing + "\r\nIgnoring this model!"}, 1},
      {"negative epochs", {"1\t%A\t-5\t0.5", "1\t%B\t10\t0.1"},
       {"Invalid value at position 2 on file line 1\r\n1\t%A\t-5\t0.5" + QString(kIgnoreLine)}, 1},
      {"epochs not numeric", {"1\t%A\tmany\t0.5", "1\t%B\t10\t0.1"},
       {"Invalid value at position 2 on file line 1\r\n1\t%A\tmany\t0.5" + QString(kIgnoreLine)}, 1},
      {"epochs beyond 32 bits", {"1\t%A\t3000000000\t0.5", "1\t%B\t10\t0.1"},
       {"Invalid value at position 2 on file line 1\r\n1\t%A\t3000000000\t0.5" + QString(kIgnoreLine)}, 1},
      {"negative rate on line 2", {"1\t%B\t10\t0.1", "1\t%A\t5\t-0.5"},
       {"Invalid value at position 3 on file line 2\r\n1\t%A\t5\t-0.5" + QString(kIgnoreLine)}, 1},
      {"zeros are accepted", {"1\t%A\t0\t0"}, {}, 1},
      {"empty line", {"", "1\t%B\t10\t0.1"}, {"Not enough data on file line 1\r\n" + QString(kIgnoreLine)}, 1},
      {"nothing accepted", {"0\t%A\t1\t1"}, {"No valid data in batch file:\r\n%K"}, 0},
      {"title only", {}, {"No valid data in batch file:\r\n%K"}, 0},
  };
  for (const Case& c : cases) {
    QStringList lines;
    // The loop variable is a copy, since the cases are const and replace() changes the string in
    // place.
    for (QString line : c.lines) lines << line.replace("%A", modelA).replace("%B", modelB);
    const QString path = c.lines.isEmpty() ? touch("run.kbf", "Korvalen Batch File:\r\n") : batch(lines);
    // Forgets the prompts of the case before, so the comparison below covers this read alone.
    boxes.clear();
    const bool read = ReadBatchFile(path);
    EXPECT_EQ(read, c.accepted > 0) << c.what;
    // One is taken off for the placeholder at index 0 of the list.
    EXPECT_EQ(static_cast<int>(batchRun().BatchFileList.size()) - 1, c.accepted) << c.what;
    QStringList expected;
    for (QString prompt : c.prompts) expected << prompt.replace("%A", modelA).replace("%B", modelB).replace("%K", path);
    // Comparing the whole list also catches a prompt too many, such as one for a line that should
    // be skipped silently.
    EXPECT_EQ(boxes.prompts(), expected) << c.what;
  }
  boxes.clear();
  EXPECT_FALSE(ReadBatchFile(dir.filePath("none.kbf")));
  EXPECT_EQ(boxes.prompts(), QStringList{"Cannot find batch file:" + dir.filePath("none.kbf")});
}

// Six lines go in and the one with flag 0 drops out, so five models plus the placeholder give a
// list size of 6.
TEST_F(BatchFileTest, ReaderKeepsEachLinesOwnNumbersAndMeasure) {
  ASSERT_TRUE(ReadBatchFile(batch({"1\t" + modelA + "\t2.5\t0,25\tMAPE", "1\t" + modelB + "\t7\t0.5\trms",
                                   "1\t" + modelA + "\t8\t0.5\t-1", "1\t" + modelB + "\t9\t0.5\tAs is",
                                   "0\t" + modelA + "\t1\t1\tMAX", "1\t" + modelA + "\t3\t1"})));
  const BatchRun& b = batchRun();
  ASSERT_EQ(b.BatchFileList.size(), 6u);
  EXPECT_EQ(b.BatchFileList[1], modelA);
  EXPECT_EQ(b.BatchEpochList[1], 2);  // halves go to the even neighbour
  EXPECT_DOUBLE_EQ(b.BatchRateList[1], 0.25);
  EXPECT_EQ(b.BatchMeasureList[1], QVariant(QStringLiteral("MAPE")));
  // Not one of the six names (case as written): the stored measure is kept.
  for (size_t k = 2; k <= 5; ++k) EXPECT_EQ(b.BatchMeasureList[k], QVariant(-1)) << k;
  // This is the sixth line of the file: the skipped fifth one leaves no gap, and the lists stay in
  // step.
  EXPECT_EQ(b.BatchEpochList[5], 3);
}

TEST_F(BatchFileTest, ImportanceFilesNeverReplaceTheModel) {
  struct Case { const char* weights; const char* text; };
  // Covers both cases of the extension, ".kwf" in a folder name, no extension at all, and ".kwf"
  // followed by another extension. In the last two the suffix is appended to the full name.
  for (auto [weights, text] : {Case{"/m/credit.kwf", "/m/credit_imp.txt"}, Case{"/m/CREDIT.KWF", "/m/CREDIT_imp.txt"},
                               Case{"/m.kwf/x.kwf", "/m.kwf/x_imp.txt"}, Case{"/m/model", "/m/model_imp.txt"},
                               Case{"/m/a.kwf.bak", "/m/a.kwf.bak_imp.txt"}})
    EXPECT_EQ(importanceFileName(weights, "txt"), text) << weights;
  EXPECT_EQ(importanceFileName("/m/a.Kwf", "html"), "/m/a_imp.html");
}

// The angle brackets and the ampersand inside a cell come out as entities, while the table's own
// tags stay as they are.
TEST_F(BatchFileTest, HtmlTableEscapesCellTexts) {
  EXPECT_EQ(TabTextToHtmlTable("a\tb\r\n1\t<x&y>"),
            "<html><head></head><body><table border=1><tr><td>a</td><td>b</tr><tr><td>1</td><td>&lt;x&amp;y&gt;"
            "</td></tr></table></body></html>");
}

TEST_F(BatchFileTest, TextFileReplacesWholeOrNotAtAll) {
  const QString path = dir.filePath("out.txt");
  // The second text is the one compared, so the later write must replace the first rather than
  // append to it.
  EXPECT_TRUE(WriteTextFile("first\r\n", path));
  EXPECT_TRUE(WriteTextFile("second", path));
  EXPECT_EQ(readAll(path), "second");
  // No error pointer is passed, which also exercises the branch that has nowhere to put the
  // reason.
  EXPECT_FALSE(WriteTextFile("x", QString()));
  QString error;
  EXPECT_FALSE(WriteTextFile("x", dir.filePath("no/such/folder/out.txt"), &error));
  EXPECT_TRUE(error.contains("No such file or directory")) << error.toStdString();
  // Neither the successful writes nor the failed ones may leave a temporary file behind.
  EXPECT_TRUE(QDir(dir.path()).entryList({"*.tmp", "out.txt.*"}, QDir::Files).isEmpty());
}

namespace {
// Records the steps the runner drives; each model "loads" one pattern unless told not to.
class FakeSteps : public BatchSteps {
 public:
  void fileNew() override {
    calls << "new";
    // Zero stands for "nothing loaded". The runner ends the run if the count is still zero after
    // resuming().
    patternSet().PatternCount = 0;
  }
  void resuming() override {
    calls << "resume " + QFileInfo(batchRun().BatchWeightsFile).fileName();
    // A failing load raises the cancel flag and leaves the pattern count at zero.
    if (failLoad.contains(QFileInfo(batchRun().BatchWeightsFile).fileName())) {
      batchRun().BatchCancel = true;
      return;
    }
    patternSet().PatternCount = 1;
    // Records the measure in force when the model is loaded; a "*" after it means that the batch
    // line named it. The runner therefore has to set both before this step.
    measures << classifierSettings().ErrorBeingMininised + (batchRun().BatchErrorMeasureGiven ? "*" : "");
  }
  void startTraining() override {
    calls << QStringLiteral("train %1 at %2").arg(batchRun().BatchEpochs).arg(batchRun().BatchLearningRate);
    // Raised from inside the training step, so the runner meets the flag with the model trained
    // but not yet saved.
    if (cancelWhileTraining) batchRun().BatchCancel = true;
  }
  void useBestTestWeights() override { calls << "best"; }
  bool writeWeightsFile() override {
    calls << "save";
    return !failSave.contains(QFileInfo(batchRun().BatchWeightsFile).fileName());
  }
  bool calculateImportance(QString& text) override {
    calls << "importance";
    // Filled whether or not the calculation finishes, since on failure the same string carries the
    // reason.
    text = importanceText;
    return importanceFinishes;
  }
  QStringList calls, measures, failLoad, failSave;
  bool cancelWhileTraining = false;
  bool importanceFinishes = true;
  // The "<" in the last cell shows whether the HTML file was escaped while the text file was not.
  QString importanceText = " Select \tRank\t Variable \r\n1\t1\tAge<18";
};

class BatchRunTest : public BatchFileTest {
 protected:
  // Installed after the base set-up and before the test body, so no run in these tests reaches the
  // real windows.
  void SetUp() override {
    BatchFileTest::SetUp();
    setBatchSteps(&steps);
  }
  void TearDown() override {
    // `steps` is a member and dies with the fixture, so the global pointer is reset first and does
    // not dangle into the next test.
    setBatchSteps(nullptr);
    BatchFileTest::TearDown();
  }
  // The first line names a measure and the second does not; the second also writes its rate with a
  // comma, so both forms pass through a whole run.
  QString twoModels() { return batch({"1\t" + modelA + "\t100\t0.5\tMA", "1\t" + modelB + "\t20\t0,1"}); }
  FakeSteps steps;
};
}  // namespace

TEST_F(BatchRunTest, EachModelIsResumedTrainedSavedAndRanked) {
  boxes.answer(vbYes);
  RunBatchFile(twoModels());
  // Each model runs through the six steps before the next one starts. The last "new" belongs to
  // the clean-up after the loop, not to a third model.
  EXPECT_EQ(steps.calls, (QStringList{"new", "resume a.kwf", "train 100 at 0.5", "best", "save", "importance",
                                      "new", "resume b.KWF", "train 20 at 0.1", "best", "save", "importance", "new"}));
  // The first line's measure is set for its model only; the second keeps the file's.
  ASSERT_EQ(steps.measures.size(), 2);
  EXPECT_EQ(steps.measures[0], "MA*");
  // The missing "*" shows that the flag from the first model was cleared before the second was
  // loaded.
  EXPECT_FALSE(steps.measures[1].endsWith('*'));
  const QString text = dir.filePath("a_imp.txt"), html = dir.filePath("b_imp.html");
  EXPECT_EQ(readAll(text), steps.importanceText.toUtf8());
  EXPECT_TRUE(readAll(html).contains("<td>Age&lt;18</td>"));
  // The fake save writes nothing, so other content here could only come from an importance file
  // written under the model's name.
  EXPECT_EQ(readAll(modelB), "model");  // the weights file itself untouched by the importance files
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[0].title, "Calculate importance?");
  // The mask keeps the button set and drops the icon bits that are combined with it.
  EXPECT_EQ(boxes.shown()[0].buttons & 7, vbYesNo);
  EXPECT_EQ(boxes.prompts()[1], "Batch Training Finished");
  // The shared run state must be back at rest, or later work in the program would still behave as
  // part of a batch.
  EXPECT_FALSE(batchRun().BatchRunning);
  EXPECT_FALSE(batchRun().BatchErrorMeasureGiven);
  EXPECT_FALSE(batchRun().BatchCancel);
  EXPECT_FALSE(appState().ModelChanged);
  EXPECT_EQ(batchExitStatus(), 0);
}

TEST_F(BatchRunTest, NoToImportanceWritesNoImportanceFiles) {
  boxes.answer(vbNo);
  // Turns off the closing message, so the importance question is the only box left to count.
  SaveSetting("Settings", "BatchFinishedMessage", "False");
  RunBatchFile(twoModels());
  EXPECT_FALSE(steps.calls.contains("importance"));
  EXPECT_EQ(steps.calls.count("save"), 2);
  EXPECT_FALSE(QFile::exists(dir.filePath("a_imp.txt")));
  EXPECT_EQ(boxes.shown().size(), 1u);  // only the question: the finished message is off
}

TEST_F(BatchRunTest, CancelDuringTrainingFinishesThatModelThenAborts) {
  boxes.answer(vbYes);
  SaveSetting("Settings", "BatchFinishedMessage", "False");
  steps.cancelWhileTraining = true;
  RunBatchFile(twoModels());
  // The cancel comes during the first training, yet that model is still saved and ranked. The
  // second model does not start, and the closing "new" still runs.
  EXPECT_EQ(steps.calls, (QStringList{"new", "resume a.kwf", "train 100 at 0.5", "best", "save", "importance", "new"}));
  EXPECT_EQ(boxes.prompts().last(), "Batch Training Aborted\r\nat file: " + modelA);
  EXPECT_EQ(boxes.shown().back().buttons & vbInformation, vbInformation);
  EXPECT_EQ(batchExitStatus(), 1);
  // The flag decides the status and the message first and is cleared afterwards.
  EXPECT_FALSE(batchRun().BatchCancel);
}

TEST_F(BatchRunTest, ModelWhoseDataCannotBeLoadedEndsTheRun) {
  boxes.answer(vbYes);
  steps.failLoad << "a.kwf";
  RunBatchFile(twoModels());
  // No "train" and no "save" between the two "new" calls: a model without data is neither trained
  // nor written over its file.
  EXPECT_EQ(steps.calls, (QStringList{"new", "resume a.kwf", "new"}));
  EXPECT_EQ(boxes.prompts().last(), "Batch Training Aborted\r\nat file: " + modelA);
  EXPECT_EQ(batchExitStatus(), 1);
}

TEST_F(BatchRunTest, FailedSaveIsReportedAndTheNextModelStillRuns) {
  boxes.answer(vbYes);
  steps.failSave << "a.kwf";
  RunBatchFile(twoModels());
  // Both saves are attempted, so the failure of the first did not end the loop. Unlike a failed
  // load, it counts as an unwritten file and not as a cancel.
  EXPECT_EQ(steps.calls.count("save"), 2);
  EXPECT_EQ(steps.calls.count("importance"), 1);  // no table for a model that was not saved
  EXPECT_FALSE(QFile::exists(dir.filePath("a_imp.txt")));
  EXPECT_TRUE(QFile::exists(dir.filePath("b_imp.txt")));
  // Every model ran, but one was not saved: the caller hears it.
  EXPECT_EQ(batchExitStatus(), 1);
}

// A refused line does not stop the others, but the run does not end as if all went well.
TEST_F(BatchRunTest, AnIgnoredLineEndsTheRunWithStatusOne) {
  // One line for each kind of refusal; the good line in front of it makes sure that the run starts
  // at all.
  struct Case { const char* what; QString line; };
  for (const Case& c : {Case{"missing model", "1\tnosuch.kwf\t1\t0.5"}, Case{"short line", "1\tx"},
                        Case{"bad epochs", "1\t" + modelB + "\tmany\t0.5"}}) {
    // Both calls are repeated in each round: the old prompts would satisfy the check for "Ignoring
    // this", and the run needs a fresh answer to its question.
    boxes.clear();
    boxes.answer(vbNo);
    RunBatchFile(batch({"1\t" + modelA + "\t1\t0.5", c.line}));
    EXPECT_TRUE(boxes.anyContains("Ignoring this")) << c.what;
    EXPECT_EQ(boxes.prompts().last(), "Batch Training Finished") << c.what;
    EXPECT_EQ(batchExitStatus(), 1) << c.what;
  }
  boxes.clear();
  boxes.answer(vbNo);
  // The same good line without a bad one ends with 0, which also shows that the count of refused
  // lines starts again with each read.
  RunBatchFile(batch({"1\t" + modelA + "\t1\t0.5"}));
  EXPECT_EQ(batchExitStatus(), 0);
}

TEST_F(BatchRunTest, ImportanceFileThatCannotBeWrittenEndsWithStatusOne) {
  boxes.answer(vbYes);
  // A folder with the target's name makes the write fail without touching access rights.
  ASSERT_TRUE(QDir(dir.path()).mkdir("a_imp.txt"));  // a folder in the text file's place
  RunBatchFile(batch({"1\t" + modelA + "\t1\t0.5"}));
  EXPECT_TRUE(boxes.anyContains("Could not write the importance file:\r\n" + dir.filePath("a_imp.txt") + "\r\n"));
  // The HTML file is there although the text file failed before it, so the second write does not
  // depend on the first.
  EXPECT_TRUE(QFile::exists(dir.filePath("a_imp.html")));
  EXPECT_EQ(boxes.prompts().last(), "Batch Training Finished");
  EXPECT_EQ(batchExitStatus(), 1);
}

TEST_F(BatchRunTest, UnfinishedImportanceIsWrittenAsTheReason) {
  boxes.answer(vbYes);
  steps.importanceFinishes = false;
  steps.importanceText = "No variables appear to be important.\r\nIf 'Turbo' is the minimiser then please change.";
  RunBatchFile(batch({"1\t" + modelA + "\t1\t0.5"}));
  // The reason replaces the table in the text file and gets a line end of its own, which the table
  // does not.
  EXPECT_EQ(readAll(dir.filePath("a_imp.txt")), (steps.importanceText + "\r\n").toUtf8());
  // The line break of the reason has become a tag instead of being escaped along with the text.
  EXPECT_TRUE(readAll(dir.filePath("a_imp.html")).contains("No variables appear to be important.<br>"));
}

TEST_F(BatchRunTest, NoRunWithoutAcceptedLines) {
  RunBatchFile(batch({"0\t" + modelA + "\t1\t1"}));
  // The reader found nothing to run, so the runner returned before its first step, and the status
  // stays at the 2 set on entry.
  EXPECT_TRUE(steps.calls.isEmpty());
  EXPECT_EQ(batchExitStatus(), 2);
  // Without a path the dialog is asked; cancelling ends silently.
  ScopedFileDialogResponder dialogs;
  // Drops the "No valid data" prompt of the first run, so the last check sees only what the
  // cancelled dialog caused.
  boxes.clear();
  RunBatchFile();
  EXPECT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(dialogs.shown()[0].filter, "Korvalen Batch File (*.kbf)");
  EXPECT_TRUE(boxes.shown().empty());
}

// The same errors are set in both rounds and only the number of test patterns differs, so that
// number alone decides the wording.
TEST_F(BatchRunTest, ReportNamesTheTestErrorOnlyWhenThereIsATestSet) {
  struct Case { int32_t testPatterns; const char* shown; const char* notShown; };
  for (const Case& c : {Case{0, "training error 0.25, no test set", "test error"},
                        Case{3, "training error 0.25, test error 0.5", "no test set"}}) {
    boxes.answer(vbNo);
    SaveSetting("Settings", "BatchFinishedMessage", "False");
    // The fake steps do not touch these values, so what is set here is what the runner reports
    // after "training".
    trainingSets().NumTestPats = c.testPatterns;
    evaluation().ErrorTr = 0.25;
    evaluation().ErrorTe = 0.5;
    // The report goes to stdout and not to a message box, so the output is captured around the run
    // only.
    testing::internal::CaptureStdout();
    RunBatchFile(batch({"1\t" + modelA + "\t1\t0.5"}));
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find(c.shown), std::string::npos) << printed;
    // Checks the absence as well: with no test patterns the stored 0.5 must not show up as a test
    // error.
    EXPECT_EQ(printed.find(c.notShown), std::string::npos) << printed;
  }
}
