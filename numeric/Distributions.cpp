/*
 * Tabulates columns of doubles into equally spaced bin labels and counts, with entries equal to
 * the missing code kept apart from the range. Both exported functions return early when bins is
 * below 2, which the helper's division by bins - 1 and its bins - 2 index rely on. The helper
 * needs a column's full range before it can place a value, so counting comes last.
 */
#include "numeric/Distributions.h"

#include <cmath>
#include <limits>

namespace {

void distribution(const double* column, int64_t n, int32_t bins, double missing, double* labels, int32_t* counts) {
  double maximum = std::numeric_limits<double>::lowest(), minimum = std::numeric_limits<double>::max();
  bool seen = false;
  for (int64_t p = 0; p < n; ++p) {
    if (column[p] == missing) continue;
    // The first present value is taken whatever it is, since -infinity would not exceed the
    // starting lowest().
    if (!seen || column[p] > maximum) maximum = column[p];
    seen = true;
  }
  seen = false;
  for (int64_t p = 0; p < n; ++p) {
    if (column[p] == missing) continue;
    if (!seen || column[p] < minimum) minimum = column[p];
    seen = true;
  }
  const double width = (maximum - minimum) / (bins - 1);
  for (int32_t k = 0; k < bins; ++k) {
    labels[k] = minimum + k * width;
    counts[k] = 0;
  }
  for (int64_t p = 0; p < n; ++p) {
    const double v = column[p];
    if (v == missing) {
      ++counts[bins - 1];
    } else if (v == maximum) {
      // Taking the maximum here also keeps a constant column, whose width is 0, from reaching the
      // division below.
      ++counts[bins - 2];
    } else {
      // Checked in floating point first: a bin that rounding (or an infinite width) puts
      // outside 1..B-1 is left uncounted rather than converted out of range.
      const double k = std::floor((v - minimum) / width + 1.0);
      // With minimum 0 and width 0.5, the value 1.0 gives k = 3 and lands in counts[2].
      if (k > 0 && k < bins) ++counts[static_cast<int32_t>(k) - 1];
    }
  }
}

}  // namespace

KORLOG_API void FvarDistributions(const double* patterns, const int32_t* nPatterns, const int32_t* nFields,
                                  const int32_t* bins, const int32_t* missingCode, double* binLabels,
                                  int32_t* binCounts) {
  if (*bins < 2) return;
  const int64_t n = *nPatterns > 0 ? *nPatterns : 0;
  for (int64_t f = 0; f < *nFields; ++f)
    distribution(patterns + f * n, n, *bins, *missingCode, binLabels + f * *bins, binCounts + f * *bins);
}

KORLOG_API void FvarDistributionsOut(const double* outputValues, const int32_t* nPatterns, const int32_t* bins,
                                     const int32_t* missingCode, double* binLabels, int32_t* binCounts) {
  if (*bins < 2) return;
  distribution(outputValues, *nPatterns > 0 ? *nPatterns : 0, *bins, *missingCode, binLabels, binCounts);
}
