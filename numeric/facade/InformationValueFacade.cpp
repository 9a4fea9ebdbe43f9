/*
 * Turns information value calls on spans and structs into calls on the library's pointer-only
 * routines. Each function binds its routine, checks span lengths against what the routine will
 * index, and passes scalars by address. Scalar outputs come back in a result struct or as the
 * return value, while bin tables stay in the caller's buffers and are written in place. Because a
 * call fills the block or column of one field, a caller can reuse one table across calls for
 * several fields.
 */
#include "numeric/facade/InformationValueFacade.h"
#include "numeric/facade/Bind.h"
#include "numeric/facade/Checks.h"

#include "numeric/korLog.h"
#include "platform/Library.h"

#include <climits>
#include <stdexcept>


namespace korlog_facade {
namespace {
// Column numbers are 1-based and the pattern index runs fastest, so column c ends at element n *
// c. A matrix therefore only has to reach the column named, not its full width: 100 targets,
// memberColumn 2 and field 5 need 200 flags and 500 pattern values. The length of targets sets n
// for both.
void requireField(const IvField& f) {
  const size_t n = f.targets.size();
  require(f.memberColumn >= 1 && f.field >= 1 && f.memberFlags.size() >= n * count(f.memberColumn) &&
          f.patterns.size() >= n * count(f.field));
}
}  // namespace

IvResult fInformationValue(const IvField& f, std::span<double> binTableUp, std::span<double> binTableDown,
                           int32_t maxRows) {
  KOR_BIND(fInformationValue);
  requireField(f);
  // The field is the slowest dimension, so the tables must reach through block `field`: maxRows 20
  // and field 3 need 9 * 20 * 3 = 540 values each.
  const size_t table = 9 * count(maxRows) * count(f.field);
  require(maxRows >= 0 && binTableUp.size() >= table && binTableDown.size() >= table);
  // The same zero goes by address to three parameters that callers of this facade cannot set.
  const int32_t n = static_cast<int32_t>(f.targets.size()), reserved = 0;
  IvResult r;
  r.value = fn(&f.memberColumn, &reserved, f.memberFlags.data(), f.patterns.data(), f.targets.data(), &n, &reserved,
               &reserved, &f.field, &f.missingCode, &f.trueValue, &f.falseValue, &f.nBins, &r.missingShare,
               binTableUp.data(), binTableDown.data(), &maxRows, &r.usableCount);
  return r;
}

IvResult fInformationValueOrdered(std::span<const int32_t> records, std::span<const double> column,
                                  std::span<const double> targets, const IvCodes& codes, int32_t field,
                                  std::span<double> binTableUp, std::span<double> binTableDown, int32_t maxRows) {
  KOR_BIND(fInformationValueOrdered);
  const size_t table = 9 * count(maxRows) * count(field);
  // One record number indexes both column and targets, so column must be at least as long as
  // targets. The length limits keep the casts to int32_t below exact. Keeping the record numbers
  // in range and in value order is the caller's duty.
  require(field >= 1 && maxRows >= 0 && binTableUp.size() >= table && binTableDown.size() >= table &&
          column.size() >= targets.size() && records.size() <= static_cast<size_t>(INT32_MAX) &&
          targets.size() <= static_cast<size_t>(INT32_MAX));
  const int32_t m = static_cast<int32_t>(records.size()), n = static_cast<int32_t>(targets.size());
  IvResult r;
  r.value = fn(records.data(), &m, column.data(), targets.data(), &n, &field, &codes.missingCode, &codes.trueValue,
               &codes.falseValue, &codes.nBins, &r.missingShare, binTableUp.data(), binTableDown.data(), &maxRows,
               &r.usableCount);
  return r;
}

MarginalIvResult fMarginalInformationValue(const IvField& f, std::span<const double> modelProbabilities,
                                           int32_t maxBins, std::span<double> mivTable, int32_t tableField,
                                           int32_t tableFields) {
  KOR_BIND(fMarginalInformationValue);
  requireField(f);
  // Here the table's field index runs fastest, so one column is spread over the whole table and
  // the full size is needed whichever column is written: 3 fields and maxBins 10 take 3 * 4 * 2 *
  // 10 = 240 values.
  require(modelProbabilities.size() >= f.targets.size() && tableField >= 1 && tableField <= tableFields &&
          mivTable.size() >= count(tableFields) * 4 * 2 * count(maxBins));
  const int32_t n = static_cast<int32_t>(f.targets.size()), reserved = 0;
  MarginalIvResult r;
  r.value = fn(modelProbabilities.data(), &f.memberColumn, &reserved, f.memberFlags.data(), f.patterns.data(),
               f.targets.data(), &n, &reserved, &f.field, &f.missingCode, &f.trueValue, &f.falseValue, &f.nBins,
               &maxBins, &r.informationValue, mivTable.data(), &tableField, &tableFields);
  return r;
}

double fCatIV(std::span<const double> patterns, std::span<const double> targets, int32_t field, int32_t missingCode,
              int32_t trueValue, int32_t falseValue) {
  KOR_BIND(fCatIV);
  require(field >= 1 && patterns.size() >= targets.size() * count(field));
  // The matrix is declared exactly `field` columns wide, which is as far as the check above
  // vouches for.
  const int32_t n = static_cast<int32_t>(targets.size()), fields = field;
  return fn(patterns.data(), targets.data(), &n, &fields, &field, &missingCode, &trueValue, &falseValue);
}

}  // namespace korlog_facade
