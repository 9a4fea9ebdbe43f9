#include "numeric/Logistic.h"

#include "numeric/CrossProduct.h"
#include "numeric/LargeZeros.h"
#include "numeric/LeastSquares.h"
#include "numeric/LinearScores.h"
#include "numeric/LogisticTails.h"
#include "numeric/VectorWidth.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {
using namespace korlog;

constexpr double kRangeFactor = 1.1920928955078125e-07;    // single-precision epsilon
constexpr double kAcceptFactor = 1.000100016593933;        // 1.0001 in single precision
constexpr double kEtaLimit = 600.0;
constexpr double kDivergence = 30.0;
constexpr int32_t kMaxHalvings = 100;
// Deviance differences this small (per trial) are rounding, not a worse fit.
constexpr double kDevianceNoisePerTrial = 1e-12;
// Observations a block of the fit's passes: their inputs' stretch stays in the near caches
// between the scores and the cross-product.
constexpr int32_t kRows = 256;
constexpr int32_t kCrossProductLimit = 500;
// Observations scored at a time: their inputs' stretch stays in the first caches.
constexpr int32_t kScoreBlock = 256;
// A relative change of the deviance below which the next trial is most likely the last.
constexpr double kSettled = 1e-12;

// p(1 - p), kept above the double epsilon: a fitted probability that rounds to 0 or 1
// would otherwise give an infinite weight and NaNs before the divergence test stops the fit.
double binomialVariance(double p) { return std::max(p * (1.0 - p), DBL_EPSILON); }

void report(KorProgress progress, int32_t value) {
  if (!progress) return;
  int32_t counter = value;
  progress(&counter);
}

// One block of a trial's rows, after the linear scores: t holds the limited scores on the way
// in and the probabilities on the way out.
struct TrialRows {
  int32_t count;
  bool first;  // iteration 1: the weights' square roots
  const int32_t* successes;
  const int32_t* trials;
  const double* logObserved;    // null for data of single trials
  const double* logUnobserved;
  const double* tails;
  const double* logs;
  double* t;
  double* wTrial;
  double* observed;
  double* deviance;  // the two deviance terms of each row, [2r] and [2r + 1]
};

// Row by row, the same operations as one row at a time (no sum across rows here: the caller
// adds the terms in row order), so that either register width gives the same bits.
[[gnu::always_inline]] inline void limitBody(double* __restrict t, int32_t count) {
  for (int32_t r = 0; r < count; ++r) t[r] = std::clamp(t[r], -kEtaLimit, kEtaLimit);
}

[[gnu::always_inline]] inline void trialBody(const TrialRows& b) {
  const int32_t* __restrict s = b.successes;
  const int32_t* __restrict trials = b.trials;
  const double* __restrict tails = b.tails;
  const double* __restrict logs = b.logs;
  double* __restrict t = b.t;
  double* __restrict dev = b.deviance;
  double* __restrict wTrial = b.wTrial;
  double* __restrict observed = b.observed;
  // Both terms always, one of them 0 for a single trial: no branch on the outcome.
  if (b.logObserved) {
    const double* __restrict lo = b.logObserved;
    const double* __restrict lu = b.logUnobserved;
    for (int32_t r = 0; r < b.count; ++r) {
      const double eta = t[r];
      dev[2 * r] = s[r] * (lo[r] - (std::min(eta, 0.0) - logs[r]));
      dev[2 * r + 1] = (trials[r] - s[r]) * (lu[r] - (std::min(-eta, 0.0) - logs[r]));
    }
  } else {
    for (int32_t r = 0; r < b.count; ++r) {
      const double eta = t[r];
      dev[2 * r] = s[r] * (0.0 - (std::min(eta, 0.0) - logs[r]));
      dev[2 * r + 1] = (trials[r] - s[r]) * (0.0 - (std::min(-eta, 0.0) - logs[r]));
    }
  }
  for (int32_t r = 0; r < b.count; ++r) {
    const double q = (t[r] >= 0.0 ? 1.0 : tails[r]) / (1.0 + tails[r]);
    t[r] = q;
    const double weight = trials[r] / binomialVariance(q);
    wTrial[r] = b.first ? std::sqrt(weight) : weight;
    observed[r] = trials[r] > 0 ? static_cast<double>(s[r]) / trials[r] : 0.0;
  }
}

