// The workbench's use of the shared sub-population filter: the field lists come from the
// categorical grid, every filter action makes the recoded data stale, and each count writes
// a training and a validation matrix split by the share of the frame "Validation Set".
#include "platform/Grid.h"
#include "workbench/setup/NumericText.h"
#include "workbench/setup/SubPopFilterForm.h"
#include "workbench/setup/Workbench.h"
#include "workbench/setup/formRarorOze.h"
#include "workbench/setup/formRarorOzeControls.h"

#include <QCheckBox>
#include <QLineEdit>
#include <stdexcept>

namespace {

class WorkbenchSubPopHost : public SubPopFilterHost {
 public:
  explicit WorkbenchSubPopHost(formRarorOze& w) : w_(w) {}

  void filterChanged() override { w_.RecodeStale = true; }

  // Every variable of the categorical grid, hidden rows included, in grid order.
  bool subPopFieldNames(QStringList& names) override {
    const Grid* grid = controls(w_).vaSpreadCategorical;
    if (!grid) return false;
    for (int row = 1; row <= grid->maxRows(); ++row) names << grid->text(1, row);
    return true;
  }

  ValidationSplit validationSplit(bool filtered) override {
    const double share = w_.typedValidationShare();
    if (filtered) {
      // The ranker bins every member: it holds no records out, whatever share is typed.
      w_.RandomTestShareOn = share != 0 && w_.algorithm() != kVariableRanker;
      w_.SubPopIsTestSet = share == 0 && controls(w_).chkUseSubPopAsTest->isChecked();
    } else if (share == 0) {
      // Without a filter only the dispatcher switches the random share on.
      w_.RandomTestShareOn = false;
    }
    ValidationSplit split;
    split.randomShareOn = w_.RandomTestShareOn;
    split.share = share;
    split.subPopIsTestSet = filtered && w_.SubPopIsTestSet;
    return split;
  }

  void flagColumnsReset() override {
    w_.SubPopColumnCount = 1;
    w_.SubPopColumn = 1;
  }

 private:
  formRarorOze& w_;
};

}  // namespace

std::unique_ptr<SubPopFilterHost> formRarorOze::makeSubPopHost() { return std::make_unique<WorkbenchSubPopHost>(*this); }

void formRarorOze::FillSubPopFieldLists() { subPopForm_->fillSubPopFieldLists(); }

bool formRarorOze::countSubPop(bool interactive) { return subPopForm_->countSubPop(interactive); }

void formRarorOze::chkUseSubPopAsTest_Click() {
  if (chkUseSubPopAsTest->isChecked()) txtTestPercent->setText(QStringLiteral("0"));
}

double formRarorOze::typedValidationShare() const {
  const QString text = txtTestPercent->text();
  if (text.trimmed().isEmpty()) return 0;
  if (!IsNumericText(text))
    throw std::runtime_error("The validation share '" + text.toStdString() + "' is not a number.");
  return NumericTextValue(text) / 100.0;
}
