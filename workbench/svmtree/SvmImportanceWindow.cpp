/*
 * Connects the SVM importance computation to the workbench window: the computation is handed an
 * adapter that clears the table, shows progress, reports messages and fills in the result. The
 * adapter keeps nothing but a reference to the window, which must outlive the call, and the entry
 * function passes the computation's result straight on.
 */
#include "workbench/svmtree/SvmImportance.h"

#include "platform/Grid.h"
#include "platform/MsgBox.h"
#include "platform/Progress.h"
#include "workbench/scorecard/Importance.h"
#include "workbench/setup/formRarorOze.h"

#include <QGroupBox>
#include <QProgressBar>

namespace {
// The importance table, the progress frame and the message box of the window.
class WindowImportanceView final : public SvmImportanceView {
 public:
  explicit WindowImportanceView(formRarorOze& w) : w_(w) {}
  // Both clearTable and fillTable dereference this pointer, so they may run only when it is set.
  bool hasTable() const override { return w_.vaSpreadImportance != nullptr; }
  void clearTable() override { w_.vaSpreadImportance->setMaxRows(0); }
  void startProgress(int32_t steps) override {
    w_.frameProgress->setTitle(QStringLiteral("Importance..."));
    w_.frameProgress->show();
    w_.ProgressBar1->setValue(0);
    w_.ProgressBar1->setMaximum(steps);
  }
  bool stepStopped() override {
    w_.StepProgressBar();
    return isBuildStopped(w_.buildProgress());
  }
  void tell(const QString& message) override { MsgBox(message, vbInformation); }
  void fillTable(const SvmImportanceTable& t) override {
    fillImportanceGrid(*w_.vaSpreadImportance, t.names, t.trainBase, t.trainScrambled, t.validBase, t.validScrambled,
                       t.hasValidation, w_.UpDownKeep[0]);
  }

 private:
  formRarorOze& w_;
};
}  // namespace

bool CalculateSvmImportance(formRarorOze& w) {
  WindowImportanceView view(w);
  return computeSvmImportance(w, view);
}
