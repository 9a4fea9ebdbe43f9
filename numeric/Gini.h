#pragma once
// Gini measures: how well a score separates the two classes of a two-class target.
// Each ranks the usable patterns by score (ascending, stable), walks the cumulative-gains
// curve from the lowest score up and returns its accuracy ratio, folded so that a score
// ranking the true class low and one ranking it high give the same Gini. Ties are one
// trapezoid, so their order never matters.
//
// Results that cannot be formed:
//   -99.0   GiniF1: a third class code, or no work storage
//   -999.0  GiniLog, GiniF: fewer than 2 usable patterns (also a pattern group, field or
//           bin count that names nothing: it would read outside the caller's arrays)
//   -998.0  GiniLog: no usable true pattern
//   -997.0  GiniLog: no usable false pattern
// A negative result leaves every output argument as it was. A class absent among the
// usable patterns gives a Gini that is not a number (0/0), as the callers expect.
#include "numeric/Frame.h"

// The true class is the larger of the two codes; ksStatistic (0..1) is the largest gap
// between the classes' cumulative shares, ksSplit the score where it first occurs.
KORLOG_API double GiniF1(const double* scores, const int32_t* classes, const int32_t* nPatterns,
                         double* ksStatistic, double* ksSplit);

// The Gini of the patterns of one group (memberFlags(i, memberColumn) = 1) whose score
// and target are present and whose target is one of the two class codes.
KORLOG_API double GiniLog(const int32_t* memberColumn, const int32_t* reserved,
                          const int32_t* memberFlags, const double* scores, const double* targets,
                          const int32_t* nPatterns, const int32_t* missingCode,
                          const int32_t* trueValue, const int32_t* falseValue);

// The Gini of one field of the pattern matrix taken as the score, with the K-S statistic
// and split, an information value over about nBins bins (nBins below 1: -999.0), and the
// separation ratios at the lowest tenth (lift1) and at nine tenths (lift2) of the ranking
// (999.0 where a share is 0 or 100 per cent).
KORLOG_API double GiniF(const double* patterns, const double* targets, const int32_t* nPatterns,
                        const int32_t* nFields, const int32_t* field, const int32_t* reserved,
                        const int32_t* missingCode, const int32_t* trueValue,
                        const int32_t* falseValue, double* informationValue, const int32_t* nBins,
                        double* ksStatistic, double* ksSplit, double* lift1, double* lift2);
