/*
 * Computes extremes, means with spreads, distinct values and frequency tables, one column at a
 * time. The exported routines turn a negative pattern count into 0, locate the column in its
 * matrix and mostly leave the work to helpers on plain arrays. Distinct counts and the numeric
 * table run sortColumn first, because equal values must be neighbours before runs can be counted;
 * its results stay in the caller's work arrays. The text table needs no sort and looks each text
 * up in the list built so far.
 */
#include "numeric/ColumnStats.h"

#include "numeric/Internal.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <string_view>
#include <vector>

namespace {

constexpr double kLowest = std::numeric_limits<double>::lowest();
constexpr double kHighest = std::numeric_limits<double>::max();

// Finds the maximum and the minimum in separate passes over the present values. A column without
// any keeps the start values, so its maximum comes out below its minimum.
void maxMin(const double* column, int64_t n, double missing, double& maximum, double& minimum) {
  double hi = kLowest, lo = kHighest;
  bool seen = false;
  for (int64_t p = 0; p < n; ++p) {
    const double v = column[p];
    if (v == missing) continue;
    // The first present value is taken without comparing; otherwise a column holding nothing but
    // minus infinity would report kLowest.
    if (!seen || v > hi) hi = v;
    seen = true;
  }
  seen = false;
  for (int64_t p = 0; p < n; ++p) {
    const double v = column[p];
    if (v == missing) continue;
    if (!seen || v < lo) lo = v;
    seen = true;
  }
  maximum = hi;
  minimum = lo;
}

struct MeanResult {
  double mean, present, missing, percentMissing, percentPresent, deviation;
};

// Needs two passes, since the squared distances can be summed only once the mean is known. For
// 0.1, -2, 0.5 with -2 missing, present is 2, the mean 0.6 / 2 = 0.3, squares 0.04 + 0.04 and the
// deviation sqrt(0.08 / 1), about 0.283.
MeanResult meanOf(const double* column, int64_t n, double missing) {
  double present = 0, absent = 0, sum = 0;
  for (int64_t p = 0; p < n; ++p) {
    if (column[p] == missing)
      absent += 1;
    else {
      present += 1;
      sum += column[p];
    }
  }
  MeanResult r;
  r.present = present;
  r.missing = absent;
  // With n = 0 both counts are 0 and the two percentages become NaN.
  r.percentMissing = absent * 100.0 / (absent + present);
  r.percentPresent = 100.0 - r.percentMissing;
  r.mean = sum / present;
  double squares = 0;
  for (int64_t p = 0; p < n; ++p)
    if (column[p] != missing) squares += (column[p] - r.mean) * (column[p] - r.mean);
  r.deviation = std::sqrt(squares / (present - 1.0));
  return r;
}

// Copies the column into workValues, ranks it and gathers it in order into workSorted.
void sortColumn(const double* column, int32_t n, double* workValues, double* workSorted, int32_t* workRanks) {
  if (n <= 0) return;
  // Two ranges of n elements share memory when each starts before the other ends.
  const auto overlaps = [&](const double* work) { return work < column + n && column < work + n; };
  // A caller may pass the column itself as a work array. Its values are then copied out first and
  // the ranking is not lent the work arrays, as keys written there could destroy the input.
  // memmove copes with a partial overlap.
  if (overlaps(workValues) || overlaps(workSorted)) {
    std::memmove(workValues, column, static_cast<size_t>(n) * sizeof(double));
    korlog::rankValues(workValues, workRanks, n);
  } else {
    // The two double work arrays serve the ranking as key storage before they are filled.
    korlog::rankValues(column, workRanks, n, workValues, workSorted);
    std::memcpy(workValues, column, static_cast<size_t>(n) * sizeof(double));
  }
  // workRanks[i] is the 1-based number of the pattern at sorted place i, not the place of pattern
  // i: for 0.5, 0.1, 0.3 it holds 2, 3, 1.
  for (int32_t i = 0; i < n; ++i) workSorted[i] = workValues[workRanks[i] - 1];
}

struct DistinctResult {
  int32_t count = 0;
  double mode = 0.0;
  int32_t frequency = 0;
  double median;
};

// Scans the present entries of a sorted column. The callers' missing code sorts below
// their values, so the missing entries form the head; present values are compared with
// the previous present value, which keeps the answer right if one ever sorts lower.
DistinctResult distinctOf(const double* sorted, int32_t n, double missing) {
  DistinctResult r;
  r.median = missing;
  int32_t present = 0, run = 0;
  double previous = 0.0;
  for (int32_t i = 0; i < n; ++i) {
    const double v = sorted[i];
    if (v == missing) continue;
    // Testing present first keeps a leading 0.0 from matching the start value of previous, which
    // would leave it uncounted.
    if (present > 0 && v == previous) {
      ++run;
    } else {
      // A run is judged when the next value ends it. The strict comparison lets the earlier,
      // smaller value win a tie: 0.1, 0.2, 0.2, 0.3, 0.3 gives mode 0.2 with frequency 2.
      if (run > r.frequency) {
        r.frequency = run;
        r.mode = previous;
      }
      ++r.count;
      run = 1;
    }
    previous = v;
    ++present;
  }
  // The last run has no following value to end it, so it is judged here.
  if (run > r.frequency) {
    r.frequency = run;
    r.mode = previous;
  }
  if (present > 0) {
    // The middle present value, the upper one of two.
    int32_t wanted = present / 2;
    // Passes over wanted present values and takes the next one: of four, two are skipped and the
    // third is the median.
    for (int32_t i = 0; i < n; ++i) {
      if (sorted[i] == missing) continue;
      if (wanted-- == 0) {
        r.median = sorted[i];
        break;
      }
    }
  }
  return r;
}

// Blank-padded comparison over the first 256 characters: the text up to its last
// non-blank character within that field.
std::string_view textField(const char* text) {
  if (!text) return {};
  // strnlen stops at the field length, so a longer text is cut there before its trailing blanks
  // are dropped.
  size_t length = strnlen(text, kTextFieldLength);
  while (length > 0 && text[length - 1] == ' ') --length;
  return {text, length};
}

}  // namespace

