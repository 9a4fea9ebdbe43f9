#include "svm/Smo.h"
#include "svm/WorkerPool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace korsvm;

namespace {

struct RecordingLog : SvmLogSink {
  std::vector<std::string> lines;
  std::vector<int32_t> iterations;
  void appendLine(std::string_view text) override { lines.emplace_back(text); }
  void iterationLine(int32_t iteration, int32_t, double, double, int32_t, int32_t, double) override {
    iterations.push_back(iteration);
  }
};

// A small problem on the linear (or given) kernel: x holds n vectors of d features.
struct Problem {
  int32_t n, d;
  std::vector<double> x, y, alpha, bound, linear, gradient;
  QCache cache;
  Problem(std::vector<double> points, std::vector<double> targets, int32_t d_, double c,
          Kernel kernel = Kernel{kLinear, 0, 0}, int32_t sizeMB = 1)
      : n(static_cast<int32_t>(targets.size())), d(d_), x(std::move(points)), y(std::move(targets)),
        alpha(n, 0.0), bound(n, c), linear(n, -1.0), gradient(n) {
    EXPECT_TRUE(cache.init(n, d, kSignedColumns, sizeMB));
    std::copy(x.begin(), x.end(), cache.patterns());
    std::copy(y.begin(), y.end(), cache.targets());
    cache.setKernel(kernel);
  }
  SmoProblem problem(int32_t maxIterations = -1, int32_t printLevel = 0, int32_t printPeriod = 1) {
    SmoProblem p;
    p.n = n;
    p.cache = &cache;
    p.linear = linear.data();
    p.y = y.data();
    p.alpha = alpha.data();
    p.bound = bound.data();
    p.gradient = gradient.data();
    p.maxIterations = maxIterations;
    p.printLevel = printLevel;
    p.printPeriod = printPeriod;
    return p;
  }
  SmoResult solve(RecordingLog& log, int32_t maxIterations = -1, int32_t printLevel = 0, int32_t period = 1) {
    Progress progress;
    return smoSolve(problem(maxIterations, printLevel, period), progress, log);
  }
  // 1/2 a'Qa - sum a, from the kernel directly.
  double objective() const {
    const Kernel k = cache.kernel();
    double quad = 0, lin = 0;
    for (int32_t i = 0; i < n; ++i) {
      lin += alpha[i];
      for (int32_t j = 0; j < n; ++j)
        quad += alpha[i] * alpha[j] * y[i] * y[j] * k.value(&x[i * d], &x[j * d], d);
    }
    return 0.5 * quad - lin;
  }
};

}  // namespace

// Two points x = 2 (+1) and x = -1 (-1): the separating line w x + b with w 2 + b = 1 and
// -w + b = -1 gives w = 2/3, b = -1/3; w = 3 alpha gives alpha = 2/9 for both, and the dual
// objective is 1/2 w^2 - 2 alpha = -2/9. One update reaches it exactly.
TEST(SmoSolve, TwoPointsReachTheHardMarginSolutionInOneUpdate) {
  Problem pb({2.0, -1.0}, {1.0, -1.0}, 1, 100.0);
  RecordingLog log;
  const SmoResult r = pb.solve(log);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.iterations, 1);
  EXPECT_NEAR(pb.alpha[0], 2.0 / 9, 1e-15);
  EXPECT_NEAR(pb.alpha[1], 2.0 / 9, 1e-15);
  EXPECT_NEAR(r.b, -1.0 / 3, 1e-15);
  EXPECT_NEAR(pb.objective(), -2.0 / 9, 1e-15);
}

