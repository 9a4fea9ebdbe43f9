/*
 * Exercises the final machine's routes on tiny one-feature jobs whose results can be worked out by
 * hand: a single machine, a vote of folds, a random fold per pattern, and a stop part way. Fold
 * machines with zero multipliers reduce to their bias, so a test sets each fold's value directly.
 */
#include "svm/Decision.h"
#include "svm/Random.h"

#include <gtest/gtest.h>

#include <vector>

using namespace korsvm;

namespace {

// Patterns on a line: x = 1, 2, 3, 4 with targets +1, -1, +1, -1, linear kernel.
SvmJob lineJob() {
  // No trainValues are stored here, so even a call on the job's own training matrix computes its
  // values instead of copying them.
  SvmJob job;
  job.settings.n = 4;
  job.settings.d = 1;
  job.settings.kernel = kLinear;
  job.data.train = {1, 2, 3, 4};
  job.data.targets = {1, -1, 1, -1};
  job.final.present = true;
  return job;
}

// A fold machine whose value at every x is the constant b (no multiplier).
Machine constant(double b) { return Machine{{0, 1}, {0.0, 0.0}, b}; }

}  // namespace

TEST(ComputeDecisionValues, SingleMachineSumsItsPositiveMultipliers) {
  SvmJob job = lineJob();
  job.final.single = Machine{{0, 1, 2, 3}, {0.5, 0.25, 0.0, -1.0}, 0.125};
  const double x[2] = {2.0, -1.0};
  double out[2];
  ASSERT_TRUE(computeDecisionValues(job, x, 2, out));
  // 0.5 * 1 * x + 0.25 * (-1) * 2 x + 0.125; the negative multiplier is not a support vector.
  EXPECT_DOUBLE_EQ(out[0], 0.5 * 2 - 0.25 * 4 + 0.125);
  // At x = -1 the terms are 0.5 * 1 * (-1) = -0.5 and 0.25 * (-1) * (-2) = +0.5, leaving the bias
  // 0.125.
  EXPECT_DOUBLE_EQ(out[1], -0.5 + 0.5 + 0.125);
}

TEST(ComputeDecisionValues, MachineWithoutSupportVectorsGivesItsBias) {
  SvmJob job = lineJob();
  job.final.single = Machine{{0, 1, 2, 3}, {0, 0, 0, 0}, -0.75};
  double out[4];
  ASSERT_TRUE(computeDecisionValues(job, job.data.train.data(), 4, out));
  for (double o : out) EXPECT_EQ(o, -0.75);
}

TEST(ComputeDecisionValues, VotingCountsZeroAsPlusAndBreaksTiesAtRandom) {
  struct Case { std::vector<double> folds; double expected; };
  // Votes are 2 to 1 for plus, 1 to 2 against, and 2 to 2; the expected value 0.0 only marks the
  // tie.
  const Case cases[] = {{{0.0, 0.0, -5.0}, 1.0}, {{-0.1, -3.0, 2.0}, -1.0}, {{0.3, -0.2, 0.0, -0.7}, 0.0}};
  for (const Case& c : cases) {
    SvmJob job = lineJob();
    job.final.folded = true;
    job.final.foldType = kFoldVoting;
    for (double b : c.folds) job.final.folds.push_back(constant(b));
    double out[50];
    ASSERT_TRUE(computeDecisionValues(job, job.data.train.data(), 1, out));
    if (c.expected != 0.0) {
      EXPECT_EQ(out[0], c.expected);
    } else {
      // Two votes each way: a fresh uniform value in [-1, 1) for every pattern.
      std::vector<double> x(50, 1.0);
      ASSERT_TRUE(computeDecisionValues(job, x.data(), 50, out));
      bool differ = false;
      for (double o : out) {
        EXPECT_GE(o, -1.0);
        EXPECT_LT(o, 1.0);
        differ |= o != out[0];
      }
      EXPECT_TRUE(differ);
    }
  }
}

TEST(ComputeDecisionValues, RandomTypeTakesOneFoldMachinePerPattern) {
  SvmJob job = lineJob();
  job.final.folded = true;
  job.final.foldType = kFoldRandom;
  job.final.folds = {constant(10), constant(20), constant(30)};
  std::vector<double> x(300, 1.0), out(300);
  // The fixed seed makes the counts repeatable; with 300 draws over 3 folds about 100 each are
  // expected, well above the limit of 60.
  seedRandom(5);
  ASSERT_TRUE(computeDecisionValues(job, x.data(), 300, out.data()));
  int seen[3] = {0, 0, 0};
  for (double o : out) {
    ASSERT_TRUE(o == 10 || o == 20 || o == 30) << o;
    ++seen[static_cast<int>(o / 10) - 1];
  }
  for (int f = 0; f < 3; ++f) EXPECT_GT(seen[f], 60) << f;
}

TEST(ComputeDecisionValues, StopLeavesTheRemainingOutputsUnwritten) {
  SvmJob job = lineJob();
  job.final.single = Machine{{0, 1, 2, 3}, {0, 0, 0, 0}, 1.5};
  // Static, so that the lambda below can reach it without a capture.
  static int calls;
  calls = 0;
  job.progress = Progress([](int32_t* counter) {
    // The third step belongs to the third pattern and comes before its output is written, so
    // exactly two values appear.
    if (++calls == 3) *counter = -1;
  });
  double out[4] = {-9, -9, -9, -9};
  EXPECT_FALSE(computeDecisionValues(job, job.data.train.data(), 4, out));
  EXPECT_EQ(out[0], 1.5);
  EXPECT_EQ(out[1], 1.5);
  EXPECT_EQ(out[2], -9);
  EXPECT_EQ(out[3], -9);
}
