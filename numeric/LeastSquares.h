#pragma once
// Weighted linear least squares by incremental orthogonal reduction (square-root-free
// Givens rotations, one observation at a time). Internal to korLog: flogistic runs one
// factorisation per iteration of its reweighted fit and fRemoveSingularities one to find
// dependent columns. There is one store for the whole library, so one factorisation at a
// time; the routine that starts one releases it before it returns.
#include "numeric/Internal.h"

#include <cstdint>
#include <vector>

namespace korlog {

// Below this a weight, a value or a scale factor counts as zero.
constexpr double kLsqTiny = 2.2250738585072014e-307;
// Default tolerance factor for the singularity tests: ten machine epsilons.
constexpr double kLsqToleranceFactor = 2.220446049250313e-15;

// Smallest share of its diagonal a cross-product's pivot may keep (1 - R^2 of the column on
// those before it): about half the double digits still stand in the factor.
constexpr double kLsqGramPivotFloor = 1e-6;

struct LsqStore {
  int32_t columns = 0;            // variables, plus 1 when a constant is fitted (column 0)
  int32_t nObs = 0;               // observations included
  std::vector<double> rowScale;   // squares of the usual factor's diagonal
  std::vector<double> upperR;     // strict upper triangle of the unit factor, row by row
  std::vector<int64_t> rowStart;  // where each row of upperR begins (0-based)
  std::vector<double> projection; // the response projected on the factor's rows
  double errorSS = 0.0;
  std::vector<double> tolerance;
  std::vector<double> residualSS; // residual sum of squares after the first i + 1 columns
  bool toleranceSet = false;
  bool residualSet = false;

  double& r(int32_t row, int32_t col) { return upperR[rowStart[row] + (col - row - 1)]; }
};

// The library-wide store, or nullptr when none is allocated (tests read it).
KORLOG_INTERNAL const LsqStore* lsqStore();

// New empty store of nVars (+ 1 with a constant) columns, freeing any earlier one.
// False when its storage could not be obtained; then no store exists.
KORLOG_INTERNAL bool fLsqStart(int32_t nVars, bool fitConstant);
// Adds one weighted observation; row holds `columns` values and is overwritten.
KORLOG_INTERNAL void fLsqInclude(double weight, double* row, double y);
// Sets the started store's factor from a weighted cross-product instead of one observation
// at a time: gram is the upper triangle (with the diagonal, packed row by row) of
// sum w z z', moments sum w y z and yy sum w y^2, over nObs observations. The same factor
// to rounding while every pivot keeps more than kLsqGramPivotFloor of its diagonal; below
// that the squared conditioning costs digits, and then nothing is changed and false returned
// (the rotations are the way for such data).
KORLOG_INTERNAL bool fLsqFromCrossProduct(const double* gram, const double* moments, double yy, int32_t nObs);
// Per-column tolerances; a factor of 0 takes the default.
KORLOG_INTERNAL void fLsqTolerances(double factor = 0.0);
// Flags (lindep, one per column) and removes linear dependencies; status is minus the
// number of dependent columns.
KORLOG_INTERNAL void fLsqSingular(bool* lindep, int32_t* status);
// Coefficients of the first nReq columns: status 0, 4 (nReq out of range) or -i for the
// lowest column i (1-based) whose scale fell below its tolerance (its beta is 0).
KORLOG_INTERNAL void fLsqCoefficients(double* beta, int32_t nReq, int32_t* status);
KORLOG_INTERNAL void fLsqResidualSS();
// Covariance of the first nReq coefficients, packed row by row (upper triangle with the
// diagonal): status 0, 1 (covSize too small), 2 (no more observations than nReq) or -row
// for a row whose scale is zero.
KORLOG_INTERNAL void fLsqCovariance(int32_t nReq, double* variance, double* covariance,
                                    int32_t covSize, double* stdErrors, int32_t* status);
// The same covariance with the residual variance taken as 1, whatever the residuals.
KORLOG_INTERNAL void fLsqUnitCovariance(int32_t nReq, double* covariance, int32_t covSize,
                                        double* stdErrors, int32_t* status);
// Strict upper triangle of the inverse of the unit factor of the first nReq columns,
// packed row by row (nReq(nReq - 1) / 2 values).
KORLOG_INTERNAL void fLsqInverse(int32_t nReq, double* inverse);
KORLOG_INTERNAL void fLsqRelease();

}  // namespace korlog
