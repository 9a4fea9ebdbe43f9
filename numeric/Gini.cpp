#include "numeric/Gini.h"

#include "numeric/Internal.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace {

constexpr double kThirdClass = -99.0;
constexpr double kTooFew = -999.0;
constexpr double kNoTrue = -998.0;
constexpr double kNoFalse = -997.0;

// What a walk of the curve reports besides the Gini.
struct CurveExtras {
  bool ks = false;          // GiniF1, GiniF
  bool giniF = false;       // separation ratios and binned information value
  int32_t binSize = 1;
  double ksStatistic = 0.0;
  double ksSplit = 0.0;     // the caller's value until a first maximum is found
  double lift1 = -1.0;
  double lift2 = -1.0;
  double informationValue = 0.0;
};

// The usable patterns of one call: scores and classes in pattern order.
struct Usable {
  std::vector<double> scores;
  std::vector<unsigned char> isTrue;
  int64_t nT = 0;
  int64_t nF = 0;
  void add(double score, bool trueClass) {
    scores.push_back(score);
    isTrue.push_back(trueClass ? 1 : 0);
    (trueClass ? nT : nF)++;
  }
};

// Separation ratio at one point of the curve: how unevenly the two classes are split there.
double separationRatio(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::nan("");
  const double smallest = std::min({a, b, 100.0 - a, 100.0 - b});
  if (smallest == 0.0) return 999.0;
  return std::max({(100.0 - b) / (100.0 - a), (100.0 - a) / (100.0 - b), b / a, a / b});
}

// Ranks the usable patterns by score and walks the cumulative-gains curve. Throws
// std::bad_alloc when work storage cannot be had.
double walkCurve(const Usable& usable, CurveExtras& extras) {
  const auto k = static_cast<int32_t>(usable.scores.size());
  std::vector<int32_t> ranks(static_cast<size_t>(k));
  korlog::rankValues(usable.scores.data(), ranks.data(), k);
  std::vector<double> score(static_cast<size_t>(k));
  std::vector<unsigned char> isTrue(static_cast<size_t>(k));
  for (int32_t i = 0; i < k; ++i) {
    score[i] = usable.scores[static_cast<size_t>(ranks[i] - 1)];
    isTrue[i] = usable.isTrue[static_cast<size_t>(ranks[i] - 1)];
  }

  const double nT = static_cast<double>(usable.nT);
  const double nF = static_cast<double>(usable.nF);
  const double woeBase = (nF + 0.5) / (nT + 0.5);
  double area = 0.0, perfect = 0.0, yPrev = 0.0, xPrev = 0.0;
  int64_t inGroup = 0, c = 0;
  double binTrue = 0.0, binFalse = 0.0;
  bool closeDeferred = false;

  for (int32_t i = 1; i <= k; ++i) {
    const size_t at = static_cast<size_t>(i - 1);
    if (inGroup == 0) {
      yPrev = 100.0 * static_cast<double>(c) / nT;
      xPrev = 100.0 * static_cast<double>(i - 1 - c) / nF;
    }
    if (isTrue[at]) ++c;
    const bool groupEnds = i == k || score[at] != score[at + 1];
    if (!groupEnds) {
      ++inGroup;
    } else {
      const double g = static_cast<double>(inGroup + 1);
      inGroup = 0;
      const double y = 100.0 * static_cast<double>(c) / nT;
      const double x = 100.0 * static_cast<double>(i - c) / nF;
      area += g * yPrev + 0.5 * g * (y - yPrev);
      if (extras.ks && std::fabs(y - x) > extras.ksStatistic) {
        extras.ksStatistic = std::fabs(y - x);
        extras.ksSplit = score[at];
      }
      if (extras.giniF) {
        // At the last pattern every share is 100 per cent: use the point before the group.
        const double a = i == k ? yPrev : y;
        const double b = i == k ? xPrev : x;
        if (!(extras.lift1 > 0.0) && i >= 0.1 * k) extras.lift1 = separationRatio(a, b);
        if (!(extras.lift2 > 0.0) && i >= 0.9 * k) extras.lift2 = separationRatio(a, b);
      }
    }
    if (i <= usable.nT) {
      const double low = i == 1 ? 0.0 : 100.0 * (i - 1) / nT;
      perfect += low + 0.5 * (100.0 * i / nT - low);
    } else {
      perfect += 100.0;
    }
    if (extras.giniF) {
      (isTrue[at] ? binTrue : binFalse) += 1.0;
      const bool due = closeDeferred || i == k || i % extras.binSize == 0 ||
                       (binFalse / nF > 0.025 && binTrue / nT > 0.025);
      if (due && !groupEnds) {
        closeDeferred = true;  // a bin never parts equal scores
      } else if (due) {
        extras.informationValue += (binTrue / nT - binFalse / nF) *
                                   std::log((binTrue + 0.5) / (binFalse + 0.5) * woeBase);
        binTrue = binFalse = 0.0;
        closeDeferred = false;
      }
    }
  }

  const double diagonal = 0.5 * 100.0 * k;
  if (area - diagonal < 0.0) area = 2.0 * diagonal - area;
  extras.ksStatistic /= 100.0;
  return (area - diagonal) / (perfect - diagonal);
}