// Four points on a line, 3 and 2 positive, -1 and -2 negative: only the two inner points
// are support vectors, with the solution of the two-point problem above.
TEST(SmoSolve, FourPointsKeepOnlyTheInnerPairAsSupportVectors) {
  Problem pb({3.0, -2.0, 2.0, -1.0}, {1.0, -1.0, 1.0, -1.0}, 1, 100.0);
  RecordingLog log;
  const SmoResult r = pb.solve(log);
  EXPECT_EQ(r.status, 0);
  EXPECT_NEAR(pb.alpha[0], 0.0, 1e-4);
  EXPECT_NEAR(pb.alpha[1], 0.0, 1e-4);
  EXPECT_NEAR(pb.alpha[2], 2.0 / 9, 1e-3);
  EXPECT_NEAR(pb.alpha[3], 2.0 / 9, 1e-3);
  EXPECT_NEAR(r.b, -1.0 / 3, 1e-3);
  EXPECT_NEAR(pb.objective(), -2.0 / 9, 1e-4);
  // The equality constraint holds exactly from a zero start.
  EXPECT_NEAR(pb.alpha[0] - pb.alpha[1] + pb.alpha[2] - pb.alpha[3], 0.0, 1e-15);
}

// With C = 0.1 below the hard-margin multiplier both points end on the bound; nothing is
// free, so b is the mid-point (m_up - m_low) / 2 of the last selection: G = -1 + Q a gives
// G_1 = -1 + 0.1 (4 + 2) = -0.4 and G_2 = -1 + 0.1 (2 + 1) = -0.7; m_up = G_2 (negative
// pattern at its bound may move down) = -0.7, m_low = G_1 = -0.4, b = (-0.7 + 0.4)/2.
TEST(SmoSolve, BoundedPairTakesTheMidpointBias) {
  Problem pb({2.0, -1.0}, {1.0, -1.0}, 1, 0.1);
  RecordingLog log;
  const SmoResult r = pb.solve(log);
  EXPECT_DOUBLE_EQ(pb.alpha[0], 0.1);
  EXPECT_DOUBLE_EQ(pb.alpha[1], 0.1);
  EXPECT_NEAR(r.b, -0.15, 1e-12);
}

TEST(SmoSolve, FirstSelectionTakesTheLowestNumberedPatternOfEachClass) {
  Problem one({-1.0, 0.5, 1.0, 2.0}, {-1.0, -1.0, 1.0, 1.0}, 1, 10.0);
  struct PairLog : SvmLogSink {
    int32_t i = 0, j = 0;
    void iterationLine(int32_t it, int32_t, double, double, int32_t i_, int32_t j_, double) override {
      if (it == 1 && i == 0) { i = i_; j = j_; }
    }
  } pairs;
  Progress progress;
  smoSolve(one.problem(-1, 3, 1), progress, pairs);
  EXPECT_EQ(pairs.i, 3);  // pattern numbers counted from 1: the first positive
  EXPECT_EQ(pairs.j, 1);  // and the first negative
}

TEST(SmoSolve, IdenticalPointsOfOneClassStepToTheBound) {
  // Two identical positive points and one negative under a Gaussian kernel: q = 0 for the
  // identical pair, whose step is then max(C_i, C_j) clipped to the box.
  Problem pb({1.0, 1.0, -1.0}, {1.0, 1.0, -1.0}, 1, 0.5, Kernel{kGaussian, 1.0, 0});
  RecordingLog log;
  const SmoResult r = pb.solve(log);
  EXPECT_EQ(r.status, 0);
  for (double a : pb.alpha) {
    EXPECT_GE(a, 0.0);
    EXPECT_LE(a, 0.5);
  }
  EXPECT_NEAR(pb.alpha[0] + pb.alpha[1] - pb.alpha[2], 0.0, 1e-15);
}

TEST(SmoSolve, UpdateLimitEndsWithStatusOneAndTheLimitLine) {
  std::vector<double> x, y;
  for (int i = 0; i < 40; ++i) {
    x.push_back(std::sin(i * 1.3));
    x.push_back(std::cos(i * 0.7));
    y.push_back(i % 2 ? 1.0 : -1.0);
  }
  Problem pb(x, y, 2, 10.0, Kernel{kGaussian, 1.0, 0});
  RecordingLog log;
  const SmoResult r = pb.solve(log, 3, 2);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.iterations, 4);  // the limit test stops once more than 3 updates were made
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0], "! MAX N. OF ITERATIONS EXCEEDED");

  Problem quiet(x, y, 2, 10.0, Kernel{kGaussian, 1.0, 0});
  RecordingLog none;
  quiet.solve(none, 3, 1);
  EXPECT_TRUE(none.lines.empty());
}

