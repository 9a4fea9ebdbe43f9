#pragma once
// Gini measures through libkorLog.so, bound by name on first use (throws MissingRoutine).
// Arrays shorter than their stated sizes throw std::invalid_argument before any call.
// Results keep the library's sentinels (-99, -999, -998, -997); outputs are 0 then.
#include <cstdint>
#include <span>

namespace korlog_facade {

struct GiniKs {
  double gini = 0.0;
  double ksStatistic = 0.0;
  double ksSplit = 0.0;
};
// One class code per score, at most two distinct codes; the larger is the true class.
GiniKs GiniF1(std::span<const double> scores, std::span<const int32_t> classes);

// memberFlags: nPatterns x at least memberColumn, pattern index fastest.
double GiniLog(int32_t memberColumn, std::span<const int32_t> memberFlags, std::span<const double> scores,
               std::span<const double> targets, int32_t missingCode = -2, int32_t trueValue = 1,
               int32_t falseValue = -1);

struct FieldSeparation {
  double gini = 0.0;
  double informationValue = 0.0;
  double ksStatistic = 0.0;
  double ksSplit = 0.0;
  double lift1 = 0.0;
  double lift2 = 0.0;
};
// patterns: targets.size() x at least field, pattern index fastest.
FieldSeparation GiniF(std::span<const double> patterns, std::span<const double> targets, int32_t field,
                      int32_t nBins = 10, int32_t missingCode = -2, int32_t trueValue = 1, int32_t falseValue = -1);

}  // namespace korlog_facade
