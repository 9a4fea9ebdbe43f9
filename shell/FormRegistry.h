#pragma once
// The windows that exist once each (created on first use, unloaded by the main window on
// New and on exit), by instance name: "frmWhat", "frmTrain", "ClassifierForm", ...
// Each window registers itself when it is created.
#include <QString>

class QWidget;

void registerForm(const QString& name, QWidget* form);
// The loaded window of that name, or nullptr.
QWidget* loadedForm(const QString& name);
// Closes and destroys the window; false when it refused to close (it stays loaded).
// A window that is not loaded counts as unloaded.
bool unloadForm(const QString& name);
// Hides the window (inside its child frame when it has one); it stays loaded.
void hideForm(const QString& name);
