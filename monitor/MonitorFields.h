#pragma once
// Which loaded fields the model monitor offers as a score and for grouping, from the
// distinct-value counts it shares with the other windows, and the counting itself.
#include "platform/VbArray.h"

#include <QString>
#include <QStringList>
#include <cstdint>

struct Workbench;
struct PatternSet;

// The monitor counts up to this many distinct values per field.
inline constexpr int32_t kMonitorDistinctLimit = 20;
// A score needs more distinct values than this.
inline constexpr int32_t kFewestScoreValues = 5;

struct OfferedFields {
  QStringList scoreFields, groupFields;
};
// Inputs with -1 (more than the limit) or more than five values are scores; inputs and
// markers with 1 to 20 values are groupings, a marker only when no input has its name.
OfferedFields offeredFields(const QStringList& inputNames, const Array1<int32_t>& numericCounts,
                            const QStringList& markerNames, const Array1<int32_t>& textCounts);

#include "workbench/setup/DistinctTables.h"
