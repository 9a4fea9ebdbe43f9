#include "workbench/svmtree/SvmWorkbench.h"

#include "data/PatternSet.h"
#include "numeric/facade/SvmFacade.h"
#include "platform/Grid.h"
#include "platform/MsgBox.h"
#include "platform/modLocale.h"
#include "numeric/facade/ProgressCounter.h"
#include "platform/Progress.h"
#include "workbench/results/ResultCharts.h"
#include "workbench/results/RunReports.h"
#include "workbench/setup/Workbench.h"
#include "workbench/setup/WorkbenchParts.h"
#include "workbench/setup/formRarorOze.h"
#include "workbench/codegen/CodePage.h"
#include "workbench/svmtree/SvmCode.h"
#include "workbench/svmtree/SvmImportance.h"
#include "workbench/svmtree/SvmOptionPage.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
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

QPointer<formRarorOze>& runningWindow() {
  static QPointer<formRarorOze> window;
  return window;
}

// The caption first, so whatever watches the box sees both; the box's change handler puts
// the same percentage on the bar.
void showSvmStep(formRarorOze& w, const QString& caption, int32_t percent) {
  if (w.frameProgress->title() != caption) w.frameProgress->setTitle(caption);
  w.txtProgress->setText(QString::number(percent));
}

// The engine calls back per grid point, per pattern and per solver iteration: where it is
// is shown and a stop answered at once, but the window redraws and takes its messages at
// most every 20 ms, or that would take longer than the job.
extern "C" void svmJobProgress(int32_t* counter) {
  formRarorOze* w = runningWindow();
  // A window gone meanwhile has nothing to show the machine in: the job stops too.
  if (!w || w->buildProgress().isCancelled()) {
    *counter = -1;
  } else {
    // doCSVM passes the counter as the head of its report.
    const auto& report = *reinterpret_cast<const SvmProgressReport*>(counter);
    showSvmStep(*w, svmProgressCaption(report), report.percent);
  }
  static QElapsedTimer sinceEvents;
  if (!sinceEvents.isValid() || sinceEvents.elapsed() >= 20) {
    if (w) w->repaint();
    QCoreApplication::processEvents();
    sinceEvents.restart();
  }
}

}  // namespace

QString svmProgressCaption(const SvmProgressReport& report) {
  QString caption = QStringLiteral("Building SVM...");
  if (report.stage == kSvmStageTrainOutputs) return caption + QStringLiteral(" decision values of the Train Set");
  if (report.stage == kSvmStageValidationOutputs)
    return caption + QStringLiteral(" decision values of the Validation Set");
  if (report.stage != kSvmStageModelSelection) return caption;
  QStringList steps;
  if (report.gridPoints > 1)
    steps << QStringLiteral("grid point %1 of %2").arg(report.gridPoint).arg(report.gridPoints);
  if (report.repetitions > 1 && report.repetition > 0) {
    const char* what = report.estimate == 2   ? "left-out pattern"
                       : report.estimate == 3 ? "bootstrap replicate"
                       : report.estimate == 4 ? "fold"
                       : report.estimate == 9 ? "random set"
                                              : "repetition";
    steps << QStringLiteral("%1 %2 of %3").arg(QLatin1String(what)).arg(report.repetition).arg(report.repetitions);
  }
  return steps.isEmpty() ? caption : caption + QLatin1Char(' ') + steps.join(QStringLiteral(", "));
}

