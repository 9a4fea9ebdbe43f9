#pragma once
// Information value through libkorLog.so, bound by name on first use (throws
// MissingRoutine). Arrays shorter than their stated sizes throw std::invalid_argument
// before any call. Results keep the library's sentinels (-999, and 2.0 for one class).
#include <cstdint>
#include <span>

namespace korlog_facade {

// The pattern group, the field and the codes of one call. memberFlags: nPatterns x at
// least memberColumn; patterns: nPatterns x at least field; both pattern index fastest.
struct IvField {
  int32_t memberColumn = 1;
  std::span<const int32_t> memberFlags;
  std::span<const double> patterns;
  std::span<const double> targets;  // nPatterns values
  int32_t field = 1;
  int32_t nBins = 10;  // 0 or less: one bin per distinct value
  int32_t missingCode = -2;
  int32_t trueValue = 1;
  int32_t falseValue = -1;
};

struct IvResult {
  double value = 0.0;
  double missingShare = 0.0;
  int32_t usableCount = 0;
};
// binTableUp and binTableDown: (9, maxRows, fields) with at least `field` blocks; the
// field's block is written.
IvResult fInformationValue(const IvField& f, std::span<double> binTableUp, std::span<double> binTableDown,
                           int32_t maxRows);

// The bin count and codes of IvField, for a call that names no group column or pattern matrix.
struct IvCodes {
  int32_t nBins = 10;  // 0 or less: one bin per distinct value
  int32_t missingCode = -2;
  int32_t trueValue = 1;
  int32_t falseValue = -1;
};
// fInformationValue over a group given as its records (1-based into column and targets),
// in the order of the column's values, equal values by record number: the same results; only
// the members' values and classes are gathered. Binned into the `field` block of the tables.
IvResult fInformationValueOrdered(std::span<const int32_t> records, std::span<const double> column,
                                  std::span<const double> targets, const IvCodes& codes, int32_t field,
                                  std::span<double> binTableUp, std::span<double> binTableDown, int32_t maxRows);

struct MarginalIvResult {
  double value = 0.0;
  double informationValue = 0.0;
};
// mivTable: (tableFields, 4, 2 maxBins); column tableField is written.
MarginalIvResult fMarginalInformationValue(const IvField& f, std::span<const double> modelProbabilities,
                                           int32_t maxBins, std::span<double> mivTable, int32_t tableField,
                                           int32_t tableFields);

double fCatIV(std::span<const double> patterns, std::span<const double> targets, int32_t field,
              int32_t missingCode = -2, int32_t trueValue = 1, int32_t falseValue = -1);

}  // namespace korlog_facade
