/*
 * Works out Gini table cells and a chart's scale as plain values, with no widget involved. The two
 * row builders walk the names and read the matching Gini for each, while giniProgressFigures scans
 * a whole step table, training in row 1 and validation in row 2. An exception while building rows
 * ends the list early, and the rows already finished are still returned.
 */
#include "workbench/setup/GiniProgress.h"

#include "platform/NumberFormat.h"
#include "workbench/results/ResultCharts.h"

#include <algorithm>
#include <exception>

namespace {

QString errorText(const std::exception& e) { return QString::fromLocal8Bit(e.what()); }

}  // namespace

std::vector<QStringList> giniProgressRows(const Array2<double>& steps, const Array1<QString>& names,
                                          bool withValidation, QString* error) {
  std::vector<QStringList> rows;
  try {
    const int n = names.empty() ? 0 : static_cast<int>(names.ubound() - names.lbound() + 1);
    for (int k = 1; k <= n; ++k) {
      // Steps and names may start at different lower bounds, so k counts from 1 and is shifted
      // onto each.
      const int64_t step = steps.lbound(2) + k - 1;
      QStringList row{formatFixed(steps(1, step), 3)};
      if (withValidation) row << formatFixed(steps(2, step), 3);
      row << names(names.lbound() + k - 1);
      rows.push_back(row);
    }
  } catch (const std::exception& e) {
    // Written only on failure; a string reused from an earlier call keeps its old text.
    if (error) *error = errorText(e);
  }
  return rows;
}

std::vector<GiniEnsembleRow> giniEnsembleRows(const Array1<double>& ginis, const Array1<QString>& names,
                                              int32_t uncoloured, QString* error) {
  std::vector<GiniEnsembleRow> rows;
  try {
    const int n = names.empty() ? 0 : static_cast<int>(names.ubound() - names.lbound() + 1);
    for (int r = 1; r <= n; ++r) {
      GiniEnsembleRow row;
      row.gini = formatFixed(ginis(ginis.lbound() + r - 1), 5);
      row.name = names(names.lbound() + r - 1);
      // With uncoloured 2 and five names, rows 3 to 5 get a colour.
      if (r > uncoloured) {
        row.coloured = true;
        row.back = EnsembleMemberColour(r, n);
      }
      rows.push_back(row);
    }
  } catch (const std::exception& e) {
    if (error) *error = errorText(e);
  }
  return rows;
}

GiniProgressFigures giniProgressFigures(const Array2<double>& steps) {
  GiniProgressFigures g;
  if (steps.empty()) return g;
  const int64_t f = steps.lbound(2), l = steps.ubound(2);
  if (f >= l) return g;
  auto T = [&](int64_t s) { return steps(1, s); };
  auto V = [&](int64_t s) { return steps(2, s); };
  double tMin = T(f), tMax = T(f), vMin = V(f), vMax = V(f);
  for (int64_t s = f; s <= l; ++s) {
    tMin = std::min(tMin, T(s));
    tMax = std::max(tMax, T(s));
    vMin = std::min(vMin, V(s));
    vMax = std::max(vMax, V(s));
  }
  g.first = f;
  g.last = l;
  g.validation = vMin != 0.0 && vMax != 0.0;
  g.low = g.validation ? std::min(tMin, vMin) : tMin;
  g.high = g.validation ? std::max(tMax, vMax) : tMax;
  // Equal bounds fail both comparisons, and so do NaN bounds. The range is already stored by then,
  // so callers must test plottable before using it.
  if (!(g.high > g.low) && !(g.high < g.low)) return g;
  // For a range of 0.2 to 0.55 the margin is 0.035, giving a top of 0.585 and a bottom of 0.165.
  g.top = g.high + (g.high - g.low) / 10.0;
  g.bottom = g.low - (g.high - g.low) / 10.0;
  g.plottable = true;
  return g;
}
