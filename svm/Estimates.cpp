/*
 * Estimates how well a machine with given hyper-parameters will generalise, giving for each grid
 * row a training error, a correction and a final error estimate. The split functions choose which
 * patterns train and which are held out, repeat trains on a split and counts errors, and the
 * Values functions turn those counts into the three numbers. estimateRow joins them according to
 * the chosen estimate and also picks the machine the row hands back. Training and the ball
 * computation share the job's cache and progress, so repetitions run one after another and a stop
 * is passed up through flags.
 */
#include "svm/Estimates.h"

#include "svm/BoundStats.h"
#include "svm/Random.h"
#include "svm/Training.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace korsvm {

// Holds out the last m patterns: n = 10, m = 3 trains on 0 to 6 and holds out 7 to 9. With m = 0
// nothing is held out, which the relabelling estimates use to train on everything in order. If m
// exceeds n, the lower limit of 0 prevents negative indices and the training set is empty.
Split testSetSplit(int32_t n, int32_t m) {
  Split split;
  for (int32_t i = 0; i < n - m; ++i) split.train.push_back(i);
  for (int32_t i = std::max(n - m, 0); i < n; ++i) split.heldOut.push_back(i);
  return split;
}

Split leaveOneOutSplit(int32_t n, int32_t r) {
  Split split;
  for (int32_t i = 0; i < n; ++i) (i == r ? split.heldOut : split.train).push_back(i);
  return split;
}

// Draws n patterns with replacement, so a pattern may take several places in the training set; the
// ones never drawn are held out, each once.
Split bootstrapSplit(int32_t n, const std::function<double()>& uniform) {
  Split split;
  std::vector<char> drawn(static_cast<size_t>(n));
  // Draw again if every pattern came up, because the held-out error needs at least one pattern. A
  // single pattern is always drawn, so n = 1 must be let through or the loop would never end.
  do {
    split.train.clear();
    std::fill(drawn.begin(), drawn.end(), 0);
    for (int32_t i = 0; i < n; ++i) {
      // With n = 5 a draw of 0.72 gives floor(3.6) = 3. The cap keeps a product that reaches n
      // inside the array.
      const int32_t p = std::min(static_cast<int32_t>(std::floor(uniform() * n)), n - 1);
      split.train.push_back(p);
      drawn[p] = 1;
    }
  } while (n > 1 && std::count(drawn.begin(), drawn.end(), 0) == 0);
  split.heldOut.clear();
  for (int32_t i = 0; i < n; ++i)
    if (!drawn[i]) split.heldOut.push_back(i);
  return split;
}

// Without stratification the blocks are runs of m = n / k consecutive patterns, and the remainder
// joins none: n = 10, k = 3 leaves out pattern 9. With stratification the last block takes what is
// left over: 4 positives and 6 negatives in 3 blocks give two blocks of 1 + 2 and a last one of 2
// + 2.
std::vector<std::vector<int32_t>> foldBlocks(int32_t n, int32_t k, bool stratified,
                                             const std::vector<int32_t>& positives,
                                             const std::vector<int32_t>& negatives) {
  std::vector<std::vector<int32_t>> blocks(static_cast<size_t>(k));
  const int32_t m = n / k;
  if (!stratified) {
    for (int32_t f = 0; f < k; ++f)
      for (int32_t i = f * m; i < (f + 1) * m; ++i) blocks[f].push_back(i);
    return blocks;
  }
  const int32_t perBlock = static_cast<int32_t>(positives.size()) / k;
  size_t nextPositive = 0, nextNegative = 0;
  for (int32_t f = 0; f + 1 < k; ++f) {
    for (int32_t i = 0; i < perBlock; ++i) blocks[f].push_back(positives[nextPositive++]);
    while (static_cast<int32_t>(blocks[f].size()) < m && nextNegative < negatives.size())
      blocks[f].push_back(negatives[nextNegative++]);
    // Too few negatives to fill the block: it takes further positives, so that every block
    // holds m patterns as the fold sizes and the fold machines assume.
    while (static_cast<int32_t>(blocks[f].size()) < m && nextPositive < positives.size())
      blocks[f].push_back(positives[nextPositive++]);
  }
  while (nextPositive < positives.size()) blocks[k - 1].push_back(positives[nextPositive++]);
  while (nextNegative < negatives.size()) blocks[k - 1].push_back(negatives[nextNegative++]);
  return blocks;
}

