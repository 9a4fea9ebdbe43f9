// Fixture code shared by the summary tests (no tests here).
#include "summary/SummaryFixture_test.h"
#include "training/ResetRecords_test.h"

#include "data/Connect.h"
#include "data/DataLoad.h"
#include "data/DataSelection.h"
#include "data/LoadProgress.h"
#include "data/PatternSet.h"
#include "data/SelectionCommit.h"
#include "training/GraphState.h"
#include "core/BatchRun.h"
#include "core/AppState.h"
#include "core/WindowRegistry.h"
#include "core/ProgramRandom.h"
#include "core/ProgramSettings.h"
#include "data/Connect.h"
#include "data/DataLoad.h"
#include "training/GraphState.h"
#include "core/BatchRun.h"
#include "training/Evaluation.h"
#include "training/TrainingSets.h"
#include "training/WeightsFileReader.h"
#include "core/Workbench.h"
#include "summary/DataSummary.h"
#include "summary/PredictivePower.h"
#include "summary/frmDataSummary.h"
#include "summary/frmDistData.h"
#include "training/Evaluation.h"
#include "training/Network.h"
#include "training/TrainingSets.h"
#include "training/WeightsFileReader.h"
#include "training/frmTrain.h"
#include "training/TrainingLoad.h"

#include <QFile>
#include "platform/testing/Demos.h"

namespace {
// Takes the load's progress reports and drops them, so a load runs with no window to show it. Its
// yield handles no events, unlike the one in frmDataSummary, which calls processEvents.
class QuietProgress : public LoadProgress {
 public:
  void showStep(const QString&) override {}
  void setProgressMaximum(int32_t) override {}
  void setProgressValue(int32_t) override {}
  void yield() override {}
  void setMenuEnabled(const QString&, bool) override {}
  void setMenuChecked(const QString&, bool) override {}
  void enableToolbar() override {}
};
}  // namespace

// Puts the program-wide records back to their defaults. The window is unloaded first, before the
// records it displays are replaced, and the fixed seed gives each test the same starting point for
// random numbers.
void resetSummaryRecords() {
  unloadForm(QStringLiteral("frmDataSummary"));
  resetLoadRecords();
  weightsFileState() = WeightsFileState();
  batchRun() = BatchRun();
  graphState() = GraphState();
  workbench() = Workbench();
  resetDataSummary();
  resetPredictivePower();
  resetSummaryRoutines();
  RandomizeSeed(20261215);
}

void SummaryTest::SetUp() {
  ASSERT_TRUE(dir.isValid());
  // Also done before the test, not just after it, since a test outside this fixture may have left
  // records changed.
  resetSummaryRecords();
  // The windows these tests open by name.
  registerWindowFactory(QStringLiteral("frmDataSummary"), [] { return new frmDataSummary; });
  registerWindowFactory(QStringLiteral("frmDistData"), [] { return new frmDistData; });
  registerWindowFactory(QStringLiteral("frmTrain"), [] { return new frmTrain; });
}

// Runs before the fixture's members are destroyed, so the settings store and the message box
// responder still stand in while the window is unloaded.
void SummaryTest::TearDown() { resetSummaryRecords(); }

// Goes through the steps in the order a user would: connect to the file, choose the fields, then
// load. A failed ASSERT leaves only this function, so the calling test carries on with whatever
// was loaded up to then.
void SummaryTest::loadDemo(const QString& file, const QStringList& inputs, const QString& output) {
  QString copy = dir.filePath(file);
  // QFile::copy does not overwrite, so loading the same table twice in one test fails here.
  ASSERT_TRUE(QFile::copy(demoFile(file), copy));
  dataSelection().DataSource = copy;
  OpenDataConnection(copy);
  ASSERT_TRUE(connectionState().DataConnection) << boxes.prompts().join("|").toStdString();
  FieldSelectionLists lists;
  lists.table = file;
  lists.inputs = inputs;
  lists.outputs = {output};
  ASSERT_TRUE(SetCriteria(lists)) << boxes.prompts().join("|").toStdString();
  // Declared before the scope object that points to it, and so destroyed after it.
  QuietProgress progress;
  ScopedLoadProgress scoped(&progress);
  bool done = false;
  installLoadJob(&trainingLoadJob());
  runDataLoad(done);
  ASSERT_TRUE(done);
  ASSERT_FALSE(patternSet().LoadFailed) << boxes.prompts().join("|").toStdString();
  // Without this flag the summary window shows its missing library message and unloads itself
  // instead of computing.
  appState().DllsUsable = true;
  // Drops the prompts of the load, so a test sees only those it causes itself.
  boxes.clear();
}

void SummaryTest::loadCredit() { loadDemo(QStringLiteral("credit.csv"), kCreditInputs, QStringLiteral("Bad")); }
void SummaryTest::loadHousing() { loadDemo(QStringLiteral("housing.csv"), kHousingInputs, QStringLiteral("Price")); }

// Call it once per test: a second call would wrap the wrappers, and each routine call would then
// add 2 to the shared count.
void SummaryTest::countCalls() {
  SummaryRoutines& r = summaryRoutines();
  // A copy, not a reference: wrappers that called through r would call themselves without end. The
  // counter is held by shared pointer, so it stays valid for as long as a wrapper exists.
  const SummaryRoutines real = r;
  auto calls = calls_;
  r.maxMin = [real, calls](auto m, int32_t n, int32_t f) { ++*calls; return real.maxMin(m, n, f); };
  r.mean = [real, calls](auto m, int32_t n, int32_t f) { ++*calls; return real.mean(m, n, f); };
  r.maxMinOut = [real, calls](auto v) { ++*calls; return real.maxMinOut(v); };
  r.meanOut = [real, calls](auto v) { ++*calls; return real.meanOut(v); };
  r.distinct = [real, calls](auto m, int32_t n, int32_t f) { ++*calls; return real.distinct(m, n, f); };
  r.distinctOut = [real, calls](auto v) { ++*calls; return real.distinctOut(v); };
  r.rSquared = [real, calls](auto m, auto t, int32_t n, int32_t f, int32_t a, int32_t b) {
    ++*calls;
    return real.rSquared(m, t, n, f, a, b);
  };
}
