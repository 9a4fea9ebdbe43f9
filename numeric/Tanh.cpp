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
  const __m128d shifted = _mm_add_pd(_mm_mul_pd(y, _mm_set1_pd(kLog2e)), _mm_set1_pd(kRound));
  const __m128d kd = _mm_sub_pd(shifted, _mm_set1_pd(kRound));  // nearest, 0..64
  const __m128d r = _mm_sub_pd(_mm_sub_pd(y, _mm_mul_pd(kd, _mm_set1_pd(kLn2Hi))), _mm_mul_pd(kd, _mm_set1_pd(kLn2Lo)));
  const __m128d r2 = _mm_mul_pd(r, r), r4 = _mm_mul_pd(r2, r2), r8 = _mm_mul_pd(r4, r4);
  auto line = [](__m128d c0, __m128d c1, __m128d v) { return _mm_add_pd(c0, _mm_mul_pd(c1, v)); };
  auto term = [&](int n) { return line(_mm_set1_pd(kC[n]), _mm_set1_pd(kC[n + 1]), r); };
  const __m128d b0 = line(term(2), term(4), r2), b1 = line(term(6), term(8), r2), b2 = line(term(10), term(12), r2);
  const __m128d q = _mm_add_pd(line(b0, b1, r4), _mm_mul_pd(b2, r8));
  const __m128d p = _mm_add_pd(r, _mm_mul_pd(r2, q));
  const __m128i bits =
      _mm_slli_epi64(_mm_sub_epi64(_mm_castpd_si128(shifted), _mm_set1_epi64x(kRoundBits - 1023)), 52);
  const __m128d scale = _mm_castsi128_pd(bits);
  const __m128d t = _mm_add_pd(_mm_sub_pd(scale, _mm_set1_pd(1.0)), _mm_mul_pd(scale, p));
  // t is never negative, so the sign goes back on by an or.
  return _mm_or_pd(_mm_div_pd(t, _mm_add_pd(t, _mm_set1_pd(2.0))), sign);
}
#endif

#if defined(KOR_WIDE_VECTORS)
KOR_WIDE inline __m256d lineQuad(__m256d c0, __m256d c1, __m256d v) { return _mm256_add_pd(c0, _mm256_mul_pd(c1, v)); }
KOR_WIDE inline __m256d termQuad(int n, __m256d r) {
  return lineQuad(_mm256_set1_pd(kC[n]), _mm256_set1_pd(kC[n + 1]), r);
}

// tanhPair on four lanes.
KOR_WIDE inline __m256d tanhQuad(__m256d x) {
  const __m256d signMask = _mm256_set1_pd(-0.0);
  const __m256d sign = _mm256_and_pd(x, signMask);
  const __m256d a = _mm256_andnot_pd(signMask, x);
  const __m256d y = _mm256_min_pd(_mm256_set1_pd(kCap), _mm256_mul_pd(a, _mm256_set1_pd(2.0)));
  const __m256d shifted = _mm256_add_pd(_mm256_mul_pd(y, _mm256_set1_pd(kLog2e)), _mm256_set1_pd(kRound));
  const __m256d kd = _mm256_sub_pd(shifted, _mm256_set1_pd(kRound));
  const __m256d r = _mm256_sub_pd(_mm256_sub_pd(y, _mm256_mul_pd(kd, _mm256_set1_pd(kLn2Hi))),
                                  _mm256_mul_pd(kd, _mm256_set1_pd(kLn2Lo)));
  const __m256d r2 = _mm256_mul_pd(r, r), r4 = _mm256_mul_pd(r2, r2), r8 = _mm256_mul_pd(r4, r4);
  const __m256d b0 = lineQuad(termQuad(2, r), termQuad(4, r), r2);
  const __m256d b1 = lineQuad(termQuad(6, r), termQuad(8, r), r2);
  const __m256d b2 = lineQuad(termQuad(10, r), termQuad(12, r), r2);
  const __m256d q = _mm256_add_pd(lineQuad(b0, b1, r4), _mm256_mul_pd(b2, r8));
  const __m256d p = _mm256_add_pd(r, _mm256_mul_pd(r2, q));
  const __m256i bits =
      _mm256_slli_epi64(_mm256_sub_epi64(_mm256_castpd_si256(shifted), _mm256_set1_epi64x(kRoundBits - 1023)), 52);
  const __m256d scale = _mm256_castsi256_pd(bits);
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
