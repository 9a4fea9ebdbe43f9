#include "summary/PredictivePower.h"

#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "summary/FieldDistributions.h"
#include "summary/SummaryFixture_test.h"
#include "training/Evaluation.h"

#include <cmath>
#include <vector>

namespace {
// One input per column of values (NaN = missing), the output as class codes 1 / -1, the
// field ranges given: a small pattern set put in place without a load.
void setPatterns(const std::vector<std::vector<double>>& inputs, const std::vector<double>& output,
                 const std::vector<std::pair<double, double>>& ranges = {}) {
  PatternSet& p = patternSet();
  const int n = static_cast<int>(output.size()), k = static_cast<int>(inputs.size());
  p.PatternCount = n;
  p.NumInputs = static_cast<int16_t>(k);
  p.NumColumns = static_cast<int16_t>(k + 1);
  p.BiasIndex = static_cast<int16_t>(k + 1);
  p.InputData.redim(1, n, 1, k + 1);
  p.OutputData.redim(1, n);
  p.FieldMin.redim(1, k + 1);
  p.FieldMax.redim(1, k + 1);
  for (int f = 1; f <= k + 1; ++f) {
    p.FieldMin(f) = f <= static_cast<int>(ranges.size()) ? ranges[f - 1].first : -1;
    p.FieldMax(f) = f <= static_cast<int>(ranges.size()) ? ranges[f - 1].second : 1;
  }
  for (int r = 1; r <= n; ++r) {
    for (int f = 1; f <= k; ++f) {
      const double v = inputs[f - 1][r - 1];
      p.InputData(r, f) = std::isnan(v) ? -2 : v;
    }
    p.InputData(r, k + 1) = 1;
    p.OutputData(r) = output[r - 1];
  }
  QStringList names;
  for (int f = 1; f <= k; ++f) names << QStringLiteral("X%1").arg(f);
  dataSelection().InputNames = names;
  dataSelection().OutputName = QStringLiteral("Y");
  classifierSettings().PotentialClassifier = true;
}

std::vector<double> repeat(std::initializer_list<std::pair<double, int>> runs) {
  std::vector<double> v;
  for (const auto& [value, count] : runs) v.insert(v.end(), count, value);
  return v;
}

class PredictivePowerTest : public SummaryTest {};

// Reference: R 4.2 on demos/credit.csv, for each numeric input v against Bad:
//   ok <- !is.na(d[[v]]); x <- d[[v]][ok]; y <- d$Bad[ok]
//   gini  <- abs(2 * (sum(rank(x)[y == 1]) - n1 * (n1 + 1) / 2) / (n1 * n0) - 1)
//   ks    <- ks.test(x[y == 1], x[y == 0])$statistic
//   u <- sort(unique(x)); split <- u[which.max(abs(ecdf(x[y == 1])(u) - ecdf(x[y == 0])(u)))]
//   t <- table(addNA(d[[v]]), d$Bad); ng <- rowSums(t); mg <- apply(t, 1, min)
//   purity <- sum((ng / sum(ng)) * (1 - 2 * mg / ng)^2)        (over the rows with ng > 0)
struct PowerReference {
  const char* name;
  double gini, ks, split, purity;
};
const PowerReference kCreditPower[] = {
    {"Age", 0.14580191357980321, 0.10507220852412819, 36, 0.45170083170691838},
    {"Income", 0.083625603335942822, 0.068087376884983536, 28127, 0.92823373688458433},
    {"YearsAtAddress", 0.1092128230333208, 0.090043423272791925, 6, 0.44789428183629409},
    {"DelinquentPayments", 0.31079756453479601, 0.28158808433553062, 0, 0.49117186518704414},
    {"CreditCards", 0.077488624192191935, 0.087292881224346072, 3, 0.44814557975429997},
    {"LoanAmount", 0.11870858523049943, 0.088696077233288553, 21200, 0.46753471030078397},
    {"ShoeSize", 0.0089434336608894549, 0.020782684331217501, 39.5, 0.45356112557773259},
};
}  // namespace

TEST_F(PredictivePowerTest, CreditInputsMatchR) {
  loadCredit();
  ASSERT_TRUE(classifierSettings().PotentialClassifier);
  const PredictivePower& r = predictivePower();
  for (int i = 1; i <= 7; ++i) {
    SCOPED_TRACE(kCreditPower[i - 1].name);
    ASSERT_TRUE(CalculatePredictivePower(i));
    EXPECT_NEAR(r.GiniValues(i), kCreditPower[i - 1].gini, 1e-9);
    EXPECT_NEAR(r.KSStatistics(i), kCreditPower[i - 1].ks, 1e-9);
    EXPECT_NEAR(r.KSSplits(i), kCreditPower[i - 1].split, 1e-9 * std::max(1.0, kCreditPower[i - 1].split));
    EXPECT_NEAR(r.CategoricalPurities(i), kCreditPower[i - 1].purity, 1e-9);
    EXPECT_EQ(r.GiniInputNumbers(i), i);
  }
}

