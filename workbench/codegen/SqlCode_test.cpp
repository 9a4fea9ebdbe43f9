// The SQL writer's texts: the clamped tanh in both forms (and its values in SQLite), names
// quoted so that none can end its brackets, the efficient SQL Server form of a small
// logistic model to the byte, the forms each dialect gets, and the question and key prompt.
#include "workbench/codegen/SqlCode.h"

#include "platform/MsgBox.h"
#include "platform/Settings.h"
#include "platform/testing/QStringPrinter.h"
#include "platform/testing/Responders.h"
#include "shell/ProgramSettings.h"
#include "workbench/setup/Workbench.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>

namespace {

const QString CRLF = QStringLiteral("\r\n");

// Evaluates one expression as a one-row SELECT in a fresh in-memory database. The result stays NAN
// when the statement fails to prepare or step, and NAN is near no number, so the caller's
// EXPECT_NEAR fails too. A NULL result would read as 0. The statement is finalized first because
// sqlite3_close refuses a connection that still has one.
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

TEST(SqlTanh, BothFormsAsWritten) {
  EXPECT_EQ(getSQLTanh("h", 1), "(IIF(h > 20,1,(IIF(h < -20,-1,(Exp(h) - Exp(-h)) / (Exp(h) + Exp(-h))))))");
  EXPECT_EQ(getSQLTanh("h", 2), "( CASE\r\n\tWHEN h > 20 THEN 1\r\n\tWHEN h < -20 THEN -1\r\n\tELSE (Exp(h) - Exp(-h)) / "
                                "(Exp(h) + Exp(-h))\r\n\tEND )");
}

TEST(SqlTanh, IsHeldAtOneBeyondTwentyAndTanhBetween) {
  // tanh(0.5) = 0.46211715726000974 (closed form (e - 1) / (e + 1) with e = exp(1)).
  struct Case { const char* x; double expected; };
  // Kind 1 is the nested IIF, kind 2 the CASE. The 800 case needs the clamp: Exp(800) overflows a
  // double, so the plain quotient would be infinity over infinity.
  for (int16_t kind : {1, 2})
    for (const Case& k : {Case{"25", 1.0}, {"-25", -1.0}, {"800", 1.0}, {"0.5", 0.46211715726000974}, {"-0.5", -0.46211715726000974}}) {
      // The brackets matter because the argument is pasted in as text: a bare -25 after the minus
      // in Exp(-h) would read as --25, and "--" starts a comment in SQL.
      const double v = sqliteValue(getSQLTanh(QStringLiteral("(%1)").arg(k.x), kind));
      EXPECT_NEAR(v, k.expected, 1e-15) << k.x << " kind " << kind;
    }
}

TEST(SqlName, AClosingBracketInsideIsDoubled) {
  struct Case { const char* name; const char* left; const char* right; const char* expected; };
  // Only the closing mark is doubled, so "a[b" keeps its single "[". With the backtick and the
  // double quote, opening and closing marks are the same character, so one inside the name is
  // doubled.
  for (const Case& k : {Case{"Age", "[", "]", "[Age]"}, {"a]b", "[", "]", "[a]]b]"}, {"a`b", "`", "`", "`a``b`"},
                        {"say \"x\"", "\"", "\"", "\"say \"\"x\"\"\""}, {"a[b", "[", "]", "[a[b]"}})
    EXPECT_EQ(sqlName(k.name, k.left, k.right), k.expected) << k.name;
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
  c.FieldMin.redim(1, 2);
  c.FieldMax.redim(1, 2);
  c.FieldMin(1) = 18;
  c.FieldMax(1) = 70;
  // The 33 in Age's row does not show up in the expected text below. A last entry is written in
  // the recoding test, where Income has 45000 and also a row that tests for ".".
  c.Recode = {{"Age", "Age", "AllRarorOze", "Age", "AllRarorOze", "33"},
              {"Region_East", "Region", "'East'", "Region", "'East'", ""}};
  // Index 0 is the intercept, 1 belongs to Age and 2 to Region_East, in the order of the Recode
  // rows.
  c.ModelCoefficients.redim(0, 2);
  c.ModelCoefficients(0) = -0.5;
  c.ModelCoefficients(1) = 0.25;
  c.ModelCoefficients(2) = 1.5;
  c.Prefixes = SetOutputPrefixes(false);
  c.PrimaryKeyName = "ApplicantID";
  return c;
}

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
  // As a member it is built before SetUp runs and destroyed after TearDown, so both resets happen
  // while it is in place.
  ScopedSettingsStore store;
};

