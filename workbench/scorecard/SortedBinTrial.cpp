#include "workbench/scorecard/SortedBinTrial.h"

#include "numeric/facade/RankingFacade.h"
#include "workbench/scorecard/BinnedVariable.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>

namespace {

constexpr double kTrialMissing = -2.0;
constexpr double kTrialTooFewForIv = -999.0;
constexpr double kTrialOneClass = 2.0;
constexpr double kTrialTooFewForGini = -999.0;
constexpr double kTrialNoTrue = -998.0;
constexpr double kTrialNoFalse = -997.0;
constexpr unsigned char kNone = 255;

}  // namespace

SortedBinTrial::SortedBinTrial(std::span<const double> values, std::span<const double> targets) {
  for (double v : values)
    if (!std::isfinite(v)) exact_ = false;
  if (!exact_ || targets.size() < values.size()) {
    exact_ = false;
    return;
  }
  // The library's own ranking (stable, -0 equal to 0): a half's records keep the order a
  // ranking of the half alone gives them, so its bins see them as the library's do.
  const std::vector<int32_t> ranks = korlog_facade::MRGRNK(values);
  const size_t n = values.size();
  // Ranks left unwritten (no work storage) name no record.
  auto named = [n](int32_t r) { return r >= 1 && static_cast<size_t>(r) <= n; };
  if (ranks.size() != n || !std::all_of(ranks.begin(), ranks.end(), named)) {
    exact_ = false;
    return;
  }
  ranked_->record.resize(n);
  ranked_->value.resize(n);
  ranked_->groupOf.resize(n);
  ranked_->classOf.resize(n);
  for (size_t p = 0; p < n; ++p) {
    const auto r = static_cast<size_t>(ranks[p] - 1);
    ranked_->record[p] = static_cast<int32_t>(r);
    const double t = targets[r], v = values[r];
    ranked_->classOf[r] = t == 1.0 ? 1 : (t == -1.0 ? 0 : 2);
    ranked_->value[p] = v;
    if (p == 0 || v != ranked_->groupValue.back()) {
      if (p > 0) ranked_->groupEnd.push_back(static_cast<int32_t>(p));
      ranked_->groupValue.push_back(v);
      ranked_->mixedSigns.push_back(0);
    } else if (std::bit_cast<uint64_t>(v) != std::bit_cast<uint64_t>(ranked_->groupValue.back())) {
      ranked_->mixedSigns.back() = 1;
    }
    ranked_->groupOf[r] = static_cast<int32_t>(ranked_->groupValue.size()) - 1;
  }
  if (n > 0) ranked_->groupEnd.push_back(static_cast<int32_t>(n));
  const size_t groups = ranked_->groupValue.size();
  // A score column starts at 0 before the first profile is read.
  groupScore_.assign(groups, 0.0);
  scoreOrder_.resize(groups);
  for (size_t g = 0; g < groups; ++g) scoreOrder_[g] = static_cast<int32_t>(g) + 1;
  for (HalfCounts* h : {&held_, &binned_}) h->count.assign(2 * groups, 0);
  firstClass_.assign(groups, kNone);
  lastClass_.assign(groups, kNone);
}

