#pragma once
// Model-quality measures: the squared correlation of two columns and the chi-squared
// distribution function.
#include "numeric/Frame.h"

// r squared of columns columnA and columnB (1-based) of patterns (nPatterns x nFields,
// pattern index fastest) over the patterns where neither value equals missingCode; a
// column number above nFields means targets. correlationKind 1 correlates the values, any
// other value their ranks. Fewer than 3 pairs, a column without spread, or a column number
// outside the matrix give 0.0: no linear relation can be measured there.
KORLOG_API double RSquaredF(const double* patterns, const double* targets, const int32_t* nPatterns,
                            const int32_t* nFields, const int32_t* columnA, const int32_t* columnB,
                            const int32_t* missingCode, const int32_t* correlationKind);

// P(X <= chiSquare) for X chi-squared with degreesOfFreedom; 0.0 for degrees of freedom or
// a value of 0 or less. Above 2000 degrees of freedom the Wilson-Hilferty normal
// approximation is used.
KORLOG_API double chi_squared(const int32_t* degreesOfFreedom, const double* chiSquare);