TEST(SmoSolve, IterationLinesFollowThePrintPeriod) {
  std::vector<double> x, y;
  for (int i = 0; i < 30; ++i) {
    x.push_back(std::sin(i * 2.1));
    y.push_back(std::sin(i * 2.1) + 0.3 * std::cos(i) > 0 ? 1.0 : -1.0);
  }
  Problem pb(x, y, 1, 5.0, Kernel{kGaussian, 2.0, 0});
  RecordingLog log;
  const SmoResult r = pb.solve(log, -1, 3, 4);
  ASSERT_GT(r.iterations, 8);
  ASSERT_GE(log.iterations.size(), 3u);
  EXPECT_EQ(log.iterations[0], 1);
  EXPECT_EQ(log.iterations[1], 4);
  EXPECT_EQ(log.iterations[2], 8);
  EXPECT_EQ(log.iterations.back(), r.iterations);  // the closing line after the loop
}

TEST(SmoSolve, StopRequestReturnsAtOnceWithoutBias) {
  Problem pb({2.0, -1.0, 3.0, -2.0}, {1.0, -1.0, 1.0, -1.0}, 1, 100.0);
  static int calls;
  calls = 0;
  Progress progress([](int32_t* counter) {
    if (++calls == 2) *counter = -1;
  });
  RecordingLog log;
  const SmoResult r = smoSolve(pb.problem(), progress, log);
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.iterations, 1);
  EXPECT_TRUE(progress.stopRequested());
}

// A start away from zero sums one kernel column per multiplier before the first update: a
// stop is looked for before each column, so the k-th poll has summed k - 1 columns and a
// stop there sums no more (on 20,000 patterns each column is 20,000 kernel terms).
TEST(SmoSolve, StartAwayFromZeroLooksForAStopBeforeEachColumn) {
  constexpr int n = 40;
  std::vector<double> x(n), y(n);
  for (int i = 0; i < n; ++i) {
    x[i] = i - 19.5;
    y[i] = i < n / 2 ? -1.0 : 1.0;
  }
  static Problem* watched;
  static std::vector<int> columnsSummed;
  static int stopAt;
  for (int stop : {1, 7, n}) {
    Problem pb(x, y, 1, 100.0);
    for (double& a : pb.alpha) a = 1.0 / n;
    watched = &pb;
    columnsSummed.clear();
    stopAt = stop;
    Progress progress([](int32_t* counter) {
      // The columns summed so far show as gradient entries that left the linear term.
      int moved = 0;
      for (int t = 0; t < watched->n; ++t) moved += watched->gradient[t] != watched->linear[t];
      columnsSummed.push_back(moved);
      if (static_cast<int>(columnsSummed.size()) == stopAt) *counter = -1;
    });
    RecordingLog log;
    const SmoResult r = smoSolve(pb.problem(), progress, log);
    EXPECT_TRUE(r.stopped) << stop;
    EXPECT_EQ(r.iterations, 0) << stop;
    ASSERT_EQ(static_cast<int>(columnsSummed.size()), stop) << "no poll after the stop";
    EXPECT_EQ(columnsSummed.front(), 0) << "the first poll comes before any column";
  }
}

// A one-class training subset (a small bootstrap or fold) must give a finite bias on the
// side of its class, not the half-difference with the lowest double.
TEST(SmoSolve, OneClassSubsetGivesAFiniteBiasOfItsClass) {
  for (double cls : {1.0, -1.0}) {
    Problem pb({0.5, 1.5, -0.2}, {cls, cls, cls}, 1, 10.0);
    RecordingLog log;
    const SmoResult r = pb.solve(log);
    EXPECT_EQ(r.iterations, 0);
    EXPECT_TRUE(std::isfinite(r.b));
    EXPECT_EQ(r.b, cls);
  }
}

