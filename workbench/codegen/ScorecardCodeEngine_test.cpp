// The scorecard's SAS step: its drop and keep lists, the calibration constants, the score
// with its constant K, the two options and the konst worked by hand for both good/bad codes.
#include "workbench/codegen/ScorecardCode.h"

#include "platform/Settings.h"
#include "platform/testing/SqlDialectCheck.h"
#include "platform/testing/Responders.h"
#include "core/ProgramSettings.h"
#include "workbench/codegen/CodeEngines_test.h"
#include "workbench/codegen/TransformCode.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <cmath>
#include <stdexcept>
#include "platform/testing/Engines.h"

namespace {

// The smallest record both writers can read, with one variable and hand-picked constants. Only row
// 0 of SplineCode, the SAS text, is filled; twoVariables adds the SQL rows. The array bounds
// matter: weights and variables count from 1, score names from 0.
CodeContext oneVariable(double weight, double population, const char* goodBad) {
  CodeContext c;
  c.View = "credit";
  c.OutputName = "Bad";
  c.Prefixes = SetOutputPrefixes(false);
  c.ScorecardVars = {"Age"};
  c.ModelCoefficients.redim(0, 1);
  c.ModelCoefficients(1) = weight;
  ScorecardModel& m = c.Scorecard;
  m.Stored = true;
  m.PopulationValue = population;
  // Log odds, so the headings must differ from the wording used for scale 0.
  m.SplineScale = 1;
  m.SplineCode.redim(0, 3, 1, 1);
  m.SplineCode(0, 1) = " /* LOG ODDS Age */\r\n IF Age < 30 THEN Prob_Age = 0.5;";
  m.ScoreName.redim(0, 0);
  m.ScoreName(0) = "Model_Bad";
  m.TransformCoefficients.redim(0, 1);
  m.TransformCoefficients(0) = -0.25;
  m.TransformCoefficients(1) = 1.5;
  // Not 1, so that the correction for sampling changes the results and a missing multiplier would
  // show.
  m.GoodMultiplier = 4;
  m.GoodBadCode = goodBad;
  m.ScoreAtStandardOdds = 600;
  m.StandardOdds = 60;
  m.PointsToDoubleOdds = 20;
  m.ScoreSplineCode.redim(0, 3);
  m.ScoreSplineCode(0) = " /* PROBABILITY Model_Bad */\r\n IF Model_Bad < 1 THEN Prob_Model_Bad = 0.1;";
  return c;
}

TEST(ScorecardSas, AOneVariableStep) {
  CodeContext c = oneVariable(2.0, -1.75, "2");
  c.Filter.UseSubPop = true;
  // Age is already a scorecard variable and Income comes twice, so the keep list may gain Income
  // once and nothing else.
  c.Filter.Conditions = {{"Age", ">", "20"}, {"Income", ">", "1000"}, {"Income", "<", "90000"}};
  const QString text = writeScorecardSAS(c);
  EXPECT_TRUE(text.startsWith(" /* \r\n\tThis SAS® code generates a probability")) << text.toStdString();
  EXPECT_TRUE(text.contains("\r\n\tA B C M \r\n\talpha_1-alpha_1\r\n\tProb_Age\r\n\tScore_Age\r\n\t);\r\n\r\n SET credit\r\n"
                            "\t(keep = \r\n\tAge\r\n\tIncome\r\n\tBad\r\n\t);\r\n\r\n\r\n"))
      << "a filter field listed once, the output last: " << text.toStdString();
  // Covers the constants as text: a whole number is written without decimals, and the good/bad
  // code exactly as stored.
  EXPECT_TRUE(text.contains("\t good_multiplier = 4 ; \t /* how should we")) << text.toStdString();
  EXPECT_TRUE(text.contains("\t kor_gb = 2 ; \t\t /* higher target")) << text.toStdString();
  EXPECT_TRUE(text.contains(" /* STEP 2 - Convert the inputs to log odds using linear splines */\r\n\t\r\n"
                            "\t /* --- population log odds = -1.75 ---*/\r\n\t\r\n\t /* LOG ODDS Age */\r\n\t IF Age < 30"))
      << text.toStdString();
  // K = 2 * -1.75 = -3.5: minus in the sum, a plus sign in option 2's coeff line.
  EXPECT_TRUE(text.contains("\t Model_Bad = \r\n\t (Prob_Age * 2)+\r\n\t -3.5\r\n\t ;")) << text.toStdString();
  EXPECT_TRUE(text.contains(" coeff = beta0 + (( Model_Bad +3.5 ) * beta1 ) ;")) << text.toStdString();
  EXPECT_TRUE(text.contains("\t n = 1;\t/* number of variables in model */")) << text.toStdString();
  EXPECT_TRUE(text.contains("\t Score_Age\t = C + ( M * alpha_1 * Prob_Age ) ;")) << text.toStdString();
  // The sum of points has to end with konst and the step with Run, with no line break after it.
  EXPECT_TRUE(text.contains("\t Korvalen_Calibrated_Score2 = \r\n\t Score_Age + \r\n\t konst ; \r\n\t\r\n\t\r\n Run;"))
      << text.toStdString();
}

// Weight and population value play no part in konst, so 1 and 0 will do.
TEST(ScorecardSas, KonstByHandForBothGoodBadCodes) {
  // 600 + 20 ln(4 / 60) / ln 2 = 521.8621880878 and 600 - 20 ln(4 * 60) / ln 2 = 441.8621880878
  // (worked with a calculator).
  EXPECT_NEAR(scorecardKonst(oneVariable(1, 0, "2").Scorecard), 521.8621880878, 1e-9);
  EXPECT_NEAR(scorecardKonst(oneVariable(1, 0, "1").Scorecard), 441.8621880878, 1e-9);
  // The value also appears in the step as a comment beside the konst line, where SAS works it out
  // itself.
  EXPECT_TRUE(writeScorecardSAS(oneVariable(1, 0, "1")).contains("/* (= 441.86218808783  ) */"));
}

// Short prefixes must reach the names the writer builds. The spline text is stored ready-made, so
// the test has to replace it by hand before it can ask that Prob_Age is gone.
TEST(ScorecardSas, ShortNamesAndNoStoredScorecard) {
  CodeContext c = oneVariable(1, 0, "2");
  c.Prefixes = SetOutputPrefixes(true);
  c.Scorecard.ScoreName(0) = "M_Bad";
  c.Scorecard.SplineCode(0, 1) = " /* LOG ODDS Age */\r\n IF Age < 30 THEN P_Age = 0.5;";
  const QString text = writeScorecardSAS(c);
  EXPECT_FALSE(text.contains("Prob_Age"));
  EXPECT_TRUE(text.contains("\t S_Age\t = C + ( M * alpha_1 * P_Age ) ;"));
  EXPECT_TRUE(text.contains("  P_M_Bad = 1 - prob_bad;"));
  // A fresh record has not been marked as stored, which is what the exception depends on.
  c.Scorecard = ScorecardModel();
  EXPECT_THROW(writeScorecardSAS(c), std::runtime_error);
}

}  // namespace


