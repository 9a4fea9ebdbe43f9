// The generated code against the demo credit table. The SAS text has no engine here, so its
// numbers are read back out of the text (recode values, medians, each var_ line's bounds,
// coefficients and weights) and every record's probability recomputed from its raw fields,
// against the model's own formula evaluated directly. The filter clause runs in SQLite and
// must select exactly the records the workbench's own filter selects.
#include "workbench/codegen/SasCode.h"
#include "platform/NumberFormat.h"
#include "workbench/codegen/SasReadBack_test.h"
#include "workbench/setup/SubPopFixture_test.h"

#include <QDir>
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

using namespace sasreadback;

namespace {

// Takes its values by copy, so the sort leaves the caller's order alone, and needs at least one
// value. An odd count gives the middle value; an even one averages the middle two, so 1, 3, 5, 9
// gives (3 + 5) / 2 = 4.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Age and Income continuous (Income with its missing flag), Region East/South/West flags.
struct CreditModel {
  CodeContext context;
  std::map<QString, std::pair<double, double>> range;  // field -> min, max over the table
  // Fills in for a blank Income in directInputs at full double precision, while the recode table
  // carries it as formatted text.
  double incomeMedian = 0;
};

// Sets up what the two models share: ranges, recodes, text fields and flag values. The caller must
// still set the algorithm, the model name and the weights before generating code or scoring.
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
    // Starting from the infinities lets the first filled cell replace both bounds.
    double lo = INFINITY, hi = -INFINITY;
    for (const Record& r : records) {
      const QString cell = r.at(c.InputNames[j]);
      // A blank cell would convert to 0, which could pull the minimum down and would shift the
      // median, so it is left out of both.
      if (cell.isEmpty()) continue;
      lo = std::min(lo, cell.toDouble());
      hi = std::max(hi, cell.toDouble());
      if (j == 1) incomes.push_back(cell.toDouble());
    }
    // The range arrays count from 1 and InputNames from 0, hence the shift by one.
    c.FieldMin(j + 1) = lo;
    c.FieldMax(j + 1) = hi;
    m.range[c.InputNames[j]] = {lo, hi};
  }
  m.incomeMedian = median(incomes);
  // The rows stand in the order in which directInputs lists its values: Age, the Income flag,
  // Income, then the three Region flags. Change one and the other has to follow.
  c.Recode = {{"Age", "Age", "AllRarorOze", "Age", "AllRarorOze", "33"},
              {"Income_Missing", "Income", ".", "Income", ".", ""},
              {"Income", "Income", "AllRarorOze", "Income", "AllRarorOze", formatCodeNumber(m.incomeMedian)},
              {"Region_East", "Region", "'East'", "Region", "'East'", ""},
              {"Region_South", "Region", "'South'", "Region", "'South'", ""},
              {"Region_West", "Region", "'West'", "Region", "'West'", ""}};
  c.TextFields = {"Region"};
  c.Prefixes = SetOutputPrefixes(false);
  // An unset flag is -1, the value the scaling gives to a field's minimum.
  c.FlagFalseValue = -1;
  return m;
}

// The model's inputs for a record, straight from the fields and the arrays.
std::vector<double> directInputs(const CreditModel& m, const Record& r) {
  // Maps the field's minimum to -1 and its maximum to 1 without clamping. With a range of 20 to
  // 60, 30 becomes 2 * (0.25 - 0.5) = -0.5. The range must not be empty, since its width is the
  // divisor.
  auto scaled = [&](const QString& field, double v) {
    const auto [lo, hi] = m.range.at(field);
    return 2.0 * ((v - lo) / (hi - lo) - 0.5);
  };
  const double t = m.context.FlagTrueValue, f = m.context.FlagFalseValue;
  const QString income = r.at("Income");
  const QString region = r.at("Region");
  // A blank Income does two things at once: it raises the flag and puts the median in the Income
  // slot. A Region other than the three named leaves all three flags false. The position here
  // decides which weight a value meets, as directScore pairs element i with subscript i + 1.
  return {scaled("Age", r.at("Age").toDouble()), income.isEmpty() ? t : f,
          scaled("Income", income.isEmpty() ? m.incomeMedian : income.toDouble()), region == "East" ? t : f,
          region == "South" ? t : f, region == "West" ? t : f};
}

// Subscript 0 holds the constant term in each weight array, and the inputs start at 1. An
// algorithm other than logistic regression is scored as the network.
double directScore(const CodeContext& c, const std::vector<double>& v) {
  double z = 0;
  if (c.Algorithm == kLogisticRegression) {
    z = c.ModelCoefficients(0);
    for (size_t i = 0; i < v.size(); ++i) z += c.ModelCoefficients(static_cast<int64_t>(i + 1)) * v[i];
  } else {
    // The network's output, then the one-input logistic calibration fitted on it.
    double net = c.OutputWeights(0);
    // Column h belongs to one hidden unit: its constant is in row 0, its input weights in the rows
    // after it. The tanh output is then weighted into the net sum.
    for (int64_t h = 1; h <= c.OutputWeights.ubound(); ++h) {
      double a = c.HiddenWeights(0, h);
      for (size_t i = 0; i < v.size(); ++i) a += c.HiddenWeights(static_cast<int64_t>(i + 1), h) * v[i];
      net += c.OutputWeights(h) * std::tanh(a);
    }
    z = c.ModelCoefficients(0) + c.ModelCoefficients(1) * net;
  }
  // The logistic function turns z into a probability: with the test's calibration, a net output of
  // 0 gives z = 0.2 and about 0.55.
  return 1 / (1 + std::exp(-z));
}

}  // namespace

