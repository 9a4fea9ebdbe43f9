/*
 * Turns the bins of one variable, held in an up and a down table of statistics, into the ordered
 * points of a plot. gatherBins writes the bins as raw points into a work profile,
 * rankAndRemoveDupes sorts them and drops repeated or covered ones, and setAxis fits the axis to
 * what is left. getIVPlotVals runs this for the window, with optional zoom and errors shown in a
 * message box; binProfileOf runs it without a window and lets exceptions through. The eight arrays
 * of a profile share one length and count from 1.
 */
#include "workbench/scorecard/BinProfiles.h"

#include "numeric/facade/RankingFacade.h"
#include "platform/MsgBox.h"

#include <array>
#include <optional>
#include <stdexcept>

namespace {

constexpr double kNoBin = -99.0;

// Sizing, sorting and zooming go through this list, so an array left out would fall out of step.
// Both overloads need the same order, because rankAndRemoveDupes copies column c to column c.
std::array<Array1<double>*, 8> columns(BinProfile& p) {
  return {&p.ProfileX, &p.ProfileMax, &p.ProfileMin, &p.ProfileProb,
          &p.ProfileIV, &p.ProfileWOE, &p.ProfileWOENear, &p.ProfileWOEFar};
}
std::array<const Array1<double>*, 8> columns(const BinProfile& p) {
  return {&p.ProfileX, &p.ProfileMax, &p.ProfileMin, &p.ProfileProb,
          &p.ProfileIV, &p.ProfileWOE, &p.ProfileWOENear, &p.ProfileWOEFar};
}

void sizeProfile(BinProfile& p, int64_t n) {
  for (Array1<double>* a : columns(p)) a->redim(1, n);
}
void shrinkProfile(BinProfile& p, int64_t n) {
  for (Array1<double>* a : columns(p)) a->redimPreserve(1, n);
}

bool isPure(double probability) { return probability == 0.0 || probability == 1.0; }

// Bins of a variable: slots up to the first whose statistic 1 is -99.
struct BinCount {
  int64_t bins = 0, pure = 0;
};
// A pure bin counts in both fields. Slots after the first -99 are not looked at, so the bins must
// lie together at the front.
BinCount countBins(const Array3<double>& table, int64_t var) {
  BinCount c;
  for (int64_t slot = table.lbound(2); slot <= table.ubound(2); ++slot) {
    const double p = table(1, slot, var);
    if (p == kNoBin) break;
    ++c.bins;
    if (isPure(p)) ++c.pure;
  }
  return c;
}

// The profile's x axis from its points (categorical: the point numbers).
void setAxis(BinProfile& p, bool categorical) {
  const int64_t m = profilePoints(p);
  // With 5 points the axis runs from 0.8 to 5.2, a small margin around the numbers 1 to 5.
  if (categorical) {
    p.ProfileAxisMax = static_cast<double>(m) + 0.2;
    p.ProfileAxisMin = 1.0 - 0.2;
    return;
  }
  if (m < 1) return;
  // Relies on ascending x: the last point is the maximum, and the first one above the
  // missing-value mark is the minimum, so a missing bin does not stretch the axis.
  p.ProfileAxisMax = p.ProfileX(m);
  for (int64_t i = 1; i <= m; ++i)
    if (p.ProfileX(i) > kMissingProfileX) {
      p.ProfileAxisMin = p.ProfileX(i);
      break;
    }
}

void report(const QString& title, const std::exception& e) {
  MsgBox(title + QLatin1Char('\n') + QString::fromUtf8(e.what()), vbOKOnly);
}

}  // namespace

int64_t profilePoints(const BinProfile& profile) { return profile.ProfileX.size(); }

int32_t binnedVariableIndex(const Array1<QString>& names, const QString& name) {
  for (int64_t i = std::max<int64_t>(1, names.lbound()); i <= names.ubound(); ++i)
    if (names(i) == name) return static_cast<int32_t>(i);
  return 0;
}