// The weights of a pass's rows of the cross-product from their probabilities p and weights w:
// the row v (1, x) with v = p (1 - p) (0.25 in iteration 1), its weight w and response
// observed - p give w v^2 for the cross-product, w v y for the vector and w y^2.
[[gnu::always_inline]] inline void rowWeightsBody(int32_t count, bool first, const double* __restrict p,
                                                  const double* __restrict w, const double* __restrict observed,
                                                  double* __restrict gw, double* __restrict mw,
                                                  double* __restrict yy) {
  for (int32_t r = 0; r < count; ++r) {
    const double v = first ? 0.25 : binomialVariance(p[r]);
    const double y = observed[r] - p[r];
    const bool counts = std::fabs(w[r]) >= kLsqTiny;
    gw[r] = counts ? w[r] * v * v : 0.0;
    mw[r] = counts ? w[r] * v * y : 0.0;
    yy[r] = counts ? w[r] * y * y : 0.0;
  }
}

void rowWeightsPlain(int32_t count, bool first, const double* p, const double* w, const double* observed, double* gw,
                     double* mw, double* yy) {
  rowWeightsBody(count, first, p, w, observed, gw, mw, yy);
}
#if defined(KOR_WIDE_VECTORS)
KOR_WIDE void rowWeightsWide(int32_t count, bool first, const double* p, const double* w, const double* observed,
                             double* gw, double* mw, double* yy) {
  rowWeightsBody(count, first, p, w, observed, gw, mw, yy);
}
#endif

void rowWeights(int32_t count, bool first, const double* p, const double* w, const double* observed, double* gw,
                double* mw, double* yy) {
#if defined(KOR_WIDE_VECTORS)
  if (wideVectors()) return rowWeightsWide(count, first, p, w, observed, gw, mw, yy);
#endif
  rowWeightsPlain(count, first, p, w, observed, gw, mw, yy);
}

// What the weights of the rows are, as a function of their probabilities: 1 (0 without trials)
// before the first step, the reciprocal binomial variance trials / (p (1 - p)) after a later
// one, and its square root after the first.
enum class Weights { Start, Root, Plain };

// The observed proportions and the current weights of a block of rows, formed where they are
// used rather than kept for every row: the same operations give the same values each time.
[[gnu::always_inline]] inline void currentBody(int32_t count, Weights mode, const int32_t* __restrict s,
                                               const int32_t* __restrict trials, const double* __restrict p,
                                               double* __restrict observed, double* __restrict w) {
  for (int32_t r = 0; r < count; ++r) {
    // A group without trials carries no information: weight 0 instead of 0 / 0.
    observed[r] = trials[r] > 0 ? static_cast<double>(s[r]) / trials[r] : 0.0;
    const double weight = trials[r] / binomialVariance(p[r]);
    w[r] = mode == Weights::Start ? (trials[r] > 0 ? 1.0 : 0.0) : mode == Weights::Root ? std::sqrt(weight) : weight;
  }
}

void currentPlain(int32_t count, Weights mode, const int32_t* s, const int32_t* trials, const double* p,
                  double* observed, double* w) {
  currentBody(count, mode, s, trials, p, observed, w);
}
#if defined(KOR_WIDE_VECTORS)
KOR_WIDE void currentWide(int32_t count, Weights mode, const int32_t* s, const int32_t* trials, const double* p,
                          double* observed, double* w) {
  currentBody(count, mode, s, trials, p, observed, w);
}
#endif

