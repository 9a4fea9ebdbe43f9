#include "shell/WorkbenchWindows.h"

#include "data/frmInputs.h"
#include "data/frmSASFiles.h"
#include "core/AppState.h"
#include "shell/FormRegistry.h"
#include "platform/MsgBox.h"
#include "shell/frmMain.h"
#include "training/FrmExcludeAuto.h"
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

#include <QDialog>
#include <QHash>
#include <QMetaObject>
#include <QPointer>

namespace {
// What the user sees named in the "not built yet" notice.
QString featureName(const QString& name) {
  static const QHash<QString, QString> names = {
      {QStringLiteral("frmInputs"), QStringLiteral("The field-selection window")},
      {QStringLiteral("frmTrain"), QStringLiteral("The training window")},
      {QStringLiteral("frmQuery"), QStringLiteral("The query window")},
      {QStringLiteral("frmViewWeights"), QStringLiteral("The weights window")},
      {QStringLiteral("frmOutput"), QStringLiteral("The results window")},
      {QStringLiteral("frmVariableImportance"), QStringLiteral("The variable importance window")},
      {QStringLiteral("formNetFinder"), QStringLiteral("The network finder")},
      {QStringLiteral("frmSummary"), QStringLiteral("The model summary")},
      {QStringLiteral("formNetDescription"), QStringLiteral("The model description window")},
      {QStringLiteral("formClassifierCosts"), QStringLiteral("The classifier costs window")},
      {QStringLiteral("FrmExcludeAuto"), QStringLiteral("Automatic exclusion")},
      {QStringLiteral("frmPruneAuto"), QStringLiteral("Automatic pruning")},
      {QStringLiteral("ClassifierForm"), QStringLiteral("The classifier workbench")},
      {QStringLiteral("RecodingForm"), QStringLiteral("Data recoding")},
      {QStringLiteral("formScorecard"), QStringLiteral("The model monitor")},
      {QStringLiteral("frmDataSummary"), QStringLiteral("The data summary")},
      {QStringLiteral("frmDistData"), QStringLiteral("The distribution data window")},
      {QStringLiteral("formAV"), QStringLiteral("The 3D viewer")},
      {QStringLiteral("frmSASFiles"), QStringLiteral("The database favourites window")},
      {QStringLiteral("formHTML2XL"), QStringLiteral("The html to spreadsheet window")},
      {QStringLiteral("frmCreateBatchFile"), QStringLiteral("The batch file editor")},
  };
  return names.value(name, name);
}

// The windows that exist so far; each new window adds its line here.
QWidget* createWindow(const QString& name) {
  if (name == QLatin1String("frmTrain")) return new frmTrain;
  if (name == QLatin1String("frmInputs")) return new frmInputs;
  if (name == QLatin1String("frmPruneAuto")) return new frmPruneAuto;
  if (name == QLatin1String("FrmExcludeAuto")) return new FrmExcludeAuto;
  if (name == QLatin1String("frmSASFiles")) return new frmSASFiles(appState().FavouritesKind);
  if (name == QLatin1String("frmVariableImportance")) return new frmVariableImportance;
  if (name == QLatin1String("frmCreateBatchFile")) return new frmCreateBatchFile;
  if (name == QLatin1String("frmSummary")) return new frmSummary;
  if (name == QLatin1String("formNetDescription")) return new formNetDescription;
  if (name == QLatin1String("frmOutput")) return new frmOutput;
  if (name == QLatin1String("frmQuery")) return new frmQuery;
  if (name == QLatin1String("frmViewWeights")) return new frmViewWeights;
  if (name == QLatin1String("formNetFinder")) return new formNetFinder;
  if (name == QLatin1String("formClassifierCosts")) return new formClassifierCosts;
  if (name == QLatin1String("formAV")) return new formAV;
  if (name == QLatin1String("formKeepCode")) return new formKeepCode;
  if (name == QLatin1String("ClassifierForm") || name == QLatin1String("RecodingForm")) {
    auto* form = new formRarorOze(name);
    (name == QLatin1String("ClassifierForm") ? workbench().ClassifierForm : workbench().RecodingForm) = form;
    return form;
  }
  if (name == QLatin1String("formScorecard")) return new formScorecard;
  if (name == QLatin1String("frmDataSummary")) return new frmDataSummary;
  if (name == QLatin1String("frmDistData")) return new frmDistData;
  if (name == QLatin1String("formHTML2XL")) return new formHTML2XL;
  return nullptr;
}
}  // namespace

QWidget* workbenchWindow(const QString& name) {
  if (QWidget* loaded = loadedForm(name)) return loaded;
  QWidget* created = createWindow(name);
  if (!created) {
    FeatureNotBuiltYet(featureName(name));
    return nullptr;
  }
  registerForm(name, created);
  return created;
}

QWidget* showWorkbenchWindow(const QString& name) {
  QWidget* form = workbenchWindow(name);
  if (!form) return nullptr;
  // A window of its own (property "ownWindow") stays out of the main window's child area.
  if (form->property("ownWindow").toBool()) {
    form->show();
    form->raise();
    form->activateWindow();
    return form;
  }
  if (frmMain* main = MainForm()) main->showChildForm(form);
  else form->show();
  return form;
}

void showWorkbenchWindowModal(const QString& name) {
  QWidget* form = workbenchWindow(name);
  if (!form) return;
  QPointer<QWidget> guard(form);
  if (auto* dialog = qobject_cast<QDialog*>(form)) {
    dialog->exec();
  } else {
    form->setWindowModality(Qt::ApplicationModal);
    form->show();
  }
  // A modal window is unloaded when it closes.
  if (guard && !guard->isVisible() && qobject_cast<QDialog*>(guard.data())) unloadForm(name);
}

bool callWindowOperation(const QString& name, const char* operation) {
  QWidget* form = loadedForm(name);
  if (!form) return false;
  return QMetaObject::invokeMethod(form, operation, Qt::DirectConnection);
}

void FeatureNotBuiltYet(const QString& feature) {
  MsgBox(feature + QStringLiteral(" is not built yet."), vbInformation);
}
