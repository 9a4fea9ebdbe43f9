#include "workbench/setup/WorkbenchParts.h"

#include "data/PatternSet.h"
#include "platform/Grid.h"
#include "platform/PictureBox.h"
#include "shell/Stubs.h"
#include "workbench/setup/Workbench.h"
#include "workbench/setup/formRarorOze.h"
#include "workbench/svmtree/TreeWorkbench.h"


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

void WorkbenchParts::FillWindowLists(formRarorOze& w) {
  w.FillInputLists();
  w.FillSubPopFieldLists();
}

int32_t WorkbenchParts::IncludedInputCount(formRarorOze& w) { return w.CountVisibleRows(w.vaSpreadInclude); }

void WorkbenchParts::SyncOptionsWithInputs(formRarorOze& w) { w.UpdateManualChoiceOption(); }

void WorkbenchParts::SetChartPalette(formRarorOze& w) {
  w.ChartPalette.clear();
  for (int colour = 0; colour < 16; ++colour) w.ChartPalette.push_back(colourFromPacked(QBColor(colour)));
}

void WorkbenchParts::LayoutControls(formRarorOze& w) { w.LayoutControls(); }

void WorkbenchParts::RefreshTreeDisplay(formRarorOze& w) { refreshDecisionTree(w); }

void WorkbenchParts::plotIVGraph(formRarorOze& w, int16_t plotKind) { w.plotIVGraph(plotKind); }

void WorkbenchParts::cmdGo_Click(formRarorOze& w) {
  // Until the build dispatcher lands, Go runs the variable ranker alone, over every record.
  if (workbench().AlgorithmCode != kVariableRanker) {
    FeatureNotBuiltYet(QStringLiteral("Building a model"));
    return;
  }
  const int32_t records = patternSet().PatternCount;
  if (w.SubPopTrainFlags.empty() || w.SubPopTrainFlags.rows() != records || w.SubPopColumnCount < 1) {
    w.SubPopTrainFlags.redim(1, records, 1, 1);
    w.SubPopTrainFlags.fill(1);
    w.SubPopColumnCount = 1;
  }
  workbench().BuildRunning = true;
  w.setCursor(Qt::WaitCursor);
  RankVariables(w);
  w.unsetCursor();
  workbench().BuildRunning = false;
}

void WorkbenchParts::SN_mivBuilder(formRarorOze&) { FeatureNotBuiltYet(QStringLiteral("The scorecard builder")); }

void WorkbenchParts::RankVariables(formRarorOze& w) { w.RunVariableRanker(); }

void WorkbenchParts::SN_svm(formRarorOze&) { FeatureNotBuiltYet(QStringLiteral("The support vector machine")); }

void WorkbenchParts::BuildDecisionTree(formRarorOze& w) { runDecisionTree(w); }

void WorkbenchParts::writecode(formRarorOze&, int32_t) {}
