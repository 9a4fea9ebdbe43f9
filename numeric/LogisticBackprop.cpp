#include "numeric/LogisticBackprop.h"

#include "numeric/Internal.h"
#include "numeric/LinearScores.h"
#include "numeric/Random.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace {
constexpr double kCoefficientLimit = 15.0;
constexpr double kImprovement = 0.9999998807907104;  // 0.9999999 in single precision
constexpr double kRateDecay = 0.949999988079071;     // 0.95 in single precision
constexpr int32_t kCheckEvery = 10;
constexpr double kScoreLimit = 600.0;

// Kept between calls as the library always has; no caller reads them.
struct BackpropShared {
  int32_t classOneCount = 0;
  int32_t otherCount = 0;
  double bestError = 0.0;
} shared;

// s_p: the linear score without the intercept, summed over the inputs in order.
double linearScore(const double* x, int32_t N, int32_t n, const double* beta, int32_t p) {
  double s = 0.0;
  for (int32_t i = 1; i <= n; ++i) s += x[static_cast<int64_t>(i - 1) * N + p] * beta[i];
  return s;
}

double output(const double* x, int32_t N, int32_t n, const double* beta, int32_t p) {
  return 1.0 / (1.0 + std::exp(-(linearScore(x, N, n, beta, p) + beta[0])));
}

void train(int16_t initCoefficients, int16_t probabilityScores, int32_t minimiseError,
           int32_t iterations, int32_t N, const double* x, int32_t n, const int32_t* targets,
           double* beta, double* scores, double* learningRate, KorProgress progress) {
  using namespace korlog;
  CountClassPatterns(N, targets, &shared.classOneCount, &shared.otherCount, 1);
  std::vector<int32_t> classOne(shared.classOneCount), other(shared.otherCount);
  ListClassPatterns(N, targets, classOne.data(), other.data(), 1);
  // Odd picks come from the other list, even ones (N >= 2) from the class-1 list: a
  // class without patterns leaves nothing to pick, so return with the outputs untouched.
  if (iterations >= 1 && N >= 1 && (other.empty() || (N >= 2 && classOne.empty()))) return;

  if (initCoefficients == kTrue)
    for (int32_t i = 0; i <= n; ++i) beta[i] = ((uniform() - 0.5) * 2.0) / 10.0;

  int32_t sinceCheck = 0;
  bool checked = false;
  for (int32_t ep = 1; ep <= iterations; ++ep) {
    if (progress) progress(&ep);  // the live counter: a value written there is kept
    ++sinceCheck;
    for (int32_t k = 1; k <= N; ++k) {
      const double r = uniform();
      const int32_t p = (k % 2 == 0 ? PickFromList(classOne.data(), shared.classOneCount, r)
                                    : PickFromList(other.data(), shared.otherCount, r)) - 1;
      const double o = output(x, N, n, beta, p);
      const double err = (o - targets[p]) * *learningRate;
      const double d = (1.0 - o) * err * o;
      beta[0] -= d;
      for (int32_t i = 1; i <= n; ++i)
        beta[i] = std::clamp(beta[i] - d * x[static_cast<int64_t>(i - 1) * N + p],
                             -kCoefficientLimit, kCoefficientLimit);
    }
    if (minimiseError == 1 && (ep == 1 || sinceCheck == kCheckEvery)) {
      sinceCheck = 0;
      double error = 0.0;
      for (int32_t p = 0; p < N; ++p) {
        const double d = output(x, N, n, beta, p) - targets[p];
        error += d * d;
      }
      if (!checked) {
        shared.bestError = error;
        checked = true;
      } else if (error < shared.bestError * kImprovement) {
        shared.bestError = error;
        *learningRate *= kRateDecay;
      } else {
        break;  // no longer falling, or not a number
      }
    }
    if (ep == INT32_MAX) break;
  }
  for (int32_t p = 0; p < N; ++p)
    scores[p] = probabilityScores == kTrue ? output(x, N, n, beta, p) : linearScore(x, N, n, beta, p);
}
}  // namespace

KORLOG_API void flogisticbackprop(const int16_t* initCoefficients, const int16_t* probabilityScores,
                                  const int32_t* minimiseError, const int32_t* iterations,
                                  const int32_t* nPatterns, const double* patterns,
                                  const int32_t* nVars, const int32_t* targets,
                                  const void* reserved, double* coefficients, double* scores,
                                  double* learningRate, KorProgress progress) {
  try {
    train(*initCoefficients, *probabilityScores, *minimiseError, *iterations,
          std::max(*nPatterns, 0), patterns, std::max(*nVars, 0), targets, coefficients, scores,
          learningRate, progress);
  } catch (const std::bad_alloc&) {
    // The class lists come first: nothing has been written.
  }
}

KORLOG_API void fCalcLogisticBackProp(const int16_t* probabilityScores, const double* patterns,
                                      const int32_t* nPatterns, const int32_t* nVars,
                                      const double* coefficients, double* scores) {
  const int32_t N = std::max(*nPatterns, 0), n = std::max(*nVars, 0);
  // The linear scores a block of patterns at a time, column by column within the block, in
  // the scores themselves: the sums of linearScore, without walking the inputs row-wise.
  constexpr int32_t kScoreBlock = 256;
  for (int32_t b0 = 0; b0 < N; b0 += kScoreBlock)
    korlog::linearScores(0.0, coefficients, patterns, N, n, b0, std::min(kScoreBlock, N - b0), scores + b0);
  if (*probabilityScores != korlog::kTrue) return;
  for (int32_t p = 0; p < N; ++p) {
    // Limited before the rounding to single precision: the same value, and a defined
    // conversion for any score.
    const double z = static_cast<float>(std::clamp(scores[p] + coefficients[0], -kScoreLimit, kScoreLimit));
    scores[p] = 1.0 / (std::exp(-z) + 1.0);
  }
}