void SortedBinTrial::split(const int32_t* held, const int32_t* binned) {
  for (HalfCounts* h : {&held_, &binned_}) std::fill(h->count.begin(), h->count.end(), 0);
  binnedFlags_ = binned;
  int32_t k = 0;
  // In record order, the halves' counts only: the classes at the groups' ends come after.
  const auto n = static_cast<int32_t>(ranked_->classOf.size());
  const unsigned char* classOf = ranked_->classOf.data();
  const int32_t* groupOf = ranked_->groupOf.data();
  int32_t* binnedCount = binned_.count.data();
  int32_t* heldCount = held_.count.data();
  for (int32_t r = 0; r < n; ++r) {
    const unsigned char c = classOf[r];
    if (c == 2) continue;
    // Without branches on the halves, which a random split would mispredict half the time.
    const auto at = 2 * static_cast<size_t>(groupOf[r]) + c;
    const bool inBinned = binned[r] == 1;
    binnedCount[at] += inBinned;
    heldCount[at] += held[r] == 1;
    k += inBinned;
  }
  binnedCount_ = k;
  // The classes of each group's first and last binned record: a group of one class in the
  // binned half has it at both ends; in a group of both, a group's records in value order
  // are in record order, so the ends are looked for from either side (a step or two when the
  // halves are drawn at random).
  const size_t groups = ranked_->groupValue.size();
  const int32_t* record = ranked_->record.data();
  const int32_t* groupEnd = ranked_->groupEnd.data();
  unsigned char* first = firstClass_.data();
  unsigned char* last = lastClass_.data();
  auto binnedClassAt = [&](int32_t p) -> unsigned char {
    const int32_t r = record[p];
    return classOf[r] != 2 && binned[r] == 1 ? classOf[r] : kNone;
  };
  for (size_t g = 0; g < groups; ++g) {
    const int32_t trues = binned_.trues(g), falses = binned_.falses(g);
    if (trues == 0 || falses == 0) {
      first[g] = last[g] = trues > 0 ? 1 : falses > 0 ? 0 : kNone;
      continue;
    }
    const int32_t begin = g == 0 ? 0 : groupEnd[g - 1], end = groupEnd[g];
    unsigned char c = kNone;
    for (int32_t p = begin; p < end && c == kNone; ++p) c = binnedClassAt(p);
    first[g] = c;
    c = kNone;
    for (int32_t p = end - 1; p >= begin && c == kNone; --p) c = binnedClassAt(p);
    last[g] = c;
  }
}

double SortedBinTrial::binnedValue(size_t g, int32_t at) const {
  if (!ranked_->mixedSigns[g]) return ranked_->groupValue[g];
  for (int32_t p = g == 0 ? 0 : ranked_->groupEnd[g - 1], seen = 0; p < ranked_->groupEnd[g]; ++p) {
    const auto sp = static_cast<size_t>(p);
    const int32_t r = ranked_->record[sp];
    if (ranked_->classOf[static_cast<size_t>(r)] == 2 || binnedFlags_[r] != 1) continue;
    if (seen++ == at) return ranked_->value[sp];
  }
  return ranked_->groupValue[g];
}