KORLOG_API void FvarMaxMin(const double* patterns, const int32_t* nPatterns, const int32_t* nFields,
                           const int32_t* missingCode, double* maxima, double* minima) {
  const int64_t n = *nPatterns > 0 ? *nPatterns : 0;
  const double missing = *missingCode;
  // The 64-bit f keeps the offset from overflowing: 50000 fields of 50000 patterns would exceed
  // the int32 range.
  for (int64_t f = 0; f < *nFields; ++f) maxMin(patterns + f * n, n, missing, maxima[f], minima[f]);
}

KORLOG_API void FvarMaxMinOut(const double* outputValues, const int32_t* nPatterns, const int32_t*,
                              const int32_t* missingCode, double* maximum, double* minimum) {
  maxMin(outputValues, *nPatterns > 0 ? *nPatterns : 0, *missingCode, *maximum, *minimum);
}

KORLOG_API void FvarMean(const double* patterns, const int32_t* nPatterns, const int32_t* nFields,
                         const int32_t* missingCode, double* means, double* presentCounts, double* missingCounts,
                         double* percentMissing, double* percentPresent, double* standardDeviations) {
  const int64_t n = *nPatterns > 0 ? *nPatterns : 0;
  for (int64_t f = 0; f < *nFields; ++f) {
    const MeanResult r = meanOf(patterns + f * n, n, *missingCode);
    means[f] = r.mean;
    presentCounts[f] = r.present;
    missingCounts[f] = r.missing;
    percentMissing[f] = r.percentMissing;
    percentPresent[f] = r.percentPresent;
    standardDeviations[f] = r.deviation;
  }
}

KORLOG_API void FvarMeanOut(const double* outputValues, const int32_t* nPatterns, const int32_t*,
                            const int32_t* missingCode, double* mean, double* presentCount, double* missingCount,
                            double* percentMissing, double* percentPresent, double* standardDeviation) {
  const MeanResult r = meanOf(outputValues, *nPatterns > 0 ? *nPatterns : 0, *missingCode);
  *mean = r.mean;
  *presentCount = r.present;
  *missingCount = r.missing;
  *percentMissing = r.percentMissing;
  *percentPresent = r.percentPresent;
  *standardDeviation = r.deviation;
}

KORLOG_API void FvarDistinct(double* workValues, double* workSorted, int32_t* workRanks, const double* patterns,
                             const int32_t* nPatterns, const int32_t* nFields, const int32_t* missingCode,
                             int32_t* distinctCounts, double* modes, int32_t* modeFrequencies, double* medians) {
  const int32_t n = *nPatterns > 0 ? *nPatterns : 0;
  try {
    for (int64_t f = 0; f < *nFields; ++f) {
      sortColumn(patterns + f * n, n, workValues, workSorted, workRanks);
      const DistinctResult r = distinctOf(workSorted, n, *missingCode);
      distinctCounts[f] = r.count;
      modes[f] = r.mode;
      modeFrequencies[f] = r.frequency;
      medians[f] = r.median;
    }
  } catch (const std::bad_alloc&) {
  }
}