// Training patterns follow block order, not pattern order, so the targets must be built from
// split.train itself.
Split foldSplit(const std::vector<std::vector<int32_t>>& blocks, int32_t f) {
  Split split;
  for (size_t b = 0; b < blocks.size(); ++b) {
    std::vector<int32_t>& into = static_cast<int32_t>(b) == f ? split.heldOut : split.train;
    into.insert(into.end(), blocks[b].begin(), blocks[b].end());
  }
  return split;
}

std::vector<double> discrepancyTargets(const std::vector<double>& targets) {
  std::vector<double> relabelled = targets;
  const size_t n = targets.size();
  for (size_t i = n / 2 == 0 ? 0 : n / 2 - 1; i < n; ++i) relabelled[i] = -relabelled[i];
  return relabelled;
}

// Flips each target with probability one half, using one draw per target in order; inverted
// returns the number of flips, from which rademacherValues takes its share.
std::vector<double> rademacherTargets(const std::vector<double>& targets,
                                      const std::function<double()>& uniform, int32_t& inverted) {
  std::vector<double> relabelled = targets;
  inverted = 0;
  for (double& t : relabelled) {
    if (uniform() < 0.5) {
      t = -t;
      ++inverted;
    }
  }
  return relabelled;
}

namespace {
// An empty list gives 0 instead of a division by zero.
double mean(const std::vector<double>& values) {
  if (values.empty()) return 0.0;
  double sum = 0;
  for (double v : values) sum += v;
  return sum / static_cast<double>(values.size());
}

// Shrinks with the square root of n: for n = 100 and delta = 0.05 it is 3 * sqrt(2.996 / 200),
// about 0.37.
double discrepancyConfidence(int32_t n, double delta) { return 3.0 * std::sqrt(-std::log(delta) / (2.0 * n)); }

// x ln(a / x), with its limit 0 at x = 0.
double xLogRatio(double x, double a) { return x > 0 ? x * std::log(a / x) : 0.0; }

// Stands for "no bound": the largest finite double keeps infinity and NaN out of the row's values.
RowValues vacuous(double train) { return RowValues{train, 1.0, DBL_MAX}; }
}  // namespace

RowValues trainingSetValues(double e) { return RowValues{e, 0.0, e}; }

// The bound is worked out from the error count, not from the rate, and trainErr has no part in it.
RowValues testSetValues(double trainErr, int32_t testErrors, int32_t m, double delta) {
  const double testErr = m > 0 ? static_cast<double>(testErrors) / m : 0.0;
  return RowValues{trainErr, testErr, invertTail(testErrors, m, delta, 0, false)};
}

// Each entry is 0 or 1, so l(1 - l) / (n - 1) serves as the variance of the mean. z is negative
// for a small tail probability, hence the minus sign: l = 0.1, n = 101 and z = -1.645 add 1.645 *
// 0.03, about 0.049. One pattern alone gets no margin.
RowValues leaveOneOutValues(double e, const std::vector<double>& testErr, double z) {
  const double l = mean(testErr);
  const int32_t n = static_cast<int32_t>(testErr.size());
  const double conf = n > 1 ? -z * std::sqrt(l * (1 - l) / (n - 1)) : 0.0;
  return RowValues{e, l, l + conf};
}

