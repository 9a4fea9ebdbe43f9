/*
 * Checks the logistic fit of fLOG_BFGS and the MatrixProduct it is built on. A BfgsRun holds the
 * arguments of one call; a test fills it, sets a ridge, limit or starting coefficients where it
 * needs them, calls run() and then reads the results from the same fields. The fits are compared
 * with reference coefficients, with each other under changed settings, or with iteration counts
 * and statuses that follow from the loop in fit(). Two pieces of state outlive a test body: the
 * vector width switch, which is put back after use, and the list filled by the progress callback,
 * which is cleared before use.
 */
#include "numeric/LogisticBfgs.h"

#include "numeric/VectorWidth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "numeric/LogisticTestData.h"

using namespace korlog;
using korlog_test::BinaryTable;
using korlog_test::makeBinaryTable;

namespace {
// Fills the scores before a call, so that a score still equal to it shows that the call returned
// without writing any.
constexpr double kUnset = -777.0;

// Several fields are both input and output: iterations goes in as the limit and comes back as the
// counter, and coefficients go in as the start and come back as the best found. A second run() on
// the same object would therefore start from the first one's results.
struct BfgsRun {
  int16_t probabilityScores = kTrue;
  int32_t n, N;
  std::vector<double> x;
  std::vector<int32_t> targets;
  std::vector<double> coefficients, scores;
  double ridge = 0.0;
  int32_t iterations = 100, status = -999;

  // The patterns lie column by column, N values for each variable. The extra coefficient, at index
  // 0, is the intercept.
  BfgsRun(int32_t vars, int32_t patterns, std::vector<double> x_, std::vector<int32_t> t)
      : n(vars), N(patterns), x(std::move(x_)), targets(std::move(t)), coefficients(vars + 1, 0.0),
        scores(patterns, kUnset) {}
  explicit BfgsRun(const BinaryTable& t) : BfgsRun(t.k, t.n, t.x, t.y) {}
  BfgsRun& run(KorProgress progress = nullptr) {
    fLOG_BFGS(&probabilityScores, x.data(), targets.data(), coefficients.data(), &n, &N, &ridge,
              &iterations, &status, scores.data(), progress);
    return *this;
  }
};

// Values from R 4.2.2 glm(family = binomial) on makeBinaryTable(3000, 20240611), as in
// the reweighted least-squares test.
const double kGlmCoefficients[7] = {0.11045604573101163, 0.51346843348791815,
                                    -0.39200864898425669, 0.26096154894526741,
                                    0.033905509240556617, 0.62567473447571598,
                                    -0.072624147880003681};
}  // namespace

TEST(LogBfgs, ReachesTheMaximumLikelihoodFitOfGlm) {
  BfgsRun fit(makeBinaryTable(3000, 20240611u));
  fit.run();
  EXPECT_EQ(fit.status, kBfgsConverged);
  EXPECT_GT(fit.iterations, 2);
  EXPECT_LT(fit.iterations, 100);
  // The loop stops once no coefficient moves by 1e-5 or more in an iteration, so agreement with
  // the reference is asked only to 1e-4.
  for (int i = 0; i < 7; ++i) EXPECT_NEAR(fit.coefficients[i], kGlmCoefficients[i], 1e-4) << i;
  // Probability scores of the larger class value from the returned coefficients.
  for (int j : {0, 1, 2999}) {
    double z = fit.coefficients[0];
    for (int i = 1; i <= 6; ++i) z += fit.x[(i - 1) * 3000 + j] * fit.coefficients[i];
    EXPECT_NEAR(fit.scores[j], 1.0 / (1.0 + std::exp(-z)), 1e-15) << j;
  }
}

TEST(LogBfgs, SameBitsOnEitherRegisterWidth) {
  // Pattern counts below, at and past a block and not multiples of 4, inputs from none to
  // past a four-column visit, with and without the ridge: the fit takes the same steps.
  struct Case {
    int32_t patterns, vars;
    double ridge;
  };
  auto sameBits = [](const std::vector<double>& a, const std::vector<double>& b) {
    // Comparing bytes is stricter than ==, which would take 0.0 and -0.0 as equal.
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
  };
  // 7 patterns are one group of four and three odd ones; 1003 are three blocks of 256 and one of
  // 235, again with three odd; 515 leave a last block of just three. Six variables make one visit
  // of four columns and two single ones, five make one and one, and none leaves the intercept row
  // alone.
  for (const Case& c : {Case{7, 1, 0.0}, Case{256, 6, 0.0}, Case{1003, 6, 0.0}, Case{1003, 5, 2.0}, Case{515, 0, 0.0}}) {
    SCOPED_TRACE(testing::Message() << c.patterns << " x " << c.vars << " ridge " << c.ridge);
    BinaryTable table = makeBinaryTable(c.patterns, 31u);
    // Cutting the column-wise table short drops whole variables from the end; the targets stay as
    // they were.
    table.x.resize(static_cast<size_t>(c.patterns) * c.vars);
    table.k = c.vars;
    BfgsRun runs[2] = {BfgsRun(table), BfgsRun(table)};
    for (int w = 0; w < 2; ++w) {
      // fit() chooses its gradient routine anew in each call, so the switch takes effect on the
      // next run.
      korlog::allowWideVectors(w == 0);
      runs[w].ridge = c.ridge;
      runs[w].run();
    }
    korlog::allowWideVectors(true);
    EXPECT_EQ(runs[0].status, kBfgsConverged);
    EXPECT_EQ(runs[0].status, runs[1].status);
    EXPECT_EQ(runs[0].iterations, runs[1].iterations);
    EXPECT_TRUE(sameBits(runs[0].coefficients, runs[1].coefficients));
    EXPECT_TRUE(sameBits(runs[0].scores, runs[1].scores));
  }
}

