/*
 * Adds weighted columns to a start value for a block of rows. One inlined body holds the
 * arithmetic and is compiled into a plain and, where available, a wide wrapper; linearScores picks
 * between them at run time. Sharing the body keeps the order of additions, and so the bits, the
 * same.
 */
#include "numeric/LinearScores.h"

#include "numeric/VectorWidth.h"

namespace {

[[gnu::always_inline]] inline void scoresBody(double init, const double* c, const double* x, int64_t n, int32_t k,
                                              int64_t j0, int32_t count, double* __restrict t) {
  for (int32_t r = 0; r < count; ++r) t[r] = init;
  // Four columns a visit to t: the same additions in the same order, a quarter of the
  // loads and stores of t.
  int32_t i = 1;
  // With k = 11 this takes columns 1 to 4 and 5 to 8, and the loop below adds 9, 10 and 11 singly.
  // With k = 0 neither runs and t stays at init.
  for (; i + 3 <= k; i += 4) {
    const double ca = c[i], cb = c[i + 1], cc = c[i + 2], cd = c[i + 3];
    const double* __restrict a = x + (i - 1) * n + j0;
    const double* __restrict b = a + n;
    const double* __restrict e = b + n;
    const double* __restrict d = e + n;
    // The parentheses keep the column-by-column order; regrouping the terms could change the
    // rounding.
    for (int32_t r = 0; r < count; ++r) t[r] = (((t[r] + a[r] * ca) + b[r] * cb) + e[r] * cc) + d[r] * cd;
  }
  for (; i <= k; ++i) {
    const double ci = c[i];
    const double* __restrict column = x + (i - 1) * n + j0;
    for (int32_t r = 0; r < count; ++r) t[r] += column[r] * ci;
  }
}

void scoresPlain(double init, const double* c, const double* x, int64_t n, int32_t k, int64_t j0, int32_t count,
                 double* t) {
  scoresBody(init, c, x, n, k, j0, count, t);
}

#if defined(KOR_WIDE_VECTORS)
KOR_WIDE void scoresWide(double init, const double* c, const double* x, int64_t n, int32_t k, int64_t j0,
                         int32_t count, double* t) {
  scoresBody(init, c, x, n, k, j0, count, t);
}
#endif

}  // namespace

namespace korlog {

void linearScores(double init, const double* c, const double* x, int64_t n, int32_t k, int64_t j0, int32_t count,
                  double* t) {
#if defined(KOR_WIDE_VECTORS)
  if (wideVectors()) return scoresWide(init, c, x, n, k, j0, count, t);
#endif
  scoresPlain(init, c, x, n, k, j0, count, t);
}

}  // namespace korlog
