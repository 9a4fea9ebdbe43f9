#include "workbench/setup/formRarorOzeProgress.h"

#include "platform/LineBreak.h"
#include "platform/MsgBox.h"
#include "workbench/results/RunReports.h"
#include "workbench/setup/Workbench.h"
#include "workbench/setup/formRarorOze.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QTextCursor>
#include <QTextEdit>

void WindowProgress::setStep(const QString& text) {
  Progress::setStep(text);
  w_.frameProgress->setTitle(text);
}

void WindowProgress::setVisible(bool visible) {
  Progress::setVisible(visible);
  w_.frameProgress->setVisible(visible);
}

void WindowProgress::setRange(int minimum, int maximum) {
  Progress::setRange(minimum, maximum);
  w_.ProgressBar1->setRange(minimum, maximum);
}

void WindowProgress::setMinimum(int minimum) {
  Progress::setMinimum(minimum);
  w_.ProgressBar1->setMinimum(minimum);
}

void WindowProgress::setMaximum(int maximum) {
  Progress::setMaximum(maximum);
  w_.ProgressBar1->setMaximum(maximum);
}

void WindowProgress::setValue(int value) {
  Progress::setValue(value);
  w_.ProgressBar1->setValue(value);
}

void WindowProgress::setCounter(int32_t counter, CounterStop stop) {
  Progress::setCounter(counter, stop);
  const int32_t code = workbench().AlgorithmCode;
  if (stop != CounterStop::MinusOne && (code < 0 || code > 5)) {
    // A routine calls many times a second: said once.
    bool& told = stop == CounterStop::PlusOne ? toldRecode_ : toldSteps_;
    if (!told) {
      told = true;
      MsgBox(stop == CounterStop::PlusOne ? QStringLiteral("GHPROC4") : QStringLiteral("GHPROC3"), vbOKOnly);
    }
    return;
  }
  // The SVM job redraws on its own, at most every 20 ms.
  w_.txtProgress->setText(QString::number(counter));
}

void WindowProgress::report(const QString& line) {
  Progress::report(line);
  QTextCursor cursor(w_.txtModelProgressReport->document());
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(QString(line).replace(kCrLf, QStringLiteral("\n")));
  ScrollProgressReport(w_.txtModelProgressReport);
}

void WindowProgress::yield() { QCoreApplication::processEvents(); }

void WindowProgress::refresh() { w_.repaint(); }

void WindowProgress::step() { w_.StepProgressBar(); }

void WindowProgress::restart() {
  Progress::restart();
  toldSteps_ = toldRecode_ = false;
}