void currentRows(int32_t count, Weights mode, const int32_t* s, const int32_t* trials, const double* p,
                 double* observed, double* w) {
#if defined(KOR_WIDE_VECTORS)
  if (wideVectors()) return currentWide(count, mode, s, trials, p, observed, w);
#endif
  currentPlain(count, mode, s, trials, p, observed, w);
}

// The largest and smallest value of each column over a block of rows, kept in four lanes a
// column (hi[4 j + e], all starting from the column's first value) that the caller joins. The
// same values as one running pair a column: a first value that is NaN stays in every lane and
// a later NaN never enters one; other values come out the same whatever their order, but for
// the sign of a zero, which changes no range a test sees.
[[gnu::always_inline]] inline void rangesBody(const double* x, int64_t n, int32_t k, int64_t b0, int32_t count,
                                              double* hi, double* lo) {
  for (int32_t j = 0; j < k; ++j) {
    const double* __restrict c = x + j * n + b0;
    // The lanes in locals, so that they stay in registers.
    double h[4], l[4];
    for (int e = 0; e < 4; ++e) h[e] = hi[4 * j + e], l[e] = lo[4 * j + e];
    int32_t r = 0;
    for (; r + 4 <= count; r += 4)
      for (int e = 0; e < 4; ++e) {
        h[e] = std::max(h[e], c[r + e]);
        l[e] = std::min(l[e], c[r + e]);
      }
    for (; r < count; ++r) {
      h[r % 4] = std::max(h[r % 4], c[r]);
      l[r % 4] = std::min(l[r % 4], c[r]);
    }
    for (int e = 0; e < 4; ++e) hi[4 * j + e] = h[e], lo[4 * j + e] = l[e];
  }
}

void rangesPlain(const double* x, int64_t n, int32_t k, int64_t b0, int32_t count, double* hi, double* lo) {
  rangesBody(x, n, k, b0, count, hi, lo);
}
#if defined(KOR_WIDE_VECTORS)
// The same lanes in one register each: max(c, h) is c > h ? c : h, which is std::max(h, c).
KOR_WIDE void rangesWide(const double* x, int64_t n, int32_t k, int64_t b0, int32_t count, double* hi, double* lo) {
  const int32_t count4 = count / 4 * 4;
  for (int32_t j = 0; j < k; ++j) {
    const double* c = x + j * n + b0;
    __m256d h = _mm256_loadu_pd(hi + 4 * j), l = _mm256_loadu_pd(lo + 4 * j);
    for (int32_t r = 0; r < count4; r += 4) {
      const __m256d v = _mm256_loadu_pd(c + r);
      h = _mm256_max_pd(v, h);
      l = _mm256_min_pd(v, l);
    }
    _mm256_storeu_pd(hi + 4 * j, h);
    _mm256_storeu_pd(lo + 4 * j, l);
    for (int32_t r = count4; r < count; ++r) {
      hi[4 * j + r % 4] = std::max(hi[4 * j + r % 4], c[r]);
      lo[4 * j + r % 4] = std::min(lo[4 * j + r % 4], c[r]);
    }
  }
}
#endif

void columnRanges(const double* x, int64_t n, int32_t k, int64_t b0, int32_t count, double* hi, double* lo) {
#if defined(KOR_WIDE_VECTORS)
  if (wideVectors()) return rangesWide(x, n, k, b0, count, hi, lo);
#endif
  rangesPlain(x, n, k, b0, count, hi, lo);
}

void limitPlain(double* t, int32_t count) { limitBody(t, count); }
void trialPlain(const TrialRows& b) { trialBody(b); }
#if defined(KOR_WIDE_VECTORS)
KOR_WIDE void limitWide(double* t, int32_t count) { limitBody(t, count); }
KOR_WIDE void trialWide(const TrialRows& b) { trialBody(b); }
#endif

void limitScores(double* t, int32_t count) {
#if defined(KOR_WIDE_VECTORS)
  if (wideVectors()) return limitWide(t, count);
#endif
  limitPlain(t, count);
}

