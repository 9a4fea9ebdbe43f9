// The Go button: one build framed by the window's busy state, and the dispatcher that
// checks the inputs, recodes the records and calls the builder of the window's algorithm.
#include "workbench/trainers/Trainers.h"

#include "core/ProgramRandom.h"
#include "platform/LineBreak.h"
#include "platform/Grid.h"
#include "platform/Messages.h"
#include "platform/MsgBox.h"
#include "platform/Progress.h"
#include "workbench/results/RunReports.h"
#include "workbench/setup/NumericText.h"
#include "workbench/setup/Workbench.h"
#include "workbench/setup/WorkbenchParts.h"
#include "workbench/setup/formRarorOze.h"
#include "workbench/setup/formRarorOzeBuild.h"
#include "workbench/trainers/EnsembleBuild.h"

#include <QCheckBox>
#include <QSignalBlocker>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextEdit>

namespace {
constexpr int kOptionsPage = 2, kResultsPage = 4;
constexpr int kModelCodePage = 5;

// A control's own visibility (the page it sits on need not be showing).
bool shown(const QWidget* control) { return control && !control->isHidden(); }

// The end of a dispatcher run that a check refused: nothing built, no message.
void quietEnd(formRarorOze& w) {
  w.buildProgress().cancel();
  w.unsetCursor();
  w.ShowMemoryStatus(false);
}

}  // namespace

bool RunTrainerLoop(formRarorOze& w, int16_t kind, bool readMethod, const TrainerPass& trainerPass) {
  w.RemovedVariablesText.clear();
  w.RemovePerPass = GetRemovePerPass(w);
  const int32_t startCount = w.VariableCount;
  if (w.BuildEnsemble) {
    const auto* box = w.findChild<QLineEdit*>(QStringLiteral("txtVariablePercent"));
    const QString text = box ? box->text() : QString();
    if (IsNumericText(text)) {
      const double percent = NumericTextValue(text);
      if (percent > 0 && percent < 100) {
        Progress& progress = w.buildProgress();
        progress.report(kCrLf + QStringLiteral("randomly removing ~") + text + QStringLiteral("% of variables"));
        if (!w.RemoveRandomVariables(percent / 100.0) && w.VariableCount != 0)
          w.buildMessages().tell(QStringLiteral("critical error"), vbCritical);
        progress.report(kCrLf + QString::number(w.VariableCount) + QStringLiteral(" remaining"));
      }
    }
  }
  if (w.VariableCount <= 0) return true;
  int16_t pass = 0;
  for (;;) {
    const int16_t method = readMethod ? static_cast<int16_t>(w.LogisticAlgorithm) : 0;
    bool done = true;
    if (trainerPass) trainerPass(w, kind, method, done);
    else SN_LogisticBackprop(w, kind, method, done);
    if (done) return true;
    // Removal took every variable: nothing is left to train, so the build ends bare.
    if (w.VariableCount <= 0) return true;
    QCoreApplication::processEvents();
    if (isBuildStopped(w.buildProgress())) return false;
    ++pass;
    w.buildProgress().report(kCrLf + QStringLiteral("m") + QString::number(w.EnsembleMember) + QStringLiteral(":pass ") +
                              QString::number(pass + 1) + QStringLiteral(", ") + QString::number(w.VariableCount) +
                              QStringLiteral(" of ") + QString::number(startCount) +
                              QStringLiteral(" variables remaining..."));
  }
}