namespace {
void showProgress(formRarorOze& w, const QString& caption) {
  w.frameProgress->setTitle(caption);
  w.frameProgress->show();
  w.repaint();
}


void showSvmPages(formRarorOze& w, bool calibrated, bool importance) {
  w.ShowResultsTab();
  QTabWidget* tabs = w.SSTab2;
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
    ~Restore() { w.frameProgress->setTitle(caption); }
  } restore{w, w.frameProgress->title()};
  w.frameProgress->setTitle(QStringLiteral("Writing Code"));
  return write([&w] { w.StepProgressBar(); }, [&w] {
    w.ProgressBar1->setValue(w.ProgressBar1->minimum());
    w.ProgressBar1->setMaximum(50);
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
  bool ok = false;
  SplitSvmSets(w, ok);
  if (!ok) return;
  int32_t estimate = 0;
  GatherSvmOptions(w, estimate);
  if (PrepareSvmWorkFiles(w)) {
    QPointer<formRarorOze> alive(&w);
    RunSvmEngine(w, estimate, ok);
    if (!alive) return;
    if (ok) {
      CalibrateSvmOutputs(w);
      ShowSvmResults(w);
    } else {
      // A stopped or failed job may have left a partial machine: nothing may use it later.
      discardSvmModel(SvmWorkFiles{ws.RunFolder, ws.SvmFileNames});
    }
  }
  EraseSvmWorkArrays(w);
}

void SplitSvmSets(formRarorOze& w, bool& ok) {
  ok = false;
  SvmWorkingSet& ws = svmWorkingSet(w);
  const QString percent = w.txtTestPercent->text();
  try {
    const std::span<const double> inputs(w.BuildMatrix.first(), w.BuildMatrix.values().size());
    const std::span<const double> targets(w.BuildTargets.first(), static_cast<size_t>(w.BuildTargets.size()));
    SvmSets sets;
    double typed = 0;
    if (parseTypedNumber(percent, typed) && typed >= 0 && typed <= 99) showProgress(w, QStringLiteral("Starting..."));
    const SvmSplitOutcome outcome = splitSvmSets(percent, inputs, targets, w.PatternTotal, w.VariableCount,
                                                 w.FalseClassValue, w.TrueClassValue, sets);
    if (outcome == SvmSplitOutcome::BadPercent) {
      MsgBox(svmSplitMessage(outcome), vbOKOnly);
      return;
    }
    w.ValidationPercent = sets.validationPercent;
    w.TrainPercent = sets.trainingPercent;
    if (outcome != SvmSplitOutcome::Ok) {
      MsgBox(svmSplitMessage(outcome), vbCritical);
      return;
    }
    ws.SvmFeatureCount = sets.featureCount;
    ws.SvmHasValidTargets = true;
    ws.SvmHasValidation = sets.hasValidation;
    ws.SvmTrainCount = sets.trainCount;
    ws.SvmValidCount = sets.validCount;
    if (sets.hasValidation) {
      w.SetAllocation.redim(1, w.PatternTotal);
      for (int32_t i = 1; i <= w.PatternTotal; ++i) w.SetAllocation(i) = sets.allocation[static_cast<size_t>(i - 1)];
    }
    auto a = std::make_shared<SvmArrays>();
    a->SvmTrainInputs = std::move(sets.trainInputs);
    a->SvmValidInputs = std::move(sets.validInputs);
    a->SvmTrainTargets = std::move(sets.trainTargets);
    a->SvmEngineTargets = a->SvmTrainTargets;
    a->SvmValidTargets = std::move(sets.validTargets);
    a->SvmTrainOutputs.assign(a->SvmTrainTargets.size(), 0.0);
    a->SvmValidOutputs.assign(a->SvmValidTargets.size(), 0.0);
    ws.Arrays = std::move(a);
    ok = true;
  } catch (const std::exception& e) {
    MsgBox(QStringLiteral("Error\n") + QString::fromUtf8(e.what()), vbCritical);
  }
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

bool PrepareSvmWorkFiles(formRarorOze& w) {
  SvmWorkingSet& ws = svmWorkingSet(w);
  SvmWorkFiles files;
  QString error;
  const QString base = runsBase().isEmpty() ? svmRunsFolder() : runsBase();
  const bool made = prepareSvmWorkFiles(base, ws.RunFolder, files, error);
  ws.RunFolder = files.folder;
  ws.SvmFileNames = files.paths;
  if (!made) MsgBox(error, vbCritical);
  return made;
}

void RunSvmEngine(formRarorOze& w, int32_t stepEstimate, bool& ok) {
  ok = false;
  SvmWorkingSet& ws = svmWorkingSet(w);
  // The job keeps its own hold on the arrays it writes into.
  std::shared_ptr<SvmArrays> a = ws.Arrays;
  const SvmOptionArrays options = ws.Options;
  const std::vector<std::string> names = {ws.SvmFileNames[0].toStdString(), ws.SvmFileNames[1].toStdString()};
  const QString logPath = ws.SvmFileNames[0];
  // The bar and the box show one percentage of the whole job; the step estimate stays for
  // the engine-free callers.
  (void)stepEstimate;
  showProgress(w, QStringLiteral("Building SVM..."));
  w.ProgressBar1->setRange(0, 100);
  w.ProgressBar1->setValue(0);
  w.repaint();
  int32_t status = 0;
  QString failure;
  {
    QPointer<formRarorOze> alive(&w);
    runningWindow() = &w;
    ws.EngineRunning = true;
    w.ProgressShowsPercent = true;
    try {
      status = korsvm_facade::doCSVM(names, options.integers, options.longs, options.doubles, a->SvmTrainInputs,
                                     a->SvmEngineTargets, a->SvmTrainOutputs, a->SvmValidInputs, a->SvmValidTargets,
                                     a->SvmValidOutputs, svmJobProgress);
    } catch (const std::exception& e) {
      failure = QString::fromUtf8(e.what());
    }
    runningWindow() = nullptr;
    if (!alive) return;
    ws.EngineRunning = false;
    if (status == 0 && failure.isEmpty() && !w.buildProgress().isCancelled())
      showSvmStep(w, w.frameProgress->title(), 100);
    w.ProgressShowsPercent = false;
  }
  w.buildProgress().setVisible(false);
  if (w.buildProgress().isCancelled()) return;  // stopped: the dispatcher says so
  if (!failure.isEmpty()) {
    MsgBox(QStringLiteral("Errors encountered in building SVM\n") + failure, vbCritical | vbOKOnly);
    return;
  }
  if (status != 0) {
    MsgBox(QStringLiteral("Errors encountered in building SVM\nThe cause is in the log ") + logPath,
           vbCritical | vbOKOnly);
    return;
  }
  ok = true;
}

void CalibrateSvmOutputs(formRarorOze& w) {
  SvmWorkingSet& ws = svmWorkingSet(w);
  SvmArrays& a = *ws.Arrays;
  ws.Calibrated = false;
  showProgress(w, QStringLiteral("Fine Tuning..."));
  const auto n = static_cast<size_t>(ws.ScoredTrainCount);
  a.SvmTrainClass.assign(a.SvmEngineTargets.size(), 0);
  for (size_t i = 0; i < a.SvmEngineTargets.size(); ++i)
    a.SvmTrainClass[i] = static_cast<int32_t>(std::nearbyint(a.SvmEngineTargets[i]));
  w.Coefficients.redim(0, 1);
  w.Coefficients(0) = w.Coefficients(1) = 0;
  QCoreApplication::processEvents();
  const std::span<const double> valid =
      ws.SvmHasValidation ? std::span<const double>(a.SvmValidOutputs) : std::span<const double>();
  const ProgressCounter counter(w.buildProgress(), CounterStop::Never);
  // Patterns the engine left unwritten (past the last multiple of K) stay out of the fit.
  SvmCalibration c = calibrateSvmDecisions(std::span<const double>(a.SvmTrainOutputs).first(n),
                                           std::span<const double>(a.SvmEngineTargets).first(n), valid,
                                           counter.callback());
  if (!c.ok) {
    MsgBox(QStringLiteral("The SVM outputs could not be calibrated into probabilities: ") + c.cause, vbCritical);
    return;
  }
  w.Coefficients(0) = c.intercept;
  w.Coefficients(1) = c.slope;
  std::copy(c.trainProbabilities.begin(), c.trainProbabilities.end(), a.SvmTrainOutputs.begin());
  if (ws.SvmHasValidation) std::copy(c.validProbabilities.begin(), c.validProbabilities.end(), a.SvmValidOutputs.begin());
  ws.Calibrated = true;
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
    PlotSNChart(w.ChartResults, w.picResults, 0.0, 1.0, w.findChild<Grid*>(QStringLiteral("vaSpreadLegendROC")), gini,
                rms);
    Grid* bandsCell = w.findChild<Grid*>(QStringLiteral("vaSpreadOddsCount"));
    const int32_t bands = bandsCell ? getGridInteger(*bandsCell, 5, 1) : 5;
    PlotSNProbs(w.ChartResults, w.picActPred, 0.0, 1.0, bands);
  } else {
    // Raw decision values are no probabilities: no chart shows them as such.
    w.ChartResults.erase();
  }
  w.txtModel->clear();
  ShowSvmLog(w.txtModel, ws.SvmFileNames[0]);
  if (ws.Calibrated) {
    workbenchParts().writecode(w, w.cmbCodeFormat->currentIndex());
    if (w.CalculateImportance) {
      SvmSeparatorScope english;
      CalculateSvmImportance(w);
    }
  }
  showSvmPages(w, ws.Calibrated, w.CalculateImportance);
  w.frameProgress->hide();
}

void EraseSvmWorkArrays(formRarorOze& w) {
  SvmWorkingSet& ws = svmWorkingSet(w);
  if (!ws.EngineRunning) ws.Arrays.reset();
}