korlog_facade::IvResult SortedBinTrial::informationValue(int32_t bins, std::span<double> up, std::span<double> down,
                                                         int32_t slotCount, int32_t field) const {
  korlog_facade::IvResult result;
  const int32_t k = binnedCount_;
  result.usableCount = k;
  if (k < 2 || field < 1) {
    result.value = kTrialTooFewForIv;
    return result;
  }
  // The half's groups in value order, each with its last position (1-based).
  std::vector<int32_t>& groups = halfGroups_;
  std::vector<int32_t>& lastAt = halfLastAt_;
  groups.clear();
  lastAt.clear();
  double nT = 0.0, nF = 0.0;
  int32_t nMissing = 0;
  for (size_t g = 0; g < ranked_->groupValue.size(); ++g) {
    const int32_t t = binned_.trues(g), f = binned_.falses(g);
    if (t + f == 0) continue;
    groups.push_back(static_cast<int32_t>(g));
    lastAt.push_back((lastAt.empty() ? 0 : lastAt.back()) + t + f);
    nT += t;
    nF += f;
    if (ranked_->groupValue[g] == kTrialMissing) nMissing += t + f;
  }
  if (nT == 0.0 || nF == 0.0) {
    result.value = kTrialOneClass;
    return result;
  }
  // The bin rules of fInformationValue on positions 1..k of the ranked half. Equal values
  // never part, so a bin can close only where a group ends: the rule reads the values and
  // the classes of the records either side of that point.
  int32_t minSize = 2, maxBins = 0;
  if (bins >= 1) {
    minSize = std::max(2, (k - nMissing) / bins);
    maxBins = nMissing > 0 ? bins + 1 : bins;
  }
  auto closesBetween = [&](size_t here, unsigned char hereClass, size_t next, unsigned char nextClass, int32_t number,
                           double tb, double fb) {
    const double v = ranked_->groupValue[here], vNext = ranked_->groupValue[next];
    if (v == vNext) return false;
    if (bins <= 0) return true;
    if ((v == kTrialMissing) != (vNext == kTrialMissing)) return true;
    if ((tb == 0.0 || fb == 0.0) && hereClass == nextClass) return false;
    return number < maxBins && tb + fb >= minSize;
  };
  // The value at a position of the half.
  auto V = [&](int32_t i) {
    const size_t j = static_cast<size_t>(std::lower_bound(lastAt.begin(), lastAt.end(), i) - lastAt.begin());
    const int32_t firstAt = j == 0 ? 1 : lastAt[j - 1] + 1;
    return binnedValue(static_cast<size_t>(groups[j]), i - firstAt);
  };
  const int64_t rows = std::max<int32_t>(0, slotCount);
  const int64_t block = static_cast<int64_t>(field - 1) * rows * 9;
  const auto groupCount = static_cast<int32_t>(groups.size());
  auto pass = [&](bool upward, double* table) {
    double iv = 0.0;
    int32_t number = 1, start = upward ? 1 : k;
    double tb = 0.0, fb = 0.0;
    for (int32_t step = 0; step < groupCount; ++step) {
      const int32_t j = upward ? step : groupCount - 1 - step;
      const auto g = static_cast<size_t>(groups[static_cast<size_t>(j)]);
      tb += binned_.trues(g);
      fb += binned_.falses(g);
      // The group's end in the pass's direction, and the position beyond it.
      const int32_t i = upward ? lastAt[static_cast<size_t>(j)] : (j == 0 ? 1 : lastAt[static_cast<size_t>(j) - 1] + 1);
      const bool last = upward ? j == groupCount - 1 : j == 0;
      const int32_t next = upward ? i + 1 : i - 1;
      if (!last) {
        const auto g2 = static_cast<size_t>(groups[static_cast<size_t>(upward ? j + 1 : j - 1)]);
        const bool closes = upward ? closesBetween(g, lastClass_[g], g2, firstClass_[g2], number, tb, fb)
                                   : closesBetween(g, firstClass_[g], g2, lastClass_[g2], number, tb, fb);
        if (!closes) continue;
      }
      const int32_t low = upward ? start : i, high = upward ? i : start;
      const double woe = std::log(std::max(1e-6, (tb + 0.5) / (fb + 0.5) * ((nF + 0.5) / (nT + 0.5))));
      const double term = (tb / nT - fb / nF) * woe;
      iv += term;
      if (number <= rows) {
        double nearer = woe, farther = woe;
        if (tb >= 1.0 && fb >= 1.0) {
          const double spread = 1.0 / tb + 1.0 / fb - 1.0 / nT - 1.0 / nF;
          if (spread > 0.0) {
            const double s = std::sqrt(spread), lowWoe = woe - s, highWoe = woe + s;
            nearer = std::fabs(highWoe) < std::fabs(lowWoe) ? highWoe : lowWoe;
            farther = std::fabs(highWoe) > std::fabs(lowWoe) ? highWoe : lowWoe;
          }
        }
        double* row = table + block + static_cast<int64_t>(number - 1) * 9;
        const double nb = tb + fb;
        row[0] = tb / nb;
        row[1] = V((low + high) / 2);
        row[2] = term;
        row[3] = V(low);
        row[4] = V(high);
        row[5] = nb;
        row[6] = woe;
        row[7] = nearer;
        row[8] = farther;
      }
      ++number;
      start = next;
      tb = fb = 0.0;
    }
    return iv;
  };
  const double ivUp = pass(true, up.data());
  const double ivDown = pass(false, down.data());
  result.missingShare = static_cast<double>(nMissing) / k;
  result.value = (ivUp + ivDown) / 2.0;
  return result;
}

void SortedBinTrial::putScores(double* scores) const {
  for (size_t r = 0; r < ranked_->groupOf.size(); ++r) scores[r] = groupScore_[static_cast<size_t>(ranked_->groupOf[r])];
}

void SortedBinTrial::takeScores(const double* scores) {
  for (size_t g = 0; g < ranked_->groupValue.size(); ++g)
    groupScore_[g] = scores[ranked_->record[static_cast<size_t>(g == 0 ? 0 : ranked_->groupEnd[g - 1])]];
  orderScores();
}

