#include "numeric/Logistic.h"

#include "numeric/VectorWidth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "numeric/LogisticTestData.h"

using namespace korlog;
using korlog_test::BinaryTable;
using korlog_test::makeBinaryTable;

namespace {
std::vector<int32_t> recorded;
void recordProgress(int32_t* counter) { recorded.push_back(*counter); }

// One call of flogistic with every output pre-filled by a marker, to see what it writes.
struct LogisticRun {
  static constexpr double kUnset = -12345.0;
  int32_t maxIterations = 50;
  int32_t n = 0, k = 0;
  std::vector<double> x;
  std::vector<int32_t> successes, trials;
  double chiSquared = kUnset, deviance = kUnset;
  int32_t df = -999, status = -999, badVariable = -999;
  std::vector<double> coefficients, stdErrors, fitted;
  std::vector<int16_t> dependent;

  LogisticRun(int32_t n_, int32_t k_, std::vector<double> x_, std::vector<int32_t> s,
              std::vector<int32_t> t)
      : n(n_), k(k_), x(std::move(x_)), successes(std::move(s)), trials(std::move(t)) {}
  static LogisticRun binary(const BinaryTable& table) {
    return LogisticRun(table.n, table.k, table.x, table.y, std::vector<int32_t>(table.n, 1));
  }
  LogisticRun& run(KorProgress progress = nullptr) {
    coefficients.assign(k + 1, kUnset);
    stdErrors.assign(k + 1, kUnset);
    fitted.assign(n, kUnset);
    dependent.assign(k, 7);
    flogistic(&maxIterations, &n, x.data(), &k, successes.data(), trials.data(), &chiSquared,
              &deviance, &df, coefficients.data(), stdErrors.data(), &status, fitted.data(),
              &badVariable, dependent.data(), progress);
    return *this;
  }
};

// A column-major matrix from rows.
std::vector<double> columns(const std::vector<std::vector<double>>& rows) {
  const size_t n = rows.size(), k = rows.empty() ? 0 : rows[0].size();
  std::vector<double> x(n * k);
  for (size_t i = 0; i < n; ++i)
    for (size_t j = 0; j < k; ++j) x[j * n + i] = rows[i][j];
  return x;
}

void expectRelative(double actual, double expected, double tolerance, const char* what, int i) {
  EXPECT_NEAR(actual, expected, tolerance * std::fabs(expected)) << what << " " << i;
}
}  // namespace

// Values from R 4.2.2 glm(y ~ x1 + ... + x6, family = binomial,
// control = glm.control(epsilon = 1e-15, maxit = 100)) on makeBinaryTable(3000, 20240611).
TEST(Logistic, BinaryFitMatchesBinomialGlm) {
  const BinaryTable table = makeBinaryTable(3000, 20240611u);
  ASSERT_EQ(table.checksumSuccesses(), 1685) << "the generated table is the one R fitted";
  ASSERT_EQ(table.checksumInputs(), 115009.625);
  LogisticRun fit = LogisticRun::binary(table);
  fit.run();
  const double coef[7] = {0.11045604573101163, 0.51346843348791815, -0.39200864898425669,
                          0.26096154894526741, 0.033905509240556617, 0.62567473447571598,
                          -0.072624147880003681};
  const double se[7] = {0.0973143219370739,  0.020325729557498697, 0.028737458805566437,
                        0.017200040602399963, 0.038995680823936514, 0.10361975592352389,
                        0.014806545510200938};
  EXPECT_EQ(fit.status, 0);
  EXPECT_EQ(fit.df, 2993);
  for (int j = 0; j < 7; ++j) expectRelative(fit.coefficients[j], coef[j], 1e-6, "coefficient", j);
  for (int j = 0; j < 7; ++j) expectRelative(fit.stdErrors[j], se[j], 1e-6, "standard error", j);
  expectRelative(fit.deviance, 2793.2439647166339, 1e-9, "deviance", 0);
  expectRelative(fit.chiSquared, 2917.1723080867168, 1e-7, "Pearson chi-squared", 0);
  const int rows[5] = {1, 2, 3, 1000, 3000};
  const double fitted[5] = {0.45757328972695099, 0.23591305126978401, 0.63658098578833666,
                            0.75880231135202736, 0.97055194985529458};
  for (int i = 0; i < 5; ++i) expectRelative(fit.fitted[rows[i] - 1], fitted[i], 1e-7, "fitted", rows[i]);
  for (int16_t flag : fit.dependent) EXPECT_EQ(flag, 7) << "dependent written without a dependency";
}

