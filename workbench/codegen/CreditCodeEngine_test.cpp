// The generated code against the demo credit table. The SAS text has no engine here, so its
// numbers are read back out of the text (recode values, medians, each var_ line's bounds,
// coefficients and weights) and every record's probability recomputed from its raw fields,
// against the model's own formula evaluated directly. The filter clause runs in SQLite and
// must select exactly the records the workbench's own filter selects.
#include "workbench/codegen/SasCode.h"
#include "platform/NumberFormat.h"
#include "workbench/codegen/CodeEngines_test.h"
#include "workbench/codegen/SasReadBack_test.h"
#include "workbench/codegen/SpssCode.h"
#include "workbench/codegen/SqlCode.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/Settings.h"
#include "platform/testing/Responders.h"
#include "platform/testing/SqlDialectCheck.h"
#include "core/ProgramSettings.h"
#include "workbench/setup/SubPopFixture_test.h"

#include <QDir>
#include <QTemporaryDir>
#include <QProcess>
#include <QStandardPaths>
#include <sqlite3.h>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <variant>
#include "platform/testing/Engines.h"

using namespace sasreadback;

namespace {

// Takes its own copy to sort. An even count averages the middle two: {4, 1, 3, 2} gives 2.5, while
// {3, 1, 2} gives 2. The list must not be empty.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Age and Income continuous (Income with its missing flag), Region East/South/West flags.
struct CreditModel {
  // What the code builders read. The algorithm, model name and weights are left for each test to
  // set.
  CodeContext context;
  std::map<QString, std::pair<double, double>> range;  // field -> min, max over the table
  // Kept as a number for directInputs, while the recode table carries the same value as text; a
  // rounding in that text would show as a difference in the scores.
  double incomeMedian = 0;
};

// Derives the ranges and the median from the records themselves, so the expected scores and the
// generated text start from the same figures.
CreditModel creditModel(const std::vector<Record>& records) {
  CreditModel m;
  std::vector<double> incomes;
  auto& c = m.context;
  c.View = "credit";
  c.OutputName = "Bad";
  c.InputNames = {"Age", "Income"};
  c.FieldMin.redim(1, 3);
  c.FieldMax.redim(1, 3);
  for (int j = 0; j < 2; ++j) {
    // Starting from the opposite infinities lets the first value present set both bounds.
    double lo = INFINITY, hi = -INFINITY;
    for (const Record& r : records) {
      const QString cell = r.at(c.InputNames[j]);
      // An empty cell is a missing value. Read as a number it would become 0 and pull down both
      // the minimum and the median.
      if (cell.isEmpty()) continue;
      lo = std::min(lo, cell.toDouble());
      hi = std::max(hi, cell.toDouble());
      if (j == 1) incomes.push_back(cell.toDouble());
    }
    // FieldMin and FieldMax count from 1 and InputNames from 0, hence j + 1.
    c.FieldMin(j + 1) = lo;
    c.FieldMax(j + 1) = hi;
    m.range[c.InputNames[j]] = {lo, hi};
  }
  m.incomeMedian = median(incomes);
  // The order of these rows is the order of the model's inputs: directInputs returns its six
  // values in the same sequence, and coefficient or weight i + 1 belongs to input i. Reorder one
  // and the other must follow.
  c.Recode = {{"Age", "Age", "AllRarorOze", "Age", "AllRarorOze", "33"},
              {"Income_Missing", "Income", ".", "Income", ".", ""},
              {"Income", "Income", "AllRarorOze", "Income", "AllRarorOze", formatCodeNumber(m.incomeMedian)},
              {"Region_East", "Region", "'East'", "Region", "'East'", ""},
              {"Region_South", "Region", "'South'", "Region", "'South'", ""},
              {"Region_West", "Region", "'West'", "Region", "'West'", ""}};
  c.TextFields = {"Region"};
  c.Prefixes = SetOutputPrefixes(false);
  c.FlagFalseValue = -1;
  return m;
}

// The model's inputs for a record, straight from the fields and the arrays.
std::vector<double> directInputs(const CreditModel& m, const Record& r) {
  // Maps the field's range onto -1 to 1. With a range of 20 to 70, an age of 45 gives 2 * (25 / 50
  // - 0.5) = 0, and 70 gives 1. The maximum must exceed the minimum.
  auto scaled = [&](const QString& field, double v) {
    const auto [lo, hi] = m.range.at(field);
    return 2.0 * ((v - lo) / (hi - lo) - 0.5);
  };
  const double t = m.context.FlagTrueValue, f = m.context.FlagFalseValue;
  const QString income = r.at("Income");
  const QString region = r.at("Region");
  // A missing income sets its flag to the true value and also scores as the median, so both inputs
  // change together for such a record.
  return {scaled("Age", r.at("Age").toDouble()), income.isEmpty() ? t : f,
          scaled("Income", income.isEmpty() ? m.incomeMedian : income.toDouble()), region == "East" ? t : f,
          region == "South" ? t : f, region == "West" ? t : f};
}

// Reference formula for the tests, written independently of the code generators. It expects the
// inputs in the order of directInputs and arrays sized for the chosen algorithm.
double directScore(const CodeContext& c, const std::vector<double>& v) {
  double z = 0;
  if (c.Algorithm == kLogisticRegression) {
    // Element 0 is the intercept; the inputs start at element 1.
    z = c.ModelCoefficients(0);
    for (size_t i = 0; i < v.size(); ++i) z += c.ModelCoefficients(static_cast<int64_t>(i + 1)) * v[i];
  } else {
    // The network's output, then the one-input logistic calibration fitted on it.
    double net = c.OutputWeights(0);
    for (int64_t h = 1; h <= c.OutputWeights.ubound(); ++h) {
      // Row 0 of HiddenWeights holds the bias of neuron h, as OutputWeights(0) holds that of the
      // output.
      double a = c.HiddenWeights(0, h);
      for (size_t i = 0; i < v.size(); ++i) a += c.HiddenWeights(static_cast<int64_t>(i + 1), h) * v[i];
      net += c.OutputWeights(h) * std::tanh(a);
    }
    z = c.ModelCoefficients(0) + c.ModelCoefficients(1) * net;
  }
  // The logistic function turns the sum into a probability: z = 0 gives 0.5, and large sums
  // approach 1.
  return 1 / (1 + std::exp(-z));
}

}  // namespace