TEST(LogBfgs, ClassCodesOtherThanZeroAndOneGiveTheSameFit) {
  BinaryTable table = makeBinaryTable(500, 3u);
  BfgsRun zeroOne(table);
  zeroOne.run();
  // Only the smallest and largest targets matter: -1 and 7 get the signs -1 and +1 just as 0 and 1
  // do. The arithmetic is then identical, so the coefficients can be compared exactly.
  for (int32_t& y : table.y) y = y == 1 ? 7 : -1;  // the larger value is the modelled class
  BfgsRun coded(table);
  coded.run();
  EXPECT_EQ(coded.status, zeroOne.status);
  EXPECT_EQ(coded.coefficients, zeroOne.coefficients);
}

TEST(LogBfgs, RidgeChangesTheFitButNotTheMeasureOfBest) {
  // The penalty steers the steps; the coefficients returned are still those of the
  // highest unpenalised likelihood seen, which cannot beat the unpenalised maximum.
  auto logLikelihood = [](const BfgsRun& r) {
    double ll = 0;
    for (int j = 0; j < r.N; ++j) ll += std::log(r.targets[j] == 1 ? r.scores[j] : 1 - r.scores[j]);
    return ll;
  };
  BfgsRun plain(makeBinaryTable(400, 9u));
  plain.run();
  for (double ridge : {0.5, 25.0}) {
    BfgsRun fit(makeBinaryTable(400, 9u));
    fit.ridge = ridge;
    fit.run();
    EXPECT_EQ(fit.status, kBfgsConverged) << ridge;
    EXPECT_NE(fit.coefficients, plain.coefficients) << ridge;
    // The plain run stops near its maximum, not exactly on it, hence the small allowance.
    EXPECT_LE(logLikelihood(fit), logLikelihood(plain) + 1e-9) << ridge;
  }
}

TEST(LogBfgs, LinearScoresLeaveOutTheIntercept) {
  // Probabilities are given only for a flag equal to kTrue; 0 and 1 both select the linear scores.
  for (int16_t flag : {int16_t{0}, int16_t{1}}) {
    BfgsRun fit(makeBinaryTable(300, 4u));
    fit.probabilityScores = flag;
    fit.run();
    for (int j : {0, 150, 299}) {
      double s = 0;
      for (int i = 1; i <= 6; ++i) s += fit.x[(i - 1) * 300 + j] * fit.coefficients[i];
      EXPECT_NEAR(fit.scores[j], s, 1e-13) << flag << " pattern " << j;
    }
  }
}

TEST(LogBfgs, RefusedTargetsAndInputsWriteOnlyTheStatus) {
  struct Case {
    const char* name;
    int32_t vars, patterns;
    std::vector<double> x;
    std::vector<int32_t> targets;
    int32_t status;
  };
  // With one class every sign is -1, so the intercept's signed row has spread 0. In the last case
  // the second variable -1, 1, -1, 1 times the signs -1, 1, -1, 1 is 1 throughout, again spread 0,
  // although the variable itself varies.
  const std::vector<Case> cases = {
      {"one class", 1, 4, {1, 2, 3, 4}, {1, 1, 1, 1}, kBfgsNoSpread},
      {"three classes", 1, 4, {1, 2, 3, 4}, {0, 1, 2, 1}, kBfgsMoreThanTwoClasses},
      {"no patterns", 2, 0, {}, {}, kBfgsNoSpread},
      {"a variable whose signed values agree", 2, 4, {1, 2, 3, 4, -1, 1, -1, 1}, {0, 1, 0, 1}, kBfgsNoSpread},
  };
  for (const Case& c : cases) {
    BfgsRun fit(c.vars, c.patterns, c.x, c.targets);
    fit.coefficients.assign(c.vars + 1, 0.25);
    fit.iterations = 40;
    fit.run();
    EXPECT_EQ(fit.status, c.status) << c.name;
    EXPECT_EQ(fit.iterations, 40) << c.name;
    EXPECT_EQ(fit.coefficients, std::vector<double>(c.vars + 1, 0.25)) << c.name;
    for (double s : fit.scores) EXPECT_EQ(s, kUnset) << c.name;
  }
}

