#include "workbench/svmtree/SvmWorkbench.h"

#include "data/PatternSet.h"
#include "numeric/facade/SvmFacade.h"
#include "platform/Grid.h"
#include "platform/modLocale.h"
#include "numeric/facade/ProgressCounter.h"
#include "platform/Messages.h"
#include "platform/Progress.h"
#include "workbench/results/ResultCharts.h"
#include "workbench/results/RunReports.h"
#include "workbench/setup/Workbench.h"
#include "workbench/setup/WorkbenchParts.h"
#include "workbench/setup/formRarorOze.h"
#include "workbench/setup/formRarorOzeControls.h"
#include "workbench/codegen/CodePage.h"
#include "workbench/svmtree/SvmCode.h"
#include "workbench/svmtree/SvmImportance.h"
#include "workbench/svmtree/SvmOptionPage.h"
#include "workbench/trainers/Trainers.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextStream>
#include <exception>
#include <functional>
#include <new>

namespace {
QString& runsBase() {
  static QString base;
  return base;
}

// Switches the separators to "." and "," for its lifetime, whatever way the scope is left.
class SvmSeparatorScope {
 public:
  SvmSeparatorScope() { SetEnglishNumberSeparators(); }
  ~SvmSeparatorScope() { RestoreNumberSeparators(); }
  SvmSeparatorScope(const SvmSeparatorScope&) = delete;
  SvmSeparatorScope& operator=(const SvmSeparatorScope&) = delete;
};

// The window's build progress while the window lives; once it is gone the job has nothing
// to show the machine in and stops too.
class JobProgress final : public Progress {
 public:
  explicit JobProgress(formRarorOze& w) : w_(&w) {}
  void setStep(const QString& text) override {
    Progress::setStep(text);
    if (w_) w_->buildProgress().setStep(text);
  }
  void setVisible(bool visible) override {
    if (w_) w_->buildProgress().setVisible(visible);
  }
  void setRange(int minimum, int maximum) override {
    if (w_) w_->buildProgress().setRange(minimum, maximum);
  }
  void setValue(int value) override {
    if (w_) w_->buildProgress().setValue(value);
  }
  void setCounter(int32_t counter, CounterStop stop) override {
    if (w_) w_->buildProgress().setCounter(counter, stop);
  }
  void refresh() override {
    if (w_) w_->buildProgress().refresh();
  }
  void yield() override { QCoreApplication::processEvents(); }
  bool isCancelled() const override { return !w_ || w_->buildProgress().isCancelled(); }
  void cancel() override {
    if (w_) w_->buildProgress().cancel();
  }

 private:
  QPointer<formRarorOze> w_;
};

// A refusal or fault of the run through the window's message box, as the engine gave it.
void tellOutcome(formRarorOze& w, const TrainerOutcome& outcome) {
  if (!outcome.message.isEmpty()) w.buildMessages().tell(outcome.message, outcome.messageStyle);
}

}  // namespace

namespace {
void showProgress(formRarorOze& w, const QString& caption) {
  controls(w).frameProgress->setTitle(caption);
  controls(w).frameProgress->show();
  w.repaint();
}


void showSvmPages(formRarorOze& w, bool calibrated, bool importance) {
  w.ShowResultsTab();
  QTabWidget* tabs = controls(w).SSTab2;
  for (int i = 0; i < tabs->count(); ++i) tabs->setTabVisible(i, false);
  if (calibrated)
    for (int page : {5, 4, 2, 1}) tabs->setTabVisible(page, true);
  else
    tabs->setTabVisible(4, true);
  if (calibrated && importance) tabs->setTabVisible(6, true);
  tabs->setCurrentIndex(calibrated ? 1 : 4);
}
}  // namespace

namespace {
// "Writing Code" stands on the progress frame while a writer works, the old caption after.
template <typename Write>
QString writingCode(formRarorOze& w, Write write) {
  struct Restore {
    formRarorOze& w;
    QString caption;
    ~Restore() { controls(w).frameProgress->setTitle(caption); }
  } restore{w, controls(w).frameProgress->title()};
  controls(w).frameProgress->setTitle(QStringLiteral("Writing Code"));
  return write([&w] { w.StepProgressBar(); }, [&w] {
    controls(w).ProgressBar1->setValue(controls(w).ProgressBar1->minimum());
    controls(w).ProgressBar1->setMaximum(50);
  });
}
}  // namespace

QString GetSVMSASConversion(formRarorOze& w) {
  SvmWorkingSet& ws = svmWorkingSet(w);
  return writingCode(w, [&ws](const std::function<void()>& step, const std::function<void()>& start) {
    return GetSVMSASConversion(ws.SvmFileNames[1], ws.SvmFileNames[2], ws.Options.longOption(5),
                               ws.Options.longOption(6), step, start);
  });
}

QString GetSVMSASConversionText(formRarorOze& w) {
  SvmWorkingSet& ws = svmWorkingSet(w);
  // This form leaves the progress bar's range as it is.
  return writingCode(w, [&ws](const std::function<void()>& step, const std::function<void()>&) {
    return GetSVMSASConversionText(ws.SvmFileNames[1], ws.Options.longOption(5), ws.Options.longOption(6), step);
  });
}

QString GetSVMVBConversion(formRarorOze& w) {
  SvmWorkingSet& ws = svmWorkingSet(w);
  return writingCode(w, [&ws](const std::function<void()>& step, const std::function<void()>& start) {
    return GetSVMVBConversion(ws.SvmFileNames[1], ws.SvmFileNames[3], ws.Options.longOption(5),
                              ws.Options.longOption(6), step, start);
  });
}

