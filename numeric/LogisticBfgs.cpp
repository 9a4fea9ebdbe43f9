#include "numeric/LogisticBfgs.h"

#include "numeric/LinearScores.h"
#include "numeric/LogisticTails.h"
#include "numeric/VectorWidth.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <stdexcept>

#if defined(__x86_64__) || defined(__SSE2__)
#include <emmintrin.h>
#define KOR_PAIR_VECTORS 1
#endif

namespace korlog {

int32_t MatrixProduct(Matrix& C, const Matrix& A, int32_t transA, const Matrix& B, int32_t transB) {
  if ((transA != 0 && transA != 1) || (transB != 0 && transB != 1)) return 1;
  const int32_t aRows = transA ? A.cols : A.rows, aCols = transA ? A.rows : A.cols;
  const int32_t bRows = transB ? B.cols : B.rows, bCols = transB ? B.rows : B.cols;
  if (C.rows != aRows || C.cols != bCols || aCols != bRows) return 1;
  auto b = [&](int32_t k, int32_t j) { return transB ? B(j, k) : B(k, j); };
  for (int32_t j = 0; j < bCols; ++j) {
    if (transA) {
      // Rows of op(A) are columns of A: one contiguous dot product per element.
      for (int32_t i = 0; i < aRows; ++i) {
        const double* a = A.data.data() + static_cast<size_t>(i) * A.rows;
        double total = 0.0;
        for (int32_t k = 0; k < aCols; ++k) total += a[k] * b(k, j);
        C(i, j) = total;
      }
    } else {
      // Column j of C built up by columns of A; every element still adds its terms in
      // ascending k from zero.
      double* c = C.data.data() + static_cast<size_t>(j) * C.rows;
      std::fill(c, c + aRows, 0.0);
      for (int32_t k = 0; k < aCols; ++k) {
        const double bk = b(k, j);
        const double* a = A.data.data() + static_cast<size_t>(k) * A.rows;
        for (int32_t i = 0; i < aRows; ++i) c[i] += a[i] * bk;
      }
    }
  }
  return 0;
}

}  // namespace korlog