void trialRows(const TrialRows& b) {
#if defined(KOR_WIDE_VECTORS)
  if (wideVectors()) return trialWide(b);
#endif
  trialPlain(b);
}

// sum + v[0] + v[1] + ... one at a time; out of line, so that the sum stays in a register
// (inlined into the fit, it went through memory at every addition).
[[gnu::noinline]] double addInOrder(double sum, const double* v, int32_t count) {
  for (int32_t i = 0; i < count; ++i) sum += v[i];
  return sum;
}

struct StoreGuard {
  ~StoreGuard() { fLsqRelease(); }
};

struct Fit {
  int32_t n, k;
  const double* x;
  const int32_t* successes;
  const int32_t* trials;
  double x_(int32_t i, int32_t j) const { return x[static_cast<int64_t>(j) * n + i]; }  // 0-based
};

void run(int32_t maxIterations, const Fit& f, double* chiSquared, double* deviance,
         int32_t degreesOfFreedom, double* coefficients, double* stdErrors, int32_t* status,
         double* fitted, int32_t* badVariable, int16_t* dependent, KorProgress progress) {
  const int32_t n = f.n, k = f.k, nc = k + 1;
  // The storage that grows with k^2 first, so an impossible request fails before the rest.
  std::vector<double> covariance(static_cast<size_t>(nc) * (nc + 1) / 2);
  std::vector<double> range(nc), trialCoef(nc), change(nc), row(nc);
  // The probabilities of the accepted fit and of the trial; the weights and observed proportions
  // follow from them and the counts a block at a time.
  std::vector<double> p = largeZeros(n), pTrial = largeZeros(n);
  std::unique_ptr<bool[]> lindep(new bool[nc]);
  // The cross-product's running sums fill a square four times over: for very wide data the
  // rotations' triangle is the smaller store.
  bool rotations = k > kCrossProductLimit;
  CrossProduct cross(rotations ? 0 : k), next(rotations ? 0 : k);
  std::vector<double> gram(rotations ? 0 : static_cast<size_t>(nc) * (nc + 1) / 2), moments(nc);
  std::vector<double> gramWeight(kRows), momentWeight(kRows), tails(kRows), logs(kRows), devianceTerms(2 * kRows),
      yyTerms(kRows), observed(kRows), w(kRows);

  for (int32_t i = 0; i < n; ++i)
    if (f.trials[i] < 0) { *status = kLogisticNegativeTrials; return; }
  for (int32_t i = 0; i < n; ++i)
    if (f.successes[i] < 0) { *status = kLogisticNegativeSuccesses; return; }
  for (int32_t i = 0; i < n; ++i)
    if (f.successes[i] > f.trials[i]) { *status = kLogisticSuccessesAboveTrials; return; }
  // The first iteration's cross-product (weights 1, rows 0.25 (1, x), response observed - 0.5)
  // comes with the pass that finds each input's range: the inputs are read once for both. It
  // is of no use when the range test fails, which the pass only tells at its end.
  std::fill(p.begin(), p.end(), 0.5);
  Weights weights = Weights::Start;
  const bool firstFused = !rotations;
  double nextYY = 0.0;
  std::vector<double> hi(static_cast<size_t>(k) * 4), lo(static_cast<size_t>(k) * 4);
  for (int32_t j = 0; j < k; ++j)
    for (int e = 0; e < 4; ++e) hi[4 * j + e] = lo[4 * j + e] = f.x_(0, j);
  for (int32_t b0 = 0; b0 < n; b0 += kRows) {
    const int32_t count = std::min(kRows, n - b0);
    columnRanges(f.x, n, k, b0, count, hi.data(), lo.data());
    if (!firstFused) continue;
    currentRows(count, weights, f.successes + b0, f.trials + b0, p.data() + b0, observed.data(), w.data());
    rowWeights(count, true, p.data() + b0, w.data(), observed.data(), gramWeight.data(), momentWeight.data(),
               yyTerms.data());
    nextYY = addInOrder(nextYY, yyTerms.data(), count);
    next.add(f.x, n, b0, b0 + count, gramWeight.data(), momentWeight.data(), b0 + 2 * count);
  }
  for (int32_t j = 1; j <= k; ++j) {
    double top = hi[4 * (j - 1)], bottom = lo[4 * (j - 1)];
    for (int e = 1; e < 4; ++e) {
      top = std::max(top, hi[4 * (j - 1) + e]);
      bottom = std::min(bottom, lo[4 * (j - 1) + e]);
    }
    range[j] = top - bottom;
    if (range[j] < (std::fabs(top) + std::fabs(bottom)) * kRangeFactor) {
      *status = kLogisticNoRange;
      *badVariable = j;
      return;
    }
  }
  std::fill(coefficients, coefficients + nc, 0.0);

  // The observed proportions' terms of the deviance, the same in every trial.
  // Kept only for groups whose proportion lies strictly between 0 and 1: for the others both
  // terms are 0 (ln 1, ln(1 - 0)), and data of single trials need no store for them at all.
  bool grouped = false;
  for (int32_t i = 0; i < n && !grouped; ++i) grouped = f.successes[i] > 0 && f.successes[i] < f.trials[i];
  std::vector<double> logObserved(grouped ? n : 0), logUnobserved(grouped ? n : 0);
  for (int32_t i = 0; i < n && grouped; ++i) {
    const double proportion = f.trials[i] > 0 ? static_cast<double>(f.successes[i]) / f.trials[i] : 0.0;
    if (f.successes[i] > 0) logObserved[i] = std::log(proportion);
    if (f.successes[i] < f.trials[i]) logUnobserved[i] = std::log1p(-proportion);
  }

  // A fit that matches the observed proportions has a deviance of 0 give or take
  // rounding, which may fall below 0; an equal trial deviance must still pass the test
  // (else the step is halved for ever and the perfect fit reported as status 9).
  double totalTrials = 0.0;
  for (int32_t i = 0; i < n; ++i) totalTrials += f.trials[i];
  const double devianceNoise = kDevianceNoisePerTrial * totalTrials;

  StoreGuard guard;
  int32_t iteration = 1;
  int32_t halvings = 0;
  double previous = 0.0, trialDeviance = 0.0;
  // The next iteration's cross-product, formed in the pass of the trial that sets its
  // weights while each block's inputs are still in the caches: the same sums in the same
  // order as a pass of its own, which is then left out.
  double lastChange = 0.0;
  bool nextReady = firstFused;
  for (;;) {
    const bool reported = !rotations;
    if (!rotations && !fLsqStart(k, true)) {
      *status = kLogisticOutOfMemory;
      return;
    }
    // Each observation is the row v (1, x) with weight w and response observed - p. Their
    // cross-product is formed a block at a time; data whose pivots it cannot keep (nearly
    // dependent columns) goes through the rotations from then on.
    if (!rotations) {
      double yy = 0.0;
      if (nextReady) {
        std::swap(cross, next);
        yy = nextYY;
        for (int32_t m = 100; m <= n; m += 100) report(progress, m);
      } else {
        cross.clear();
        for (int32_t b0 = 0; b0 < n; b0 += kRows) {
          const int32_t b1 = std::min(n, b0 + kRows);
          currentRows(b1 - b0, weights, f.successes + b0, f.trials + b0, p.data() + b0, observed.data(), w.data());
          rowWeights(b1 - b0, iteration == 1, p.data() + b0, w.data(), observed.data(), gramWeight.data(),
                     momentWeight.data(), yyTerms.data());
          // A row that does not count adds 0 to a sum that is never -0: the sum as if it were skipped.
          yy = addInOrder(yy, yyTerms.data(), b1 - b0);
          cross.add(f.x, n, b0, b1, gramWeight.data(), momentWeight.data(), b1 + kRows);
          for (int32_t m = (b0 / 100 + 1) * 100; m <= b1; m += 100) report(progress, m);
        }
      }
      cross.gram(gram.data());
      cross.moments(moments.data());
      rotations = !fLsqFromCrossProduct(gram.data(), moments.data(), yy, n);
    }
    if (rotations) {
      if (!fLsqStart(k, true)) {
        *status = kLogisticOutOfMemory;
        return;
      }
      for (int32_t i = 0; i < n; ++i) {
        if (!reported && (i + 1) % 100 == 0) report(progress, i + 1);
        double proportion = 0.0, weight = 0.0;
        currentPlain(1, weights, f.successes + i, f.trials + i, p.data() + i, &proportion, &weight);
        const double v = iteration == 1 ? 0.25 : binomialVariance(p[i]);
        row[0] = v;
        for (int32_t j = 1; j <= k; ++j) row[j] = v * f.x_(i, j - 1);
        fLsqInclude(weight, row.data(), proportion - p[i]);
      }
    }

    int32_t code = 0;
    fLsqSingular(lindep.get(), &code);
    *status = code;
    if (code != 0) {
      for (int32_t j = 1; j <= k; ++j) dependent[j - 1] = lindep[j] ? kTrue : kFalse;
      for (int32_t j = 1; j <= k; ++j)
        if (lindep[j]) {
          *status = kLogisticDependent;
          *badVariable = j;
          return;
        }
    }
    fLsqCoefficients(change.data(), nc, &code);
    *status = code;

    for (;;) {
      for (int32_t j = 0; j < nc; ++j) trialCoef[j] = coefficients[j] + change[j];
      // The next iteration's cross-product comes with this pass, except for a trial that is
      // most likely the last, the deviance having all but settled (that cross-product would go
      // unused): which pass forms it changes where the work is done, not what it gives.
      const bool settled = iteration > 2 && std::fabs(lastChange) <= kSettled * std::fabs(previous);
      const bool fuse = !rotations && iteration <= maxIterations && !settled;
      if (fuse) next.clear();
      nextYY = 0.0;
      // Linear predictors a block at a time, intercept first, then each variable, each block's
      // probabilities, weights and deviance terms while it is in the near caches.
      double sum = 0.0;
      for (int32_t b0 = 0; b0 < n; b0 += kRows) {
        const int32_t count = std::min(kRows, n - b0);
        double* t = pTrial.data() + b0;
        linearScores(trialCoef[0], trialCoef.data(), f.x, n, k, b0, count, t);
        limitScores(t, count);
        // e = e^-|eta| and ln(1 + e) give the probability and both log-probabilities,
        // ln(1 / (1 + e^-eta)) = min(eta, 0) - ln(1 + e), without a branch on the sign of eta.
        logisticTails(t, tails.data(), logs.data(), count);
        trialRows(TrialRows{count, iteration == 1, f.successes + b0, f.trials + b0,
                            grouped ? logObserved.data() + b0 : nullptr, grouped ? logUnobserved.data() + b0 : nullptr,
                            tails.data(), logs.data(), t, w.data(), observed.data(), devianceTerms.data()});
        // The sums in row order, as one row at a time would add them.
        sum = addInOrder(sum, devianceTerms.data(), 2 * count);
        if (fuse) {
          // The weights of the next iteration's rows, as its own pass would form them.
          rowWeights(count, false, t, w.data(), observed.data(), gramWeight.data(), momentWeight.data(),
                     yyTerms.data());
          nextYY = addInOrder(nextYY, yyTerms.data(), count);
          next.add(f.x, n, b0, b0 + count, gramWeight.data(), momentWeight.data(), b0 + 2 * count);
        }
      }
      trialDeviance = 2.0 * sum;
      if (iteration <= 2 || trialDeviance <= previous * kAcceptFactor + devianceNoise) {
        halvings = 0;
        nextReady = fuse;
        break;
      }
      for (double& c : change) c *= 0.5;
      if (++halvings > kMaxHalvings) {
        *status = kLogisticTooManyHalvings;
        return;
      }
    }
    std::copy(trialCoef.begin(), trialCoef.end(), coefficients);
    std::swap(p, pTrial);
    weights = iteration == 1 ? Weights::Root : Weights::Plain;

    if ((iteration > 2 && trialDeviance == previous) || iteration > maxIterations) break;
    ++iteration;
    lastChange = trialDeviance - previous;
    previous = trialDeviance;
    *deviance = previous;
    report(progress, iteration);
    for (int32_t j = 1; j <= k; ++j)
      if (std::fabs(coefficients[j]) * range[j] > kDivergence) {
        *status = kLogisticDiverging;
        *badVariable = j;
        return;
      }
  }

  report(progress, iteration);
  double chi = 0.0;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t t = f.trials[i];
    if (t == 0) continue;
    const double residual = f.successes[i] - t * p[i];
    chi += residual * residual / (t * binomialVariance(p[i]));
  }
  *chiSquared = chi;
  *deviance = trialDeviance;

  if (degreesOfFreedom > 0) {
    double s2 = 0.0;
    int32_t code = 0;
    const int32_t covSize = static_cast<int32_t>(covariance.size());
    fLsqCovariance(nc, &s2, covariance.data(), covSize, stdErrors, &code);
    *status = code;
    // Dispersion 1 unless the residuals show more (then the scaled errors stand).
    if (code == 0 && s2 < 1.0) fLsqUnitCovariance(nc, covariance.data(), covSize, stdErrors, &code);
  }
  std::copy(p.begin(), p.end(), fitted);
}
}  // namespace

