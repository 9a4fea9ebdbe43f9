#pragma once
// The workbench record's distinct-value tables, counted from the loaded records by whichever
// window needs them first (the workbench, the score monitor, the 3D viewer).
#include <cstdint>
#include <functional>

struct Workbench;
struct PatternSet;

// value, maximum: where the count is, for a progress bar.
using CountProgress = std::function<void(int value, int maximum)>;

// Distinct values of every input (data column i + 1 of the loaded records) into the shared
// numeric tables, up to limit; an input whose data-summary count is above limit + 1 is
// marked -1 uncounted. Sets NumericDistinctReady. Throws when the numeric library fails;
// the ready flag then stays clear.
void countInputValues(Workbench& w, const PatternSet& patterns, int inputCount, int32_t limit,
                      const CountProgress& progress);
// Distinct texts of every marker field into the shared text tables, up to limit. Does not
// set TextDistinctReady: only the workbench's own count, which also tests for numbers, does.
void countMarkerValues(Workbench& w, const PatternSet& patterns, int markerCount, int32_t limit,
                       const CountProgress& progress);

// The shared numeric tables hold counts of these inputs made with at least this limit.
bool numericTablesServe(const Workbench& w, int inputCount, int32_t limit);
// The same for the marker tables.
bool textTablesServe(const Workbench& w, int markerCount, int32_t limit);
