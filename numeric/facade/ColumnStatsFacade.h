#pragma once
// Column statistics through libkorLog.so, bound by name on first use (throws
// MissingRoutine). Matrices are nPatterns x nFields, pattern index fastest; a matrix
// shorter than that throws std::invalid_argument before any call.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace korlog_facade {

struct MaxMin {
  double maximum = 0, minimum = 0;
};
struct ColumnMaxMin {
  std::vector<double> maxima, minima;
};
ColumnMaxMin FvarMaxMin(std::span<const double> patterns, int32_t nPatterns, int32_t nFields, int32_t missingCode);
MaxMin FvarMaxMinOut(std::span<const double> values, int32_t missingCode);

struct Mean {
  double mean = 0, presentCount = 0, missingCount = 0, percentMissing = 0, percentPresent = 0, standardDeviation = 0;
};
struct ColumnMeans {
  std::vector<double> means, presentCounts, missingCounts, percentMissing, percentPresent, standardDeviations;
};
ColumnMeans FvarMean(std::span<const double> patterns, int32_t nPatterns, int32_t nFields, int32_t missingCode);
Mean FvarMeanOut(std::span<const double> values, int32_t missingCode);

struct Distinct {
  int32_t distinctCount = 0;
  double mode = 0;
  int32_t modeFrequency = 0;
  double median = 0;
};
struct ColumnDistinct {
  std::vector<int32_t> distinctCounts;
  std::vector<double> modes;
  std::vector<int32_t> modeFrequencies;
  std::vector<double> medians;
};
ColumnDistinct FvarDistinct(std::span<const double> patterns, int32_t nPatterns, int32_t nFields, int32_t missingCode);
Distinct FvarDistinctOut(std::span<const double> values, int32_t missingCode);
int32_t FvarDistinct1(std::span<const double> patterns, int32_t nPatterns, int32_t field, int32_t missingCode);

// Runs of equal values of column field (1-based), ascending; result -1 when more than limit.
struct NumericTable {
  int32_t result = 0;
  std::vector<double> values;   // the first max(result, 0) rows of column field
  std::vector<int32_t> counts;
};
NumericTable DistinctNumericCount(std::span<const double> patterns, int32_t nPatterns, int32_t field, int32_t limit);

// Distinct texts of one column in order of first appearance, trailing blanks removed.
struct TextTable {
  int32_t result = 0;  // -1 when more than limit
  std::vector<std::string> texts;
  std::vector<int32_t> counts;
};
TextTable DistinctTextCount(const std::vector<std::string>& column, int32_t limit);

}  // namespace korlog_facade
