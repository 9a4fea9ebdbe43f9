#pragma once
// The decision tree's code-format list and the SVM option page of the workbench window.
class QComboBox;
class QWidget;

// "Rules" and "SQL", "Rules" chosen.
void fillComboTreeCodeFormat(QComboBox& cmbTreeCodeFormat);
// Shows the SVM page (page 3 of SSTab1, captioned "SVM Options") of the workbench window,
// with the output's two values offered as the good flag.
void ShowSVMOptions(QWidget& workbenchWindow);