TEST_F(PredictivePowerTest, HandWorkedInformationValueAndLifts) {
  // 20 trues and 20 falses in value order; bins of 40 div 10 = 4 records, closing early once
  // a bin holds more than 2.5% of each class (one of each):
  //   TF | TT | TTTT x4 | TF | FF | FFFF x4
  // IV = sum (bt - bf) / 20 x ln((bt + 0.5) / (bf + 0.5)) = 0.2 ln 5 + 1.6 ln 9.
  std::vector<double> classes = {1, -1, 1, 1};
  for (int i = 0; i < 16; ++i) classes.push_back(1);
  classes.insert(classes.end(), {1, -1, -1, -1});
  for (int i = 0; i < 16; ++i) classes.push_back(-1);
  std::vector<double> ordered;
  for (int i = 0; i < 40; ++i) ordered.push_back(-1 + i * 0.05);

  // Two values, the upper one held by 20% of the records: 0 holds 5 T and 11 F, 1 holds 3 T
  // and 1 F. Both lifts are taken at the end of the lower group: T = 62.5%, F = 91.667%,
  // lift = (100 - T) / (100 - F) = 37.5 / 8.3333 = 4.5.
  std::vector<double> twoValued = repeat({{0, 16}, {1, 4}});
  std::vector<double> twoClasses = repeat({{1, 5}, {-1, 11}, {1, 3}, {-1, 1}});
  std::vector<double> constant(40, 0.3);

  setPatterns({ordered, constant}, classes);
  ASSERT_TRUE(CalculatePredictivePower(1));
  ASSERT_TRUE(CalculatePredictivePower(2));
  const PredictivePower& r = predictivePower();
  EXPECT_NEAR(r.InformationValues(1), 0.2 * std::log(5.0) + 1.6 * std::log(9.0), 1e-12);
  EXPECT_NEAR(r.GiniValues(2), 0, 1e-12);  // one value: no separation at all
  EXPECT_NEAR(r.InformationValues(2), 0, 1e-12);
  EXPECT_NEAR(r.KSStatistics(2), 0, 1e-12);
  EXPECT_EQ(r.Lift1Values(2), 999);
  EXPECT_EQ(r.Lift2Values(2), 999);
  const PowerRow row = predictivePowerRow(2, true);
  EXPECT_EQ(row.cells[4], "0.000");
  EXPECT_EQ(row.cells[6], "-");  // K-S 0: no split
  EXPECT_EQ(row.cells[10], "999.000");

  setPatterns({twoValued}, twoClasses);
  ASSERT_TRUE(CalculatePredictivePower(1));
  EXPECT_NEAR(predictivePower().Lift1Values(1), 4.5, 1e-12);
  EXPECT_NEAR(predictivePower().Lift2Values(1), 4.5, 1e-12);
}

TEST_F(PredictivePowerTest, SplitInFieldUnitsWhateverTheLocale) {
  // A field of 100..200: 5 falses at 100, 5 at 150, 5 trues at 200. The gap is 100% after
  // the group at the normalised 0, which is 150 in the field's units.
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  setPatterns({repeat({{-1, 5}, {0, 5}, {1, 5}})}, repeat({{-1, 10}, {1, 5}}), {{100, 200}});
  ASSERT_TRUE(CalculatePredictivePower(1));
  EXPECT_NEAR(predictivePower().KSStatistics(1), 1.0, 1e-12);
  EXPECT_NEAR(predictivePower().KSSplits(1), 150, 1e-12);
  EXPECT_EQ(predictivePowerRow(1, true).cells[6], "150.000");
  QLocale::setDefault(before);
}

