/*
 * Measures how well a single input separates the output classes 1 and -1, and prepares the results
 * as sortable table rows. CalculatePredictivePower stores the measures of input i and a state in
 * slot i of the one shared PredictivePower. predictivePowerRow reads that slot, adds the
 * correlation and the distinct count from dataSummary(), and uses the state to decide which cells
 * become dashes. predictivePowerOrder then ranks finished rows by their numeric keys. The
 * correlation and category columns read 0 until the summary has calculated them.
 */
#include "summary/PredictivePower.h"

#include "data/PatternSet.h"
#include "numeric/facade/GiniFacade.h"
#include "numeric/facade/InformationValueFacade.h"
#include "numeric/facade/RankingFacade.h"
#include "platform/NumberFormat.h"
#include "summary/DataSummary.h"

#include <cmath>
#include <stdexcept>

namespace {
PredictivePower power;
constexpr int32_t kMissing = -2;

// Extends the arrays to slot i and keeps what is already stored, so the inputs can be calculated
// in any order.
void grow(int32_t i) {
  PredictivePower& r = power;
  for (Array1<double>* a : {&r.GiniValues, &r.InformationValues, &r.CategoricalPurities, &r.KSStatistics,
                            &r.KSSplits, &r.Lift1Values, &r.Lift2Values, &r.GiniInputNumbers})
    if (a->ubound() < i) a->redimPreserve(0, i);
  if (r.States.ubound() < i) r.States.redimPreserve(0, i);
}

// A normalised value of input f in the field's own units, from the number itself.
double fieldUnits(double v, int32_t f) {
  const PatternSet& p = patternSet();
  if (f < p.FieldMin.lbound() || f > p.FieldMin.ubound() || f < p.FieldMax.lbound() || f > p.FieldMax.ubound())
    return 0;
  // -1 maps to the field's minimum and 1 to its maximum: 0.5 in a field from 20 to 60 gives 0.75 x
  // 40 + 20 = 50.
  return (v + 1) / 2 * (p.FieldMax(f) - p.FieldMin(f)) + p.FieldMin(f);
}

double stored(const Array1<double>& a, int32_t i) { return i >= a.lbound() && i <= a.ubound() ? a(i) : 0.0; }
}  // namespace

PredictivePower& predictivePower() { return power; }
void resetPredictivePower() { power = PredictivePower(); }

// Counts the records in which both the input and the output are present. Output values other than
// 1 and -1 add to neither class, so records can be smaller than the number of complete pairs. An
// input number out of range gives zero counts.
UsableCounts usableRecords(int32_t input) {
  const PatternSet& p = patternSet();
  UsableCounts c;
  if (input < 1 || input > p.NumInputs) return c;
  const std::span<const double> m = loadedInputMatrix(), out = loadedOutputColumn();
  const size_t n = out.size();
  const double* column = m.data() + static_cast<size_t>(input - 1) * n;
  for (size_t k = 0; k < n; ++k) {
    if (column[k] == kMissing || out[k] == kMissing) continue;
    if (out[k] == 1) ++c.trues;
    else if (out[k] == -1) ++c.falses;
  }
  c.records = c.trues + c.falses;
  return c;
}

bool CalculatePredictivePower(int32_t i) {
  grow(i);
  PredictivePower& r = power;
  r.GiniInputNumbers(i) = i;
  // Cleared first, because the early returns below would otherwise leave figures of a previous run
  // in the slot.
  for (Array1<double>* a : {&r.GiniValues, &r.InformationValues, &r.CategoricalPurities, &r.KSStatistics,
                            &r.KSSplits, &r.Lift1Values, &r.Lift2Values})
    (*a)(i) = 0;
  const UsableCounts usable = usableRecords(i);
  // The library would compute from 2 to 9 records: the table refuses them itself.
  if (usable.records >= 2 && usable.records < kGiniBins) {
    r.States(i) = static_cast<int32_t>(PowerState::NotEnough);
    return false;
  }
  const std::span<const double> m = loadedInputMatrix(), out = loadedOutputColumn();
  // Called ahead of the next two checks, so the purity is also stored for inputs with fewer than
  // two usable records or only one class.
  r.CategoricalPurities(i) = korlog_facade::fCatIV(m, out, i, kMissing, 1, -1);
  if (usable.records < 2) {
    r.GiniValues(i) = -999;
    r.States(i) = static_cast<int32_t>(PowerState::TooFew);
    return true;
  }
  if (usable.trues == 0 || usable.falses == 0) {
    r.States(i) = static_cast<int32_t>(PowerState::OneClass);
    return true;
  }
  // Reached only with at least kGiniBins usable records and both classes present.
  const korlog_facade::FieldSeparation s = korlog_facade::GiniF(m, out, i, kGiniBins, kMissing, 1, -1);
  r.GiniValues(i) = s.gini;
  r.InformationValues(i) = s.informationValue;
  r.KSStatistics(i) = s.ksStatistic;
  r.KSSplits(i) = s.ksStatistic > 0 ? fieldUnits(s.ksSplit, i) : 0;
  r.Lift1Values(i) = s.lift1;
  r.Lift2Values(i) = s.lift2;
  r.States(i) = static_cast<int32_t>(PowerState::Computed);
  return true;
}

