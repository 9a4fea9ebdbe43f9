// The Go button on the window: the options read once, the build's frame, and the window's
// answers to what the build asks while it runs.
#include "workbench/setup/formRarorOzeGo.h"

#include "core/ProgramRandom.h"
#include "platform/Grid.h"
#include "platform/PictureBox.h"
#include "platform/Progress.h"
#include "platform/RichText.h"
#include "platform/Twips.h"
#include "workbench/codegen/CodePage.h"
#include "workbench/codegen/formKeepCode.h"
#include "workbench/results/ResultCharts.h"
#include "workbench/results/RunReports.h"
#include "workbench/setup/GiniProgress.h"
#include "workbench/setup/Workbench.h"
#include "workbench/setup/WorkbenchParts.h"
#include "workbench/setup/formRarorOze.h"
#include "workbench/setup/formRarorOzeBuild.h"
#include "workbench/setup/formRarorOzeControls.h"
#include "workbench/trainers/LogisticBackprop.h"
#include "workbench/trainers/Trainers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTextEdit>
#include <exception>

namespace {
constexpr int kOptionsPage = 2, kResultsPage = 4;
constexpr int kModelCodePage = 5;

// A control's own visibility (the page it sits on need not be showing).
bool shown(const QWidget* control) { return control && !control->isHidden(); }

QString boxText(formRarorOze& w, const char* name, const QString& fallback) {
  auto* box = w.findChild<QLineEdit*>(QString::fromLatin1(name));
  const QString text = box ? box->text().trimmed() : QString();
  if (!text.isEmpty()) return text;
  if (box) box->setText(fallback);
  return fallback;
}

int32_t gridInteger(formRarorOze& w, const char* name, int32_t fallback, int32_t minimum) {
  Grid* grid = w.findChild<Grid*>(QString::fromLatin1(name));
  return grid ? getGridInteger(*grid, fallback, minimum) : fallback;
}

// The merge joins the members' scores on the key, so it must be a field of the table.
// Columns that cannot be listed (a server that will not say) give no verdict.
bool keyIsAField(const QString& key) {
  const QStringList columns = keepViewColumns();
  return columns.isEmpty() || columns.contains(key, Qt::CaseInsensitive);
}

void setOptionsFrameTall(formRarorOze& w, bool tall) {
  auto* options = controls(w).frameMaxLogisticIterations;
  options->resize(options->width(), twipsToPixelsY(tall ? 3615 : 2655));
  w.PlaceProgressReport();
}

void readValidationPercent(formRarorOze& w) {
  w.ValidationShareShown = shown(controls(w).frameRandom);
  const auto* box = controls(w).txtTestPercent;
  w.ValidationPercentText = box ? box->text() : QString();
}

// Read only with automatic removal, as the grid's corrected value is written back.
void readRemovalOption(formRarorOze& w, bool automatic) {
  if (!automatic) return;
  Grid* grid = controls(w).vaSpreadVarRemoval;
  w.RemovalPerPassOption = 1000;
  if (!grid) return;
  try {
    w.RemovalPerPassOption = getGridInteger(*grid, 1, 1);
  } catch (const std::exception&) {
    w.RemovalPerPassOption = 1000;
  }
}

void readVariablePercent(formRarorOze& w) {
  const auto* box = controls(w).txtVariablePercent;
  w.VariablePercentText = box ? box->text() : QString();
}

// The ensemble's options, the fallbacks written back into their boxes.
void readEnsembleOptions(formRarorOze& w) {
  w.MergeKey = boxText(w, "txtPrimaryKey", QStringLiteral("PrimaryKey"));
  w.EnsembleMissingKey = keyIsAField(w.MergeKey) ? QString() : w.MergeKey;
  if (!w.EnsembleMissingKey.isEmpty()) w.MergeKey.clear();
  w.EnsembleTableName = boxText(w, "txtEnsembleTableName", QStringLiteral("Ensemble"));
  w.EnsembleSize = gridInteger(w, "vaNumberEnsembleModels", 10, 2);
}

// The window as the build sees it.
class WindowBuildHost final : public BuildHost {
 public:
  explicit WindowBuildHost(formRarorOze& w, TrainerPass pass = {}) : w_(w), pass_(std::move(pass)) {}

