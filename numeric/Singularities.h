#pragma once
// Removing columns from a caller's pattern-by-column matrix: the linearly dependent ones,
// or the ones the caller flags (flag 0 keeps a column, any other value removes it).
#include "numeric/Frame.h"

KORLOG_API void fRemoveSingularities(const int32_t* constantColumns, const int32_t* nPatterns,
                                     double* patterns, int32_t* nVars, int16_t* dependent,
                                     const int16_t* compact, int16_t* outOfMemory,
                                     KorProgress progress);

// Packs the kept columns from column 1; the columns after them keep their old values.
KORLOG_API void fShuffleFieldsA(const int32_t* nPatterns, double* patterns, int32_t* nColumns,
                                const int16_t* remove, int16_t* outOfMemory);
// The same packing, with the columns after the kept ones set to 0.
KORLOG_API void fShuffleFields(const int32_t* nPatterns, double* patterns, int32_t* nColumns,
                               const int16_t* remove, int16_t* outOfMemory);

// Copies the kept columns into destination; 1.0 when their number differs from
// expectedKept, else 0.0 (the copy is made either way).
KORLOG_API double fRemoveField(const double* source, double* destination,
                               const int32_t* nPatterns, const int32_t* nColumns,
                               const int32_t* expectedKept, const int16_t* remove);