TEST_F(PredictivePowerTest, UsableRecordCountsDecideWhatIsShown) {
  const double m = std::nan("");
  // X1: 5 usable records (2..9 refused by the table itself); X2: missing everywhere;
  // X3: its usable records all of class 1; X4: 10 usable records, computed.
  std::vector<double> x1 = repeat({{0.5, 5}, {m, 15}});
  std::vector<double> x2(20, m);
  std::vector<double> x3 = repeat({{0.1, 10}, {m, 10}});
  const std::vector<double> y = repeat({{1, 10}, {-1, 10}});
  const std::vector<double> x4 = {-0.5, -0.5, -0.5, 0.5, 0.5, m, m, m, m, m, -0.5, -0.5, 0.5, 0.5, 0.5, m, m, m, m, m};
  setPatterns({x1, x2, x3, x4}, y);
  EXPECT_EQ(usableRecords(1).records, 5);
  EXPECT_EQ(usableRecords(4).records, 10);
  EXPECT_FALSE(CalculatePredictivePower(1));
  EXPECT_TRUE(CalculatePredictivePower(2));
  EXPECT_TRUE(CalculatePredictivePower(3));
  EXPECT_TRUE(CalculatePredictivePower(4));
  const PredictivePower& r = predictivePower();
  EXPECT_EQ(r.GiniValues(1), 0);
  EXPECT_EQ(r.GiniInputNumbers(1), 1);
  EXPECT_EQ(r.GiniValues(2), -999);

  struct Case {
    int input;
    QStringList cells;  // columns 4..7 and 10..12
  };
  const Case cases[] = {
      {1, {"0.000", "0.000", "0.000", "0.000", "0.000", "0.000", "0.000"}},
      {2, {"-", "-999.000", "-", "-", "0.000", "-", "-"}},  // one category, evenly split
      {3, {"-", "-", "-", "-", "1.000", "-", "-"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const PowerRow row = predictivePowerRow(c.input, true);
    const QStringList got = {row.cells[3], row.cells[4], row.cells[5], row.cells[6],
                             row.cells[9], row.cells[10], row.cells[11]};
    EXPECT_EQ(got, c.cells);
    for (const QString& cell : row.cells) EXPECT_FALSE(cell.contains("nan", Qt::CaseInsensitive));
  }
  // X4 by hand: -0.5 holds 3 T and 2 F, 0.5 holds 2 T and 3 F; the gap after -0.5 is
  // |60 - 40| = 20%, so K-S 0.2 at -0.5.
  EXPECT_NEAR(r.KSStatistics(4), 0.2, 1e-12);
  EXPECT_NEAR(r.KSSplits(4), -0.5, 1e-12);
  // Gini = |2 AUC - 1| with AUC = (3 x 2 x 0.5 + 3 x 3 + 2 x 3 x 0.5) / 25 ... by rank sums:
  // ranks of the lower group 3, of the upper 8; trues' rank sum 3 x 3 + 2 x 8 = 25,
  // AUC = (25 - 15) / 25 = 0.4, Gini 0.2.
  EXPECT_NEAR(r.GiniValues(4), 0.2, 1e-12);
}

TEST_F(PredictivePowerTest, OrderRanksStablyAndReversesTiesWhenDescending) {
  std::vector<PowerRow> rows(4);
  const double gini[] = {0.3, 0.1, 0.3, 0.2};
  for (int i = 0; i < 4; ++i) {
    rows[i].keys[0] = i + 1;
    rows[i].keys[4] = gini[i];
  }
  EXPECT_EQ(predictivePowerOrder(rows, 5, true), (std::vector<int32_t>{2, 4, 1, 3}));
  EXPECT_EQ(predictivePowerOrder(rows, 5, false), (std::vector<int32_t>{3, 1, 4, 2}));
  EXPECT_EQ(predictivePowerOrder(rows, 3, false), (std::vector<int32_t>{4, 3, 2, 1}));  // names: by ID
  EXPECT_EQ(predictivePowerOrder(rows, 99, true), (std::vector<int32_t>{1, 2, 3, 4}));
}

TEST(BinRowCountText, TypedCountsRoundHalfToEvenAndRefuseTheRest) {
  struct Case {
    const char* text;
    int32_t rows;
  };
  const Case cases[] = {{"10", 11}, {"9.5", 10}, {"10.5", 12}, {"1", 2}, {"0.4", 0}, {"0", 0}, {"-3", 0},
                        {"abc", 0}, {"", 0}, {"5000", 5001}, {"5001", 0}, {"1e9", 0}, {"7,5", 8}};
  for (const Case& c : cases) EXPECT_EQ(binRowCountFromText(QString::fromLatin1(c.text)), c.rows) << c.text;
}

TEST_F(PredictivePowerTest, ValuesOnBinEdgesGoToTheBinTheyOpen) {
  // A field of 0..10, normalised -1..1, in 4 bins of 2.5 (0.5 normalised): each value on an
  // edge opens the bin above it, the largest value stays in the last bin; one missing value.
  // By hand: counts 1, 1, 1, 2 and 1 missing of 6 records.
  setPatterns({{-1, -0.5, 0, 0.5, 1, std::nan("")}}, {1, -1, 1, -1, 1, -1}, {{0, 10}, {0, 1}});
  const std::vector<DistributionColumn> columns = fieldDistributionColumns(5);
  ASSERT_EQ(columns.size(), 8u);
  EXPECT_EQ(columns[0].cells, (QStringList{"0", "2.5", "5", "7.5", "Missing"}));
  EXPECT_EQ(columns[1].cells, (QStringList{"2.5", "5", "7.5", "10.05", ""}));
  EXPECT_EQ(columns[2].header, "Count of X1");
  EXPECT_EQ(columns[2].cells, (QStringList{"1", "1", "1", "2", "1"}));
  EXPECT_EQ(columns[3].cells, (QStringList{"16.67", "16.67", "16.67", "33.33", "16.67"}));
  EXPECT_EQ(columns[6].header, "Count of Y");
  EXPECT_EQ(columns[6].cells, (QStringList{"3", "0", "0", "3", "0"}));  // the classes: -1 and 1
  EXPECT_THROW(fieldDistributionColumns(1), std::invalid_argument);
}