TEST(CreditCode, ProbabilitiesReadBackFromTheSasTextMatchTheModel) {
  const std::vector<Record> records = readCredit();
  ASSERT_EQ(records.size(), 10000u);
  CreditModel logistic = creditModel(records);
  logistic.context.Algorithm = kLogisticRegression;
  logistic.context.LogisticAlgorithm = 0;
  logistic.context.ModelName = "Korvalen_Logistic_BFGS";
  logistic.context.ModelCoefficients.redim(0, 6);
  // The long decimal, 1.5e-5 and 2/3 make the comparison sensitive to digits lost when the
  // coefficients are written out as text.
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
  // Rows 0 to 6 are the constant and the six inputs, columns 1 and 2 the hidden units. The sine
  // formula gives repeatable weights that vary along both, so mixing up rows and columns would
  // change the scores.
  net.context.HiddenWeights.redim(0, 6, 1, 2);
  for (int i = 0; i <= 6; ++i)
    for (int h = 1; h <= 2; ++h) net.context.HiddenWeights(i, h) = std::sin(1.0 + i * 0.7 + h) / (h + 0.5);

  for (const CreditModel* m : {&logistic, &net}) {
    const QString text = buildSasConversion(m->context, true, true, true);
    const ReadBack back = readBack(text);
    ASSERT_EQ(back.recode.size(), 5u) << text.toStdString();
    ASSERT_EQ(back.vars.size(), 6u) << text.toStdString();
    // The network must yield its two hidden units, the regression six coefficients, which leaves
    // the intercept out of the count. Stopping here avoids scoring from a partly read text.
    ASSERT_EQ(m->context.Algorithm == kNeuralNetwork ? back.units.size() : back.coefficients.size(),
              m->context.Algorithm == kNeuralNetwork ? 2u : 6u)
        << text.toStdString();
    // Only the worst difference is kept, so a mismatch reports once per model and not once per
    // record.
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
// Holds the same credit records twice, in the workbench and in an in-memory SQLite table, so that
// a filter can be run on both and the ApplicantID sets compared.
class FilterInSqlite : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(installCreditTable(creditPath()));
    records = readCredit();
    // Qt replaces a connection that is added again under an existing name, so a fresh random name
    // keeps this one apart from others.
    name = QUuid::createUuid().toString();
    {
      // The handle and the query live in this inner block, but the connection stays registered
      // under its name. That keeps the in-memory table alive for selected() until TearDown removes
      // it.
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
      db.setDatabaseName(QStringLiteral(":memory:"));
      ASSERT_TRUE(db.open());
      QSqlQuery q(db);
      ASSERT_TRUE(q.exec("CREATE TABLE credit (ApplicantID INTEGER, Income REAL, Age REAL, Region TEXT, Residence TEXT)"));
      // One transaction around the inserts spares SQLite a separate commit for each record.
      db.transaction();
      q.prepare("INSERT INTO credit VALUES (?, ?, ?, ?, ?)");
      for (const Record& r : records) {
        q.addBindValue(r.at("ApplicantID").toInt());
        // A blank Income is bound as NULL; converting it would store 0, which the filters would
        // take for a real low income.
        q.addBindValue(r.at("Income").isEmpty() ? QVariant() : QVariant(r.at("Income").toDouble()));
        q.addBindValue(r.at("Age").toDouble());
        q.addBindValue(r.at("Region"));
        q.addBindValue(r.at("Residence"));
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
      }
      db.commit();
    }
  }
  void TearDown() override { QSqlDatabase::removeDatabase(name); }

  // The clause is appended directly to the table name, so it must bring its own leading white
  // space. A query that fails is reported and returns an empty set.
  std::set<int> selected(const QString& clause) {
    std::set<int> ids;
    QSqlQuery q(QSqlDatabase::database(name));
    EXPECT_TRUE(q.exec("SELECT ApplicantID FROM credit" + clause)) << q.lastError().text().toStdString() << clause.toStdString();
    while (q.next()) ids.insert(q.value(0).toInt());
    return ids;
  }
  // The records the workbench trains on: the sub-population, or its complement.
  std::set<int> workbenchTraining(const SubPopConditions& rows, SubPopJoin join, bool complement) {
    // Membership is matched to records by position, so both must keep the table's order. The
    // inequality picks members when complement is false and the others when it is true.
    std::vector<uint8_t> membership;
    getSubPopCount(rows, join, SubPopConsidered::OutputKnown, membership);
    std::set<int> ids;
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
    // In SQL a bare comparison with NULL is neither true nor false, so a plain NOT would lose the
    // records with a missing Income from both passes. Running each filter with its complement
    // brings such a loss to light.
    for (bool complement : {false, true}) {
      CodeContext c;
      c.TextFields = {"Residence", "Employment", "Region"};
      c.Filter = {true, rows, join, complement};
      // SQLite accepts names in square brackets, so the clause runs as generated.
      const QString clause = GetSubPopFilterCode(c, true, "[", "]", false);
      const std::set<int> expected = workbenchTraining(rows, join, complement);
      // Two empty sets would compare equal and prove nothing, so each filter has to select
      // something.
      EXPECT_GT(expected.size(), 0u);
      EXPECT_EQ(selected(clause), expected) << clause.toStdString();
    }
  }
}