// Covers a logistic model and a two-neuron network on the same records. Each is written as SAS
// text, parsed back and scored, so the numbers pass through the generator's formatting before they
// are compared.
TEST(CreditCode, ProbabilitiesReadBackFromTheSasTextMatchTheModel) {
  const std::vector<Record> records = readCredit();
  ASSERT_EQ(records.size(), 10000u);
  CreditModel logistic = creditModel(records);
  logistic.context.Algorithm = kLogisticRegression;
  logistic.context.LogisticAlgorithm = 0;
  logistic.context.ModelName = "Korvalen_Logistic_BFGS";
  logistic.context.ModelCoefficients.redim(0, 6);
  // The intercept has 13 decimals and the last value is a repeating fraction, so text that dropped
  // digits would move the probabilities by more than the tolerance below.
  const double b[] = {-1.2345678901234, 0.75, -0.4, 1.5e-5, 0.3, -0.125, 2.0 / 3};
  for (int i = 0; i <= 6; ++i) logistic.context.ModelCoefficients(i) = b[i];

  CreditModel net = creditModel(records);
  net.context.Algorithm = kNeuralNetwork;
  net.context.ModelName = "Korvalen_ProbNet";
  net.context.ModelCoefficients.redim(0, 1);
  net.context.ModelCoefficients(0) = 0.2;
  net.context.ModelCoefficients(1) = 1.75;
  net.context.OutputWeights.redim(0, 2);
  net.context.OutputWeights(0) = -0.35;
  net.context.OutputWeights(1) = 1.1;
  net.context.OutputWeights(2) = -0.7;
  net.context.HiddenWeights.redim(0, 6, 1, 2);
  // A formula gives distinct, repeatable weights of both signs: row 0, neuron 1 is sin(2) / 1.5,
  // about 0.606. Swapped rows or neurons would therefore change the score.
  for (int i = 0; i <= 6; ++i)
    for (int h = 1; h <= 2; ++h) net.context.HiddenWeights(i, h) = std::sin(1.0 + i * 0.7 + h) / (h + 0.5);

  for (const CreditModel* m : {&logistic, &net}) {
    const QString text = buildSasConversion(m->context, true, true, true);
    const ReadBack back = readBack(text);
    // These checks stop the test before scoring, because probabilities computed from a partly
    // parsed text would say nothing about the model.
    ASSERT_EQ(back.recode.size(), 5u) << text.toStdString();
    ASSERT_EQ(back.vars.size(), 6u) << text.toStdString();
    // Counts what was read back: two hidden units for the network, or six input coefficients for
    // the logistic model, whose intercept is not among them.
    ASSERT_EQ(m->context.Algorithm == kNeuralNetwork ? back.units.size() : back.coefficients.size(),
              m->context.Algorithm == kNeuralNetwork ? 2u : 6u)
        << text.toStdString();
    // Keeping the largest difference gives one result per model instead of a possible failure for
    // each of 10000 records.
    double largest = 0;
    for (const Record& r : records) {
      const double direct = directScore(m->context, directInputs(*m, r));
      const double fromText = textScore(back, r);
      largest = std::max(largest, std::fabs(direct - fromText));
    }
    EXPECT_LT(largest, 1e-9) << m->context.ModelName.toStdString();
  }
}

