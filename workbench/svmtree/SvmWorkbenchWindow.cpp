/*
 * Ties the support vector machine run to the real window. SN_svm wraps the window in a host, and
 * the run calls back through it to read the controls, report progress and finally fill the result
 * pages. The host and its job progress hold the window by QPointer, which turns null when the
 * window is deleted during the job. The code writers work later from the file names and options
 * left in the working set, so both must outlast the run.
 */
#include "workbench/svmtree/SvmWorkbench.h"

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
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextEdit>
#include <exception>
#include <functional>
#include <new>

namespace {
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
    // The base class gets the step whether or not the window is still there; the window's frame
    // gets it while it lives.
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
  // Lets clicks and a close request through while the engine works. The window may be gone when
  // this returns, which is why the other calls test w_ each time.
  void yield() override { QCoreApplication::processEvents(); }
  bool isCancelled() const override { return !w_ || w_->buildProgress().isCancelled(); }
  void cancel() override {
    if (w_) w_->buildProgress().cancel();
  }

 private:
  QPointer<formRarorOze> w_;
};

}  // namespace

namespace {
void showProgress(formRarorOze& w, const QString& caption) {
  controls(w).frameProgress->setTitle(caption);
  controls(w).frameProgress->show();
  // Paints at once, because the work that follows would keep the event loop from doing it.
  w.repaint();
}


// Pages 5, 4, 2 and 1 need calibrated outputs, except page 4, which is shown either way. The
// importance page 6 needs both calibration and the importance option.
void showSvmPages(formRarorOze& w, bool calibrated, bool importance) {
  w.ShowResultsTab();
  QTabWidget* tabs = controls(w).SSTab2;
  // Everything is hidden first, so that no page of an earlier run stays open to the user.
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
  // The old caption is copied before the title changes, and the destructor puts it back even when
  // the writer throws.
  struct Restore {
    formRarorOze& w;
    QString caption;
    ~Restore() { controls(w).frameProgress->setTitle(caption); }
  } restore{w, controls(w).frameProgress->title()};
  controls(w).frameProgress->setTitle(QStringLiteral("Writing Code"));
  // The writer gets two callbacks: one moves the bar a step, the other sets it back to its minimum
  // with a maximum of 50. Both refer to w and are meant for use during this call.
  return write([&w] { w.StepProgressBar(); }, [&w] {
    controls(w).ProgressBar1->setValue(controls(w).ProgressBar1->minimum());
    controls(w).ProgressBar1->setMaximum(50);
  });
}
}  // namespace

QString GetSVMSASConversion(formRarorOze& w) {
  SvmWorkingSet& ws = svmWorkingSet(w);
  return writingCode(w, [&ws](const std::function<void()>& step, const std::function<void()>& start) {
    // The call with file names picks the overload that does the writing; this function supplies
    // its inputs from the working set.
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
    // Takes file 3 beside the machine's file 1, where the SAS writer takes file 2.
    return GetSVMVBConversion(ws.SvmFileNames[1], ws.SvmFileNames[3], ws.Options.longOption(5),
                              ws.Options.longOption(6), step, start);
  });
}

// The code page reads the saved machine's statements through the window's files.
const bool kSvmCodeSourcesSet = [] {
  // The constant exists for its initializer, which registers both writers during static
  // initialization. The lambdas pick the overloads that take the window.
  setSvmSasCodeSource([](formRarorOze& w) { return GetSVMSASConversion(w); });
  setSvmVbCodeSource([](formRarorOze& w) { return GetSVMVBConversion(w); });
  return true;
}();

namespace {
// The window as the run sees it: its controls read at Go and its pages filled after.
class WindowSvmHost final : public SvmRunHost {
 public:
  explicit WindowSvmHost(formRarorOze& w) : w_(&w), job_(w) {}
  // The run must ask this after the job: the members below dereference w_ without a test of their
  // own, apart from jobProgress(), which stays usable.
  bool alive() const override { return !w_.isNull(); }
  // The window itself serves as the state, so this reference is valid no longer than the window.
  ClassifierState& state() override { return *w_; }
  Progress& progress() override { return w_->buildProgress(); }
  Progress& jobProgress() override { return job_; }
  Messages& messages() override { return w_->buildMessages(); }
  QString testPercentText() override { return controls(*w_).txtTestPercent->text(); }
  SvmPageState readOptionPage() override { return readSvmPage(*w_); }
  void writeBackOptionPage(const SvmPageState& page) override { writeBackSvmPage(*w_, page); }
  void setProgressShowsPercent(bool on) override { w_->ProgressShowsPercent = on; }
  void showResults() override { ShowSvmResults(*w_); }

 private:
  QPointer<formRarorOze> w_;
  JobProgress job_;
};
}  // namespace

void SN_svm(formRarorOze& w) {
  // The host lives on this stack frame, not in the window, so it can still answer alive() after
  // the window is deleted.
  WindowSvmHost host(w);
  SN_svm(host);
}

void ShowSvmLog(QTextEdit* box, const QString& path) {
  AppendRichText(box, QStringLiteral("\r\n") + svmLogText(path), false, false, false);
  QTextCursor caret = box->textCursor();
  // Moves the caret to the top, so the log is read from its start. characterCount() includes the
  // closing paragraph mark: an empty document counts 1 and gives position 0, a longer one gives
  // position 1.
  caret.setPosition(std::min(1, box->document()->characterCount() - 1));
  box->setTextCursor(caret);
}

void ShowSvmResults(formRarorOze& w) {
  SvmWorkingSet& ws = svmWorkingSet(w);
  showProgress(w, QStringLiteral("Plotting..."));
  // Must come before the plots, which read ChartResults, and while the work arrays still stand.
  FillSvmChartResults(w);
  if (ws.Calibrated) {
    // The plot call requires these two outputs; nothing here reads them.
    Array1<double> gini, rms;
    PlotSNChart(w.ChartResults, controls(w).picResults, 0.0, 1.0, w.findChild<Grid*>(QStringLiteral("vaSpreadLegendROC")), gini,
                rms);
    Grid* bandsCell = w.findChild<Grid*>(QStringLiteral("vaSpreadOddsCount"));
    // Without the grid, 5 bands are plotted.
    const int32_t bands = bandsCell ? getGridInteger(*bandsCell, 5, 1) : 5;
    PlotSNProbs(w.ChartResults, controls(w).picActPred, 0.0, 1.0, bands);
  }
  controls(w).txtModel->clear();
  // The log is shown without calibration too, and is then the main thing the user gets from the
  // run.
  ShowSvmLog(controls(w).txtModel, ws.SvmFileNames[0]);
  if (ws.Calibrated) {
    workbenchParts().writecode(w, controls(w).cmbCodeFormat->currentIndex());
    if (w.CalculateImportance) {
      // The scope closes before the pages are shown, so the user's own separators are back by
      // then.
      SvmSeparatorScope english;
      CalculateSvmImportance(w);
    }
  }
  showSvmPages(w, ws.Calibrated, w.CalculateImportance);
  controls(w).frameProgress->hide();
}
