/*
 * Works out from plain arrays what the hand-choice dialog shows: which candidates are free, how
 * its grids sort, what stays after a removal, and the points, ranges and labels of one candidate's
 * bin plot. For a plot, binPlotPoints reads the bins, ranks them by position, drops repeats and
 * zooms last; its result can then go to binPlotRanges with the full statistics, which puts
 * different candidates on one vertical scale. Nothing is kept between calls: the zoom counts
 * belong to the caller, who may get them back as 0.
 */
#include "workbench/svmtree/ManualSpline.h"

#include "numeric/facade/RankingFacade.h"
#include "platform/NumberFormat.h"
#include "platform/modLocale.h"
#include "workbench/setup/SubPopFilter.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace {

// Fills the statistic cells that hold no bin. It is compared with ==, so the arrays must carry
// exactly this value.
constexpr double kSplineNoBin = -99;

// "##,##0.000": three decimals with the user's separators and grouped thousands.
QString groupedThreeDecimals(double value) {
  QString text = formatUserFixed(value, 3);
  const QString decimal = GetLocaleString(LOCALE_SDECIMAL).isEmpty() ? QStringLiteral(".") : GetLocaleString(LOCALE_SDECIMAL);
  const qsizetype point = text.indexOf(decimal);
  QString whole = point < 0 ? text : text.left(point);
  const QString rest = point < 0 ? QString() : text.mid(point);
  const bool negative = whole.startsWith(QLatin1Char('-'));
  // The sign comes off before grouping; left on, "-123" would count as four characters and become
  // "-,123".
  if (negative) whole.remove(0, 1);
  const QString separator = GetLocaleString(LOCALE_STHOUSAND);
  // Inserting from right to left keeps the remaining positions valid: "1234567" is cut at 4, then
  // at 1, giving "1,234,567". Three digits or fewer start at 0 or below and stay as they are.
  for (qsizetype at = whole.size() - 3; at > 0; at -= 3) whole.insert(at, separator);
  return (negative ? QStringLiteral("-") : QString()) + whole + rest;
}

}  // namespace

bool splineHasName(const QString& name, const Array1<QString>& list) {
  if (list.empty()) return false;
  for (int64_t i = list.lbound(); i <= list.ubound(); ++i)
    if (list(i) == name) return true;
  return false;
}

// ---- Lists ---------------------------------------------------------------------------

void FlagAvailableCandidates(const Array1<QString>& names, const Array1<QString>& modelVars, Array1<VbBool>& flags,
                             int32_t& count) {
  count = 0;
  if (names.empty()) {
    flags.erase();
    return;
  }
  // The flags take the bounds of the names, so one index serves both arrays.
  flags.redim(names.lbound(), names.ubound());
  for (int64_t i = names.lbound(); i <= names.ubound(); ++i) {
    const bool available = !names(i).trimmed().isEmpty() && !splineHasName(names(i), modelVars);
    flags(i) = available ? vbTrue : vbFalse;
    if (available) ++count;
  }
}

int32_t ivTableRowCount(const Array1<QString>& names) {
  if (names.empty()) return 0;
  int32_t rows = 0;
  for (int64_t i = names.lbound(); i <= names.ubound() && !names(i).trimmed().isEmpty(); ++i) ++rows;
  return rows;
}

ManualSplineSort manualSplineSortFor(bool ivListMode, int option) {
  if (ivListMode) return option == 2 ? ManualSplineSort{2, 0, false} : ManualSplineSort{1, 0, true};
  switch (option) {
    case 0: return {1, 2, true};
    case 1: return {2, 3, false};
    case 2: return {3, 4, false};
    case 3: return {4, 5, true};
    case 4: return {0, 1, true};
    default: return {0, 0, true};
  }
}

SplineKeepList keepListFor(const QList<int>& selected, const QStringList& names, const std::vector<double>& orders) {
  SplineKeepList out;
  const int rows = static_cast<int>(names.size());
  if (selected.isEmpty()) return out;
  if (selected.size() == rows) {
    out.allSelected = true;
    return out;
  }
  // Selected rows count from 1, while names counts from 0. Rows outside the grid are skipped.
  for (int r : selected)
    if (r >= 1 && r <= rows) out.text += kSplineCrLf + names[r - 1];
  std::vector<double> keptOrders;
  QStringList keptNames;
  for (int r = 1; r <= rows; ++r) {
    if (selected.contains(r)) continue;
    keptNames << names[r - 1];
    keptOrders.push_back(static_cast<size_t>(r - 1) < orders.size() ? orders[static_cast<size_t>(r - 1)] : 0);
  }
  // The ranks are 1-based positions in ascending order of value. Writing them from the back puts
  // the highest order first: kept orders 3, 1, 5 rank as 2, 1, 3, and keep receives the names of
  // orders 5, 3, 1.
  const std::vector<int32_t> rank = korlog_facade::MRGRNK(std::span<const double>(keptOrders.data(), keptOrders.size()));
  const qsizetype k = keptNames.size();
  out.keep = QStringList(QList<QString>(k));
  for (qsizetype i = 1; i <= k && static_cast<size_t>(i - 1) < rank.size(); ++i)
    out.keep[k - i] = keptNames[rank[static_cast<size_t>(i - 1)] - 1];
  return out;
}

// ---- Bin plot --------------------------------------------------------------------------