namespace {
// Sets two selections of the same applicants side by side: the generated clause run by SQLite, and
// the membership computed by the workbench. Both return applicant numbers, so row order plays no
// part.
class FilterInSqlite : public ::testing::Test {
 protected:
  void SetUp() override {
    // getSubPopCount is given no records, so the demo table has to be installed before a test asks
    // for the membership.
    ASSERT_TRUE(installCreditTable(creditPath()));
    records = readCredit();
    // Qt keeps connections in a registry shared by the whole process; a fresh name prevents a
    // clash with another test's connection.
    name = QUuid::createUuid().toString();
    {
      // The handles db and q end with this block, but the named connection stays open in Qt's
      // registry. That keeps the in-memory database alive until TearDown removes it.
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
      db.setDatabaseName(QStringLiteral(":memory:"));
      ASSERT_TRUE(db.open());
      QSqlQuery q(db);
      // Holds only the columns the filters below use. A filter on another field needs its column
      // added here and bound in the same position.
      ASSERT_TRUE(q.exec("CREATE TABLE credit (ApplicantID INTEGER, Income REAL, Age REAL, Region TEXT, Residence TEXT)"));
      // One transaction around the inserts spares SQLite a commit for each of the records.
      db.transaction();
      q.prepare("INSERT INTO credit VALUES (?, ?, ?, ?, ?)");
      for (const Record& r : records) {
        q.addBindValue(r.at("ApplicantID").toInt());
        // A missing income is bound as NULL, so the clause has to cope with SQL's three-valued
        // comparisons rather than with a zero.
        q.addBindValue(r.at("Income").isEmpty() ? QVariant() : QVariant(r.at("Income").toDouble()));
        q.addBindValue(r.at("Age").toDouble());
        q.addBindValue(r.at("Region"));
        q.addBindValue(r.at("Residence"));
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
      }
      db.commit();
    }
  }
  // Removing the connection requires that no query or handle on it is still alive, which is why
  // selected keeps its query local.
  void TearDown() override { QSqlDatabase::removeDatabase(name); }

  // The clause follows the table name directly, so it must bring its own leading space and
  // keyword. A query that fails is reported and yields an empty set.
  std::set<int> selected(const QString& clause) {
    std::set<int> ids;
    QSqlQuery q(QSqlDatabase::database(name));
    EXPECT_TRUE(q.exec("SELECT ApplicantID FROM credit" + clause)) << q.lastError().text().toStdString() << clause.toStdString();
    while (q.next()) ids.insert(q.value(0).toInt());
    return ids;
  }
  // The records the workbench trains on: the sub-population, or its complement.
  std::set<int> workbenchTraining(const SubPopConditions& rows, SubPopJoin join, bool complement) {
    std::vector<uint8_t> membership;
    // Fills one membership value per record. Entry r is matched with records[r] below, so both
    // must keep the order of the table.
    getSubPopCount(rows, join, SubPopConsidered::OutputKnown, membership);
    std::set<int> ids;
    // Comparing membership with complement acts as an exclusive or: false picks the members, true
    // picks the records outside the sub-population.
    for (size_t r = 0; r < membership.size(); ++r)
      if ((membership[r] != 0) != complement) ids.insert(records[r].at("ApplicantID").toInt());
    return ids;
  }

  std::vector<Record> records;
  QString name;
};
}  // namespace

