/*
 * Turns progress callbacks with C linkage into text in a window's line edit. The callbacks pass
 * their counter to showCounter, some after checking AlgorithmCode; an unserved code goes to
 * unservedAlgorithm, whose two flags hold back repeats until ResetProgressMessages clears them.
 * ProgressRecode and ProgressSvm also process Qt events, so BuildRunning can change while a
 * library routine is still on the stack.
 */
#include "workbench/setup/BuildProgress.h"

#include "platform/MsgBox.h"
#include "core/WindowRegistry.h"
#include "core/Workbench.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QString>
#include <QWidget>

namespace {
// Shared by ProgressBuildStep and ProgressRarorOzeNeuron: whichever reports first silences the
// other as well.
bool shownProc3 = false;
bool shownProc4 = false;

// The text box of a loaded window; a window not loaded shows nothing.
void showCounter(const char* form, const char* box, int32_t value) {
  QWidget* window = loadedForm(QString::fromLatin1(form));
  if (!window) return;
  if (auto* text = window->findChild<QLineEdit*>(QString::fromLatin1(box))) text->setText(QString::number(value));
}

// Once per build: a library routine calls these many times a second.
void unservedAlgorithm(bool& shown, const char* message) {
  if (shown) return;
  shown = true;
  MsgBox(QString::fromLatin1(message), vbOKOnly);
}

bool servesAlgorithm() {
  const int32_t code = workbench().AlgorithmCode;
  return code >= 0 && code <= 5;
}
}  // namespace

void ResetProgressMessages() {
  shownProc3 = false;
  shownProc4 = false;
}

extern "C" {

void ProgressBuildStep(int32_t* counter) {
  if (servesAlgorithm()) showCounter("ClassifierForm", "txtProgress", *counter);
  else unservedAlgorithm(shownProc3, "GHPROC3");
}

void ProgressRecode(int32_t* counter) {
  if (servesAlgorithm()) showCounter("ClassifierForm", "txtProgress", *counter);
  else unservedAlgorithm(shownProc4, "GHPROC4");
  // Must run before the test below, so that a build abandoned during these events is reported in
  // this same call.
  QCoreApplication::processEvents();
  // A changed counter ends the recoding: the user abandoned the build meanwhile.
  if (!workbench().BuildRunning) *counter += 1;
}

void ProgressSvm(int32_t* counter) {
  // Read before the events at the end are processed, so a build abandoned during this call yields
  // -1 only at the next one.
  if (!workbench().BuildRunning) {
    *counter = -1;
  } else {
    showCounter("ClassifierForm", "txtProgress", *counter);
    // Wraps after showing: 101 appears in the box and the caller gets back 0.
    if (*counter > 100) *counter = 0;
  }
  if (QWidget* form = loadedForm(QStringLiteral("ClassifierForm"))) form->repaint();
  QCoreApplication::processEvents();
}

void ProgressRarorOzeTrain(int32_t* counter) { showCounter("formRarorOze", "txtcTrain", *counter); }
void ProgressRarorOzeValid(int32_t* counter) { showCounter("formRarorOze", "txtcValid", *counter); }
void ProgressRarorOzeTest(int32_t* counter) { showCounter("formRarorOze", "txtcTest", *counter); }

void ProgressRarorOzeNeuron(int32_t* counter) {
  const int32_t code = workbench().AlgorithmCode;
  // Code 1 passes silently, with neither a counter nor a message.
  if (code == 0) showCounter("ClassifierForm", "txtcNeuron", *counter);
  else if (code != 1) unservedAlgorithm(shownProc3, "GHPROC3");
}

}  // extern "C"
