#pragma once
// Column statistics of a pattern matrix (nPatterns x nFields, pattern index fastest) or of
// the single output column (the routines ending in "Out"): extremes, mean and spread with
// missing counts, distinct values with mode and median, and frequency tables.
//
// An entry is missing when it equals missingCode converted to double (the callers pass -2);
// every other value is present. Divisors are not checked: a column without present values
// gets NaN for its mean and -0.0 for its deviation, one present value NaN for the deviation.
//
// The sorting routines take three caller-owned work arrays of nPatterns elements
// (workValues, workSorted: double; workRanks: int32) that hold, on return, the last column
// examined, that column sorted and its ranks. When the ranking's own work storage cannot be
// had they return, leaving the outputs of the columns not yet done untouched.
#include "numeric/Frame.h"

KORLOG_API void FvarMaxMin(const double* patterns, const int32_t* nPatterns, const int32_t* nFields,
                           const int32_t* missingCode, double* maxima, double* minima);
KORLOG_API void FvarMaxMinOut(const double* outputValues, const int32_t* nPatterns, const int32_t* unused,
                              const int32_t* missingCode, double* maximum, double* minimum);

// Counts are stored as doubles; the deviation is the sample one (divisor present - 1).
KORLOG_API void FvarMean(const double* patterns, const int32_t* nPatterns, const int32_t* nFields,
                         const int32_t* missingCode, double* means, double* presentCounts, double* missingCounts,
                         double* percentMissing, double* percentPresent, double* standardDeviations);
KORLOG_API void FvarMeanOut(const double* outputValues, const int32_t* nPatterns, const int32_t* unused,
                            const int32_t* missingCode, double* mean, double* presentCount, double* missingCount,
                            double* percentMissing, double* percentPresent, double* standardDeviation);

// Distinct present values, the mode (the smallest of equally frequent values) with its
// frequency, and the median (the upper middle for an even count; missingCode when no value
// is present).
KORLOG_API void FvarDistinct(double* workValues, double* workSorted, int32_t* workRanks, const double* patterns,
                             const int32_t* nPatterns, const int32_t* nFields, const int32_t* missingCode,
                             int32_t* distinctCounts, double* modes, int32_t* modeFrequencies, double* medians);
KORLOG_API void FvarDistinctOut(double* workValues, double* workSorted, int32_t* workRanks,
                                const double* outputValues, const int32_t* nPatterns, const int32_t* unused,
                                const int32_t* missingCode, int32_t* distinctCount, double* mode,
                                int32_t* modeFrequency, double* median);
// Distinct present values of column field (1-based).
KORLOG_API int32_t FvarDistinct1(double* workValues, double* workSorted, int32_t* workRanks, const double* patterns,
                                 const int32_t* nPatterns, const int32_t* unused, const int32_t* missingCode,
                                 const int32_t* field);

// Frequency table of column field: its runs of equal values (the missing code included, as
// any value) in ascending order go to column field of distinctValues and counts, both
// limit x fields. Returns the number of runs, or -1 when there are more than limit.
KORLOG_API int32_t DistinctNumericCount(double* workValues, double* workSorted, int32_t* workRanks,
                                        const int32_t* limit, const int32_t* field, const int32_t* unused,
                                        const int32_t* nPatterns, const double* patterns, double* distinctValues,
                                        int32_t* counts, const int32_t* unusedMissingCode);

// Texts compare over this many characters; each entry of an output text array holds that
// many and the terminating NUL.
constexpr int32_t kTextFieldLength = 256;
constexpr int32_t kTextEntryBytes = kTextFieldLength + 1;

// Frequency table of the texts in column `column` of texts (nRows rows; its first column is
// numbered firstColumn). Texts compare as 256-character blank-padded fields. The k-th
// distinct text, in order of first appearance and without trailing blanks, is written to
// entry k-1 of distinctTexts (limit entries of kTextEntryBytes); its count is added to
// counts[(k - 1) + limit * (column - firstColumn)] (not cleared first). Returns the number
// of distinct texts, or -1 as soon as there would be more than limit. Scalars by value.
KORLOG_API int32_t DistinctTextCount(int32_t limit, int32_t column, const char* const* texts, const int32_t* nRows,
                                     char* distinctTexts, int32_t* counts, int32_t firstColumn,
                                     const int32_t* unused);
