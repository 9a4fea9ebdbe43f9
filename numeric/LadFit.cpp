#include "numeric/LadFit.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kSmallest = 1e-06;       // smallest x difference, and smallest pivot term
constexpr double kRatioBound = 1e19;
constexpr double kHalfStart = 0.500001;   // one half plus 1e-6
constexpr double kOptimal = 1.000002;
}  // namespace

// The line always passes through two basis points. Every other point carries the sign of
// its residual in `residuals`; the sums of those signs and of sign x give, for each basis
// point, the rate t at which the absolute deviations change when that point leaves and the
// line turns about the other one. Below 1 in size for both, no turn helps: the line is
// optimal. Otherwise the line turns about the remaining point as far as the weighted median
// of the crossing ratios says, and the point crossed last enters the basis.
KORLOG_API void fsimlp(const int32_t* n, const double* x, const double* y, double* sumAbsDeviations,
                       double* intercept, double* slope, double* residuals, int32_t* iterationCount,
                       int32_t* nextList, int32_t* faultCode) {
  const int32_t count = *n;
  *faultCode = kLadFitted;
  *iterationCount = 0;
  if (count >= 1) residuals[0] = 0.0;
  int32_t second = -1;
  for (int32_t i = 1; i < count && second < 0; ++i)
    if (std::fabs(x[0] - x[i]) >= kSmallest) second = i;
  if (second < 0) {
    *faultCode = kLadNoDistinctX;
    return;
  }

  int32_t older = 0, newer = second;
  double b = (y[newer] - y[older]) / (x[newer] - x[older]);
  double a = y[older] - b * x[older];
  double signSum = 0.0, signXSum = 0.0;
  for (int32_t i = 1; i < count; ++i) {
    if (i == newer) {
      residuals[i] = 0.0;
      continue;
    }
    residuals[i] = (y[i] - a - b * x[i]) >= 0.0 ? 1.0 : -1.0;
    signSum += residuals[i];
    signXSum += residuals[i] * x[i];
  }

  // Each turn lowers the sum of absolute deviations or, in a degenerate corner, keeps it;
  // the bound keeps such a corner from holding the caller forever.
  const int64_t maxIterations = 20 * int64_t{count} + 1000;
  while (true) {
    int32_t leaving = -1, pivot = -1;
    double t = 0.0;
    for (const auto& [leave, turnAbout] : {std::pair{older, newer}, std::pair{newer, older}}) {
      const double rate = (signXSum - x[turnAbout] * signSum) / (x[leave] - x[turnAbout]);
      if (std::fabs(rate) >= kOptimal) {
        leaving = leave;
        pivot = turnAbout;
        t = rate;
        break;
      }
    }
    if (leaving < 0) break;
    if (*iterationCount >= maxIterations) {
      *faultCode = kLadNoConvergence;
      break;
    }

    const double direction = t > 0 ? 1.0 : -1.0;
    const double span = x[leaving] - x[pivot];
    auto pivotTerm = [&](int32_t i) { return (x[i] - x[pivot]) / span; };
    auto ratio = [&](int32_t i) { return std::fabs(y[i] - a - b * x[i]) / std::fabs(pivotTerm(i)); };
    int32_t candidates = 0;
    for (int32_t i = 0; i < count; ++i) {
      if (residuals[i] == 0.0 || i == leaving || i == pivot) continue;
      if (residuals[i] * direction * pivotTerm(i) > kSmallest && ratio(i) < kRatioBound) nextList[candidates++] = i;
    }
    if (candidates == 0) break;  // no point to cross: nothing left to gain within rounding

    // Smallest ratios first: a min-heap over the candidates, ties by point number.
    auto later = [&](int32_t i, int32_t j) {
      const double ri = ratio(i), rj = ratio(j);
      return ri > rj || (ri == rj && i > j);
    };
    std::make_heap(nextList, nextList + candidates, later);
    const double target = std::fabs(t) / 2.0;
    double running = kHalfStart;
    int32_t entering = -1;
    for (int32_t left = candidates; left > 0; --left) {
      std::pop_heap(nextList, nextList + left, later);
      const int32_t k = nextList[left - 1];
      running += std::fabs(pivotTerm(k));
      if (running >= target || left == 1) {
        entering = k;
        break;
      }
      signSum -= 2.0 * residuals[k];
      signXSum -= 2.0 * residuals[k] * x[k];
      residuals[k] = -residuals[k];
    }

    signSum -= residuals[entering];
    signXSum -= residuals[entering] * x[entering];
    residuals[entering] = 0.0;
    residuals[leaving] = -direction;
    signSum += residuals[leaving];
    signXSum += residuals[leaving] * x[leaving];
    older = pivot;
    newer = entering;
    b = (y[newer] - y[older]) / (x[newer] - x[older]);
    a = y[older] - b * x[older];
    ++*iterationCount;
  }

  double total = 0.0;
  for (int32_t i = 0; i < count; ++i) {
    residuals[i] = y[i] - (a + b * x[i]);
    total += std::fabs(residuals[i]);
  }
  *sumAbsDeviations = total;
  *intercept = a;
  *slope = b;
}
