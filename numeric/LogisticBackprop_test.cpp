/*
 * Runs the gradient-descent trainer, its scoring function and the class-list helpers, and checks
 * them against hand-worked steps, recomputed formulas and the reweighted least squares fit.
 * BackpropRun holds the arguments of one training call, and its run() passes their addresses, so
 * coefficients, scores and learning rate are read back from the same object. Two pieces of state
 * outlive a test: the library's random sequence, which must be reseeded right before a run whose
 * draws matter, and the epoch record, which must be cleared before a run that counts epochs.
 */
#include "numeric/LogisticBackprop.h"

#include "numeric/Internal.h"
#include "numeric/Logistic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "numeric/LogisticTestData.h"

using namespace korlog;
using korlog_test::BinaryTable;
using korlog_test::giniOf;
using korlog_test::makeBinaryTable;

namespace {
// Lies outside the 0 to 1 range of a probability, so finding it after a run shows that the scores
// were not written.
constexpr double kUnset = -777.0;

void seedLibrary(int32_t seed) { korSetSeed(&seed); }

// x is stored column by column: the value of variable i (from 1) for pattern p (from 0) is x[(i -
// 1) * N + p]. A second run() on the same object starts from the learning rate the first one left.
struct BackpropRun {
  int16_t init = kTrue, probabilities = kTrue;
  int32_t minimise = 0, iterations = 20, N, n;
  std::vector<double> x;
  std::vector<int32_t> targets;
  std::vector<double> coefficients, scores;
  double learningRate = 0.5;

  // One coefficient more than there are variables, because element 0 is the intercept.
  BackpropRun(int32_t vars, int32_t patterns, std::vector<double> x_, std::vector<int32_t> t)
      : N(patterns), n(vars), x(std::move(x_)), targets(std::move(t)), coefficients(vars + 1, 0.0),
        scores(patterns, kUnset) {}
  explicit BackpropRun(const BinaryTable& t) : BackpropRun(t.k, t.n, t.x, t.y) {}
  BackpropRun& run(KorProgress progress = nullptr) {
    flogisticbackprop(&init, &probabilities, &minimise, &iterations, &N, x.data(), &n, targets.data(),
                      nullptr, coefficients.data(), scores.data(), &learningRate, progress);
    return *this;
  }
};

// The callback receives nothing but the counter, so the record has to live outside the tests.
std::vector<int32_t> epochs;
void recordEpoch(int32_t* counter) { epochs.push_back(*counter); }
// Epoch 1 still trains to its end; the loop's increment then turns 10 into 11.
void skipToTen(int32_t* counter) {
  epochs.push_back(*counter);
  if (*counter == 1) *counter = 10;
}

// With one trial per group, each pattern is its own group and its 0 or 1 target is the success
// count.
std::vector<double> irlsScores(const BinaryTable& t) {
  int32_t maxIt = 50, n = t.n, k = t.k, df, status, bad;
  std::vector<double> coef(k + 1), se(k + 1), fitted(n);
  std::vector<int32_t> trials(n, 1);
  std::vector<int16_t> dependent(k);
  double chi, dev;
  flogistic(&maxIt, &n, t.x.data(), &k, t.y.data(), trials.data(), &chi, &dev, &df, coef.data(), se.data(),
            &status, fitted.data(), &bad, dependent.data(), nullptr);
  return fitted;
}
}  // namespace

TEST(LogisticBackprop, RanksLikeTheReweightedFitAndRepeatsWithTheSeed) {
  const BinaryTable table = makeBinaryTable(1000, 31u);
  seedLibrary(4);
  BackpropRun first(table);
  first.iterations = 60;
  first.run();
  // Drawing the coefficients and picking patterns both advance the sequence, so exact equality
  // needs the same seed again here.
  seedLibrary(4);
  BackpropRun second(table);
  second.iterations = 60;
  second.run();
  EXPECT_EQ(first.coefficients, second.coefficients);
  EXPECT_EQ(first.scores, second.scores);
  const double irls = giniOf(irlsScores(table), table.y);
  EXPECT_NEAR(giniOf(first.scores, table.y), irls, 0.02) << "IRLS Gini " << irls;
  // Starts at 1 because training clamps the variables' coefficients to 15 but not the intercept.
  for (int i = 1; i <= 6; ++i) EXPECT_LE(std::fabs(first.coefficients[i]), 15.0);
}

