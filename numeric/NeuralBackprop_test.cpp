/*
 * Checks training and scoring through the two exported functions. NeuralRun owns the arguments and
 * output arrays of one run, so a test changes a few fields, calls run and compares the results or
 * rescores them. Results depend on the library's random stream, so tests that compare runs or need
 * learned weights seed it just before the run. The cases cover learning, one epoch recomputed by
 * hand, the handling of the rate and best weights, early stopping, the weight bound and degenerate
 * sizes.
 */
#include "numeric/NeuralBackprop.h"

#include "numeric/Logistic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "numeric/LogisticTestData.h"

using namespace korlog;
using korlog_test::BinaryTable;
using korlog_test::giniOf;
using korlog_test::makeBinaryTable;

namespace {
// Fills the output arrays before a run, so that a test can tell an untouched output from a written
// one.
constexpr double kUnset = -777.0;

void seedLibrary(int32_t seed) { korSetSeed(&seed); }

// The matrix x is stored by column. The learning rate is both input and output, so a second run on
// the same object starts from the rate the first one left.
struct NeuralRun {
  int32_t earlyStop = 0, iterations = 50, n, vars, hidden;
  std::vector<double> x;
  std::vector<int32_t> targets, flags;
  std::vector<double> inputWeights, outputWeights, scores;
  double learningRate = 0.5;

