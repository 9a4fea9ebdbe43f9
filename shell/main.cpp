// Korvalen: the workbench's entry point.
#include "platform/MsgBox.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QTimer>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setObjectName(QStringLiteral("frmMain"));
  window.setWindowTitle(QStringLiteral("Korvalen"));
  window.setCentralWidget(new QMdiArea(&window));
  window.show();
  if (isUnattended()) QTimer::singleShot(0, &app, &QApplication::quit);
  return app.exec();
}