void SortedBinTrial::takeScoresOf(const SortedBinTrial& other) {
  if (&other == this) return;
  groupScore_ = other.groupScore_;
  scoreOrder_ = other.scoreOrder_;
}

bool SortedBinTrial::score(const Array1<double>& x, const Array1<double>& y) {
  if (x.empty() || x.lbound() != y.lbound() || x.ubound() != y.ubound()) return false;
  bool ordered = true;
  for (double v : x.values()) ordered = ordered && !std::isnan(v);
  // Over ascending values the point that answers never moves back, unless a point is NaN.
  int64_t from = x.lbound();
  for (size_t g = 0; g < ranked_->groupValue.size(); ++g) {
    if (!ordered) from = x.lbound();
    groupScore_[g] = interpolateProfileFrom(ranked_->groupValue[g], x, y, from);
  }
  orderScores();
  return true;
}

// The groups by ascending score. Between two profile points the score moves one way only,
// so the groups in value order fall into few ordered runs: reversed where they fall, then
// merged pairwise. The walk needs equal scores side by side, not in any order among them.
void SortedBinTrial::orderScores() {
  const size_t groups = groupScore_.size();
  const double* s = groupScore_.data();
  for (size_t g = 0; g < groups; ++g)
    if (std::isnan(s[g])) {
      scoreOrder_ = korlog_facade::MRGRNK(groupScore_);
      return;
    }
  scoreOrder_.resize(groups);
  runBounds_.assign(1, 0);
  for (size_t i = 0; i < groups;) {
    size_t j = i + 1;
    if (j < groups && s[j] < s[i]) {
      while (j < groups && s[j] <= s[j - 1]) ++j;
      for (size_t t = i; t < j; ++t) scoreOrder_[t] = static_cast<int32_t>(i + j - t);  // reversed, 1-based
    } else {
      while (j < groups && s[j] >= s[j - 1]) ++j;
      for (size_t t = i; t < j; ++t) scoreOrder_[t] = static_cast<int32_t>(t + 1);
    }
    runBounds_.push_back(j);
    i = j;
  }
  auto byScore = [s](int32_t a, int32_t b) { return s[a - 1] < s[b - 1]; };
  mergeScratch_.resize(groups);
  while (runBounds_.size() > 2) {
    size_t kept = 1;
    for (size_t r = 0; r + 1 < runBounds_.size(); r += 2) {
      const auto from = static_cast<ptrdiff_t>(runBounds_[r]), middle = static_cast<ptrdiff_t>(runBounds_[r + 1]);
      if (r + 2 < runBounds_.size()) {
        const auto to = static_cast<ptrdiff_t>(runBounds_[r + 2]);
        std::merge(scoreOrder_.begin() + from, scoreOrder_.begin() + middle, scoreOrder_.begin() + middle,
                   scoreOrder_.begin() + to, mergeScratch_.begin() + from, byScore);
        runBounds_[kept++] = runBounds_[r + 2];
      } else {
        std::copy(scoreOrder_.begin() + from, scoreOrder_.begin() + middle, mergeScratch_.begin() + from);
        runBounds_[kept++] = runBounds_[r + 1];
      }
    }
    runBounds_.resize(kept);
    scoreOrder_.swap(mergeScratch_);
  }
}

double SortedBinTrial::gini(bool binnedHalf) const {
  const HalfCounts* half = binnedHalf ? &binned_ : &held_;
  double g = 0.0;
  giniOf(&half, 1, &g);
  return g;
}

void SortedBinTrial::ginis(bool both, double& binnedGini, double& heldGini) const {
  const HalfCounts* halves[2] = {&held_, &binned_};
  double g[2] = {0.0, 0.0};
  giniOf(halves, both ? 2 : 1, g);
  heldGini = g[0];
  if (both) binnedGini = g[1];
}

