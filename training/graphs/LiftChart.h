#pragma once
// The ranking routines of the lift chart (also used by the variable importance window) and
// the decile table of its "Data" view.
#include "platform/VbArray.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <span>
#include <vector>

// Walking index from its lower bound, the j-th pattern p gives keysOut(j) = keysIn(p) x 10^7
// and valuesOut(j) = valuesIn(p), both to the nearest integer (halves to even); stops after
// count entries, at the end of index, or silently at a value that does not fit 32 bits.
void ReorderByIndexLong(const Array1<int32_t>& index, Array1<int32_t>& keysOut, Array1<int32_t>& valuesOut,
                        const Array1<double>& keysIn, int32_t count, const Array1<double>& valuesIn);
// The same walk without scaling or rounding.
void ReorderByIndex(const Array1<int32_t>& index, Array1<double>& keysOut, Array1<double>& valuesOut,
                    const Array1<double>& keysIn, int32_t count, const Array1<double>& valuesIn);

// Sorts keys(lo..hi) ascending, moving companion in the same exchanges. Not stable: equal
// keys land where the partition steps put them. Recursion depth stays logarithmic.
void QuickSortWithCompanion(Array1<int32_t>& keys, Array1<int32_t>& companion, int32_t lo, int32_t hi);
void QuickSortWithCompanion(Array1<double>& keys, Array1<double>& companion, int32_t lo, int32_t hi);
void SwapLongElements(Array1<int32_t>& values, int32_t i, int32_t j);

// The 11 x 11 cells of a decile table (row 0 headings) from the cumulative True and case
// counts at the end of deciles 1..10.
std::vector<QStringList> DecileTableCells(const int32_t cumulativeTrue[11], const int32_t cumulativeCases[11]);
// Writes them into the window's grid of that name.
void FillDecileGrid(const QString& grid, const int32_t cumulativeTrue[11], const int32_t cumulativeCases[11]);
// Cells of a row joined by tabs, rows by carriage returns: the clipboard form.
QString DecileTableText(const std::vector<QStringList>& cells);

// The Gini of the lift chart from its two running sums over N patterns.
double LiftGini(double modelSum, double perfectSum, int32_t count);

// The lift chart's Gini of a ranking, walked from the highest key down: the sum of the
// cumulative share of true patterns against the perfect ranking's sum, both less the
// diagonal's. Patterns of equal key count as half above one another (the mean over every
// order of the tie), so the figure does not depend on how a sort left the tie; without ties
// it is LiftGini of the walk. trueCount is the class-true count the share is taken of.
double TiedRankingGini(std::span<const double> keys, std::span<const char> isTrue, double trueCount);
