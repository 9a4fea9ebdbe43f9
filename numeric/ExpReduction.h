#pragma once
// The pieces of e^y that tanh and the logistic tails share: y = k ln 2 + r with k the nearest
// integer to y / ln 2 and |r| <= ln 2 / 2, then e^r - 1 by its Taylor series to r^13
// (truncation below 0.1 ulp), so that e^y = 2^k (1 + p) with 2^k exact. The register forms
// below repeat these operations lane by lane, so every width gives the same bits.
#include "numeric/VectorWidth.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korlog::expreduction {
constexpr double kLog2e = 1.44269504088896338700e+00;
// Cody-Waite split of ln 2: k * kLn2Hi is exact for every k used here.
constexpr double kLn2Hi = 6.93147180369123816490e-01, kLn2Lo = 1.90821492927058770002e-10;
// Adding 1.5 x 2^52 rounds a value below 2^51 to the nearest integer, which then sits in
// the low bits of the sum: k as a double and as an integer without a conversion.
constexpr double kRound = 6755399441055744.0;
constexpr int64_t kRoundBits = 0x4338000000000000;
// kC[n] = 1/n!.
constexpr double kC[14] = {1.0,         1.0,          1.0 / 2.0,      1.0 / 6.0,       1.0 / 24.0,
                           1.0 / 120.0, 1.0 / 720.0,  1.0 / 5040.0,   1.0 / 40320.0,   1.0 / 362880.0,
                           1.0 / 3628800.0, 1.0 / 39916800.0, 1.0 / 479001600.0, 1.0 / 6227020800.0};

inline double twoTo(int64_t k) {
  const uint64_t bits = static_cast<uint64_t>(k + 1023) << 52;
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// k (as a double) and p = e^r - 1 for y.
inline void reduce(double y, double& kd, double& p) {
  kd = (y * kLog2e + kRound) - kRound;
  const double r = (y - kd * kLn2Hi) - kd * kLn2Lo;
  // (e^r - 1 - r) / r^2 = sum of kC[n] r^(n-2), n = 2..13, by Estrin's scheme: a short
  // chain of dependent operations.
  const double r2 = r * r, r4 = r2 * r2, r8 = r4 * r4;
  const double a0 = kC[2] + kC[3] * r, a1 = kC[4] + kC[5] * r, a2 = kC[6] + kC[7] * r;
  const double a3 = kC[8] + kC[9] * r, a4 = kC[10] + kC[11] * r, a5 = kC[12] + kC[13] * r;
  const double b0 = a0 + a1 * r2, b1 = a2 + a3 * r2, b2 = a4 + a5 * r2;
  const double q = (b0 + b1 * r4) + b2 * r8;
  p = r + r2 * q;
}

#if defined(__SSE2__)
inline __m128d linePair(__m128d c0, __m128d c1, __m128d v) { return _mm_add_pd(c0, _mm_mul_pd(c1, v)); }

// reduce() on two lanes; shifted is y / ln 2 + kRound, whose low bits hold k.
inline void reducePair(__m128d y, __m128d& shifted, __m128d& kd, __m128d& p) {
  shifted = _mm_add_pd(_mm_mul_pd(y, _mm_set1_pd(kLog2e)), _mm_set1_pd(kRound));
  kd = _mm_sub_pd(shifted, _mm_set1_pd(kRound));
  const __m128d r = _mm_sub_pd(_mm_sub_pd(y, _mm_mul_pd(kd, _mm_set1_pd(kLn2Hi))), _mm_mul_pd(kd, _mm_set1_pd(kLn2Lo)));
  const __m128d r2 = _mm_mul_pd(r, r), r4 = _mm_mul_pd(r2, r2), r8 = _mm_mul_pd(r4, r4);
  auto term = [&](int n) { return linePair(_mm_set1_pd(kC[n]), _mm_set1_pd(kC[n + 1]), r); };
  const __m128d b0 = linePair(term(2), term(4), r2), b1 = linePair(term(6), term(8), r2);
  const __m128d b2 = linePair(term(10), term(12), r2);
  const __m128d q = _mm_add_pd(linePair(b0, b1, r4), _mm_mul_pd(b2, r8));
  p = _mm_add_pd(r, _mm_mul_pd(r2, q));
}

// 2^k's bits from shifted, for k within the exponent's range.
inline __m128d twoToPair(__m128d shifted) {
  return _mm_castsi128_pd(
      _mm_slli_epi64(_mm_sub_epi64(_mm_castpd_si128(shifted), _mm_set1_epi64x(kRoundBits - 1023)), 52));
}
#endif

#if defined(KOR_WIDE_VECTORS)
KOR_WIDE inline __m256d lineQuad(__m256d c0, __m256d c1, __m256d v) { return _mm256_add_pd(c0, _mm256_mul_pd(c1, v)); }

// reducePair on four lanes.
KOR_WIDE inline void reduceQuad(__m256d y, __m256d& shifted, __m256d& kd, __m256d& p) {
  shifted = _mm256_add_pd(_mm256_mul_pd(y, _mm256_set1_pd(kLog2e)), _mm256_set1_pd(kRound));
  kd = _mm256_sub_pd(shifted, _mm256_set1_pd(kRound));
  const __m256d r = _mm256_sub_pd(_mm256_sub_pd(y, _mm256_mul_pd(kd, _mm256_set1_pd(kLn2Hi))),
                                  _mm256_mul_pd(kd, _mm256_set1_pd(kLn2Lo)));
  const __m256d r2 = _mm256_mul_pd(r, r), r4 = _mm256_mul_pd(r2, r2), r8 = _mm256_mul_pd(r4, r4);
  __m256d t[6];
  for (int n = 0; n < 6; ++n) t[n] = lineQuad(_mm256_set1_pd(kC[2 * n + 2]), _mm256_set1_pd(kC[2 * n + 3]), r);
  const __m256d b0 = lineQuad(t[0], t[1], r2), b1 = lineQuad(t[2], t[3], r2), b2 = lineQuad(t[4], t[5], r2);
  const __m256d q = _mm256_add_pd(lineQuad(b0, b1, r4), _mm256_mul_pd(b2, r8));
  p = _mm256_add_pd(r, _mm256_mul_pd(r2, q));
}

KOR_WIDE inline __m256d twoToQuad(__m256d shifted) {
  return _mm256_castsi256_pd(
      _mm256_slli_epi64(_mm256_sub_epi64(_mm256_castpd_si256(shifted), _mm256_set1_epi64x(kRoundBits - 1023)), 52));
}
#endif
}  // namespace korlog::expreduction
