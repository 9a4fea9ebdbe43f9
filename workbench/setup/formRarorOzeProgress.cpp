#include "workbench/setup/formRarorOzeProgress.h"

#include "platform/FitToText.h"
#include "platform/LineBreak.h"
#include "platform/MsgBox.h"
#include "workbench/results/RunReports.h"
#include "workbench/setup/Workbench.h"
#include "workbench/setup/formRarorOze.h"
#include "workbench/setup/formRarorOzeControls.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QTextCursor>
#include <QTextEdit>

void WindowProgress::setStep(const QString& text) {
  controls(w_).frameProgress->setTitle(text);
  fitTextsInRows(&w_);
}

void WindowProgress::setVisible(bool visible) { controls(w_).frameProgress->setVisible(visible); }

void WindowProgress::setRange(int minimum, int maximum) { controls(w_).ProgressBar1->setRange(minimum, maximum); }

void WindowProgress::setMinimum(int minimum) { controls(w_).ProgressBar1->setMinimum(minimum); }

void WindowProgress::setMaximum(int maximum) { controls(w_).ProgressBar1->setMaximum(maximum); }

void WindowProgress::setValue(int value) { controls(w_).ProgressBar1->setValue(value); }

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
  controls(w_).txtProgress->setText(QString::number(counter));
}

void WindowProgress::report(const QString& line) {
  Progress::report(line);
  QTextCursor cursor(controls(w_).txtModelProgressReport->document());
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(QString(line).replace(kCrLf, QStringLiteral("\n")));
  ScrollProgressReport(controls(w_).txtModelProgressReport);
}

void WindowProgress::yield() { QCoreApplication::processEvents(); }

// A long engine step that moves no counter (one SVM solve) still shows its time go by.
void WindowProgress::refresh() {
  w_.ShowElapsedTime();
  w_.repaint();
}

void WindowProgress::step() { w_.StepProgressBar(); }

void WindowProgress::restart() {
  Progress::restart();
  toldSteps_ = toldRecode_ = false;
}

QString WindowProgress::step() const { return controls(w_).frameProgress->title(); }

// The frame's own flag: a build may show it on a page not in view.
bool WindowProgress::isVisible() const { return !controls(w_).frameProgress->isHidden(); }

int WindowProgress::minimum() const { return controls(w_).ProgressBar1->minimum(); }

int WindowProgress::maximum() const { return controls(w_).ProgressBar1->maximum(); }

int WindowProgress::value() const { return controls(w_).ProgressBar1->value(); }
