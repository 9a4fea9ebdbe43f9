#pragma once
// Test support: generated SQL run by its real engines on the demo credit table. SQLite in
// the process (natural log and Access's IsNull registered), PostgreSQL and MariaDB through
// their own clients on the throw-away servers; every row comes back as numbers by column,
// a NULL or a text as NaN.
#include "workbench/codegen/SasReadBack_test.h"
#include "workbench/codegen/SqlCode.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <vector>

namespace codeengines {

using sasreadback::Record;
using Rows = std::vector<std::vector<double>>;

inline constexpr char kEndOfQuery[] = "kor-end-of-query";

// The credit table's columns in file order: whole numbers INTEGER, ShoeSize a double, the
// texts VARCHAR; an empty cell is NULL, as a database loaded from the file holds it.
inline const QStringList& creditColumns() {
  static const QStringList columns = {"ApplicantID", "Age",       "Income",     "YearsAtAddress", "DelinquentPayments",
                                      "CreditCards", "LoanAmount", "Residence", "Employment",     "Region",
                                      "ShoeSize",    "Bad"};
  return columns;
}

inline bool textColumn(const QString& c) { return c == "Residence" || c == "Employment" || c == "Region"; }

inline QString creditTableSql(const std::vector<Record>& records, const QString& table, const QString& l, const QString& r) {
  QString s = "CREATE TABLE " + ado::quotedSqlName(table, l, r) + " (";
  for (int i = 0; i < creditColumns().size(); ++i) {
    const QString& c = creditColumns()[i];
    s += (i ? ", " : "") + ado::quotedSqlName(c, l, r) +
         (textColumn(c) ? " VARCHAR(32)" : c == "ShoeSize" ? " DOUBLE PRECISION" : " INTEGER");
  }
  s += ");\n";
  for (size_t i = 0; i < records.size(); i += 500) {
    s += "INSERT INTO " + ado::quotedSqlName(table, l, r) + " VALUES ";
    for (size_t j = i; j < std::min(records.size(), i + 500); ++j) {
      s += j > i ? ",(" : "(";
      for (int k = 0; k < creditColumns().size(); ++k) {
        const QString& c = creditColumns()[k];
        const QString cell = records[j].at(c);
        s += (k ? "," : "") + (cell.isEmpty() ? QStringLiteral("NULL") : textColumn(c) ? "'" + cell + "'" : cell);
      }
      s += ")";
    }
    s += ";\n";
  }
  return s;
}

inline void accessIsNull(sqlite3_context* context, int, sqlite3_value** values) {
  sqlite3_result_int(context, sqlite3_value_type(values[0]) == SQLITE_NULL ? -1 : 0);
}

inline void naturalLog(sqlite3_context* context, int, sqlite3_value** values) {
  if (sqlite3_value_type(values[0]) == SQLITE_NULL)
    sqlite3_result_null(context);
  else
    sqlite3_result_double(context, std::log(sqlite3_value_double(values[0])));
}

// Every query's rows, every column as a number (NULL and texts NaN).
inline std::vector<Rows> sqliteRows(const QString& setup, const QStringList& queries) {
  sqlite3* db = nullptr;
  sqlite3_open(":memory:", &db);
  sqlite3_create_function(db, "AccessIsNull", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, accessIsNull, nullptr, nullptr);
  sqlite3_create_function(db, "log", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, naturalLog, nullptr, nullptr);
  char* message = nullptr;
  EXPECT_EQ(sqlite3_exec(db, setup.toUtf8().constData(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
  sqlite3_free(message);
  std::vector<Rows> results;
  for (const QString& query : queries) {
    Rows& rows = results.emplace_back();
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = query.toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << sqlite3_errmsg(db) << "\n" << query.toStdString();
      continue;
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
      std::vector<double>& row = rows.emplace_back();
      for (int i = 0; i < sqlite3_column_count(st); ++i) {
        const int type = sqlite3_column_type(st, i);
        row.push_back(type == SQLITE_INTEGER || type == SQLITE_FLOAT ? sqlite3_column_double(st, i) : NAN);
      }
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return results;
}

// A client fed the script on its input; each query is followed by a marker row.
inline std::vector<Rows> clientRows(const QString& program, const QStringList& arguments, const QString& script, QChar separator) {
  QProcess p;
  p.start(program, arguments);
  EXPECT_TRUE(p.waitForStarted(30000));
  p.write(script.toUtf8());
  p.closeWriteChannel();
  EXPECT_TRUE(p.waitForFinished(600000));
  EXPECT_EQ(p.exitCode(), 0) << QString::fromUtf8(p.readAllStandardError()).toStdString();
  std::vector<Rows> results(1);
  for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
    if (line.trimmed() == QLatin1String(kEndOfQuery)) {
      results.emplace_back();
      continue;
    }
    std::vector<double>& row = results.back().emplace_back();
    for (const QString& cell : line.split(separator)) {
      bool ok = false;
      const double v = cell.trimmed().toDouble(&ok);
      row.push_back(ok ? v : NAN);
    }
  }
  results.pop_back();
  return results;
}

inline QString endOfQuery() { return "SELECT '" + QString::fromLatin1(kEndOfQuery) + "';\n"; }

// PostgreSQL through psql, or nothing (and a skip message) without a server.
inline bool postgresArguments(QString& psql, QStringList& arguments) {
  psql = QStandardPaths::findExecutable(QStringLiteral("psql"));
  const QString host = qEnvironmentVariable("KOR_PG_HOST");
  if (host.isEmpty() || psql.isEmpty()) return false;
  arguments = {"-X", "-q", "-A", "-t", "-F", "|", "-h", host, "-p", qEnvironmentVariable("KOR_PG_PORT"), "-U",
               qEnvironmentVariable("KOR_PG_USER"), "-d", qEnvironmentVariable("KOR_PG_DATABASE")};
  return true;
}

// MariaDB through its client with no database chosen, or nothing without a server.
inline bool mariadbArguments(QString& client, QStringList& arguments) {
  client = QStandardPaths::findExecutable(QStringLiteral("mariadb"));
  const QString host = qEnvironmentVariable("KOR_MYSQL_HOST");
  if (host.isEmpty() || client.isEmpty()) return false;
  arguments = {"--no-defaults", "-h", host, "-P", qEnvironmentVariable("KOR_MYSQL_PORT"), "-u",
               qEnvironmentVariable("KOR_MYSQL_USER"), "--batch", "--skip-column-names"};
  return true;
}

// PostgreSQL's log is base 10: a natural log in a schema searched first, for double
// precision and for numeric (sums of exact literals and integer fields are numeric there).
inline QString postgresNaturalLog() {
  return "DROP SCHEMA IF EXISTS kor_ln CASCADE;\nCREATE SCHEMA kor_ln;\n"
         "CREATE FUNCTION kor_ln.log(double precision) RETURNS double precision AS 'SELECT ln($1)' LANGUAGE SQL IMMUTABLE;\n"
         "CREATE FUNCTION kor_ln.log(numeric) RETURNS numeric AS 'SELECT ln($1)' LANGUAGE SQL IMMUTABLE;\n"
         "SET search_path = kor_ln, pg_catalog, public;\n";
}

}  // namespace codeengines
