/*
 * Checks the cascade trainer on small made-up problems, along with its random split and the
 * three-array extremes routine. CascadeRun owns the sizes and buffers of one call: the constructor
 * builds a sine regression problem, a test may then change fields such as epochs or the set sizes,
 * and run seeds the generator, refills the result arrays and calls fRarorOze. Results are read
 * back from the same object. run does not restore patterns, whose last column the trainer may
 * overwrite, so a test takes a fresh object for each run.
 */
#include "numeric/Cascade.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

namespace {

constexpr double kUntouched = -7.0;

// A regression problem: inputs x and a bias column of ones, the cascade column last.
struct CascadeRun {
  // The constructor computes lastSlot from firstSlot, so firstSlot has to stay declared ahead of
  // it. Starting at slot 4 while the weight vectors start at element 0 shows that the trainer
  // addresses them relative to firstSlot.
  int32_t n, cols = 3, firstSlot = 4, lastSlot, maxNeurons, epochs = 200, reduction = 0;
  int32_t nTrain, nValid, nTest;
  int16_t isClassifier = 0;
  std::vector<double> patterns, targets, output, trainError, validError, testError, inputWeights, outputWeights;
  std::vector<int32_t> neuronsSeen;

  CascadeRun(int32_t patternsCount, int32_t neurons) : n(patternsCount), lastSlot(firstSlot + neurons - 1), maxNeurons(neurons) {
    // Integer division rounds down and the test set takes the remainder, so the three sizes add up
    // to n: 50 patterns give 25, 12 and 13.
    nTrain = n / 2;
    nValid = n / 4;
    nTest = n - nTrain - nValid;
    // The inputs run evenly from -1 to 1; n must be at least 2 because n - 1 is the divisor.
    for (int32_t p = 0; p < n; ++p) patterns.push_back(-1.0 + 2.0 * p / (n - 1));
    patterns.insert(patterns.end(), static_cast<size_t>(n), 1.0);
    patterns.insert(patterns.end(), static_cast<size_t>(n), 0.0);
    for (int32_t p = 0; p < n; ++p) targets.push_back(0.8 * std::sin(3.0 * patterns[static_cast<size_t>(p)]));
  }
  // Both indices count from 1 and the matrix is stored column by column: with n = 40, x(1, 3) is
  // element 80.
  double x(int32_t p, int32_t c) const { return patterns[static_cast<size_t>((c - 1) * n + p - 1)]; }

  void run(int32_t seed) {
    korSetSeed(&seed);
    output.assign(static_cast<size_t>(n), kUntouched);
    for (auto* v : {&trainError, &validError, &testError}) v->assign(static_cast<size_t>(maxNeurons), kUntouched);
    const int32_t slots = std::max(0, lastSlot - firstSlot + 1);
    inputWeights.assign(static_cast<size_t>(cols * slots), kUntouched);
    outputWeights.assign(static_cast<size_t>(slots), kUntouched);
    neuronsSeen.clear();
    // The callback is a plain function pointer without a context argument, so onNeuron finds its
    // object through this static, which must be set before the call.
    current = this;
    fRarorOze(patterns.data(), targets.data(), output.data(), trainError.data(), validError.data(),
              testError.data(), &n, &cols, &firstSlot, &lastSlot, &maxNeurons, inputWeights.data(),
              outputWeights.data(), &epochs, &reduction, &nTrain, &nValid, &nTest, &isClassifier, nullptr,
              nullptr, nullptr, &CascadeRun::onNeuron);
    int32_t clock = -1;
    korSetSeed(&clock);
  }
  static inline CascadeRun* current = nullptr;
  static void onNeuron(int32_t* k) { current->neuronsSeen.push_back(*k); }
};

TEST(fRarorOze, SplitsEachClassInProportion) {
  // 30 true and 70 false patterns, 50 / 25 / 25.
  std::vector<double> targets(100, -1.0);
  for (int p = 0; p < 30; ++p) targets[static_cast<size_t>(p * 3)] = 1.0;
  const auto sets = korlog::drawCascadeSets(targets.data(), 100, 50, 25, 25, true);
  ASSERT_EQ(sets.size(), 2u);
  // The 30 true patterns give 15, 7.5 cut to 7, and the remaining 8; the 70 false ones give 35, 17
  // and 18. The validation lists thus hold 24 patterns together, while the split without classes
  // below holds the full 25.
  const size_t sizes[2][3] = {{15, 7, 8}, {35, 17, 18}};
  std::set<int32_t> seen;
  for (int c = 0; c < 2; ++c) {
    EXPECT_EQ(sets[c].train.size(), sizes[c][0]);
    EXPECT_EQ(sets[c].valid.size(), sizes[c][1]);
    EXPECT_EQ(sets[c].test.size(), sizes[c][2]);
    for (const auto* list : {&sets[c].train, &sets[c].valid, &sets[c].test})
      for (int32_t p : *list) {
        EXPECT_EQ(targets[static_cast<size_t>(p - 1)] > 0, c == 0);
        seen.insert(p);
      }
  }
  // The six sizes checked above add up to 100, so 100 different numbers rule out a repeat.
  EXPECT_EQ(seen.size(), 100u);  // every pattern in exactly one set
  const auto plain = korlog::drawCascadeSets(targets.data(), 100, 50, 25, 25, false);
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(plain[0].train.size() + plain[0].valid.size() + plain[0].test.size(), 100u);
  EXPECT_EQ(plain[0].valid.size(), 25u);
}

TEST(fRarorOze, ASeededRunReproducesExactly) {
  CascadeRun a(60, 3), b(60, 3), c(60, 3);
  a.run(4711);
  b.run(4711);
  c.run(4712);
  EXPECT_EQ(a.output, b.output);
  EXPECT_EQ(a.trainError, b.trainError);
  EXPECT_EQ(a.patterns, b.patterns);
  EXPECT_EQ(a.inputWeights, b.inputWeights);
  EXPECT_NE(a.output, c.output);
  EXPECT_EQ(a.neuronsSeen, (std::vector<int32_t>{1, 2, 3}));
}

// Each unit fits the targets on its own (the chain does not promise a falling error), so
// the check is that training brings every unit's score well below what its start
// weights give on the same sets, and below the error of a zero score.
TEST(fRarorOze, TrainingFitsEveryUnitFarBelowItsStartWeights) {
  CascadeRun trained(200, 4), untrained(200, 4);
  untrained.epochs = 0;
  trained.run(20261215);
  untrained.run(20261215);
  double zero = 0.0;
  for (double t : trained.targets) zero += t * t;
  zero /= trained.n;
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_LT(trained.trainError[k], 0.25 * zero) << k;
    EXPECT_LT(trained.validError[k], 0.25 * zero) << k;
    EXPECT_LT(trained.trainError[k], 0.25 * untrained.trainError[k]) << k;
  }
}