// The code page reads the saved machine's statements through the window's files.
const bool kSvmCodeSourcesSet = [] {
  setSvmSasCodeSource([](formRarorOze& w) { return GetSVMSASConversion(w); });
  setSvmVbCodeSource([](formRarorOze& w) { return GetSVMVBConversion(w); });
  return true;
}();

void setSvmRunsBase(const QString& folder) { runsBase() = folder; }

void SN_svm(formRarorOze& w) {
  SvmWorkingSet& ws = svmWorkingSet(w);
  if (ws.EngineRunning) {
    // Go pressed again while the engine works: a stop, never a second job.
    w.buildProgress().cancel();
    return;
  }
  w.TestPercentText = controls(w).txtTestPercent->text();
  const TrainerOutcome split = SplitSvmSets(w, w.buildProgress());
  if (split.kind != TrainerOutcome::Done) return tellOutcome(w, split);
  int32_t estimate = 0;
  GatherSvmOptions(w, estimate);
  const TrainerOutcome files = PrepareSvmWorkFiles(w, runsBase().isEmpty() ? svmRunsFolder() : runsBase());
  if (files.kind == TrainerOutcome::Done) {
    QPointer<formRarorOze> alive(&w);
    bool ok = false;
    RunSvmEngine(w, ok);
    if (!alive) return;
    if (ok) {
      tellOutcome(w, CalibrateSvmOutputs(w, w.buildProgress()));
      ShowSvmResults(w);
    } else {
      // A stopped or failed job may have left a partial machine: nothing may use it later.
      discardSvmModel(SvmWorkFiles{ws.RunFolder, ws.SvmFileNames});
    }
  } else {
    tellOutcome(w, files);
  }
  EraseSvmWorkArrays(w);
}

void GatherSvmOptions(formRarorOze& w, int32_t& stepEstimate) {
  SvmWorkingSet& ws = svmWorkingSet(w);
  SvmPageState page = readSvmPage(w);
  ws.Options = gatherSvmOptionArrays(page, ws.SvmTrainCount, ws.SvmFeatureCount, ws.SvmValidCount, ws.SvmHasValidation);
  writeBackSvmPage(w, page);
  ws.ScoredTrainCount = svmScoredTrainCount(ws.Options);
  stepEstimate = svmStepEstimate(ws.Options, patternSet().PatternCount);
  ws.SvmStepEstimate = stepEstimate;
}

void RunSvmEngine(formRarorOze& w, bool& ok) {
  ok = false;
  SvmWorkingSet& ws = svmWorkingSet(w);
  const QString logPath = ws.SvmFileNames[0];
  QPointer<formRarorOze> alive(&w);
  JobProgress progress(w);
  ws.EngineRunning = true;
  // The bar and the box show one percentage of the whole job.
  w.ProgressShowsPercent = true;
  const SvmJobResult result = runSvmJob(ws.Arrays, ws.Options, ws.SvmFileNames, progress);
  if (!alive) return;
  ws.EngineRunning = false;
  if (result.status == 0 && result.failure.isEmpty() && !progress.isCancelled())
    progress.setCounter(100, CounterStop::MinusOne);
  w.ProgressShowsPercent = false;
  w.buildProgress().setVisible(false);
  const TrainerOutcome outcome = svmJobOutcome(result, logPath, progress);
  tellOutcome(w, outcome);
  ok = outcome.kind == TrainerOutcome::Done;
}

void ShowSvmLog(QTextEdit* box, const QString& path) {
  QString text;
  QFile file(path);
  if (file.exists() && file.open(QIODevice::ReadOnly)) {
    QTextStream in(&file);
    while (!in.atEnd()) text += in.readLine() + QStringLiteral("\r\n");
  } else {
    text = QStringLiteral("Can't find ") + path;
  }
  AppendRichText(box, QStringLiteral("\r\n") + text, false, false, false);
  QTextCursor caret = box->textCursor();
  caret.setPosition(std::min(1, box->document()->characterCount() - 1));
  box->setTextCursor(caret);
}

void ShowSvmResults(formRarorOze& w) {
  SvmWorkingSet& ws = svmWorkingSet(w);
  SvmArrays& a = *ws.Arrays;
  showProgress(w, QStringLiteral("Plotting..."));
  const auto n = static_cast<size_t>(ws.ScoredTrainCount);
  if (ws.Calibrated) {
    w.ChartResults.redim(1, ws.SvmHasValidation ? 2 : 1);
    w.ChartResults(1) = MakeResultSet(std::span<const double>(a.SvmTrainOutputs).first(n),
                                      std::span<const double>(a.SvmEngineTargets).first(n));
    if (ws.SvmHasValidation) w.ChartResults(2) = MakeResultSet(a.SvmValidOutputs, a.SvmValidTargets);
    Array1<double> gini, rms;
    PlotSNChart(w.ChartResults, controls(w).picResults, 0.0, 1.0, w.findChild<Grid*>(QStringLiteral("vaSpreadLegendROC")), gini,
                rms);
    Grid* bandsCell = w.findChild<Grid*>(QStringLiteral("vaSpreadOddsCount"));
    const int32_t bands = bandsCell ? getGridInteger(*bandsCell, 5, 1) : 5;
    PlotSNProbs(w.ChartResults, controls(w).picActPred, 0.0, 1.0, bands);
  } else {
    // Raw decision values are no probabilities: no chart shows them as such.
    w.ChartResults.erase();
  }
  controls(w).txtModel->clear();
  ShowSvmLog(controls(w).txtModel, ws.SvmFileNames[0]);
  if (ws.Calibrated) {
    workbenchParts().writecode(w, controls(w).cmbCodeFormat->currentIndex());
    if (w.CalculateImportance) {
      SvmSeparatorScope english;
      CalculateSvmImportance(w);
    }
  }
  showSvmPages(w, ws.Calibrated, w.CalculateImportance);
  controls(w).frameProgress->hide();
}
