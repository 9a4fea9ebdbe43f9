#pragma once
// The data set names of generated SAS code, shared by the workbench's and the converter's
// SAS writers.
#include <QString>

// The data view as one data set: a plain name as it is; otherwise the characters a member
// name cannot hold become "_" (a dot would name a library), followed by a comment naming
// the view, e.g. "credit_csv /* credit.csv */".
QString sasDataSetName(const QString& view);
