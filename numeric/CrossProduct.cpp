#include "numeric/CrossProduct.h"

#include "numeric/VectorWidth.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__SSE2__)
#include <emmintrin.h>
#define KOR_PAIR_VECTORS 1
#endif

namespace korlog {
namespace {
// Rows a block: its weighted columns and a quad of z columns stay in the near caches while
// the tiles of that quad walk them.
constexpr int64_t kBlock = 128;
// Pairs of weighted columns a 512-bit tile takes at once: 16 accumulators and 8 operands.
constexpr int32_t kTilePairs = 4;

// The weighted columns of a block are stored a pair (2p, 2p + 1) at a time, each group of four
// rows as 4 values of 2p then 4 of 2p + 1: one 512-bit load holds both columns' four lanes.
// The sums lie the same way, [pair][z column][2][4], so one register holds both rows' lanes.
// s: pair's values, z: 4 z columns, len a multiple of 4, acc: the pair's sums of z[0].

[[maybe_unused]] void pairPlain(const double* s, const double* const* z, int64_t len, double* acc) {
  for (int64_t r = 0; r < len; r += 4)
    for (int h = 0; h < 2; ++h)
      for (int e = 0; e < 4; ++e)
        for (int l = 0; l < 4; ++l) acc[8 * e + 4 * h + l] += s[2 * r + 4 * h + l] * z[e][r + l];
}

#if defined(KOR_PAIR_VECTORS)
// Lanes 0-1, then lanes 2-3, each in 128-bit registers.
void pairHalves(const double* s, const double* const* z, int64_t len, double* acc) {
  const double *z0 = z[0], *z1 = z[1], *z2 = z[2], *z3 = z[3];
  for (int half = 0; half < 4; half += 2) {
    __m128d a0 = _mm_loadu_pd(acc + half), a1 = _mm_loadu_pd(acc + 8 + half);
    __m128d a2 = _mm_loadu_pd(acc + 16 + half), a3 = _mm_loadu_pd(acc + 24 + half);
    __m128d b0 = _mm_loadu_pd(acc + 4 + half), b1 = _mm_loadu_pd(acc + 12 + half);
    __m128d b2 = _mm_loadu_pd(acc + 20 + half), b3 = _mm_loadu_pd(acc + 28 + half);
    for (int64_t r = half; r < len; r += 4) {
      const __m128d va = _mm_loadu_pd(s + 2 * r - half), vb = _mm_loadu_pd(s + 2 * r - half + 4);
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
    _mm_storeu_pd(acc + half, a0), _mm_storeu_pd(acc + 8 + half, a1);
    _mm_storeu_pd(acc + 16 + half, a2), _mm_storeu_pd(acc + 24 + half, a3);
    _mm_storeu_pd(acc + 4 + half, b0), _mm_storeu_pd(acc + 12 + half, b1);
    _mm_storeu_pd(acc + 20 + half, b2), _mm_storeu_pd(acc + 28 + half, b3);
  }
}
#endif

#if defined(KOR_WIDE_VECTORS)
KOR_WIDE void pairQuads(const double* s, const double* const* z, int64_t len, double* acc) {
  const double *z0 = z[0], *z1 = z[1], *z2 = z[2], *z3 = z[3];
  __m256d a0 = _mm256_loadu_pd(acc), a1 = _mm256_loadu_pd(acc + 8);
  __m256d a2 = _mm256_loadu_pd(acc + 16), a3 = _mm256_loadu_pd(acc + 24);
  __m256d b0 = _mm256_loadu_pd(acc + 4), b1 = _mm256_loadu_pd(acc + 12);
  __m256d b2 = _mm256_loadu_pd(acc + 20), b3 = _mm256_loadu_pd(acc + 28);
  for (int64_t r = 0; r < len; r += 4) {
    const __m256d va = _mm256_loadu_pd(s + 2 * r), vb = _mm256_loadu_pd(s + 2 * r + 4);
    __m256d w0 = _mm256_loadu_pd(z0 + r), w1 = _mm256_loadu_pd(z1 + r);
    __m256d w2 = _mm256_loadu_pd(z2 + r), w3 = _mm256_loadu_pd(z3 + r);
    // Each z quad loaded once for both rows of the pair: folded into both products, the loads
    // and not the multiplications would bound the loop.
    asm("" : "+x"(w0), "+x"(w1), "+x"(w2), "+x"(w3));
    a0 = _mm256_add_pd(a0, _mm256_mul_pd(va, w0));
    a1 = _mm256_add_pd(a1, _mm256_mul_pd(va, w1));
    a2 = _mm256_add_pd(a2, _mm256_mul_pd(va, w2));
    a3 = _mm256_add_pd(a3, _mm256_mul_pd(va, w3));
    b0 = _mm256_add_pd(b0, _mm256_mul_pd(vb, w0));
    b1 = _mm256_add_pd(b1, _mm256_mul_pd(vb, w1));
    b2 = _mm256_add_pd(b2, _mm256_mul_pd(vb, w2));
    b3 = _mm256_add_pd(b3, _mm256_mul_pd(vb, w3));
  }
  _mm256_storeu_pd(acc, a0), _mm256_storeu_pd(acc + 8, a1);
  _mm256_storeu_pd(acc + 16, a2), _mm256_storeu_pd(acc + 24, a3);
  _mm256_storeu_pd(acc + 4, b0), _mm256_storeu_pd(acc + 12, b1);
  _mm256_storeu_pd(acc + 20, b2), _mm256_storeu_pd(acc + 28, b3);
}

// One pair against the first Z (1 to 3) of a quad's z columns: pairQuads without the products
// no sum needs (of rows below the triangle, or of the filler column).
template <int Z>
KOR_WIDE void pairColumns(const double* s, const double* const* z, int64_t len, double* acc) {
  __m256d a[Z], b[Z];
  for (int e = 0; e < Z; ++e) a[e] = _mm256_loadu_pd(acc + 8 * e), b[e] = _mm256_loadu_pd(acc + 8 * e + 4);
  for (int64_t r = 0; r < len; r += 4) {
    const __m256d va = _mm256_loadu_pd(s + 2 * r), vb = _mm256_loadu_pd(s + 2 * r + 4);
    for (int e = 0; e < Z; ++e) {
      __m256d w = _mm256_loadu_pd(z[e] + r);
      asm("" : "+x"(w));
      a[e] = _mm256_add_pd(a[e], _mm256_mul_pd(va, w));
      b[e] = _mm256_add_pd(b[e], _mm256_mul_pd(vb, w));
    }
  }
  for (int e = 0; e < Z; ++e) _mm256_storeu_pd(acc + 8 * e, a[e]), _mm256_storeu_pd(acc + 8 * e + 4, b[e]);
}

void pairWide(int zCount, const double* s, const double* const* z, int64_t len, double* acc) {
  switch (zCount) {
    case 4: pairQuads(s, z, len, acc); break;
    case 3: pairColumns<3>(s, z, len, acc); break;
    case 2: pairColumns<2>(s, z, len, acc); break;
    case 1: pairColumns<1>(s, z, len, acc); break;
    default: break;
  }
}

// P pairs against the 4 z columns: each z quad of rows is loaded once into both halves of a
// register and multiplies P pairs. sStride and accStride step from one pair to the next.
template <int P>
KOR_WIDEST void pairsWidest(const double* s, int64_t sStride, const double* const* z, int64_t len,
                            double* acc, int64_t accStride) {
  const double *z0 = z[0], *z1 = z[1], *z2 = z[2], *z3 = z[3];
  __m512d a[P][4];
  for (int p = 0; p < P; ++p)
    for (int e = 0; e < 4; ++e) a[p][e] = _mm512_loadu_pd(acc + p * accStride + 8 * e);
  for (int64_t r = 0; r < len; r += 4) {
    const __m512d w0 = _mm512_maskz_broadcast_f64x4(0xff, _mm256_loadu_pd(z0 + r));
    const __m512d w1 = _mm512_maskz_broadcast_f64x4(0xff, _mm256_loadu_pd(z1 + r));
    const __m512d w2 = _mm512_maskz_broadcast_f64x4(0xff, _mm256_loadu_pd(z2 + r));
    const __m512d w3 = _mm512_maskz_broadcast_f64x4(0xff, _mm256_loadu_pd(z3 + r));
    for (int p = 0; p < P; ++p) {
      const __m512d v = _mm512_loadu_pd(s + p * sStride + 2 * r);
      a[p][0] = _mm512_add_pd(a[p][0], _mm512_mul_pd(v, w0));
      a[p][1] = _mm512_add_pd(a[p][1], _mm512_mul_pd(v, w1));
      a[p][2] = _mm512_add_pd(a[p][2], _mm512_mul_pd(v, w2));
      a[p][3] = _mm512_add_pd(a[p][3], _mm512_mul_pd(v, w3));
    }
  }
  for (int p = 0; p < P; ++p)
    for (int e = 0; e < 4; ++e) _mm512_storeu_pd(acc + p * accStride + 8 * e, a[p][e]);
}
#endif

// One block's weighted columns into the pairs' layout: w z_a for a = 1 .. nc - 1, w itself for
// the constant and d for row nc.
[[gnu::always_inline]] inline void packColumn(double* s, const double* w, const double* za, int64_t len) {
  const int64_t len4 = len / 4 * 4;
  if (za)
    for (int64_t r = 0; r < len4; r += 4)
      for (int l = 0; l < 4; ++l) s[2 * r + l] = w[r + l] * za[r + l];
  else
    for (int64_t r = 0; r < len4; r += 4)
      for (int l = 0; l < 4; ++l) s[2 * r + l] = w[r + l];
  for (int64_t r = len4; r < len; ++r) s[2 * len4 + r - len4] = za ? w[r] * za[r] : w[r];
}

[[gnu::always_inline]] inline void packAll(double* scaled, int64_t sStride, const double* const* z, int32_t nc,
                                           const double* c, const double* d, int64_t len) {
  for (int32_t a = 0; a <= nc; ++a)
    packColumn(scaled + (a / 2) * sStride + 4 * (a % 2), a < nc ? c : d, a == 0 || a == nc ? nullptr : z[a], len);
}

void pack(double* scaled, int64_t sStride, const double* const* z, int32_t nc, const double* c,
          const double* d, int64_t len) {
  packAll(scaled, sStride, z, nc, c, d, len);
}

#if defined(KOR_WIDE_VECTORS)
KOR_WIDE void packWide(double* scaled, int64_t sStride, const double* const* z, int32_t nc, const double* c,
                       const double* d, int64_t len) {
  packAll(scaled, sStride, z, nc, c, d, len);
}

KOR_WIDEST void packWidest(double* scaled, int64_t sStride, const double* const* z, int32_t nc,
                           const double* c, const double* d, int64_t len) {
  packAll(scaled, sStride, z, nc, c, d, len);
}
#endif

using PairTile = void (*)(const double*, const double* const*, int64_t, double*);

PairTile choosePairTile() {
#if defined(KOR_WIDE_VECTORS)
  if (wideVectors()) return pairQuads;
#endif
#if defined(KOR_PAIR_VECTORS)
  return pairHalves;
#else
  return pairPlain;
#endif
}

// The cache lines of rows from .. to - 1 of x's columns, asked for a few at a time while the
// tiles work, so that the next rows come in from memory under the arithmetic.
struct Fetch {
  const double* x = nullptr;
  int64_t n = 0, from = 0, to = 0, row = 0;
  int32_t k = 0, column = 0, perTile = 0;
  // The lines due after this many pair tiles (one weighted pair against a z quad).
  void step(int32_t tiles = 1) {
    for (int32_t m = 0; m < perTile * tiles && column < k; ++m) {
      __builtin_prefetch(x + column * n + row);
      row += 8;
      if (row >= to) row = from, ++column;
    }
  }
};

// Rows len4 .. len - 1 of count pairs against a quad of z columns, one at a time.
void tailRows(const double* scaled, int64_t sStride, const double* const* z, int64_t len, int64_t len4, double* acc,
              int64_t accStride, int32_t count) {
  for (int32_t p = 0; p < count; ++p) {
    const double* s = scaled + p * sStride;
    double* a = acc + p * accStride;
    for (int64_t r = len4; r < len; ++r)
      for (int h = 0; h < 2; ++h)
        for (int e = 0; e < 4; ++e) a[8 * e + 4 * h + r % 4] += s[2 * (r - r % 4) + 4 * h + r % 4] * z[e][r];
  }
}

// count pairs, from scaled and acc on, against one quad of z columns: the first len4 rows (a
// multiple of 4) in the tiles, the rest of len one at a time.
void pairsQuad(PairTile tile, bool widest, const double* scaled, int64_t sStride, const double* const* z,
               int64_t len, int64_t len4, double* acc, int64_t accStride, int32_t count, Fetch& fetch) {
  int32_t done = 0;
#if defined(KOR_WIDE_VECTORS)
  if (widest) {
    for (; done + kTilePairs <= count; done += kTilePairs) {
      pairsWidest<kTilePairs>(scaled + done * sStride, sStride, z, len4, acc + done * accStride, accStride);
      fetch.step(kTilePairs);
    }
    switch (count - done) {
      case 3: pairsWidest<3>(scaled + done * sStride, sStride, z, len4, acc + done * accStride, accStride); break;
      case 2: pairsWidest<2>(scaled + done * sStride, sStride, z, len4, acc + done * accStride, accStride); break;
      case 1: pairsWidest<1>(scaled + done * sStride, sStride, z, len4, acc + done * accStride, accStride); break;
      default: break;
    }
    fetch.step(count - done);
    done = count;
  }
#endif
  for (; done < count; ++done) {
    tile(scaled + done * sStride, z, len4, acc + done * accStride);
    fetch.step();
  }
  tailRows(scaled, sStride, z, len, len4, acc, accStride, count);
}
}  // namespace

CrossProduct::CrossProduct(int32_t k)
    : nc_(k + 1),
      rows_((k + 2 + 1) / 2 * 2),
      cols_((k + 1 + 3) / 4 * 4),
      lanes_(static_cast<size_t>(rows_) * cols_ * 4, 0.0),
      scaled_(static_cast<size_t>(rows_) * kBlock, 0.0),
      ones_(kBlock, 1.0),
      zeros_(kBlock, 0.0),
      columns_(cols_) {
  const int32_t pairs = rows_ / 2, last = pairs - 1;
  for (int32_t b = 0; b < cols_; b += 4) {
    const int32_t needing = std::min(last, (b + 3) / 2 + 1);
    tilesPerBlock_ += needing == last ? pairs : needing + 1;
  }
}

void CrossProduct::clear() { std::fill(lanes_.begin(), lanes_.end(), 0.0); }

void CrossProduct::add(const double* x, int64_t n, int64_t begin, int64_t end, const double* c,
                       const double* d, int64_t fetchEnd) {
  const PairTile tile = choosePairTile();
  [[maybe_unused]] const bool wide = wideVectors();
  const bool widest = widestVectors();
  const int32_t pairs = rows_ / 2, last = pairs - 1;
  const int64_t sStride = 2 * kBlock, accStride = static_cast<int64_t>(cols_) * 8;
  std::vector<const double*>& z = columns_;
  Fetch fetch;
  if (fetchEnd > end && nc_ > 1) {
    // The rows after this call's, spread over its tiles.
    fetch = Fetch{x, n, end / 8 * 8, std::min(fetchEnd, n), end / 8 * 8, nc_ - 1, 0, 0};
    const int64_t lines = (fetch.to - fetch.from + 7) / 8 * (nc_ - 1);
    const int64_t tiles = tilesPerBlock_ * ((end - begin + kBlock - 1) / kBlock);
    fetch.perTile = static_cast<int32_t>((lines + tiles - 1) / std::max<int64_t>(tiles, 1));
  }
  for (int64_t b0 = begin; b0 < end; b0 += kBlock) {
    const int64_t len = std::min(kBlock, end - b0), len4 = len / 4 * 4;
    const double* cb = c + (b0 - begin);
    const double* db = d + (b0 - begin);
    z[0] = ones_.data();
    for (int32_t j = 1; j < cols_; ++j) z[j] = j < nc_ ? x + (j - 1) * n + b0 : zeros_.data();
    // Weighted columns c z_a (the constant's is c itself), then d; the filler row stays 0.
#if defined(KOR_WIDE_VECTORS)
    if (widest)
      packWidest(scaled_.data(), sStride, z.data(), nc_, cb, db, len);
    else if (wide)
      packWide(scaled_.data(), sStride, z.data(), nc_, cb, db, len);
    else
#endif
      pack(scaled_.data(), sStride, z.data(), nc_, cb, db, len);
    // Each quad of z columns with every pair that needs it, that quad staying in the first
    // caches: the triangle's pairs from the first on (a pair needs the columns from its own
    // quad on), then the pair with the vector row, which needs them all.
    for (int32_t b = 0; b < cols_; b += 4) {
      const int32_t needing = std::min(last, (b + 3) / 2 + 1);
      const int32_t count = needing == last ? pairs : needing;
#if defined(KOR_WIDE_VECTORS)
      if (wide && !widest) {
        // Only the products some sum needs: pairs wholly above the quad's diagonal take its
        // real columns, the pair on it (rows b + 2, b + 3) its last two, the vector's pair all.
        const int32_t real = std::min(4, nc_ - b);
        const double* const* zq = z.data() + b;
        double* accQ = lanes_.data() + b * 8;
        int32_t p = 0;
        for (; p < last && 2 * p <= b; ++p) {
          pairWide(real, scaled_.data() + p * sStride, zq, len4, accQ + p * accStride);
          fetch.step();
        }
        if (p < last && real > 2) {
          pairWide(real - 2, scaled_.data() + p * sStride, zq + 2, len4, accQ + p * accStride + 16);
          fetch.step();
        }
        pairWide(real, scaled_.data() + last * sStride, zq, len4, accQ + last * accStride);
        fetch.step();
        tailRows(scaled_.data(), sStride, zq, len, len4, accQ, accStride, count);
        if (count < pairs)
          tailRows(scaled_.data() + last * sStride, sStride, zq, len, len4, accQ + last * accStride, accStride, 1);
        continue;
      }
#endif
      pairsQuad(tile, widest, scaled_.data(), sStride, z.data() + b, len, len4, lanes_.data() + b * 8,
                accStride, count, fetch);
      if (count < pairs)
        pairsQuad(tile, widest, scaled_.data() + last * sStride, sStride, z.data() + b, len, len4,
                  lanes_.data() + last * accStride + b * 8, accStride, 1, fetch);
    }
  }
}

double CrossProduct::total(int32_t a, int32_t b) const {
  const double* l = lanes_.data() + (static_cast<size_t>(a / 2) * cols_ + b) * 8 + 4 * (a % 2);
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
