#pragma once
// Identifier quoting for SQL built from names the user chose, and the one rewrite the
// embedded store needs to read the workbench's SQL.
#include <QString>

namespace ado {

// [name] with every "]" doubled: the Jet and SQL Server form the workbench writes.
QString bracketQuoted(const QString& name);
// "name" with every double quote doubled: the form of PostgreSQL and the SQL standard.
QString doubleQuoted(const QString& name);

// The workbench's SQL as SQLite reads it: [bracketed] names (with "]]" inside) become
// "double-quoted" ones, and #date# literals become day numbers. Text inside string
// literals and quoted names is left alone.
QString sqliteDialect(const QString& sql);

}  // namespace ado