TEST_F(FilterInSqlite, WhereClauseSelectsTheWorkbenchsTrainingRecords) {
  const QStringList markers = {"Residence", "Employment", "Region"};
  // Covers the six comparison operators, the word missing, and both joins over number and text
  // fields. Rows with a NULL income are the delicate ones, since a plain comparison with NULL is
  // neither true nor false.
  const std::vector<std::pair<SubPopConditions, SubPopJoin>> filters = {
      {{{"Income", "=", "12681"}}, SubPopJoin::Or},
      {{{"Income", "<>", "12681"}}, SubPopJoin::Or},
      {{{"Income", ">", "40000"}}, SubPopJoin::Or},
      {{{"Income", ">=", "40000"}}, SubPopJoin::Or},
      {{{"Income", "<", "40000"}}, SubPopJoin::Or},
      {{{"Income", "<=", "40000"}}, SubPopJoin::Or},
      {{{"Income", "=", "missing"}}, SubPopJoin::Or},
      {{{"Income", "<>", "missing"}}, SubPopJoin::Or},
      {{{"Income", "<", "30000"}, {"Region", "=", "East"}}, SubPopJoin::And},
      {{{"Income", "<", "30000"}, {"Region", "<>", "East"}}, SubPopJoin::Or},
      {{{"Income", "=", "missing"}, {"Age", ">=", "40"}, {"Residence", "<>", "Owner"}}, SubPopJoin::Or},
  };
  for (const auto& [rows, join] : filters) {
    for (bool complement : {false, true}) {
      CodeContext c;
      c.TextFields = {"Residence", "Employment", "Region"};
      // The last value is the same complement flag that workbenchTraining gets, so both sides
      // switch together between the sub-population and the remaining records.
      c.Filter = {true, rows, join, complement};
      const QString clause = GetSubPopFilterCode(c, true, "[", "]", false);
      const std::set<int> expected = workbenchTraining(rows, join, complement);
      // Guards the comparison below: an empty expected set would also equal the empty result of a
      // failed query.
      EXPECT_GT(expected.size(), 0u);
      EXPECT_EQ(selected(clause), expected) << clause.toStdString();
    }
  }
}