// GiniF1 without ranking indexes: the two classes' score keys are sorted apart and
// merged, group by group of equal scores. The sums run over the same groups in the same
// order as walkCurve's, so every figure comes out to the same bit. Returns false (and
// does nothing) where walkCurve must decide: NaN scores, or a class with no pattern.
bool sortedSweep(const double* scores, const int32_t* classes, int32_t n, int32_t high, CurveExtras& extras,
                 double* gini) {
  int64_t nTrue = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (std::isnan(scores[i])) return false;
    nTrue += classes[i] == high;
  }
  const int64_t nFalse = n - nTrue;
  if (nTrue == 0 || nFalse == 0) return false;
  std::vector<uint64_t> keys(static_cast<size_t>(n)), scratch(static_cast<size_t>(std::max(nTrue, nFalse)));
  uint64_t* trueKeys = keys.data();
  uint64_t* falseKeys = keys.data() + nTrue;
  for (int32_t i = 0, t = 0, f = 0; i < n; ++i) {
    const uint64_t key = korlog::orderedDoubleKey(scores[i]);
    if (classes[i] == high) trueKeys[t++] = key;
    else falseKeys[f++] = key;
  }
  korlog::sortKeys(trueKeys, static_cast<size_t>(nTrue), scratch.data());
  korlog::sortKeys(falseKeys, static_cast<size_t>(nFalse), scratch.data());

  const double nT = static_cast<double>(nTrue);
  const double nF = static_cast<double>(nFalse);
  double area = 0.0, perfect = 0.0;
  int64_t c = 0, i = 0, t = 0, f = 0;
  bool splitAtZero = false;
  while (t < nTrue || f < nFalse) {
    const uint64_t key = t == nTrue ? falseKeys[f] : f == nFalse ? trueKeys[t] : std::min(trueKeys[t], falseKeys[f]);
    const int64_t groupFrom = i;
    const double yPrev = 100.0 * static_cast<double>(c) / nT;
    for (; t < nTrue && trueKeys[t] == key; ++t, ++c, ++i) {}
    for (; f < nFalse && falseKeys[f] == key; ++f, ++i) {}
    const double g = static_cast<double>(i - groupFrom);
    const double y = 100.0 * static_cast<double>(c) / nT;
    const double x = 100.0 * static_cast<double>(i - c) / nF;
    area += g * yPrev + 0.5 * g * (y - yPrev);
    if (std::fabs(y - x) > extras.ksStatistic) {
      extras.ksStatistic = std::fabs(y - x);
      extras.ksSplit = korlog::doubleFromOrderedKey(key);
      splitAtZero = extras.ksSplit == 0.0;
    }
  }
  // A group of zeros reports the last of them in pattern order, which may be -0.
  if (splitAtZero)
    for (int32_t j = n - 1; j >= 0; --j)
      if (scores[j] == 0.0) {
        extras.ksSplit = scores[j];
        break;
      }
  for (int32_t j = 1; j <= n; ++j) {
    if (j <= nTrue) {
      const double low = j == 1 ? 0.0 : 100.0 * (j - 1) / nT;
      perfect += low + 0.5 * (100.0 * j / nT - low);
    } else {
      perfect += 100.0;
    }
  }
  const double diagonal = 0.5 * 100.0 * n;
  if (area - diagonal < 0.0) area = 2.0 * diagonal - area;
  extras.ksStatistic /= 100.0;
  *gini = (area - diagonal) / (perfect - diagonal);
  return true;
}

