#include "shell/ProgramLaunchers.h"

#include "platform/MsgBox.h"
#include "platform/ProgramFolder.h"
#include "core/AppState.h"
#include "core/MainWindowPort.h"
#include "core/ShellServices.h"
#include "training/WeightsFile.h"
#include "training/PublicFunctions.h"

#include <QAction>

namespace {
// The File menu offers Save Model As exactly when a model is loaded.
bool modelExists() {
  MainWindowPort* main = mainWindowPort();
  QAction* saveAs = main ? main->menuItem(QStringLiteral("mnuFileSaveAs")) : nullptr;
  return saveAs && saveAs->isEnabled();
}
}  // namespace

QString modelConverterPath() { return programFolder() + QStringLiteral("/KorvalenDK"); }
QString toolCollectionPath() { return programFolder() + QStringLiteral("/handytools"); }
QString frequencyToolPath() { return programFolder() + QStringLiteral("/korvalenfrequencyviewer"); }

void LaunchModelConverter() {
  const QString converter = modelConverterPath();
  const QString handover = handoverModelPath();
  QStringList arguments;
  if (modelExists()) {
    AppState& app = appState();
    // The hand-over file is not the user's model: its file and unsaved changes stay theirs.
    const QString ownFile = app.ModelFile;
    const bool ownChanges = app.ModelChanged;
    if (DeleteFileIfExists(handover)) {
      app.ModelFile = handover;
      WriteWeightsFile();
      // The converter's code headers name the user's model, not the temporary file.
      AddHandedOverModelToWeightsFile(handover, ownFile);
      arguments << handover;
    } else if (!ownFile.isEmpty()) {
      arguments << ownFile;
    }
    app.ModelFile = ownFile;
    app.ModelChanged = ownChanges;
  }
  arguments << QStringLiteral("x");
  QString error;
  if (!startProgram(converter, arguments, &error))
    MsgBox(QStringLiteral("Can't find the Korvalen Development Kit executable: \r\n") + converter, vbCritical, error);
}

void LaunchToolCollection() {
  const QString path = toolCollectionPath();
  QString error;
  if (!startProgram(path, {}, &error)) MsgBox(QStringLiteral("Can't find the Korvalen Handy Tools: \r\n") + path, vbCritical, error);
}

void LaunchFrequencyTool() {
  const QString path = frequencyToolPath();
  QString error;
  if (!startProgram(path, {}, &error)) MsgBox(QStringLiteral("Can't find the file ") + path, vbCritical, error);
}
