#pragma once
// Ranking through libkorLog.so, bound by name on first use (throws MissingRoutine).
#include <cstdint>
#include <span>
#include <vector>

namespace korlog_facade {
// 1-based indexes of values in ascending order, ties in index order.
std::vector<int32_t> MRGRNK(std::span<const double> values);
std::vector<int32_t> MRGRNKlong(std::span<const int32_t> values);
}  // namespace korlog_facade
