#pragma once
// Logistic regression of grouped two-class data by iteratively reweighted least squares,
// and scoring with its coefficients (intercept at element 0).
#include "numeric/Frame.h"

namespace korlog {
// Statuses of flogistic beside 0 and the kernels' negative codes.
constexpr int32_t kLogisticTooFewGroups = 1;
constexpr int32_t kLogisticNegativeTrials = 2;
constexpr int32_t kLogisticNegativeSuccesses = 3;
constexpr int32_t kLogisticSuccessesAboveTrials = 4;
constexpr int32_t kLogisticNoRange = 5;
constexpr int32_t kLogisticDependent = 6;
constexpr int32_t kLogisticDiverging = 7;
constexpr int32_t kLogisticOutOfMemory = 8;
constexpr int32_t kLogisticTooManyHalvings = 9;
}  // namespace korlog

KORLOG_API void flogistic(const int32_t* maxIterations, const int32_t* nPatterns,
                          const double* patterns, const int32_t* nVars, const int32_t* successes,
                          const int32_t* trials, double* chiSquared, double* deviance,
                          int32_t* degreesOfFreedom, double* coefficients, double* stdErrors,
                          int32_t* status, double* fitted, int32_t* badVariable,
                          int16_t* dependent, KorProgress progress);

KORLOG_API void fCalcLogistic(const double* patterns, const int32_t* nPatterns,
                              const int32_t* nVars, const double* coefficients, double* scores);
