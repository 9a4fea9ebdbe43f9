#include "numeric/CrossProduct.h"

#include "numeric/VectorWidth.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__SSE2__)
#include <emmintrin.h>
#define KOR_PAIR_VECTORS 1
#endif

namespace korlog {
namespace {
// Rows a block: its weighted columns and the matching stretch of x stay in the near caches
// while every tile of the triangle walks them.
constexpr int64_t kBlock = 128;

// One tile: two weighted columns (sa, sb) against four z columns, the eight sums' four
// lanes at accA (row a, 4 x 4 values) and accB (row a + 1). len is a multiple of 4.
[[maybe_unused]] void tilePlain(const double* sa, const double* sb, const double* const* z, int64_t len, double* accA,
               double* accB) {
  for (int64_t r = 0; r < len; r += 4)
    for (int l = 0; l < 4; ++l)
      for (int e = 0; e < 4; ++e) {
        accA[4 * e + l] += sa[r + l] * z[e][r + l];
        accB[4 * e + l] += sb[r + l] * z[e][r + l];
      }
}

#if defined(KOR_PAIR_VECTORS)
// Lanes 0-1, then lanes 2-3, each in 128-bit registers.
void tilePairs(const double* sa, const double* sb, const double* const* z, int64_t len, double* accA,
               double* accB) {
  const double *z0 = z[0], *z1 = z[1], *z2 = z[2], *z3 = z[3];
  for (int half = 0; half < 4; half += 2) {
    __m128d a0 = _mm_loadu_pd(accA + half), a1 = _mm_loadu_pd(accA + 4 + half);
    __m128d a2 = _mm_loadu_pd(accA + 8 + half), a3 = _mm_loadu_pd(accA + 12 + half);
    __m128d b0 = _mm_loadu_pd(accB + half), b1 = _mm_loadu_pd(accB + 4 + half);
    __m128d b2 = _mm_loadu_pd(accB + 8 + half), b3 = _mm_loadu_pd(accB + 12 + half);
    for (int64_t r = half; r < len; r += 4) {
      const __m128d va = _mm_loadu_pd(sa + r), vb = _mm_loadu_pd(sb + r);
      const __m128d w0 = _mm_loadu_pd(z0 + r), w1 = _mm_loadu_pd(z1 + r);
      const __m128d w2 = _mm_loadu_pd(z2 + r), w3 = _mm_loadu_pd(z3 + r);
      a0 = _mm_add_pd(a0, _mm_mul_pd(va, w0));
      a1 = _mm_add_pd(a1, _mm_mul_pd(va, w1));
      a2 = _mm_add_pd(a2, _mm_mul_pd(va, w2));
      a3 = _mm_add_pd(a3, _mm_mul_pd(va, w3));
      b0 = _mm_add_pd(b0, _mm_mul_pd(vb, w0));
      b1 = _mm_add_pd(b1, _mm_mul_pd(vb, w1));
      b2 = _mm_add_pd(b2, _mm_mul_pd(vb, w2));
      b3 = _mm_add_pd(b3, _mm_mul_pd(vb, w3));
    }
    _mm_storeu_pd(accA + half, a0), _mm_storeu_pd(accA + 4 + half, a1);
    _mm_storeu_pd(accA + 8 + half, a2), _mm_storeu_pd(accA + 12 + half, a3);
    _mm_storeu_pd(accB + half, b0), _mm_storeu_pd(accB + 4 + half, b1);
    _mm_storeu_pd(accB + 8 + half, b2), _mm_storeu_pd(accB + 12 + half, b3);
  }
}
#endif

#if defined(KOR_WIDE_VECTORS)
KOR_WIDE void tileQuads(const double* sa, const double* sb, const double* const* z, int64_t len, double* accA,
                        double* accB) {
  const double *z0 = z[0], *z1 = z[1], *z2 = z[2], *z3 = z[3];
  __m256d a0 = _mm256_loadu_pd(accA), a1 = _mm256_loadu_pd(accA + 4);
  __m256d a2 = _mm256_loadu_pd(accA + 8), a3 = _mm256_loadu_pd(accA + 12);
  __m256d b0 = _mm256_loadu_pd(accB), b1 = _mm256_loadu_pd(accB + 4);
  __m256d b2 = _mm256_loadu_pd(accB + 8), b3 = _mm256_loadu_pd(accB + 12);
  for (int64_t r = 0; r < len; r += 4) {
    const __m256d va = _mm256_loadu_pd(sa + r), vb = _mm256_loadu_pd(sb + r);
    const __m256d w0 = _mm256_loadu_pd(z0 + r), w1 = _mm256_loadu_pd(z1 + r);
    const __m256d w2 = _mm256_loadu_pd(z2 + r), w3 = _mm256_loadu_pd(z3 + r);
    a0 = _mm256_add_pd(a0, _mm256_mul_pd(va, w0));
    a1 = _mm256_add_pd(a1, _mm256_mul_pd(va, w1));
    a2 = _mm256_add_pd(a2, _mm256_mul_pd(va, w2));
    a3 = _mm256_add_pd(a3, _mm256_mul_pd(va, w3));
    b0 = _mm256_add_pd(b0, _mm256_mul_pd(vb, w0));
    b1 = _mm256_add_pd(b1, _mm256_mul_pd(vb, w1));
    b2 = _mm256_add_pd(b2, _mm256_mul_pd(vb, w2));
    b3 = _mm256_add_pd(b3, _mm256_mul_pd(vb, w3));
  }
  _mm256_storeu_pd(accA, a0), _mm256_storeu_pd(accA + 4, a1);
  _mm256_storeu_pd(accA + 8, a2), _mm256_storeu_pd(accA + 12, a3);
  _mm256_storeu_pd(accB, b0), _mm256_storeu_pd(accB + 4, b1);
  _mm256_storeu_pd(accB + 8, b2), _mm256_storeu_pd(accB + 12, b3);
}
#endif

using Tile = void (*)(const double*, const double*, const double* const*, int64_t, double*, double*);

Tile chooseTile() {
#if defined(KOR_WIDE_VECTORS)
  if (wideVectors()) return tileQuads;
#endif
#if defined(KOR_PAIR_VECTORS)
  return tilePairs;
#else
  return tilePlain;
#endif
}
}  // namespace

CrossProduct::CrossProduct(int32_t k)
    : nc_(k + 1),
      rows_((k + 2 + 1) / 2 * 2),
      cols_((k + 1 + 3) / 4 * 4),
      lanes_(static_cast<size_t>(rows_) * cols_ * 4, 0.0),
      scaled_(static_cast<size_t>(rows_) * kBlock, 0.0),
      ones_(kBlock, 1.0),
      zeros_(kBlock, 0.0) {}

void CrossProduct::clear() { std::fill(lanes_.begin(), lanes_.end(), 0.0); }

void CrossProduct::add(const double* x, int64_t n, int64_t begin, int64_t end, const double* c,
                       const double* d) {
  const Tile tile = chooseTile();
  std::vector<const double*> z(cols_);
  for (int64_t b0 = begin; b0 < end; b0 += kBlock) {
    const int64_t len = std::min(kBlock, end - b0), len4 = len / 4 * 4;
    const double* cb = c + (b0 - begin);
    const double* db = d + (b0 - begin);
    z[0] = ones_.data();
    for (int32_t j = 1; j < cols_; ++j) z[j] = j < nc_ ? x + (j - 1) * n + b0 : zeros_.data();
    // Weighted columns c z_a (the constant's is c itself), then d; the filler row stays 0.
    std::copy(cb, cb + len, scaled_.begin());
    for (int32_t a = 1; a < nc_; ++a) {
      double* s = scaled_.data() + a * kBlock;
      const double* za = z[a];
      for (int64_t r = 0; r < len; ++r) s[r] = cb[r] * za[r];
    }
    std::copy(db, db + len, scaled_.begin() + static_cast<int64_t>(nc_) * kBlock);
    for (int32_t a0 = 0; a0 < rows_; a0 += 2) {
      // The triangle's rows need the columns from their own quad on; the vector row all.
      const int32_t first = a0 + 1 >= nc_ ? 0 : a0 / 4 * 4;
      const double* sa = scaled_.data() + a0 * kBlock;
      const double* sb = sa + kBlock;
      for (int32_t b = first; b < cols_; b += 4) {
        double* accA = lanes_.data() + (static_cast<size_t>(a0) * cols_ + b) * 4;
        double* accB = accA + static_cast<size_t>(cols_) * 4;
        tile(sa, sb, z.data() + b, len4, accA, accB);
        for (int64_t r = len4; r < len; ++r)
          for (int e = 0; e < 4; ++e) {
            accA[4 * e + r % 4] += sa[r] * z[b + e][r];
            accB[4 * e + r % 4] += sb[r] * z[b + e][r];
          }
      }
    }
  }
}

double CrossProduct::total(int32_t a, int32_t b) const {
  const double* l = lanes_.data() + (static_cast<size_t>(a) * cols_ + b) * 4;
  return (l[0] + l[1]) + (l[2] + l[3]);
}

void CrossProduct::gram(double* packed) const {
  for (int32_t a = 0; a < nc_; ++a)
    for (int32_t b = a; b < nc_; ++b) *packed++ = total(a, b);
}

void CrossProduct::moments(double* out) const {
  for (int32_t b = 0; b < nc_; ++b) out[b] = total(nc_, b);
}

}  // namespace korlog
