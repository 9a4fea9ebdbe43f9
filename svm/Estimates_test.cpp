#include "svm/Estimates.h"

#include "svm/BoundStats.h"
#include "svm/Random.h"
#include "svm/Training.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <numeric>

using namespace korsvm;

namespace {
// A uniform generator that plays back a fixed list.
std::function<double()> playback(std::vector<double> values) {
  auto next = std::make_shared<size_t>(0);
  return [values, next]() { return values.at((*next)++); };
}

std::vector<int32_t> range(int32_t from, int32_t to) {  // [from, to)
  std::vector<int32_t> v(static_cast<size_t>(to - from));
  std::iota(v.begin(), v.end(), from);
  return v;
}

// Class lists of n patterns whose positives are every third pattern up to the count asked.
void classLists(int32_t n, int32_t positivesWanted, std::vector<int32_t>& pos, std::vector<int32_t>& neg) {
  pos.clear();
  neg.clear();
  for (int32_t i = 0; i < n; ++i)
    (i % 3 == 0 && static_cast<int32_t>(pos.size()) < positivesWanted ? pos : neg).push_back(i);
  for (int32_t i = 0; static_cast<int32_t>(pos.size()) < positivesWanted; ++i) {
    auto it = std::find(neg.begin(), neg.end(), i);
    if (it != neg.end()) {
      neg.erase(it);
      pos.insert(std::upper_bound(pos.begin(), pos.end(), i), i);
    }
  }
}

int32_t countIn(const std::vector<int32_t>& block, const std::vector<int32_t>& list) {
  int32_t count = 0;
  for (int32_t p : block) count += std::count(list.begin(), list.end(), p) > 0;
  return count;
}

constexpr double kDelta = 0.05;  // confidence level 0.95
}  // namespace

TEST(EstimateSets, TestSetAndLeaveOneOut) {
  const Split test = testSetSplit(100, 30);
  EXPECT_EQ(test.train, range(0, 70));
  EXPECT_EQ(test.heldOut, range(70, 100));
  const Split loo = leaveOneOutSplit(5, 2);
  EXPECT_EQ(loo.train, (std::vector<int32_t>{0, 1, 3, 4}));
  EXPECT_EQ(loo.heldOut, (std::vector<int32_t>{2}));
}

TEST(EstimateSets, BootstrapKeepsDrawOrderAndRedrawsWhenNothingIsLeftOut) {
  // N = 2: the first draw takes both patterns and is repeated; the second draws pattern 1 twice.
  const Split two = bootstrapSplit(2, playback({0.1, 0.7, 0.3, 0.2}));
  EXPECT_EQ(two.train, (std::vector<int32_t>{0, 0}));
  EXPECT_EQ(two.heldOut, (std::vector<int32_t>{1}));
  const Split five = bootstrapSplit(5, playback({0.99, 0.0, 0.99, 0.45, 0.41}));
  EXPECT_EQ(five.train, (std::vector<int32_t>{4, 0, 4, 2, 2}));
  EXPECT_EQ(five.heldOut, (std::vector<int32_t>{1, 3}));
}

TEST(EstimateSets, UnstratifiedFoldsAreConsecutiveBlocks) {
  const auto blocks = foldBlocks(100, 5, false, {}, {});
  const Split third = foldSplit(blocks, 2);
  EXPECT_EQ(third.heldOut, range(40, 60));
  std::vector<int32_t> expected = range(0, 40);
  for (int32_t i = 60; i < 100; ++i) expected.push_back(i);
  EXPECT_EQ(third.train, expected);
}

TEST(EstimateSets, StratifiedFoldsDealTheClassLists) {
  struct Case { int32_t positives; int32_t lastBlockPositives; };
  for (const Case c : {Case{30, 6}, Case{33, 9}}) {
    std::vector<int32_t> pos, neg;
    classLists(100, c.positives, pos, neg);
    const auto blocks = foldBlocks(100, 5, true, pos, neg);
    for (int32_t b = 0; b < 4; ++b) {
      ASSERT_EQ(blocks[b].size(), 20u);
      EXPECT_EQ(countIn(blocks[b], pos), 6) << c.positives << " block " << b + 1;
      // Positives first, each list in pattern order.
      EXPECT_EQ(std::vector<int32_t>(blocks[b].begin(), blocks[b].begin() + 6),
                std::vector<int32_t>(pos.begin() + 6 * b, pos.begin() + 6 * b + 6));
    }
    ASSERT_EQ(blocks[4].size(), 20u);
    EXPECT_EQ(countIn(blocks[4], pos), c.lastBlockPositives) << c.positives;
    // Fold 2 trains on blocks 1, 3, 4, 5 in that order.
    const Split second = foldSplit(blocks, 1);
    std::vector<int32_t> expected = blocks[0];
    for (int b : {2, 3, 4}) expected.insert(expected.end(), blocks[b].begin(), blocks[b].end());
    EXPECT_EQ(second.train, expected);
    EXPECT_EQ(second.heldOut, blocks[1]);
  }
}

