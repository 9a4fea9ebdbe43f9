/*
 * Ties window names to the code that builds them, so the rest of the program can open a window
 * knowing only its name. Registration stores a factory and builds no window; a form's constructor
 * runs when its factory is called. The two formRarorOze factories also leave a pointer to the new
 * form in the shared workbench state. The names are plain text the compiler cannot check against
 * the callers, so renaming one means changing both sides.
 */
#include "shell/WorkbenchWindows.h"

#include "data/frmInputs.h"
#include "data/frmSASFiles.h"
#include "core/AppState.h"
#include "core/WindowRegistry.h"
#include "training/FrmExcludeAuto.h"
#include "training/FrmTrRange.h"
#include "training/frmPruneAuto.h"
#include "training/frmTrain.h"
#include "inspect/formClassifierCosts.h"
#include "inspect/formNetDescription.h"
#include "inspect/formNetFinder.h"
#include "inspect/frmCreateBatchFile.h"
#include "inspect/frmOutput.h"
#include "inspect/frmQuery.h"
#include "inspect/frmSummary.h"
#include "inspect/frmVariableImportance.h"
#include "inspect/frmViewWeights.h"
#include "monitor/formScorecard.h"
#include "viewer3d/formAV.h"
#include "workbench/codegen/formKeepCode.h"
#include "workbench/results/formHTML2XL.h"
#include "core/Workbench.h"
#include "workbench/setup/formRarorOze.h"
#include "summary/frmDataSummary.h"
#include "summary/frmDistData.h"
#include "shell/Initial.h"
#include "training/WeightsFile.h"

#include <QLatin1String>

// The windows that exist so far; each new window adds its line here.
void registerWorkbenchWindows() {
  setSaveModelAsDialog(&SaveModelAs);
  const auto add = [](const char* name, WindowFactory factory) {
    registerWindowFactory(QString::fromLatin1(name), std::move(factory));
  };
  add("frmTrain", [] { return new frmTrain; });
  add("frmInputs", [] { return new frmInputs; });
  add("frmPruneAuto", [] { return new frmPruneAuto; });
  add("FrmExcludeAuto", [] { return new FrmExcludeAuto; });
  add("FrmTrRange", [] { return new FrmTrRange; });
  // FavouritesKind is read inside the lambda, so the form gets the kind in force when it is
  // created, not the one at registration. It has to be set before the window is asked for.
  add("frmSASFiles", [] { return new frmSASFiles(appState().FavouritesKind); });
  add("frmVariableImportance", [] { return new frmVariableImportance; });
  add("frmCreateBatchFile", [] { return new frmCreateBatchFile; });
  add("frmSummary", [] { return new frmSummary; });
  add("formNetDescription", [] { return new formNetDescription; });
  add("frmOutput", [] { return new frmOutput; });
  add("frmQuery", [] { return new frmQuery; });
  add("frmViewWeights", [] { return new frmViewWeights; });
  add("formNetFinder", [] { return new formNetFinder; });
  add("formClassifierCosts", [] { return new formClassifierCosts; });
  add("formAV", [] { return new formAV; });
  add("formKeepCode", [] { return new formKeepCode; });
  // One class serves two names and is told at construction which it is. The lambda copies the
  // pointer, which stays valid after the loop because it points to a string literal.
  for (const char* name : {"ClassifierForm", "RecodingForm"}) {
    add(name, [name] {
      // The form is also recorded in the workbench member matching its name; a later run of the
      // factory makes that member point to the newer form.
      auto* form = new formRarorOze(QString::fromLatin1(name));
      (name == QLatin1String("ClassifierForm") ? workbench().ClassifierForm : workbench().RecodingForm) = form;
      return form;
    });
  }
  add("formScorecard", [] { return new formScorecard; });
  add("frmDataSummary", [] { return new frmDataSummary; });
  add("frmDistData", [] { return new frmDistData; });
  add("formHTML2XL", [] { return new formHTML2XL; });
}
