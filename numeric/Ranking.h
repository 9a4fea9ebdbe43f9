#pragma once
// Ranking: the permutation that lists an array in ascending order, stable on ties.
#include "numeric/Frame.h"

// ranks[0..n-1] receive the 1-based indexes of values in ascending order; equal values keep
// the order of their indexes. n <= 0 writes nothing. When work storage cannot be had the
// routine returns with ranks untouched (a caller that must know pre-fills ranks with 0,
// which no ranking contains).
KORLOG_API void MRGRNK(const double* values, int32_t* ranks, const int32_t* n);
KORLOG_API void MRGRNKlong(const int32_t* values, int32_t* ranks, const int32_t* n);