  int32_t buildRecodeTable(bool dropLastCategory) override { return w_.BuildRecodeTable(dropLastCategory); }
  bool countSubPop() override { return w_.countSubPop(false); }
  void recodeForBuild() override {
    w_.RecodeForBuild(1, false, w_.FalseClassValue, w_.TrueClassValue, w_.FlagFalseValue, w_.FlagTrueValue);
  }
  bool removeRandomVariables(double share) override { return w_.RemoveRandomVariables(share); }
  void logisticPass(int16_t kind, int16_t method, bool& done) override {
    if (pass_) pass_(w_, kind, method, done);
    else RunLogisticBackpropPass(w_, kind, method, done);
  }
  void logisticStandardPass(bool& done) override { SN_LogisticStandard(w_, done); }
  void runSvm() override { workbenchParts().SN_svm(w_); }
  void runScorecardPass() override { workbenchParts().SN_mivBuilder(w_); }
  void hideScorecardFrame() override { controls(w_).frameProgress->hide(); }
  void rankVariables() override { workbenchParts().RankVariables(w_); }
  void buildDecisionTree() override { workbenchParts().BuildDecisionTree(w_); }
  void showRecodingCode() override { ShowRecodingCode(w_); }
  void beginBusy() override { w_.setCursor(Qt::WaitCursor); }
  void endBusy() override {
    w_.unsetCursor();
    w_.ShowMemoryStatus(false);
  }
  QString title() override { return w_.windowTitle(); }
  void beginSingleBuild() override {
    w_.HideResultsTab();
    controls(w_).cmdOK->setText(QStringLiteral("Stop!"));
    w_.SetControlsEnabled(false);
    auto* pages = controls(w_).SSTab1;
    if (pages->isTabVisible(kOptionsPage)) pages->setCurrentIndex(kOptionsPage);
  }
  void endSingleBuild() override {
    w_.SetControlsEnabled(true);
    controls(w_).cmdOK->setText(QStringLiteral("Exit"));
  }
  void beginEnsemble() override {
    setOptionsFrameTall(w_, false);
    controls(w_).txtModelProgressReport->clear();
  }
  QString memberCode(int format) override {
    workbenchParts().writecode(w_, format);
    // As written (CR LF), like the merge code that follows it.
    auto* code = controls(w_).txtConversion;
    auto* view = qobject_cast<RichText*>(code);
    return view ? view->text() : code->toPlainText();
  }
  void showEnsemble() override {
    const BackpropState& st = backpropState(w_);
    fillGiniTableEnsemble(*controls(w_).vaSpreadGiniHistory, st.ColumnGini, st.ColumnNames,
                          static_cast<int32_t>(st.OptimisedWeights.ubound()));
    if (auto* ginis = w_.findChild<PictureBox*>(QStringLiteral("picGinis")))
      PlotGiniEnsembleDistribution(ginis, st.ColumnGini, st.ColumnNames);
    Array1<double> gini, rms;
    PlotSNChart(w_.ChartResults, controls(w_).picResults, 0.0, 1.0,
                controls(w_).vaSpreadLegendROC, gini, rms, w_.ChartSeriesNames);
    PlotSNProbs(w_.ChartResults, controls(w_).picActPred, 0.0, 1.0,
                gridInteger(w_, "vaSpreadOddsCount", 5, 1));
    w_.ShowResultsTab();
    QTabWidget* tabs = controls(w_).SSTab2;
    for (int t = 0; t < tabs->count(); ++t) tabs->setTabVisible(t, false);
    for (int t : {5, 1, 2, 7}) tabs->setTabVisible(t, true);
    tabs->setCurrentIndex(7);
    setOptionsFrameTall(w_, true);
  }
  void showEnsembleCode() override { ShowEnsembleCode(w_); }

 private:
  formRarorOze& w_;
  TrainerPass pass_;
};

}  // namespace

bool CheckValidationPercent(formRarorOze& w) {
  readValidationPercent(w);
  return CheckValidationPercent(w.state(), w.buildMessages());
}