// Adds a multiple of the standard error of the replicate means. Test errors 0.1 and 0.3 give corr
// = 0.2, a spread of 0.1 and a standard error of 0.1 / sqrt(2), about 0.071. Only the test errors
// enter the bound.
RowValues bootstrapValues(const std::vector<double>& trainErr, const std::vector<double>& testErr,
                          double z) {
  const double corr = mean(testErr);
  double squares = 0;
  for (double t : testErr) squares += (t - corr) * (t - corr);
  const double b = static_cast<double>(testErr.size());
  const double conf = b > 0 ? -z * std::sqrt(squares / b) / std::sqrt(b) : 0.0;
  return RowValues{mean(trainErr), corr, corr + conf};
}

// For 3 folds of m = 10 with 7 errors in all, corr is 7 / 30, while the bound uses (7 + 2) / 3 = 3
// errors in one fold of 10: it rests on the size of a single fold, not on all k * m patterns.
RowValues kFoldValues(const std::vector<double>& trainErr, const std::vector<int32_t>& testErrors,
                      int32_t m, double delta) {
  const int32_t k = static_cast<int32_t>(testErrors.size());
  int64_t total = 0;
  for (int32_t errors : testErrors) total += errors;
  const double corr = k > 0 && m > 0 ? static_cast<double>(total) / (static_cast<double>(k) * m) : 0.0;
  // m x CORR rounded up is the mean error count of a fold rounded up: from the counts, so
  // that an exact whole number is never pushed up by rounding in the mean.
  const int32_t errors = k > 0 ? static_cast<int32_t>((total + k - 1) / k) : 0;
  return RowValues{mean(trainErr), corr, invertTail(errors, m, delta, 0, false)};
}

// Uses h = r2 * w2, squared ball radius times squared weight norm, as the capacity. With h = 5, n
// = 1000, delta = 0.05 and e = 0.1, eps is about 0.157, corr about 0.148, and pi = 0.1 + 0.148 +
// 0.079, about 0.327. The test on eps is written as a negation so that NaN is also caught before
// the division by eps.
RowValues vapnikValues(double e, double r2, double w2, int32_t n, double delta) {
  const double h = r2 * w2;
  const double eps = 4.0 * (xLogRatio(h, 2.0 * n) + h - std::log(delta / 4.0)) / n;
  // A capacity so far above the number of patterns that eps turns negative leaves no bound.
  if (!(eps > 0) || !std::isfinite(eps)) return vacuous(e);
  const double corr = eps / 2.0 * std::sqrt(1.0 + 4.0 * e / eps);
  const double pi = e + corr + eps / 2.0;
  return std::isfinite(pi) ? RowValues{e, corr, pi} : vacuous(e);
}

// Combines the margin term with the hinge losses in d. The maximum with 0 protects the square root
// from a product that rounding made negative. Once v passes 8en the logarithm, and with it corr,
// turns negative; for n = 1000 that happens from d of about 18.3. A sum below 0 is then replaced
// by 1000, so that it cannot pass for a very good bound. The training error is reported as 0,
// since this bound does not use it.
RowValues marginValues(double r2, double w2, double hinge, int32_t n, double delta) {
  const double d = std::sqrt(std::max(r2 * w2, 0.0)) + 3.0 * hinge;
  const double v = 65.0 * d * d;
  const double f = 2.0 / (n * std::log(2.0));
  const double corr = f * xLogRatio(v, 8.0 * std::exp(1.0) * n) * std::log(32.0 * n);
  const double conf = f * std::log(n * (std::log(static_cast<double>(n)) + 16.0) / delta);
  double pi = corr + conf;
  if (pi < 0) pi = 1000.0;
  return RowValues{0.0, corr, pi};
}

