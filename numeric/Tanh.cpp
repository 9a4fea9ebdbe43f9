#include "numeric/Tanh.h"

#include "numeric/ExpReduction.h"
#include "numeric/VectorWidth.h"

#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// tanh|x| = t / (t + 2) with t = e^{2|x|} - 1, and e^y - 1 = 2^k (1 + p) - 1 where
// k = nearest(y / ln 2), r = y - k ln 2 and p = e^r - 1 by its Taylor series to r^13
// (|r| <= ln 2 / 2 leaves a truncation below 0.1 ulp). 2^k - 1 and 2^k p are exact, so
// the result carries p's rounding, one addition, and the last addition and division.
namespace {
using namespace korlog::expreduction;
// Above y = 44 the result rounds to 1 anyway; the cap keeps 2^k a normal number.
constexpr double kCap = 44.0;
}  // namespace

namespace korlog {

// The pair routine below does exactly these operations lane by lane.
double tanhScalar(double x) {
  if (std::isnan(x)) return x;
  double y = std::fabs(x) * 2.0;
  if (y > kCap) y = kCap;
  double kd, p;
  reduce(y, kd, p);
  const double scale = twoTo(static_cast<int64_t>(kd));
  const double t = (scale - 1.0) + scale * p;
  return std::copysign(t / (t + 2.0), x);
}

}  // namespace korlog

namespace {
#if defined(__SSE2__)
inline __m128d tanhPair(__m128d x) {
  const __m128d signMask = _mm_set1_pd(-0.0);
  const __m128d sign = _mm_and_pd(x, signMask);
  const __m128d a = _mm_andnot_pd(signMask, x);
  // min keeps a NaN: it returns its second operand when either is one.
  const __m128d y = _mm_min_pd(_mm_set1_pd(kCap), _mm_mul_pd(a, _mm_set1_pd(2.0)));
  __m128d shifted, kd, p;  // kd: nearest, 0..64
  reducePair(y, shifted, kd, p);
  const __m128d scale = twoToPair(shifted);
  const __m128d t = _mm_add_pd(_mm_sub_pd(scale, _mm_set1_pd(1.0)), _mm_mul_pd(scale, p));
  // t is never negative, so the sign goes back on by an or.
  return _mm_or_pd(_mm_div_pd(t, _mm_add_pd(t, _mm_set1_pd(2.0))), sign);
}
#endif

#if defined(KOR_WIDE_VECTORS)
// tanhPair on four lanes.
KOR_WIDE inline __m256d tanhQuad(__m256d x) {
  const __m256d signMask = _mm256_set1_pd(-0.0);
  const __m256d sign = _mm256_and_pd(x, signMask);
  const __m256d a = _mm256_andnot_pd(signMask, x);
  const __m256d y = _mm256_min_pd(_mm256_set1_pd(kCap), _mm256_mul_pd(a, _mm256_set1_pd(2.0)));
  __m256d shifted, kd, p;
  reduceQuad(y, shifted, kd, p);
  const __m256d scale = twoToQuad(shifted);
  const __m256d t = _mm256_add_pd(_mm256_sub_pd(scale, _mm256_set1_pd(1.0)), _mm256_mul_pd(scale, p));
  return _mm256_or_pd(_mm256_div_pd(t, _mm256_add_pd(t, _mm256_set1_pd(2.0))), sign);
}

KOR_WIDE void tanhBlockWide(const double* x, double* out, int64_t n) {
  int64_t i = 0;
  for (; i + 4 <= n; i += 4) _mm256_storeu_pd(out + i, tanhQuad(_mm256_loadu_pd(x + i)));
  for (; i + 2 <= n; i += 2) _mm_storeu_pd(out + i, tanhPair(_mm_loadu_pd(x + i)));
  if (i < n) _mm_store_sd(out + i, tanhPair(_mm_load_sd(x + i)));
}
#endif
}  // namespace

namespace korlog {

void tanhBlock(const double* x, double* out, int64_t n) {
#if defined(KOR_WIDE_VECTORS)
  if (wideVectors()) return tanhBlockWide(x, out, n);
#endif
  int64_t i = 0;
#if defined(__SSE2__)
  for (; i + 2 <= n; i += 2) _mm_storeu_pd(out + i, tanhPair(_mm_loadu_pd(x + i)));
  if (i < n) _mm_store_sd(out + i, tanhPair(_mm_load_sd(x + i)));
#else
  for (; i < n; ++i) out[i] = tanhScalar(x[i]);
#endif
}

}  // namespace korlog