TEST(EstimateSets, StratifiedBlocksStayFullWhenNegativesRunShort) {
  // Five positives, one negative, K = 3: dealing one positive and one negative a block would
  // leave block 2 short and block 3 with four patterns.
  const auto blocks = foldBlocks(6, 3, true, {0, 1, 2, 3, 4}, {5});
  for (const auto& block : blocks) EXPECT_EQ(block.size(), 2u);
  EXPECT_EQ(blocks[0], (std::vector<int32_t>{0, 5}));
  EXPECT_EQ(blocks[1], (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(blocks[2], (std::vector<int32_t>{3, 4}));
}

TEST(EstimateSets, MaximalDiscrepancyInvertsFromHalfWayOn) {
  struct Case { size_t n, inverted; };
  for (const Case c : {Case{10, 6}, Case{11, 7}}) {
    const std::vector<double> targets(c.n, 1.0);
    const std::vector<double> relabelled = discrepancyTargets(targets);
    for (size_t i = 0; i < c.n; ++i)
      EXPECT_EQ(relabelled[i], i + 1 >= c.n / 2 ? -1.0 : 1.0) << "n " << c.n << " position " << i + 1;
    EXPECT_EQ(std::count(relabelled.begin(), relabelled.end(), -1.0), static_cast<long>(c.inverted));
  }
}

TEST(EstimateSets, RademacherKeepsAtOrAboveOneHalf) {
  int32_t inverted = -1;
  const auto relabelled = rademacherTargets({1, -1, 1, -1}, playback({0.5, 0.49, 0.0, 0.99}), inverted);
  EXPECT_EQ(relabelled, (std::vector<double>{1, 1, -1, -1}));
  EXPECT_EQ(inverted, 2);
}

TEST(EstimateValues, ResamplingEstimates) {
  const double z = inverseNormal(1 - 0.95);
  // Values from R 4.2.2 on the formulas: qnorm for z, qbeta(1 - delta, k + 1, m - k) for the
  // binomial bounds.
  RowValues v = trainingSetValues(0.125);
  EXPECT_EQ(v.train, 0.125);
  EXPECT_EQ(v.corr, 0.0);
  EXPECT_EQ(v.pi, 0.125);

  v = testSetValues(0.05, 4, 30, kDelta);
  EXPECT_DOUBLE_EQ(v.corr, 4.0 / 30);
  EXPECT_NEAR(v.pi, 0.27961516589348212, 1e-6);
  EXPECT_GE(v.pi, 0.27961516589348212);

  std::vector<double> loo(10, 0.0);
  loo[1] = loo[4] = loo[7] = 1.0;  // three of ten left-out patterns wrong
  v = leaveOneOutValues(0.02, loo, z);
  EXPECT_EQ(v.train, 0.02);
  EXPECT_NEAR(v.corr, 0.3, 1e-15);
  EXPECT_NEAR(v.pi, 0.55125554175425928, 1e-14);

  v = bootstrapValues({0.1, 0.0, 0.2, 0.1}, {0.5, 0.25, 0.0, 0.25}, z);
  EXPECT_NEAR(v.train, 0.1, 1e-15);
  EXPECT_NEAR(v.corr, 0.25, 1e-15);
  EXPECT_NEAR(v.pi, 0.39538589420958425, 1e-14);
}

TEST(EstimateValues, KFoldRoundsTheMeanErrorCountUp) {
  RowValues v = kFoldValues({0.1, 0.2}, {3, 4}, 10, kDelta);  // 3.5 errors a fold: k = 4
  EXPECT_NEAR(v.train, 0.15, 1e-15);
  EXPECT_NEAR(v.corr, 0.35, 1e-15);
  EXPECT_GE(v.pi, 0.69646278743595791);
  EXPECT_NEAR(v.pi, 0.69646278743595791, 1e-6);
  // Two folds of 25 with 7 errors each: CORR = 0.28 and 25 x 0.28 is 7.000000000000001 in
  // doubles, but the count rounded up is 7, not 8 (qbeta(0.95, 9, 17) = 0.5036).
  v = kFoldValues({0, 0}, {7, 7}, 25, kDelta);
  EXPECT_GE(v.pi, 0.46220892170364469);
  EXPECT_NEAR(v.pi, 0.46220892170364469, 1e-6);
}

TEST(EstimateValues, CapacityBounds) {
  // Values from R 4.2.2 on the formulas.
  RowValues v = vapnikValues(0.1, 1.0, 4.0, 100, kDelta);
  EXPECT_EQ(v.train, 0.1);
  EXPECT_NEAR(v.corr, 0.57192579560774415, 1e-14);
  EXPECT_NEAR(v.pi, 1.1525281687354734, 1e-14);

  v = marginValues(1.0, 0.01, 0.0, 1000, kDelta);
  EXPECT_EQ(v.train, 0.0);
  EXPECT_NEAR(v.corr, 0.20268720864892179, 1e-14);
  EXPECT_NEAR(v.pi, 0.24029816179080798, 1e-14);
  // V far above 8 e N: the first logarithm is negative and so is the sum.
  EXPECT_EQ(marginValues(1.0, 1.0, 50.0, 100, kDelta).pi, 1000.0);

  // A machine of no capacity: both radius terms vanish without a 0 x infinity.
  EXPECT_TRUE(std::isfinite(vapnikValues(0.0, 0.0, 5.0, 100, kDelta).pi));
  EXPECT_TRUE(std::isfinite(marginValues(0.0, 0.0, 0.0, 100, kDelta).pi));
  // A capacity far beyond the patterns would make eps negative and the bound win.
  EXPECT_EQ(vapnikValues(0.0, 1e6, 1e6, 100, kDelta).pi, DBL_MAX);
}

TEST(EstimateValues, CompressionBound) {
  // 10 errors, 4 of them among 20 support vectors, 100 patterns: 6 errors among the other 80.
  RowValues v = compressionValues(10, 4, 20, 100, kDelta);
  EXPECT_EQ(v.train, 0.1);
  EXPECT_NEAR(v.corr, -0.025, 1e-15);
  EXPECT_NEAR(v.train + v.corr, 6.0 / 80, 1e-15);
  // Root from R 4.2.2 uniroot of 100 choose(100, 20) pbinom(6, 80, eps) = 0.05.
  EXPECT_GE(v.pi, 0.62232865902799805);
  EXPECT_NEAR(v.pi, 0.62232865902799805, 1e-6);
  v = compressionValues(3, 3, 100, 100, kDelta);  // every pattern a support vector
  EXPECT_EQ(v.corr, 1.0);
  EXPECT_EQ(v.pi, DBL_MAX);
}

TEST(EstimateValues, DiscrepancyEstimates) {
  RowValues v = discrepancyValues(0.1, 0.3, 50, kDelta);
  EXPECT_NEAR(v.corr, 0.4, 1e-15);
  EXPECT_NEAR(v.pi, 1.0192455147806856, 1e-14);
  v = rademacherValues(0.1, {3, 6}, {0.2, 0.1}, 10, kDelta);
  EXPECT_NEAR(v.corr, 1.0, 1e-15);
  EXPECT_NEAR(v.pi, 2.2610682680614849, 1e-14);
}

// --- The estimates inside a job: the enclosing ball, the machine's norm, and each
// estimate's row on small problems whose machines are known by hand.

namespace {
// A job on given pattern-major points, without the set-up: linear kernel, C = 1000 as given.
struct SmallJob {
  SvmLogSink silent;
  SvmJob job;
  SmallJob(std::vector<double> points, std::vector<double> targets, int32_t d, int32_t estimate,
           int32_t kernel = kLinear, double gamma = 1.0) {
    Settings& s = job.settings;
    s.n = s.nGiven = static_cast<int32_t>(targets.size());
    s.d = d;
    s.kernel = kernel;
    s.gamma = gamma;
    s.c = 1000;
    s.cScaling = 1;
    s.cacheMB = 8;
    s.confidence = 0.95;
    s.estimate = estimate;
    job.data.train = std::move(points);
    job.data.targets = std::move(targets);
    for (int32_t i = 0; i < s.n; ++i) (job.data.targets[i] > 0.5 ? job.data.positives : job.data.negatives).push_back(i);
    job.log = &silent;
    selectKernel(job, gamma, 2);
  }
  // The row's machine on all patterns, its training pass and the estimate, as a grid row runs them.
  RowEstimate row(bool wholeSet = true) {
    const std::vector<int32_t> all = firstPatterns(job.settings.n);
    full = trainMachine(job, job.settings.c, all, targetsOf(job, all));
    fit = trainingFit(job, full, targetsOf(job, all));
    return estimateRow(job, job.settings.c, wholeSet ? &full : nullptr, wholeSet ? &fit : nullptr);
  }
  TrainedMachine full;
  TrainingFit fit;
};

// Four points on a line, -2 -1 | 1 2: the hard-margin machine is w = 1, b = 0 with the
// support vectors at -1 and 1; the smallest ball around them has centre 0 and radius 2.
SmallJob line(int32_t estimate) { return SmallJob({-2, -1, 1, 2}, {-1, -1, 1, 1}, 1, estimate); }

constexpr double kJobDelta = 0.05;
}  // namespace

TEST(EnclosingBall, MatchesTheSmallestEnclosingBallOfPoints) {
  struct Case { std::vector<double> points; double radius2; };
  // A right triangle's ball has the hypotenuse as diameter (radius 2.5); an equilateral
  // triangle of side 2 has radius 2/sqrt(3); interior points change nothing.
  const Case cases[] = {
      {{0, 0, 4, 0, 0, 3, 1, 1}, 6.25},
      {{0, 0, 2, 0, 1, std::sqrt(3.0), 1, 0.5}, 4.0 / 3.0},
      {{-2, 0, -1, 0, 1, 0, 2, 0}, 4.0},
  };
  for (const Case& c : cases) {
    SmallJob small(c.points, std::vector<double>(c.points.size() / 2, 1.0), 2, kVapnikBound);
    bool stopped = true;
    const double r2 = enclosingBallRadius2(small.job, stopped);
    EXPECT_FALSE(stopped);
    EXPECT_NEAR(r2, c.radius2, 1e-3 * c.radius2);
    EXPECT_EQ(small.job.cache.kind(), kSignedColumns);
  }
}

TEST(EnclosingBall, GaussianKernelBallOfTwoPoints) {
  // Two images at squared feature distance 2 - 2K: the ball's radius is half of it, so
  // R2 = (1 - K) / 2 with K = exp(-g |a - b|^2), g = gamma / d.
  SmallJob small({0, 0, 1, 1}, {1, 1}, 2, kMarginBound, kGaussian, 0.8);
  bool stopped = true;
  const double r2 = enclosingBallRadius2(small.job, stopped);
  EXPECT_NEAR(r2, (1 - std::exp(-0.4 * 2)) / 2, 1e-4);
}

TEST(EstimateRows, NormOfTheHardMarginMachine) {
  SmallJob small = line(kTrainingSet);
  const RowEstimate row = small.row();
  bool normStopped = true;
  EXPECT_NEAR(squaredNorm(small.job, small.full.machine, normStopped), 1.0, 2e-3);
  EXPECT_FALSE(normStopped);
  EXPECT_EQ(row.values.train, 0.0);
  EXPECT_EQ(row.values.corr, 0.0);
  EXPECT_EQ(row.values.pi, 0.0);
  EXPECT_EQ(small.full.supportVectors(), 2);
}

TEST(EstimateRows, CapacityBoundsUseTheBallAndTheNorm) {
  // Values from R 4.2.2 on the formulas with R2 = 4, W2 = 1, e = 0, H = 0, N = 4.
  SmallJob vapnik = line(kVapnikBound);
  RowEstimate row = vapnik.row();
  const RowValues expected = vapnikValues(0.0, 4.0, 1.0, 4, kJobDelta);
  EXPECT_NEAR(row.values.corr, expected.corr, 2e-3 * expected.corr);
  EXPECT_NEAR(row.values.pi, expected.pi, 2e-3 * expected.pi);
  EXPECT_EQ(row.machine.single.alpha, vapnik.full.machine.alpha);  // the machine on all patterns

  SmallJob margin = line(kMarginBound);
  row = margin.row();
  EXPECT_NEAR(margin.fit.hinge, 0.0, 5e-3);
  const RowValues marginExpected = marginValues(4.0, 1.0, margin.fit.hinge, 4, kJobDelta);
  EXPECT_NEAR(row.values.pi, marginExpected.pi, 1e-2 * std::fabs(marginExpected.pi));
}

TEST(EstimateRows, CompressionBoundCountsTheSupportVectors) {
  SmallJob small = line(kCompressionBound);
  const RowEstimate row = small.row();
  // No errors, two support vectors of four: the compression tail with k = 0, m = 2.
  EXPECT_EQ(row.values.train, 0.0);
  EXPECT_EQ(row.values.pi, invertTail(0, 4, kJobDelta, 2, true));
}

TEST(EstimateRows, TestSetHoldsOutTheLastPatterns) {
  // Six separable training patterns, then four held out: 1.5 labelled negative is wrong,
  // the others right. The machine is trained on the first six only.
  SmallJob small({-3, -2, -1, 1, 2, 3, -1.5, 1.5, 2.5, -2.5}, {-1, -1, -1, 1, 1, 1, -1, -1, 1, -1}, 1,
                 kTestSet);
  small.job.settings.testSize = 4;
  const RowEstimate row = small.row(false);
  EXPECT_EQ(row.values.train, 0.0);
  EXPECT_DOUBLE_EQ(row.values.corr, 0.25);
  // qbeta(0.95, 2, 3) from R 4.2.2: the one-sided upper limit of 1 error in 4.
  EXPECT_GE(row.values.pi, 0.751395374269818);
  EXPECT_NEAR(row.values.pi, 0.751395374269818, 1e-6);
  EXPECT_EQ(row.machine.single.patterns, (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
}

TEST(EstimateRows, LeaveOneOutOnASeparableLine) {
  // Holding out any one of ten well separated points leaves a machine that still gets it
  // right: CORR and its confidence term are 0.
  SmallJob small({-5, -4, -3, -2, -1, 1, 2, 3, 4, 5}, {-1, -1, -1, -1, -1, 1, 1, 1, 1, 1}, 1, kLeaveOneOut);
  const RowEstimate row = small.row();
  EXPECT_EQ(row.values.corr, 0.0);
  EXPECT_EQ(row.values.pi, 0.0);
}

TEST(EstimateRows, KFoldAverageMachineIsTheFoldSumOverKMinusOne) {
  // Two folds on a separable line: each fold machine is trained on the other block; the
  // average machine's value is the sum of the two fold machines' values divided by K - 1 = 1.
  SmallJob small({-4, -2, 1, 3, -3, -1, 2, 4}, {-1, -1, 1, 1, -1, -1, 1, 1}, 1, kKFold);
  small.job.settings.folds = 2;
  small.job.settings.foldType = kFoldAverage;
  const RowEstimate average = small.row(false);
  EXPECT_EQ(average.values.corr, 0.0);
  ASSERT_EQ(average.machine.single.alpha.size(), 8u);

  small.job.settings.foldType = kFoldVoting;
  const RowEstimate voting = small.row(false);
  ASSERT_TRUE(voting.machine.folded);
  ASSERT_EQ(voting.machine.folds.size(), 2u);
  EXPECT_EQ(voting.machine.folds[0].patterns, (std::vector<int32_t>{4, 5, 6, 7}));
  EXPECT_EQ(voting.machine.folds[1].patterns, (std::vector<int32_t>{0, 1, 2, 3}));
  const Kernel& kernel = small.job.cache.kernel();
  for (double x : {-2.5, 0.3, 1.7}) {
    const double sum = machineValue(kernel, voting.machine.folds[0], small.job.data, 1, &x) +
                       machineValue(kernel, voting.machine.folds[1], small.job.data, 1, &x);
    EXPECT_NEAR(machineValue(kernel, average.machine.single, small.job.data, 1, &x), sum, 1e-9) << x;
  }
}

TEST(EstimateRows, DiscrepancyEstimatesMeasureAgainstTheRelabelledTargets) {
  // Ten points: the maximal discrepancy inverts positions 5..10, i.e. x = -1 and all
  // positives become negatives; a machine that learns that set well has few errors on it,
  // so CORR = 1 - 2 trainErr is near 1.
  const std::vector<double> x{-5, -4, -3, -2, -1, 1, 2, 3, 4, 5};
  const std::vector<double> y{-1, -1, -1, -1, -1, 1, 1, 1, 1, 1};
  SmallJob discrepancy(x, y, 1, kMaxDiscrepancy);
  const RowEstimate row = discrepancy.row();
  const double trainErr = (1 - row.values.corr) / 2;
  EXPECT_NEAR(trainErr * 10, std::round(trainErr * 10), 1e-12);  // a whole number of errors
  EXPECT_LE(trainErr, 0.4);
  EXPECT_NEAR(row.values.pi, row.values.corr + 3 * std::sqrt(-std::log(kJobDelta) / 20), 1e-12);

  SmallJob rademacher(x, y, 1, kRademacher);
  rademacher.job.settings.randomSets = 5;
  seedRandom(7);
  const RowEstimate rrow = rademacher.row();
  EXPECT_GT(rrow.values.corr, 0.0);
  EXPECT_LE(rrow.values.corr, 2.0);
}

TEST(EstimateRows, BootstrapIsRepeatableUnderTheFixedSeed) {
  SmallJob small({-5, -4, -3, -2, -1, 1, 2, 3, 4, 5}, {-1, -1, -1, -1, -1, 1, 1, 1, 1, 1}, 1, kBootstrap);
  small.job.settings.replicates = 6;
  seedRandomFixed();
  const RowEstimate first = small.row();
  seedRandomFixed();
  const RowEstimate second = small.row();
  EXPECT_EQ(first.values.train, second.values.train);
  EXPECT_EQ(first.values.corr, second.values.corr);
  EXPECT_EQ(first.values.pi, second.values.pi);
}

namespace {
int32_t polls = 0, stopAtPoll = -1;
void countPolls(int32_t* counter) {
  if (++polls == stopAtPoll) *counter = -1;
}

// n points on a line with the classes overlapping in the middle, so the machine has
// support vectors to sum for every pattern scored.
SmallJob overlapping(int32_t n, int32_t estimate) {
  std::vector<double> x(n), y(n);
  for (int32_t i = 0; i < n; ++i) {
    x[i] = std::sin(i * 12.9898) * 3;
    y[i] = (x[i] + std::cos(i * 78.233)) > 0 ? 1.0 : -1.0;
  }
  SmallJob small(x, y, 1, estimate);
  small.job.settings.c = 1;
  return small;
}
}  // namespace

// The test-set estimate scores every training and held-out pattern against the machine, a
// kernel term per support vector each: one poll per pattern scored, so a stop asked for
// during the count ends it at that pattern instead of after the whole set.
TEST(EstimateRows, TheErrorCountsPollForAStopAtEveryPattern) {
  constexpr int32_t n = 300, held = 100;
  // The solver's own polls on the split's training places, counted apart.
  int32_t solverPolls = 0;
  {
    SmallJob alone = overlapping(n, kTestSet);
    polls = 0;
    stopAtPoll = -1;
    alone.job.progress = Progress(countPolls);
    const Split split = testSetSplit(n, held);
    const TrainedMachine trained =
        trainMachine(alone.job, alone.job.settings.c, split.train, targetsOf(alone.job, split.train));
    ASSERT_FALSE(trained.result.stopped);
    ASSERT_GT(trained.supportVectors(), 10);
    solverPolls = polls;
  }
  struct Case { const char* what; int32_t stopAt; bool stopped; int32_t polls; };
  const int32_t whole = 1 + solverPolls + (n - held) + held;
  const Case cases[] = {
      {"no stop", -1, false, whole},
      {"stop in the training places' count", 1 + solverPolls + 50, true, 1 + solverPolls + 50},
      {"stop in the held-out count", 1 + solverPolls + (n - held) + 3, true, 1 + solverPolls + (n - held) + 3},
  };
  for (const Case& c : cases) {
    SmallJob small = overlapping(n, kTestSet);
    small.job.settings.testSize = held;
    polls = 0;
    stopAtPoll = c.stopAt;
    small.job.progress = Progress(countPolls);
    const RowEstimate row = estimateRow(small.job, small.job.settings.c, nullptr, nullptr);
    EXPECT_EQ(row.stopped, c.stopped) << c.what;
    EXPECT_EQ(polls, c.polls) << c.what;
  }
}

// The weight vector's squared norm is quadratic in the support vectors: one poll per row.
TEST(EstimateRows, TheSquaredNormPollsForAStopPerSupportVector) {
  SmallJob small = overlapping(200, kVapnikBound);
  small.row();
  const int32_t nSV = small.full.supportVectors();
  ASSERT_GT(nSV, 10);
  struct Case { int32_t stopAt; bool stopped; int32_t polls; };
  for (const Case& c : {Case{-1, false, nSV}, Case{4, true, 4}}) {
    polls = 0;
    stopAtPoll = c.stopAt;
    small.job.progress = Progress(countPolls);
    bool stopped = !c.stopped;
    squaredNorm(small.job, small.full.machine, stopped);
    EXPECT_EQ(stopped, c.stopped) << c.stopAt;
    EXPECT_EQ(polls, c.polls) << c.stopAt;
  }
}