KORLOG_API void FvarDistinctOut(double* workValues, double* workSorted, int32_t* workRanks,
                                const double* outputValues, const int32_t* nPatterns, const int32_t*,
                                const int32_t* missingCode, int32_t* distinctCount, double* mode,
                                int32_t* modeFrequency, double* median) {
  const int32_t n = *nPatterns > 0 ? *nPatterns : 0;
  try {
    sortColumn(outputValues, n, workValues, workSorted, workRanks);
    const DistinctResult r = distinctOf(workSorted, n, *missingCode);
    *distinctCount = r.count;
    *mode = r.mode;
    *modeFrequency = r.frequency;
    *median = r.median;
  } catch (const std::bad_alloc&) {
  }
}

KORLOG_API int32_t FvarDistinct1(double* workValues, double* workSorted, int32_t* workRanks, const double* patterns,
                                 const int32_t* nPatterns, const int32_t*, const int32_t* missingCode,
                                 const int32_t* field) {
  const int32_t n = *nPatterns > 0 ? *nPatterns : 0;
  // A result of 0 can mean a field below 1, a column without present values or a failed
  // allocation.
  if (*field < 1) return 0;
  try {
    sortColumn(patterns + int64_t{*field - 1} * n, n, workValues, workSorted, workRanks);
    return distinctOf(workSorted, n, *missingCode).count;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

KORLOG_API int32_t DistinctNumericCount(double* workValues, double* workSorted, int32_t* workRanks,
                                        const int32_t* limit, const int32_t* field, const int32_t*,
                                        const int32_t* nPatterns, const double* patterns, double* distinctValues,
                                        int32_t* counts, const int32_t*) {
  const int32_t n = *nPatterns > 0 ? *nPatterns : 0;
  if (n == 0 || *field < 1) return 0;
  try {
    sortColumn(patterns + int64_t{*field - 1} * n, n, workValues, workSorted, workRanks);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  // Both tables hold limit rows per field, so field 2 with limit 3 starts at element 3.
  const int64_t offset = int64_t{*field - 1} * (*limit > 0 ? *limit : 0);
  int32_t runs = 0;
  for (int32_t i = 0; i < n; ++i) {
    // From the second value on, runs is at least 1, so the index below points at the run in
    // progress.
    if (i > 0 && workSorted[i] == workSorted[i - 1]) {
      ++counts[offset + runs - 1];
      continue;
    }
    // Reached when a further distinct value meets a full table. The rows written so far stay, and
    // their counts are complete because sorting has put equal values together.
    if (runs == *limit || *limit <= 0) return -1;
    distinctValues[offset + runs] = workSorted[i];
    counts[offset + runs] = 1;
    ++runs;
  }
  return runs;
}

KORLOG_API int32_t DistinctTextCount(int32_t limit, int32_t column, const char* const* texts, const int32_t* nRows,
                                     char* distinctTexts, int32_t* counts, int32_t firstColumn, const int32_t*) {
  const int64_t rows = *nRows > 0 ? *nRows : 0;
  if (rows == 0 || column < firstColumn) return 0;
  const char* const* columnTexts = texts + int64_t{column - firstColumn} * rows;
  int32_t* columnCounts = counts + int64_t{limit} * (column - firstColumn);
  int32_t listed = 0;
  for (int64_t r = 0; r < rows; ++r) {
    const std::string_view text = textField(columnTexts[r]);
    // Searches the entries listed so far; k ends equal to listed when the text is new. Reading an
    // entry back relies on the NUL written below.
    int32_t k = 0;
    while (k < listed && std::string_view(distinctTexts + int64_t{k} * kTextEntryBytes) != text) ++k;
    if (k == listed) {
      // Stopping here does not take back what earlier rows added to columnCounts.
      if (listed >= limit) return -1;
      char* entry = distinctTexts + int64_t{k} * kTextEntryBytes;
      // textField yields at most 256 characters, so the NUL still fits the 257 bytes of an entry.
      std::memcpy(entry, text.data(), text.size());
      entry[text.size()] = '\0';
      ++listed;
    }
    ++columnCounts[k];
  }
  return listed;
}
