#include "platform/ado/SqlText.h"

#include "platform/NumberFormat.h"
#include "platform/ado/AdoTypes.h"

#include <QDate>
#include <QRegularExpression>

namespace ado {

QString bracketQuoted(const QString& name) {
  QString quoted = name;
  quoted.replace(QLatin1Char(']'), QStringLiteral("]]"));
  return QLatin1Char('[') + quoted + QLatin1Char(']');
}

QString doubleQuoted(const QString& name) {
  QString quoted = name;
  quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// #2020-01-31#, #1/31/2020# (month first, as Jet reads it), with an optional time.
static bool jetDateLiteral(const QString& text, double* day) {
  const QByteArray bytes = text.trimmed().toLatin1();
  if (parseIsoDateTime(bytes.constData(), static_cast<size_t>(bytes.size()), day)) return true;
  static const QRegularExpression us(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
  const QRegularExpressionMatch m = us.match(text.trimmed());
  if (!m.hasMatch()) return false;
  const int month = m.captured(1).toInt(), dayOfMonth = m.captured(2).toInt(), year = m.captured(3).toInt();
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
      i = j;
      continue;
    }
    if (c == QLatin1Char('[')) {
      QString name;
      int j = i + 1;
      bool closed = false;
      while (j < n) {
        if (sql[j] == QLatin1Char(']')) {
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