// GiniLog's usual case, every usable score of one sign and none NaN: the score's ordered
// key shifted up with the class in the freed bit, so one sort orders the patterns by score
// and the walk reads both from the keys. The sums run over the same groups in the same
// order as walkCurve's, so the Gini comes out to the same bit. The storage is kept from
// call to call (the importance sweeps take Ginis of one set over and over): fresh storage
// of this size costs more in page faults than the sort.
struct ClassKeys {
  std::vector<uint64_t> keys, scratch;
  int64_t perfectFor = -1, perfectTrue = -1;  // the last curve's size and true count
  double perfect = 0.0;                       // ... and its perfect area
};

ClassKeys& classKeys() {
  static thread_local ClassKeys work;
  return work;
}

// Returns false (and does nothing) where walkCurve must decide: a NaN score, or scores of
// both signs (their keys need every bit).
bool keyedGini(const int32_t* member, const double* scores, const double* targets, int32_t n, double missing,
               double trueCode, double falseCode, double* gini) {
  ClassKeys& w = classKeys();
  w.keys.resize(static_cast<size_t>(n));
  uint64_t* keys = w.keys.data();
  size_t k = 0;
  int64_t nTrue = 0;
  uint64_t anySign = 0, allSigns = ~uint64_t{0};
  bool nan = false;
  for (int32_t i = 0; i < n; ++i) {
    if (member[i] != 1 || scores[i] == missing || targets[i] == missing) continue;
    const bool isTrue = targets[i] == trueCode;
    if (!isTrue && targets[i] != falseCode) continue;
    nan |= std::isnan(scores[i]);
    const uint64_t key = korlog::orderedDoubleKey(scores[i]);
    anySign |= key;
    allSigns &= key;
    keys[k++] = (key << 1) | (isTrue ? 1u : 0u);
    nTrue += isTrue;
  }
  constexpr uint64_t kTop = uint64_t{1} << 63;
  if (nan || (anySign & kTop) != (allSigns & kTop)) return false;
  const int64_t nFalse = static_cast<int64_t>(k) - nTrue;
  if (k < 2) *gini = kTooFew;
  else if (nTrue == 0) *gini = kNoTrue;
  else if (nFalse == 0) *gini = kNoFalse;
  if (k < 2 || nTrue == 0 || nFalse == 0) return true;

  w.scratch.resize(k);
  korlog::sortKeys(keys, k, w.scratch.data());
  const double nT = static_cast<double>(nTrue);
  double area = 0.0;
  int64_t c = 0;
  for (size_t at = 0; at < k;) {
    const uint64_t score = keys[at] >> 1;
    const size_t from = at;
    const double yPrev = 100.0 * static_cast<double>(c) / nT;
    for (; at < k && keys[at] >> 1 == score; ++at) c += static_cast<int64_t>(keys[at] & 1u);
    const double g = static_cast<double>(at - from);
    const double y = 100.0 * static_cast<double>(c) / nT;
    area += g * yPrev + 0.5 * g * (y - yPrev);
  }
  // The perfect curve depends on the counts alone.
  const auto count = static_cast<int32_t>(k);
  if (w.perfectFor != count || w.perfectTrue != nTrue) {
    double perfect = 0.0;
    for (int32_t i = 1; i <= count; ++i) {
      if (i <= nTrue) {
        const double low = i == 1 ? 0.0 : 100.0 * (i - 1) / nT;
        perfect += low + 0.5 * (100.0 * i / nT - low);
      } else {
        perfect += 100.0;
      }
    }
    w.perfect = perfect;
    w.perfectFor = count;
    w.perfectTrue = nTrue;
  }
  const double diagonal = 0.5 * 100.0 * count;
  if (area - diagonal < 0.0) area = 2.0 * diagonal - area;
  *gini = (area - diagonal) / (w.perfect - diagonal);
  return true;
}

}  // namespace

