#pragma once
// The selections file (".ksf"): the text forms of the data selection, one a line, eleven
// lines (the last three optional on reading).
#include "data/DataSelection.h"

#include <QString>

// Writes the eleven lines to a temporary file renamed over path; false with *error.
bool writeSelectionsFile(const QString& path, const DataSelection& selection, QString* error);
// Reads a file of eight or eleven lines into selection. On failure *error names what is
// wrong and selection is left as it was. A relative data source comes back in full, taken
// from the file's folder.
bool readSelectionsFile(const QString& path, DataSelection& selection, QString* error);

// Writes (write true) or reads the current selection; an empty path asks with the dialog.
// True when a file was chosen and handled without error.
bool SaveCurrentSelectionsToFile(bool write, const QString& path);
// The same with the answer in ok, as the main window's command line calls it.
void SaveCurrentSelectionsToFile(bool write, QString& path, bool& ok);
// The selections-file dialog; "" when cancelled.
QString ChooseSelectionsFile(bool write);