// corr is chosen so that e + corr is the error rate of the patterns that are not support vectors.
// With n = 100, 10 errors, 20 support vectors and 6 errors among them, corr = 20 * (0.1 - 0.3) /
// 80 = -0.05, and 0.1 - 0.05 = 4 / 80. If every pattern is a support vector, none is left to test
// on and the division would be by zero, hence the early return.
RowValues compressionValues(int32_t errors, int32_t supportErrors, int32_t nSV, int32_t n,
                            double delta) {
  const double e = n > 0 ? static_cast<double>(errors) / n : 0.0;
  if (nSV >= n) return vacuous(e);
  const double eSV = nSV > 0 ? static_cast<double>(supportErrors) / nSV : 0.0;
  const double corr = nSV * (e - eSV) / (n - nSV);
  // The errors among the patterns that are not support vectors.
  const int32_t k = errors - supportErrors;
  return RowValues{e, corr, invertTail(k, n, delta, nSV, true)};
}

// A machine that fits the altered targets easily earns a large correction: a relabelled error of
// 0.5 gives 0, one of 0.1 gives 0.8.
RowValues discrepancyValues(double e, double relabelledTrainErr, int32_t n, double delta) {
  const double corr = 1.0 - 2.0 * relabelledTrainErr;
  return RowValues{e, corr, e + corr + discrepancyConfidence(n, delta)};
}

// Entry i of both lists must come from the same random relabelling. With 40 of 100 targets
// inverted and a training error of 0.1, the larger of 0.3 and 0.5 counts, and a single set gives
// corr = 2 * 0.5 = 1.
RowValues rademacherValues(double e, const std::vector<int32_t>& inverted,
                           const std::vector<double>& trainErr, int32_t n, double delta) {
  const size_t s = inverted.size();
  double sum = 0;
  for (size_t i = 0; i < s; ++i) {
    const double c = static_cast<double>(inverted[i]) / n;
    sum += std::max(c - trainErr[i], (1.0 - c) - trainErr[i]);
  }
  const double corr = s > 0 ? 2.0 / static_cast<double>(s) * sum : 0.0;
  return RowValues{e, corr, e + corr + discrepancyConfidence(n, delta)};
}

namespace {
// f(x) of a machine whose places carry the given targets (a relabelled copy differs from
// the job's own).
double placeValue(const Kernel& kernel, const Machine& machine, const std::vector<double>& placeTargets,
                  const JobData& data, int32_t d, const double* x) {
  // Sums over places, not patterns: a pattern drawn twice by the bootstrap has two places, each
  // with its own multiplier.
  double sum = 0;
  for (size_t k = 0; k < machine.patterns.size(); ++k) {
    const double a = machine.alpha[k];
    if (a == 0) continue;
    sum += a * placeTargets[k] * kernel.value(x, data.pattern(machine.patterns[k], d), d);
  }
  return sum + machine.b;
}

// Errors (margin at or below 0) of a machine on patterns with the targets given; -1 on a
// stop. Each pattern costs a kernel term per support vector, so on a large set the count
// would otherwise run for seconds past a stop: the progress is stepped per pattern.
int32_t errorCount(SvmJob& job, const Machine& machine, const std::vector<double>& placeTargets,
                   const std::vector<int32_t>& patterns, const std::vector<double>& targets) {
  const int32_t d = job.settings.d;
  const Kernel& kernel = job.cache.kernel();
  int32_t errors = 0;
  for (size_t i = 0; i < patterns.size(); ++i) {
    if (job.progress.step()) return -1;
    const double f = placeValue(kernel, machine, placeTargets, job.data, d, job.data.pattern(patterns[i], d));
    // A value of exactly 0 is an error for either class, whereas fold voting in
    // computeDecisionValues counts it as plus.
    if (targets[i] * f <= 0) ++errors;
  }
  return errors;
}

double rate(int32_t errors, size_t count) { return count > 0 ? static_cast<double>(errors) / count : 0.0; }

// One repetition: the progress step (a stop is seen after the solver run), the training on
// the given places and targets, and the error rates on its own places and held-out set.
struct Repetition {
  TrainedMachine trained;
  double trainErr = 0;
  int32_t testErrors = 0;
  double testErr = 0;
  bool stopped = false;
};

// placeTargets runs parallel to split.train and may differ from the job's own targets, so the
// training error is counted against it. A stopped result carries incomplete figures and must be
// dropped by the caller.
Repetition repeat(SvmJob& job, double c, const Split& split, const std::vector<double>& placeTargets) {
  Repetition rep;
  job.progress.nextRepetition();
  job.progress.step();
  rep.trained = trainMachine(job, c, split.train, placeTargets);
  if (rep.trained.result.stopped || job.progress.stopRequested()) {
    rep.stopped = true;
    return rep;
  }
  const Machine& m = rep.trained.machine;
  const int32_t trainErrors = errorCount(job, m, placeTargets, split.train, placeTargets);
  if (trainErrors < 0) {
    rep.stopped = true;
    return rep;
  }
  rep.trainErr = rate(trainErrors, split.train.size());
  if (!split.heldOut.empty()) {
    // Held-out patterns are judged by the job's own targets; the relabelling estimates hold
    // nothing out, so the two kinds never mix.
    rep.testErrors = errorCount(job, m, placeTargets, split.heldOut, targetsOf(job, split.heldOut));
    if (rep.testErrors < 0) {
      rep.stopped = true;
      return rep;
    }
    rep.testErr = rate(rep.testErrors, split.heldOut.size());
  }
  return rep;
}

FinalMachine oneMachine(const Machine& machine) {
  FinalMachine final;
  final.present = true;
  final.single = machine;
  return final;
}
}  // namespace