// The cross-product and the linear predictors give the same bits with 512-bit, 256-bit and 128-bit
// registers, so the whole fit does: a grouped table (several trials a row) and the glm table
// cut to a length that is neither a multiple of a block nor of 4.
TEST(Logistic, SameBitsOnEitherRegisterWidth) {
  auto sameBits = [](const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
  };
  BinaryTable cut = makeBinaryTable(1027, 20240611u);
  std::vector<int32_t> trials(1027), successes(1027);
  for (int32_t i = 0; i < 1027; ++i) trials[i] = 1 + i % 4, successes[i] = std::min(trials[i], cut.y[i] * (1 + i % 3));
  for (const LogisticRun& table :
       {LogisticRun::binary(cut), LogisticRun(cut.n, cut.k, cut.x, successes, trials)}) {
    // 512-bit routines where the processor has them, then 256-bit, then 128-bit.
    LogisticRun runs[3] = {table, table, table};
    for (int w = 0; w < 3; ++w) {
      korlog::allowWidestVectors(w == 0);
      korlog::allowWideVectors(w < 2);
      runs[w].run();
    }
    korlog::allowWideVectors(true);
    korlog::allowWidestVectors(true);
    for (int w = 0; w < 3; ++w) EXPECT_EQ(runs[w].status, 0) << w;
    for (int w = 1; w < 3; ++w) {
      EXPECT_TRUE(sameBits(runs[0].coefficients, runs[w].coefficients)) << w;
      EXPECT_TRUE(sameBits(runs[0].stdErrors, runs[w].stdErrors)) << w;
      EXPECT_TRUE(sameBits(runs[0].fitted, runs[w].fitted)) << w;
      EXPECT_EQ(std::memcmp(&runs[0].deviance, &runs[w].deviance, sizeof(double)), 0) << w;
    }
  }
}

// Values from R 4.2.2 glm(cbind(s, t - s) ~ x1 + x2) with family = binomial and with
// family = quasibinomial (dispersion 2.33) on this grouped table. The residuals show more
// than binomial variation, so the standard errors are the quasibinomial ones.
TEST(Logistic, OverdispersedGroupsKeepTheScaledStandardErrors) {
  const int32_t table[40][4] = {
      {-2, 0, 8, 20},  {-8, 2, 0, 11},  {5, 1, 3, 18},   {5, 2, 9, 18},   {-1, 0, 16, 27},
      {-8, 2, 1, 24},  {0, 0, 13, 28},  {-2, 2, 4, 15},  {-1, 1, 7, 19},  {11, 1, 13, 22},
      {-6, 0, 3, 16},  {12, 0, 27, 27}, {-5, 2, 9, 24},  {-5, 0, 4, 30},  {10, 1, 9, 10},
      {-12, 1, 6, 25}, {9, 2, 8, 21},   {7, 0, 21, 30},  {10, 2, 8, 20},  {-10, 0, 0, 9},
      {-12, 1, 2, 10}, {2, 1, 5, 20},   {2, 1, 7, 11},   {-10, 2, 0, 10}, {3, 1, 7, 8},
      {-2, 1, 6, 11},  {-11, 1, 2, 11}, {5, 2, 8, 14},   {8, 1, 14, 20},  {11, 1, 14, 20},
      {-11, 1, 4, 30}, {-3, 2, 2, 26},  {-1, 2, 7, 20},  {7, 0, 18, 21},  {-9, 2, 0, 14},
      {0, 0, 13, 22},  {12, 1, 15, 16}, {8, 0, 12, 23},  {11, 1, 11, 14}, {-5, 1, 6, 19}};
  std::vector<std::vector<double>> rows;
  std::vector<int32_t> s, t;
  for (const auto& r : table) {
    rows.push_back({r[0] / 4.0, static_cast<double>(r[1])});  // x1 in quarters
    s.push_back(r[2]);
    t.push_back(r[3]);
  }
  LogisticRun fit(40, 2, columns(rows), s, t);
  fit.run();
  EXPECT_EQ(fit.status, 0);
  const double coef[3] = {-0.0081614499876732031, 0.53426559193910428, -0.49403499815685842};
  const double quasiSe[3] = {0.19345729677863843, 0.075567573308139499, 0.16162821685329043};
  for (int j = 0; j < 3; ++j) expectRelative(fit.coefficients[j], coef[j], 1e-6, "coefficient", j);
  for (int j = 0; j < 3; ++j) expectRelative(fit.stdErrors[j], quasiSe[j], 1e-6, "standard error", j);
  expectRelative(fit.deviance, 96.724392973590867, 1e-9, "deviance", 0);
  expectRelative(fit.chiSquared, 86.206773414815473, 1e-7, "Pearson chi-squared", 0);
  expectRelative(fit.fitted[0], 0.43160782991248181, 1e-7, "fitted", 1);
  expectRelative(fit.fitted[39], 0.23684984399706704, 1e-7, "fitted", 40);
}

