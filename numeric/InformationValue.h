#pragma once
// Information value of one field against a two-class target.
//
// fInformationValue and fMarginalInformationValue bin the field by rank, once from the
// lowest value up and once from the highest down, and average the two passes. A bin
// never parts equal values, the missing value gets bins of its own, a bin of one class
// so far does not end between two patterns of that class, and otherwise a bin closes
// once it holds (k - missing) div nBins patterns (at least 2) while bins are left;
// nBins <= 0 gives one bin per distinct value.
#include "numeric/Frame.h"

// Result: the information value, -999.0 (fewer than 2 usable patterns, or a group or
// field that names nothing) or 2.0 (one class has no usable pattern; callers test for it).
// usableCount is always written; missingShare and the tables only with a value.
// Bin tables are (9, maxRows, fields), the block of column `field` written; each bin
// holds: true share, value at the middle position, IV term, smallest and largest value,
// size, weight of evidence, and the ends of WoE +/- its standard error nearer to and
// farther from zero.
KORLOG_API double fInformationValue(const int32_t* memberColumn, const int32_t* reserved2,
                                    const int32_t* memberFlags, const double* patterns,
                                    const double* targets, const int32_t* nPatterns,
                                    const int32_t* reserved7, const int32_t* reserved8,
                                    const int32_t* field, const int32_t* missingCode,
                                    const int32_t* trueValue, const int32_t* falseValue,
                                    const int32_t* nBins, double* missingShare,
                                    double* binTableUp, double* binTableDown,
                                    const int32_t* maxRows, int32_t* usableCount);

// fInformationValue over a group handed over as its members' records (1-based into column
// and targets, nPatterns long), nMembers of them in the order of the field's values, equal
// values by record number, as a stable ranking of the group gives them: the same result and
// tables (written at block `field`), and only the members' values and classes are gathered
// (members out of that order, as with a NaN, are ranked first). A record outside
// 1..nPatterns answers -999.0 with usableCount 0.
KORLOG_API double fInformationValueOrdered(const int32_t* records, const int32_t* nMembers, const double* column,
                                           const double* targets, const int32_t* nPatterns, const int32_t* field,
                                           const int32_t* missingCode, const int32_t* trueValue,
                                           const int32_t* falseValue, const int32_t* nBins, double* missingShare,
                                           double* binTableUp, double* binTableDown, const int32_t* maxRows,
                                           int32_t* usableCount);

// Result: the marginal information value (how far the field's weight of evidence still
// departs from what the model's probabilities predict, bin by bin), or -999.0. The
// field's plain information value goes to informationValue. mivTable is
// (tableFields, 4, rows); column tableField receives, per stored bin, the middle value,
// the WoE difference and the true and false counts: the upward pass's bins first, then
// the downward pass's, at most maxBins of each. The averages use every bin.
KORLOG_API double fMarginalInformationValue(
    const double* modelProbabilities, const int32_t* memberColumn, const int32_t* reserved3,
    const int32_t* memberFlags, const double* patterns, const double* targets,
    const int32_t* nPatterns, const int32_t* reserved8, const int32_t* field,
    const int32_t* missingCode, const int32_t* trueValue, const int32_t* falseValue,
    const int32_t* nBins, const int32_t* maxBins, double* informationValue, double* mivTable,
    const int32_t* tableField, const int32_t* tableFields);

// Categorical purity (0..1) of the field's distinct values, the missing value one of
// them: sum over categories of (c / k) (1 - 2 min(t, f) / c)^2; or -999.0.
KORLOG_API double fCatIV(const double* patterns, const double* targets, const int32_t* nPatterns,
                         const int32_t* nFields, const int32_t* field, const int32_t* missingCode,
                         const int32_t* trueValue, const int32_t* falseValue);