// Evaluates the double sum of alpha_i alpha_j y_i y_j K(i, j), which is the squared weight norm in
// kernel space. It takes the job's own targets, so it fits only a machine trained on them, not one
// trained on relabelled copies. After a stop the returned sum is partial.
double squaredNorm(SvmJob& job, const Machine& machine, bool& stopped) {
  const int32_t d = job.settings.d;
  const Kernel& kernel = job.cache.kernel();
  std::vector<size_t> support;
  for (size_t k = 0; k < machine.patterns.size(); ++k)
    if (machine.alpha[k] != 0) support.push_back(k);
  double sum = 0;
  stopped = false;
  for (size_t a : support) {
    // A row of kernel terms per step: the whole sum is quadratic in the support vectors.
    if (job.progress.step()) {
      stopped = true;
      return sum;
    }
    const int32_t i = machine.patterns[a];
    const double ci = machine.alpha[a] * job.data.targets[i];
    for (size_t b : support) {
      const int32_t j = machine.patterns[b];
      sum += ci * machine.alpha[b] * job.data.targets[j] *
             kernel.value(job.data.pattern(i, d), job.data.pattern(j, d), d);
    }
  }
  return sum;
}

// Solves for the smallest ball around all patterns in kernel space and returns its squared radius,
// sum b_i K_ii - b'Kb. For points 0 and 2 under a linear kernel the weights are 1/2 each, giving 2
// - 1 = 1. It loads the shared cache with unsigned columns, replacing what a training left there.
double enclosingBallRadius2(SvmJob& job, bool& stopped) {
  const int32_t n = job.settings.n, d = job.settings.d;
  const std::vector<int32_t> patterns = firstPatterns(n);
  loadCache(job, patterns, std::vector<double>(n, 1.0), kPlainColumns);
  const Kernel& kernel = job.cache.kernel();
  std::vector<double> diagonal(n), linear(n);
  for (int32_t i = 0; i < n; ++i) {
    diagonal[i] = kernel.value(job.data.pattern(i, d), job.data.pattern(i, d), d);
    // The solver minimises 1/2 b'Kb + p'b; with p = -K_ii / 2 that is half the negated dual
    // of the ball, max sum b_i K_ii - b'Kb, so its solution is the ball's.
    linear[i] = -0.5 * diagonal[i];
  }
  // The ball's weights must sum to 1. The equal start satisfies this, and with all targets set to
  // 1 the solver's pairwise changes preserve the sum.
  std::vector<double> beta(n, 1.0 / n);
  // The ball has no upper limit on its weights, so the bound is set far beyond any value they can
  // take.
  const std::vector<double> bounds(n, 1e20);
  const SmoResult result = solve(job, linear, beta, bounds);
  stopped = result.stopped || job.progress.stopRequested();
  double r2 = 0;
  if (!stopped) {
    double quadratic = 0;
    for (int32_t i = 0; i < n && !stopped; ++i) {
      if (beta[i] == 0) continue;
      // Each column is up to n kernel terms.
      if (job.progress.step()) {
        stopped = true;
        break;
      }
      const double* column = job.cache.column(i);
      double inner = 0;
      for (int32_t t = 0; t < n; ++t) inner += beta[t] * column[t];
      quadratic += beta[i] * inner;
      r2 += beta[i] * diagonal[i];
    }
    r2 -= quadratic;
  }
  // Reached after a stop as well, so the cache goes back to the signed setting that later
  // trainings work with.
  job.cache.reset(kSignedColumns);
  return r2;
}

