#pragma once
// The one instance of each window of the workbench by its instance name ("frmTrain",
// "frmQuery", "ClassifierForm", ...), created on first use. A window whose code has not
// landed yet is reported as not built and gives nullptr.
#include <QString>

class QWidget;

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