int32_t GetRemovePerPass(formRarorOze& w) {
  readRemovalOption(w, w.InteractiveBuild);
  return GetRemovePerPass(w.state());
}

bool RunTrainerLoop(formRarorOze& w, int16_t kind, bool readMethod, const TrainerPass& trainerPass) {
  readRemovalOption(w, w.InteractiveBuild);
  if (w.BuildEnsemble) readVariablePercent(w);
  if (!trainerPass) ReadLogisticBackpropOptions(w, kind);
  WindowBuildHost host(w, trainerPass);
  return RunTrainerLoop(w.state(), w.buildProgress(), w.buildMessages(), host, kind, readMethod);
}

void cmdGo_Click(formRarorOze& w) {
  // A refused option must leave the last build on screen, so the options are checked
  // before anything is cleared; the dispatcher checks again for each ensemble member.
  if (w.algorithm() != kDataRecoding && !CheckValidationPercent(w)) return;
  // A seeded build starts both generators afresh, so it repeats whatever drew before it.
  restartFromEnvironmentSeed();
  w.BuildStarted();
  w.BuildStartTime = QDateTime::currentDateTime();
  controls(w).panelStatus->setText(QStringLiteral("Computing... "));
  w.ShowMemoryStatus(false);
  w.buildProgress().restart();
  controls(w).txtModelProgressReport->clear();
  w.ChartSeriesNames.clear();
  {
    // The counter box shows only what a progress callback writes; a step without one (the
    // tree's binning) would show the box's design text.
    auto* counter = controls(w).txtProgress;
    const QSignalBlocker quiet(counter);
    counter->clear();
  }
  const int code = w.algorithm();
  // Read once for the build and every ensemble member: the controls are locked meanwhile.
  w.BuildAlgorithm = code;
  w.BuildEnsemble =
      (code == kLogisticRegression || code == kNeuralNetwork) && controls(w).chkBuildEnsemble->isChecked();
  w.CalculateImportance = shown(controls(w).frameImportance)
                              ? controls(w).chkCalculateVariableImportance->isChecked()
                              : true;
  w.LogisticAlgorithm = w.getLogisticAlgorithm();
  w.ManualRemovalChosen = controls(w).chkManualPSpline->isChecked();
  readValidationPercent(w);
  // The logistic fits' options. The least-squares fit has no trainer loop; the dispatcher
  // makes the removal box InteractiveBuild, so the loop's grid is read only when it is ticked.
  if (code == kNeuralNetwork || (code == kLogisticRegression && w.LogisticAlgorithm != 2)) {
    readRemovalOption(w, w.ManualRemovalChosen);
    if (w.BuildEnsemble) readVariablePercent(w);
    ReadLogisticBackpropOptions(w, code == kNeuralNetwork ? 2 : 1);
  } else if (code == kLogisticRegression) {
    ReadLogisticStandardOptions(w);
  }
  if (w.BuildEnsemble) readEnsembleOptions(w);
  WindowBuildHost host(w);
  RunBuild(w.state(), w.buildProgress(), w.buildMessages(), host);
  // However the ensemble ended (shown, stopped, a member abandoned), its options frame is
  // tall again with the report below it: the short form's report covered the options.
  if (w.BuildEnsemble) setOptionsFrameTall(w, true);
  // No build runs now: a poll that comes late ends at once.
  w.buildProgress().cancel();
  w.BuildEndTime = QDateTime::currentDateTime();
  w.ShowMemoryStatus(false);
  w.SetStatusReady();
  w.BuildEnded();
}

void ShowRecodingCode(formRarorOze& w) {
  for (bool& on : w.CodeBlockSwitches) on = false;
  workbenchParts().writecode(w, controls(w).cmbCodeFormat->currentIndex());
  auto* pages = controls(w).SSTab1;
  auto* results = controls(w).SSTab2;
  results->show();
  pages->setTabVisible(kResultsPage, true);
  pages->setTabEnabled(kResultsPage, true);
  pages->setCurrentIndex(kResultsPage);
  workbenchParts().LayoutControls(w);
  for (int page = 0; page < results->count(); ++page) results->setTabVisible(page, false);
  results->setTabVisible(kModelCodePage, true);
  results->setCurrentIndex(kModelCodePage);
}