// The SQL scripts run by their engines on the demo table: SQLite for the SQL Server form as
// it stands and the Access form (IsNull registered, its make-table clause taken out),
// PostgreSQL for the SQL Server form with '"' as brackets, MariaDB for the MySQL form through
// its own client. Every record's probability must equal the model's formula evaluated
// directly on the raw fields (the same reference as the SAS read-back above).
namespace {

using codeengines::accessIsNull;
using codeengines::kEndOfQuery;

// The demo table for an engine: integer columns stay INTEGER, a missing income is NULL.
QString creditTableSql(const std::vector<Record>& records, const QString& l, const QString& r) {
  // Quotes names with the engine's own brackets, so that the columns created here match the names
  // as the generated query writes them.
  auto q = [&](const char* name) { return ado::quotedSqlName(QString::fromLatin1(name), l, r); };
  QString s = "CREATE TABLE credit (" + q("ApplicantID") + " INTEGER, " + q("Age") + " INTEGER, " + q("Income") +
              " INTEGER, " + q("Region") + " VARCHAR(16), " + q("Bad") + " INTEGER);\n";
  // Puts up to 500 rows in one INSERT: 10000 records make 20 statements, fewer than one per row
  // and none of them overly long.
  for (size_t i = 0; i < records.size(); i += 500) {
    s += "INSERT INTO credit VALUES ";
    for (size_t j = i; j < std::min(records.size(), i + 500); ++j) {
      const Record& x = records[j];
      if (j > i) s += ",";
      s += "(" + x.at("ApplicantID") + "," + x.at("Age") + "," + (x.at("Income").isEmpty() ? "NULL" : x.at("Income")) +
           ",'" + x.at("Region") + "'," + x.at("Bad") + ")";
    }
    s += ";\n";
  }
  return s;
}

// Each query's last column, in the order the rows came.
std::vector<std::vector<double>> sqliteRun(const std::vector<Record>& records, const QStringList& queries) {
  sqlite3* db = nullptr;
  sqlite3_open(":memory:", &db);
  // Access's one-argument IsNull gets a name of its own because ISNULL is a keyword in SQLite; the
  // tests rename the calls in the text to match.
  sqlite3_create_function(db, "AccessIsNull", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, accessIsNull, nullptr, nullptr);
  char* message = nullptr;
  EXPECT_EQ(sqlite3_exec(db, creditTableSql(records, "[", "]").toUtf8().constData(), nullptr, nullptr, &message), SQLITE_OK)
      << (message ? message : "");
  sqlite3_free(message);
  std::vector<std::vector<double>> results;
  for (const QString& query : queries) {
    // The result list is added before the query is prepared, so a query that fails still holds its
    // place and later results keep their index. The reference is valid only until the next
    // emplace_back.
    std::vector<double>& values = results.emplace_back();
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = query.toUtf8();
    // After a failed prepare the statement is null, so continuing without a finalize leaks
    // nothing.
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << sqlite3_errmsg(db) << "\n" << query.toStdString();
      continue;
    }
    while (sqlite3_step(st) == SQLITE_ROW) values.push_back(sqlite3_column_double(st, sqlite3_column_count(st) - 1));
    // Has to happen before the close below, because sqlite3_close refuses to close a connection
    // with unfinalized statements.
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return results;
}

// A client run of the table and the queries, each query followed by a marker row; the last
// field of every row split by separator.
std::vector<std::vector<double>> clientRun(const QString& program, const QStringList& arguments, const QString& script,
                                           int queries, QChar separator) {
  QProcess p;
  p.start(program, arguments);
  EXPECT_TRUE(p.waitForStarted(30000));
  p.write(script.toUtf8());
  // End of input is what tells the client to finish; left open, the channel would keep it waiting
  // until the time limit below runs out.
  p.closeWriteChannel();
  EXPECT_TRUE(p.waitForFinished(600000));
  const QString out = QString::fromUtf8(p.readAllStandardOutput());
  EXPECT_EQ(p.exitCode(), 0) << QString::fromUtf8(p.readAllStandardError()).toStdString();
  // Starts with one open list, and each marker row opens the next. Two queries thus end with three
  // lists, the last of them empty, and pop_back removes it.
  std::vector<std::vector<double>> results(1);
  for (const QString& line : out.split('\n', Qt::SkipEmptyParts)) {
    if (line.trimmed() == QLatin1String(kEndOfQuery)) {
      results.emplace_back();
      continue;
    }
    // Takes only the last column, where the probability stands. Text that is not a number reads as
    // 0, so stray output such as a header line would count as an extra value.
    results.back().push_back(line.section(separator, -1).trimmed().toDouble());
  }
  results.pop_back();
  // Fewer lists than queries means that the client stopped early or a marker did not arrive; the
  // start of the output is printed to show where.
  EXPECT_EQ(static_cast<int>(results.size()), queries) << out.left(2000).toStdString();
  return results;
}

// Rows come back in no promised order, so values are matched by rank and not by record: {0.2, 0.5}
// against {0.5, 0.3} gives 0.1. Different lengths give infinity, which fails the caller's limit.
double largestSortedGap(std::vector<double> a, std::vector<double> b) {
  if (a.size() != b.size()) return INFINITY;
  // Has to precede the sort: NaN breaks the ordering that std::sort relies on.
  for (const std::vector<double>* v : {&a, &b})
    if (std::any_of(v->begin(), v->end(), [](double x) { return std::isnan(x); })) return INFINITY;  // a missing value
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  double largest = 0;
  for (size_t i = 0; i < a.size(); ++i) largest = std::max(largest, std::fabs(a[i] - b[i]));
  return largest;
}

// Holds the models and their expected probabilities for tests that run the generated code in real
// engines. The lists models, expected and the texts from scripts share one index, so they must
// stay in the same order.
class CreditEngines : public ::testing::Test {
 protected:
  void SetUp() override {
    records = readCredit();
    ASSERT_EQ(records.size(), 10000u);
    // Program name and settings are global to the process and can shape the generated text, so
    // each test starts from known values and TearDown resets them.
    setProgramName("Korvalen");
    resetProgramSettings();
    // A logistic model, a two-neuron network, and one whose hidden sum passes 709 for the
    // oldest applicants; flags 1/-1 and 1/0.
    for (double off : {-1.0, 0.0}) {
      CreditModel logistic = creditModel(records);
      // Replaces the -1 set by creditModel. The loop gives six models, three for each flag value,
      // and models[0] is the logistic one with flag -1.
      logistic.context.FlagFalseValue = off;
      logistic.context.Algorithm = kLogisticRegression;
      logistic.context.LogisticAlgorithm = 0;
      logistic.context.ModelName = "Korvalen_Logistic_BFGS";
      logistic.context.ModelCoefficients.redim(0, 6);
      const double b[] = {-1.2345678901234, 0.75, -0.4, 1.5e-5, 0.3, -0.125, 2.0 / 3};
      for (int i = 0; i <= 6; ++i) logistic.context.ModelCoefficients(i) = b[i];
      models.push_back(logistic);
      CreditModel net = creditModel(records);
      net.context.FlagFalseValue = off;
      net.context.Algorithm = kNeuralNetwork;
      net.context.ModelName = "Korvalen_ProbNet";
      net.context.ModelCoefficients.redim(0, 1);
      net.context.ModelCoefficients(0) = 0.2;
      net.context.ModelCoefficients(1) = 1.75;
      net.context.OutputWeights.redim(0, 2);
      net.context.OutputWeights(0) = -0.35;
      net.context.OutputWeights(1) = 1.1;
      net.context.OutputWeights(2) = -0.7;
      net.context.HiddenWeights.redim(0, 6, 1, 2);
      for (int i = 0; i <= 6; ++i)
        for (int h = 1; h <= 2; ++h) net.context.HiddenWeights(i, h) = std::sin(1.0 + i * 0.7 + h) / (h + 0.5);
      models.push_back(net);
      // A tanh written with EXP can overflow here, since the largest double is near e^709.78,
      // whereas std::tanh just reaches 1. The SQL has to give that limit as well.
      net.context.HiddenWeights(1, 2) = 800;  // scaled Age near 1 times 800
      models.push_back(net);
    }
    for (const CreditModel& m : models) {
      std::vector<double> v;
      // Computed once from the raw fields, without any generated text, so each engine is held to
      // the same figures.
      for (const Record& r : records) v.push_back(directScore(m.context, directInputs(m, r)));
      expected.push_back(v);
    }
  }
  void TearDown() override {
    resetProgramSettings();
    setProgramName(QString());
  }
  // Returns one text per model in the order of models. The last argument asks for the nested form
  // rather than the one with temporary tables.
  QStringList scripts(int32_t format) {
    QStringList texts;
    for (const CreditModel& m : models) {
      const QString text = buildSqlConversion(m.context, true, format, false);
      EXPECT_FALSE(text.isEmpty());
      texts << text;
    }
    return texts;
  }
  void expectProbabilities(const std::vector<std::vector<double>>& got, const QStringList& texts, const char* engine) {
    // An ASSERT, because the loop indexes got by model and would read past its end if a query's
    // result were absent.
    ASSERT_EQ(got.size(), models.size()) << engine;
    for (size_t m = 0; m < models.size(); ++m) {
      EXPECT_EQ(got[m].size(), records.size()) << engine << " model " << m;
      // The tolerance leaves room for rounding in the engine's arithmetic but not for a wrong
      // coefficient; the text is printed so that a failure can be traced.
      EXPECT_LT(largestSortedGap(got[m], expected[m]), 1e-9) << engine << " model " << m << "\n"
                                                              << texts[static_cast<int>(m)].toStdString();
    }
  }
  static QString clientScript(const std::vector<Record>& records, const QStringList& texts, const QString& l,
                              const QString& r, const QString& head) {
    // A server's database outlasts the run, unlike an in-memory one, so a table left by an earlier
    // run is dropped first. The head goes in front because it can carry settings for the client.
    QString s = head + "DROP TABLE IF EXISTS credit;\n" + creditTableSql(records, l, r);
    // The marker row after each text is how clientRun tells where one result ends and the next
    // begins.
    for (const QString& t : texts) s += t + ";\nSELECT '" + QString::fromLatin1(kEndOfQuery) + "';\n";
    return s;
  }

