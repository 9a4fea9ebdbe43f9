// Variable importance of a saved SVM on a state record and a recording view: a hand-made
// linear machine whose inputs matter by design, its Gini against the result charts' own,
// a stop in the middle of the sweeps, and a machine that goes while they run.
#include "workbench/svmtree/SvmImportance.h"

#include "core/ProgramSettings.h"
#include "workbench/results/ResultCharts.h"
#include "workbench/setup/ClassifierState.h"
#include "workbench/setup/Workbench.h"
#include "workbench/svmtree/SvmHandMachine_test.h"
#include "workbench/svmtree/SvmWorkingSet.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace svm_importance_engine {
namespace {

class RecordingView final : public SvmImportanceView {
 public:
  bool hasTable() const override { return true; }
  void clearTable() override { calls << QStringLiteral("clear"); }
  void startProgress(int32_t total) override {
    calls << QStringLiteral("start %1").arg(total);
  }
  bool stepStopped() override {
    ++steps;
    if (onStep) onStep(steps);
    return stopAtStep > 0 && steps >= stopAtStep;
  }
  void tell(const QString& message) override { told << message; }
  void fillTable(const SvmImportanceTable& t) override {
    calls << QStringLiteral("fill");
    table = t;
  }
  QStringList calls, told;
  int steps = 0, stopAtStep = 0;
  std::function<void(int)> onStep;
  SvmImportanceTable table;
};

// f = x1 + 0.5 x2 + 7 x3 (the model file's weights): x1 decides the class most, x2 less,
// x3 is constant.
class SvmImportanceEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(svm_hand_machine::prepare(state, dir.filePath(QStringLiteral("hand.svm"))));
    trainBefore = svmWorkingSet(state).Arrays->SvmTrainInputs;
  }
  // The machine's Gini on a set by the result charts' AUC, not the library's.
  static double chartGini(const std::vector<double>& x, const std::vector<double>& y) {
    const size_t n = y.size();
    std::vector<double> f(n);
    for (size_t i = 0; i < n; ++i) f[i] = x[i] + 0.5 * x[n + i] + 7 * x[2 * n + i];
    return SeriesGini(MakeResultSet(f, y));
  }
  int32_t loops() const { return std::max<int32_t>(1, programSettings().ImportanceLoops); }
  QTemporaryDir dir;
  ClassifierState state;
  RecordingView view;
  std::vector<double> trainBefore;
};

TEST_F(SvmImportanceEngine, RanksByDesignWithTheUnscrambledGiniOfEachSet) {
  ASSERT_TRUE(computeSvmImportance(state, view)) << view.told.join("|").toStdString();
  EXPECT_TRUE(view.told.isEmpty());
  EXPECT_EQ(view.calls, QStringList({"clear", QStringLiteral("start %1").arg(loops() * 3 * 2), "fill"}));
  // Per set every input's sweeps and the one unscrambled scoring.
  EXPECT_EQ(view.steps, 2 * (3 * loops() + 1));
  const SvmImportanceTable& t = view.table;
  const SvmArrays& a = *svmWorkingSet(state).Arrays;
  EXPECT_NEAR(std::fabs(t.trainBase), chartGini(a.SvmTrainInputs, a.SvmTrainTargets), 1e-12);
  EXPECT_NEAR(std::fabs(t.validBase), chartGini(a.SvmValidInputs, a.SvmValidTargets), 1e-12);
  EXPECT_TRUE(t.hasValidation);
  ASSERT_EQ(t.names.ubound(), 3);
  EXPECT_EQ(t.names(1), QStringLiteral("Decides"));
  EXPECT_EQ(t.names(3), QStringLiteral("Constant"));
  for (const auto& [base, scrambled] : {std::pair{t.trainBase, t.trainScrambled}, std::pair{t.validBase, t.validScrambled}}) {
    EXPECT_EQ(scrambled(3), base) << "a constant input scrambled is the same input";
    EXPECT_LT(scrambled(1), scrambled(2));
    EXPECT_LT(scrambled(2), base);
  }
  EXPECT_EQ(a.SvmTrainInputs, trainBefore) << "the build's arrays are never scrambled";
}

TEST_F(SvmImportanceEngine, AStopEndsTheSweepsAtTheStepThatSawIt) {
  view.stopAtStep = 5;
  EXPECT_FALSE(computeSvmImportance(state, view));
  EXPECT_EQ(view.steps, 5);
  EXPECT_EQ(view.calls, QStringList({"clear", QStringLiteral("start %1").arg(loops() * 3 * 2)})) << "no table of a half run";
  EXPECT_TRUE(view.told.isEmpty());
  EXPECT_EQ(svmWorkingSet(state).Arrays->SvmTrainInputs, trainBefore);
}

TEST_F(SvmImportanceEngine, AMachineThatCannotBeScoredIsSaidOnceAndLeavesNoTable) {
  const QString model = svmWorkingSet(state).SvmFileNames[1];
  const QString said = QStringLiteral("The variable importance cannot be calculated: /* can't find critical file, ") +
                       model + QStringLiteral(" */");
  struct Case {
    const char* what;
    int removeAtStep;  // 0: gone before the first scoring
    QStringList calls;
  };
  const Case cases[] = {
      {"gone before", 0, {"clear"}},
      {"gone during the sweeps", 4, {"clear", QStringLiteral("start %1").arg(loops() * 3 * 2), "clear"}},
  };
  for (const Case& c : cases) {
    RecordingView v;
    QFile f(model);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("0 0 0 1 1 1 3 1 0.5 7 0");
    f.close();
    if (c.removeAtStep == 0) QFile::remove(model);
    v.onStep = [&](int step) {
      if (step == c.removeAtStep) QFile::remove(model);
    };
    EXPECT_FALSE(computeSvmImportance(state, v)) << c.what;
    EXPECT_EQ(v.told, QStringList({said})) << c.what;
    EXPECT_EQ(v.calls, c.calls) << c.what;
    EXPECT_EQ(svmWorkingSet(state).Arrays->SvmTrainInputs, trainBefore) << c.what;
  }
}

}  // namespace
}  // namespace svm_importance_engine
