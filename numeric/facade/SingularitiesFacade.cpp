/*
 * Finds dependent columns and removes flagged ones from matrices held by the caller. Each wrapper
 * checks its arrays, calls the library on the caller's memory and returns the new column count or
 * a result code. The dependent flags of fRemoveSingularities mark a column with a nonzero value,
 * as the remove flags of the other routines do. Running out of memory is reported in the result,
 * not thrown.
 */
#include "numeric/facade/SingularitiesFacade.h"
#include "numeric/facade/Bind.h"

#include "numeric/korLog.h"
#include "platform/Library.h"

#include <algorithm>
#include <stdexcept>


namespace korlog_facade {
namespace {
// The column count is 64 bits wide so that a caller can add the constant column to nVars without
// overflow.
void checkMatrix(size_t size, int32_t nPatterns, int64_t columns) {
  if (nPatterns < 0 || columns < 0 || size < static_cast<size_t>(nPatterns) * static_cast<size_t>(columns))
    throw std::invalid_argument("pattern matrix smaller than its stated size");
}
void checkFlags(std::span<const int16_t> remove, int32_t nColumns) {
  if (nColumns > 0 && remove.size() < static_cast<size_t>(nColumns))
    throw std::invalid_argument("fewer column flags than columns");
}
// A flag of 0 keeps its column and any other value drops it: {1, 0, 0} keeps 2. The flags must be
// checked for length first, as the loop reads nColumns of them.
int32_t keptColumns(std::span<const int16_t> remove, int32_t nColumns) {
  int32_t kept = 0;
  for (int32_t c = 0; c < nColumns; ++c) kept += remove[c] == 0;
  return kept;
}
}  // namespace

SingularityRemoval fRemoveSingularities(int32_t constantColumns, std::span<double> patterns, int32_t nPatterns,
                                        int32_t nVars, bool compact, KorProgress progress) {
  KOR_BIND(fRemoveSingularities);
  if (constantColumns != 0 && constantColumns != 1) throw std::invalid_argument("constantColumns is 0 or 1");
  checkMatrix(patterns.size(), nPatterns, static_cast<int64_t>(nVars) + constantColumns);
  SingularityRemoval result;
  // The library updates this copy through its address, so it must hold the stated count before the
  // call.
  result.nVars = nVars;
  // The clamp keeps a negative nVars from becoming a huge vector size.
  result.dependent.assign(std::max(nVars, 0), korlog::kFalse);
  const int16_t pack = compact ? korlog::kTrue : korlog::kFalse;
  int16_t outOfMemory = korlog::kFalse;
  fn(&constantColumns, &nPatterns, patterns.data(), &result.nVars, result.dependent.data(), &pack, &outOfMemory,
     progress);
  result.outOfMemory = outOfMemory != korlog::kFalse;
  return result;
}

namespace {
// Both shuffle routines take the same arguments, so they share this body and differ only in the
// bound function passed in.
template <typename Fn>
FieldShuffle shuffleFields(Fn* fn, std::span<double> patterns, int32_t nPatterns, int32_t nColumns,
                           std::span<const int16_t> remove) {
  checkMatrix(patterns.size(), nPatterns, std::max(nColumns, 0));
  checkFlags(remove, nColumns);
  FieldShuffle result;
  result.nColumns = nColumns;
  int16_t outOfMemory = korlog::kFalse;
  fn(&nPatterns, patterns.data(), &result.nColumns, remove.data(), &outOfMemory);
  result.outOfMemory = outOfMemory != korlog::kFalse;
  return result;
}
}  // namespace

FieldShuffle fShuffleFieldsA(std::span<double> patterns, int32_t nPatterns, int32_t nColumns,
                             std::span<const int16_t> remove) {
  KOR_BIND(fShuffleFieldsA);
  return shuffleFields(fn, patterns, nPatterns, nColumns, remove);
}

FieldShuffle fShuffleFields(std::span<double> patterns, int32_t nPatterns, int32_t nColumns,
                            std::span<const int16_t> remove) {
  KOR_BIND(fShuffleFields);
  return shuffleFields(fn, patterns, nPatterns, nColumns, remove);
}

double fRemoveField(std::span<const double> source, std::span<double> destination, int32_t nPatterns,
                    int32_t nColumns, int32_t expectedKept, std::span<const int16_t> remove) {
  KOR_BIND(fRemoveField);
  checkMatrix(source.size(), nPatterns, std::max(nColumns, 0));
  checkFlags(remove, nColumns);
  // The destination is sized by the flags, not by expectedKept: 2 patterns with flags {1, 0, 0}
  // need 4 values.
  checkMatrix(destination.size(), nPatterns, keptColumns(remove, nColumns));
  return fn(source.data(), destination.data(), &nPatterns, &nColumns, &expectedKept, remove.data());
}

}  // namespace korlog_facade
