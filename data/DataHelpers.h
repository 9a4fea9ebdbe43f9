#pragma once
// Small helpers of the data subsystem that other rooms use too: path parts, the record count, and the column-type tests of the field lists.
#include "platform/PathText.h"  // GetParentFolder, StripQuotes

#include <QString>
#include <cstdint>

// Path parts. Both "/" and "\" count as folder separators.
QString GetFileBaseName(const QString& path);    // "a.b" for "/x/a.b.csv"
QString GetFileNameOnly(const QString& path);    // "a.b.csv"
QString GetFolderWithSlash(const QString& path); // up to and including the last separator; "???" without one
bool DoesFileExist(const QString& path);
// A relative data source (the bundled demos keep "./credit.csv") lies beside the file that
// names it (a model or selections file), wherever the program was started from, and is
// given back in full. A source only found from the working folder keeps working, in full;
// absolute paths and connection strings come back unchanged.
QString resolvedDataSource(const QString& source, const QString& namingFile);

// "SELECT COUNT(*) AS CCOUNT FROM [table] clause" on the data connection, the table quoted
// for its dialect as one name and, when that fails and it holds a ".", as schema and table.
// 0 for an empty table name; -1 after telling the user the last query and error. The
// clause must have been built for the same connection.
int32_t CountTableRows(const QString& table, const QString& clause);

// ADO column types the field lists treat as numbers (type 133 not while IsSASSource).
bool IsNumericType(int type);
bool IsDateType(int type);

// The table name after the last "." on SAS, Teradata and Oracle sources.
QString StripSchemaName(const QString& tableName);
