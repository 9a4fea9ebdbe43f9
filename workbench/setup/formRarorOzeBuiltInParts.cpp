// The built-in parts hand each request on to the builders, writers and pages that stand
// above the window; the window itself sees only the interface, so it needs none of them.
#include "workbench/setup/WorkbenchParts.h"

#include "data/PatternSet.h"
#include "platform/Grid.h"
#include "platform/PictureBox.h"
#include "workbench/codegen/CodePage.h"
#include "workbench/results/ResultCharts.h"
#include "workbench/scorecard/ScorecardWindowHost.h"
#include "workbench/setup/Workbench.h"
#include "workbench/setup/formRarorOze.h"
#include "workbench/setup/formRarorOzeControls.h"
#include "workbench/svmtree/SvmWorkbench.h"
#include "workbench/svmtree/TreeWorkbench.h"
#include "workbench/setup/formRarorOzeGo.h"
#include "workbench/trainers/Trainers.h"

// One call refills both sets of lists, the inputs first and then the sub population fields, so a
// caller cannot refresh one and forget the other.
void WorkbenchParts::FillWindowLists(formRarorOze& w) {
  w.FillInputLists();
  w.FillSubPopFieldLists();
}

int32_t WorkbenchParts::IncludedInputCount(formRarorOze& w) { return w.CountVisibleRows(controls(w).vaSpreadInclude); }

void WorkbenchParts::SyncOptionsWithInputs(formRarorOze& w) { w.UpdateManualChoiceOption(); }

// The leading :: picks the free function. Without it the name would find this member, which takes
// a window and not a palette.
void WorkbenchParts::SetChartPalette(formRarorOze& w) {
  ::SetChartPalette(w.ChartPalette);
}

void WorkbenchParts::LayoutControls(formRarorOze& w) { w.LayoutControls(); }

void WorkbenchParts::RefreshTreeDisplay(formRarorOze& w) { refreshDecisionTree(w); }

void WorkbenchParts::plotIVGraph(formRarorOze& w, int16_t plotKind) { w.plotIVGraph(plotKind); }

// Here the :: also prevents a loop: the member has the same signature, so an unqualified call
// would call itself without end. The same holds for SN_svm, writecode and GetSASConversion below.
void WorkbenchParts::cmdGo_Click(formRarorOze& w) { ::cmdGo_Click(w); }

void WorkbenchParts::SN_mivBuilder(formRarorOze& w) {
  // The host lives on the stack and is gone when this method returns, so the builder must not keep
  // a reference to it.
  ScorecardWindowHost host(w);
  ::SN_mivBuilder(host);
}

void WorkbenchParts::RankVariables(formRarorOze& w) { w.RunVariableRanker(); }

void WorkbenchParts::SN_svm(formRarorOze& w) { ::SN_svm(w); }

void WorkbenchParts::BuildDecisionTree(formRarorOze& w) { runDecisionTree(w); }

void WorkbenchParts::writecode(formRarorOze& w, int32_t codeFormat) { ::writecode(w, codeFormat); }

QString WorkbenchParts::GetSASConversion(formRarorOze& w, bool normalise, bool second, bool third) {
  return ::GetSASConversion(w, normalise, second, third);
}