// full and fit describe the machine trained on all patterns and may be null; their contribution is
// then 0. The test-set and K-fold cases return early with a machine of their own, while the other
// cases fall through to the end, where the full machine is handed back if there is one. After a
// stop only row.stopped is meaningful.
RowEstimate estimateRow(SvmJob& job, double c, TrainedMachine* full, const TrainingFit* fit) {
  const Settings& s = job.settings;
  const int32_t n = s.n;
  const double delta = 1.0 - s.confidence;
  // The tail probability is below one half for the usual confidences, which makes z negative; the
  // two functions that receive it subtract it.
  const double z = inverseNormal(1.0 - s.confidence);
  const std::vector<double> targets = targetsOf(job, firstPatterns(n));
  const double e = fit ? fit->errorRate : 0.0;
  RowEstimate row;
  auto stop = [&row]() {
    row.stopped = true;
    return row;
  };

  switch (s.estimate) {
    case kTestSet: {
      const int32_t m = s.testSize;
      const Split split = testSetSplit(n, m);
      Repetition rep = repeat(job, c, split, targetsOf(job, split.train));
      if (rep.stopped) return stop();
      row.values = testSetValues(rep.trainErr, rep.testErrors, m, delta);
      // The row keeps the machine trained without the held-out patterns, the very one the test
      // error was measured on.
      row.machine = oneMachine(rep.trained.machine);
      return row;
    }
    case kLeaveOneOut: {
      std::vector<double> testErr;
      for (int32_t r = 0; r < n; ++r) {
        const Split split = leaveOneOutSplit(n, r);
        Repetition rep = repeat(job, c, split, targetsOf(job, split.train));
        if (rep.stopped) return stop();
        testErr.push_back(rep.testErr);
      }
      row.values = leaveOneOutValues(e, testErr, z);
      break;
    }
    case kBootstrap: {
      std::vector<double> trainErr, testErr;
      for (int32_t r = 0; r < s.replicates; ++r) {
        const Split split = bootstrapSplit(n, uniform);
        Repetition rep = repeat(job, c, split, targetsOf(job, split.train));
        if (rep.stopped) return stop();
        trainErr.push_back(rep.trainErr);
        testErr.push_back(rep.testErr);
      }
      row.values = bootstrapValues(trainErr, testErr, z);
      break;
    }
    case kKFold: {
      const int32_t k = s.folds, m = n / k;
      const auto blocks = foldBlocks(n, k, s.stratified, job.data.positives, job.data.negatives);
      std::vector<double> trainErr;
      std::vector<int32_t> testErrors;
      std::vector<Machine> folds;
      // Indexed by pattern, not by place, because each fold's machine numbers its places
      // differently; a pattern that a fold did not train on adds nothing for it.
      std::vector<double> alphaSums(n, 0.0);
      double biasSum = 0;
      for (int32_t f = 0; f < k; ++f) {
        const Split split = foldSplit(blocks, f);
        Repetition rep = repeat(job, c, split, targetsOf(job, split.train));
        if (rep.stopped) return stop();
        trainErr.push_back(rep.trainErr);
        testErrors.push_back(rep.testErrors);
        const Machine& machine = rep.trained.machine;
        if (s.foldType == kFoldAverage) {
          for (size_t place = 0; place < machine.patterns.size(); ++place)
            alphaSums[machine.patterns[place]] += machine.alpha[place];
          biasSum += machine.b;
        } else {
          // Moved only after the error counts have been taken from rep; the reference above must
          // not be used beyond this point.
          folds.push_back(std::move(rep.trained.machine));
        }
      }
      row.values = kFoldValues(trainErr, testErrors, m, delta);
      row.machine.present = true;
      if (s.foldType == kFoldAverage) {
        row.machine.single.patterns = firstPatterns(n);
        for (double& a : alphaSums) a /= (k - 1);
        row.machine.single.alpha = std::move(alphaSums);
        row.machine.single.b = biasSum / (k - 1);
      } else {
        row.machine.folded = true;
        row.machine.foldType = s.foldType;
        row.machine.folds = std::move(folds);
      }
      return row;
    }
    case kVapnikBound:
    case kMarginBound: {
      // The bound trains no further classifier, so the ball and the norm together are reported as
      // one repetition.
      job.progress.nextRepetition();
      job.progress.step();
      bool stopped = false;
      const double r2 = enclosingBallRadius2(job, stopped);
      if (stopped) return stop();
      const double w2 = full ? squaredNorm(job, full->machine, stopped) : 0.0;
      if (stopped) return stop();
      row.values = s.estimate == kVapnikBound ? vapnikValues(e, r2, w2, n, delta)
                                              : marginValues(r2, w2, fit ? fit->hinge : 0.0, n, delta);
      break;
    }
    case kCompressionBound: {
      const int32_t nSV = full ? full->supportVectors() : 0;
      const int32_t errors = fit ? fit->errors : 0;
      // Turns the rate back into a count. Rounding to nearest matters: a rate of 3/7 times 7 may
      // come out just below 3, and truncation would lose an error.
      const int32_t supportErrors =
          fit ? static_cast<int32_t>(std::lround(fit->supportErrorRate * nSV)) : 0;
      row.values = compressionValues(errors, supportErrors, nSV, n, delta);
      break;
    }
    case kMaxDiscrepancy: {
      const std::vector<double> relabelled = discrepancyTargets(targets);
      // Holding out nothing lists the patterns as 0 to n - 1, so relabelled[i] belongs to place i.
      Repetition rep = repeat(job, c, testSetSplit(n, 0), relabelled);
      if (rep.stopped) return stop();
      row.values = discrepancyValues(e, rep.trainErr, n, delta);
      break;
    }
    case kRademacher: {
      std::vector<int32_t> inverted;
      std::vector<double> trainErr;
      for (int32_t r = 0; r < s.randomSets; ++r) {
        int32_t count = 0;
        // Every set starts again from the original targets, so the flips do not build up from one
        // set to the next.
        const std::vector<double> relabelled = rademacherTargets(targets, uniform, count);
        Repetition rep = repeat(job, c, testSetSplit(n, 0), relabelled);
        if (rep.stopped) return stop();
        inverted.push_back(count);
        trainErr.push_back(rep.trainErr);
      }
      row.values = rademacherValues(e, inverted, trainErr, n, delta);
      break;
    }
    default:
      // Any estimate without a case of its own is treated as the plain training-set error.
      row.values = trainingSetValues(e);
      break;
  }
  if (full) row.machine = oneMachine(full->machine);
  return row;
}

}  // namespace korsvm
