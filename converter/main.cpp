// KorvalenDK: the model converter. Its windows come with their own work; until then it
// opens its main window and ends cleanly when that closes.
#include "platform/MsgBox.h"
#include "platform/Settings.h"

#include <QApplication>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  setProgramName(QStringLiteral("KorvalenDK"));
  setMsgBoxDefaultTitle(QStringLiteral("KorvalenDK"));
  QMainWindow window;
  window.setObjectName(QStringLiteral("frmMainDK"));
  window.setWindowTitle(QStringLiteral("KorvalenDK"));
  window.resize(800, 600);
  window.show();
  if (isUnattended()) QTimer::singleShot(0, &app, &QApplication::quit);
  return app.exec();
}