KORLOG_API void flogistic(const int32_t* maxIterations, const int32_t* nPatterns,
                          const double* patterns, const int32_t* nVars, const int32_t* successes,
                          const int32_t* trials, double* chiSquared, double* deviance,
                          int32_t* degreesOfFreedom, double* coefficients, double* stdErrors,
                          int32_t* status, double* fitted, int32_t* badVariable,
                          int16_t* dependent, KorProgress progress) {
  const int32_t n = *nPatterns, k = *nVars;
  const int64_t df = static_cast<int64_t>(n) - k - 1;
  *degreesOfFreedom = static_cast<int32_t>(df);
  if (df < 0 || n < 2 || k < 0) {
    *status = korlog::kLogisticTooFewGroups;
    return;
  }
  try {
    run(*maxIterations, Fit{n, k, patterns, successes, trials}, chiSquared, deviance,
        static_cast<int32_t>(df), coefficients, stdErrors, status, fitted, badVariable,
        dependent, progress);
  } catch (const std::bad_alloc&) {
    *status = korlog::kLogisticOutOfMemory;
  } catch (const std::length_error&) {
    *status = korlog::kLogisticOutOfMemory;
  }
}

KORLOG_API void fCalcLogistic(const double* patterns, const int32_t* nPatterns,
                              const int32_t* nVars, const double* coefficients, double* scores) {
  const int32_t n = *nPatterns, k = *nVars;
  if (n < 1) return;
  // Summed a block at a time in the scores themselves: no work storage to fail.
  for (int32_t b0 = 0; b0 < n; b0 += kScoreBlock)
    linearScores(0.0, coefficients, patterns, n, k, b0, std::min(kScoreBlock, n - b0), scores + b0);
  for (int32_t i = 0; i < n; ++i) {
    // Limited before the rounding to single precision, which gives the same value and
    // keeps the conversion defined for any score.
    const double limited = std::clamp(scores[i] + coefficients[0], -kEtaLimit, kEtaLimit);
    const double eta = static_cast<float>(limited);
    const double e = std::exp(eta);
    scores[i] = e / (e + 1.0);
  }
}
