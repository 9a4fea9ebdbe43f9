#pragma once
// R squared and the chi-squared distribution function through libkorLog.so, bound by name
// on first use (throws MissingRoutine).
#include <cstdint>
#include <span>

namespace korlog_facade {
// patterns is nPatterns x nFields, pattern index fastest; targets has nPatterns values
// (a column number above nFields means the targets). A shorter matrix or target vector
// throws std::invalid_argument. correlationKind 1: values, otherwise ranks.
double RSquaredF(std::span<const double> patterns, std::span<const double> targets, int32_t nPatterns,
                 int32_t nFields, int32_t columnA, int32_t columnB, int32_t missingCode, int32_t correlationKind = 1);
double chi_squared(int32_t degreesOfFreedom, double chiSquare);
}  // namespace korlog_facade
