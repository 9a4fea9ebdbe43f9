#include "shell/ProgramLaunchers.h"

#include "platform/MsgBox.h"
#include "platform/ProgramFolder.h"
#include "shell/AppState.h"
#include "shell/ShellServices.h"
#include "shell/Stubs.h"
#include "shell/frmMain.h"

#include <QAction>
#include <QFileInfo>
#include <QProcess>

namespace {
ProgramStarter& starterSlot() {
  static ProgramStarter starter;
  return starter;
}

bool start(const QString& program, const QStringList& arguments, QString* error) {
  if (starterSlot()) return starterSlot()(program, arguments, error);
  if (!QFileInfo(program).isExecutable()) {
    *error = QStringLiteral("File not found");
    return false;
  }
  QProcess process;
  process.setProgram(program);
  process.setArguments(arguments);
  process.setWorkingDirectory(programFolder());
  if (process.startDetached()) return true;
  *error = process.errorString();
  return false;
}

// The File menu offers Save Model As exactly when a model is loaded.
bool modelExists() {
  frmMain* main = MainForm();
  QAction* saveAs = main ? main->menuItem(QStringLiteral("mnuFileSaveAs")) : nullptr;
  return saveAs && saveAs->isEnabled();
}
}  // namespace

QString modelConverterPath() { return programFolder() + QStringLiteral("/KorvalenDK"); }
QString toolCollectionPath() { return programFolder() + QStringLiteral("/handytools"); }
QString frequencyToolPath() { return programFolder() + QStringLiteral("/korvalenfrequencyviewer"); }

ProgramStarter setProgramStarter(ProgramStarter starter) {
  ProgramStarter previous = std::move(starterSlot());
  starterSlot() = std::move(starter);
  return previous;
}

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
      arguments << handover;
    } else if (!ownFile.isEmpty()) {
      arguments << ownFile;
    }
    app.ModelFile = ownFile;
    app.ModelChanged = ownChanges;
  }
  arguments << QStringLiteral("x");
  QString error;
  if (!start(converter, arguments, &error))
    MsgBox(QStringLiteral("Can't find the Korvalen Development Kit executable: \r\n") + converter, vbCritical, error);
}

void LaunchToolCollection() {
  const QString path = toolCollectionPath();
  QString error;
  if (!start(path, {}, &error)) MsgBox(QStringLiteral("Can't find the Korvalen Handy Tools: \r\n") + path, vbCritical, error);
}

void LaunchFrequencyTool() {
  const QString path = frequencyToolPath();
  QString error;
  if (!start(path, {}, &error)) MsgBox(QStringLiteral("Can't find the file ") + path, vbCritical, error);
}
