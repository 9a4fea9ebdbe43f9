#include "numeric/LogisticTails.h"

#include "numeric/ExpReduction.h"
#include "numeric/VectorWidth.h"

#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// e^-a = 2^k (1 + p) with k = nearest(-a / ln 2), r = -a - k ln 2 and p = e^r - 1 by its
// Taylor series to r^13 (|r| <= ln 2 / 2: truncation below 0.1 ulp); 2^k and 2^k p are exact.
// ln(1 + e) = ln(1 + f) (+ ln 2) with f = e below 1/2, else f = (e - 1) / 2, both exact, and
// ln(1 + f) = f - (f^2/2 - s (f^2/2 + R)) with s = f / (2 + f), |s| <= 1/5, and
// R = sum of 2 s^2j / (2j + 1), j = 1..11 (truncation below 0.1 ulp), as in the classic log.
namespace {
// A namespace of their own: the cap shares its name with tanh's.
namespace tails {
using namespace korlog::expreduction;
constexpr double kCap = 708.0;
// kL[j] = 2 / (2j + 3): R = z (kL[0] + z (kL[1] + ...)) with z = s^2.
constexpr double kL[11] = {2.0 / 3.0,  2.0 / 5.0,  2.0 / 7.0,  2.0 / 9.0,  2.0 / 11.0, 2.0 / 13.0,
                           2.0 / 15.0, 2.0 / 17.0, 2.0 / 19.0, 2.0 / 21.0, 2.0 / 23.0};
}  // namespace tails
}  // namespace

namespace korlog {

// The register routines below do exactly these operations lane by lane.
void logisticTailsScalar(double x, double& eOut, double& lOut) {
  using namespace tails;
  double a = std::fabs(x);
  if (!(a <= kCap)) a = std::isnan(a) ? a : kCap;
  const double y = 0.0 - a;
  double kd, p;
  reduce(y, kd, p);
  const double scale = std::isnan(kd) ? kd : twoTo(static_cast<int64_t>(kd));
  const double e = scale + scale * p;

  const bool big = e >= 0.5;
  const double f = big ? (e - 1.0) * 0.5 : e;
  const double s = f / (2.0 + f);
  const double z = s * s;
  double poly = kL[10];
  for (int j = 9; j >= 0; --j) poly = kL[j] + z * poly;
  const double R = z * poly;
  const double hfsq = 0.5 * (f * f);
  const double l1 = f - (hfsq - s * (hfsq + R));
  eOut = e;
  lOut = big ? kLn2Hi + (l1 + kLn2Lo) : l1;
}

}  // namespace korlog

