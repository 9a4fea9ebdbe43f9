#pragma once
// SQL names for every SQL text both programs write: one quoter, one list of reserved words
// per dialect. A name is quoted once, when its statement is built, for the dialect that will
// read it; a built statement is never rewritten (taking brackets out of a whole statement
// once turned a table named "t; DROP TABLE x; --" into two statements).
#include <QString>
#include <QStringList>

namespace ado {

// How a dialect quotes a name: between `open` and `close`, with `close` doubled inside.
// Empty quotes leave the name as it is.
struct SqlQuoter {
  QString open = QStringLiteral("[");
  QString close = QStringLiteral("]");

  // [name] with "]" doubled: Jet, SQL Server and the embedded store of file sources.
  static SqlQuoter brackets() { return {}; }
  // "name" with '"' doubled: PostgreSQL and the SQL standard.
  static SqlQuoter doubleQuotes() { return {QStringLiteral("\""), QStringLiteral("\"")}; }
  // `name` with '`' doubled: MySQL and MariaDB.
  static SqlQuoter backQuotes() { return {QStringLiteral("`"), QStringLiteral("`")}; }
  // The quoter of an ODBC driver's SQL_IDENTIFIER_QUOTE_CHAR. A driver that quotes nothing
  // (" ") gets the standard's double quotes, which is what every such driver here reads.
  static SqlQuoter forIdentifierQuote(const QString& quote);

  QString name(const QString& name) const;
  // A table reference "catalog.schema.table" with each part its own name.
  QString parts(const QString& dottedName) const;
  bool operator==(const SqlQuoter&) const = default;
};

// [name] with every "]" doubled.
QString bracketQuoted(const QString& name);
// "name" with every double quote doubled.
QString doubleQuoted(const QString& name);
// Quoted between open and close (close doubled inside); the name as it is when both are empty.
QString quotedSqlName(const QString& name, const QString& open, const QString& close);

// The dialects the code writers write for; the reserved words differ a little between them.
enum class SqlDialect { Standard, Access, SqlServer, MySql, Oracle, Teradata };

// True for a word the dialect reserves, in any letter case.
bool isSqlReservedWord(const QString& word, SqlDialect dialect = SqlDialect::Standard);
// Letters, digits and "_" of ASCII, not starting with a digit, and not reserved.
bool isPlainSqlName(const QString& name, SqlDialect dialect = SqlDialect::Standard);
// A plain name as it is, anything else in double quotes.
QString sqlIdentifier(const QString& name, SqlDialect dialect = SqlDialect::Standard);

// The workbench's SQL as the embedded store's SQLite reads it: [bracketed] names (with "]]"
// inside) become "double-quoted" ones, and #date# literals become day numbers. Text inside
// string literals and quoted names is left alone. The store's reading of the dialect it
// speaks, token by token, not a retry.
QString sqliteDialect(const QString& sql);

}  // namespace ado