void cmdGo_Click(formRarorOze& w) {
  // A refused option must leave the last build on screen, so the options are checked
  // before anything is cleared; the dispatcher checks again for each ensemble member.
  if (w.algorithm() != kDataRecoding && !CheckValidationPercent(w)) return;
  // A seeded build starts both generators afresh, so it repeats whatever drew before it.
  restartFromEnvironmentSeed();
  w.BuildStarted();
  w.BuildStartTime = QDateTime::currentDateTime();
  w.panelStatus->setText(QStringLiteral("Computing... "));
  w.ShowMemoryStatus(false);
  w.buildProgress().restart();
  w.txtModelProgressReport->clear();
  w.ChartSeriesNames.clear();
  {
    // The counter box shows only what a progress callback writes; a step without one (the
    // tree's binning) would show the box's design text.
    const QSignalBlocker quiet(w.txtProgress);
    w.txtProgress->clear();
  }
  const int code = w.algorithm();
  w.BuildEnsemble = (code == kLogisticRegression || code == kNeuralNetwork) && w.chkBuildEnsemble->isChecked();
  w.CalculateImportance = shown(w.frameImportance) ? w.chkCalculateVariableImportance->isChecked() : true;
  // Read once for the build and every ensemble member: the controls are locked meanwhile.
  w.LogisticAlgorithm = w.getLogisticAlgorithm();
  w.ManualRemovalChosen = w.chkManualPSpline->isChecked();
  if (w.BuildEnsemble) {
    RunEnsembleBuild(w);
  } else {
    bool moreToCome = false;
    RunSingleBuild(w, moreToCome);
  }
  // No build runs now: a poll that comes late ends at once.
  w.buildProgress().cancel();
  w.BuildEndTime = QDateTime::currentDateTime();
  w.ShowMemoryStatus(false);
  w.SetStatusReady();
  w.BuildEnded();
}

void RunSingleBuild(formRarorOze& w, bool& moreToCome) {
  w.HideResultsTab();
  w.cmdOK->setText(QStringLiteral("Stop!"));
  w.SetControlsEnabled(false);
  if (w.SSTab1->isTabVisible(kOptionsPage)) w.SSTab1->setCurrentIndex(kOptionsPage);
  DispatchBuild(w, moreToCome);
  w.SetControlsEnabled(true);
  w.cmdOK->setText(QStringLiteral("Exit"));
}

namespace {
// A trainer's path in the dispatcher, once the inputs are checked and counted: false when the
// build ended on the way (a stop), so the common end is not reached.
using TrainerPath = bool (*)(formRarorOze& w);

bool trainLogistic(formRarorOze& w, int code) {
  w.TrueClassValue = 1.0;
  w.FalseClassValue = 0.0;
  w.SplitPending = true;
  w.RecodeForBuild(1, false, w.FalseClassValue, w.TrueClassValue, w.FlagFalseValue, w.FlagTrueValue);
  if (isBuildStopped(w.buildProgress())) return false;
  if (code == kNeuralNetwork) return RunTrainerLoop(w, 2, false);
  if (w.LogisticAlgorithm != 2) return RunTrainerLoop(w, 1, true);
  w.RemovedDependentNames.clear();
  w.RemovedDivergentNames.clear();
  ReadLogisticStandardOptions(w);
  for (;;) {
    bool done = true;
    SN_LogisticStandard(w, done);
    if (done) return true;
    QCoreApplication::processEvents();
    if (isBuildStopped(w.buildProgress())) return false;
  }
}

bool trainSvm(formRarorOze& w) {
  w.TrueClassValue = 1.0;
  w.FalseClassValue = 0.0;
  w.RecodeForBuild(1, false, w.FalseClassValue, w.TrueClassValue, w.FlagFalseValue, w.FlagTrueValue);
  if (isBuildStopped(w.buildProgress())) return false;
  workbenchParts().SN_svm(w);
  return true;
}

bool trainScorecard(formRarorOze& w) {
  w.ScorecardRuns[0] = w.ScorecardRuns[1] = 0;
  workbench().RebuildScorecard = false;
  bool first = true;
  while (first || workbench().RebuildScorecard) {
    first = false;
    workbenchParts().SN_mivBuilder(w);
    ++w.ScorecardRuns[0];
    ++w.ScorecardRuns[1];
    w.frameProgress->hide();
    if (isBuildStopped(w.buildProgress())) return false;
  }
  return true;
}

// The trainers by algorithm code.
struct TrainerEntry {
  int code;
  TrainerPath run;
};
const TrainerEntry kTrainers[] = {
    {kLogisticRegression, [](formRarorOze& w) { return trainLogistic(w, kLogisticRegression); }},
    {kNeuralNetwork, [](formRarorOze& w) { return trainLogistic(w, kNeuralNetwork); }},
    {kSupportVectorMachine, trainSvm},
    {kScorecardBuilder, trainScorecard},
    {kVariableRanker,
     [](formRarorOze& w) {
       workbenchParts().RankVariables(w);
       return true;
     }},
    {kDecisionTree,
     [](formRarorOze& w) {
       workbenchParts().BuildDecisionTree(w);
       return true;
     }},
};

TrainerPath trainerFor(int code) {
  for (const TrainerEntry& entry : kTrainers)
    if (entry.code == code) return entry.run;
  return nullptr;
}
}  // namespace