namespace {

using codeengines::naturalLog;

// The two points of a spline, indexed from 1; used for the positions as well as for the shares.
Array1<double> profile(double a, double b) {
  Array1<double> v(1, 2);
  v(1) = a;
  v(2) = b;
  return v;
}

// Age and Income splined in probability from two-point profiles (Age 20 to 60: 0.1 to 0.3;
// Income 10000 to 50000: 0.4 to 0.2), weights 1.5 and -2, population 0.25.
CodeContext twoVariables(const char* goodBad) {
  // Starts from the one-variable record and replaces whatever depends on the number of variables.
  // Spline text is generated for formats 2 and 3 only, so this context is meant for the SQL
  // writer.
  CodeContext c = oneVariable(1.5, 0.25, goodBad);
  c.ScorecardVars = {"Age", "Income"};
  c.ModelCoefficients.redim(0, 2);
  c.ModelCoefficients(1) = 1.5;
  c.ModelCoefficients(2) = -2;
  ScorecardModel& m = c.Scorecard;
  m.SplineScale = 0;
  m.SplineCode.redim(0, 3, 1, 2);
  // Names count from 0 here, unlike the weights and spline columns of the same variables.
  Array1<QString> names(0, 1);
  names(0) = "Age";
  names(1) = "Income";
  // The format number doubles as the row of SplineCode, which is how writeScorecardSQL finds the
  // text again.
  for (int32_t format : {2, 3}) {
    int16_t scale = 0;
    m.SplineCode(format, 1) = generateMIVprobsSQLcode(format, false, names, "Age", profile(20, 60), profile(0.1, 0.3), false, 0, scale);
    m.SplineCode(format, 2) =
        generateMIVprobsSQLcode(format, false, names, "Income", profile(10000, 50000), profile(0.4, 0.2), false, 0, scale);
  }
  return c;
}

// The two variables and Residence, a text whose empty category (0.3) holds the records whose
// Residence is missing, NULL in the table; Owner 0.1, Parents 0.2, Tenant 0.25; weight 0.8.
CodeContext withResidence(const char* goodBad) {
  CodeContext c = twoVariables(goodBad);
  c.ScorecardVars = {"Age", "Income", "Residence"};
  c.ModelCoefficients.redim(0, 3);
  c.ModelCoefficients(1) = 1.5;
  c.ModelCoefficients(2) = -2;
  c.ModelCoefficients(3) = 0.8;
  ScorecardModel& m = c.Scorecard;
  // Filled on the side, because the Age and Income text still has to be copied out of the record's
  // own array before that is replaced.
  Array2<QString> code(0, 3, 1, 3);
  for (int32_t format : {2, 3})
    for (int j = 1; j <= 2; ++j) code(format, j) = m.SplineCode(format, j);
  Array1<QString> names(0, 2);
  names(0) = "Age";
  names(1) = "Income";
  names(2) = "Residence";
  // Categories are numbered from 1 and their texts listed from 0, hence k - 1. Category 1 is the
  // empty text that stands for a missing Residence.
  BinVariable marker;
  marker.kind = BinVariableKind::MarkerCategory;
  marker.categoryText = [](int k) { return QStringList{"", "Owner", "Parents", "Tenant"}.value(k - 1); };
  Array1<double> categories(1, 4), shares(1, 4);
  const double share[] = {0.3, 0.1, 0.2, 0.25};
  for (int k = 1; k <= 4; ++k) {
    categories(k) = k;
    shares(k) = share[k - 1];
  }
  for (int32_t format : {2, 3}) {
    int16_t scale = 0;
    code(format, 3) = generateMIVprobsSQLcode(format, false, names, "Residence", categories, shares, false, 0, scale, marker);
  }
  m.SplineCode = code;
  return c;
}

double residenceShare(const QString& residence) {
  return residence == "Owner" ? 0.1 : residence == "Parents" ? 0.2 : residence == "Tenant" ? 0.25 : 0.3;
}

// The four values in the order the generated query adds them: sampled is the plain logistic of
// coeff, real the probability after the correction for sampling.
struct HandWorked {
  double coeff, sampled, real, score;
};

// An independent calculation to hold the SQL against. The constant K is left out because it
// cancels in coeff. For Age 30 and Income 20000 the shares are 0.15 and 0.35, so coeff is -0.25 +
// 1.5 * (0.225 - 0.7) = -0.9625 and the sampled probability 0.276. A residence of 0 removes the
// third term.
HandWorked handWorked(const char* goodBad, double ageValue, double incomeValue, double residence = 0) {
  // The clamps stand for the flat ends of the splines: Age 70 would extrapolate to 0.35 and is
  // held at 0.3, Income 5000 would give 0.425 and is held at 0.4.
  const double age = std::clamp(0.1 + (ageValue - 20) * 0.2 / 40, 0.1, 0.3);
  const double income = std::clamp(0.4 - (incomeValue - 10000) * 0.2 / 40000, 0.2, 0.4);
  const double coeff = -0.25 + 1.5 * (1.5 * age - 2 * income + 0.8 * residence);
  const double p1 = 1 / (1 + std::exp(-coeff));
  const double g = 4;
  // For code 1 the probability is that of bad and is corrected directly; for code 2 it is that of
  // good, so the correction is made on 1 - p1 and turned back.
  const double real = goodBad[0] == '1' ? 1 / (1 + g * (1 / p1 - 1)) : 1 - 1 / (1 + g * (1 / (1 - p1) - 1));
  const double bad = goodBad[0] == '1' ? real : 1 - real;
  const double score = 600 + std::log((1 / bad - 1) / 60) * 20 / std::log(2.0);
  return {coeff, p1, real, score};
}

// Settings are reset before and after each test, since the PostgreSQL test changes the brackets
// the writer uses. GoogleTest builds the store member before SetUp and destroys it after TearDown,
// so it exists during both resets.
class ScorecardSql : public ::testing::Test {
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

// Checks the text alone, without an engine: the notice for format 1, then brackets for SQL Server
// and backticks for MySQL.
TEST_F(ScorecardSql, AccessGetsTheNoticeAndTheDialectsTheirForms) {
  const CodeContext c = twoVariables("2");
  EXPECT_EQ(writeScorecardSQL(c, 1), "Too complicated for Access!");
  const QString server = writeScorecardSQL(c, 2);
  EXPECT_TRUE(server.contains("\t /* Set the sampled probability */\r\n\tCASE")) << server.toStdString();
  EXPECT_TRUE(server.contains("\t4 AS [good_multiplier],\r\n")) << server.toStdString();
  EXPECT_TRUE(server.contains("\t20 AS [kor_z],\r\n\r\n")) << "every calibration column ends with a comma";
  // K = (1.5 - 2) * 0.25 = -0.125: a plus sign after the subtraction, the minus kept in the sum.
  EXPECT_TRUE(server.contains("\t-0.125\r\n\t)\r\n\t +0.125 ) * 1.5)")) << server.toStdString();
  const QString my = writeScorecardSQL(c, 3);
  // This heading belongs to the SQL Server form only.
  EXPECT_FALSE(my.contains("Set the sampled probability"));
  EXPECT_TRUE(my.contains("AS `Prob1_Model_Bad`")) << my.toStdString();
  EXPECT_FALSE(my.contains("["));
}

// Per record by hand: the splines, coeff = beta0 + beta1 * sum, the logistic, the real
// probability for the sampling ratio g, then x + ln((1/b - 1) / y) * z / ln 2.
TEST_F(ScorecardSql, RunsInSqliteAsWorkedByHand) {
  sqlite3* db = nullptr;
  sqlite3_open(":memory:", &db);
  // Supplies the log function the statement calls, so the test does not depend on how SQLite was
  // built.
  sqlite3_create_function(db, "log", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, naturalLog, nullptr, nullptr);
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE credit (Age INTEGER, Income INTEGER); INSERT INTO credit VALUES (30, 20000), (70, 5000), (45, 45000);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  struct Row { double age, income; };
  // The same records as inserted above, in the same order. The second lies beyond the ends of both
  // splines and so tests their flat parts.
  const Row rows[] = {{30, 20000}, {70, 5000}, {45, 45000}};
  for (const char* goodBad : {"1", "2"}) {
    QString text = writeScorecardSQL(twoVariables(goodBad), 2);
    // SQLite has no USE statement, so the line is taken out before the text is prepared.
    text.remove("USE YOUR_DATABASE_NAME_HERE");
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = text.toUtf8();
    ASSERT_EQ(sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db) << sql.constData();
    int r = 0;
    const int columns = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
      // r moves on here, so the messages below number the rows from 1.
      const Row& x = rows[r++];
      const HandWorked want = handWorked(goodBad, x.age, x.income);
      // The real probability and the calibrated score are the last two columns of the outermost
      // SELECT, so counting from the end works whatever the table and splines put before them.
      EXPECT_NEAR(sqlite3_column_double(st, columns - 2), want.real, 1e-12) << goodBad << " row " << r;
      EXPECT_NEAR(sqlite3_column_double(st, columns - 1), want.score, 1e-9) << goodBad << " row " << r;
    }
    // Without this count a query that returned no rows would pass.
    EXPECT_EQ(r, 3);
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
}

// The demo table per ApplicantID: coeff, the sampled and the real probability and the
// calibrated score (the last four columns) against the hand formula above, for both good/bad
// codes without and then with Residence.
void expectHandWorked(const std::vector<codeengines::Rows>& got, const std::vector<sasreadback::Record>& records,
                      const char* engine) {
  ASSERT_EQ(got.size(), 4u) << engine;
  // Engines may return rows in any order, so records are looked up by ApplicantID, the first
  // column. The map points into records, which outlives it.
  std::map<int, const sasreadback::Record*> byId;
  for (const sasreadback::Record& r : records) byId[r.at("ApplicantID").toInt()] = &r;
  // The callers must pass their four results in this order: both codes without Residence, then
  // both with it.
  const char* codes[] = {"1", "2", "1", "2"};
  for (int k = 0; k < 4; ++k) {
    int noResidence = 0;
    ASSERT_EQ(got[k].size(), records.size()) << engine;
    double worst[4] = {0, 0, 0, 0};
    int missing = 0;
    for (const std::vector<double>& row : got[k]) {
      // Guards the indexing from the end of the row that follows.
      ASSERT_GE(row.size(), 16u);
      const sasreadback::Record& r = *byId.at(static_cast<int>(row[0]));
      // The profiles have no missing bin: a missing income takes the first bin's 0.4, as the
      // window scores it (an income of 10000 or less).
      missing += r.at("Income").isEmpty();
      noResidence += r.at("Residence").isEmpty();
      const double income = r.at("Income").isEmpty() ? 10000 : r.at("Income").toDouble();
      // The first two results come from contexts without Residence, so its term is set to 0 for
      // them.
      const HandWorked want = handWorked(codes[k], r.at("Age").toDouble(), income, k < 2 ? 0.0 : residenceShare(r.at("Residence")));
      const double expected[4] = {want.coeff, want.sampled, want.real, want.score};
      for (int c = 0; c < 4; ++c) {
        const double d = std::fabs(row[row.size() - 4 + c] - expected[c]);
        // Needs its own check: a comparison with NaN is false, so neither the maximum below nor
        // the limits at the end would notice one.
        EXPECT_FALSE(std::isnan(d)) << engine << " record " << row[0] << " column " << c;
        // Prints each new largest difference per column, which leads to the record behind a failed
        // limit.
        if (d > worst[c])
          std::cerr << engine << " record " << row[0] << " column " << c << ": " << row[row.size() - 4 + c] << " for "
                    << expected[c] << "\n";
        worst[c] = std::max(worst[c], d);
      }
    }
    // Makes sure the table really contains the missing values that these cases are about.
    EXPECT_GT(missing, 0) << "the demo table has missing incomes";
    EXPECT_GT(noResidence, 0) << "the demo table has missing (NULL) residences";
    EXPECT_LT(worst[0], 1e-7) << engine << " coeff, kor_gb " << codes[k] << (k < 2 ? "" : ", with Residence");
    EXPECT_LT(worst[1], 1e-7) << engine << " sampled probability, kor_gb " << codes[k] << (k < 2 ? "" : ", with Residence");
    EXPECT_LT(worst[2], 1e-7) << engine << " real probability, kor_gb " << codes[k] << (k < 2 ? "" : ", with Residence");
    // The score has a wider limit because an error in coeff grows on the way to it, by 20 / ln 2
    // or about 29.
    EXPECT_LT(worst[3], 1e-4) << engine << " calibrated score, kor_gb " << codes[k] << (k < 2 ? "" : ", with Residence");
  }
}

// Runs the SQL Server text in SQLite, which accepts the square brackets; the dialect check covers
// what SQLite would let through.
TEST_F(ScorecardSql, ServerFormInSqliteOnTheDemoTable) {
  const std::vector<sasreadback::Record> records = sasreadback::readCredit();
  QStringList queries;
  // The order of the contexts is the one expectHandWorked assumes.
  for (const CodeContext& c : {twoVariables("1"), twoVariables("2"), withResidence("1"), withResidence("2")}) {
    const QString text = writeScorecardSQL(c, 2);
    // SQLite takes much SQL Server refuses: the text keeps T-SQL's own rules as well.
    EXPECT_EQ(sqlDialectProblems(text, ado::SqlDialect::SqlServer).join('\n'), QString()) << text.toStdString();
    // remove() changes the string it is called on, so it works on a copy.
    queries << QString(text).remove("USE YOUR_DATABASE_NAME_HERE");
  }
  expectHandWorked(codeengines::sqliteRows(codeengines::creditTableSql(records, "credit", "[", "]"), queries), records, "SQLite");
}

// Runs the SQL Server form in PostgreSQL by replacing the brackets with double quotes, which shows
// that the bracket settings reach the names in the statement.
TEST_F(ScorecardSql, ServerFormInPostgresqlWithQuoteBrackets) {
  QString psql;
  QStringList arguments;
  KOR_NEED_ENGINE(codeengines::postgresArguments(psql, arguments), "a PostgreSQL server (KOR_PG_HOST) and psql");
  // Must be set before the statements are written, as the writer asks for the brackets on each
  // call.
  programSettings().OverwriteBrackets = true;
  SaveSetting("Settings", "txtLeftBracket", "\"");
  SaveSetting("Settings", "txtRightBracket", "\"");
  const std::vector<sasreadback::Record> records = sasreadback::readCredit();
  // ON_ERROR_STOP makes psql end at the first error rather than carry on with the remaining
  // queries. The natural log function and the table have to be there before the first query.
  QString script = "\\set ON_ERROR_STOP on\n" + codeengines::postgresNaturalLog() + "DROP TABLE IF EXISTS public.\"credit\";\n" +
                   codeengines::creditTableSql(records, "credit", "\"", "\"");
  for (const CodeContext& c : {twoVariables("1"), twoVariables("2"), withResidence("1"), withResidence("2")}) {
    const QString text = writeScorecardSQL(c, 2);
    EXPECT_TRUE(text.contains("AS \"Prob1_Model_Bad\"")) << text.toStdString();
    // The marker after each query lets the single output of the client be split into four results.
    script += QString(text).remove("USE YOUR_DATABASE_NAME_HERE") + ";\n" + codeengines::endOfQuery();
  }
  programSettings().OverwriteBrackets = false;
  expectHandWorked(codeengines::clientRows(psql, arguments, script, '|'), records, "PostgreSQL");
}

// Unlike the other engines, MariaDB gets the text with its USE line, so the script first creates a
// database with the placeholder's name.
TEST_F(ScorecardSql, MySqlFormInMariadbUnchanged) {
  QString client;
  QStringList arguments;
  KOR_NEED_ENGINE(codeengines::mariadbArguments(client, arguments), "a MariaDB server (KOR_MYSQL_HOST) and its client");
  const std::vector<sasreadback::Record> records = sasreadback::readCredit();
  QString script = "CREATE DATABASE IF NOT EXISTS YOUR_DATABASE_NAME_HERE;\nUSE YOUR_DATABASE_NAME_HERE;\n"
                   "DROP TABLE IF EXISTS credit;\n" +
                   codeengines::creditTableSql(records, "credit", "`", "`");
  for (const CodeContext& c : {twoVariables("1"), twoVariables("2"), withResidence("1"), withResidence("2")})
    script += writeScorecardSQL(c, 3) + ";\n" + codeengines::endOfQuery();
  // The fields are separated by tabs here, where the PostgreSQL output uses a vertical bar.
  expectHandWorked(codeengines::clientRows(client, arguments, script, '\t'), records, "MariaDB");
}

}  // namespace
