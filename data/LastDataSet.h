#pragma once
// Checks run when a table of a data-file source is chosen: pointing the data source at
// the chosen file of the same folder, and the first-line check of a delimited text file.
#include <QString>

// For a ".tab", ".csv", ".dbf" or ".sav" source: the chosen file of the source's folder
// (no doubled separator at a drive root), with the Schema.ini of a tab-delimited file.
void SelectFileInFolder(QString& dataSource, const QString& chosenTable);

// The first line of a ".csv" (sourceKind 0) or ".tab" (1) file must hold its separator;
// 256 fields or more are allowed with a warning. A file that cannot be read is reported
// and refused (ok false), as is any other kind.
void CheckNumberOfTextFiles(const QString& path, int sourceKind, bool& ok);