std::vector<BinPoint> candidateBinPoints(const Array3<double>& stats, int64_t candidate) {
  std::vector<BinPoint> out;
  if (stats.empty() || candidate < stats.lbound(1) || candidate > stats.ubound(1)) return out;
  const int64_t s0 = stats.lbound(2);
  for (int64_t b = stats.lbound(3); b <= stats.ubound(3); ++b) {
    BinPoint p;
    bool allEnd = true;
    for (int s = 0; s < 4; ++s) {
      // A statistic beyond the array's second dimension reads as -99 instead of being fetched out
      // of bounds.
      p.s[s] = s0 + s <= stats.ubound(2) ? stats(candidate, s0 + s, b) : kSplineNoBin;
      allEnd = allEnd && p.s[s] == kSplineNoBin;
    }
    if (allEnd) break;
    out.push_back(p);
  }
  return out;
}

void RemoveRepeatedPoints(std::vector<BinPoint>& points) {
  std::vector<BinPoint> kept;
  for (size_t i = 0; i < points.size(); ++i) {
    if (i + 1 == points.size()) {
      kept.push_back(points[i]);
      break;
    }
    bool differs = true;
    // The neighbour is taken from the original list, so a point that is itself dropped still
    // counts against the one before it.
    for (int s = 0; s < 4; ++s) differs = differs && points[i].s[s] != points[i + 1].s[s];
    if (differs) kept.push_back(points[i]);
  }
  points = std::move(kept);
}

void doZoomRange1(std::vector<BinPoint>& points, int32_t& left, int32_t& right) {
  const int64_t n = static_cast<int64_t>(points.size());
  if (left == 0 && right == 0) return;
  // With five points, left 2 and right 2 give 4 >= 4 and reset the zoom; left 1 and right 2 leave
  // two points. Passing this check also keeps the two erasures from overlapping.
  if (left + right >= n - 1 || n < 3) {
    left = right = 0;
    return;
  }
  points.erase(points.end() - right, points.end());
  points.erase(points.begin(), points.begin() + left);
}

double binShare(const BinPoint& p) {
  const double both = p.s[2] + p.s[3];
  return both == 0 ? 0 : p.s[2] / both;
}

BinPlotRanges binPlotRanges(const std::vector<BinPoint>& plotted, const Array3<double>& stats) {
  BinPlotRanges r;
  if (!plotted.empty()) {
    // Starting from a real point keeps 0 out of the ranges unless the data reaches it.
    r.pMin = r.pMax = binShare(plotted[0]);
    r.dMin = r.dMax = plotted[0].s[1];
    r.xMin = r.xMax = plotted[0].s[0];
  }
  for (const BinPoint& p : plotted) {
    r.pMin = std::min(r.pMin, binShare(p));
    r.pMax = std::max(r.pMax, binShare(p));
    r.dMin = std::min(r.dMin, p.s[1]);
    r.dMax = std::max(r.dMax, p.s[1]);
    r.xMin = std::min(r.xMin, p.s[0]);
    r.xMax = std::max(r.xMax, p.s[0]);
  }
  if (!stats.empty()) {
    const int64_t s0 = stats.lbound(2);
    for (int64_t c = stats.lbound(1); c <= stats.ubound(1); ++c) {
      for (int64_t b = stats.lbound(3); b <= stats.ubound(3); ++b) {
        // Shares and deltas end separately, each at its own first -99. Position is not widened
        // here, so x covers the plotted points alone.
        if (stats(c, s0 + 2, b) == kSplineNoBin) break;
        BinPoint p;
        p.s[2] = stats(c, s0 + 2, b);
        p.s[3] = stats(c, s0 + 3, b);
        r.pMin = std::min(r.pMin, binShare(p));
        r.pMax = std::max(r.pMax, binShare(p));
      }
      for (int64_t b = stats.lbound(3); b <= stats.ubound(3); ++b) {
        const double d = stats(c, s0 + 1, b);
        if (d == kSplineNoBin) break;
        r.dMin = std::min(r.dMin, d);
        r.dMax = std::max(r.dMax, d);
      }
    }
  }
  // The checks overwrite one another, so the last one that applies supplies the message.
  if (r.pMin == r.pMax) r.failure = QStringLiteral("Can't plot");
  if (r.dMin == r.dMax) r.failure = QStringLiteral("Can't plot - deltas equal!");
  if (r.xMin == r.xMax) r.failure = QStringLiteral("Can't plot - only 1 bin");
  return r;
}

QString binAxisLabel(double value, double span) {
  return std::abs(span) >= 5 ? formatWholeGrouped(value) : groupedThreeDecimals(value);
}

std::vector<BinPoint> binPlotPoints(const Array3<double>& stats, int64_t candidate, int32_t& left, int32_t& right) {
  const std::vector<BinPoint> all = candidateBinPoints(stats, candidate);
  std::vector<double> x;
  for (const BinPoint& p : all) x.push_back(p.s[0]);
  std::vector<BinPoint> points;
  // Ranking precedes the repeat check because that check compares neighbours. Points at position
  // -2 are left out first, so they neither count as neighbours nor use up a zoom step.
  for (int32_t k : korlog_facade::MRGRNK(std::span<const double>(x.data(), x.size())))
    if (all[static_cast<size_t>(k - 1)].s[0] != -2) points.push_back(all[static_cast<size_t>(k - 1)]);
  RemoveRepeatedPoints(points);
  doZoomRange1(points, left, right);
  return points;
}