TEST(LogBfgs, ConstantVariablesPassWhenBothClassesArePresent) {
  // Zero everywhere: no gradient, so it keeps its starting coefficient. Constant 3: its
  // signed row spreads over 6.
  const std::vector<double> x = {1, 2, 3, 4, 5, 6, 0, 0, 0, 0, 0, 0, 3, 3, 3, 3, 3, 3};
  // The all-zero column passes because the spread test is strict: 0 < 0 is false. Its gradient and
  // its row of H off the diagonal stay zero, so its coefficient never moves and compares exactly.
  // The constant column duplicates the intercept up to a factor, which does no harm since no
  // matrix is inverted. The classes overlap along the first variable, so a finite maximum exists.
  BfgsRun fit(3, 6, x, {0, 1, 0, 0, 1, 1});
  fit.coefficients = {0, 0, 0.125, 0};
  fit.run();
  EXPECT_EQ(fit.status, kBfgsConverged);
  EXPECT_EQ(fit.coefficients[2], 0.125);
}

TEST(LogBfgs, IterationLimitAndConvergenceCounts) {
  const BinaryTable table = makeBinaryTable(500, 21u);
  BfgsRun free(table);
  free.run();
  ASSERT_EQ(free.status, kBfgsConverged);
  const int32_t converged = free.iterations;

  struct Case {
    int32_t limit, status, iterations;
  };
  // With limit 3 the counter steps past the limit to 4. A run that converges exactly at its limit
  // still reports the limit, because the status test is k >= L; one more allowed iteration makes
  // it converged. The limit also selects the damping factor, so the counts agree across limits
  // only while no coefficient is damped.
  for (const Case& c : {Case{3, kBfgsIterationLimit, 4}, Case{converged, kBfgsIterationLimit, converged},
                        Case{converged + 1, kBfgsConverged, converged}}) {
    BfgsRun fit(table);
    fit.iterations = c.limit;
    fit.run();
    EXPECT_EQ(fit.status, c.status) << "limit " << c.limit;
    EXPECT_EQ(fit.iterations, c.iterations) << "limit " << c.limit;
  }
}

TEST(LogBfgs, WithoutAMeasuredBestTheStartingCoefficientsStand) {
  struct Case {
    const char* name;
    std::vector<double> x;
    std::vector<int32_t> targets;
    std::vector<double> start;
    int32_t limit, status, iterations;
  };
  // A start of 2000 gives margins of -2000 and 2000, and the high test comes first. A slope of
  // 1100 gives -550 for the lower class at 0.5 and -1100 for the upper class at -1, so only the
  // low test trips. With limit 0 the loop is never entered and the counter keeps its initial 1.
  const std::vector<Case> cases = {
      {"no iteration allowed", {1, 2, 3, 4}, {0, 1, 0, 1}, {0.5, -0.25}, 0, kBfgsIterationLimit, 1},
      {"a margin above 1024 at once", {1, 2, 3, 4}, {0, 1, 0, 1}, {2000, 0}, 100, kBfgsMarginTooHigh, 1},
      {"a margin below -1021 at once", {0.5, -1, 0.5, -1}, {0, 1, 0, 1}, {0, 1100}, 100, kBfgsMarginTooLow, 1},
  };
  for (const Case& c : cases) {
    BfgsRun fit(1, 4, c.x, c.targets);
    fit.coefficients = c.start;
    fit.iterations = c.limit;
    fit.run();
    EXPECT_EQ(fit.status, c.status) << c.name;
    EXPECT_EQ(fit.iterations, c.iterations) << c.name;
    EXPECT_EQ(fit.coefficients, c.start) << c.name;
    for (int j = 0; j < 4; ++j) {
      // Scores are still written after a margin stop. The clamp acts on the negated score: 2000
      // becomes exp(-1021) and a probability of 1, while -1100 becomes exp(1024), which overflows
      // to infinity and gives 0.
      const double z = std::clamp(-(c.start[0] + c.x[j] * c.start[1]), -1021.0, 1024.0);
      EXPECT_EQ(fit.scores[j], 1.0 / (std::exp(z) + 1.0)) << c.name << " " << j;
    }
  }
}

