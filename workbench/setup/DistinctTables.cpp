/*
 * Fills the workbench's shared distinct-value tables and tells whether existing ones can be
 * reused. A caller asks numericTablesServe or textTablesServe first and recounts when the answer
 * is false. Both counting passes clear the stored limit at the start and write it back last, so an
 * interrupted pass does not leave tables that look finished.
 */
#include "workbench/setup/DistinctTables.h"

#include "data/PatternSet.h"
#include "numeric/facade/ColumnStatsFacade.h"
#include "training/PublicFunctions.h"
#include "workbench/setup/Workbench.h"

#include <span>

namespace {
int32_t countAt(const Array1<int32_t>& counts, int i) {
  // A field without a summary count gives 0, which never exceeds the limit, so it is counted
  // afresh.
  return i >= counts.lbound() && i <= counts.ubound() ? counts(i) : 0;
}
}  // namespace

bool numericTablesServe(const Workbench& w, int inputCount, int32_t limit) {
  // Tables counted with a higher limit also serve a lower one: a count made with 40 serves 30, but
  // not 50.
  return w.NumericDistinctReady && w.NumericDistinctLimit >= limit &&
         w.NumericDistinctCount.lbound() == 0 && w.NumericDistinctCount.size() == inputCount;
}

bool textTablesServe(const Workbench& w, int markerCount, int32_t limit) {
  return w.TextDistinctLimit >= limit && w.TextDistinctCount.lbound() == 0 &&
         w.TextDistinctCount.size() == markerCount;
}

void countInputValues(Workbench& w, const PatternSet& patterns, int inputCount, int32_t limit,
                      const CountProgress& progress) {
  w.NumericDistinctReady = false;
  w.NumericDistinctValues.redim(1, limit, 0, inputCount - 1);
  w.NumericDistinctFreq.redim(1, limit, 0, inputCount - 1);
  w.NumericDistinctCount.redim(0, inputCount - 1);
  w.NumericDistinctLimit = 0;
  const int32_t n = patterns.PatternCount;
  const std::span<const double> data(patterns.InputData.values().data(), patterns.InputData.values().size());
  for (int i = 1; i <= inputCount; ++i) {
    if (progress) progress(i, inputCount);
    int32_t& count = w.NumericDistinctCount(i - 1);
    // With a limit of 30, a summary count of 31 is still counted here and 32 is marked -1.
    if (w.SummaryDistinctReady && countAt(w.SummaryDistinctCount, i - 1) > limit + 1) {
      count = -1;
      continue;
    }
    if (n <= 0) continue;  // no records, no values
    if (n == 1) {
      // The library answers one record without filling the tables.
      count = 1;
      // InputData numbers its columns from 1, the tables number inputs from 0, hence i beside i -
      // 1.
      w.NumericDistinctValues(1, i - 1) = patterns.InputData(1, i);
      w.NumericDistinctFreq(1, i - 1) = 1;
      continue;
    }
    const korlog_facade::NumericTable table = korlog_facade::DistinctNumericCount(data, n, i, limit);
    count = table.result;
    // The tables have only limit rows, so any further values returned are dropped; entry k goes to
    // row k + 1.
    for (size_t k = 0; k < table.values.size() && k < static_cast<size_t>(limit); ++k) {
      w.NumericDistinctValues(static_cast<int64_t>(k) + 1, i - 1) = table.values[k];
      w.NumericDistinctFreq(static_cast<int64_t>(k) + 1, i - 1) = table.counts[k];
    }
  }
  w.NumericDistinctLimit = limit;
  w.NumericDistinctReady = true;
}

void countMarkerValues(Workbench& w, const PatternSet& patterns, int markerCount, int32_t limit,
                       const CountProgress& progress) {
  // Leaves the earlier text tables as they were.
  if (markerCount <= 0) return;
  w.TextDistinctValues.redim(1, limit, 0, markerCount - 1);
  w.TextDistinctFreq.redim(1, limit, 0, markerCount - 1);
  w.TextDistinctCount.redim(0, markerCount - 1);
  w.TextDistinctLimit = 0;
  for (int j = 0; j < markerCount; ++j) {
    if (progress) progress(j + 1, markerCount);
    w.TextDistinctCount(j) =
        CountDistinctTextValues(limit, j, patterns.MarkerValues, w.TextDistinctValues, w.TextDistinctFreq);
  }
  w.TextDistinctLimit = limit;
}
