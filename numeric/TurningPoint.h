#pragma once
// The turning-point finder: the knots of a response as a function of one field (where
// the field's range starts and ends, local maxima and minima, and where a flat stretch
// starts to rise or fall), with the scanning window tuned until the number of knots
// fits maxKnots as closely as it can.
#include "numeric/Frame.h"

namespace korlog {
// Knot types in column 3 of the knot table.
enum class KnotType : int32_t { Start = 1, End = 2, Max = 3, Min = 4, Heave_up = 5, Heave_down = 6 };
}  // namespace korlog

// knotTable: maxKnots rows by 3 columns (field, position, type), row index fastest, in
// order of increasing position; rows the result does not fill keep the caller's values,
// and with no usable pair the table is left exactly as given. windowSize is in patterns,
// smoothing the percentage (1..100) of steps on each side that must agree, and
// noiseReduction the length of a moving average applied to the response (below 2: none).
// Arguments 6, 12 and 13 are not read. windowCallback receives the window before each
// scan and at the end, scanCallback the scan number, percentages of a scan and the
// number of scans; what they write is ignored.
KORLOG_API void FIND_TURNING_POINT(const int32_t* field, double* knotTable, const double* patterns,
                                   const double* response, const int32_t* nPatterns,
                                   const int32_t* reserved6, const int32_t* windowSize,
                                   const int32_t* smoothing, const int32_t* maxKnots,
                                   const int32_t* noiseReduction, const int32_t* missingCode,
                                   const char* reserved12, int32_t reserved13,
                                   KorProgress windowCallback, KorProgress scanCallback);