struct StatusCase {
  const char* name;
  int32_t n, k;
  std::vector<std::vector<double>> rows;
  std::vector<int32_t> successes, trials;
  int32_t status;
  int32_t badVariable;  // -999: not written
};

TEST(Logistic, InputChecksEndTheCallWithTheirStatus) {
  const std::vector<std::vector<double>> three = {{1, 2}, {2, 1}, {3, 5}, {4, 4}, {5, 0}};
  const std::vector<int32_t> ones(5, 1), tens(5, 10);
  const std::vector<StatusCase> cases = {
      {"one group", 1, 0, {{1}}, {1}, {1}, 1, -999},
      {"more variables than groups allow", 2, 2, {{1, 2}, {2, 1}}, {0, 1}, {1, 1}, 1, -999},
      {"negative trials", 5, 2, three, {1, 0, 1, 0, 1}, {1, 1, -1, 1, 1}, 2, -999},
      {"negative successes", 5, 2, three, {1, 0, -1, 0, 1}, tens, 3, -999},
      {"more successes than trials", 5, 2, three, {1, 0, 11, 0, 1}, tens, 4, -999},
      {"no range in variable 2", 5, 2, {{1, 7}, {2, 7}, {3, 7}, {4, 7}, {5, 7}}, {1, 0, 1, 0, 1}, ones, 5, 2},
      {"a variable of zeros is dependent", 5, 2, {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}, {1, 0, 1, 0, 1}, ones, 6, 2},
  };
  for (const StatusCase& c : cases) {
    LogisticRun fit(c.n, c.k, columns(c.rows), c.successes, c.trials);
    fit.run();
    EXPECT_EQ(fit.status, c.status) << c.name;
    EXPECT_EQ(fit.badVariable, c.badVariable) << c.name;
    EXPECT_EQ(fit.df, c.n - c.k - 1) << c.name;
    EXPECT_EQ(fit.fitted[0], LogisticRun::kUnset) << c.name;
    EXPECT_EQ(fit.chiSquared, LogisticRun::kUnset) << c.name;
    if (c.status < 6) {
      EXPECT_EQ(fit.coefficients[0], LogisticRun::kUnset) << c.name;
    }
  }
}

TEST(Logistic, SecondOfTwoIdenticalVariablesIsDependent) {
  const BinaryTable table = makeBinaryTable(200, 5u);
  std::vector<double> x(table.x.begin(), table.x.begin() + 3 * table.n);  // x1, x2, x3
  std::copy(table.x.begin() + table.n, table.x.begin() + 2 * table.n, x.begin() + 2 * table.n);
  LogisticRun fit(table.n, 3, x, table.y, std::vector<int32_t>(table.n, 1));
  fit.run();
  EXPECT_EQ(fit.status, 6);
  EXPECT_EQ(fit.badVariable, 3);
  EXPECT_EQ(fit.dependent, (std::vector<int16_t>{0, 0, -1}));
  EXPECT_EQ(fit.coefficients, std::vector<double>(4, 0.0)) << "the start values: no step accepted";
}

