/*
 * Puts names into SQL quotes, decides which names can stand bare, and turns workbench SQL into
 * text SQLite reads. The quoting all ends in quotedSqlName, whether it starts from a SqlQuoter, a
 * helper or sqlIdentifier, so the doubling rule lives in one place. sqlIdentifier first asks
 * isPlainSqlName, which in turn asks isSqlReservedWord. sqliteDialect is a single pass over a
 * statement that uses doubleQuoted for names and jetDateLiteral for dates. Nothing is kept between
 * calls except a word list and a pattern, each built on first use.
 */
#include "platform/ado/SqlText.h"

#include "platform/NumberFormat.h"
#include "platform/ado/AdoTypes.h"

#include <QDate>
#include <QRegularExpression>
#include <QStringList>

namespace ado {

QString quotedSqlName(const QString& name, const QString& open, const QString& close) {
  if (open.isEmpty() && close.isEmpty()) return name;
  QString inner = name;
  // Only the closing quote could end the name early, so only it is doubled: with brackets, a[b]c
  // becomes [a[b]]c].
  if (!close.isEmpty()) inner.replace(close, close + close);
  return open + inner + close;
}

QString bracketQuoted(const QString& name) { return quotedSqlName(name, QStringLiteral("["), QStringLiteral("]")); }

QString doubleQuoted(const QString& name) { return quotedSqlName(name, QStringLiteral("\""), QStringLiteral("\"")); }

SqlQuoter SqlQuoter::forIdentifierQuote(const QString& quote) {
  const QString q = quote.trimmed();
  if (q == QLatin1String("`")) return backQuotes();
  // Must come before the one-character case, which would close a name with the same "[" that
  // opened it.
  if (q == QLatin1String("[") || q == QLatin1String("]")) return brackets();
  // A blank quote is empty after trimming and a longer one has no single character to use; both
  // fall through to double quotes.
  if (q.size() == 1) return {q, q};
  return doubleQuotes();
}

QString SqlQuoter::name(const QString& n) const { return quotedSqlName(n, open, close); }

QString SqlQuoter::parts(const QString& dottedName) const {
  QStringList quoted;
  // Every dot separates, so a single name that holds a dot belongs in name() instead: a.b gives
  // [a].[b] here.
  for (const QString& part : dottedName.split(QLatin1Char('.'))) quoted << name(part);
  return quoted.join(QLatin1Char('.'));
}

namespace {
// Words of SQL-92 and the dialects' cores that cannot stand as a bare column or table name.
const QStringList& standardWords() {
  static const QStringList words = {
      "ADD",    "ALL",     "ALTER",     "AND",     "ANY",   "AS",        "ASC",    "BETWEEN", "BY",      "CASE",
      "CAST",   "CHECK",   "COLUMN",    "CONSTRAINT", "CREATE", "CROSS",  "DEFAULT", "DELETE", "DESC",  "DISTINCT",
      "DROP",   "ELSE",    "END",       "EXCEPT",  "EXISTS", "FALSE",    "FOR",    "FOREIGN", "FROM",    "FULL",
      "GROUP",  "HAVING",  "IN",        "INDEX",   "INNER", "INSERT",    "INTERSECT", "INTO", "IS",      "JOIN",
      "KEY",    "LEFT",    "LIKE",      "LIMIT",   "NOT",   "NULL",      "OFFSET", "ON",      "OR",      "ORDER",
      "OUTER",  "PRIMARY", "REFERENCES", "RIGHT",  "SELECT", "SET",      "TABLE",  "THEN",    "TO",      "TRUE",
      "UNION",  "UNIQUE",  "UPDATE",    "USER",    "USING", "VALUES",    "WHEN",   "WHERE",   "WITH"};
  return words;
}
}  // namespace

bool isSqlReservedWord(const QString& word, SqlDialect dialect) {
  const QString upper = word.trimmed().toUpper();
  // The shared words count for every dialect, so the switch below only adds to them. The list is
  // in capitals, hence the upper-cased copy.
  if (standardWords().contains(upper)) return true;
  switch (dialect) {
    case SqlDialect::Access: return upper == QLatin1String("IIF");
    case SqlDialect::SqlServer: return upper == QLatin1String("USE") || upper == QLatin1String("TOP");
    case SqlDialect::MySql: return upper == QLatin1String("USE");
    case SqlDialect::Teradata: return upper == QLatin1String("SAMPLE");
    default: return false;
  }
}

bool isPlainSqlName(const QString& name, SqlDialect dialect) {
  if (name.isEmpty() || name.front().isDigit()) return false;
  // The ASCII test is needed because isLetterOrNumber also accepts letters such as "é".
  for (QChar ch : name)
    if (!(ch.unicode() < 128 && (ch.isLetterOrNumber() || ch == QLatin1Char('_')))) return false;
  return !isSqlReservedWord(name, dialect);
}

QString sqlIdentifier(const QString& name, SqlDialect dialect) {
  // The dialect affects only which words are reserved: iif stays bare for Standard but is quoted
  // for Access.
  return isPlainSqlName(name, dialect) ? name : doubleQuoted(name);
}

// #2020-01-31#, #1/31/2020# (month first, as Jet reads it), with an optional time.
static bool jetDateLiteral(const QString& text, double* day) {
  const QByteArray bytes = text.trimmed().toLatin1();
  if (parseIsoDateTime(bytes.constData(), static_cast<size_t>(bytes.size()), day)) return true;
  static const QRegularExpression us(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
  const QRegularExpressionMatch m = us.match(text.trimmed());
  if (!m.hasMatch()) return false;
  const int month = m.captured(1).toInt(), dayOfMonth = m.captured(2).toInt(), year = m.captured(3).toInt();
  // Month and day are never swapped to make a date fit: 31/1/2020 has month 31 and is refused, as
  // is 2/30/2020.
  if (!QDate::isValid(year, month, dayOfMonth)) return false;
  *day = dayNumberFromDate(year, month, dayOfMonth);
  return true;
}

QString sqliteDialect(const QString& sql) {
  QString out;
  out.reserve(sql.size() + 16);
  const int n = static_cast<int>(sql.size());
  for (int i = 0; i < n; ++i) {
    const QChar c = sql[i];
    if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
      // Copy a literal or quoted name through, doubled quotes included.
      out += c;
      int j = i + 1;
      while (j < n) {
        out += sql[j];
        if (sql[j] == c) {
          if (j + 1 < n && sql[j + 1] == c) {
            out += sql[j + 1];
            j += 2;
            continue;
          }
          break;
        }
        ++j;
      }
      // j is on the closing quote and the loop's ++i steps past it. Without a closing quote j is
      // n, the rest has been copied, and the loop ends.
      i = j;
      continue;
    }
    if (c == QLatin1Char('[')) {
      QString name;
      int j = i + 1;
      bool closed = false;
      while (j < n) {
        if (sql[j] == QLatin1Char(']')) {
          // "]]" is undone to one "]" before the name is quoted again, so [a"b]]c] becomes
          // "a""b]c".
          if (j + 1 < n && sql[j + 1] == QLatin1Char(']')) {
            name += QLatin1Char(']');
            j += 2;
            continue;
          }
          closed = true;
          break;
        }
        name += sql[j++];
      }
      if (!closed) {  // leave it for SQLite to report
        out += sql.mid(i);
        break;
      }
      out += doubleQuoted(name);
      i = j;
      continue;
    }
    if (c == QLatin1Char('#')) {
      const int close = sql.indexOf(QLatin1Char('#'), i + 1);
      double day = 0;
      // When no second "#" exists, close is -1 and the test fails. Text that is no date fails too;
      // then just this "#" is copied and the scan goes on right after it, so the next "#" may
      // still open a date.
      if (close > i && jetDateLiteral(sql.mid(i + 1, close - i - 1), &day)) {
        out += formatNumber(day);
        i = close;
        continue;
      }
    }
    out += c;
  }
  return out;
}

}  // namespace ado