void DispatchBuild(formRarorOze& w, bool& moreToCome) {
  const int code = w.algorithm();
  w.VariableCount = w.BuildRecodeTable(code != kDataRecoding);
  if (w.VariableCount < 1) return;
  // The Go button armed the flag; arming it again here would lose a Stop pressed while the
  // recode table was built (it yields), so that stop ends the build as any other would.
  if (isBuildStopped(w.buildProgress())) return;
  w.setCursor(Qt::WaitCursor);

  if (code == kDataRecoding) {
    ShowRecodingCode(w);
  } else {
    if (!CheckValidationPercent(w)) return quietEnd(w);
    w.RandomTestShareOn = code == kScorecardBuilder || code == kDecisionTree;
    w.SubPopIsTestSet = false;
    w.InteractiveBuild = w.ManualRemovalChosen;
    if (!w.countSubPop(false)) return quietEnd(w);
    if (const TrainerPath run = trainerFor(code)) {
      if (!run(w)) return;
    } else {
      w.buildMessages().tell(QStringLiteral("Not sure about this algorithm!"), vbInformation);
    }
  }

  // The common end.
  w.unsetCursor();
  w.ShowMemoryStatus(false);
  if (!w.buildProgress().isCancelled()) {
    if (!moreToCome) w.buildProgress().cancel();
    return;
  }
  w.buildMessages().tell(QStringLiteral("Model construction abandoned!"), vbExclamation, w.windowTitle());
  moreToCome = false;
}

bool CheckValidationPercent(formRarorOze& w) {
  if (!shown(w.frameRandom)) return true;
  const QString text = w.txtTestPercent->text();
  if (IsNumericText(text)) {
    const double percent = NumericTextValue(text);
    if (percent >= 0 && percent <= 99) return true;
  }
  w.buildMessages().tell(QStringLiteral("'validation percent' is incorrect!"), vbInformation);
  return false;
}

void ShowRecodingCode(formRarorOze& w) {
  for (bool& on : w.CodeBlockSwitches) on = false;
  workbenchParts().writecode(w, w.cmbCodeFormat->currentIndex());
  w.SSTab2->show();
  w.SSTab1->setTabVisible(kResultsPage, true);
  w.SSTab1->setTabEnabled(kResultsPage, true);
  w.SSTab1->setCurrentIndex(kResultsPage);
  workbenchParts().LayoutControls(w);
  for (int page = 0; page < w.SSTab2->count(); ++page) w.SSTab2->setTabVisible(page, false);
  w.SSTab2->setTabVisible(kModelCodePage, true);
  w.SSTab2->setCurrentIndex(kModelCodePage);
}

int32_t GetRemovePerPass(formRarorOze& w) {
  if (!w.InteractiveBuild) return 0;
  if (!w.vaSpreadVarRemoval) return 1000;
  try {
    return getGridInteger(*w.vaSpreadVarRemoval, 1, 1);
  } catch (const std::exception&) {
    return 1000;
  }
}