TEST(Logistic, SeparatedDataEndsDivergingWithFiniteOutputs) {
  LogisticRun fit(10, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {0, 0, 0, 0, 0, 1, 1, 1, 1, 1},
                  std::vector<int32_t>(10, 1));
  fit.run();
  EXPECT_EQ(fit.status, 7);
  EXPECT_EQ(fit.badVariable, 1);
  EXPECT_TRUE(std::isfinite(fit.deviance));
  EXPECT_GT(std::fabs(fit.coefficients[1]) * 9.0, 30.0);
  EXPECT_EQ(fit.fitted[0], LogisticRun::kUnset);
  EXPECT_EQ(fit.chiSquared, LogisticRun::kUnset);
}

TEST(Logistic, ProbabilitiesThatRoundToOneLeaveTheFitFinite) {
  // A core of overlapping classes and three far groups of the true class: the far groups'
  // fitted probability is exactly 1.0 in double precision while every coefficient stays
  // well inside the divergence test.
  korlog_test::TestRandom rng{77u};
  std::vector<std::vector<double>> rows;
  std::vector<int32_t> y;
  for (int i = 0; i < 400; ++i) {
    const double x1 = rng.between(-24, 24) / 8.0, x2 = rng.between(-24, 24) / 8.0;
    rows.push_back({x1, x2});
    y.push_back(rng.next() < 1.0 / (1.0 + std::exp(-(0.45 * x1 + 0.45 * x2))) ? 1 : 0);
  }
  for (int i = 0; i < 3; ++i) {
    rows.push_back({47.0, 47.0 - i});
    y.push_back(1);
  }
  LogisticRun fit(403, 2, columns(rows), y, std::vector<int32_t>(403, 1));
  fit.run();
  EXPECT_EQ(fit.status, 0);
  EXPECT_EQ(fit.fitted[400], 1.0) << "the case this guards";
  // Values from R 4.2.2 glm(y ~ x1 + x2, family = binomial) on the same table (it warns
  // of fitted probabilities numerically 0 or 1).
  const double coef[3] = {-0.11134888788268993, 0.48978231974747694, 0.44498195488718223};
  const double se[3] = {0.11407582029104336, 0.068782197772871909, 0.067778018917190055};
  for (int j = 0; j < 3; ++j) expectRelative(fit.coefficients[j], coef[j], 1e-6, "coefficient", j);
  for (int j = 0; j < 3; ++j) expectRelative(fit.stdErrors[j], se[j], 1e-6, "standard error", j);
  expectRelative(fit.deviance, 455.72903947594403, 1e-9, "deviance", 0);
  EXPECT_TRUE(std::isfinite(fit.chiSquared));
  EXPECT_TRUE(std::isfinite(fit.deviance));
  for (int j = 0; j < 3; ++j) {
    EXPECT_TRUE(std::isfinite(fit.coefficients[j])) << j;
    EXPECT_TRUE(std::isfinite(fit.stdErrors[j]) && fit.stdErrors[j] > 0) << j;
  }
}

TEST(Logistic, SaturatedGroupedFitEndsCleanly) {
  // Two groups at x = 0 and 1: the fit reproduces both proportions, so the coefficients
  // are logit(y1) and logit(y2) - logit(y1) and the deviance is 0 up to rounding, which
  // for these tables falls below 0.
  struct Case {
    int32_t s1, t1, s2, t2;
  };
  auto logit = [](double p) { return std::log(p / (1 - p)); };
  for (const Case& c : {Case{1, 2, 1, 3}, Case{1, 2, 2, 3}, Case{1, 2, 1, 5}, Case{1, 2, 2, 6},
                        Case{1, 2, 4, 6}, Case{3, 7, 5, 9}}) {
    LogisticRun fit(2, 1, {0.0, 1.0}, {c.s1, c.s2}, {c.t1, c.t2});
    fit.run();
    const double y1 = double(c.s1) / c.t1, y2 = double(c.s2) / c.t2;
    EXPECT_EQ(fit.status, 0) << c.s1 << "/" << c.t1 << " " << c.s2 << "/" << c.t2;
    EXPECT_NEAR(fit.coefficients[0], logit(y1), 1e-9);
    EXPECT_NEAR(fit.coefficients[1], logit(y2) - logit(y1), 1e-9);
    EXPECT_NEAR(fit.fitted[0], y1, 1e-12);
    EXPECT_NEAR(fit.fitted[1], y2, 1e-12);
    EXPECT_NEAR(fit.deviance, 0.0, 1e-12);
    EXPECT_NEAR(fit.chiSquared, 0.0, 1e-12);
  }
}