const QString& predictivePowerHeader(int col) {
  static const QString headers[12] = {
      QStringLiteral("ID"), QStringLiteral("Keep"), QStringLiteral("  Input    "),
      QStringLiteral("Information Value"), QStringLiteral("  Gini     "), QStringLiteral("K-S Statistic"),
      QStringLiteral("K-S Split"), QStringLiteral("Linear Correlation"), QStringLiteral("No. Categories"),
      QStringLiteral("Categorical Purity"), QStringLiteral("10% Lift1"), QStringLiteral("10% Lift2")};
  static const QString none;
  return col >= 1 && col <= 12 ? headers[col - 1] : none;
}

// Builds the cells for display and the keys for sorting side by side. An input without a state
// slot counts as Computed, and measures without a slot read as 0. Dashes replace the text only:
// the key keeps its number, so a row with too few records still sorts by its Gini of -999.
PowerRow predictivePowerRow(int32_t i, bool keep) {
  const PredictivePower& r = power;
  const DataSummary& d = dataSummary();
  const auto state = static_cast<PowerState>(
      i >= r.States.lbound() && i <= r.States.ubound() ? r.States(i) : static_cast<int32_t>(PowerState::Computed));
  PowerRow row;
  const double measures[7] = {stored(r.InformationValues, i), stored(r.GiniValues, i), stored(r.KSStatistics, i),
                              stored(r.KSSplits, i), stored(r.CategoricalPurities, i), stored(r.Lift1Values, i),
                              stored(r.Lift2Values, i)};
  const double correlation =
      i >= d.OutputCorrelations.lbound() && i <= d.OutputCorrelations.ubound() ? d.OutputCorrelations(i) : 0.0;
  const double categories =
      i >= d.DistinctCounts.lbound() && i <= d.DistinctCounts.ubound() ? d.DistinctCounts(i) : 0.0;
  const double keys[12] = {static_cast<double>(i), keep ? 1.0 : 0.0, static_cast<double>(i), measures[0],
                           measures[1], measures[2], measures[3], correlation, categories, measures[4],
                           measures[5], measures[6]};
  for (int c = 0; c < 12; ++c) row.keys[c] = keys[c];
  auto number = [](double v, int decimals) {
    return std::isfinite(v) ? formatFixed(v, decimals) : QStringLiteral("-");
  };
  row.cells[0] = QString::number(i);
  row.cells[1] = keep ? QStringLiteral("1") : QStringLiteral("0");
  row.cells[2] = QString();  // the name: the window puts it in
  row.cells[3] = number(measures[0], 3);
  row.cells[4] = number(measures[1], 3);
  row.cells[5] = number(measures[2], 3);
  row.cells[6] = number(measures[3], 3);
  row.cells[7] = number(correlation, 3);
  row.cells[8] = number(categories, 0);
  row.cells[9] = number(measures[4], 3);
  row.cells[10] = number(measures[5], 3);
  row.cells[11] = number(measures[6], 3);
  const QString dash = QStringLiteral("-");
  switch (state) {
    case PowerState::TooFew:
      // The Gini cell is not dashed here and keeps its -999 mark; the purity stays too.
      for (int c : {3, 5, 6, 10, 11}) row.cells[c] = dash;
      break;
    case PowerState::OneClass:
      for (int c : {3, 4, 5, 6, 10, 11}) row.cells[c] = dash;
      break;
    case PowerState::Computed:
      if (measures[2] == 0) row.cells[6] = dash;  // no K-S difference: no split
      break;
    case PowerState::NotEnough: break;
  }
  return row;
}

std::vector<int32_t> predictivePowerOrder(const std::vector<PowerRow>& rows, int sortColumn, bool ascending) {
  // The name column has no name in its key, so it falls back to the ID, as does any column outside
  // 1 to 12.
  const int key = sortColumn >= 1 && sortColumn <= 12 && sortColumn != 3 ? sortColumn : 1;
  std::vector<double> values;
  values.reserve(rows.size());
  for (const PowerRow& r : rows) values.push_back(r.keys[key - 1]);
  std::vector<int32_t> ranks = korlog_facade::MRGRNK(values);
  // Reversing flips equal keys too: rows ranked A, B in ascending order come out as B, A.
  if (!ascending) std::reverse(ranks.begin(), ranks.end());
  return ranks;
}
