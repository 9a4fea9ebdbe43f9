#pragma once
// The windows that exist once each (created on first use, unloaded by the main window on
// New and on exit), by instance name: "frmWhat", "frmTrain", "ClassifierForm", ...
// Each window registers itself when it is created. Which class a name creates is the
// shell's to say: it registers a factory per name at start-up (tests register their own),
// so that a lower floor opens a higher floor's window without including it. A window
// whose code has not landed yet has no factory and is reported as not built.
#include <QString>

#include <functional>

class QWidget;

void registerForm(const QString& name, QWidget* form);
// The loaded window of that name, or nullptr.
QWidget* loadedForm(const QString& name);
// Closes and destroys the window; false when it refused to close (it stays loaded).
// A window that is not loaded counts as unloaded.
bool unloadForm(const QString& name);
// Hides the window (inside its child frame when it has one); it stays loaded.
void hideForm(const QString& name);

// What creates the window of that name; a later registration replaces an earlier one,
// an empty one removes it.
using WindowFactory = std::function<QWidget*()>;
void registerWindowFactory(const QString& name, WindowFactory factory);
// Whether a factory creates the window of that name.
bool hasWindowFactory(const QString& name);

// The loaded window, or a new one; nullptr for a window not built yet (after saying so).
QWidget* workbenchWindow(const QString& name);
// Shows the window modeless inside the main window.
QWidget* showWorkbenchWindow(const QString& name);
// Shows the window modally and returns when it closes.
void showWorkbenchWindowModal(const QString& name);
// Calls a public operation of a loaded window (declared Q_INVOKABLE or as a slot); false
// when the window is not loaded or has no such operation.
bool callWindowOperation(const QString& name, const char* operation);

// "<feature> is not built yet." with the information icon.
void FeatureNotBuiltYet(const QString& feature);