TEST(LogisticBackprop, NoEpochScoresTheStartingCoefficients) {
  BackpropRun given(1, 3, {1, -2, 0.5}, {1, 0, 1});
  given.init = kFalse;
  // With no epochs the training loop is skipped, but the final scoring still runs: x = 1 gives
  // 0.25 - 0.5 = -0.25, a probability of about 0.438.
  given.iterations = 0;
  given.coefficients = {0.25, -0.5};
  given.run();
  EXPECT_EQ(given.coefficients, (std::vector<double>{0.25, -0.5}));
  for (int p = 0; p < 3; ++p)
    EXPECT_DOUBLE_EQ(given.scores[p], 1.0 / (1.0 + std::exp(-(0.25 - 0.5 * given.x[p])))) << p;

  seedLibrary(12);
  BackpropRun drawn(1, 3, {1, -2, 0.5}, {1, 0, 1});
  drawn.iterations = 0;
  drawn.run();
  // The library's generator: 53-bit draws from a 64-bit Mersenne twister.
  std::mt19937_64 engine(12u);
  // The intercept takes the first draw and the variable the second; a draw of 0.75 would become
  // 0.05, and the range is -0.1 to 0.1.
  for (int i = 0; i < 2; ++i) {
    const double r = std::generate_canonical<double, 53>(engine);
    EXPECT_EQ(drawn.coefficients[i], ((r - 0.5) * 2.0) / 10.0) << i;
  }
}

TEST(LogisticBackprop, OneEpochByHand) {
  // Two patterns: the first pick (odd) takes the other class's only pattern, the second
  // the class-1 pattern; each list has one entry, so the draws only advance the sequence.
  seedLibrary(3);
  BackpropRun fit(1, 2, {2.0, -1.0}, {0, 1});
  fit.init = kFalse;
  fit.iterations = 1;
  fit.learningRate = 0.8;
  fit.coefficients = {0.1, 0.3};
  fit.run();
  double b0 = 0.1, b1 = 0.3;
  // The second pattern must see the coefficients the first has changed. Pattern 0 has z = 0.7, o =
  // 0.668 and d = 0.1185, giving b0 = -0.0185 and b1 = 0.063; pattern 1 then moves them to about
  // 0.085 and -0.041.
  for (int p : {0, 1}) {
    const double x = fit.x[p], t = fit.targets[p];
    const double o = 1.0 / (1.0 + std::exp(-(x * b1 + b0)));
    const double d = (1.0 - o) * ((o - t) * 0.8) * o;
    b0 -= d;
    b1 -= d * x;
  }
  EXPECT_DOUBLE_EQ(fit.coefficients[0], b0);
  EXPECT_DOUBLE_EQ(fit.coefficients[1], b1);
  EXPECT_EQ(fit.learningRate, 0.8) << "no error check asked for";
}

TEST(LogisticBackprop, ErrorChecksFallInEpochsOneElevenTwentyOne) {
  // Balanced classes split at 0 and a start with the wrong sign: small steps lower the
  // error at every check.
  std::vector<double> x(200);
  std::vector<int32_t> y(200);
  for (int i = 0; i < 200; ++i) {
    // No x is 0, since i is whole: 0 to 99 fall below and 100 to 199 above, 100 patterns per
    // class.
    x[i] = (i - 99.5) / 50.0;
    y[i] = x[i] > 0 ? 1 : 0;
  }
  seedLibrary(5);
  BackpropRun fit(1, 200, x, y);
  fit.init = kFalse;
  fit.coefficients = {0.0, -3.0};
  fit.minimise = 1;
  fit.iterations = 25;
  fit.learningRate = 0.05;
  epochs.clear();
  fit.run(recordEpoch);
  EXPECT_EQ(epochs.size(), 25u);
  // Epoch 1 sets the reference error without a decay; epochs 11 and 21 each multiply the rate
  // once, to about 0.0451.
  EXPECT_EQ(fit.learningRate, 0.05 * 0.949999988079071 * 0.949999988079071);
}

TEST(LogisticBackprop, ACheckWithoutImprovementEndsTheRun) {
  // A zero learning rate leaves the coefficients, so the second check (epoch 11) sees the
  // same error and the run ends there.
  BackpropRun fit(makeBinaryTable(100, 2u));
  fit.minimise = 1;
  fit.iterations = 40;
  fit.learningRate = 0.0;
  epochs.clear();
  fit.run(recordEpoch);
  // The callback runs at the start of an epoch, so the epoch that ends the run is counted too.
  EXPECT_EQ(epochs.size(), 11u);
}

