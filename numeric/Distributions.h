#pragma once
// Equal-width frequency tables per column: bins 1..B-1 split the present values between the
// column's smallest and largest present value (the last value bin also takes the maximum),
// bin B counts the missing entries. binLabels row k is the lower edge min + (k-1) x width.
// Labels and counts are B x nFields, bin index fastest. B below 2 writes nothing.
#include "numeric/Frame.h"

KORLOG_API void FvarDistributions(const double* patterns, const int32_t* nPatterns, const int32_t* nFields,
                                  const int32_t* bins, const int32_t* missingCode, double* binLabels,
                                  int32_t* binCounts);
KORLOG_API void FvarDistributionsOut(const double* outputValues, const int32_t* nPatterns, const int32_t* bins,
                                     const int32_t* missingCode, double* binLabels, int32_t* binCounts);