TEST(LogBfgs, SeparatedClassesAreDampedUntilTheLimit) {
  // The coefficient grows until |b| x spread passes 30 and is then damped each time, so
  // the run neither converges nor reaches a margin of 1024: it ends at the limit with
  // the best coefficients recorded.
  BfgsRun fit(1, 6, {-3, -2, -1, 1, 2, 3}, {0, 0, 0, 1, 1, 1});
  // The signed column is 3, 2, 1, 1, 2, 3 with spread 2, so damping begins once |b| exceeds 15. It
  // halves the coefficient up to iteration 189 and multiplies by 0.9 from 190 on.
  fit.iterations = 200;
  fit.run();
  EXPECT_EQ(fit.status, kBfgsIterationLimit);
  EXPECT_EQ(fit.iterations, 201);
  EXPECT_GT(fit.coefficients[1], 1.0);
  EXPECT_LT(std::fabs(fit.coefficients[0]) + 3 * fit.coefficients[1], 1024.0);
  for (double s : fit.scores) EXPECT_TRUE(std::isfinite(s));
  EXPECT_LT(fit.scores[2], 0.5);
  EXPECT_GT(fit.scores[3], 0.5);
}

namespace {
std::vector<int32_t> seen;
// The pointer leads to the loop's own counter, so the write moves the fit forward.
void jumpToFifty(int32_t* counter) {
  seen.push_back(*counter);
  if (*counter < 50) *counter = 50;
}
}  // namespace

TEST(LogBfgs, AValueWrittenIntoTheCounterBecomesTheIteration) {
  BfgsRun fit(makeBinaryTable(300, 8u));
  fit.iterations = 50;
  seen.clear();
  fit.run(jumpToFifty);
  // The callback sees 1 and sets 50; that pass is within the limit, the counter then becomes 51
  // and the loop ends without a second call.
  EXPECT_EQ(seen, std::vector<int32_t>{1});
  EXPECT_EQ(fit.iterations, 51);
  EXPECT_EQ(fit.status, kBfgsIterationLimit);
}

TEST(LogBfgs, ImpossibleWorkStorageReportsOne) {
  int16_t probabilities = kTrue;
  // H alone would need more than 2^60 doubles. It is allocated before the targets or patterns are
  // read, so single values can stand for the arrays.
  int32_t n = 1 << 30, N = 1 << 30, iterations = 10, status = 0, target = 1;
  double x = 0, coefficient = 0.5, ridge = 0, score = kUnset;
  fLOG_BFGS(&probabilities, &x, &target, &coefficient, &n, &N, &ridge, &iterations, &status, &score, nullptr);
  EXPECT_EQ(status, kBfgsOutOfMemory);
  EXPECT_EQ(iterations, 10);
  EXPECT_EQ(coefficient, 0.5);
}

TEST(MatrixProduct, MultipliesWithEitherOperandTransposed) {
  Matrix A(2, 3), B(3, 2), At(3, 2), Bt(2, 3);
  const double a[2][3] = {{1, 2, 3}, {4, 5, 6}};
  const double b[3][2] = {{7, 8}, {9, 10}, {11, 12}};
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 3; ++j) A(i, j) = At(j, i) = a[i][j], B(j, i) = Bt(i, j) = b[j][i];
  // For example 58 = 1 x 7 + 2 x 9 + 3 x 11.
  const double ab[2][2] = {{58, 64}, {139, 154}};
  struct Case {
    const Matrix* left;
    int32_t tl;
    const Matrix* right;
    int32_t tr;
  };
  for (const Case& c : {Case{&A, 0, &B, 0}, Case{&At, 1, &B, 0}, Case{&A, 0, &Bt, 1}, Case{&At, 1, &Bt, 1}}) {
    Matrix C(2, 2);
    C(0, 0) = 99;  // overwritten, not added to
    EXPECT_EQ(MatrixProduct(C, *c.left, c.tl, *c.right, c.tr), 0);
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j) EXPECT_EQ(C(i, j), ab[i][j]) << c.tl << c.tr << " " << i << j;
  }
}

TEST(MatrixProduct, RefusesBadFlagsAndSizesWithoutWriting) {
  Matrix A(2, 3), B(3, 2), C(2, 2), wrong(3, 3);
  // A nonzero element shows that a refused product neither cleared nor filled C.
  C(1, 1) = 5;
  EXPECT_EQ(MatrixProduct(C, A, 2, B, 0), 1);
  EXPECT_EQ(MatrixProduct(C, A, 0, B, -1), 1);
  EXPECT_EQ(MatrixProduct(C, A, 1, B, 0), 1) << "inner sizes differ";
  EXPECT_EQ(MatrixProduct(wrong, A, 0, B, 0), 1) << "result of the wrong size";
  EXPECT_EQ(C(1, 1), 5.0);
}
