#pragma once
// The small shared procedures that windows and modules all over the workbench call. Those
// that belong with the data sources live there and are gathered here for the callers:
// DoesFileExist, CountTableRows, IsNumericType, IsDateType, StripSchemaName
// (data/DataHelpers.h), WriteLastDataSetSettings (data/DataSelection.h), ShowOKMessage and
// ShowOKMessageCentred (platform/MsgBox.h).
#include "data/DataHelpers.h"
#include "data/DataSelection.h"
#include "platform/MsgBox.h"
#include "platform/VbArray.h"

#include <QString>
#include <QStringList>
#include <cstdint>

// A value of the -1..1 scale in the units of field (FieldMin/FieldMax), as trimmed text:
// "0" for a field the ranges do not hold, "" after telling the user of a failure.
QString scaleup(double value, int32_t field);
// Eight decimals with the decimal separator in force, then trailing zeros and a trailing
// separator removed: 2.5 gives "2.5", 3 gives "3", never "3." or "3,".
QString FormatTrimmed(double value);

// Distinct texts of column field of texts (record, field) with their frequencies, into
// rows lower bound.. of values and counts (row, field); -1 once there are more than limit.
int32_t CountDistinctTextValues(int32_t limit, int32_t field, const Array2<QString>& texts,
                                Array2<QString>& values, Array2<int32_t>& counts);

// Deletes the file when it exists, read-only or not; false after showing why it could not.
bool DeleteFileIfExists(const QString& path);

// The trimmed name is one of the chosen table's columns (TableColumns, trimmed).
bool IsListedField(const QString& name);
// The name is one of the chosen table's date columns (DateFieldList).
bool IsDateField(const QString& name);

// The save dialog of the distribution data file; "" when cancelled. Remembers the folder.
QString ChooseDistributionFile();

// The program's command line, every double quote removed and trimmed; "" when none.
QString GetCommandLineArgument();
// What GetCommandLineArgument reads: the arguments after the program name (set once by
// main(), and by tests).
void setCommandLineArguments(const QStringList& arguments);