namespace {

// A variable's bins as unordered profile points, with the pure bins' ranges.
struct ProfileWork {
  BinProfile work;
  Array2<double> pureRanges;
};

// The profile's variable index set; no points (nullopt) when the variable has no bins.
std::optional<ProfileWork> gatherBins(const Array1<QString>& names, const Array3<double>& up, const Array3<double>& down,
                                      const QString& name, BinProfile& profile) {
  const int32_t index = binnedVariableIndex(names, name);
  // Profiling whatever variable the index last named would draw the wrong bins.
  if (index == 0) throw std::runtime_error("no binned variable is named \"" + name.toStdString() + "\"");
  profile.ProfileVarIndex = index;

  const BinCount inUp = countBins(up, index), inDown = countBins(down, index);
  // A pure bin gets two points, one at each end of its range. Three up bins, one of them pure, and
  // two mixed down bins give 3 + 2 + 1 = 6.
  const int64_t total = inUp.bins + inDown.bins + inUp.pure + inDown.pure;
  if (total == 0) return std::nullopt;

  ProfileWork g;
  BinProfile& work = g.work;
  sizeProfile(work, total);
  g.pureRanges.redim(1, 2, 0, inUp.pure + inDown.pure);
  Array2<double>& pureRanges = g.pureRanges;
  int64_t k = 0;
  auto take = [&](const Array3<double>& table, int64_t bins, int64_t firstEntry) {
    for (int64_t b = 1; b <= bins; ++b) {
      const int64_t slot = table.lbound(2) + b - 1;
      // The leading 0 lets s[n] be statistic n of the table.
      const double s[10] = {0,
                            table(1, slot, index), table(2, slot, index), table(3, slot, index),
                            table(4, slot, index), table(5, slot, index), table(6, slot, index),
                            table(7, slot, index), table(8, slot, index), table(9, slot, index)};
      auto put = [&](int64_t e, double x) {
        work.ProfileX(e) = x;
        work.ProfileMax(e) = s[5];
        work.ProfileMin(e) = s[4];
        work.ProfileProb(e) = s[1];
        work.ProfileIV(e) = s[3];
        work.ProfileWOE(e) = s[7];
        work.ProfileWOENear(e) = s[8];
        work.ProfileWOEFar(e) = s[9];
      };
      const int64_t e = firstEntry + b - 1;
      if (isPure(s[1])) {
        // k runs on over both tables. The point at the lower end takes the bin's own entry, the
        // one at the upper end goes behind all bins: in the example of six points, entry 5 + 1 =
        // 6.
        ++k;
        put(e, s[4]);
        pureRanges(1, k) = s[4];
        pureRanges(2, k) = s[5];
        put(inUp.bins + inDown.bins + k, s[5]);
      } else {
        put(e, s[2]);
      }
    }
  };
  take(up, inUp.bins, 1);
  take(down, inDown.bins, inUp.bins + 1);
  return g;
}

void rankAndRemoveDupes(BinProfile& profile, const BinProfile& work, const Array2<double>& pureRanges, bool categorical) {
  const int64_t n = profilePoints(work);
  const auto& x = work.ProfileX.values();
  const std::vector<int32_t> order = korlog_facade::MRGRNK(std::span<const double>(x.data(), x.size()));
  sizeProfile(profile, n);
  const auto from = columns(work);
  const auto to = columns(profile);
  int64_t m = 0;
  for (int64_t r = 0; r < n; ++r) {
    const int64_t e = order[static_cast<size_t>(r)];
    const double xe = work.ProfileX(e);
    // For a pure bin from 2 to 5, a point at 3 lies inside and goes, while 2 and 5 stay since the
    // bounds are exclusive. Of points with equal x the first in rank order is kept.
    if (m > 0 && (xe == profile.ProfileX(m) || isInsidePureBin(xe, pureRanges))) continue;
    ++m;
    for (size_t c = 0; c < 8; ++c) (*to[c])(m) = (*from[c])(e);
  }
  if (m < n) shrinkProfile(profile, m);
  // Categories are put in WOE order after the duplicates are gone. A second profile is needed, as
  // writing in place would overwrite points still to be read.
  if (categorical && m > 0) {
    const auto& woe = profile.ProfileWOE.values();
    const std::vector<int32_t> byWoe = korlog_facade::MRGRNK(std::span<const double>(woe.data(), woe.size()));
    BinProfile sorted;
    sizeProfile(sorted, m);
    const auto dst = columns(sorted);
    for (int64_t i = 1; i <= m; ++i)
      for (size_t c = 0; c < 8; ++c) (*dst[c])(i) = (*to[c])(byWoe[static_cast<size_t>(i - 1)]);
    for (size_t c = 0; c < 8; ++c) *to[c] = std::move(*dst[c]);
  }
  setAxis(profile, categorical);
}

}  // namespace