namespace {
#if defined(__SSE2__)
inline void tailsPair(__m128d x, __m128d& eOut, __m128d& lOut) {
  using namespace tails;
  const __m128d a = _mm_andnot_pd(_mm_set1_pd(-0.0), x);
  // min keeps a NaN: it returns its second operand when either is one.
  const __m128d y = _mm_sub_pd(_mm_setzero_pd(), _mm_min_pd(_mm_set1_pd(kCap), a));
  __m128d shifted, kd, p;
  reducePair(y, shifted, kd, p);
  // A NaN's scale is NaN, as in the scalar routine (its bits would be any number).
  const __m128d nan = _mm_cmpunord_pd(kd, kd);
  const __m128d scale = _mm_or_pd(_mm_andnot_pd(nan, twoToPair(shifted)), _mm_and_pd(nan, kd));
  const __m128d e = _mm_add_pd(scale, _mm_mul_pd(scale, p));

  const __m128d big = _mm_cmpge_pd(e, _mm_set1_pd(0.5));
  const __m128d half = _mm_mul_pd(_mm_sub_pd(e, _mm_set1_pd(1.0)), _mm_set1_pd(0.5));
  const __m128d f = _mm_or_pd(_mm_and_pd(big, half), _mm_andnot_pd(big, e));
  const __m128d s = _mm_div_pd(f, _mm_add_pd(_mm_set1_pd(2.0), f));
  const __m128d z = _mm_mul_pd(s, s);
  __m128d poly = _mm_set1_pd(kL[10]);
  for (int j = 9; j >= 0; --j) poly = _mm_add_pd(_mm_set1_pd(kL[j]), _mm_mul_pd(z, poly));
  const __m128d R = _mm_mul_pd(z, poly);
  const __m128d hfsq = _mm_mul_pd(_mm_set1_pd(0.5), _mm_mul_pd(f, f));
  const __m128d l1 = _mm_sub_pd(f, _mm_sub_pd(hfsq, _mm_mul_pd(s, _mm_add_pd(hfsq, R))));
  const __m128d l2 = _mm_add_pd(_mm_set1_pd(kLn2Hi), _mm_add_pd(l1, _mm_set1_pd(kLn2Lo)));
  eOut = e;
  lOut = _mm_or_pd(_mm_and_pd(big, l2), _mm_andnot_pd(big, l1));
}

// Values i..n-1, two at a time and the odd one alone.
inline void tailsPairsFrom(const double* x, double* e, double* l, int64_t i, int64_t n) {
  for (; i + 2 <= n; i += 2) {
    __m128d ev, lv;
    tailsPair(_mm_loadu_pd(x + i), ev, lv);
    _mm_storeu_pd(e + i, ev);
    _mm_storeu_pd(l + i, lv);
  }
  if (i < n) {
    __m128d ev, lv;
    tailsPair(_mm_load_sd(x + i), ev, lv);
    _mm_store_sd(e + i, ev);
    _mm_store_sd(l + i, lv);
  }
}
#endif

#if defined(KOR_WIDE_VECTORS)
KOR_WIDE inline void tailsQuad(__m256d x, __m256d& eOut, __m256d& lOut) {
  using namespace tails;
  const __m256d a = _mm256_andnot_pd(_mm256_set1_pd(-0.0), x);
  const __m256d y = _mm256_sub_pd(_mm256_setzero_pd(), _mm256_min_pd(_mm256_set1_pd(kCap), a));
  __m256d shifted, kd, p;
  reduceQuad(y, shifted, kd, p);
  const __m256d nan = _mm256_cmp_pd(kd, kd, _CMP_UNORD_Q);
  const __m256d scale = _mm256_blendv_pd(twoToQuad(shifted), kd, nan);
  const __m256d e = _mm256_add_pd(scale, _mm256_mul_pd(scale, p));

  const __m256d big = _mm256_cmp_pd(e, _mm256_set1_pd(0.5), _CMP_GE_OQ);
  const __m256d half = _mm256_mul_pd(_mm256_sub_pd(e, _mm256_set1_pd(1.0)), _mm256_set1_pd(0.5));
  const __m256d f = _mm256_blendv_pd(e, half, big);
  const __m256d s = _mm256_div_pd(f, _mm256_add_pd(_mm256_set1_pd(2.0), f));
  const __m256d z = _mm256_mul_pd(s, s);
  __m256d poly = _mm256_set1_pd(kL[10]);
  for (int j = 9; j >= 0; --j) poly = _mm256_add_pd(_mm256_set1_pd(kL[j]), _mm256_mul_pd(z, poly));
  const __m256d R = _mm256_mul_pd(z, poly);
  const __m256d hfsq = _mm256_mul_pd(_mm256_set1_pd(0.5), _mm256_mul_pd(f, f));
  const __m256d l1 = _mm256_sub_pd(f, _mm256_sub_pd(hfsq, _mm256_mul_pd(s, _mm256_add_pd(hfsq, R))));
  const __m256d l2 = _mm256_add_pd(_mm256_set1_pd(kLn2Hi), _mm256_add_pd(l1, _mm256_set1_pd(kLn2Lo)));
  eOut = e;
  lOut = _mm256_blendv_pd(l1, l2, big);
}

KOR_WIDE void tailsWide(const double* x, double* e, double* l, int64_t n) {
  int64_t i = 0;
  for (; i + 4 <= n; i += 4) {
    __m256d ev, lv;
    tailsQuad(_mm256_loadu_pd(x + i), ev, lv);
    _mm256_storeu_pd(e + i, ev);
    _mm256_storeu_pd(l + i, lv);
  }
  tailsPairsFrom(x, e, l, i, n);
}
#endif
}  // namespace

namespace korlog {

void logisticTails(const double* x, double* e, double* l, int64_t n) {
#if defined(KOR_WIDE_VECTORS)
  if (wideVectors()) return tailsWide(x, e, l, n);
#endif
  int64_t i = 0;
#if defined(__SSE2__)
  tailsPairsFrom(x, e, l, i, n);
#else
  for (; i < n; ++i) logisticTailsScalar(x[i], e[i], l[i]);
#endif
}

}  // namespace korlog