namespace {
using korlog::Matrix;
using korlog::MatrixProduct;

constexpr double kEpsilon = 2.220446049250313e-16;  // 2^-52
constexpr double kMarginHigh = 1024.0;
constexpr double kMarginLow = -1021.0;
constexpr double kDampLimit = 30.0;
constexpr double kConverged = 1e-5;

// Kept between calls as the library always has; no caller reads them.
struct BfgsShared {
  double targetMax = 0.0;
  double targetMin = 0.0;
  double bestLogLikelihood = 0.0;
} shared;

// The signed design matrix Z(0, j) = e_j, Z(i, j) = e_j x(j, i) (e_j = -1 for the lower target)
// is never stored: its products are formed from the caller's columns and the signs.
// Column-wise passes over the patterns vectorise; a stored Z would be walked one short
// pattern column at a time. Each pass runs on 256-bit registers where the processor has
// them, else on 128-bit ones, with the same operations on every value: the same bits.
constexpr int32_t kBlock = 256;  // patterns per block, a multiple of 4: the block stays in the near caches

// The gradient's sums Z q: for every row i of Z four running sums, one for the patterns
// of each number mod 4, added in pattern order and joined as (s0 + s1) + (s2 + s3) at the
// end, so that the sums of one row are independent and fill a vector register.
// lanes[4 i + l] holds row i's sum l; blocks start at multiples of 4.
[[maybe_unused]] void gradientBlockPlain(const double* qs, const double* patterns, int32_t n, int32_t N, int32_t j0,
                                         int32_t count, double* lanes) {
  for (int32_t i = 0; i <= n; ++i) {
    const double* column = i == 0 ? nullptr : patterns + static_cast<int64_t>(i - 1) * N + j0;
    double* l = lanes + 4 * i;
    for (int32_t j = 0; j < count; ++j) l[j % 4] += column ? column[j] * qs[j] : qs[j];
  }
}

#if defined(KOR_PAIR_VECTORS)
// Lanes 0-1 and 2-3 in two 128-bit registers a row, four rows at a time.
void gradientBlockPairs(const double* qs, const double* patterns, int32_t n, int32_t N, int32_t j0, int32_t count,
                        double* lanes) {
  const int32_t count4 = count / 4 * 4;
  {
    __m128d lo = _mm_loadu_pd(lanes), hi = _mm_loadu_pd(lanes + 2);
    for (int32_t j = 0; j < count4; j += 4) {
      lo = _mm_add_pd(lo, _mm_loadu_pd(qs + j));
      hi = _mm_add_pd(hi, _mm_loadu_pd(qs + j + 2));
    }
    _mm_storeu_pd(lanes, lo), _mm_storeu_pd(lanes + 2, hi);
  }
  int32_t i = 1;
  for (; i + 3 <= n; i += 4) {
    const double* a = patterns + static_cast<int64_t>(i - 1) * N + j0;
    const double* b = a + N;
    const double* c = b + N;
    const double* d = c + N;
    double* l = lanes + 4 * i;
    __m128d aLo = _mm_loadu_pd(l), aHi = _mm_loadu_pd(l + 2), bLo = _mm_loadu_pd(l + 4), bHi = _mm_loadu_pd(l + 6);
    __m128d cLo = _mm_loadu_pd(l + 8), cHi = _mm_loadu_pd(l + 10), dLo = _mm_loadu_pd(l + 12),
            dHi = _mm_loadu_pd(l + 14);
    for (int32_t j = 0; j < count4; j += 4) {
      const __m128d qLo = _mm_loadu_pd(qs + j), qHi = _mm_loadu_pd(qs + j + 2);
      aLo = _mm_add_pd(aLo, _mm_mul_pd(_mm_loadu_pd(a + j), qLo));
      aHi = _mm_add_pd(aHi, _mm_mul_pd(_mm_loadu_pd(a + j + 2), qHi));
      bLo = _mm_add_pd(bLo, _mm_mul_pd(_mm_loadu_pd(b + j), qLo));
      bHi = _mm_add_pd(bHi, _mm_mul_pd(_mm_loadu_pd(b + j + 2), qHi));
      cLo = _mm_add_pd(cLo, _mm_mul_pd(_mm_loadu_pd(c + j), qLo));
      cHi = _mm_add_pd(cHi, _mm_mul_pd(_mm_loadu_pd(c + j + 2), qHi));
      dLo = _mm_add_pd(dLo, _mm_mul_pd(_mm_loadu_pd(d + j), qLo));
      dHi = _mm_add_pd(dHi, _mm_mul_pd(_mm_loadu_pd(d + j + 2), qHi));
    }
    _mm_storeu_pd(l, aLo), _mm_storeu_pd(l + 2, aHi), _mm_storeu_pd(l + 4, bLo), _mm_storeu_pd(l + 6, bHi);
    _mm_storeu_pd(l + 8, cLo), _mm_storeu_pd(l + 10, cHi), _mm_storeu_pd(l + 12, dLo), _mm_storeu_pd(l + 14, dHi);
  }
  for (; i <= n; ++i) {
    const double* a = patterns + static_cast<int64_t>(i - 1) * N + j0;
    double* l = lanes + 4 * i;
    __m128d lo = _mm_loadu_pd(l), hi = _mm_loadu_pd(l + 2);
    for (int32_t j = 0; j < count4; j += 4) {
      lo = _mm_add_pd(lo, _mm_mul_pd(_mm_loadu_pd(a + j), _mm_loadu_pd(qs + j)));
      hi = _mm_add_pd(hi, _mm_mul_pd(_mm_loadu_pd(a + j + 2), _mm_loadu_pd(qs + j + 2)));
    }
    _mm_storeu_pd(l, lo), _mm_storeu_pd(l + 2, hi);
  }
  // The last block's odd patterns, each into its own lane.
  for (int32_t j = count4; j < count; ++j) {
    lanes[j % 4] += qs[j];
    for (int32_t r = 1; r <= n; ++r) lanes[4 * r + j % 4] += patterns[static_cast<int64_t>(r - 1) * N + j0 + j] * qs[j];
  }
}
#endif

#if defined(KOR_WIDE_VECTORS)
// The four lanes of a row in one 256-bit register.
KOR_WIDE void gradientBlockQuads(const double* qs, const double* patterns, int32_t n, int32_t N, int32_t j0,
                                 int32_t count, double* lanes) {
  const int32_t count4 = count / 4 * 4;
  {
    __m256d s = _mm256_loadu_pd(lanes);
    for (int32_t j = 0; j < count4; j += 4) s = _mm256_add_pd(s, _mm256_loadu_pd(qs + j));
    _mm256_storeu_pd(lanes, s);
  }
  int32_t i = 1;
  for (; i + 3 <= n; i += 4) {
    const double* a = patterns + static_cast<int64_t>(i - 1) * N + j0;
    const double* b = a + N;
    const double* c = b + N;
    const double* d = c + N;
    double* l = lanes + 4 * i;
    __m256d sa = _mm256_loadu_pd(l), sb = _mm256_loadu_pd(l + 4), sc = _mm256_loadu_pd(l + 8),
            sd = _mm256_loadu_pd(l + 12);
    for (int32_t j = 0; j < count4; j += 4) {
      const __m256d q = _mm256_loadu_pd(qs + j);
      sa = _mm256_add_pd(sa, _mm256_mul_pd(_mm256_loadu_pd(a + j), q));
      sb = _mm256_add_pd(sb, _mm256_mul_pd(_mm256_loadu_pd(b + j), q));
      sc = _mm256_add_pd(sc, _mm256_mul_pd(_mm256_loadu_pd(c + j), q));
      sd = _mm256_add_pd(sd, _mm256_mul_pd(_mm256_loadu_pd(d + j), q));
    }
    _mm256_storeu_pd(l, sa), _mm256_storeu_pd(l + 4, sb), _mm256_storeu_pd(l + 8, sc), _mm256_storeu_pd(l + 12, sd);
  }
  for (; i <= n; ++i) {
    const double* a = patterns + static_cast<int64_t>(i - 1) * N + j0;
    double* l = lanes + 4 * i;
    __m256d s = _mm256_loadu_pd(l);
    for (int32_t j = 0; j < count4; j += 4)
      s = _mm256_add_pd(s, _mm256_mul_pd(_mm256_loadu_pd(a + j), _mm256_loadu_pd(qs + j)));
    _mm256_storeu_pd(l, s);
  }
  for (int32_t j = count4; j < count; ++j) {
    lanes[j % 4] += qs[j];
    for (int32_t r = 1; r <= n; ++r) lanes[4 * r + j % 4] += patterns[static_cast<int64_t>(r - 1) * N + j0 + j] * qs[j];
  }
}
#endif

using GradientBlock = void (*)(const double*, const double*, int32_t, int32_t, int32_t, int32_t, double*);
GradientBlock chooseGradientBlock() {
#if defined(KOR_WIDE_VECTORS)
  if (korlog::wideVectors()) return gradientBlockQuads;
#endif
#if defined(KOR_PAIR_VECTORS)
  return gradientBlockPairs;
#else
  return gradientBlockPlain;
#endif
}

// lanes[l] += terms[j] for every j = l mod 4, in ascending j (a block starts at a multiple of 4).
void addInLanes(double* lanes, const double* terms, int32_t count) {
  double a = lanes[0], b = lanes[1], c = lanes[2], d = lanes[3];
  int32_t j = 0;
  for (; j + 4 <= count; j += 4) a += terms[j], b += terms[j + 1], c += terms[j + 2], d += terms[j + 3];
  if (j < count) a += terms[j++];
  if (j < count) b += terms[j++];
  if (j < count) c += terms[j];
  lanes[0] = a, lanes[1] = b, lanes[2] = c, lanes[3] = d;
}

// H first: a size that cannot be had fails before anything large is filled.
struct Work {
  Matrix H, beta, start, betaPrev, best, s, g, gPrev, y, p, v, scalar;
  std::vector<double> lanes, sign, q, eta, u;
  Work(int32_t P, int32_t N)
      : H(P, P), beta(P, 1), start(P, 1), betaPrev(P, 1), best(P, 1), s(P, 1), g(P, 1), gPrev(P, 1),
        y(P, 1), p(P, 1), v(P, 1), scalar(1, 1), lanes(4 * static_cast<size_t>(P)), sign(N), q(N), eta(N), u(N) {}
};

void fit(const int16_t* probabilityScores, const double* patterns, const int32_t* targets,
         double* coefficients, int32_t n, int32_t N, double lambda, int32_t* iterations,
         int32_t* status, double* scores, KorProgress progress) {
  const int32_t P = n + 1;
  std::unique_ptr<Work> work;
  try {
    work = std::make_unique<Work>(P, N);
  } catch (const std::bad_alloc&) {
    *status = korlog::kBfgsOutOfMemory;
    return;
  } catch (const std::length_error&) {
    *status = korlog::kBfgsOutOfMemory;
    return;
  }
  Work& W = *work;
  std::vector<double>& sign = W.sign;

  if (N > 0) {
    int32_t tMax = targets[0], tMin = targets[0];
    for (int32_t j = 1; j < N; ++j) {
      tMax = std::max(tMax, targets[j]);
      tMin = std::min(tMin, targets[j]);
    }
    shared.targetMax = tMax;
    shared.targetMin = tMin;
    for (int32_t j = 0; j < N; ++j) {
      if (targets[j] == tMin) {
        sign[j] = -1.0;
      } else if (targets[j] != tMax) {
        *status = korlog::kBfgsMoreThanTwoClasses;
        return;
      } else {
        sign[j] = 1.0;
      }
    }
  }
  std::vector<double> spread(P);
  for (int32_t i = 0; i < P; ++i) {
    if (N == 0) {
      *status = korlog::kBfgsNoSpread;
      return;
    }
    const double* column = i == 0 ? nullptr : patterns + static_cast<int64_t>(i - 1) * N;
    auto z = [&](int32_t j) { return column ? sign[j] * column[j] : sign[j]; };
    double hi = z(0), lo = hi;
    for (int32_t j = 1; j < N; ++j) {
      hi = std::max(hi, z(j));
      lo = std::min(lo, z(j));
    }
    spread[i] = hi - lo;
    if (spread[i] < (std::fabs(hi) + std::fabs(lo)) * kEpsilon) {
      *status = korlog::kBfgsNoSpread;
      return;
    }
  }

  std::copy(coefficients, coefficients + P, W.beta.data.begin());
  for (int32_t i = 0; i < P; ++i) W.H(i, i) = 1.0;
  const int32_t L = *iterations;
  int32_t k = 1;
  bool bestSet = false;   // no best coefficients until an iteration has measured them
  bool firstRun = true;
  auto product = [status](Matrix& C, const Matrix& A, int32_t tA, const Matrix& B, int32_t tB) {
    if (MatrixProduct(C, A, tA, B, tB) == 0) return true;
    *status = korlog::kBfgsProductRefused;
    return false;
  };
  const GradientBlock gradientBlock = chooseGradientBlock();
  double qs[kBlock], margins[kBlock], tails[kBlock], logs[kBlock], terms[kBlock];
  // Z beta of the coefficients, kept between iterations: after an undamped step it is
  // Z beta + alpha Z p from the line step's own products, one pass over the patterns fewer.
  double* eta = W.eta.data();
  double* u = W.u.data();
  bool stepped = false;
  double stepLength = 0.0;

  while (k <= L) {
    if (progress) progress(&k);
    W.start.data = W.beta.data;
    // One pass gives the margins, the log-likelihood, q and the gradient Z q; the margin
    // tests come before any of them is used. The sums run in four lanes, patterns by their
    // number mod 4, joined at the end: chains of additions that need not wait for each other.
    double llLanes[4] = {0.0, 0.0, 0.0, 0.0};
    bool marginHigh = false, marginLow = false;
    std::fill(W.lanes.begin(), W.lanes.end(), 0.0);
    for (int32_t j0 = 0; j0 < N; j0 += kBlock) {
      const int32_t count = std::min(kBlock, N - j0);
      double* t = eta + j0;
      if (stepped) {
        const double* ub = u + j0;
        for (int32_t j = 0; j < count; ++j) t[j] += stepLength * ub[j];
      } else {
        korlog::linearScores(0.0 + W.beta.data[0], W.beta.data.data(), patterns, N, n, j0, count, t);
      }
      bool high = false, low = false;
      for (int32_t j = 0; j < count; ++j) {
        const double m = sign[j0 + j] * t[j];
        high |= m > kMarginHigh;
        low |= m < kMarginLow;
        margins[j] = m;
      }
      marginHigh |= high;
      marginLow |= low;
      // e = e^-|m| and ln(1 + e) serve both: ln(1 / (1 + e^-m)) = min(m, 0) - ln(1 + e) and
      // q = 1 / (1 + e^m), without a branch on the sign of m.
      korlog::logisticTails(margins, tails, logs, count);
      for (int32_t j = 0; j < count; ++j) logs[j] = std::min(margins[j], 0.0) - logs[j];
      addInLanes(llLanes, logs, count);
      double* qb = W.q.data() + j0;
      for (int32_t j = 0; j < count; ++j) {
        const double qj = (margins[j] >= 0.0 ? tails[j] : 1.0) / (1.0 + tails[j]);
        qb[j] = qj;
        qs[j] = sign[j0 + j] * qj;
      }
      gradientBlock(qs, patterns, n, N, j0, count, W.lanes.data());
    }
    for (int32_t i = 0; i < P; ++i) {
      const double* l = W.lanes.data() + 4 * i;
      W.g.data[i] = (l[0] + l[1]) + (l[2] + l[3]);
    }
    const double ll = (llLanes[0] + llLanes[1]) + (llLanes[2] + llLanes[3]);
    if (marginHigh) {
      *status = korlog::kBfgsMarginTooHigh;
      break;
    }
    if (marginLow) {
      *status = korlog::kBfgsMarginTooLow;
      break;
    }
    if (!bestSet || ll > shared.bestLogLikelihood) {
      shared.bestLogLikelihood = ll;
      W.best.data = W.beta.data;
      bestSet = true;
    }
    if (lambda != 0.0)
      for (int32_t i = 0; i < P; ++i) W.g.data[i] -= lambda * W.beta.data[i];

    if (!firstRun) {
      for (int32_t i = 0; i < P; ++i) {
        W.s.data[i] = W.beta.data[i] - W.betaPrev.data[i];
        W.y.data[i] = W.g.data[i] - W.gPrev.data[i];
      }
      if (!product(W.v, W.H, 0, W.y, 0)) return;
      if (!product(W.scalar, W.s, 1, W.y, 0)) return;
      const double sy = W.scalar.data[0];
      if (!product(W.scalar, W.y, 1, W.v, 0)) return;
      const double c = 1.0 + W.scalar.data[0] / sy;
      for (int32_t b = 0; b < P; ++b)
        for (int32_t a = 0; a < P; ++a) {
          const double sa = W.s.data[a], sb = W.s.data[b];
          W.H(a, b) += ((c * (sa * sb) - W.v.data[b] * sa) - W.v.data[a] * sb) / sy;
        }
    }
    firstRun = false;
    if (!product(W.p, W.H, 0, W.g, 0)) return;
    for (double& e : W.p.data) e = -e;
    W.betaPrev.data = W.beta.data;

    // Line step: u = p'Z, whose sign drops out of u^2.
    double curvatureLanes[4] = {0.0, 0.0, 0.0, 0.0};
    for (int32_t j0 = 0; j0 < N; j0 += kBlock) {
      const int32_t count = std::min(kBlock, N - j0);
      double* t = u + j0;
      korlog::linearScores(0.0 + W.p.data[0], W.p.data.data(), patterns, N, n, j0, count, t);
      const double* qb = W.q.data() + j0;
      for (int32_t j = 0; j < count; ++j) terms[j] = t[j] * t[j] * (qb[j] * (1.0 - qb[j]));
      addInLanes(curvatureLanes, terms, count);
    }
    double curvature = (curvatureLanes[0] + curvatureLanes[1]) + (curvatureLanes[2] + curvatureLanes[3]);
    if (lambda != 0.0) {
      if (!product(W.scalar, W.p, 1, W.p, 0)) return;
      curvature = lambda * W.scalar.data[0] + curvature;
    }
    if (!product(W.scalar, W.p, 1, W.g, 0)) return;
    const double alpha = W.scalar.data[0] / curvature;
    for (int32_t i = 0; i < P; ++i) W.beta.data[i] += alpha * W.p.data[i];

    const double damping = static_cast<int64_t>(k) < static_cast<int64_t>(L) - 10 ? 0.5 : 0.9;
    stepped = true;
    stepLength = alpha;
    for (int32_t i = 0; i < P; ++i)
      if (std::fabs(W.beta.data[i]) * spread[i] > kDampLimit) {
        W.beta.data[i] *= damping;
        stepped = false;  // Z beta is no longer Z beta + alpha Z p: formed afresh
      }
    W.gPrev.data = W.g.data;

    double change = std::fabs(W.beta.data[0] - W.start.data[0]);
    for (int32_t i = 1; i < P; ++i)
      change = std::max(change, std::fabs(W.beta.data[i] - W.start.data[i]));
    if (change < kConverged) break;
    if (k == INT32_MAX) break;
    ++k;
  }

  if (k >= L) *status = korlog::kBfgsIterationLimit;
  // Without a measured best (no iteration, or a first iteration stopped by the margin
  // tests) the starting coefficients stand.
  if (bestSet) std::copy(W.best.data.begin(), W.best.data.end(), coefficients);
  *iterations = k;
  const bool probabilities = *probabilityScores == korlog::kTrue;
  for (int32_t j0 = 0; j0 < N; j0 += kBlock)
    korlog::linearScores(probabilities ? coefficients[0] : 0.0, coefficients, patterns, N, n, j0,
                         std::min(kBlock, N - j0), scores + j0);
  if (probabilities)
    for (int32_t j = 0; j < N; ++j)
      scores[j] = 1.0 / (std::exp(std::clamp(-scores[j], kMarginLow, kMarginHigh)) + 1.0);
  if (*status == -1) *status = korlog::kBfgsConverged;
}
}  // namespace

KORLOG_API void fLOG_BFGS(const int16_t* probabilityScores, const double* patterns,
                          const int32_t* targets, double* coefficients, const int32_t* nVars,
                          const int32_t* nPatterns, const double* ridge, int32_t* iterations,
                          int32_t* status, double* scores, KorProgress progress) {
  *status = -1;
  if (*nVars < 0 || *nPatterns < 0) {
    *status = korlog::kBfgsNoSpread;
    return;
  }
  try {
    fit(probabilityScores, patterns, targets, coefficients, *nVars, *nPatterns, *ridge,
        iterations, status, scores, progress);
  } catch (const std::bad_alloc&) {
    *status = korlog::kBfgsOutOfMemory;
  }
}
