/*
 * Removes columns from a column-major matrix, either those a least-squares factorisation reports
 * as linearly dependent or those a flag array marks. The in-place routines share one packing step,
 * after which the freed tail may be zeroed; the copying routine runs its own loop and leaves its
 * source alone. The dependence route relies on a factor held elsewhere, which is started before
 * rows go in, queried after the last row and then released.
 */
#include "numeric/Singularities.h"

#include "numeric/LeastSquares.h"

#include <algorithm>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

namespace {
// The offset is widened to 64 bits before the multiplication, which could pass the int32_t range.
// With 6 patterns, column 3 starts at element 12.
double* column(double* matrix, int32_t nPatterns, int32_t col) {  // 1-based column
  return matrix + static_cast<int64_t>(col - 1) * nPatterns;
}

// Moves every kept column over the next free place from column 1, in order; returns
// how many were kept. A kept column never moves right, so the copy can be done in place.
template <typename Kept>
int32_t packKept(int32_t nPatterns, double* patterns, int32_t nColumns, Kept kept) {
  int32_t place = 0;
  for (int32_t col = 1; col <= nColumns; ++col) {
    if (!kept(col)) continue;
    ++place;
    // When place equals col the column already sits where it belongs. Otherwise the two ranges are
    // at least one whole column apart, so they cannot overlap.
    if (place != col && nPatterns > 0)
      std::copy_n(column(patterns, nPatterns, col), nPatterns, column(patterns, nPatterns, place));
  }
  return place;
}

void zeroFrom(int32_t nPatterns, double* patterns, int32_t firstColumn, int32_t lastColumn) {
  if (nPatterns < 1 || firstColumn > lastColumn) return;
  std::fill_n(column(patterns, nPatterns, firstColumn),
              static_cast<int64_t>(lastColumn - firstColumn + 1) * nPatterns, 0.0);
}

void shuffle(const int32_t* nPatterns, double* patterns, int32_t* nColumns,
             const int16_t* remove, int16_t* outOfMemory, bool zeroTail) {
  *outOfMemory = korlog::kFalse;
  const int32_t columns = *nColumns;
  // A zero or negative count becomes 0 here before patterns or remove is read, so either may be
  // null in that case.
  if (columns < 1) {
    *nColumns = 0;
    return;
  }
  const int32_t n = std::max(*nPatterns, 0);
  const int32_t count = packKept(n, patterns, columns, [remove](int32_t col) { return remove[col - 1] == 0; });
  if (zeroTail) zeroFrom(n, patterns, count + 1, columns);
  *nColumns = count;
}
}  // namespace

KORLOG_API void fRemoveSingularities(const int32_t* constantColumns, const int32_t* nPatterns,
                                     double* patterns, int32_t* nVars, int16_t* dependent,
                                     const int16_t* compact, int16_t* outOfMemory,
                                     KorProgress progress) {
  using namespace korlog;
  const int32_t n = *nPatterns, vars = *nVars, constant = *constantColumns;
  const int64_t c64 = static_cast<int64_t>(vars) + constant;
  *outOfMemory = kFalse;
  // The sum is formed in 64 bits so it can be checked before narrowing. On this return dependent,
  // nVars and the matrix keep the caller's values.
  if (c64 < 1 || c64 > INT32_MAX) return;
  const int32_t c = static_cast<int32_t>(c64);
  try {
    // The factor first: it is the storage that grows with the square of the columns.
    if (!fLsqStart(c, false)) {
      *outOfMemory = kTrue;
      return;
    }
    // Declared only once the start has succeeded; its destructor then releases the factor on
    // normal exit and also when an allocation below throws.
    struct Release {
      ~Release() { fLsqRelease(); }
    } release;
    std::vector<double> row(c);
    std::unique_ptr<bool[]> lindep(new bool[c]);

    for (int32_t i = 1; i <= n; ++i) {
      if (i % 100 == 0 && progress) {
        int32_t counter = i;
        progress(&counter);
      }
      for (int32_t col = 1; col <= c; ++col) row[col - 1] = 0.25 * at(patterns, n, i, col);
      fLsqInclude(1.0, row.data(), 0.0);
    }
    int32_t status = 0;
    fLsqSingular(lindep.get(), &status);
    // Clearing the flag before packing keeps a dependent constant column, and lets count -
    // constant give the variables left. With 3 variables, one dependent, and the constant, count
    // is 3 and nVars becomes 2.
    if (constant == 1) lindep[c - 1] = false;
    for (int32_t j = 0; j < vars; ++j) dependent[j] = lindep[j] ? kTrue : kFalse;

    if (status < 0 && *compact == kTrue) {
      const bool* flags = lindep.get();
      const int32_t count = packKept(std::max(n, 0), patterns, c, [flags](int32_t col) { return !flags[col - 1]; });
      zeroFrom(std::max(n, 0), patterns, count + 1, c);
      *nVars = count - constant;
    }
  } catch (const std::bad_alloc&) {
    *outOfMemory = kTrue;
  } catch (const std::length_error&) {
    *outOfMemory = kTrue;
  }
}

KORLOG_API void fShuffleFieldsA(const int32_t* nPatterns, double* patterns, int32_t* nColumns,
                                const int16_t* remove, int16_t* outOfMemory) {
  shuffle(nPatterns, patterns, nColumns, remove, outOfMemory, false);
}

KORLOG_API void fShuffleFields(const int32_t* nPatterns, double* patterns, int32_t* nColumns,
                               const int16_t* remove, int16_t* outOfMemory) {
  shuffle(nPatterns, patterns, nColumns, remove, outOfMemory, true);
}

KORLOG_API double fRemoveField(const double* source, double* destination,
                               const int32_t* nPatterns, const int32_t* nColumns,
                               const int32_t* expectedKept, const int16_t* remove) {
  const int32_t n = std::max(*nPatterns, 0);
  int32_t kept = 0;
  for (int32_t col = 1; col <= *nColumns; ++col) {
    if (remove[col - 1] != 0) continue;
    // kept can run past expectedKept, so destination needs room for every unflagged column.
    ++kept;
    if (n > 0)
      std::copy_n(source + static_cast<int64_t>(col - 1) * n, n,
                  destination + static_cast<int64_t>(kept - 1) * n);
  }
  return kept != *expectedKept ? 1.0 : 0.0;
}
