#include "workbench/setup/WorkbenchParts.h"

#include "data/DataSelection.h"
#include "platform/Grid.h"
#include "platform/PictureBox.h"
#include "shell/Stubs.h"
#include "workbench/setup/Workbench.h"
#include "workbench/setup/formRarorOze.h"

#include <QCheckBox>

namespace {
std::unique_ptr<WorkbenchParts>& installed() {
  static std::unique_ptr<WorkbenchParts> parts = std::make_unique<WorkbenchParts>();
  return parts;
}
}  // namespace

WorkbenchParts& workbenchParts() { return *installed(); }

void setWorkbenchParts(std::unique_ptr<WorkbenchParts> parts) {
  installed() = parts ? std::move(parts) : std::make_unique<WorkbenchParts>();
}

// Until the input panel lands: every input listed as included, in input order.
void WorkbenchParts::FillWindowLists(formRarorOze& w) {
  const QStringList inputs = dataSelection().InputNames;
  for (Grid* grid : {w.vaSpreadInclude, w.vaSpreadExcluded, w.vaSpreadCategorical}) {
    grid->setMaxRows(static_cast<int>(inputs.size()));
    for (int row = 1; row <= inputs.size(); ++row) grid->setText(1, row, inputs[row - 1]);
  }
  for (int row = 1; row <= inputs.size(); ++row) w.vaSpreadExcluded->setRowHidden(row - 1, true);
}

int32_t WorkbenchParts::IncludedInputCount(formRarorOze& w) {
  int32_t count = 0;
  for (int row = 0; row < w.vaSpreadInclude->rowCount(); ++row)
    if (!w.vaSpreadInclude->isRowHidden(row)) ++count;
  return count;
}

// With fewer than two inputs there is nothing to remove or choose between.
void WorkbenchParts::SyncOptionsWithInputs(formRarorOze& w) {
  const int32_t code = workbench().AlgorithmCode;
  if (code != kLogisticRegression && code != kNeuralNetwork && code != kScorecardBuilder) return;
  if (IncludedInputCount(w) >= 2) return;
  w.chkManualPSpline->setChecked(false);
  w.chkManualPSpline->hide();
}

void WorkbenchParts::SetChartPalette(formRarorOze& w) {
  w.ChartPalette.clear();
  for (int colour = 0; colour < 16; ++colour) w.ChartPalette.push_back(colourFromPacked(QBColor(colour)));
}

void WorkbenchParts::LayoutControls(formRarorOze&) {}

void WorkbenchParts::plotIVGraph(formRarorOze&, int16_t) {}

void WorkbenchParts::cmdGo_Click(formRarorOze&) { FeatureNotBuiltYet(QStringLiteral("Building a model")); }

void WorkbenchParts::SN_mivBuilder(formRarorOze&) { FeatureNotBuiltYet(QStringLiteral("The scorecard builder")); }

void WorkbenchParts::RankVariables(formRarorOze&) { FeatureNotBuiltYet(QStringLiteral("The variable ranker")); }

void WorkbenchParts::SN_svm(formRarorOze&) { FeatureNotBuiltYet(QStringLiteral("The support vector machine")); }

void WorkbenchParts::BuildDecisionTree(formRarorOze&) { FeatureNotBuiltYet(QStringLiteral("The decision tree")); }

void WorkbenchParts::writecode(formRarorOze&, int32_t) {}