TEST_F(SqlForms, EfficientSqlServerLogisticToTheByte) {
  // The first SELECT puts the key, Age and the region flag into #TABLE1, the second scores from
  // it, and the table is then dropped. Age is scaled to -1 at 18 and 1 at 70. For Age 44 in the
  // East the scaled age is 0, the sum is -0.5 + 0 + 1.5 = 1, and the probability is 1 / (1 +
  // exp(-1)), about 0.731.
  const QStringList lines = {
      "", "", "/* USE YOUR_DATABASE_NAME_HERE */", "", " /*",
      "This SQL code is a logistic regression model trained with the BFGS algorithm.", "*/", "", "", "SELECT",
      "\t[ApplicantID],", "\t /* unchanged variables */", "\t[Age],", "", "\t /* classifier flag */",
      "\t( CASE WHEN [Region] = 'East' THEN 1 ELSE 0 END) AS [Region_East]", "INTO #TABLE1", "FROM", "\t[credit]", "",
      "", "SELECT", "\t#TABLE1.[ApplicantID],", "", "\t1 / (1 + Exp(-1 * ", "\t(", "\t-0.5 +",
      "\t(0.25 * (2.0 * (([Age] - 18.0) / (70.0 - 18.0) - 0.5))) + ", "\t(1.5 * ([Region_East]))", "\t)", "\t))",
      "\t AS [Prob_Bad]", " /* INTO", "\t[Korvalen_Logistic] */ ", "FROM", "\t#TABLE1", "", "", "DROP TABLE #TABLE1"};
  EXPECT_EQ(buildSqlConversion(smallLogistic(), true, kCodeSqlServer, true), lines.join(CRLF));
}

TEST_F(SqlForms, EachDialectsOwnForm) {
  const CodeContext c = smallLogistic();
  const QString access = buildSqlConversion(c, true, kCodeSqlAccess, false);
  EXPECT_FALSE(access.contains("/*")) << "Access has no comments";
  EXPECT_TRUE(access.contains("IIF([Region] = 'East',1,0) AS [Region_East]")) << access.toStdString();
  EXPECT_TRUE(access.contains("\r\nINTO\r\n\t[Korvalen_Logistic]\r\nFROM(")) << "its make-table clause is active";
  EXPECT_TRUE(access.startsWith("\r\n\r\nSELECT\r\n\tA.*,")) << "one more blank line before the output SELECT";

  // The last argument asks for the efficient form here, yet MySQL is expected to give the nested
  // SELECT that ends in ")A".
  const QString my = buildSqlConversion(c, true, kCodeMySql, true);
  // In MySQL 18.0 is an exact decimal and 18.0E0 a floating number, so the E0 makes the division a
  // floating one.
  EXPECT_TRUE(my.contains("(`Age` - 18.0E0) / (70.0E0 - 18.0E0)")) << "floating bounds: " << my.toStdString();
  EXPECT_TRUE(my.contains(" /* INTO\r\n\t`Korvalen_Logistic` */ ")) << my.toStdString();
  EXPECT_FALSE(my.contains("#TABLE")) << "MySQL always nested";
  EXPECT_TRUE(my.endsWith(")A"));

  CodeContext zero = c;
  zero.FieldMin(1) = 0;
  zero.FieldMin(1) = -5;
  // Subtracting a negative minimum is written as an addition, in the numerator and in the range:
  // 70 - (-5) becomes 70.0 + 5.0.
  EXPECT_TRUE(buildSqlConversion(zero, true, kCodeSqlServer, false).contains("(([Age] + 5.0) / (70.0 + 5.0) - 0.5)"));
  // A minimum of zero drops out of both places, while the brackets around what is left stay.
  zero.FieldMin(1) = 0;
  EXPECT_TRUE(buildSqlConversion(zero, true, kCodeSqlServer, false).contains("(([Age]) / (70.0) - 0.5)"));
  EXPECT_TRUE(buildSqlConversion(zero, true, kCodeMySql, false).contains("((`Age`) / (70.0E0) - 0.5)"));
}

TEST_F(SqlForms, ARecodingOnlyRunMakesItsTableInEveryDialect) {
  CodeContext c = smallLogistic();
  c.Algorithm = kDataRecoding;
  c.Recode.push_back({"Income_Missing", "Income", ".", "Income", ".", ""});
  c.Recode.push_back({"Income", "Income", "AllRarorOze", "Income", "AllRarorOze", "45000"});
  // The filter has a real condition, so the missing WHERE below cannot be put down to an empty
  // filter.
  c.Filter.UseSubPop = true;
  c.Filter.Conditions = {{"Age", ">", "30"}};
  const QString server = buildSqlConversion(c, false, kCodeSqlServer, true);
  EXPECT_TRUE(server.contains("\tSELECT") == false);
  EXPECT_TRUE(server.contains("\r\nINTO\r\n\t[Korvalen_Logistic]\r\nFROM\r\n\t[credit]")) << server.toStdString();
  EXPECT_TRUE(server.contains("( CASE WHEN [Income] IS NULL THEN 45000 ELSE [Income] END) AS [TranIncome]"));
  EXPECT_TRUE(server.contains("\t[Age],\r\n\t[Bad],")) << "the output is the last unchanged variable";
  EXPECT_FALSE(server.contains("WHERE")) << "no filter";
  EXPECT_FALSE(server.contains("#TABLE")) << "never the efficient form";
  // MySQL has no SELECT ... INTO for making a table, so the table comes from CREATE TABLE ... AS
  // in front of the SELECT.
  const QString my = buildSqlConversion(c, false, kCodeMySql, false);
  EXPECT_TRUE(my.contains("\r\nCREATE TABLE `Korvalen_Logistic` AS\r\nSELECT\r\n")) << my.toStdString();
  EXPECT_FALSE(my.contains("INTO"));
  EXPECT_TRUE(buildSqlConversion(c, false, kCodeSqlAccess, false).contains("IIF(IsNull( [Income]),1,0) AS [Income_Missing]"));
}

