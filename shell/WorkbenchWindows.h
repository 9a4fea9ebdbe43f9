#pragma once
// Which class each instance name of the window registry creates ("frmTrain", "frmQuery",
// "ClassifierForm", ...). Start-up registers them once; tests that open windows by name
// through the main window call it too. It also installs the main window's Save As dialog,
// which saving an unnamed model opens.
void registerWorkbenchWindows();
