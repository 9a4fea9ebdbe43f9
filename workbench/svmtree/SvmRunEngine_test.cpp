// The SVM run's steps on a state record alone: no window, no message box. The job's
// progress is the engine's own report, a stop at any call ends it as stopped, and every
// refusal comes back with the text of its box.
#include "workbench/svmtree/SvmBuild.h"

#include "numeric/facade/SvmFacade.h"
#include "platform/MsgBox.h"
#include "platform/ProgressRecorder_test.h"
#include "workbench/setup/ClassifierState.h"
#include "workbench/svmtree/SvmOptions.h"
#include "workbench/svmtree/SvmWorkingSet.h"
#include "workbench/trainers/Trainers.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace svm_run_engine {
namespace {

// 40 records of two inputs; the classes overlap in the middle. class0: all of class 0.
void fillState(ClassifierState& s, bool class0 = false) {
  const int32_t n = 40;
  s.PatternTotal = n;
  s.VariableCount = 2;
  s.BuildMatrix.redim(1, n, 1, 2);
  s.BuildTargets.redim(1, n);
  for (int32_t i = 1; i <= n; ++i) {
    const bool positive = !class0 && (i > 20) != (i % 7 == 0);
    s.BuildTargets(i) = positive ? 1.0 : 0.0;
    s.BuildMatrix(i, 1) = (i - 20) / 10.0;
    s.BuildMatrix(i, 2) = ((i * 37) % 11) / 5.0 - 1.0;
  }
  s.TrueClassValue = 1.0;
  s.FalseClassValue = 0.0;
  s.TestPercentText = QStringLiteral("0");
}

// The state split, its options taken from an untouched page and its work files made, as
// the window leaves it for the job.
void prepare(ClassifierState& s, Progress& progress, const QString& base) {
  ASSERT_EQ(SplitSvmSets(s, progress).kind, TrainerOutcome::Done);
  SvmWorkingSet& ws = svmWorkingSet(s);
  SvmPageState page;
  ws.Options = gatherSvmOptionArrays(page, ws.SvmTrainCount, ws.SvmFeatureCount, ws.SvmValidCount, ws.SvmHasValidation);
  ws.ScoredTrainCount = svmScoredTrainCount(ws.Options);
  ASSERT_EQ(PrepareSvmWorkFiles(s, base).kind, TrainerOutcome::Done);
}

// The percentages the engine reports for the same job, taken straight from its callback.
std::vector<int32_t> enginePercents;
void recordPercent(int32_t* counter) { enginePercents.push_back(reinterpret_cast<SvmProgressReport*>(counter)->percent); }

TEST(SvmRunEngine, TheJobShowsTheEnginesOwnReportAndCalibrates) {
  QTemporaryDir dir;
  ClassifierState state;
  fillState(state);
  ProgressRecorder progress;
  prepare(state, progress, dir.path());
  const SvmWorkingSet& ws = svmWorkingSet(state);

  // The same job once more, on copies, straight through the library.
  {
    SvmArrays a = *ws.Arrays;
    const std::vector<std::string> names = {(dir.path() + "/ref.txt").toStdString(),
                                            (dir.path() + "/ref.svm").toStdString()};
    enginePercents.clear();
    ASSERT_EQ(korsvm_facade::doCSVM(names, ws.Options.integers, ws.Options.longs, ws.Options.doubles, a.SvmTrainInputs,
                                    a.SvmEngineTargets, a.SvmTrainOutputs, a.SvmValidInputs, a.SvmValidTargets,
                                    a.SvmValidOutputs, recordPercent),
              0);
  }
  ASSERT_FALSE(enginePercents.empty());

  const SvmJobResult job = runSvmJob(ws.Arrays, ws.Options, ws.SvmFileNames, progress);
  EXPECT_EQ(job.status, 0);
  EXPECT_EQ(svmJobOutcome(job, ws.SvmFileNames[0], progress).kind, TrainerOutcome::Done);
  EXPECT_EQ(progress.counters, enginePercents);
  EXPECT_EQ(std::as_const(progress).step(), QStringLiteral("Building SVM... decision values of the Train Set"));
  EXPECT_TRUE(QFile::exists(ws.SvmFileNames[1])) << "the machine is saved";

  const TrainerOutcome calibrated = CalibrateSvmOutputs(state, progress);
  EXPECT_EQ(calibrated.kind, TrainerOutcome::Done);
  EXPECT_TRUE(calibrated.message.isEmpty()) << calibrated.message.toStdString();
  EXPECT_TRUE(ws.Calibrated);
  // Class 1 lies mostly on the right of the first input: the slope on the decision values
  // is positive and every calibrated value a probability.
  EXPECT_GT(state.Coefficients(1), 0.0);
  for (int32_t i = 0; i < ws.ScoredTrainCount; ++i) {
    const double p = ws.Arrays->SvmTrainOutputs[static_cast<size_t>(i)];
    EXPECT_GT(p, 0.0);
    EXPECT_LT(p, 1.0);
  }
}

TEST(SvmRunEngine, AStopAtAnyCallEndsTheJobAsStoppedWithTheModelUntouched) {
  for (int stopAt : {1, 3}) {
    QTemporaryDir dir;
    ClassifierState state;
    fillState(state);
    ProgressRecorder progress;
    prepare(state, progress, dir.path());
    state.Coefficients.redim(0, 1);
    state.Coefficients(0) = 7.0;
    state.Coefficients(1) = 8.0;
    progress.cancelAtCounter = stopAt;
    const SvmWorkingSet& ws = svmWorkingSet(state);
    const SvmJobResult job = runSvmJob(ws.Arrays, ws.Options, ws.SvmFileNames, progress);
    EXPECT_EQ(svmJobOutcome(job, ws.SvmFileNames[0], progress).kind, TrainerOutcome::Stopped) << stopAt;
    EXPECT_EQ(progress.counters.size(), static_cast<size_t>(stopAt)) << "the next call is answered with the stop";
    EXPECT_EQ(state.Coefficients(0), 7.0) << stopAt;
    EXPECT_EQ(state.Coefficients(1), 8.0) << stopAt;
    EXPECT_FALSE(ws.Calibrated) << stopAt;
  }
}

TEST(SvmRunEngine, EachRefusalComesBackWithItsText) {
  QTemporaryDir dir;
  QFile blocker(dir.filePath(QStringLiteral("plain-file")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  struct Case {
    const char* what;
    const char* percent;
    bool oneClass;
    QString base;
    TrainerOutcome::Kind kind;
    QString text;
    int style;
  };
  const Case cases[] = {
      {"percent not a number", "ten", false, dir.path(), TrainerOutcome::Refused,
       QStringLiteral("Invalid validation percent percentage"), vbOKOnly},
      {"percent above 99", "100", false, dir.path(), TrainerOutcome::Refused,
       QStringLiteral("Invalid validation percent percentage"), vbOKOnly},
      {"one class", "0", true, dir.path(), TrainerOutcome::Refused,
       QStringLiteral("The training set holds records of one class only: the SVM needs both classes."), vbCritical},
      {"work folder under a file", "0", false, blocker.fileName() + QStringLiteral("/runs"), TrainerOutcome::Failed,
       QStringLiteral("Cannot create the folder ") + blocker.fileName() + QStringLiteral("/runs"), vbCritical},
  };
  for (const Case& c : cases) {
    ClassifierState state;
    fillState(state, c.oneClass);
    state.TestPercentText = QString::fromLatin1(c.percent);
    ProgressRecorder progress;
    TrainerOutcome outcome = SplitSvmSets(state, progress);
    if (outcome.kind == TrainerOutcome::Done) outcome = PrepareSvmWorkFiles(state, c.base);
    EXPECT_EQ(outcome.kind, c.kind) << c.what;
    EXPECT_EQ(outcome.message, c.text) << c.what;
    EXPECT_EQ(outcome.messageStyle, c.style) << c.what;
  }
}

}  // namespace
}  // namespace svm_run_engine
