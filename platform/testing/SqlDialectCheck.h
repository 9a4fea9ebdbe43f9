#pragma once
// Reads generated SQL as SQL Server (T-SQL) or Access reads it and names what that engine
// would refuse or read otherwise than meant. Neither engine runs here, and SQLite accepts
// much that they refuse, so the rules our writers could break are kept here:
//   both: names in [brackets] with "]" doubled inside, no back quotes, balanced parentheses,
//         names at most 128 (T-SQL) / 64 (Access) characters, no "||" joins, TOP right after
//         SELECT [DISTINCT], no LIMIT, no unquoted reserved word as an alias or table name;
//   T-SQL: ISNULL with two arguments, no "^" (XOR there), no #date# literals, "&" never
//         beside a text (bitwise AND there), GO alone on its line, no MySQL/Access-only
//         functions;
//   Access: no CASE, IIf with three arguments and IsNull with one, no comments, no #temp
//         tables, no double-quoted names (text there), one statement with at most a final
//         ";", "<>" not "!=", no USE/GO/DECLARE, none of the server functions it lacks.
#include "platform/ado/SqlText.h"

#include <QString>
#include <QStringList>

// One line per broken rule, "line N: what is wrong", empty when the text passes. Only
// ado::SqlDialect::SqlServer and ado::SqlDialect::Access are known.
QStringList sqlDialectProblems(const QString& sql, ado::SqlDialect dialect);
