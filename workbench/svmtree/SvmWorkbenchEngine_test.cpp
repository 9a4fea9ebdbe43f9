// The SVM run through a scripted window: what it reads at Go, what it asks and tells, and
// what it leaves for the result pages, without a widget.
#include "workbench/svmtree/SvmWorkbench.h"

#include "platform/ProgressRecorder_test.h"
#include "platform/ScriptedMessages_test.h"
#include "workbench/results/ResultCharts.h"
#include "workbench/setup/ClassifierState.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace svm_workbench_engine {
namespace {

// 40 records of two inputs; the classes overlap in the middle.
void fillState(ClassifierState& s) {
  const int32_t n = 40;
  s.PatternTotal = n;
  s.VariableCount = 2;
  s.BuildMatrix.redim(1, n, 1, 2);
  s.BuildTargets.redim(1, n);
  for (int32_t i = 1; i <= n; ++i) {
    s.BuildTargets(i) = (i > 20) != (i % 7 == 0) ? 1.0 : 0.0;
    s.BuildMatrix(i, 1) = (i - 20) / 10.0;
    s.BuildMatrix(i, 2) = ((i * 37) % 11) / 5.0 - 1.0;
  }
}

// The window the run sees: every call written down in order. The job's progress closes the
// window at its closeAtCounter-th counter, as a user closing it mid-job does.
class ScriptedHost final : public SvmRunHost {
 public:
  class JobRecorder final : public ProgressRecorder {
   public:
    explicit JobRecorder(ScriptedHost& host) : host_(host) {}
    void setCounter(int32_t counter, CounterStop stop) override {
      ProgressRecorder::setCounter(counter, stop);
      if (host_.closeAtCounter > 0 && static_cast<int>(counters.size()) == host_.closeAtCounter) host_.closed = true;
    }
    bool isCancelled() const override { return host_.closed || ProgressRecorder::isCancelled(); }

   private:
    ScriptedHost& host_;
  };

  bool alive() const override { return !closed; }
  ClassifierState& state() override { return state_; }
  Progress& progress() override { return build; }
  Progress& jobProgress() override { return job; }
  Messages& messages() override { return boxes; }
  QString testPercentText() override {
    calls << QStringLiteral("test percent");
    return percentText;
  }
  SvmPageState readOptionPage() override {
    calls << QStringLiteral("read page");
    return page;
  }
  void writeBackOptionPage(const SvmPageState& cells) override {
    calls << QStringLiteral("write page");
    written = cells;
  }
  void setProgressShowsPercent(bool on) override { calls << (on ? QStringLiteral("percent on") : QStringLiteral("percent off")); }
  void showResults() override {
    calls << QStringLiteral("results");
    // The pages are filled while the work arrays still stand.
    FillSvmChartResults(state_);
  }

  ClassifierState state_;
  ProgressRecorder build;
  JobRecorder job{*this};
  ScriptedMessages boxes;
  QString percentText = QStringLiteral("0");
  SvmPageState page, written;
  QStringList calls;
  bool closed = false;
  int closeAtCounter = 0;
};

class SvmWorkbenchEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(runs.isValid());
    setSvmRunsBase(runs.path());
    fillState(host.state_);
  }
  void TearDown() override { setSvmRunsBase(QString()); }
  QTemporaryDir runs;
  ScriptedHost host;
};

TEST_F(SvmWorkbenchEngine, TheRunReadsThePageOnceAtGoAndLeavesTheCalibratedResults) {
  host.page.kernelWidth = QStringLiteral("wide");
  SN_svm(host);
  EXPECT_EQ(host.calls, QStringList({"test percent", "read page", "write page", "percent on", "percent off", "results"}));
  EXPECT_TRUE(host.boxes.told.isEmpty()) << host.boxes.told.join("|").toStdString();
  // A width that is no number comes back as the default one used.
  double width = 0;
  ASSERT_TRUE(parseTypedNumber(host.written.kernelWidth, width)) << host.written.kernelWidth.toStdString();
  EXPECT_EQ(width, 1.0);
  ASSERT_FALSE(host.job.counters.empty());
  EXPECT_EQ(host.job.counters.back(), 100) << "the job ends the bar full";
  EXPECT_TRUE(host.build.events.contains(QStringLiteral("hidden"))) << "the frame is hidden once the job ends";
  // One series of the 40 training records, 19 of class 1, every score a probability.
  ASSERT_EQ(seriesCount(host.state_.ChartResults), 1);
  const ResultSet& train = host.state_.ChartResults(1);
  ASSERT_EQ(seriesLength(train), 40);
  double ones = 0;
  for (int64_t i = 1; i <= 40; ++i) {
    EXPECT_GT(seriesScore(train, i), 0.0);
    EXPECT_LT(seriesScore(train, i), 1.0);
    ones += seriesClass(train, i);
  }
  EXPECT_EQ(ones, 19.0);  // 22..40 but 28 and 35, and 7 and 14
  EXPECT_FALSE(svmWorkingSet(host.state_).Arrays) << "the work arrays are dropped after";
}