  // Sizes follow the library's layout: each hidden neuron has a bias and one weight per variable,
  // and the output has a bias and one weight per hidden neuron. One variable and two hidden
  // neurons give 4 and 3 values.
  NeuralRun(int32_t vars_, int32_t hidden_, int32_t n_, std::vector<double> x_, std::vector<int32_t> t)
      : n(n_), vars(vars_), hidden(hidden_), x(std::move(x_)), targets(std::move(t)), flags(n_, 1),
        inputWeights(static_cast<size_t>(vars_ + 1) * std::max(hidden_, 0), kUnset),
        outputWeights(std::max(hidden_, 0) + 1, kUnset), scores(n_, kUnset) {}
  NeuralRun(const BinaryTable& t, int32_t hidden_) : NeuralRun(t.k, hidden_, t.n, t.x, t.y) {}
  // Returns the object itself, so a run can be started and handed back in one expression.
  NeuralRun& run(KorProgress progress = nullptr) {
    fneuralbackprop(&earlyStop, &iterations, &n, x.data(), &vars, &hidden, targets.data(), flags.data(),
                    inputWeights.data(), outputWeights.data(), scores.data(), &learningRate, progress);
    return *this;
  }
  // Scores into a fresh array, which leaves the training scores available for comparison.
  std::vector<double> rescore() const {
    std::vector<double> again(n, kUnset);
    fcalcneuralbackprop(&n, x.data(), &vars, &hidden, inputWeights.data(), outputWeights.data(), again.data());
    return again;
  }
};

// The callback receives nothing but the counter, so the record has to be global. Tests clear it
// before each run they measure.
std::vector<int32_t> epochs;
void recordEpoch(int32_t* counter) { epochs.push_back(*counter); }

// XOR on the corners of the square, each corner five times.
NeuralRun xorRun() {
  std::vector<double> x;
  std::vector<int32_t> y;
  const double corners[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
  std::vector<double> a, b;
  for (int rep = 0; rep < 5; ++rep)
    for (const auto& c : corners) {
      a.push_back(c[0]);
      b.push_back(c[1]);
      // The product is negative where the two signs differ, which are the corners of class 1.
      y.push_back(c[0] * c[1] < 0 ? 1 : 0);
    }
  // Appending b after a gives the column layout: the first input fills entries 0 to 19 and the
  // second 20 to 39.
  x = a;
  x.insert(x.end(), b.begin(), b.end());
  return NeuralRun(2, 4, 20, x, y);
}
}  // namespace

// No straight line separates the XOR classes, so this passes only if the hidden layer has learned
// something useful.
TEST(NeuralBackprop, LearnsXor) {
  seedLibrary(1);
  NeuralRun fit = xorRun();
  fit.iterations = 3000;
  fit.learningRate = 0.5;
  fit.run();
  for (int p = 0; p < 20; ++p) {
    // Scores are values before the logistic function. A probability of 0.8 corresponds to a score
    // of ln 4, about 1.39.
    const double probability = 1.0 / (1.0 + std::exp(-fit.scores[p]));
    if (fit.targets[p] == 1)
      EXPECT_GT(probability, 0.8) << p;
    else
      EXPECT_LT(probability, 0.2) << p;
  }
  EXPECT_EQ(fit.rescore(), fit.scores) << "scoring the returned weights gives the returned scores";
}

TEST(NeuralBackprop, RanksLikeTheReweightedFitAndRepeatsWithTheSeed) {
  const BinaryTable table = makeBinaryTable(600, 41u);
  seedLibrary(9);
  NeuralRun first(table, 3);
  first.iterations = 40;
  first.run();
  // Restarting the stream gives the second run the same start weights and the same picks, so exact
  // equality can be asked for.
  seedLibrary(9);
  NeuralRun second(table, 3);
  second.iterations = 40;
  second.run();
  EXPECT_EQ(first.inputWeights, second.inputWeights);
  EXPECT_EQ(first.outputWeights, second.outputWeights);
  EXPECT_EQ(first.learningRate, second.learningRate);
  EXPECT_EQ(first.rescore(), first.scores);

  // A logistic regression on the same table serves as the reference. Only the Gini values are
  // compared, since the two fits need not agree in their individual values.
  int32_t maxIt = 50, n = table.n, k = table.k, df, status, bad;
  std::vector<double> coef(k + 1), se(k + 1), fitted(n);
  std::vector<int32_t> trials(n, 1);
  std::vector<int16_t> dependent(k);
  double chi, dev;
  flogistic(&maxIt, &n, table.x.data(), &k, table.y.data(), trials.data(), &chi, &dev, &df, coef.data(),
            se.data(), &status, fitted.data(), &bad, dependent.data(), nullptr);
  const double irls = giniOf(fitted, table.y);
  EXPECT_NEAR(giniOf(first.scores, table.y), irls, 0.03) << "IRLS Gini " << irls;
}

TEST(NeuralBackprop, OneEpochByHand) {
  // One input, one hidden neuron, two patterns. Draws: two output weights, two hidden
  // weights, then one per step (each list has one entry). Epoch 1's evaluation only
  // records the error, so the weights after the two steps are returned.
  seedLibrary(21);
  NeuralRun fit(1, 1, 2, {0.5, -1.5}, {-1, 1});
  fit.iterations = 1;
  fit.learningRate = 0.4;
  fit.run();

  // Must draw in the library's order: output weights, then hidden weights. The later draws for the
  // steps can be left out, because a list with one entry gives that entry for any draw.
  std::mt19937_64 engine(21u);  // the library's generator
  auto draw = [&] { return std::generate_canonical<double, 53>(engine); };
  double out[2], in[2];
  for (double& w : out) w = (draw() - 0.5) * 2 / 10;
  for (double& w : in) w = (draw() - 0.5) * 2 / 5;
  const double rate = 0.4, outputRate = 0.04;
  for (int p : {0, 1}) {  // step 1 takes the false pattern, step 2 the true one
    const double x = fit.x[p], t = fit.targets[p];
    const double h = std::tanh(in[0] + x * in[1]);
    const double o = 1 / (1 + std::exp(-(out[0] + h * out[1])));
    const double e = o - t;
    // Uses out[1] before it is changed below, as the library does. The steps are far too small for
    // the bound of 15 to matter, so no clamp is needed here.
    const double d = rate * e * out[1] * (1 - h * h);
    in[0] -= d;
    in[1] -= d * x;
    const double g = outputRate * e * o * (1 - o);
    out[0] -= g;
    out[1] -= g * h;
  }
  EXPECT_DOUBLE_EQ(fit.outputWeights[0], out[0]);
  EXPECT_DOUBLE_EQ(fit.outputWeights[1], out[1]);
  EXPECT_DOUBLE_EQ(fit.inputWeights[0], in[0]);
  EXPECT_DOUBLE_EQ(fit.inputWeights[1], in[1]);
  // The evaluation after epoch 1 sets the reference error and leaves the rate alone.
  EXPECT_EQ(fit.learningRate, 0.4);
  for (int p : {0, 1})
    EXPECT_DOUBLE_EQ(fit.scores[p], out[0] + std::tanh(in[0] + fit.x[p] * in[1]) * out[1]) << p;
}

// The start ranges differ by layer: up to 0.1 either way for the output weights and up to 0.2 for
// the hidden ones. Scores are still written when no epoch runs.
TEST(NeuralBackprop, NoEpochKeepsTheStartWeightsAndRate) {
  seedLibrary(2);
  NeuralRun fit(makeBinaryTable(30, 1u), 2);
  fit.iterations = 0;
  fit.run();
  EXPECT_EQ(fit.learningRate, 0.5);
  for (double w : fit.outputWeights) EXPECT_TRUE(w >= -0.1 && w < 0.1) << w;
  for (double w : fit.inputWeights) EXPECT_TRUE(w >= -0.2 && w < 0.2) << w;
  EXPECT_EQ(fit.rescore(), fit.scores);
}

// With no patterns the error is 0 every time and can't improve. Epoch 1 only records it, then
// epochs 6 and 11 halve the rate from 0.8 to 0.4 to 0.2. Halving is exact in binary, so the test
// can ask for equality.
TEST(NeuralBackprop, WithoutPatternsEveryLaterEvaluationHalvesTheRate) {
  NeuralRun fit(1, 2, 0, {}, {});
  fit.iterations = 11;  // evaluations at epochs 1, 6 and 11
  fit.learningRate = 0.8;
  epochs.clear();
  fit.run(recordEpoch);
  EXPECT_EQ(fit.learningRate, 0.2);
  EXPECT_EQ(epochs.size(), 11u);
}

TEST(NeuralBackprop, EarlyStopComesAtAnEvaluationAfterEpoch400) {
  // Targets unrelated to the inputs: the error soon stops falling.
  korlog_test::TestRandom rng{5u};
  std::vector<double> x(60);
  std::vector<int32_t> y(60);
  for (int i = 0; i < 60; ++i) {
    x[i] = rng.next();
    y[i] = i % 2;
  }
  // The same seed and data run both ways, so the flag alone decides whether the run may end before
  // epoch 1500.
  for (int32_t earlyStop : {1, 0}) {
    seedLibrary(8);
    NeuralRun fit(1, 2, 60, x, y);
    fit.earlyStop = earlyStop;
    fit.iterations = 1500;
    epochs.clear();
    fit.run(recordEpoch);
    if (earlyStop == 1) {
      EXPECT_GE(epochs.size(), 401u);
      EXPECT_LT(epochs.size(), 1500u);
      // Evaluation epochs are 1, 6, 11 and so on, all with remainder 1 when divided by 5.
      EXPECT_EQ(epochs.size() % 5, 1u) << "an evaluation epoch";
    } else {
      EXPECT_EQ(epochs.size(), 1500u);
    }
    EXPECT_EQ(fit.rescore(), fit.scores);
  }
}

// An evaluation without improvement falls back to the weights that gave the best error so far.
// At epoch 1 those are the weights after its steps, never the random start weights: else a
// run whose later evaluations all fail ends untrained, however many epochs it has.
TEST(NeuralBackprop, NoImprovementFallsBackToTheFirstEpochsWeights) {
  korlog_test::TestRandom rng{3u};
  std::vector<double> x(80);
  std::vector<int32_t> y(80);
  for (int i = 0; i < 80; ++i) {
    x[i] = rng.next();
    y[i] = i % 3 == 0 ? 1 : 0;  // unrelated to the input: later epochs rarely improve
  }
  auto runFor = [&](int32_t seed, int32_t epochs) {
    seedLibrary(seed);
    NeuralRun fit(1, 2, 80, x, y);
    fit.iterations = epochs;
    fit.learningRate = 2.0;
    return fit.run();
  };
  int failedAtSix = 0;
  for (int32_t seed = 1; seed <= 20; ++seed) {
    const NeuralRun six = runFor(seed, 6);
    // Six epochs contain the evaluations 1 and 6, and only the second can change the rate. A rate
    // of exactly 1.0, half of 2.0, therefore means that epoch 6 failed to improve.
    if (six.learningRate != 1.0) continue;  // epoch 6 improved: the rate grew instead
    ++failedAtSix;
    // The same seed gives these runs the same start weights and the same first epoch, so they show
    // the state of the longer run after one epoch and before any.
    const NeuralRun one = runFor(seed, 1), start = runFor(seed, 0);
    EXPECT_EQ(six.outputWeights, one.outputWeights) << "seed " << seed;
    EXPECT_EQ(six.inputWeights, one.inputWeights) << "seed " << seed;
    EXPECT_NE(six.outputWeights, start.outputWeights) << "seed " << seed;
    EXPECT_EQ(six.rescore(), six.scores);
  }
  EXPECT_GT(failedAtSix, 0) << "no seed failed to improve at epoch 6";
}

TEST(NeuralBackprop, WeightsStayWithinFifteen) {
  seedLibrary(6);
  NeuralRun fit(makeBinaryTable(200, 12u), 3);
  // Entry 0 is the first input of the first pattern. At 1e6, a step of only 3e-5 is enough to
  // carry its weight across the whole range from -15 to 15.
  fit.x[0] = 1e6;  // one huge input drives its weights to the bound
  fit.learningRate = 50.0;
  fit.iterations = 30;
  fit.run();
  bool atBound = false;
  for (double w : fit.inputWeights) {
    EXPECT_LE(std::fabs(w), 15.0);
    // Clamping returns the bound itself, so exact comparison with 15.0 is valid.
    atBound = atBound || std::fabs(w) == 15.0;
  }
  for (double w : fit.outputWeights) EXPECT_LE(std::fabs(w), 15.0);
  EXPECT_TRUE(atBound);
}

TEST(NeuralBackprop, AnAbsentClassLeavesTheOutputsUntouched) {
  // The first set has no 1, which leaves the true list empty; the second has nothing else, which
  // leaves the false list empty.
  for (const std::vector<int32_t>& targets : {std::vector<int32_t>{0, 0, -1}, std::vector<int32_t>{1, 1, 1}}) {
    NeuralRun fit(1, 2, 3, {0.1, 0.2, 0.3}, targets);
    fit.run();
    EXPECT_EQ(fit.inputWeights, std::vector<double>(4, kUnset));
    EXPECT_EQ(fit.outputWeights, std::vector<double>(3, kUnset));
    EXPECT_EQ(fit.scores, std::vector<double>(3, kUnset));
    EXPECT_EQ(fit.learningRate, 0.5);
  }
}

TEST(NeuralBackprop, WithoutHiddenNeuronsTheOutputIsItsBias) {
  seedLibrary(3);
  NeuralRun fit(makeBinaryTable(40, 2u), 0);
  fit.run();
  // Only h[0], which is 1, remains in the output sum, so each score equals the bias exactly.
  for (double s : fit.scores) EXPECT_EQ(s, fit.outputWeights[0]);
}
