// The per-variable transform code: the worked example of three points in SAS (five lines)
// and SQL Server (eight lines) to the byte, its values by hand (0.15 halfway between the
// first two points, 0.4 beyond the last) in SQLite, the scales, the missing-value point,
// categories with quotes, and the Access form's last IIF.
#include "workbench/codegen/TransformCode.h"

#include "platform/ado/AdoTypes.h"
#include "platform/ado/SqlText.h"
#include "platform/testing/Responders.h"
#include "workbench/codegen/CodeEngines_test.h"
#include "workbench/codegen/CodeFormats.h"
#include "platform/Settings.h"
#include "core/ProgramSettings.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDateTime>

#include <cmath>
#include <initializer_list>
#include "platform/testing/Engines.h"

namespace {

Array1<double> points(std::initializer_list<double> v) {
  Array1<double> a(1, static_cast<int64_t>(v.size()));
  int64_t i = 1;
  for (double x : v) a(i++) = x;
  return a;
}

Array1<QString> namesOf(std::initializer_list<const char*> v) {
  Array1<QString> a(0, static_cast<int64_t>(v.size()) - 1);
  int64_t i = 0;
  for (const char* x : v) a(i++) = QString::fromLatin1(x);
  return a;
}

// The expression's value for x in SQLite; NAN for NULL.
double sqliteAt(const QString& expression, const QString& x) {
  sqlite3* db = nullptr;
  sqlite3_open(":memory:", &db);
  sqlite3_create_function(db, "AccessIsNull", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, codeengines::accessIsNull,
                          nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  const QString column = expression.section(QStringLiteral("\r\n\tAS "), 0, 0).replace("IsNull(", "AccessIsNull(");
  const QByteArray sql = ("SELECT " + column + " FROM (SELECT " + x + " AS x, 'a' AS d)").toUtf8();
  EXPECT_EQ(sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db) << sql.constData();
  double v = NAN;
  if (st && sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) != SQLITE_NULL) v = sqlite3_column_double(st, 0);
  sqlite3_finalize(st);
  sqlite3_close(db);
  return v;
}

class TransformCode : public ::testing::Test {
 protected:
  void SetUp() override {
    setProgramName("Korvalen");
    resetProgramSettings();
  }
  void TearDown() override {
    resetProgramSettings();
    setProgramName(QString());
  }
  ScopedSettingsStore store;
  ScopedMsgBoxResponder boxes;
  const Array1<QString> names = namesOf({"x"});
  const Array1<double> values = points({1, 2, 3});
  const Array1<double> probs = points({0.1, 0.2, 0.4});
};

TEST_F(TransformCode, TheWorkedExampleInSasToTheByte) {
  int16_t scale = 0;
  EXPECT_EQ(GenerateMIVprobsSAScode(names, "x", values, probs, false, 0, scale),
            " /* PROBABILITY x */\r\n"
            " IF x < 1 THEN Prob_x = 0.10000000;ELSE\r\n"
            " IF x < 2 THEN Prob_x = 0.10000000 + ((x - 1) * 0.1);ELSE\r\n"
            " IF x < 3 THEN Prob_x = 0.20000000 + ((x - 2) * 0.2);ELSE\r\n"
            " IF x >= 3 THEN Prob_x = 0.40000000;");
}

TEST_F(TransformCode, TheWorkedExampleInSqlToTheByteAndItsValues) {
  int16_t scale = 0;
  const QString text = generateMIVprobsSQLcode(2, false, names, "x", values, probs, false, 0, scale);
  EXPECT_EQ(text,
            " /* PROBABILITY x */\r\nCASE\r\n"
            "\tWHEN [x] IS NULL OR [x] < 1 THEN 0.10000000\r\n"
            "\tWHEN [x] < 2 THEN 0.10000000 + (([x] - 1) * 0.1)\r\n"
            "\tWHEN [x] < 3 THEN 0.20000000 + (([x] - 2) * 0.2)\r\n"
            "\tWHEN [x] >= 3 THEN 0.40000000\r\n"
            "END\r\n\tAS [Prob_x]");
  // By hand: halfway between 0.1 at 1 and 0.2 at 2 is 0.15; beyond 3 the last value 0.4; a
  // missing number, with no missing-value bin, the first bin's 0.1 as in SAS.
  struct Case { const char* x; double expected; };
  for (const Case& k : {Case{"1.5", 0.15}, {"9", 0.4}, {"0", 0.1}, {"2.5", 0.3}, {"NULL", 0.1}})
    EXPECT_NEAR(sqliteAt(text, k.x), k.expected, 1e-12) << k.x;
  const QString access = generateMIVprobsSQLcode(1, true, names, "x", values, probs, false, 0, scale);
  EXPECT_TRUE(access.startsWith("\r\n\tIIF( IsNull([x]) OR [x] < 1 , 0.10000000 ,")) << access.toStdString();
  EXPECT_TRUE(access.endsWith("\tIIF( [x] >= 3 , 0.40000000 , Null\r\n\t))))\r\n\tAS [Prob_x]")) << access.toStdString();
  for (const Case& k : {Case{"1.5", 0.15}, {"9", 0.4}, {"NULL", 0.1}})
    EXPECT_NEAR(sqliteAt(access, k.x), k.expected, 1e-12) << k.x;
}

TEST_F(TransformCode, ScalesMissingPointsAndOffsets) {
  int16_t scale = 1;
  const Array1<double> withMissing = points({-2, -1.5, 2});
  const Array1<double> p = points({0.5, 0, 1});
  const QString sas = GenerateMIVprobsSAScode(names, "x", withMissing, p, false, 0, scale);
  // ln(0.5 / 0.5) = 0; ln(1e-7 / (1 - 1e-7)) = -16.11809555 (closed form); the slope from
  // -1.5 to 2 of ln(0.999999 / 0.000001) - ln(1e-7 / (1 - 1e-7)) over 3.5.
  EXPECT_TRUE(sas.contains(" IF x = . THEN Prob_x = 0.00000000;ELSE")) << sas.toStdString();
  EXPECT_TRUE(sas.contains(" IF x < -1.5 THEN Prob_x = -16.11809555;ELSE")) << sas.toStdString();
  EXPECT_TRUE(sas.contains("((x + 1.5) * ")) << "a negative point reads as an addition";
  EXPECT_TRUE(sas.endsWith(" /* normalise to let 0 represent population log odds */\r\n Prob_x = Prob_x - 0;"));
  scale = 7;
  const QString asZero = GenerateMIVprobsSAScode(names, "x", values, probs, false, 0, scale);
  EXPECT_EQ(scale, 0);
  EXPECT_TRUE(asZero.startsWith(" /* PROBABILITY x */"));
  scale = 2;
  const QString odds = generateMIVprobsSQLcode(3, false, names, "x", values, points({0.5, 0.9995, 0}), false, -2.1, scale);
  EXPECT_TRUE(odds.contains("THEN 1.00000000 + 2.1")) << odds.toStdString();
  EXPECT_TRUE(odds.contains("THEN 999999.00000000")) << odds.toStdString();
  EXPECT_TRUE(odds.startsWith(" /* normalise to let 0 represent population odds */\r\n /* ODDS x */"));
  EXPECT_TRUE(odds.endsWith("AS `Prob_x`"));
}

// A model score's spline ranks the records by its levels: two bins whose shares differ below
// the eighth decimal (2/9 and 2/9 + 4e-10) must keep their order in the code, so with
// exactNumbers every number reads back as the double it was written from.
TEST_F(TransformCode, AScoresOwnSplineKeepsEveryDigitOfItsLevels) {
  int16_t scale = 0;
  const double low = 2.0 / 9.0, high = 2.0 / 9.0 + 4e-10;
  const Array1<double> knots = points({1.1, 2.7, 4.3}), shares = points({low, high, 0.5});
  BinVariable score;
  score.exactNumbers = true;
  const QString exact = generateMIVprobsSQLcode(2, false, names, "x", knots, shares, false, 0, scale, score);
  EXPECT_TRUE(exact.contains("WHEN [x] IS NULL OR [x] < 1.1 THEN 0.2222222222222222\r\n")) << exact.toStdString();
  EXPECT_EQ(sqliteAt(exact, "1.1"), low);
  EXPECT_EQ(sqliteAt(exact, "2.7"), high);
  EXPECT_LT(sqliteAt(exact, "1.1"), sqliteAt(exact, "2.7")) << "the two bins keep their order";
  // Eight decimals make the two bins one level: the order is lost.
  const QString rounded = generateMIVprobsSQLcode(2, false, names, "x", knots, shares, false, 0, scale);
  EXPECT_TRUE(rounded.contains("WHEN [x] IS NULL OR [x] < 1.1 THEN 0.22222222\r\n")) << rounded.toStdString();
  EXPECT_EQ(sqliteAt(rounded, "1.1"), sqliteAt(rounded, "2.7"));
  // A level far below the eighth decimal keeps its digits too, past the seventeenth.
  const double tiny = 2.0 / 3.0 * 1e-12;
  const QString small = generateMIVprobsSQLcode(2, false, names, "x", knots, points({tiny, high, 0.5}), false, 0, scale, score);
  EXPECT_TRUE(small.contains("THEN 0.0000000000006666666666666666\r\n")) << small.toStdString();
  EXPECT_EQ(sqliteAt(small, "1.1"), tiny);
  // Numbers that eight decimals give back exactly are written as before.
  const QString worked = generateMIVprobsSQLcode(2, false, names, "x", values, probs, false, 0, scale, score);
  EXPECT_EQ(worked, generateMIVprobsSQLcode(2, false, names, "x", values, probs, false, 0, scale));
}

TEST_F(TransformCode, CategoriesAreQuotedAndNamesCannotCloseAComment) {
  int16_t scale = 0;
  BinVariable marker;
  marker.kind = BinVariableKind::MarkerCategory;
  marker.categoryText = [](int c) { return c == 1 ? QStringLiteral("O'Brien  x") : QStringLiteral("East"); };
  const QString sas = GenerateMIVprobsSAScode(namesOf({"a*/b"}), "a*/b", points({1, 2}), points({0.25, 0.75}), false, 0,
                                              scale, marker);
  EXPECT_TRUE(sas.startsWith(" /* PROBABILITY a* /b */")) << sas.toStdString();
  EXPECT_TRUE(sas.contains(" EQ 'O''Brien  x' THEN")) << "escaped and left as it is: " << sas.toStdString();
  const QString access = generateMIVprobsSQLcode(1, true, names, "x", points({1, 2}), points({0.25, 0.75}), false, 0,
                                                 scale, marker);
  EXPECT_TRUE(access.contains("IIF( [x] = 'O''Brien  x' , 0.25000000 ,\r\n\tIIF( [x] = 'East' , 0.75000000 , Null"))
      << access.toStdString();
  BinVariable numeric;
  numeric.kind = BinVariableKind::NumericCategory;
  const QString server = generateMIVprobsSQLcode(2, false, names, "x", points({-2, 3, 7}), points({0.5, 0.25, 0.125}),
                                                 false, 0, scale, numeric);
  EXPECT_TRUE(server.contains("\tWHEN [x] IS NULL THEN 0.50000000\r\n\tWHEN [x] = 3 THEN 0.25000000")) << server.toStdString();
  EXPECT_NEAR(sqliteAt(server, "7"), 0.125, 1e-15);
}

// A table holding NULL where a database holds it, in a text (t), a number whose profile has a
// missing-value bin (y) and one whose profile has none (z), run by every engine. The window
// reads a missing text as the empty category, a missing number as the missing-value bin's
// point, or without one as the first bin's. Row by row (id, t, y, z):
// (1, NULL, NULL, NULL), (2, '', 1.5, 2), (3, 'East', 9, 5), (4, 'West', 0, 0).
class TransformNulls : public TransformCode {
 protected:
  static constexpr int kColumns = 3;
  static constexpr double kExpected[4][kColumns] = {
      {0.3, 0.7, 0.2}, {0.3, 0.25, 0.4}, {0.6, 0.4, 0.6}, {0.1, 0.2, 0.2}};
  QString columns(int32_t format) {
    int16_t scale = 0;
    BinVariable marker;
    marker.kind = BinVariableKind::MarkerCategory;
    marker.categoryText = [](int c) { return c == 1 ? QString() : c == 2 ? QStringLiteral("East") : QStringLiteral("West"); };
    const bool access = format == kCodeSqlAccess;
    return generateMIVprobsSQLcode(format, access, namesOf({"t"}), "t", points({1, 2, 3}), points({0.3, 0.6, 0.1}), false, 0,
                                   scale, marker) +
           ",\r\n" +
           generateMIVprobsSQLcode(format, access, namesOf({"y"}), "y", points({-2, 1, 3}), points({0.7, 0.2, 0.4}), false, 0,
                                   scale) +
           ",\r\n" +
           generateMIVprobsSQLcode(format, access, namesOf({"z"}), "z", points({1, 3}), points({0.2, 0.6}), false, 0, scale);
  }
  static QString table(const char* text, const char* number) {
    return QStringLiteral("CREATE TABLE kor_nulls (id INTEGER, t %1, y %2, z %2);\n"
                          "INSERT INTO kor_nulls VALUES (1, NULL, NULL, NULL), (2, '', 1.5, 2), (3, 'East', 9, 5), "
                          "(4, 'West', 0, 0);\n")
        .arg(QString::fromLatin1(text), QString::fromLatin1(number));
  }
  static QString query(const QString& columns) { return "SELECT id,\r\n" + columns + "\r\nFROM kor_nulls ORDER BY id"; }
  static void expectScored(const codeengines::Rows& rows, const std::string& engine) {
    ASSERT_EQ(rows.size(), 4u) << engine;
    for (const auto& row : rows) {
      ASSERT_EQ(row.size(), kColumns + 1u) << engine;
      const int id = static_cast<int>(std::lround(row[0]));
      ASSERT_TRUE(id >= 1 && id <= 4) << engine;
      for (int c = 0; c < kColumns; ++c) EXPECT_NEAR(row[c + 1], kExpected[id - 1][c], 1e-12) << engine << " id " << id << " column " << c;
    }
  }
};

TEST_F(TransformNulls, EveryFormInSqlite) {
  for (int32_t format : {kCodeSqlAccess, kCodeSqlServer, kCodeMySql}) {
    QString text = columns(format);
    if (format == kCodeSqlAccess) text = ado::sqliteDialect(text).replace("IsNull(", "AccessIsNull(");
    const auto results = codeengines::sqliteRows(table("VARCHAR(8)", "DOUBLE PRECISION"), {query(text)});
    ASSERT_EQ(results.size(), 1u);
    expectScored(results[0], "SQLite, format " + std::to_string(format));
  }
}

TEST_F(TransformNulls, SqlServerFormInPostgresql) {
  QString psql;
  QStringList arguments;
  KOR_NEED_ENGINE(codeengines::postgresArguments(psql, arguments), "a PostgreSQL server (KOR_PG_HOST) and psql");
  programSettings().OverwriteBrackets = true;
  SaveSetting("Settings", "txtLeftBracket", "\"");
  SaveSetting("Settings", "txtRightBracket", "\"");
  const QString script = "\\set ON_ERROR_STOP on\nDROP TABLE IF EXISTS kor_nulls;\n" + table("varchar(8)", "double precision") +
                         query(columns(kCodeSqlServer)) + ";\n" + codeengines::endOfQuery();
  const auto results = codeengines::clientRows(psql, arguments, script, QLatin1Char('|'));
  ASSERT_EQ(results.size(), 1u);
  expectScored(results[0], "PostgreSQL, SQL Server form");
}

TEST_F(TransformNulls, MySqlFormInMariadb) {
  QString client;
  QStringList arguments;
  KOR_NEED_ENGINE(codeengines::mariadbArguments(client, arguments), "a MariaDB server (KOR_MYSQL_HOST) and its client");
  arguments << "-D" << qEnvironmentVariable("KOR_MYSQL_DATABASE");
  const QString script = "DROP TABLE IF EXISTS kor_nulls;\n" + table("VARCHAR(8)", "DOUBLE") + query(columns(kCodeMySql)) + ";\n" +
                         codeengines::endOfQuery();
  const auto results = codeengines::clientRows(client, arguments, script, QLatin1Char('\t'));
  ASSERT_EQ(results.size(), 1u);
  expectScored(results[0], "MariaDB, MySQL form");
}

// A name SAS takes only as a name literal is written as one in the chain, as the step's keep
// list writes it; a plain name stays bare.
TEST_F(TransformCode, SasNamesAFieldWithADotAsANameLiteral) {
  int16_t scale = 0;
  const QString sas = GenerateMIVprobsSAScode(namesOf({"T.categ"}), "T.categ", values, probs, false, 0.2, scale);
  EXPECT_TRUE(sas.contains(" IF 'T.categ'n < 1 THEN 'Prob_T.categ'n = 0.10000000;ELSE")) << sas.toStdString();
  EXPECT_TRUE(sas.contains("(('T.categ'n - 1) * 0.1)")) << sas.toStdString();
  EXPECT_TRUE(sas.endsWith(" 'Prob_T.categ'n = 'Prob_T.categ'n - 0.2;")) << sas.toStdString();
  EXPECT_FALSE(sas.contains(" IF T.categ")) << sas.toStdString();
}

TEST_F(TransformCode, OnlyAMissingPointFailsThroughTheWritersHandler) {
  int16_t scale = 0;
  EXPECT_EQ(GenerateMIVprobsSAScode(names, "x", points({-2}), points({0.5}), false, 0, scale), "");
  EXPECT_TRUE(boxes.anyContains("Error in Sub GenerateMIVprobsSAScode\n"));
  EXPECT_EQ(generateMIVprobsSQLcode(2, false, names, "x", points({-2}), points({0.5}), false, 0, scale), "");
  EXPECT_TRUE(boxes.anyContains("Error in Sub generateMIVprobsSQLcode\n"));
}

// A date field in every dialect, run by an engine: the transform reads the date as the
// workbench's own day number (ado::dayNumberFromDateTime, the number the bins were made
// on). The profile runs from 0 at day -100000 to 1 at day 100000, so the value it gives is
// (day + 100000) / 200000 and the day number reads straight back out of it.
class TransformDates : public TransformCode {
 protected:
  // Around the origin, before and after 1900-03-01 (the count has no 29 February 1900),
  // times of day, and times before the origin, which count away from it.
  const QStringList dates = {"1899-12-30 00:00:00", "1899-12-31 06:00:00", "1900-01-01 00:00:00",
                             "1900-02-28 18:00:00", "1900-03-01 00:00:00", "1899-12-29 06:00:00",
                             "1850-06-15 12:30:00", "1970-01-01 12:34:56", "2000-02-29 23:59:59",
                             "2024-01-31 08:15:00"};
  static double workbenchDay(const QString& text) {
    return ado::dayNumberFromDateTime(QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss")));
  }
  QString transform(int32_t format) {
    int16_t scale = 0;
    BinVariable date;
    date.isDate = true;
    return generateMIVprobsSQLcode(format, format == kCodeSqlAccess, namesOf({"d"}), "d", points({-100000, 100000}),
                                   points({0, 1}), false, 0, scale, date);
  }
  // Rows of (id, value): each value's day number against the workbench's, to within a
  // hundredth of a second.
  void expectDays(const codeengines::Rows& rows, const std::string& engine) {
    ASSERT_EQ(rows.size(), static_cast<size_t>(dates.size())) << engine;
    for (const auto& row : rows) {
      ASSERT_EQ(row.size(), 2u) << engine;
      const int id = static_cast<int>(std::lround(row[0]));
      ASSERT_TRUE(id >= 1 && id <= dates.size()) << engine;
      EXPECT_NEAR(row[1] * 200000 - 100000, workbenchDay(dates[id - 1]), 1e-7) << engine << " " << dates[id - 1].toStdString();
    }
  }
  QString query(const QString& text, const QString& table) const {
    return "SELECT id, " + text + " FROM " + table + " ORDER BY id";
  }
};

TEST_F(TransformDates, EveryDialectWritesTheSharedDayNumber) {
  // The reference itself, at the points the classic date numbers fix.
  EXPECT_EQ(workbenchDay("1900-03-01 00:00:00"), 61);
  EXPECT_EQ(workbenchDay("1899-12-29 06:00:00"), -1.25);
  EXPECT_EQ(workbenchDay("1900-02-28 18:00:00"), 60.75);
  for (int32_t format : {kCodeSqlAccess, kCodeSqlServer, kCodeMySql}) {
    const QString text = transform(format);
    const QString field = sqlDayNumber(format, ado::quotedSqlName("d", getLeftBracket(format), getRightBracket(format)));
    EXPECT_FALSE(text.contains("AS REAL")) << text.toStdString();
    EXPECT_TRUE(text.contains(format == kCodeSqlAccess ? "IIF( IsNull(" + field + ") OR " + field + " < -100000 , "
                                                       : "WHEN " + field + " IS NULL OR " + field + " < -100000 THEN"))
        << text.toStdString();
  }
}

// Access holds a date as its day number, which CDbl gives back; SQLite stands in for it.
TEST_F(TransformDates, AccessFormInSqlite) {
  QString setup = "CREATE TABLE dates (id INTEGER, d REAL);\n";
  for (int i = 0; i < dates.size(); ++i)
    setup += QStringLiteral("INSERT INTO dates VALUES (%1, %2);\n").arg(i + 1).arg(workbenchDay(dates[i]), 0, 'g', 17);
  const QString text = transform(kCodeSqlAccess);
  sqlite3* db = nullptr;
  sqlite3_open(":memory:", &db);
  sqlite3_create_function(
      db, "CDbl", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
      [](sqlite3_context* c, int, sqlite3_value** v) { sqlite3_result_double(c, sqlite3_value_double(v[0])); }, nullptr,
      nullptr);
  sqlite3_create_function(db, "AccessIsNull", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, codeengines::accessIsNull,
                          nullptr, nullptr);
  ASSERT_EQ(sqlite3_exec(db, setup.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  const QByteArray sql = ado::sqliteDialect(query(text, "dates")).replace("IsNull(", "AccessIsNull(").toUtf8();
  ASSERT_EQ(sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db) << sql.constData();
  codeengines::Rows rows;
  while (sqlite3_step(st) == SQLITE_ROW) rows.push_back({sqlite3_column_double(st, 0), sqlite3_column_double(st, 1)});
  sqlite3_finalize(st);
  sqlite3_close(db);
  expectDays(rows, "SQLite, Access form");
}

// PostgreSQL has no DATEDIFF: it gets one with SQL Server's documented meaning (the day or
// second boundaries passed from the first time to the second), and the unit names read as
// columns holding their own names.
TEST_F(TransformDates, SqlServerFormInPostgresql) {
  QString psql;
  QStringList arguments;
  KOR_NEED_ENGINE(codeengines::postgresArguments(psql, arguments), "a PostgreSQL server (KOR_PG_HOST) and psql");
  programSettings().OverwriteBrackets = true;
  SaveSetting("Settings", "txtLeftBracket", "\"");
  SaveSetting("Settings", "txtRightBracket", "\"");
  QString script =
      "\\set ON_ERROR_STOP on\n"
      "DROP TABLE IF EXISTS kor_dates;\nCREATE TABLE kor_dates (id integer, d timestamp, day text, second text);\n"
      "CREATE OR REPLACE FUNCTION datediff(unit text, a timestamp, b timestamp) RETURNS bigint AS $$ SELECT CASE unit "
      "WHEN 'day' THEN (b::date - a::date)::bigint ELSE (floor(extract(epoch FROM b)) - floor(extract(epoch FROM "
      "a)))::bigint END $$ LANGUAGE SQL IMMUTABLE;\n";
  for (int i = 0; i < dates.size(); ++i)
    script += QStringLiteral("INSERT INTO kor_dates VALUES (%1, '%2', 'day', 'second');\n").arg(i + 1).arg(dates[i]);
  script += query(transform(kCodeSqlServer), "kor_dates") + ";\n" + codeengines::endOfQuery();
  const auto results = codeengines::clientRows(psql, arguments, script, QLatin1Char('|'));
  ASSERT_EQ(results.size(), 1u);
  expectDays(results[0], "PostgreSQL, SQL Server form");
}

TEST_F(TransformDates, MySqlFormInMariadb) {
  QString client;
  QStringList arguments;
  KOR_NEED_ENGINE(codeengines::mariadbArguments(client, arguments), "a MariaDB server (KOR_MYSQL_HOST) and its client");
  arguments << "-D" << qEnvironmentVariable("KOR_MYSQL_DATABASE");
  QString script = "DROP TABLE IF EXISTS kor_dates;\nCREATE TABLE kor_dates (id INT, d DATETIME);\n";
  for (int i = 0; i < dates.size(); ++i)
    script += QStringLiteral("INSERT INTO kor_dates VALUES (%1, '%2');\n").arg(i + 1).arg(dates[i]);
  script += query(transform(kCodeMySql), "kor_dates") + ";\n" + codeengines::endOfQuery();
  const auto results = codeengines::clientRows(client, arguments, script, QLatin1Char('\t'));
  ASSERT_EQ(results.size(), 1u);
  expectDays(results[0], "MariaDB, MySQL form");
}

}  // namespace
