#include "svm/Estimates.h"

#include "svm/BoundStats.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace korsvm {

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

Split bootstrapSplit(int32_t n, const std::function<double()>& uniform) {
  Split split;
  std::vector<char> drawn(static_cast<size_t>(n));
  do {
    split.train.clear();
    std::fill(drawn.begin(), drawn.end(), 0);
    for (int32_t i = 0; i < n; ++i) {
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
double mean(const std::vector<double>& values) {
  if (values.empty()) return 0.0;
  double sum = 0;
  for (double v : values) sum += v;
  return sum / static_cast<double>(values.size());
}

double discrepancyConfidence(int32_t n, double delta) { return 3.0 * std::sqrt(-std::log(delta) / (2.0 * n)); }

// x ln(a / x), with its limit 0 at x = 0.
double xLogRatio(double x, double a) { return x > 0 ? x * std::log(a / x) : 0.0; }

RowValues vacuous(double train) { return RowValues{train, 1.0, DBL_MAX}; }
}  // namespace

RowValues trainingSetValues(double e) { return RowValues{e, 0.0, e}; }

RowValues testSetValues(double trainErr, int32_t testErrors, int32_t m, double delta) {
  const double testErr = m > 0 ? static_cast<double>(testErrors) / m : 0.0;
  return RowValues{trainErr, testErr, invertTail(testErrors, m, delta, 0, false)};
}

RowValues leaveOneOutValues(double e, const std::vector<double>& testErr, double z) {
  const double l = mean(testErr);
  const int32_t n = static_cast<int32_t>(testErr.size());
  const double conf = n > 1 ? -z * std::sqrt(l * (1 - l) / (n - 1)) : 0.0;
  return RowValues{e, l, l + conf};
}

RowValues bootstrapValues(const std::vector<double>& trainErr, const std::vector<double>& testErr,
                          double z) {
  const double corr = mean(testErr);
  double squares = 0;
  for (double t : testErr) squares += (t - corr) * (t - corr);
  const double b = static_cast<double>(testErr.size());
  const double conf = b > 0 ? -z * std::sqrt(squares / b) / std::sqrt(b) : 0.0;
  return RowValues{mean(trainErr), corr, corr + conf};
}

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

RowValues vapnikValues(double e, double r2, double w2, int32_t n, double delta) {
  const double h = r2 * w2;
  const double eps = 4.0 * (xLogRatio(h, 2.0 * n) + h - std::log(delta / 4.0)) / n;
  // A capacity so far above the number of patterns that eps turns negative leaves no bound.
  if (!(eps > 0) || !std::isfinite(eps)) return vacuous(e);
  const double corr = eps / 2.0 * std::sqrt(1.0 + 4.0 * e / eps);
  const double pi = e + corr + eps / 2.0;
  return std::isfinite(pi) ? RowValues{e, corr, pi} : vacuous(e);
}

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

RowValues discrepancyValues(double e, double relabelledTrainErr, int32_t n, double delta) {
  const double corr = 1.0 - 2.0 * relabelledTrainErr;
  return RowValues{e, corr, e + corr + discrepancyConfidence(n, delta)};
}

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

}  // namespace korsvm
