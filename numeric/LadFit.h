#pragma once
// Least-absolute-deviations straight line y = intercept + slope x through n points, by the
// two-point-basis simplex method of Applied Statistics algorithm AS 132.
#include "numeric/Frame.h"

constexpr int32_t kLadFitted = 0;
constexpr int32_t kLadNoDistinctX = 1;   // fewer than two points, or every x within 1e-6 of x(1)
constexpr int32_t kLadNoConvergence = 2; // the iteration bound was reached; the line may not be optimal

// x and y are read only. residuals (n) receives y - (intercept + slope x); nextList (n) is
// work storage. On a fault, sumAbsDeviations, intercept and slope are not written.
KORLOG_API void fsimlp(const int32_t* n, const double* x, const double* y, double* sumAbsDeviations,
                       double* intercept, double* slope, double* residuals, int32_t* iterationCount,
                       int32_t* nextList, int32_t* faultCode);
