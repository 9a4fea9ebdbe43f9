#pragma once
// Two-class logistic regression by maximum likelihood with a BFGS quasi-Newton method:
// exact Newton steps along the search line, damping of coefficients that grow too large,
// and the coefficients of the highest log-likelihood seen returned.
#include "numeric/Frame.h"
#include "numeric/Internal.h"

#include <cstddef>
#include <vector>

namespace korlog {
// Statuses of fLOG_BFGS.
constexpr int32_t kBfgsConverged = 0;
constexpr int32_t kBfgsOutOfMemory = 1;
constexpr int32_t kBfgsMoreThanTwoClasses = 2;
constexpr int32_t kBfgsMarginTooHigh = 3;
constexpr int32_t kBfgsMarginTooLow = 4;
constexpr int32_t kBfgsIterationLimit = 5;
constexpr int32_t kBfgsNoSpread = 6;
constexpr int32_t kBfgsProductRefused = -1;

// A dense matrix of doubles, column by column (a vector is one row or one column).
struct Matrix {
  int32_t rows = 0;
  int32_t cols = 0;
  std::vector<double> data;
  Matrix() = default;
  Matrix(int32_t r, int32_t c) : rows(r), cols(c), data(static_cast<size_t>(r) * c, 0.0) {}
  double& operator()(int32_t i, int32_t j) { return data[static_cast<size_t>(j) * rows + i]; }
  double operator()(int32_t i, int32_t j) const { return data[static_cast<size_t>(j) * rows + i]; }
};

// C = op(A) x op(B), op transposing when its flag is 1. Each element is summed over the
// inner index in ascending order from zero. 0 when done; 1, with C untouched, for a flag
// other than 0 or 1 or sizes that do not agree.
KORLOG_INTERNAL int32_t MatrixProduct(Matrix& C, const Matrix& A, int32_t transA, const Matrix& B,
                                      int32_t transB);
}  // namespace korlog

KORLOG_API void fLOG_BFGS(const int16_t* probabilityScores, const double* patterns,
                          const int32_t* targets, double* coefficients, const int32_t* nVars,
                          const int32_t* nPatterns, const double* ridge, int32_t* iterations,
                          int32_t* status, double* scores, KorProgress progress);
