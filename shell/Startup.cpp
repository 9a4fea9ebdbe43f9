/*
 * Runs the start-up steps in order and decides whether the program goes on into its event loop. A
 * missing numeric library is reported and only clears DllsUsable, whereas old data-access
 * components end the run before any main window is made. Exceptions from the steps end in one
 * message that carries the step number.
 */
#include "shell/Startup.h"

#include "numeric/facade/korLogFacade.h"
#include "platform/MsgBox.h"
#include "platform/ProgramFolder.h"
#include "platform/QtMessages.h"
#include "core/AppState.h"
#include "core/ShellServices.h"
#include "shell/cRegistry.h"
#include "shell/formMDACrequired.h"
#include "shell/frmKorMsgBoxOK.h"
#include "shell/frmMain.h"
#include "shell/frmSplash.h"
#include "platform/modLocale.h"
#include "training/TrainingLoad.h"

#include <exception>

void ProbeNumericLibrary() {
  try {
    // The call itself is the probe: only MissingRoutine is handled here, other exceptions go on to
    // the caller.
    korlog_facade::dlltest();  // whatever it answers: the library is there
    appState().DllsUsable = true;
  } catch (const MissingRoutine&) {
    BeepIfEnabled();
    MsgBox(QStringLiteral("Critical Error\n\nCannot find the following files:\n\n\tlibkorLog.so\n\n"
                          "They should be in...\n") +
               programFolder() + QStringLiteral("\nPlease correct!"),
           vbCritical | vbOKOnly);
    appState().DllsUsable = false;
  }
}

bool DataAccessComponentsPresent() {
  cRegistry registry;
  registry.setClassKey(HKEY_LOCAL_MACHINE);
  registry.setSectionKey(QStringLiteral("SOFTWARE\\MICROSOFT\\DataAccess"));
  registry.setValueKey(QStringLiteral("FullInstallVer"));
  if (!registry.KeyExists()) return false;
  registry.setValueType(REG_SZ);
  const QString version = registry.Value().toString();
  // Four characters are enough: "10.0.19041" is cut to "10.0" and passes, "2.49" stays below 2.5,
  // and an empty value reads as 0.
  return Val(version.left(4)) >= 2.5;
}

bool CheckDataAccessComponents() {
  if (DataAccessComponentsPresent()) return true;
  formMDACrequired notice;
  notice.exec();
  return false;
}

bool Main() {
  installKorMsgBoxOK();
  installLoadJob(&trainingLoadJob());
  // Number of the step being run, quoted in the error messages; 3 covers identity and splash.
  int line = 0;
  try {
    line = 1;
    ProbeNumericLibrary();
    line = 2;
    if (!CheckDataAccessComponents()) return false;
    line = 3;
    setDesktopIdentity(QStringLiteral("korvalen"));
    // Nobody sees a splash without a display: the run goes straight on.
    if (onADisplay()) {
      frmSplash splash;
      splash.exec();
    }
    line = 4;
    auto* main = new frmMain;
    setMainForm(main);
    main->Form_Load();
    main->show();
    return true;
  } catch (const RegistryError& error) {
    MsgBox(QStringLiteral("Error in Sub Main at line %1\n").arg(line) + error.description(), vbOKOnly);
  } catch (const std::exception& error) {
    MsgBox(QStringLiteral("Error in Sub Main at line %1\n").arg(line) + QString::fromLocal8Bit(error.what()), vbOKOnly);
  }
  // Reached only after a caught exception: the program lives on if the main window was already
  // showing and the program has not been ended.
  return MainForm() && MainForm()->isVisible() && !programEnded();
}