TEST_F(SqlForms, NamesAndTheViewCannotLeaveTheirBrackets) {
  CodeContext c = smallLogistic();
  c.View = "my]view";
  // Names arrive raw and must have their "]" doubled. The category arrives as a finished literal
  // with its quote already doubled and must come out unchanged.
  c.Recode[1] = {"Region]x", "Reg]ion", "'Ea''st'", "Reg]ion", "'Ea''st'", ""};
  const QString text = buildSqlConversion(c, true, kCodeSqlServer, false);
  EXPECT_TRUE(text.contains("\t[my]]view]")) << text.toStdString();
  EXPECT_TRUE(text.contains("[Reg]]ion] = 'Ea''st' THEN 1")) << text.toStdString();
  EXPECT_TRUE(text.contains("([Region]]x])")) << text.toStdString();
}

TEST_F(SqlForms, TheEfficientQuestionAndTheKeyPrompt) {
  struct Case {
    int32_t format;
    bool ensemble;
    int answer;        // to the question, 0: no question expected
    const char* key;   // typed at the prompt
    bool efficient;
  };
  // Only SQL Server for a single model raises the question. An ensemble member gets the efficient
  // form unasked, and the other two dialects get the nested one. An empty key is accepted as typed
  // and gives "[]" in the text.
  for (const Case& k : {Case{kCodeSqlServer, false, vbYes, "ID", true}, {kCodeSqlServer, false, vbYes, "", true},
                        {kCodeSqlServer, false, vbNo, nullptr, false}, {kCodeSqlServer, true, 0, nullptr, true},
                        {kCodeMySql, false, 0, nullptr, false}, {kCodeSqlAccess, false, 0, nullptr, false}}) {
    // A new responder for each case, so that prompts() holds this case's questions alone.
    ScopedMsgBoxResponder boxes;
    if (k.answer) boxes.answer(k.answer);
    if (k.key) boxes.answerText(QString::fromLatin1(k.key));
    CodeContext c = smallLogistic();
    c.EnsembleMode = k.ensemble;
    c.EnsembleMember = 2;
    // The starting text tells a callback that was not called from one called with an empty key.
    QString kept = "untouched";
    c.KeepPrimaryKey = [&](const QString& key) { kept = key; };
    const QString text = GetSQLConversion(c, true, true, true, k.format);
    QStringList expected;
    if (k.answer) expected << "There are 2 versions of the SQL code, do you want Efficient SQL code?";
    if (k.key) expected << "Enter database primary key";
    // The whole list is compared, so the order counts too: the question on the form comes before
    // the key prompt.
    EXPECT_EQ(boxes.prompts(), expected) << k.format;
    EXPECT_EQ(text.contains("#TABLE1"), k.efficient) << k.format;
    EXPECT_EQ(kept, k.key ? QString::fromLatin1(k.key) : QString("untouched"));
    if (k.key) {
      EXPECT_TRUE(text.contains(QStringLiteral("\t[%1],").arg(k.key))) << text.toStdString();
    }
    // The member's number goes into the temporary table's name, so two members' tables are named
    // apart.
    if (k.ensemble) {
      EXPECT_TRUE(text.contains("INTO #TABLE1_2") && text.startsWith("\r\n\r\n/* ---- MODEL NUMBER 2 ---- */"));
    }
  }
}

TEST_F(SqlForms, AFailureReportsAndGivesNoText) {
  ScopedMsgBoxResponder boxes;
  CodeContext c = smallLogistic();
  // The Recode rows still name Age, so the writer finds a variable with no matching input. The
  // failure must end in one message and an empty text, not in an exception.
  c.InputNames = {"Other"};
  EXPECT_EQ(GetSQLConversion(c, true, true, true, kCodeMySql), "");
  EXPECT_EQ(boxes.prompts(), QStringList{"Error in Sub GetSQLConversion\nAge is not an input"});
}

}  // namespace

namespace {
TEST(SqlFilter, AFilterWithoutConditionsWritesNoClause) {
  CodeContext c = smallLogistic();
  // The filter is switched on but has no conditions. The text must close right after the view,
  // without a WHERE that has nothing behind it.
  c.Filter.UseSubPop = true;
  const QString text = buildSqlConversion(c, true, kCodeSqlServer, false);
  EXPECT_FALSE(text.contains("WHERE")) << text.toStdString();
  EXPECT_TRUE(text.endsWith("\t[credit]\r\n)A")) << text.toStdString();
}
}  // namespace
