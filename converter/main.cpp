// KorvalenDK: the model converter. Started with a weights file it opens the quick
// prediction; with a weights file and an export control file it writes the SQL file and
// ends, status 0 only when the file was written.
#include "converter/ConverterForms.h"
#include "converter/core/ConverterModel.h"
#include "converter/core/ExportControl.h"
#include "converter/MarsLoad.h"
#include "converter/frmControl.h"
#include "converter/frmMain.h"
#include "platform/MsgBox.h"
#include "platform/QtMessages.h"
#include "platform/Settings.h"

#include <QApplication>
#include <QLabel>
#include <QStringList>

int main(int argc, char** argv) {
  QStringList arguments;
  for (int k = 1; k < argc; ++k) arguments << QString::fromLocal8Bit(argv[k]);
  // Asked what it takes: the answer, before any window or display is sought.
  if (const std::optional<int> status = answerHelpOption(arguments)) return *status;
  useOffscreenWithoutDisplay();
  provideRuntimeFolder();
  QApplication app(argc, argv);
  installOffscreenNoticeFilter();
  setProgramName(QStringLiteral("KorvalenDK"));
  setMsgBoxDefaultTitle(QStringLiteral("KorvalenDK"));
  setDesktopIdentity(QStringLiteral("korvalendk"));
  setConverterArguments(arguments);

  frmMain window;
  setConverterMainForm(&window);
  setMarsModelLoader([&window] {
    return LoadMarsModel(&window, [](const QString& caption) {
      if (frmControl* panel = controlPanel()) panel->lblFileName->setText(caption);
    });
  });
  window.Form_Load();
  window.show();
  QApplication::processEvents();
  if (exportControl().UnattendedExport) {
    window.close();
    return exportControl().SqlFileWritten ? 0 : 1;
  }
  // Nobody to close the window (no display, or a batch caller): the start-up was the run.
  if (isUnattended()) {
    window.close();
    return converterNetwork().NetworkLoaded ? 0 : 1;
  }
  return app.exec();
}
