#include "numeric/LogisticBfgs.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <stdexcept>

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

// -ln(1 + e^-m) without overflow for any margin.
double logLikelihoodTerm(double m) {
  return m >= 0.0 ? -std::log1p(std::exp(-m)) : m - std::log1p(std::exp(m));
}

// The signed design matrix Z(0, j) = e_j, Z(i, j) = e_j x(j, i) (e_j = -1 for the lower target)
// is never stored: its products are formed from the caller's columns and the signs, with
// every element's terms added in the order the stored matrix would give, so the sums are
// the same to the bit. Column-wise passes over the patterns vectorise; a stored Z would be
// walked one short pattern column at a time.
constexpr int32_t kBlock = 256;  // patterns per block: the block's sums stay in the first cache

// H first: a size that cannot be had fails before anything large is filled.
struct Work {
  Matrix H, beta, start, betaPrev, best, s, g, gPrev, y, p, v, scalar;
  std::vector<double> sign, q;
  Work(int32_t P, int32_t N)
      : H(P, P), beta(P, 1), start(P, 1), betaPrev(P, 1), best(P, 1), s(P, 1), g(P, 1), gPrev(P, 1),
        y(P, 1), p(P, 1), v(P, 1), scalar(1, 1), sign(N), q(N) {}
};

// t(j) = c(0) + sum over i of c(i) x(j, i) for the patterns j0 .. j0 + count - 1: the unsigned
// product of a coefficient vector with Z's columns, terms in ascending i from zero.
void blockProduct(const double* c, const double* patterns, int32_t n, int32_t N, int32_t j0, int32_t count,
                  double* t) {
  for (int32_t j = 0; j < count; ++j) t[j] = 0.0 + c[0];
  // Four columns a visit to t: the same additions in the same order, a quarter of the
  // loads and stores of t.
  int32_t i = 1;
  for (; i + 3 <= n; i += 4) {
    const double ca = c[i], cb = c[i + 1], cc = c[i + 2], cd = c[i + 3];
    const double* a = patterns + static_cast<int64_t>(i - 1) * N + j0;
    const double* b = a + N;
    const double* e = b + N;
    const double* d = e + N;
    for (int32_t j = 0; j < count; ++j) t[j] = (((t[j] + ca * a[j]) + cb * b[j]) + cc * e[j]) + cd * d[j];
  }
  for (; i <= n; ++i) {
    const double ci = c[i];
    const double* column = patterns + static_cast<int64_t>(i - 1) * N + j0;
    for (int32_t j = 0; j < count; ++j) t[j] += ci * column[j];
  }
}

// g(i) += sum over the block of x(j, i) qs(j), each row's terms in ascending j; rows in groups
// of four so that four running sums are in flight at once.
void blockGradient(const double* qs, const double* patterns, int32_t n, int32_t N, int32_t j0, int32_t count,
                   double* g) {
  double g0 = g[0];
  for (int32_t j = 0; j < count; ++j) g0 += qs[j];
  g[0] = g0;
  int32_t i = 1;
  for (; i + 3 <= n; i += 4) {
    const double* a = patterns + static_cast<int64_t>(i - 1) * N + j0;
    const double* b = a + N;
    const double* c = b + N;
    const double* d = c + N;
    double ga = g[i], gb = g[i + 1], gc = g[i + 2], gd = g[i + 3];
    for (int32_t j = 0; j < count; ++j) {
      ga += a[j] * qs[j];
      gb += b[j] * qs[j];
      gc += c[j] * qs[j];
      gd += d[j] * qs[j];
    }
    g[i] = ga, g[i + 1] = gb, g[i + 2] = gc, g[i + 3] = gd;
  }
  for (; i <= n; ++i) {
    const double* a = patterns + static_cast<int64_t>(i - 1) * N + j0;
    double gi = g[i];
    for (int32_t j = 0; j < count; ++j) gi += a[j] * qs[j];
    g[i] = gi;
  }
}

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
  double t[kBlock], qs[kBlock];

  while (k <= L) {
    if (progress) progress(&k);
    W.start.data = W.beta.data;
    // One pass gives the margins, the log-likelihood, q and the gradient Z q; the margin
    // tests come before any of them is used.
    double mMax = 0.0, mMin = 0.0, ll = 0.0;
    std::fill(W.g.data.begin(), W.g.data.end(), 0.0);
    for (int32_t j0 = 0; j0 < N; j0 += kBlock) {
      const int32_t count = std::min(kBlock, N - j0);
      blockProduct(W.beta.data.data(), patterns, n, N, j0, count, t);
      if (j0 == 0) mMax = mMin = sign[0] * t[0];
      for (int32_t j = 0; j < count; ++j) {
        const double m = sign[j0 + j] * t[j];
        mMax = std::max(mMax, m);
        mMin = std::min(mMin, m);
        ll += logLikelihoodTerm(m);
        const double qj = 1.0 / (std::exp(m) + 1.0);
        W.q[j0 + j] = qj;
        qs[j] = sign[j0 + j] * qj;
      }
      blockGradient(qs, patterns, n, N, j0, count, W.g.data.data());
    }
    if (mMax > kMarginHigh) {
      *status = korlog::kBfgsMarginTooHigh;
      break;
    }
    if (mMin < kMarginLow) {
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
    double curvature = 0.0;
    for (int32_t j0 = 0; j0 < N; j0 += kBlock) {
      const int32_t count = std::min(kBlock, N - j0);
      blockProduct(W.p.data.data(), patterns, n, N, j0, count, t);
      for (int32_t j = 0; j < count; ++j) {
        const double qj = W.q[j0 + j];
        curvature += t[j] * t[j] * (qj * (1.0 - qj));
      }
    }
    if (lambda != 0.0) {
      if (!product(W.scalar, W.p, 1, W.p, 0)) return;
      curvature = lambda * W.scalar.data[0] + curvature;
    }
    if (!product(W.scalar, W.p, 1, W.g, 0)) return;
    const double alpha = W.scalar.data[0] / curvature;
    for (int32_t i = 0; i < P; ++i) W.beta.data[i] += alpha * W.p.data[i];

    const double damping = static_cast<int64_t>(k) < static_cast<int64_t>(L) - 10 ? 0.5 : 0.9;
    for (int32_t i = 0; i < P; ++i)
      if (std::fabs(W.beta.data[i]) * spread[i] > kDampLimit) W.beta.data[i] *= damping;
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
  std::fill(scores, scores + N, probabilities ? coefficients[0] : 0.0);
  for (int32_t i = 1; i <= n; ++i) {
    const double b = coefficients[i];
    const double* column = patterns + static_cast<int64_t>(i - 1) * N;
    for (int32_t j = 0; j < N; ++j) scores[j] += column[j] * b;
  }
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
