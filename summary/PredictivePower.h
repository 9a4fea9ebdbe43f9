#pragma once
// How well each input on its own separates the two classes of a two-valued output, computed
// once per data set through korLog (GiniF, fCatIV) and kept until new data is started.
#include "platform/VbArray.h"

#include <QString>
#include <cstdint>
#include <vector>

// Why some measures of an input have no value.
enum class PowerState : int32_t {
  Computed = 0,     // every measure holds a value (the split only when K-S is above 0)
  TooFew = 1,       // fewer than 2 usable records: Gini -999, the others undefined
  NotEnough = 2,    // 2 to 9 usable records: the measures are 0 ("Not enough values")
  OneClass = 3,     // the usable records hold one class: Gini, IV, K-S, split, lifts undefined
};

struct PredictivePower {
  // Per input 1..NumInputs; element 0 stays empty.
  Array1<double> GiniValues, InformationValues, CategoricalPurities, KSStatistics, KSSplits, Lift1Values,
      Lift2Values, GiniInputNumbers;
  Array1<int32_t> States;  // PowerState per input
};
PredictivePower& predictivePower();
void resetPredictivePower();

// Records GiniF assesses for input `input`: value not missing, output exactly 1 or -1.
struct UsableCounts {
  int32_t records = 0, trues = 0, falses = 0;
};
UsableCounts usableRecords(int32_t input);

// The bins the information value is cut into, and the least usable records it needs.
inline constexpr int32_t kGiniBins = 10;

// Computes input `input` into predictivePower() (arrays grown to it, contents kept).
// Returns false when the input has 2 to kGiniBins - 1 usable records (its measures are 0).
bool CalculatePredictivePower(int32_t input);

// The 12 cells of the table for input `input`, as the grid shows them: numbers with their
// decimals, "-" where a measure is undefined. keep is the Keep mark ("1" or "0").
struct PowerRow {
  QString cells[12];
  double keys[12] = {};  // the values the table sorts by (column index - 1)
};
PowerRow predictivePowerRow(int32_t input, bool keep);
// The headers of the table, spaces kept.
const QString& predictivePowerHeader(int col);

// The rows 1..n in table order: the key column (1..12; any other sorts by ID) ranked
// ascending by MRGRNK (ties in input order), reversed when descending.
std::vector<int32_t> predictivePowerOrder(const std::vector<PowerRow>& rows, int sortColumn, bool ascending);