// Bit-identical iterates whatever the cache holds.
TEST(SmoSolve, CacheSizeChangesNothingButSpeed) {
  auto data = [](int n, std::vector<double>& x, std::vector<double>& y) {
    x.resize(2 * n);
    y.resize(n);
    for (int i = 0; i < n; ++i) {
      x[2 * i] = std::sin(i * 0.618) * 2;
      x[2 * i + 1] = std::cos(i * 0.377);
      y[i] = x[2 * i] + x[2 * i + 1] + 0.4 * std::sin(i * 1.7) > 0.1 ? 1.0 : -1.0;
    }
  };
  {
    // To convergence: 65 columns of 2000 in 1 MB against every column in 512 MB.
    std::vector<double> x, y;
    data(2000, x, y);
    Problem small(x, y, 2, 10.0, Kernel{kGaussian, 0.5, 0}, 1);
    Problem all(x, y, 2, 10.0, Kernel{kGaussian, 0.5, 0}, 512);
    ASSERT_EQ(small.cache.capacity(), 65);
    ASSERT_EQ(all.cache.capacity(), 2000);
    RecordingLog log;
    const SmoResult a = small.solve(log);
    const SmoResult b = all.solve(log);
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(a.iterations, b.iterations);
    EXPECT_EQ(a.b, b.b);
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(small.alpha[i], all.alpha[i]) << i;
    EXPECT_GT(small.cache.misses(), all.cache.misses());
  }
  {
    // The first 60 updates with only two columns (1 MB cannot hold two of 150000 reals).
    std::vector<double> x, y;
    data(150000, x, y);
    Problem two(x, y, 2, 1.0, Kernel{kGaussian, 0.5, 0}, 1);
    Problem more(x, y, 2, 1.0, Kernel{kGaussian, 0.5, 0}, 32);
    ASSERT_EQ(two.cache.capacity(), 2);
    RecordingLog log;
    const SmoResult a = two.solve(log, 60);
    const SmoResult b = more.solve(log, 60);
    EXPECT_EQ(a.iterations, b.iterations);
    EXPECT_EQ(a.b, b.b);
    for (int i = 0; i < 150000; ++i) ASSERT_EQ(two.alpha[i], more.alpha[i]) << i;
  }
}

// The same iterates with the job's threads computing columns and passes as without them.
TEST(SmoSolve, WorkerThreadsChangeNothing) {
  const int n = 40000;
  std::vector<double> x(3 * n), y(n);
  for (int i = 0; i < n; ++i) {
    for (int f = 0; f < 3; ++f) x[3 * i + f] = std::sin(i * 0.618 + f * 1.3);
    y[i] = x[3 * i] * x[3 * i + 1] + 0.3 * std::sin(i * 1.7) > 0 ? 1.0 : -1.0;
  }
  WorkerPool pool(3);
  Problem alone(x, y, 3, 5.0, Kernel{kGaussian, 0.7, 0}, 64);
  Problem threaded(x, y, 3, 5.0, Kernel{kGaussian, 0.7, 0}, 64);
  threaded.cache.setWorkers(&pool);
  RecordingLog log;
  const SmoResult a = alone.solve(log, 300);
  const SmoResult b = threaded.solve(log, 300);
  EXPECT_EQ(a.iterations, b.iterations);
  EXPECT_EQ(a.b, b.b);
  for (int i = 0; i < n; ++i) ASSERT_EQ(alone.alpha[i], threaded.alpha[i]) << i;
  for (int i = 0; i < n; ++i) ASSERT_EQ(alone.gradient[i], threaded.gradient[i]) << i;
}

