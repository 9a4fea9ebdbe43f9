#pragma once
// Logistic regression by stochastic gradient descent on the squared error, picking the
// two classes alternately, and scoring with logistic coefficients (intercept at 0).
#include "numeric/Frame.h"

KORLOG_API void flogisticbackprop(const int16_t* initCoefficients, const int16_t* probabilityScores,
                                  const int32_t* minimiseError, const int32_t* iterations,
                                  const int32_t* nPatterns, const double* patterns,
                                  const int32_t* nVars, const int32_t* targets,
                                  const void* reserved, double* coefficients, double* scores,
                                  double* learningRate, KorProgress progress);

KORLOG_API void fCalcLogisticBackProp(const int16_t* probabilityScores, const double* patterns,
                                      const int32_t* nPatterns, const int32_t* nVars,
                                      const double* coefficients, double* scores);
