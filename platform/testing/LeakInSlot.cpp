// Leaks on purpose where the windows' code runs: in a button's slot, in a lambda run by
// QTimer::singleShot and in an event handler, each below Qt's own frames. The leak_report
// test runs it with the tests' LeakSanitizer suppressions and expects all three reported, so
// a suppression that matches Qt's modules (every stack under the event loop) cannot return.
#include <QApplication>
#include <QPaintEvent>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

namespace {
char* volatile sink = nullptr;

__attribute__((noinline)) void lose(size_t bytes) {
  sink = new char[bytes];
  sink[0] = 1;
  sink = nullptr;
}
__attribute__((noinline)) void leakInClickedSlot() { lose(4100); }
__attribute__((noinline)) void leakInTimerLambda() { lose(4000); }
__attribute__((noinline)) void leakInPaintEvent() { lose(4200); }

class Painted : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    static bool once = false;
    if (!once) leakInPaintEvent();
    once = true;
  }
};
}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  Painted window;
  auto* button = new QPushButton(QStringLiteral("Leak"), &window);
  QObject::connect(button, &QPushButton::clicked, [] { leakInClickedSlot(); });
  window.show();
  window.grab();
  QTimer::singleShot(0, [button] {
    leakInTimerLambda();
    button->click();
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
  });
  return app.exec();
}
