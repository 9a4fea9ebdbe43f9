/*
 * Sorts field names into score and grouping lists purely by their distinct-value counts, inputs
 * before markers, each list keeping the order given.
 */
#include "monitor/MonitorFields.h"

#include "data/PatternSet.h"
#include "numeric/facade/ColumnStatsFacade.h"
#include "training/PublicFunctions.h"
#include "core/Workbench.h"

#include <span>

namespace {
// Gives 0 for an index outside the table, so a field without a count is offered nowhere.
int32_t countAt(const Array1<int32_t>& counts, int i) {
  return i >= counts.lbound() && i <= counts.ubound() ? counts(i) : 0;
}
}  // namespace

OfferedFields offeredFields(const QStringList& inputNames, const Array1<int32_t>& numericCounts,
                            const QStringList& markerNames, const Array1<int32_t>& textCounts) {
  OfferedFields offered;
  for (int i = 0; i < inputNames.size(); ++i) {
    const int32_t n = countAt(numericCounts, i);
    // The lower bound lets -1 through as a score; an input with 6 to 20 values lands in both
    // lists.
    if (!(n >= 0 && n <= kFewestScoreValues)) offered.scoreFields << inputNames.at(i);
  }
  for (int i = 0; i < inputNames.size(); ++i) {
    const int32_t n = countAt(numericCounts, i);
    if (n >= 1 && n <= kMonitorDistinctLimit) offered.groupFields << inputNames.at(i);
  }
  for (int j = 0; j < markerNames.size(); ++j) {
    const int32_t n = countAt(textCounts, j);
    // Looks only at names already offered, so a repeated marker name is also listed once.
    if (n >= 1 && n <= kMonitorDistinctLimit && !offered.groupFields.contains(markerNames.at(j)))
      offered.groupFields << markerNames.at(j);
  }
  return offered;
}