KORLOG_API double GiniF1(const double* scores, const int32_t* classes, const int32_t* nPatterns,
                         double* ksStatistic, double* ksSplit) {
  try {
    const int32_t n = std::max<int32_t>(0, *nPatterns);
    CurveExtras extras;
    extras.ks = true;
    extras.ksSplit = *ksSplit;
    double gini = 0.0;
    if (n > 0) {
      const auto [low, high] = std::minmax_element(classes, classes + n);
      for (int32_t i = 0; i < n; ++i)
        if (classes[i] != *high && classes[i] != *low) return kThirdClass;
      if (sortedSweep(scores, classes, n, *high, extras, &gini)) {
        *ksStatistic = extras.ksStatistic;
        *ksSplit = extras.ksSplit;
        return gini;
      }
    }
    Usable usable;
    usable.scores.reserve(static_cast<size_t>(n));
    usable.isTrue.reserve(static_cast<size_t>(n));
    if (n > 0) {
      const int32_t high = *std::max_element(classes, classes + n);
      for (int32_t i = 0; i < n; ++i) usable.add(scores[i], classes[i] == high);
    }
    gini = walkCurve(usable, extras);
    *ksStatistic = extras.ksStatistic;
    *ksSplit = extras.ksSplit;
    return gini;
  } catch (...) {
    return kThirdClass;
  }
}

KORLOG_API double GiniLog(const int32_t* memberColumn, const int32_t* /*reserved*/,
                          const int32_t* memberFlags, const double* scores, const double* targets,
                          const int32_t* nPatterns, const int32_t* missingCode,
                          const int32_t* trueValue, const int32_t* falseValue) {
  try {
    const int32_t n = std::max<int32_t>(0, *nPatterns);
    if (*memberColumn < 1) return kTooFew;
    const int32_t* member = memberFlags + static_cast<int64_t>(*memberColumn - 1) * n;
    const double missing = *missingCode, trueCode = *trueValue, falseCode = *falseValue;
    double gini = 0.0;
    if (keyedGini(member, scores, targets, n, missing, trueCode, falseCode, &gini)) return gini;
    Usable usable;
    usable.scores.reserve(static_cast<size_t>(n));
    usable.isTrue.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
      if (member[i] != 1 || scores[i] == missing || targets[i] == missing) continue;
      if (targets[i] == trueCode) usable.add(scores[i], true);
      else if (targets[i] == falseCode) usable.add(scores[i], false);
    }
    if (usable.scores.size() < 2) return kTooFew;
    if (usable.nT == 0) return kNoTrue;
    if (usable.nF == 0) return kNoFalse;
    CurveExtras extras;
    return walkCurve(usable, extras);
  } catch (...) {
    return kTooFew;
  }
}

KORLOG_API double GiniF(const double* patterns, const double* targets, const int32_t* nPatterns,
                        const int32_t* /*nFields*/, const int32_t* field,
                        const int32_t* /*reserved*/, const int32_t* missingCode,
                        const int32_t* trueValue, const int32_t* falseValue,
                        double* informationValue, const int32_t* nBins, double* ksStatistic,
                        double* ksSplit, double* lift1, double* lift2) {
  try {
    const int32_t n = std::max<int32_t>(0, *nPatterns);
    // No bins, or no field, would divide by zero or read outside the matrix.
    if (*field < 1 || *nBins < 1) return kTooFew;
    const double* column = patterns + static_cast<int64_t>(*field - 1) * n;
    const double missing = *missingCode, trueCode = *trueValue, falseCode = *falseValue;
    Usable usable;
    usable.scores.reserve(static_cast<size_t>(n));
    usable.isTrue.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
      if (column[i] == missing || targets[i] == missing) continue;
      if (targets[i] == trueCode) usable.add(column[i], true);
      else if (targets[i] == falseCode) usable.add(column[i], false);
    }
    const auto k = static_cast<int32_t>(usable.scores.size());
    if (k < 2) return kTooFew;
    CurveExtras extras;
    extras.ks = true;
    extras.giniF = true;
    extras.ksSplit = *ksSplit;
    // Fewer patterns than bins: every group end may close a bin.
    extras.binSize = std::max(1, k / *nBins);
    const double gini = walkCurve(usable, extras);
    *informationValue = extras.informationValue;
    *ksStatistic = extras.ksStatistic;
    *ksSplit = extras.ksSplit;
    *lift1 = extras.lift1;
    *lift2 = extras.lift2;
    return gini;
  } catch (...) {
    return kTooFew;
  }
}
