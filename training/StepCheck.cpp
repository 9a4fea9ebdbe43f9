#include "training/StepCheck.h"

#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
constexpr double kUnit = 0x1p-53;  // the unit roundoff of a double
// Cody-Waite split of ln 2: n * kLn2Hi is exact for the n used here (below 64).
constexpr double kLn2Hi = 6.93147180369123816490e-01, kLn2Lo = 1.90821492927058770002e-10;
constexpr double kLog2e = 1.44269504088896338700e+00;
// Taylor coefficients of e^r to r^12: |r| <= ln2 / 2 leaves a relative error below 2e-16.
constexpr double kC[13] = {1.0,
                           1.0,
                           1.0 / 2,
                           1.0 / 6,
                           1.0 / 24,
                           1.0 / 120,
                           1.0 / 720,
                           1.0 / 5040,
                           1.0 / 40320,
                           1.0 / 362880,
                           1.0 / 3628800,
                           1.0 / 39916800,
                           1.0 / 479001600};

// The network's glibc tanh is within 2 ulp (below 5e-16 on |tanh| < 1); counted with room.
constexpr double kLibraryTanhError = 1e-15;

inline double roundingGamma(int64_t n) { return n * kUnit / (1 - n * kUnit); }

#if !defined(__SSE2__)
inline double quickTanhOne(double x) {
  const double e = std::exp(2 * std::fabs(x));
  const double t = 1.0 - 2.0 / (e + 1.0);
  return x < 0 ? -t : t;
}
#endif
}  // namespace

void quickTanh(const double* x, double* out, int32_t n) {
#if defined(__SSE2__)
  // Two at a time: tanh|x| = 1 - 2 / (e^{2|x|} + 1), e^y = 2^k e^r with r = y - k ln 2.
  // Each stage runs over every pair before the next, so the pairs' chains overlap.
  constexpr int32_t kPairs = 32;
  const __m128d signMask = _mm_set1_pd(-0.0), one = _mm_set1_pd(1.0);
  for (int32_t from = 0; from < n; from += 2 * kPairs) {
    const int32_t count = n - from < 2 * kPairs ? n - from : 2 * kPairs;
    const int32_t pairs = (count + 1) / 2;
    alignas(16) double values[2 * kPairs];
    std::memcpy(values, x + from, static_cast<size_t>(count) * sizeof(double));
    if (count % 2) values[count] = 0.0;
    __m128d sign[kPairs], r[kPairs], p[kPairs];
    __m128i k[kPairs];
    for (int32_t q = 0; q < pairs; ++q) {
      const __m128d v = _mm_load_pd(values + 2 * q);
      sign[q] = _mm_and_pd(v, signMask);
      const __m128d a = _mm_andnot_pd(signMask, v);
      const __m128d y = _mm_min_pd(_mm_add_pd(a, a), _mm_set1_pd(40.0));
      k[q] = _mm_cvtpd_epi32(_mm_mul_pd(y, _mm_set1_pd(kLog2e)));  // nearest, 0..58
      const __m128d kd = _mm_cvtepi32_pd(k[q]);
      r[q] = _mm_sub_pd(_mm_sub_pd(y, _mm_mul_pd(kd, _mm_set1_pd(kLn2Hi))), _mm_mul_pd(kd, _mm_set1_pd(kLn2Lo)));
      p[q] = _mm_set1_pd(kC[12]);
    }
    for (int c = 11; c >= 0; --c) {
      const __m128d coefficient = _mm_set1_pd(kC[c]);
      for (int32_t q = 0; q < pairs; ++q) p[q] = _mm_add_pd(_mm_mul_pd(p[q], r[q]), coefficient);
    }
    for (int32_t q = 0; q < pairs; ++q) {
      const __m128i bits =
          _mm_slli_epi64(_mm_add_epi64(_mm_unpacklo_epi32(k[q], _mm_setzero_si128()), _mm_set1_epi64x(1023)), 52);
      const __m128d e = _mm_mul_pd(p[q], _mm_castsi128_pd(bits));
      const __m128d t = _mm_sub_pd(one, _mm_div_pd(_mm_set1_pd(2.0), _mm_add_pd(e, one)));
      _mm_store_pd(values + 2 * q, _mm_or_pd(t, sign[q]));
    }
    std::memcpy(out + from, values, static_cast<size_t>(count) * sizeof(double));
  }
#else
  for (int32_t i = 0; i < n; ++i) out[i] = quickTanhOne(x[i]);
#endif
}

StepVerdict quickStepVerdict(int32_t units, int32_t rows, const double* sums, const double* magnitudes,
                             const double* who, const double* linear, double target, double oldError) {
  if (units <= 0) return StepVerdict::TooClose;
  const int32_t computing = units - 1;
  constexpr int32_t kMost = 64;
  if (computing > kMost) return StepVerdict::TooClose;
  // Any two orders of adding the rows terms lie within this of each other (each within
  // gamma(rows) of the exact sum), so it bounds our sum against the forward pass's.
  const double sumGamma = 2 * roundingGamma(int64_t{rows > 0 ? rows : 0} + 2);
  // Units past +-20 output +-1 in the network; below that the quick tanh.
  double h[kMost];
  quickTanh(sums, h, computing);
  double out = 0.0, bound = 0.0, magnitude = 0.0;
  for (int32_t j = 0; j < computing; ++j) {
    // The quick tanh takes no infinity or NaN; the forward pass decides those.
    if (!std::isfinite(sums[j]) || !std::isfinite(magnitudes[j])) return StepVerdict::TooClose;
    double value, error;
    if (linear[j] != 0.0) {
      value = sums[j];
      error = sumGamma * magnitudes[j];
    } else {
      const double s = sums[j];
      value = s > 20.0 ? 1.0 : s < -20.0 ? -1.0 : h[j];
      // tanh moves no faster than its argument.
      error = kQuickTanhError + kLibraryTanhError + sumGamma * magnitudes[j];
    }
    const double weight = std::fabs(who[j]);
    out += who[j] * value;
    bound += weight * error;
    magnitude += weight * (std::fabs(value) + error);
  }
  out += who[computing];  // the bias unit's output is 1
  magnitude += std::fabs(who[computing]);
  const double newError = out - target;
  // Both output sums' roundings and the subtraction of the target, then room for the
  // roundings of this bound itself.
  bound += 2 * roundingGamma(units + 1) * magnitude + 2 * kUnit * (std::fabs(newError) + bound + std::fabs(target));
  bound *= 2.0;
  if (!std::isfinite(newError) || !std::isfinite(bound)) return StepVerdict::TooClose;
  const double gap = std::fabs(newError) - std::fabs(oldError);
  if (gap > bound) return StepVerdict::Worse;
  if (gap < -bound) return StepVerdict::NotWorse;
  return StepVerdict::TooClose;
}
