#pragma once
// Column removal through libkorLog.so, bound by name on first use (throws
// MissingRoutine). Matrices are nPatterns x columns, pattern index fastest; remove holds
// one flag per column (0 keeps it). Short arrays throw std::invalid_argument.
#include "numeric/Frame.h"

#include <cstdint>
#include <span>
#include <vector>

namespace korlog_facade {

struct SingularityRemoval {
  int32_t nVars = 0;               // variables kept after a packing, else as given
  std::vector<int16_t> dependent;  // -1 for each variable found dependent
  bool outOfMemory = false;
};
// patterns holds nVars variables and, with constantColumns 1, a constant column after them.
SingularityRemoval fRemoveSingularities(int32_t constantColumns, std::span<double> patterns, int32_t nPatterns,
                                        int32_t nVars, bool compact, KorProgress progress = nullptr);

struct FieldShuffle {
  int32_t nColumns = 0;
  bool outOfMemory = false;
};
// Keeps the old values after the kept columns.
FieldShuffle fShuffleFieldsA(std::span<double> patterns, int32_t nPatterns, int32_t nColumns,
                             std::span<const int16_t> remove);
// Sets the columns after the kept ones to 0.
FieldShuffle fShuffleFields(std::span<double> patterns, int32_t nPatterns, int32_t nColumns,
                            std::span<const int16_t> remove);
// 1.0 when the number kept differs from expectedKept; destination must hold the kept columns.
double fRemoveField(std::span<const double> source, std::span<double> destination, int32_t nPatterns,
                    int32_t nColumns, int32_t expectedKept, std::span<const int16_t> remove);

}  // namespace korlog_facade