void getIVPlotVals(BinningWindow& w, const Array1<QString>& names, const Array3<double>& up,
                   const Array3<double>& down, const QString& name, BinProfile& profile, bool zoom) {
  // A variable without bins leaves the profile's former points, with only ProfileVarIndex changed.
  try {
    const std::optional<ProfileWork> g = gatherBins(names, up, down, name, profile);
    if (!g) return;
    RankandRemoveDupes(w, profile, g->work, name, g->pureRanges);
    if (zoom) doZoomRange(w, profile, name);
  } catch (const std::exception& e) {
    report(QStringLiteral("error in Sub getIVPlotVals"), e);
  }
}

bool binProfileOf(const Array1<QString>& names, const Array3<double>& up, const Array3<double>& down,
                  const QString& name, bool categorical, BinProfile& profile) {
  const std::optional<ProfileWork> g = gatherBins(names, up, down, name, profile);
  if (!g) return false;
  rankAndRemoveDupes(profile, g->work, g->pureRanges, categorical);
  return true;
}

void RankandRemoveDupes(BinningWindow& w, BinProfile& profile, const BinProfile& work, const QString& name,
                        const Array2<double>& pureRanges) {
  try {
    rankAndRemoveDupes(profile, work, pureRanges, isInputCategorical(w, name));
  } catch (const std::exception& e) {
    report(QStringLiteral("error in sub RankandRemoveDupes"), e);
  }
}

bool isInsidePureBin(double value, const Array2<double>& pureRanges) {
  try {
    for (int64_t k = 1; k <= pureRanges.ubound(2); ++k)
      if (value > pureRanges(1, k) && value < pureRanges(2, k)) return true;
  } catch (const std::exception& e) {
    MsgBox(QString::fromUtf8(e.what()), vbOKOnly);
  }
  return false;
}

void doZoomRange(BinningWindow& w, BinProfile& profile, const QString& name) {
  try {
    int32_t& left = w.zoomLeftCount();
    int32_t& right = w.zoomRightCount();
    const int64_t n = profilePoints(profile);
    if (left == 0 && right == 0) return;
    // At least two points must stay, besides a missing-value bin.
    const bool missingFirst = n >= 1 && profile.ProfileX(1) == kMissingProfileX;
    // With 6 points, left 2 and right 1 pass (3 < 5) and points 3 to 5 remain. If point 1 is the
    // missing bin the limit is 4, and points 1, 4 and 5 remain. Counts that cut too much are set
    // to 0 and the profile stays whole.
    if (left + right >= n - 1 || (missingFirst && left + right >= n - 2)) {
      left = right = 0;
      return;
    }
    int64_t m = n;
    // The right end goes first, so that m is already the last valid point when the left cut shifts
    // the rest down.
    if (right > 0) {
      m -= right;
      shrinkProfile(profile, m);
    }
    if (left > 0) {
      const int64_t keep = missingFirst ? 2 : 1;
      for (Array1<double>* a : columns(profile))
        for (int64_t i = keep; i + left <= m; ++i) (*a)(i) = (*a)(i + left);
      m -= left;
      shrinkProfile(profile, m);
    }
    setAxis(profile, isInputCategorical(w, name));
  } catch (const std::exception& e) {
    report(QStringLiteral("error in sub doZoomRange"), e);
  }
}

bool isInputCategorical(BinningWindow& w, const QString& name) {
  try {
    const QString wanted = name.trimmed();
    const int rows = w.gridRowCount(BinGrid::Categorical);
    for (int row = 1; row <= rows; ++row) {
      // isGridRowHidden takes no row and asks about the current one, so it has to be set first;
      // the grid's current row is left moved. The first visible row with the name decides, and a
      // name not found counts as not categorical.
      w.setGridRow(BinGrid::Categorical, row);
      if (w.isGridRowHidden(BinGrid::Categorical)) continue;
      if (w.gridText(BinGrid::Categorical, 1, row).trimmed() == wanted)
        return w.gridText(BinGrid::Categorical, 4, row) == QLatin1String("1");
    }
  } catch (const std::exception& e) {
    MsgBox(QStringLiteral("error in function isInputCategorical \n") + QString::fromUtf8(e.what()), vbOKOnly | vbCritical);
  }
  return false;
}