TEST_F(SvmWorkbenchEngine, GoDuringTheJobIsAStopAndNeverASecondJob) {
  svmWorkingSet(host.state_).EngineRunning = true;
  SN_svm(host);
  EXPECT_TRUE(host.build.isCancelled());
  EXPECT_TRUE(host.calls.isEmpty()) << host.calls.join("|").toStdString();
}

TEST_F(SvmWorkbenchEngine, ARefusedSplitIsToldAndNothingIsReadOrShown) {
  host.percentText = QStringLiteral("ten");
  SN_svm(host);
  EXPECT_EQ(host.calls, QStringList({"test percent"}));
  EXPECT_EQ(host.boxes.told, QStringList({"Invalid validation percent percentage"}));
  EXPECT_EQ(host.state_.TestPercentText, QStringLiteral("ten"));
}

TEST_F(SvmWorkbenchEngine, AWindowClosedDuringTheJobIsLeftAlone) {
  host.closeAtCounter = 1;
  SN_svm(host);
  // Nothing after the job: no message, no page, the percentage never switched back.
  EXPECT_EQ(host.calls, QStringList({"test percent", "read page", "write page", "percent on"}));
  EXPECT_TRUE(host.boxes.told.isEmpty()) << host.boxes.told.join("|").toStdString();
  EXPECT_EQ(host.job.counters.size(), 1u);
}

TEST(SvmWorkbenchResults, TheChartsTakeTheScoredTrainingRecordsAndTheValidationSet) {
  struct Case {
    const char* what;
    bool calibrated, validation;
    std::vector<int64_t> lengths;
  };
  const Case cases[] = {
      {"calibrated, with validation", true, true, {3, 2}},
      {"calibrated, training only", true, false, {3}},
      {"raw decision values", false, true, {}},
  };
  for (const Case& c : cases) {
    ClassifierState state;
    state.ChartResults.redim(1, 1);
    state.ChartResults(1) = MakeResultSet(std::vector<double>{0.5}, std::vector<double>{1.0});
    SvmWorkingSet& ws = svmWorkingSet(state);
    ws.Arrays = std::make_shared<SvmArrays>();
    // A K-fold run scores 3 of its 4 records: the fourth is left out.
    ws.Arrays->SvmTrainOutputs = {0.9, 0.2, 0.7, 0.1};
    ws.Arrays->SvmEngineTargets = {1, 0, 0, 1};
    ws.Arrays->SvmValidOutputs = {0.4, 0.6};
    ws.Arrays->SvmValidTargets = {0, 1};
    ws.ScoredTrainCount = 3;
    ws.Calibrated = c.calibrated;
    ws.SvmHasValidation = c.validation;
    FillSvmChartResults(state);
    ASSERT_EQ(seriesCount(state.ChartResults), static_cast<int64_t>(c.lengths.size())) << c.what;
    for (size_t k = 0; k < c.lengths.size(); ++k)
      EXPECT_EQ(seriesLength(state.ChartResults(static_cast<int64_t>(k) + 1)), c.lengths[k]) << c.what;
    if (c.calibrated) {
      // Sorted by score: 0.2 (class 0), 0.7 (class 0), 0.9 (class 1); the Gini is 2 x 1 - 1.
      const ResultSet& train = state.ChartResults(1);
      EXPECT_EQ(seriesScore(train, 1), 0.2) << c.what;
      EXPECT_EQ(seriesClass(train, 3), 1.0) << c.what;
      EXPECT_DOUBLE_EQ(SeriesGini(train), 1.0) << c.what;
    }
  }
}

TEST(SvmWorkbenchLog, TheLogComesLineByLineEndedByCrLfOrSaysItIsMissing) {
  QTemporaryDir dir;
  struct Case {
    const char* what;
    bool exists;
    QByteArray bytes;
    QString text;
  };
  const QString path = dir.filePath(QStringLiteral("svm.log"));
  const Case cases[] = {
      {"unix lines", true, "C = 1\ngamma = 0.5\n", QStringLiteral("C = 1\r\ngamma = 0.5\r\n")},
      {"windows lines, last unended", true, "a\r\nb", QStringLiteral("a\r\nb\r\n")},
      {"empty", true, "", QString()},
      {"missing", false, QByteArray(), QStringLiteral("Can't find ") + path},
  };
  for (const Case& c : cases) {
    QFile::remove(path);
    if (c.exists) {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(c.bytes);
    }
    EXPECT_EQ(svmLogText(path), c.text) << c.what;
  }
}

}  // namespace
}  // namespace svm_workbench_engine