  ScopedSettingsStore store;
  std::vector<Record> records;
  std::vector<CreditModel> models;
  // Indexed by model, then by record in the order of records.
  std::vector<std::vector<double>> expected;
};

TEST_F(CreditEngines, SqlServerAndAccessFormsInSqlite) {
  const QStringList server = scripts(kCodeSqlServer);
  expectProbabilities(sqliteRun(records, server), server, "SQLite, SQL Server form");
  QStringList access = scripts(kCodeSqlAccess);
  for (QString& text : access) {
    // Confirms that the make-table clause is there before it is removed; otherwise the replacement
    // below could match nothing without anyone noticing.
    EXPECT_TRUE(text.contains("\r\nINTO\r\n\t[Korvalen_")) << text.toStdString();
    // SQLite has no SELECT INTO. The pattern accepts only letters and underscores in the table
    // name, so a model name with a digit would not match.
    text.replace(QRegularExpression("\r\nINTO\r\n\t\\[[A-Za-z_]+\\]\r\n"), "\r\n");
    text.replace("IsNull(", "AccessIsNull(");
  }
  expectProbabilities(sqliteRun(records, access), access, "SQLite, Access form");
}

// Neither SQL Server nor Access runs here, and SQLite takes much they refuse: every form
// of each model (SQL Server nested and with temporary tables on the key, Access, with and
// without a filter) keeps the rules its dialect reads by.
TEST_F(CreditEngines, SqlServerAndAccessTextsKeepTheirDialectsRules) {
  for (size_t m = 0; m < models.size(); ++m) {
    CodeContext c = models[m].context;
    c.PrimaryKeyName = QStringLiteral("ApplicantID");
    for (bool filtered : {false, true}) {
      c.Filter.UseSubPop = filtered;
      // The conditions stay set in both rounds and only UseSubPop differs, so the unfiltered round
      // also covers a filter that is filled in but switched off.
      c.Filter.Conditions = {{"Income", ">", "40000"}, {"Region", "=", "East"}};
      c.Filter.Join = SubPopJoin::And;
      struct Form {
        int32_t format;
        bool efficient;
        ado::SqlDialect rules;
      };
      for (const Form& f : {Form{kCodeSqlServer, false, ado::SqlDialect::SqlServer},
                            Form{kCodeSqlServer, true, ado::SqlDialect::SqlServer},
                            Form{kCodeSqlAccess, false, ado::SqlDialect::Access}}) {
        const QString text = buildSqlConversion(c, true, f.format, f.efficient);
        ASSERT_FALSE(text.isEmpty());
        // A leading # marks a temporary table in SQL Server, so this name must appear in the
        // efficient form and must be absent from the nested ones.
        EXPECT_EQ(text.contains("#TABLE1"), f.efficient);
        // Comparing the joined list with an empty string makes a failure print the problems
        // themselves rather than just their number.
        EXPECT_EQ(sqlDialectProblems(text, f.rules).join('\n'), QString())
            << "model " << m << " format " << f.format << " efficient " << f.efficient << " filtered " << filtered << "\n"
            << text.toStdString();
      }
    }
  }
}

TEST_F(CreditEngines, AFilteredBuildScoresExactlyItsTrainingRecords) {
  CodeContext c = models[0].context;
  c.Filter.UseSubPop = true;
  c.Filter.Conditions = {{"Income", ">", "40000"}, {"Region", "=", "East"}};
  c.Filter.Join = SubPopJoin::And;
  // Counts the sub-population straight from the raw cells. A missing income is not above 40000, so
  // such a record stays outside.
  size_t inside = 0;
  for (const Record& r : records)
    if (!r.at("Income").isEmpty() && r.at("Income").toDouble() > 40000 && r.at("Region") == "East") ++inside;
  ASSERT_GT(inside, 0u);
  for (bool complement : {false, true}) {
    c.Filter.SubPopIsValidation = complement;
    for (int32_t format : {kCodeSqlServer, kCodeSqlAccess}) {
      QString text = buildSqlConversion(c, true, format, false);
      // These replacements serve the Access form; the SQL Server form runs in SQLite without them
      // in the test above.
      text.replace(QRegularExpression("\r\nINTO\r\n\t\\[[A-Za-z_]+\\]\r\n"), "\r\n");
      text.replace("IsNull(", "AccessIsNull(");
      const auto got = sqliteRun(records, {text});
      // If 1200 records were inside, the complement would have to return 8800, including
      // applicants from East without an income. A bare NOT around the condition would lose those,
      // because NOT NULL is still NULL.
      EXPECT_EQ(got.at(0).size(), complement ? records.size() - inside : inside) << text.toStdString();
    }
  }
}

TEST_F(CreditEngines, SqlServerFormInPostgresqlWithQuoteBrackets) {
  const QString host = qEnvironmentVariable("KOR_PG_HOST");
  const QString psql = QStandardPaths::findExecutable(QStringLiteral("psql"));
  KOR_NEED_ENGINE(!host.isEmpty() && !psql.isEmpty(), "a PostgreSQL server (KOR_PG_HOST) and psql");
  // The bracket settings must be in place before scripts is called, since they decide how names
  // are quoted in the text.
  programSettings().OverwriteBrackets = true;
  SaveSetting("Settings", "txtLeftBracket", "\"");
  SaveSetting("Settings", "txtRightBracket", "\"");
  const QStringList texts = scripts(kCodeSqlServer);
  // Shows that the settings took effect; PostgreSQL does not accept square brackets around names.
  ASSERT_TRUE(texts[0].contains("\"Age\""));
  // The table is created with the same quotes because PostgreSQL folds unquoted names to lower
  // case, and "Age" would then not be found. ON_ERROR_STOP makes psql end with a nonzero code at
  // the first error, which clientRun checks.
  const QString script = clientScript(records, texts, "\"", "\"", "\\set ON_ERROR_STOP on\n");
  // The switches leave only data on the output: no start-up file, no messages, no alignment and no
  // headers, with '|' between fields. A status line would otherwise be parsed as a value.
  expectProbabilities(clientRun(psql,
                                {"-X", "-q", "-A", "-t", "-F", "|", "-h", host, "-p", qEnvironmentVariable("KOR_PG_PORT"), "-U",
                                 qEnvironmentVariable("KOR_PG_USER"), "-d", qEnvironmentVariable("KOR_PG_DATABASE")},
                                script, static_cast<int>(texts.size()), '|'),
                      texts, "PostgreSQL");
}

TEST_F(CreditEngines, MySqlFormInMariadb) {
  const QString host = qEnvironmentVariable("KOR_MYSQL_HOST");
  const QString client = QStandardPaths::findExecutable(QStringLiteral("mariadb"));
  KOR_NEED_ENGINE(!host.isEmpty() && !client.isEmpty(), "a MariaDB server (KOR_MYSQL_HOST) and its client");
  const QStringList texts = scripts(kCodeMySql);
  // No head is needed here: in batch mode the client already stops at the first error with a
  // nonzero exit code.
  const QString script = clientScript(records, texts, "`", "`", QString());
  // The option --no-defaults has to come first to be recognised. Batch mode separates columns by
  // tabs, which is why '\t' is passed, and without the column names there is no header row to be
  // read as a number.
  expectProbabilities(clientRun(client,
                                {"--no-defaults", "-h", host, "-P", qEnvironmentVariable("KOR_MYSQL_PORT"), "-u",
                                 qEnvironmentVariable("KOR_MYSQL_USER"), "-D", qEnvironmentVariable("KOR_MYSQL_DATABASE"),
                                 "--batch", "--skip-column-names"},
                                script, static_cast<int>(texts.size()), '\t'),
                      texts, "MariaDB");
}

// The SPSS form in PSPP: the demo CSV loaded with GET DATA, the code run in a temporary
// folder (its 'C:\...' name is a plain file name there), the .sav read back through the
// data layer's SPSS reader. The file keeps the recoded variables, the probability and the
// target; the probabilities must be the model's.
TEST_F(CreditEngines, SpssFormInPspp) {
  const QString pspp = QStandardPaths::findExecutable(QStringLiteral("pspp"));
  KOR_NEED_ENGINE(!pspp.isEmpty(), "pspp");
  for (size_t m = 0; m < models.size(); ++m) {
    // Each model gets a folder of its own, deleted at the end of its round, so a file saved for
    // one model cannot be taken for the next one's result.
    QTemporaryDir dir;
    const QString code = buildSpssConversion(models[m].context, true);
    // FIRSTCASE=2 skips the header line of the CSV. The variables are matched to the columns by
    // position, so this list must follow the file's column order.
    const QString script =
        "GET DATA /TYPE=TXT /FILE='" + creditPath() +
        "' /ARRANGEMENT=DELIMITED /DELCASE=LINE /FIRSTCASE=2 /DELIMITERS=\",\"\n"
        "  /VARIABLES=ApplicantID F8.0 Age F8.0 Income F8.0 YearsAtAddress F8.0 DelinquentPayments F8.0 CreditCards F8.0\n"
        "  LoanAmount F8.0 Residence A16 Employment A16 Region A16 ShoeSize F8.2 Bad F1.0.\n" +
        code + "\n";
    QFile file(dir.filePath("score.sps"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(script.toUtf8());
    // Closing flushes the script to disk before pspp opens it.
    file.close();
    QProcess p;
    // Relative names resolve against this folder, both for the script to read and for the file the
    // code saves.
    p.setWorkingDirectory(dir.path());
    p.start(pspp, {QStringLiteral("score.sps")});
    ASSERT_TRUE(p.waitForFinished(300000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardOutput().toStdString() << "\n" << code.toStdString();
    const QString saved = "C:\\" + models[m].context.ModelName + ".sav";
    // The new name gives the data layer a plain table name: the connection below opens the folder,
    // and [scored] stands for scored.sav in it. The rename also fails if pspp saved nothing under
    // the expected name.
    ASSERT_TRUE(QFile::rename(dir.filePath(saved), dir.filePath("scored.sav"))) << saved.toStdString();
    ado::Connection connection;
    ASSERT_TRUE(connection.open("Provider=MSDASQL.1;Persist Security Info=False;Extended Properties=\"DRIVER={SPSS 32-BIT "
                                "Data Driver (*.sav)};DBQ=" + dir.path() + "/;SERVER=NotTheServer\""))
        << connection.errorText().toStdString();
    ado::Recordset rs = connection.execute("SELECT * FROM [scored]");
    ASSERT_TRUE(rs.isOpen()) << connection.errorText().toStdString();
    QStringList columns;
    for (int i = 0; i < rs.fieldCount(); ++i) columns << rs.field(i).name();
    // Checks names and order together: the six recoded inputs, then the probability, then the
    // target. Raw columns such as Region must not be left in the file.
    EXPECT_EQ(columns, QStringList({"Age", "Income_Missing", "Income", "Region_East", "Region_South", "Region_West",
                                    "Prob_Bad", "Bad"}))
        << m;
    const int prob = static_cast<int>(columns.indexOf("Prob_Bad"));
    // The check above only reports a mismatch and goes on, so a column that was not found, index
    // -1, has to stop the test here before it is used.
    ASSERT_GE(prob, 0);
    std::vector<double> got;
    // A null becomes NaN, which largestSortedGap turns into infinity, so a missing probability
    // fails the test instead of passing as a number.
    for (; !rs.eof(); rs.moveNext()) got.push_back(rs.field(prob).isNull() ? NAN : rs.field(prob).toDouble());
    ASSERT_EQ(got.size(), records.size());
    EXPECT_LT(largestSortedGap(got, expected[m]), 1e-9) << "model " << m << "\n" << code.toStdString();
  }
}

}  // namespace
