#pragma once
// Distribution tables through libkorLog.so, bound by name on first use (throws
// MissingRoutine). Labels and counts are bins x nFields, bin index fastest.
#include <cstdint>
#include <span>
#include <vector>

namespace korlog_facade {
struct DistributionTable {
  std::vector<double> binLabels;
  std::vector<int32_t> binCounts;
};
// bins below 2 throws std::invalid_argument, as does a matrix shorter than stated.
DistributionTable FvarDistributions(std::span<const double> patterns, int32_t nPatterns, int32_t nFields,
                                    int32_t bins, int32_t missingCode);
DistributionTable FvarDistributionsOut(std::span<const double> values, int32_t bins, int32_t missingCode);
}  // namespace korlog_facade