// GiniLog's walk of the gains curve, a group of equal scores at a time, for up to two halves
// in one walk (each half's figures are its own walk's).
void SortedBinTrial::giniOf(const HalfCounts* const* halves, int count, double* gini) const {
  constexpr int kMost = 2;
  count = std::clamp(count, 0, kMost);
  int64_t trues[kMost] = {}, falses[kMost] = {};
  for (size_t g = 0; g < groupScore_.size(); ++g) {
    if (groupScore_[g] == kTrialMissing) continue;
    for (int h = 0; h < count; ++h) {
      trues[h] += halves[h]->trues(g);
      falses[h] += halves[h]->falses(g);
    }
  }
  bool walked[kMost] = {};
  double nT[kMost] = {}, area[kMost] = {}, yPrev[kMost] = {};
  int64_t c[kMost] = {};
  for (int h = 0; h < count; ++h) {
    if (trues[h] + falses[h] < 2) gini[h] = kTrialTooFewForGini;
    else if (trues[h] == 0) gini[h] = kTrialNoTrue;
    else if (falses[h] == 0) gini[h] = kTrialNoFalse;
    else walked[h] = true;
    nT[h] = static_cast<double>(trues[h]);
  }
  if (std::none_of(walked, walked + count, [](bool w) { return w; })) return;
  const size_t groups = scoreOrder_.size();
  for (size_t at = 0; at < groups;) {
    const double s = groupScore_[static_cast<size_t>(scoreOrder_[at] - 1)];
    int64_t t[kMost] = {}, f[kMost] = {};
    do {
      const auto g = static_cast<size_t>(scoreOrder_[at] - 1);
      for (int h = 0; h < count; ++h) {
        t[h] += halves[h]->trues(g);
        f[h] += halves[h]->falses(g);
      }
      ++at;
    } while (at < groups && groupScore_[static_cast<size_t>(scoreOrder_[at] - 1)] == s);
    if (s == kTrialMissing) continue;
    for (int h = 0; h < count; ++h) {
      if (!walked[h] || t[h] + f[h] == 0) continue;
      const double size = static_cast<double>(t[h] + f[h]);
      // The height before the step is the one after the step before (100 c / nT of the same c).
      c[h] += t[h];
      const double y = 100.0 * static_cast<double>(c[h]) / nT[h];
      area[h] += size * yPrev[h] + 0.5 * size * (y - yPrev[h]);
      yPrev[h] = y;
    }
  }
  for (int h = 0; h < count; ++h)
    if (walked[h]) gini[h] = giniFrom(area[h], trues[h], trues[h] + falses[h]);
}

double SortedBinTrial::giniFrom(double area, int64_t trues, int64_t records) const {
  const double nT = static_cast<double>(trues);
  const auto k = static_cast<int32_t>(records);
  // The perfect curve's area, summed in GiniLog's order. Its true records' part hangs on
  // their count alone, which the halves of one search draw again and again: kept by count.
  double perfect = 0.0;
  if (const auto kept = perfectByTrues_.find(trues); kept != perfectByTrues_.end()) {
    perfect = kept->second;
  } else {
    double low = 0.0;
    for (int32_t i = 1; i <= trues; ++i) {
      const double high = 100.0 * i / nT;
      perfect += low + 0.5 * (high - low);
      low = high;
    }
    perfectByTrues_.emplace(trues, perfect);
  }
  // Then 100 for each false record, one addition at a time. Below the next power of two
  // each such sum is exact (100 is a multiple of the spacing there), so a run of them is one
  // addition; the steps across it are made one by one.
  for (int64_t left = k - trues; left > 0;) {
    int exponent = 0;
    std::frexp(perfect, &exponent);
    const double top = std::ldexp(1.0, exponent);
    const int64_t run = static_cast<int64_t>((top - perfect) / 100.0) - 1;
    if (perfect < 1.0 || top > 0x1p52 || run < 1) {
      perfect += 100.0;
      --left;
      continue;
    }
    const int64_t steps = std::min(run, left);
    perfect += 100.0 * static_cast<double>(steps);
    left -= steps;
  }
  const double diagonal = 0.5 * 100.0 * k;
  if (area - diagonal < 0.0) area = 2.0 * diagonal - area;
  return (area - diagonal) / (perfect - diagonal);
}
