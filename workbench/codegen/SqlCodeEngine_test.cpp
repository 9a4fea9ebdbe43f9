// The SQL writer's texts: the clamped tanh in both forms (and its values in SQLite), names
// quoted so that none can end its brackets, the efficient SQL Server form of a small
// logistic model to the byte, the forms each dialect gets, the question and key prompt, and
// names with quotes and signs in them scored by the engines.
#include "workbench/codegen/SqlCode.h"

#include "platform/MsgBox.h"
#include "platform/NumberFormat.h"
#include "platform/Settings.h"
#include "platform/testing/QStringPrinter.h"
#include "platform/testing/Responders.h"
#include "platform/ado/SqlText.h"
#include "core/ProgramSettings.h"
#include "workbench/codegen/CodeEngines_test.h"
#include "workbench/setup/RecodeTable.h"
#include "workbench/setup/Workbench.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <set>
#include "platform/testing/Engines.h"
#include "platform/LineBreak.h"

namespace {


// Evaluates one SQL expression in a fresh in-memory database. A failed prepare, or a query without
// a row, leaves the result at NAN, which fails the caller's EXPECT_NEAR as well, since a
// comparison with NAN is false. Finalizing a null statement does nothing, so the cleanup runs on
// every path.
double sqliteValue(const QString& expression) {
  sqlite3* db = nullptr;
  sqlite3_open(":memory:", &db);
  sqlite3_stmt* st = nullptr;
  const QByteArray sql = ("SELECT " + expression).toUtf8();
  EXPECT_EQ(sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  double v = NAN;
  if (st && sqlite3_step(st) == SQLITE_ROW) v = sqlite3_column_double(st, 0);
  sqlite3_finalize(st);
  sqlite3_close(db);
  return v;
}

// The argument is pasted in as text six times without brackets of its own, so a caller with a
// signed or compound expression has to bracket it first.
TEST(SqlTanh, BothFormsAsWritten) {
  EXPECT_EQ(getSQLTanh("h", 1), "(IIF(h > 20,1,(IIF(h < -20,-1,(Exp(h) - Exp(-h)) / (Exp(h) + Exp(-h))))))");
  EXPECT_EQ(getSQLTanh("h", 2), "( CASE\r\n\tWHEN h > 20 THEN 1\r\n\tWHEN h < -20 THEN -1\r\n\tELSE (Exp(h) - Exp(-h)) / "
                                "(Exp(h) + Exp(-h))\r\n\tEND )");
}

// Holding the value at 1 from 20 onwards loses nothing in a double: 1 - tanh(20) is about 2 *
// exp(-40), or 8.5e-18, far below the spacing of doubles next to 1.
TEST(SqlTanh, IsHeldAtOneBeyondTwentyAndTanhBetween) {
  // tanh(0.5) = 0.46211715726000974 (closed form (e - 1) / (e + 1) with e = exp(1)).
  struct Case { const char* x; double expected; };
  // The 800 case is the reason for the clamp: exp(800) is beyond the largest double (about
  // exp(709)), so the plain quotient would be infinity over infinity.
  for (int16_t kind : {1, 2})
    for (const Case& k : {Case{"25", 1.0}, {"-25", -1.0}, {"800", 1.0}, {"0.5", 0.46211715726000974}, {"-0.5", -0.46211715726000974}}) {
      // The brackets around the argument matter for the negative cases: pasted bare, -0.5 would
      // turn Exp(-h) into Exp(--0.5), and "--" starts a comment in SQL.
      const double v = sqliteValue(getSQLTanh(QStringLiteral("(%1)").arg(k.x), kind));
      EXPECT_NEAR(v, k.expected, 1e-15) << k.x << " kind " << kind;
    }
}

// Only the closing character is doubled. An opening bracket inside the name stays single, as "a[b"
// shows, while a quote or grave accent is both opener and closer and so is doubled wherever it
// stands.
TEST(SqlName, AClosingBracketInsideIsDoubled) {
  struct Case { const char* name; const char* left; const char* right; const char* expected; };
  for (const Case& k : {Case{"Age", "[", "]", "[Age]"}, {"a]b", "[", "]", "[a]]b]"}, {"a`b", "`", "`", "`a``b`"},
                        {"say \"x\"", "\"", "\"", "\"say \"\"x\"\"\""}, {"a[b", "[", "]", "[a[b]"}})
    EXPECT_EQ(ado::quotedSqlName(k.name, k.left, k.right), k.expected) << k.name;
}

// Age (18 to 70) and one Region flag.
CodeContext smallLogistic() {
  CodeContext c;
  c.Algorithm = kLogisticRegression;
  c.LogisticAlgorithm = 0;
  c.ModelName = "Korvalen_Logistic";
  c.View = "credit";
  c.OutputName = "Bad";
  c.InputNames = {"Age"};
  // The two numbers are the first and last index, so fields count from 1. Slot 1 is Age; slot 2
  // stays free here and is filled by the date test, which adds a second input.
  c.FieldMin.redim(1, 2);
  c.FieldMax.redim(1, 2);
  c.FieldMin(1) = 18;
  c.FieldMax(1) = 70;
  // The order of these rows fixes which coefficient each one takes: coefficient 0 is the constant,
  // 1 goes with Age and 2 with Region_East. The "33" would replace a missing Age, but without a
  // missing-flag row for Age it does not reach the SQL. A category value carries its own SQL
  // quotes.
  c.Recode = {{"Age", "Age", "AllRarorOze", "Age", "AllRarorOze", "33"},
              {"Region_East", "Region", "'East'", "Region", "'East'", ""}};
  c.ModelCoefficients.redim(0, 2);
  c.ModelCoefficients(0) = -0.5;
  c.ModelCoefficients(1) = 0.25;
  c.ModelCoefficients(2) = 1.5;
  c.Prefixes = SetOutputPrefixes(false);
  c.PrimaryKeyName = "ApplicantID";
  return c;
}

// Gives each test default program settings. The settings store is a member, so it exists before
// SetUp and outlives TearDown, and both resets run while it is in place.
class SqlForms : public ::testing::Test {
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
};

// Pins the two-step script: the first SELECT puts the key, the unchanged Age and the Region flag
// into #TABLE1, the second computes the probability from that table, and the table is then
// dropped. The second INTO stands inside a comment, so the script returns rows instead of making a
// table. The scaling maps 18 to -1, 44 to 0 and 70 to 1.
TEST_F(SqlForms, EfficientSqlServerLogisticToTheByte) {
  const QStringList lines = {
      "", "", "/* USE YOUR_DATABASE_NAME_HERE */", "", " /*",
      "This SQL code is a logistic regression model trained with the BFGS algorithm.", "*/", "", "", "SELECT",
      "\t[ApplicantID],", "\t /* unchanged variables */", "\t[Age],", "", "\t /* classifier flag */",
      "\t( CASE WHEN [Region] = 'East' THEN 1 ELSE 0 END) AS [Region_East]", "INTO #TABLE1", "FROM", "\t[credit]", "",
      "", "SELECT", "\t#TABLE1.[ApplicantID],", "", "\t1 / (1 + Exp(-1 * ", "\t(", "\t-0.5 +",
      "\t(0.25 * (2.0 * (([Age] - 18.0) / (70.0 - 18.0) - 0.5))) + ", "\t(1.5 * ([Region_East]))", "\t)", "\t))",
      "\t AS [Prob_Bad]", " /* INTO", "\t[Korvalen_Logistic] */ ", "FROM", "\t#TABLE1", "", "", "DROP TABLE #TABLE1"};
  // The join puts a line break between lines but none after the last, so the script has to end
  // exactly at the DROP.
  EXPECT_EQ(buildSqlConversion(smallLogistic(), true, kCodeSqlServer, true), lines.join(kCrLf));
}

TEST_F(SqlForms, EachDialectsOwnForm) {
  const CodeContext c = smallLogistic();
  const QString access = buildSqlConversion(c, true, kCodeSqlAccess, false);
  EXPECT_FALSE(access.contains("/*")) << "Access has no comments";
  EXPECT_TRUE(access.contains("IIF([Region] = 'East',1,0) AS [Region_East]")) << access.toStdString();
  EXPECT_TRUE(access.contains("\r\nINTO\r\n\t[Korvalen_Logistic]\r\nFROM(")) << "its make-table clause is active";
  EXPECT_TRUE(access.startsWith("\r\n\r\nSELECT\r\n\tA.*,")) << "one more blank line before the output SELECT";

  const QString my = buildSqlConversion(c, true, kCodeMySql, true);
  // In MySQL 18.0 is an exact decimal and 18.0E0 a double. With a whole-number Age of 30, the
  // decimal quotient 12.0 / 52.0 would by default be cut to five places, 0.23077, and the score
  // would drift from the model's.
  EXPECT_TRUE(my.contains("(`Age` - 18.0E0) / (70.0E0 - 18.0E0)")) << "floating bounds: " << my.toStdString();
  EXPECT_TRUE(my.contains(" /* INTO\r\n\t`Korvalen_Logistic` */ ")) << my.toStdString();
  // The call asked for the efficient form; the flag has no effect for this dialect.
  EXPECT_FALSE(my.contains("#TABLE")) << "MySQL always nested";
  // The closing "A" names the nested query; MySQL rejects a derived table without an alias.
  EXPECT_TRUE(my.endsWith(")A"));

  CodeContext zero = c;
  zero.FieldMin(1) = 0;
  zero.FieldMin(1) = -5;
  // A negative minimum is written as an addition, so no two minus signs meet. For the range -5 to
  // 70 an Age of 30 gives 35 / 75.
  EXPECT_TRUE(buildSqlConversion(zero, true, kCodeSqlServer, false).contains("(([Age] + 5.0) / (70.0 + 5.0) - 0.5)"));
  zero.FieldMin(1) = 0;
  // A minimum of zero drops the subtraction from both the numerator and the range.
  EXPECT_TRUE(buildSqlConversion(zero, true, kCodeSqlServer, false).contains("(([Age]) / (70.0) - 0.5)"));
  EXPECT_TRUE(buildSqlConversion(zero, true, kCodeMySql, false).contains("((`Age`) / (70.0E0) - 0.5)"));
}

// The recoder reads a missing text as the empty category: a record whose Region is NULL in
// the database gets that category's flag, as one whose Region is '' does, in every form, with
// the probability worked by hand: -0.5 + 0.25 * (2 * ((30 - 18) / 52 - 0.5)) - 0.8 for both.
TEST_F(SqlForms, ANullTextTakesTheEmptyCategoryInEveryForm) {
  CodeContext c = smallLogistic();
  // This third recode row pairs with coefficient 3, the -0.8 below, so rows and coefficients have
  // to grow together.
  c.Recode.push_back({"Region_", "Region", "''", "Region", "''", ""});
  c.ModelCoefficients.redim(0, 3);
  c.ModelCoefficients(0) = -0.5;
  c.ModelCoefficients(1) = 0.25;
  c.ModelCoefficients(2) = 1.5;
  c.ModelCoefficients(3) = -0.8;
  // Age 30 scales to 2 * (0.230769 - 0.5) = -0.538462. The sums are then -1.434615 for the first
  // two records, a probability of about 0.1924, and 0.865385 for the East record, about 0.7038.
  const double age = 2 * (12.0 / 52 - 0.5);
  const double empty = 1 / (1 + std::exp(-(-0.5 + 0.25 * age - 0.8))), east = 1 / (1 + std::exp(-(-0.5 + 0.25 * age + 1.5)));
  const QString setup =
      "CREATE TABLE credit (ApplicantID INTEGER, Age INTEGER, Region VARCHAR(8), Bad INTEGER);\n"
      "INSERT INTO credit VALUES (1, 30, NULL, 0), (2, 30, '', 0), (3, 30, 'East', 1);\n";
  for (int32_t format : {kCodeSqlAccess, kCodeSqlServer, kCodeMySql}) {
    // The nested form is asked for because it is a single query, whose rows can be compared
    // directly.
    QString text = buildSqlConversion(c, true, format, false);
    if (format == kCodeSqlAccess) {
      EXPECT_TRUE(text.contains("IIF([Region] = '' OR IsNull([Region]),1,0) AS [Region_]")) << text.toStdString();
      // SQLite has no SELECT ... INTO, so the make-table clause is cut out and the query returns
      // its rows instead.
      text.replace(QRegularExpression("\r\nINTO\r\n\t\\[[A-Za-z_]+\\]\r\n"), "\r\n");
      // ISNULL is an operator word in SQLite and cannot be called like a function, so the call is
      // given another name for the run.
      text.replace("IsNull(", "AccessIsNull(");
    }
    const auto results = codeengines::sqliteRows(setup, {text});
    // The sizes are asserted before anything is indexed, so a query that gives no result stops the
    // test here instead of reading past the end.
    ASSERT_EQ(results.size(), 1u);
    ASSERT_EQ(results[0].size(), 3u) << format;
    const double expected[] = {empty, empty, east};
    // Rows are matched to the expected values by position, in the order they were inserted; the
    // probability is the last column.
    for (size_t r = 0; r < 3; ++r) EXPECT_NEAR(results[0][r].back(), expected[r], 1e-12) << "format " << format << " record " << r + 1;
  }
}

TEST_F(SqlForms, ARecodingOnlyRunMakesItsTableInEveryDialect) {
  CodeContext c = smallLogistic();
  c.Algorithm = kDataRecoding;
  // The "." row flags a missing Income and the row after it carries the replacement. Having both
  // is what makes the writer emit the CASE that puts 45000 in place of NULL, under the name
  // TranIncome.
  c.Recode.push_back({"Income_Missing", "Income", ".", "Income", ".", ""});
  c.Recode.push_back({"Income", "Income", "AllRarorOze", "Income", "AllRarorOze", "45000"});
  // A complete condition is set on purpose, so that the missing WHERE further down shows that a
  // recoding run leaves the filter out, not that there was nothing to write.
  c.Filter.UseSubPop = true;
  c.Filter.Conditions = {{"Age", ">", "30"}};
  const QString server = buildSqlConversion(c, false, kCodeSqlServer, true);
  // A nested query would be indented by a tab; its absence shows that the table is made by one
  // flat SELECT.
  EXPECT_TRUE(server.contains("\tSELECT") == false);
  EXPECT_TRUE(server.contains("\r\nINTO\r\n\t[Korvalen_Logistic]\r\nFROM\r\n\t[credit]")) << server.toStdString();
  EXPECT_TRUE(server.contains("( CASE WHEN [Income] IS NULL THEN 45000 ELSE [Income] END) AS [TranIncome]"));
  EXPECT_TRUE(server.contains("\t[Age],\r\n\t[Bad],")) << "the output is the last unchanged variable";
  EXPECT_FALSE(server.contains("WHERE")) << "no filter";
  EXPECT_FALSE(server.contains("#TABLE")) << "never the efficient form";
  const QString my = buildSqlConversion(c, false, kCodeMySql, false);
  // MySQL cannot create a table through SELECT ... INTO, so this dialect opens with CREATE TABLE
  // ... AS.
  EXPECT_TRUE(my.contains("\r\nCREATE TABLE `Korvalen_Logistic` AS\r\nSELECT\r\n")) << my.toStdString();
  EXPECT_FALSE(my.contains("INTO"));
  EXPECT_TRUE(buildSqlConversion(c, false, kCodeSqlAccess, false).contains("IIF(IsNull( [Income]),1,0) AS [Income_Missing]"));
}

TEST_F(SqlForms, NamesAndTheViewCannotLeaveTheirBrackets) {
  CodeContext c = smallLogistic();
  c.View = "my]view";
  // Both the source column and the flag's own name hold a closing bracket. The category is already
  // an SQL literal with its apostrophe doubled, and has to pass through unchanged; doubling it
  // again would ask for a different text.
  c.Recode[1] = {"Region]x", "Reg]ion", "'Ea''st'", "Reg]ion", "'Ea''st'", ""};
  const QString text = buildSqlConversion(c, true, kCodeSqlServer, false);
  EXPECT_TRUE(text.contains("\t[my]]view]")) << text.toStdString();
  EXPECT_TRUE(text.contains("[Reg]]ion] = 'Ea''st' THEN 1")) << text.toStdString();
  // The flag's name is written twice, as an alias inside and as a column in the formula outside,
  // so it needs the same quoting in both places.
  EXPECT_TRUE(text.contains("([Region]]x])")) << text.toStdString();
}

// Each case lists the prompts it expects in order, and the comparison is with the whole list, so
// an extra box fails as surely as a missing one. A null key means no key prompt is expected, which
// differs from a prompt answered with nothing.
TEST_F(SqlForms, TheEfficientQuestionAndTheKeyPrompt) {
  struct Case {
    int32_t format;
    bool ensemble;
    int answer;        // to the question, 0: no question expected
    const char* key;   // typed at the prompt
    bool efficient;
  };
  // Yes with no key (the box cancelled) cannot join temporary tables: the nested form.
  for (const Case& k : {Case{kCodeSqlServer, false, vbYes, "ID", true}, {kCodeSqlServer, false, vbYes, "", false},
                        {kCodeSqlServer, false, vbNo, nullptr, false}, {kCodeSqlServer, true, 0, nullptr, true},
                        {kCodeMySql, false, 0, nullptr, false}, {kCodeSqlAccess, false, 0, nullptr, false}}) {
    ScopedMsgBoxResponder boxes;
    if (k.answer) boxes.answer(k.answer);
    if (k.key) boxes.answerText(QString::fromLatin1(k.key));
    CodeContext c = smallLogistic();
    c.EnsembleMode = k.ensemble;
    // The member number is set in every case but shows only in ensemble mode, where it marks the
    // heading and is added to the table name, as in #TABLE1_2.
    c.EnsembleMember = 2;
    // A marker text, so that a call of KeepPrimaryKey with an empty key can be told from no call
    // at all.
    QString kept = "untouched";
    c.KeepPrimaryKey = [&](const QString& key) { kept = key; };
    const QString text = GetSQLConversion(c, true, true, true, k.format);
    QStringList expected;
    if (k.answer) expected << "There are 2 versions of the SQL code, do you want Efficient SQL code?";
    if (k.key) expected << "Enter database primary key";
    EXPECT_EQ(boxes.prompts(), expected) << k.format;
    EXPECT_EQ(text.contains("#TABLE1"), k.efficient) << k.format;
    EXPECT_EQ(kept, k.key && *k.key ? QString::fromLatin1(k.key) : QString("untouched"));
    // An empty pair of brackets would mean that a blank key had been quoted as a column name.
    EXPECT_FALSE(text.contains("[]")) << k.format;
    if (k.key && *k.key) {
      // The typed key has to replace the ApplicantID that the context started with.
      EXPECT_TRUE(text.contains(QStringLiteral("\t[%1],").arg(k.key))) << text.toStdString();
    }
    if (k.ensemble) {
      EXPECT_TRUE(text.contains("INTO #TABLE1_2") && text.startsWith("\r\n\r\n/* ---- MODEL NUMBER 2 ---- */"));
    }
  }
}

// Days from 1 March of year 0 in the proleptic Gregorian calendar, worked out from the
// calendar's own rules (400-year eras of 146097 days), not from any date library.
int64_t civilDays(int y, int m, int d) {
  // January and February are counted with the year before, which puts the leap day at the very end
  // of the counted year.
  y -= m <= 2;
  // Integer division rounds towards zero, so a negative year is first moved down by 399 to get the
  // era below: year -1 gives -400 / 400 = -1.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // With March as month 0, (153 * month + 2) / 5 is the number of days before the month: 0 for
  // March, 31 for April, 61 for May.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  // For example 1899-12-30 gives 584388 + 109135 + 74 - 2 + 304 = 693899. No term for 400 is
  // needed, as the year within the era stays below 400 and the era's last leap day is already
  // among its 146097 days.
  return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy;
}

// Expects year-month-day with hyphens and does not check it; a text with fewer parts would index
// past the list.
int64_t civilDays(const QString& ymd) {
  const QStringList p = ymd.split('-');
  return civilDays(p[0].toInt(), p[1].toInt(), p[2].toInt());
}

// An opened date, once with no missing values (scaled as it stands) and once replaced by
// its median where missing: SQL Server must count the workbench's day number, which SQL
// Server's own date number (from 1 January 1900) is two days short of.
TEST_F(SqlForms, SqlServerDatesCountTheWorkbenchsDayNumber) {
  CodeContext c = smallLogistic();
  c.InputNames = {"Age", "Opened"};
  // The bounds are day numbers in the same count that the SQL has to produce: 36526 is 2000-01-01
  // (59 days before the 36585 listed below) and 45292 is 2024-01-01.
  c.FieldMin(2) = 36526;
  c.FieldMax(2) = 45292;
  c.ModelCoefficients.redim(0, 4);
  // Five coefficients cover the constant and the four rows of the missing-value case; the other
  // case has three rows and leaves the last one over. Only the text is checked here, so their
  // values do not matter.
  for (int64_t i = 0; i <= 4; ++i) c.ModelCoefficients(i) = 0.25 * static_cast<double>(i) - 0.5;
  c.DateFields = {"Opened"};
  const QString field = "[Opened]";
  const QString days = "DATEDIFF(day, '1899-12-30', " + field + ")";
  // The time of day is added as a fraction away from zero. 1899-12-29 18:00 is day -1 and gives -1
  // - 0.75 = -1.75. The + 0.5 makes the sign of day 0 positive; SIGN(0) would be 0 and lose the
  // time. The E0 keeps the division out of whole numbers, where 64800 / 86400 would be 0.
  const QString expected = "(" + days + " + DATEDIFF(second, CAST(" + field + " AS DATE), " + field +
                           ") / 86400.0E0 * SIGN(" + days + " + 0.5))";
  for (bool missing : {false, true}) {
    // A fresh copy for each case, so the rows added for one do not pile up in the next.
    CodeContext m = c;
    if (missing) {
      m.Recode.push_back({"Opened_Missing", "Opened", ".", "Opened", ".", ""});
      m.Recode.push_back({"Opened", "Opened", "AllRarorOze", "Opened", "AllRarorOze", "40000"});
    } else {
      m.Recode.push_back({"Opened", "Opened", "AllRarorOze", "Opened", "AllRarorOze", "40000"});
    }
    for (bool efficient : {false, true}) {
      const QString text = buildSqlConversion(m, true, kCodeSqlServer, efficient);
      EXPECT_FALSE(text.contains("AS REAL")) << text.toStdString();
      // With missing values the day number stands in the ELSE of the replacement CASE and is
      // scaled later by its Tran name; without them it is put straight into the scaling.
      EXPECT_TRUE(text.contains(missing ? "ELSE " + expected + " END) AS [TranOpened]"
                                        : "2.0 * (( " + expected + " - 36526.0) / (45292.0 - 36526.0) - 0.5)"))
          << text.toStdString();
    }
  }

  // The whole days: DATEDIFF(day, a, b) counts the midnights from a to b, so it is the
  // difference of the two dates' day counts; the seconds part adds the time of day.
  const QRegularExpression origin(QRegularExpression::escape("DATEDIFF(day, '") + "(\\d{4}-\\d\\d-\\d\\d)" +
                                  QRegularExpression::escape("', ") );
  struct Day { const char* date; int64_t number; };
  // Known day numbers: 1900-03-01 is 61 (this count has no 29 February 1900), 2024-01-01 is 45292.
  CodeContext plain = c;
  plain.Recode.push_back({"Opened", "Opened", "AllRarorOze", "Opened", "AllRarorOze", "40000"});
  const QString text = buildSqlConversion(plain, true, kCodeSqlServer, false);
  const QRegularExpressionMatch found = origin.match(text);
  ASSERT_TRUE(found.hasMatch()) << text.toStdString();
  // The origin is read out of the generated SQL, not repeated here, so a changed origin would
  // shift every day number checked below. With 1899-12-30, 1900-03-01 gives 693960 - 693899 = 61.
  const QString from = found.captured(1);
  for (const Day& d : {Day{"1899-12-30", 0}, {"1899-12-31", 1}, {"1900-01-01", 2}, {"1900-02-28", 60}, {"1900-03-01", 61},
                       {"1970-01-01", 25569}, {"2000-02-29", 36585}, {"2024-01-01", 45292}, {"2024-12-31", 45657}})
    EXPECT_EQ(civilDays(QString::fromLatin1(d.date)) - civilDays(from), d.number) << d.date;
}

// Age is still the source of a recode row but no longer an input, which makes the writer throw.
// MySQL is used because it asks no question first, so the error is the only box.
TEST_F(SqlForms, AFailureReportsAndGivesNoText) {
  ScopedMsgBoxResponder boxes;
  CodeContext c = smallLogistic();
  c.InputNames = {"Other"};
  EXPECT_EQ(GetSQLConversion(c, true, true, true, kCodeMySql), "");
  EXPECT_EQ(boxes.prompts(), QStringList{"Error in Sub GetSQLConversion\nAge is not an input"});
}

}  // namespace

namespace {
// The filter is switched on but has no conditions. The text has to end at the table name and the
// closing alias, with no dangling WHERE.
TEST(SqlFilter, AFilterWithoutConditionsWritesNoClause) {
  CodeContext c = smallLogistic();
  c.Filter.UseSubPop = true;
  const QString text = buildSqlConversion(c, true, kCodeSqlServer, false);
  EXPECT_FALSE(text.contains("WHERE")) << text.toStdString();
  EXPECT_TRUE(text.endsWith("\t[credit]\r\n)A")) << text.toStdString();
}
}  // namespace

// ---------------------------------------------------------------------------------------
// Names that hold quotes, brackets, grave accents, semicolons, "--", "- -" and double
// blanks, beside decoy columns that a rewritten name would read ("r + s" for "r - -s",
// "p q" for "p  q"), and category texts the tidy must not touch. Every form run by SQLite,
// PostgreSQL and MariaDB must give each record the model's probability, worked out here
// from the raw cells with the model's own formula.
namespace {

using codeengines::Rows;

// The positions count: the first name numbers the records, index 6 has the decoy "r + s", and the
// last is the input with missing values. Other helpers use these places, so a new name belongs in
// between only if they are adjusted.
const QStringList& quotedInputs() {
  static const QStringList names = {"it's", "say \"hi\"", "a]b [c", "back`tick", "x; DROP TABLE t", "p--q", "r - -s", "p  q"};
  return names;
}
const QString kTextField = QStringLiteral("where; -- it's");
const QString kOutput = QStringLiteral("bad's  flag");
// The first three texts get a flag each; "other" gets none, so its records score with all three
// flags false.
const QStringList kTexts = {"it's", "New  York", "a - -b", "other"};

struct QuotedRecord {
  std::vector<double> inputs;  // NAN for a missing "p  q"
  QString text;
  int bad = 0;
};

// Builds the same 300 records each time, from sines instead of random numbers, so a failure can be
// repeated.
std::vector<QuotedRecord> quotedRecords() {
  std::vector<QuotedRecord> records;
  for (int r = 0; r < 300; ++r) {
    QuotedRecord x;
    x.inputs.push_back(r + 1);  // "it's" tells the records apart in every result
    for (int k = 1; k < quotedInputs().size(); ++k) {
      // These limits have to stay equal to the FieldMin and FieldMax that quotedModels sets, for
      // instance -4 to 7 for index 1. The sine is moved into 0 to 1, so values stay within them.
      const double lo = -3.0 - k, hi = 5.0 + 2 * k;
      x.inputs.push_back(lo + (hi - lo) * (0.5 + 0.5 * std::sin(0.61 * r + 1.7 * k)));
    }
    // Every seventh record lacks its last input, 43 in all. As 7 and 4 share no factor, the gaps
    // fall on each of the four texts in turn: records 3, 10, 17 and 24 have texts 3, 2, 1 and 0.
    if (r % 7 == 3) x.inputs.back() = NAN;
    x.text = kTexts[r % kTexts.size()];
    x.bad = r % 3 == 0;
    records.push_back(x);
  }
  return records;
}

QString quotedTableSql(const std::vector<QuotedRecord>& records, const QString& l, const QString& r,
                       const QString& table = QStringLiteral("quoted")) {
  QStringList columns;
  // The inputs come first, in their own order, so that the record number is the leading column;
  // expectScores relies on that.
  for (const QString& name : quotedInputs()) columns << ado::quotedSqlName(name, l, r) + " DOUBLE PRECISION";
  columns << ado::quotedSqlName("r + s", l, r) + " DOUBLE PRECISION" << ado::quotedSqlName("p q", l, r) + " DOUBLE PRECISION"
          << ado::quotedSqlName(kTextField, l, r) + " VARCHAR(32)" << ado::quotedSqlName(kOutput, l, r) + " INTEGER";
  QStringList values;
  for (const QuotedRecord& x : records) {
    QStringList cells;
    // Seventeen significant digits bring a double back exactly, so the engines start from the same
    // numbers as quotedScore.
    for (double v : x.inputs) cells << (std::isnan(v) ? QStringLiteral("NULL") : QString::number(v, 'g', 17));
    // The decoys hold other values than the columns they resemble, 50 more in the case of "r + s",
    // so a query that reads one by mistake gets a wrong score instead of passing unnoticed.
    cells << QString::number(x.inputs[6] + 50, 'g', 17) << QString::number(x.inputs[0] * 3 - 7, 'g', 17);
    cells << "'" + QString(x.text).replace("'", "''") + "'" << QString::number(x.bad);
    values << "(" + cells.join(',') + ")";
  }
  const QString name = table == "quoted" ? table : ado::quotedSqlName(table, l, r);
  return "CREATE TABLE " + name + " (" + columns.join(", ") + ");\nINSERT INTO " + name + " VALUES " + values.join(",\n") + ";\n";
}

struct QuotedModel {
  CodeContext context;
  // Used twice: written into the SQL as the replacement for a missing "p  q", and read by
  // quotedScore for the same purpose.
  double median = 1.25;
};

// Every input continuous, "p  q" with its missing flag and median, a flag per text.
std::vector<QuotedModel> quotedModels() {
  QuotedModel m;
  CodeContext& c = m.context;
  c.View = "quoted";
  c.OutputName = kOutput;
  c.InputNames = quotedInputs();
  c.FieldMin.redim(1, quotedInputs().size() + 1);
  c.FieldMax.redim(1, quotedInputs().size() + 1);
  for (int k = 0; k < quotedInputs().size(); ++k) {
    c.FieldMin(k + 1) = k == 0 ? 1 : -3.0 - k;
    c.FieldMax(k + 1) = k == 0 ? 300 : 5.0 + 2 * k;
    const QString& name = quotedInputs()[k];
    // The missing flag goes in just before the value it belongs to. The order decides which weight
    // each row takes, and quotedScore walks the rows in the same order.
    if (k + 1 == quotedInputs().size()) c.Recode.push_back({name + "_Missing", name, ".", name, ".", ""});
    c.Recode.push_back({name, name, kContinuousValue, name, kContinuousValue,
                        k + 1 == quotedInputs().size() ? formatCodeNumber(m.median) : QStringLiteral("0")});
  }
  for (const QString& text : kTexts.mid(0, 3)) {
    const QString literal = "'" + QString(text).replace("'", "''") + "'";
    c.Recode.push_back({"w = " + text, kTextField, literal, kTextField, literal, ""});
  }
  c.TextFields = {kTextField};
  c.Prefixes = SetOutputPrefixes(false);
  // A false flag now counts -1, not the 0 of the small model, so it still contributes to the sum
  // and a writer that took it for zero would give another score.
  c.FlagFalseValue = -1;
  c.ModelName = "Korvalen_Quoted";
  // Twelve rows: eight inputs, one missing flag and three texts. With the constant the logistic
  // model has 13 coefficients, 0 to 12.
  const int n = static_cast<int>(c.Recode.size());

  QuotedModel logistic = m;
  logistic.context.Algorithm = kLogisticRegression;
  logistic.context.LogisticAlgorithm = 0;
  logistic.context.ModelCoefficients.redim(0, n);
  for (int i = 0; i <= n; ++i) logistic.context.ModelCoefficients(i) = std::sin(0.9 * i + 0.3) * 0.8;

  // A net with two hidden units. Index 0 is the constant in each set of weights, and the two model
  // coefficients turn the net's output into the logit: -0.2 + 1.3 * net.
  QuotedModel net = m;
  net.context.Algorithm = kNeuralNetwork;
  net.context.ModelCoefficients.redim(0, 1);
  net.context.ModelCoefficients(0) = -0.2;
  net.context.ModelCoefficients(1) = 1.3;
  net.context.OutputWeights.redim(0, 2);
  net.context.OutputWeights(0) = 0.15;
  net.context.OutputWeights(1) = 0.9;
  net.context.OutputWeights(2) = -1.1;
  net.context.HiddenWeights.redim(0, n, 1, 2);
  for (int i = 0; i <= n; ++i)
    for (int h = 1; h <= 2; ++h) net.context.HiddenWeights(i, h) = std::cos(0.8 * i + h) / (h + 1.0);
  return {logistic, net};
}

// The model on the raw cells: each recode row's value in order, then the formula.
double quotedScore(const QuotedModel& m, const QuotedRecord& x) {
  const CodeContext& c = m.context;
  std::vector<double> v;
  for (const RecodeRow& r : c.Recode) {
    // The index counts from 0 while the bounds count from 1, hence the k + 1 below. For a text row
    // the source is not among the inputs and k is -1, but that branch does not use it.
    const qsizetype k = c.InputNames.indexOf(r.Source);
    if (r.Value == kMissingFlagValue) {
      v.push_back(std::isnan(x.inputs[k]) ? c.FlagTrueValue : c.FlagFalseValue);
    } else if (r.Value == kContinuousValue) {
      const double raw = std::isnan(x.inputs[k]) ? m.median : x.inputs[k];
      v.push_back(2.0 * ((raw - c.FieldMin(k + 1)) / (c.FieldMax(k + 1) - c.FieldMin(k + 1)) - 0.5));
    } else {
      // The raw text is turned into an SQL literal before comparing, because the row's value is
      // stored in that form: it's has to match 'it''s'.
      v.push_back("'" + QString(x.text).replace("'", "''") + "'" == r.Value ? c.FlagTrueValue : c.FlagFalseValue);
    }
  }
  double z = 0;
  if (c.Algorithm == kLogisticRegression) {
    z = c.ModelCoefficients(0);
    for (size_t i = 0; i < v.size(); ++i) z += c.ModelCoefficients(static_cast<int64_t>(i + 1)) * v[i];
  } else {
    double net = c.OutputWeights(0);
    // The upper bound of the output weights gives the number of hidden units, so this follows the
    // model's size by itself.
    for (int64_t h = 1; h <= c.OutputWeights.ubound(); ++h) {
      double a = c.HiddenWeights(0, h);
      for (size_t i = 0; i < v.size(); ++i) a += c.HiddenWeights(static_cast<int64_t>(i + 1), h) * v[i];
      net += c.OutputWeights(h) * std::tanh(a);
    }
    z = c.ModelCoefficients(0) + c.ModelCoefficients(1) * net;
  }
  return 1 / (1 + std::exp(-z));
}

// The texts, the models and the results are matched by index, so a query has to keep the place of
// its model. Records and models are rebuilt for each test, and a test may change them freely.
class QuotedNames : public SqlForms {
 protected:
  QStringList texts(int32_t format) {
    QStringList out;
    for (const QuotedModel& m : models) out << buildSqlConversion(m.context, true, format, false);
    return out;
  }
  // Each result's rows by record: "it's" (the first column) names the record, the last
  // column is the probability.
  void expectScores(const std::vector<Rows>& got, const QStringList& queries, const std::string& engine) {
    ASSERT_EQ(got.size(), models.size()) << engine;
    for (size_t m = 0; m < models.size(); ++m) {
      const std::string what = engine + " model " + std::to_string(m) + "\n" + queries[static_cast<int>(m)].toStdString();
      ASSERT_EQ(got[m].size(), records.size()) << what;
      std::set<int> seen;
      double largest = 0;
      for (const std::vector<double>& row : got[m]) {
        const int id = static_cast<int>(std::lround(row.front()));
        // The number is checked before it is used as an index. Together with the row count above,
        // a refused duplicate means that each record appears exactly once, in whatever order the
        // engine returns them.
        ASSERT_TRUE(id >= 1 && id <= static_cast<int>(records.size()) && seen.insert(id).second) << what;
        largest = std::max(largest, std::fabs(row.back() - quotedScore(models[m], records[static_cast<size_t>(id - 1)])));
      }
      EXPECT_LT(largest, 1e-9) << what;
    }
  }
  // The table is dropped first because, unlike the in-memory database, a server keeps it from one
  // run to the next.
  static QString clientScript(const QString& head, const QString& table, const QStringList& queries) {
    QString s = head + "DROP TABLE IF EXISTS quoted;\n" + table;
    for (const QString& q : queries) s += q + ";\n" + codeengines::endOfQuery();
    return s;
  }
  std::vector<QuotedRecord> records = quotedRecords();
  std::vector<QuotedModel> models = quotedModels();
};

TEST_F(QuotedNames, TheNamesStayAsTheDataHasThem) {
  for (int32_t format : {kCodeSqlServer, kCodeSqlAccess, kCodeMySql}) {
    const QString l = format == kCodeMySql ? "`" : "[", r = format == kCodeMySql ? "`" : "]";
    for (const QString& text : texts(format)) {
      for (const QString& name : quotedInputs()) EXPECT_TRUE(text.contains(ado::quotedSqlName(name, l, r))) << name.toStdString();
      EXPECT_TRUE(text.contains(ado::quotedSqlName("Tranp  q", l, r)) && text.contains(ado::quotedSqlName("p  q_Missing", l, r)) &&
                  text.contains(ado::quotedSqlName(kTextField, l, r)) && text.contains("'New  York'") && text.contains("'a - -b'") &&
                  text.contains(ado::quotedSqlName(kOutput, l, r)))
          << text.toStdString();
      // The decoy names must not occur at all. "p q" with one blank is no part of "p  q" with two,
      // so the real name cannot trigger this.
      EXPECT_FALSE(text.contains("r + s") || text.contains("p q")) << text.toStdString();
    }
  }
}

// SQLite has no "]]" inside [...]: the bracketed forms go through the data layer's rewrite
// to "..." names, as the workbench's own store reads them.
TEST_F(QuotedNames, EveryFormScoresInSqlite) {
  const QString table = quotedTableSql(records, "\"", "\"");
  QStringList server = texts(kCodeSqlServer);
  for (QString& text : server) text = ado::sqliteDialect(text);
  expectScores(codeengines::sqliteRows(table, server), server, "SQLite, SQL Server form");
  QStringList access = texts(kCodeSqlAccess);
  for (QString& text : access) {
    // Asserted before the replacement: a replace that finds nothing changes nothing and would hide
    // a clause written differently.
    ASSERT_TRUE(text.contains("\r\nINTO\r\n\t[Korvalen_Quoted]\r\n")) << text.toStdString();
    text.replace("\r\nINTO\r\n\t[Korvalen_Quoted]\r\n", "\r\n");
    text.replace("IsNull(", "AccessIsNull(");
    text = ado::sqliteDialect(text);
  }
  expectScores(codeengines::sqliteRows(table, access), access, "SQLite, Access form");
  // SQLite reads names in grave accents, doubled ones included, so this form runs as written.
  const QStringList my = texts(kCodeMySql);
  expectScores(codeengines::sqliteRows(table, my), my, "SQLite, MySQL form");
}

TEST_F(QuotedNames, SqlServerFormScoresInPostgresql) {
  QString psql;
  QStringList arguments;
  KOR_NEED_ENGINE(codeengines::postgresArguments(psql, arguments), "a PostgreSQL server (KOR_PG_HOST) and psql");
  // PostgreSQL quotes names with double quotes, so the SQL Server form is written with these
  // instead of brackets. The settings have to be in place before texts() builds the queries; the
  // fixture resets them afterwards.
  programSettings().OverwriteBrackets = true;
  SaveSetting("Settings", "txtLeftBracket", "\"");
  SaveSetting("Settings", "txtRightBracket", "\"");
  const QStringList queries = texts(kCodeSqlServer);
  // Without ON_ERROR_STOP psql would carry on after a failed statement, and a broken table or
  // query would show up only as odd results.
  const QString script = clientScript("\\set ON_ERROR_STOP on\n", quotedTableSql(records, "\"", "\""), queries);
  expectScores(codeengines::clientRows(psql, arguments, script, QLatin1Char('|')), queries, "PostgreSQL");
}

TEST_F(QuotedNames, MySqlFormScoresInMariadb) {
  QString client;
  QStringList arguments;
  KOR_NEED_ENGINE(codeengines::mariadbArguments(client, arguments), "a MariaDB server (KOR_MYSQL_HOST) and its client");
  arguments << "-D" << qEnvironmentVariable("KOR_MYSQL_DATABASE");
  const QStringList queries = texts(kCodeMySql);
  const QString script = clientScript(QString(), quotedTableSql(records, "`", "`"), queries);
  expectScores(codeengines::clientRows(client, arguments, script, QLatin1Char('\t')), queries, "MariaDB");
}

// A view named after its file: unquoted, credit.csv would be table csv of a database credit.
TEST_F(QuotedNames, MySqlFormReadsADottedTableInMariadb) {
  QString client;
  QStringList arguments;
  KOR_NEED_ENGINE(codeengines::mariadbArguments(client, arguments), "a MariaDB server (KOR_MYSQL_HOST) and its client");
  arguments << "-D" << qEnvironmentVariable("KOR_MYSQL_DATABASE");
  for (QuotedModel& m : models) m.context.View = "quoted.csv";
  const QStringList queries = texts(kCodeMySql);
  for (const QString& text : queries) EXPECT_TRUE(text.contains("FROM\r\n\t`quoted.csv`")) << text.toStdString();
  // The script is put together here because clientScript drops the table under the fixed name
  // "quoted"; this one needs its dotted name quoted in both statements.
  QString script = "DROP TABLE IF EXISTS `quoted.csv`;\n" + quotedTableSql(records, "`", "`", "quoted.csv");
  for (const QString& q : queries) script += q + ";\n" + codeengines::endOfQuery();
  expectScores(codeengines::clientRows(client, arguments, script, QLatin1Char('\t')), queries, "MariaDB");
}

}  // namespace