TEST(Logistic, ProgressReportsGroupsThenIterationsThenTheEnd) {
  struct Case {
    int32_t maxIterations;
    std::vector<int32_t> calls;
  };
  const BinaryTable table = makeBinaryTable(250, 11u);
  for (const Case& c : {Case{0, {100, 200, 1}}, Case{2, {100, 200, 2, 100, 200, 3, 100, 200, 3}}}) {
    LogisticRun fit = LogisticRun::binary(table);
    fit.maxIterations = c.maxIterations;
    recorded.clear();
    fit.run(recordProgress);
    EXPECT_EQ(recorded, c.calls) << "limit " << c.maxIterations;
    EXPECT_EQ(fit.fitted[0] == LogisticRun::kUnset, false);
  }
}

TEST(Logistic, AsManyGroupsAsCoefficientsLeavesStandardErrorsUnwritten) {
  LogisticRun fit(3, 2, columns({{1, 2}, {2, 1}, {3, 5}}), {1, 3, 2}, {4, 4, 4});
  fit.run();
  EXPECT_EQ(fit.df, 0);
  EXPECT_LE(fit.status, 0);
  EXPECT_EQ(fit.stdErrors, std::vector<double>(3, LogisticRun::kUnset));
  EXPECT_NE(fit.fitted[0], LogisticRun::kUnset);
}

TEST(Logistic, ImpossibleWorkStorageReportsEight) {
  // More coefficients than any covariance storage can hold: refused before the data is read.
  int32_t maxIterations = 10, n = INT32_MAX, k = INT32_MAX - 2, df = 0, status = 0, bad = 0;
  double x = 0, chi = 0, dev = 0, coef = 0, se = 0, fitted = 0;
  int32_t s = 0, t = 1;
  int16_t dep = 0;
  flogistic(&maxIterations, &n, &x, &k, &s, &t, &chi, &dev, &df, &coef, &se, &status, &fitted,
            &bad, &dep, nullptr);
  EXPECT_EQ(status, kLogisticOutOfMemory);
  EXPECT_EQ(df, 1);
}

TEST(CalcLogistic, ScoresAreTheLogisticOfTheLinearScore) {
  // 4 patterns x 2 inputs; coefficients with intercept at 0.
  const std::vector<double> x = columns({{0.5, -1}, {2, 3}, {-4, 0.25}, {0, 0}});
  const double coef[3] = {0.2, 0.7, -0.3};
  int32_t n = 4, k = 2;
  std::vector<double> scores(4);
  fCalcLogistic(x.data(), &n, &k, coef, scores.data());
  for (int i = 0; i < 4; ++i) {
    const double eta = static_cast<float>(coef[0] + coef[1] * x[i] + coef[2] * x[4 + i]);
    EXPECT_NEAR(scores[i], 1.0 / (1.0 + std::exp(-eta)), 1e-15) << i;
  }
}

TEST(CalcLogistic, ZeroGivesOneHalfAndScoresBeyond600AreCapped) {
  const double x[4] = {0.0, 600.0, 1e6, -1e300};
  const double coef[2] = {0.0, 1.0};
  int32_t n = 4, k = 1;
  double scores[4];
  fCalcLogistic(x, &n, &k, coef, scores);
  EXPECT_EQ(scores[0], 0.5);
  EXPECT_EQ(scores[2], scores[1]);
  EXPECT_EQ(scores[3], std::exp(-600.0) / (std::exp(-600.0) + 1.0));
}
