#pragma once
// The distinct-value passes over the loaded records that fill the shared tables of the
// Workbench record, and the one lookup of a field's count. The workbench window, the score
// monitor and the 3D viewer all count through these, so the tables mean the same to each.
#include "platform/VbArray.h"

#include <QString>
#include <cstdint>
#include <functional>

struct Workbench;
struct PatternSet;

// The shared numeric tables hold counts of these inputs made with at least this limit.
bool numericTablesServe(const Workbench& w, int inputCount, int32_t limit);
// The same for the marker tables.
bool textTablesServe(const Workbench& w, int markerCount, int32_t limit);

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

// The count of the first input of that exact name, else of the first marker of it, else 0;
// -1 means more values than the limit they were counted with.
int32_t getFieldDistinctCount(const QString& fieldName);
