/*
 * Weighted linear least squares kept as a triangular factor U' D U of the cross-product matrix: U
 * is unit upper triangular, packed without its diagonal, D is rowScale, and projection holds the
 * transformed right-hand side. fLsqStart must succeed first, because the later steps share the one
 * store it creates. Data enters row by row through fLsqInclude or at once through
 * fLsqFromCrossProduct, and coefficients, residual sums and covariances are then derived from the
 * factor. Tolerances and residual sums are computed on demand, guided by two flags in the store.
 */
#include "numeric/LeastSquares.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>
#include <stdexcept>

namespace korlog {
namespace {
// Holds null before a successful fLsqStart and after fLsqRelease; the numeric functions
// dereference it without a test.
std::unique_ptr<LsqStore>& theStore() {
  static std::unique_ptr<LsqStore> store;
  return store;
}

// Covariance worker: variance x U^-1 D^-1 U^-T for the first nReq columns.
void formCovariance(LsqStore& s, int32_t nReq, double variance, double* covariance,
                    double* stdErrors) {
  // The extra element keeps the array non-empty when nReq is 1 and the strict triangle has no
  // entries.
  std::vector<double> inverse(static_cast<size_t>(nReq) * (nReq - 1) / 2 + 1);
  fLsqInverse(nReq, inverse.data());
  // Packed strict upper triangle of nReq columns, row by row, with inverse(i, i) = 1.
  auto rowStart = [nReq](int32_t row) { return static_cast<int64_t>(row) * nReq - static_cast<int64_t>(row) * (row + 1) / 2; };
  auto inv = [&](int32_t row, int32_t col) {
    return row == col ? 1.0 : inverse[rowStart(row) + (col - row - 1)];
  };
  int64_t pos = 0;
  for (int32_t row = 0; row < nReq; ++row) {
    for (int32_t col = row; col < nReq; ++col) {
      double total = 0.0;
      // The sum starts at col because the inverse is upper triangular: inv(col, k) is zero for k
      // below col.
      for (int32_t k = col; k < nReq; ++k) total += inv(row, k) * inv(col, k) / s.rowScale[k];
      covariance[pos] = total * variance;
      if (row == col) stdErrors[row] = std::sqrt(covariance[pos]);
      ++pos;
    }
  }
}

// Checks shared by the two covariance entries; 0 when the covariance can be formed.
int32_t covarianceCheck(const LsqStore& s, int32_t nReq, int32_t covSize) {
  if (nReq < 1 || nReq > s.columns) return 4;
  if (static_cast<int64_t>(covSize) < static_cast<int64_t>(nReq) * (nReq + 1) / 2) return 1;
  // Later rows overwrite earlier ones, so the last vanishing pivot is reported: rows 2 and 4
  // (1-based) give -4.
  int32_t status = 0;
  for (int32_t row = 0; row < nReq; ++row)
    if (std::fabs(s.rowScale[row]) < kLsqTiny) status = -(row + 1);
  return status;
}
}  // namespace

const LsqStore* lsqStore() { return theStore().get(); }

bool fLsqStart(int32_t nVars, bool fitConstant) {
  // The old store goes first, so a failed start leaves none, and its memory is free before the new
  // request.
  theStore().reset();
  const int64_t columns = static_cast<int64_t>(nVars) + (fitConstant ? 1 : 0);
  if (columns < 0 || columns > INT32_MAX) return false;
  try {
    auto s = std::make_unique<LsqStore>();
    const int32_t nc = static_cast<int32_t>(columns);
    s->columns = nc;
    // The triangle first: a request too large for it fails before the rest is touched.
    s->upperR.assign(static_cast<size_t>(columns * (columns - 1) / 2), 0.0);
    s->rowScale.assign(nc, 0.0);
    s->rowStart.resize(nc);
    for (int32_t i = 0; i < nc; ++i)
      s->rowStart[i] = static_cast<int64_t>(i) * nc - static_cast<int64_t>(i) * (i + 1) / 2;
    s->projection.assign(nc, 0.0);
    s->tolerance.assign(nc, 0.0);
    s->residualSS.assign(nc, 0.0);
    // Published only once each array is allocated, so a half-built store cannot be seen.
    theStore() = std::move(s);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
}

// Rotates one observation into the factor without square roots, overwriting row. Into an empty
// first row, weight 1 and x = 2 give D = 4, cbar = 0 and sbar = 0.5: U takes xk / 2, projection
// takes y / 2, and the weight left is 0.
void fLsqInclude(double weight, double* row, double y) {
  LsqStore& s = *theStore();
  ++s.nObs;
  s.residualSet = false;
  double w = weight;
  const int32_t nc = s.columns;
  for (int32_t i = 0; i < nc; ++i) {
    // No weight is left to pass on, so the later rows and errorSS stay unchanged; the observation
    // has already been counted.
    if (std::fabs(w) < kLsqTiny) return;
    const double xi = row[i];
    if (std::fabs(xi) < kLsqTiny) continue;
    const double di = s.rowScale[i];
    const double dpi = di + w * xi * xi;
    const double cbar = di / dpi;
    const double sbar = w * xi / dpi;
    w = cbar * w;
    s.rowScale[i] = dpi;
    double* r = s.upperR.data() + s.rowStart[i];
    for (int32_t k = i + 1; k < nc; ++k, ++r) {
      const double xk = row[k];
      // Must precede the update of U, since it needs the old entry; xk in turn keeps the old row
      // value for that update.
      row[k] = xk - xi * *r;
      *r = cbar * *r + sbar * xk;
    }
    const double yk = y;
    y = yk - xi * s.projection[i];
    s.projection[i] = cbar * s.projection[i] + sbar * yk;
  }
  // What remains of y after the rotations is the part the columns do not explain.
  s.errorSS += w * y * y;
}

// Elimination on the packed upper triangle, diagonal included. Gram 4, 2, 3 with moments 8, 7
// gives pivot 4 and theta 2, then pivot 3 - 0.5 x 2 = 2 and theta (7 - 2 x 2) / 2 = 1.5.
bool fLsqFromCrossProduct(const double* gram, const double* moments, double yy, int32_t nObs) {
  LsqStore& s = *theStore();
  const int32_t nc = s.columns;
  auto at = [nc](int32_t row) { return static_cast<int64_t>(row) * nc - static_cast<int64_t>(row) * (row - 1) / 2; };
  // gram = U' D U with U unit upper: row i's pivot, then its multiples taken off the rows below.
  std::vector<double> a(gram, gram + at(nc));
  std::vector<double> b(moments, moments + nc);
  std::vector<double> scale(nc), theta(nc);
  double explained = 0.0;
  for (int32_t i = 0; i < nc; ++i) {
    const double* ri = a.data() + at(i);  // ri[c - i] is (i, c)
    const double pivot = ri[0];
    // Measured against the column's original diagonal, so its units do not matter. The negated
    // comparison also rejects NaN, and returning here leaves the store as it was.
    if (!(pivot > kLsqGramPivotFloor * gram[at(i)])) return false;
    scale[i] = pivot;
    theta[i] = b[i] / pivot;
    explained += pivot * theta[i] * theta[i];
    for (int32_t j = i + 1; j < nc; ++j) {
      const double u = ri[j - i] / pivot;
      double* rj = a.data() + at(j);
      for (int32_t c = j; c < nc; ++c) rj[c - j] -= u * ri[c - i];
      b[j] -= ri[j - i] * theta[i];
    }
  }
  for (int32_t i = 0; i < nc; ++i) {
    s.rowScale[i] = scale[i];
    s.projection[i] = theta[i];
    const double* ri = a.data() + at(i);
    for (int32_t c = i + 1; c < nc; ++c) s.r(i, c) = ri[c - i] / scale[i];
  }
  s.nObs = nObs;
  // Rounding can push the difference slightly below zero on a near-exact fit.
  s.errorSS = std::max(yy - explained, 0.0);
  s.residualSet = false;
  s.toleranceSet = false;
  return true;
}

void fLsqTolerances(double factor) {
  LsqStore& s = *theStore();
  const double eps = std::fmax(std::fabs(factor), kLsqToleranceFactor);
  const int32_t nc = s.columns;
  std::vector<double> scale(nc);
  for (int32_t i = 0; i < nc; ++i) scale[i] = std::sqrt(std::fabs(s.rowScale[i]));
  for (int32_t col = 0; col < nc; ++col) {
    // The tolerance scales with the column's absolute sum in the factor, each row weighted by the
    // root of its pivot.
    double total = scale[col];
    for (int32_t row = 0; row < col; ++row) total += std::fabs(s.r(row, col)) * scale[row];
    s.tolerance[col] = eps * total;
  }
  s.toleranceSet = true;
}

void fLsqSingular(bool* lindep, int32_t* status) {
  LsqStore& s = *theStore();
  const int32_t nc = s.columns;
  std::vector<double> scale(nc);
  for (int32_t i = 0; i < nc; ++i) scale[i] = std::sqrt(std::fabs(s.rowScale[i]));
  if (!s.toleranceSet) fLsqTolerances();
  *status = 0;
  std::vector<double> x(nc);
  for (int32_t col = 0; col < nc; ++col) {
    lindep[col] = false;
    // Equality counts as dependent, so an all-zero column, with scale and tolerance both 0, is
    // flagged.
    if (scale[col] > s.tolerance[col]) continue;
    lindep[col] = true;
    // Here the status counts columns, so two dependent ones give -2; in fLsqCoefficients a
    // negative status names a column.
    --*status;
    if (col < nc - 1) {
      // Fold the dependent row into the later ones so the rest of the factor stays exact.
      std::fill(x.begin(), x.begin() + col + 1, 0.0);
      double* r = s.upperR.data() + s.rowStart[col];
      for (int32_t k = col + 1; k < nc; ++k, ++r) {
        x[k] = *r;
        *r = 0.0;
      }
      const double y = s.projection[col];
      const double weight = s.rowScale[col];
      s.rowScale[col] = 0.0;
      s.projection[col] = 0.0;
      fLsqInclude(weight, x.data(), y);
      // fLsqInclude counted the folded row as a new observation, which it is not.
      --s.nObs;
    } else {
      // The last column has no later row to fold into, so its share goes straight to the error
      // sum.
      s.errorSS += s.rowScale[col] * s.projection[col] * s.projection[col];
    }
  }
}

void fLsqCoefficients(double* beta, int32_t nReq, int32_t* status) {
  LsqStore& s = *theStore();
  if (nReq < 1 || nReq > s.columns) {
    *status = 4;
    return;
  }
  *status = 0;
  if (!s.toleranceSet) fLsqTolerances();
  // Back substitution from the last requested column: projections 2, 1.5 and U(0, 1) = 0.5 give
  // 1.5, then 2 - 0.5 x 1.5 = 1.25.
  for (int32_t i = nReq - 1; i >= 0; --i) {
    if (std::sqrt(s.rowScale[i]) < s.tolerance[i]) {
      beta[i] = 0.0;
      s.rowScale[i] = 0.0;
      *status = -(i + 1);
      continue;
    }
    double b = s.projection[i];
    const double* r = s.upperR.data() + s.rowStart[i];
    for (int32_t j = i + 1; j < nReq; ++j, ++r) b -= *r * beta[j];
    beta[i] = b;
  }
}

void fLsqResidualSS() {
  LsqStore& s = *theStore();
  const int32_t nc = s.columns;
  if (nc > 0) {
    // Entry i is the residual sum with the first i + 1 columns fitted. With errorSS 5, last pivot
    // 2 and projection 1.5, the entry before the last is 5 + 2 x 2.25 = 9.5.
    s.residualSS[nc - 1] = s.errorSS;
    for (int32_t i = nc - 2; i >= 0; --i)
      s.residualSS[i] = s.residualSS[i + 1] + s.rowScale[i + 1] * s.projection[i + 1] * s.projection[i + 1];
  }
  s.residualSet = true;
}

void fLsqInverse(int32_t nReq, double* inverse) {
  LsqStore& s = *theStore();
  auto rowStart = [nReq](int32_t row) { return static_cast<int64_t>(row) * nReq - static_cast<int64_t>(row) * (row + 1) / 2; };
  // Row by row from the bottom: inv(r, c) = -U(r, c) - sum over r < k < c of U(r, k) inv(k, c).
  for (int32_t row = nReq - 2; row >= 0; --row) {
    // Going upwards, the rows below are already inverted. U(0, 1) = 2, U(1, 2) = 3 and U(0, 2) = 4
    // give inv(0, 2) = -2 x -3 - 4 = 2.
    for (int32_t col = nReq - 1; col > row; --col) {
      double total = 0.0;
      for (int32_t k = row + 1; k < col; ++k)
        total -= s.r(row, k) * inverse[rowStart(k) + (col - k - 1)];
      inverse[rowStart(row) + (col - row - 1)] = total - s.r(row, col);
    }
  }
}

void fLsqCovariance(int32_t nReq, double* variance, double* covariance, int32_t covSize,
                    double* stdErrors, int32_t* status) {
  LsqStore& s = *theStore();
  *status = covarianceCheck(s, nReq, covSize);
  if (*status != 0) return;
  // The variance divides by nObs - nReq, which must be positive.
  if (s.nObs <= nReq) {
    *status = 2;
    return;
  }
  if (!s.residualSet) fLsqResidualSS();
  *variance = s.residualSS[nReq - 1] / (s.nObs - nReq);
  formCovariance(s, nReq, *variance, covariance, stdErrors);
}

void fLsqUnitCovariance(int32_t nReq, double* covariance, int32_t covSize, double* stdErrors,
                        int32_t* status) {
  LsqStore& s = *theStore();
  *status = covarianceCheck(s, nReq, covSize);
  if (*status != 0) return;
  formCovariance(s, nReq, 1.0, covariance, stdErrors);
}

void fLsqRelease() { theStore().reset(); }

}  // namespace korlog