TEST(fRarorOze, StartWeightsAndAUnitThatAlreadyFits) {
  // Targets of 0: every error is below 0.2, so no step learns and the score is the
  // first unit's start weights applied to the inputs.
  CascadeRun run(40, 1);
  std::fill(run.targets.begin(), run.targets.end(), 0.0);
  run.run(99);
  for (int32_t slot = 0; slot < 1; ++slot) {
    for (int32_t r = 0; r < 2; ++r) {
      const double w = run.inputWeights[static_cast<size_t>(slot * 3 + r)];
      EXPECT_GE(w, -0.025);
      EXPECT_LT(w, 0.025);
    }
    EXPECT_EQ(run.inputWeights[static_cast<size_t>(slot * 3 + 2)], 1.0);  // reads the cascade column
  }
  for (int32_t p = 1; p <= run.n; ++p) {
    double net = 0.0;
    for (int32_t c = 1; c <= 3; ++c) net += run.x(p, c) * run.inputWeights[static_cast<size_t>(c - 1)];
    EXPECT_DOUBLE_EQ(run.output[static_cast<size_t>(p - 1)], run.outputWeights[0] * std::tanh(net)) << p;
    EXPECT_EQ(run.x(p, 3), 0.0);  // one unit: the cascade column keeps its entry values
  }
}

TEST(fRarorOze, ShrinksTheTrainedOutputWeight) {
  CascadeRun full(50, 1), half(50, 1);
  half.reduction = 50;
  full.run(7);
  half.run(7);
  // With a single unit no later one reads the reduced score, so a reduction of 50 percent simply
  // halves the output, up to rounding.
  for (size_t p = 0; p < full.output.size(); ++p) EXPECT_NEAR(half.output[p], 0.5 * full.output[p], 1e-15);
}

TEST(fRarorOze, PassesEachUnitsScoreToTheNext) {
  CascadeRun run(30, 2);
  run.epochs = 0;  // start weights only: the chain can be followed by hand
  run.run(5);
  for (int32_t p = 1; p <= run.n; ++p) {
    const double* w1 = &run.inputWeights[0];
    // A slot takes cols = 3 weights, so the second unit's begin at element 3.
    const double* w2 = &run.inputWeights[3];
    const double x = -1.0 + 2.0 * (p - 1) / (run.n - 1);
    // The first unit still reads zeros from the cascade column, so that term is left out here; the
    // second unit adds first with weight 1.
    const double first = run.outputWeights[0] * std::tanh(x * w1[0] + w1[1]);
    EXPECT_DOUBLE_EQ(run.x(p, 3), first);
    EXPECT_DOUBLE_EQ(run.output[static_cast<size_t>(p - 1)], run.outputWeights[1] * std::tanh(x * w2[0] + w2[1] + first));
  }
}

TEST(fRarorOze, RefusesSizesThatDoNotFit) {
  struct Case {
    int32_t nTrain, nValid, nTest;
    int16_t isClassifier;
  };
  // The first two cases add up to 50 and 39 instead of 40. The third adds up to 40 and is refused
  // because, in class mode, there is no false pattern to train with.
  const Case cases[] = {{30, 10, 10, 0}, {-1, 20, 20, 0}, {20, 10, 10, -1}};
  for (const Case& c : cases) {
    CascadeRun run(40, 1);
    run.nTrain = c.nTrain;
    run.nValid = c.nValid;
    run.nTest = c.nTest;
    run.isClassifier = c.isClassifier;
    if (c.isClassifier) std::fill(run.targets.begin(), run.targets.end(), 1.0);  // no false pattern
    run.run(1);
    EXPECT_EQ(run.output[0], kUntouched);
    EXPECT_EQ(run.inputWeights[0], kUntouched);
  }
}

TEST(fGetMax, LargestAndSmallestOverThreeArrays) {
  const double a[] = {0.3, 0.2}, b[] = {0.5, 0.1}, c[] = {0.4, 0.6};
  int32_t lo = 1, hi = 2;
  double largest = 0, smallest = 0;
  fGetMax(a, b, c, &lo, &hi, &largest, &smallest);
  EXPECT_EQ(largest, 0.6);
  EXPECT_EQ(smallest, 0.1);
  // An upper bound of 0 with lo = 1 means 0 - 1 + 1 = 0 elements, so the start values come back.
  hi = 0;
  fGetMax(a, b, c, &lo, &hi, &largest, &smallest);
  EXPECT_EQ(largest, std::numeric_limits<double>::lowest());
  EXPECT_EQ(smallest, std::numeric_limits<double>::max());
}

}  // namespace