// Shorter problems whose steps go to the threads only when a column must be computed: each
// block of patterns computes its part of the pair's columns and its own gradient update and
// selection in one hand-over, the pair's update coming from the three entries computed
// before it. The same iterates as on one thread: with columns missed at nearly every step
// (a small cache), with most columns cached, with columns too short to hand over, and with
// many equal gradients (points repeated), where the lowest pattern number must win.
TEST(SmoSolve, StepsOnTheThreadsGiveTheSameIterates) {
  struct Case { int n, d, sizeMB, workers, maxIterations; bool repeated; };
  for (const Case c : {Case{6000, 20, 1, 1, 500, false}, Case{6000, 20, 64, 3, 500, false},
                       Case{3000, 4, 1, 2, -1, false}, Case{5000, 16, 2, 1, 500, true}}) {
    SCOPED_TRACE("n " + std::to_string(c.n) + " d " + std::to_string(c.d) + " cache " + std::to_string(c.sizeMB));
    std::vector<double> x(static_cast<size_t>(c.n) * c.d), y(c.n);
    for (int i = 0; i < c.n; ++i) {
      const int source = c.repeated ? i % 97 : i;
      for (int f = 0; f < c.d; ++f) x[static_cast<size_t>(i) * c.d + f] = std::sin(source * 0.618 + f * 1.3);
      y[i] = x[static_cast<size_t>(i) * c.d] * x[static_cast<size_t>(i) * c.d + 1] + 0.3 * std::sin(i * 1.7) > 0 ? 1.0
                                                                                                                : -1.0;
    }
    WorkerPool pool(c.workers);
    Problem alone(x, y, c.d, 5.0, Kernel{kGaussian, 0.7 / c.d, 0}, c.sizeMB);
    Problem threaded(x, y, c.d, 5.0, Kernel{kGaussian, 0.7 / c.d, 0}, c.sizeMB);
    threaded.cache.setWorkers(&pool);
    RecordingLog log;
    const SmoResult a = alone.solve(log, c.maxIterations);
    const SmoResult b = threaded.solve(log, c.maxIterations);
    EXPECT_EQ(a.iterations, b.iterations);
    EXPECT_EQ(a.status, b.status);
    EXPECT_EQ(a.b, b.b);
    EXPECT_EQ(alone.cache.misses(), threaded.cache.misses());
    for (int i = 0; i < c.n; ++i) ASSERT_EQ(alone.alpha[i], threaded.alpha[i]) << i;
    for (int i = 0; i < c.n; ++i) ASSERT_EQ(alone.gradient[i], threaded.gradient[i]) << i;
  }
}

// The iterates of two fixed problems, stored from the plain one-pattern-at-a-time pass
// (iteration count, bias and a checksum of the multipliers printed with 17 digits): a
// faster pass must select the same pairs. The second problem has many duplicate points,
// hence many equal gradients, where the lowest pattern number must win.
TEST(SmoSolve, SameIteratesAsThePlainPass) {
  struct Expected { int64_t iterations; double b, alphaSum, weighted; };
  auto run = [](bool duplicates) {
    const int n = duplicates ? 600 : 1500;
    std::vector<double> x(2 * n), y(n);
    for (int i = 0; i < n; ++i) {
      if (duplicates) {
        x[2 * i] = (i * 7) % 5;
        x[2 * i + 1] = (i * 3) % 4;
        y[i] = (i % 3 == 0) != (x[2 * i] > x[2 * i + 1]) ? 1.0 : -1.0;
      } else {
        x[2 * i] = std::sin(i * 0.731) * 1.5;
        x[2 * i + 1] = std::cos(i * 0.413 + 0.2);
        y[i] = x[2 * i] * x[2 * i + 1] + 0.3 * std::sin(i * 2.1) > 0 ? 1.0 : -1.0;
      }
    }
    Problem pb(x, y, 2, 3.0, Kernel{kGaussian, 0.8, 0}, 1);
    RecordingLog log;
    const SmoResult r = pb.solve(log);
    Expected e{r.iterations, r.b, 0, 0};
    for (int i = 0; i < n; ++i) {
      e.alphaSum += pb.alpha[i];
      e.weighted += pb.alpha[i] * (i + 1);
    }
    return e;
  };
  const Expected smooth = run(false), ties = run(true);
  EXPECT_EQ(smooth.iterations, 1794);
  EXPECT_EQ(smooth.b, -0.42854686740681774);
  EXPECT_EQ(smooth.alphaSum, 972.6940510011375);
  EXPECT_EQ(smooth.weighted, 734789.91022120044);
  EXPECT_EQ(ties.iterations, 752);
  EXPECT_EQ(ties.b, -2.0804032785865324e-05);
  EXPECT_EQ(ties.alphaSum, 1224.998722317878);
  EXPECT_EQ(ties.weighted, 283191.20394637343);
}