TEST(LogisticBackprop, AValueWrittenIntoTheCounterBecomesTheEpoch) {
  BackpropRun fit(makeBinaryTable(50, 6u));
  fit.iterations = 12;
  epochs.clear();
  fit.run(skipToTen);
  EXPECT_EQ(epochs, (std::vector<int32_t>{1, 11, 12}));
}

TEST(LogisticBackprop, AnAbsentClassLeavesTheOutputsUntouched) {
  struct Case {
    const char* name;
    std::vector<int32_t> targets;
    bool untouched;
  };
  // Targets other than 1 belong to the other class, -1 included. A single pattern means one odd
  // pick, from the other list, so a missing class 1 does no harm there while a missing other class
  // stops the run.
  for (const Case& c : {Case{"no class 1", {0, 0, -1}, true}, Case{"only class 1", {1, 1, 1}, true},
                        Case{"one pattern of the other class", {0}, false},
                        Case{"one pattern of class 1", {1}, true}}) {
    const int32_t N = static_cast<int32_t>(c.targets.size());
    BackpropRun fit(1, N, std::vector<double>(N, 0.5), c.targets);
    // Outside the -0.1 to 0.1 range of the starting draws, so unchanged values also show that the
    // return comes before any draw.
    fit.coefficients = {0.3, 0.3};
    fit.run();
    EXPECT_EQ(fit.coefficients == (std::vector<double>{0.3, 0.3}), c.untouched) << c.name;
    EXPECT_EQ(fit.scores[0] == kUnset, c.untouched) << c.name;
    EXPECT_EQ(fit.learningRate, 0.5) << c.name;
  }
}

TEST(CalcLogisticBackProp, ProbabilitiesAndLinearScores) {
  const double x[4] = {0.5, -3.0, 1000.0, 2000.0};
  const double coef[2] = {0.25, 0.7};
  int32_t N = 4, n = 1;
  double probability[4], linear[4];
  int16_t yes = kTrue, no = kFalse;
  fCalcLogisticBackProp(&yes, x, &N, &n, coef, probability);
  fCalcLogisticBackProp(&no, x, &N, &n, coef, linear);
  for (int p = 0; p < 2; ++p) {
    // The scorer rounds the sum to single precision before the exponential, so exact equality
    // needs the same rounding here.
    const double z = static_cast<float>(x[p] * 0.7 + 0.25);
    EXPECT_EQ(probability[p], 1.0 / (std::exp(-z) + 1.0)) << p;
    // The linear score leaves out the intercept: 0.35 for x = 0.5, not 0.6.
    EXPECT_EQ(linear[p], x[p] * 0.7) << p;
  }
  // The sums 700.25 and 1400.25 are both limited to 600, hence equal probabilities.
  EXPECT_EQ(probability[2], 1.0 / (std::exp(-600.0) + 1.0));
  EXPECT_EQ(probability[3], probability[2]);
}

TEST(ClassLists, CountListAndPick) {
  const int32_t codes[7] = {1, 0, 1, -1, 1, 2, 1};
  int32_t equal = 0, other = 0;
  CountClassPatterns(7, codes, &equal, &other, 1);
  EXPECT_EQ(equal, 4);
  EXPECT_EQ(other, 3);
  // The list helper is given no capacities, so these sizes have to match the counts above.
  int32_t ones[4], rest[3];
  ListClassPatterns(7, codes, ones, rest, 1);
  EXPECT_EQ(std::vector<int32_t>(ones, ones + 4), (std::vector<int32_t>{1, 3, 5, 7}));
  EXPECT_EQ(std::vector<int32_t>(rest, rest + 3), (std::vector<int32_t>{2, 4, 6}));
  // ANINT(r x 3) + 1 on four entries: the ends take half the range of the middle ones.
  struct Case {
    double r;
    int32_t picked;
  };
  // For r = 1/6 the product is 0.5, which rounds up to 1 and picks the second entry, pattern 3;
  // 0.16 gives 0.48 and stays on the first.
  for (const Case& c : {Case{0.0, 1}, Case{0.16, 1}, Case{1.0 / 6.0, 3}, Case{0.5, 5}, Case{0.83, 5},
                        Case{0.84, 7}, Case{0.999999, 7}})
    EXPECT_EQ(PickFromList(ones, 4, c.r), c.picked) << c.r;
  EXPECT_EQ(PickFromList(rest, 1, 0.7), 2);
}
