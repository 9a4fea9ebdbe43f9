#include "numeric/InformationValue.h"

#include "numeric/Internal.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace {

constexpr double kTooFewForIV = -999.0;
constexpr double kOneClass = 2.0;

// The usable patterns of one call, ranked by field value (ascending, stable). Positions
// are 1-based as in the bin rules.
struct Ranked {
  std::vector<double> value, target, probability;
  std::vector<unsigned char> isTrue;
  double nT = 0.0, nF = 0.0;
  int32_t k = 0;
  double V(int32_t i) const { return value[static_cast<size_t>(i - 1)]; }
  bool trueAt(int32_t i) const { return isTrue[static_cast<size_t>(i - 1)] != 0; }
};

// Gathers the members of the group whose target is one of the two classes and ranks
// them. The work storage is kept from call to call (one call at a time): fresh storage of
// this size costs more in page faults than the ranking itself. Throws std::bad_alloc when
// work storage cannot be had.
const Ranked& rankUsable(const int32_t* member, const double* column, const double* targets,
                         const double* probabilities, int32_t n, double trueCode, double falseCode) {
  struct Work {
    Ranked r;
    std::vector<double> value, target, probability, scratchA, scratchB;
    std::vector<int32_t> ranks;
  };
  static thread_local Work work;
  Work& w = work;
  // Sized for every pattern, then cut to the usable ones: no growth checks in the loop.
  const auto all = static_cast<size_t>(std::max(n, 0));
  w.value.resize(all);
  w.target.resize(all);
  w.probability.resize(probabilities ? all : 0);
  double* value = w.value.data();
  double* target = w.target.data();
  double* probability = w.probability.data();
  // Members handed over in value order (a caller that keeps each field sorted) need no
  // ranking: the stable ranking of an ordered run is the run itself. NaN never compares
  // in order, so such a field is always ranked.
  bool ordered = true;
  size_t used = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (member[i] != 1 || (targets[i] != trueCode && targets[i] != falseCode)) continue;
    ordered = ordered && (used == 0 || value[used - 1] <= column[i]);
    value[used] = column[i];
    target[used] = targets[i];
    if (probabilities) probability[used] = probabilities[i];
    ++used;
  }
  w.value.resize(used);
  w.target.resize(used);
  if (probabilities) w.probability.resize(used);
  Ranked& r = w.r;
  r.k = static_cast<int32_t>(used);
  r.nT = r.nF = 0.0;
  const auto k = static_cast<size_t>(r.k);
  if (ordered) {
    r.value.swap(w.value);
    r.target.swap(w.target);
    r.probability.swap(w.probability);
    r.isTrue.resize(k);
    for (size_t i = 0; i < k; ++i) {
      r.isTrue[i] = r.target[i] == trueCode ? 1 : 0;
      (r.isTrue[i] ? r.nT : r.nF) += 1.0;
    }
    return r;
  }
  r.value.resize(k);
  r.target.resize(k);
  r.isTrue.resize(k);
  r.probability.resize(probabilities ? k : 0);
  w.ranks.resize(k);
  w.scratchA.resize(k);
  w.scratchB.resize(k);
  korlog::rankValues(w.value.data(), w.ranks.data(), r.k, w.scratchA.data(), w.scratchB.data());
  for (size_t i = 0; i < k; ++i) {
    const auto from = static_cast<size_t>(w.ranks[i] - 1);
    r.value[i] = w.value[from];
    r.target[i] = w.target[from];
    r.isTrue[i] = w.target[from] == trueCode ? 1 : 0;
    if (probabilities) r.probability[i] = w.probability[from];
    (r.isTrue[i] ? r.nT : r.nF) += 1.0;
  }
  return r;
}

// The usable members of a group handed over as records in value order (1-based; ties in
// record order), only their values and classes gathered (no targets: the bin rules read the
// classes). The storage is each calling thread's own, kept from call to call but given back
// when a call needs far less than it holds (a tree's nodes shrink from level to level).
// nullptr when a record lies outside 1..n or the values are out of order (a NaN).
const Ranked* gatherOrdered(const int32_t* records, int32_t m, const double* column, const double* targets,
                            int32_t n, double trueCode, double falseCode) {
  static thread_local Ranked work;
  Ranked& r = work;
  const auto all = static_cast<size_t>(std::max(m, 0));
  // Kept storage four times the call's, and at least a megabyte, goes back first.
  constexpr size_t kKeptFrom = size_t{1} << 17;
  if (r.value.capacity() > std::max(kKeptFrom, 4 * all)) {
    std::vector<double>().swap(r.value);
    std::vector<unsigned char>().swap(r.isTrue);
  }
  r.value.resize(all);
  r.isTrue.resize(all);
  double* value = r.value.data();
  unsigned char* isTrue = r.isTrue.data();
  size_t used = 0;
  double nT = 0.0;
  bool ordered = true;
  // The members lie at random in the column and the targets: their values are asked for a
  // little ahead, so that the waits for memory overlap.
  constexpr size_t kAhead = 16;
  for (size_t i = 0; i < all; ++i) {
    if (i + kAhead < all) {
      const int32_t ahead = records[i + kAhead];
      if (ahead >= 1 && ahead <= n) {
        __builtin_prefetch(column + ahead - 1);
        __builtin_prefetch(targets + ahead - 1);
      }
    }
    const int32_t record = records[i];
    if (record < 1 || record > n) return nullptr;
    const double t = targets[record - 1];
    if (t != trueCode && t != falseCode) continue;
    const double v = column[record - 1];
    ordered = ordered && (used == 0 || value[used - 1] <= v);
    value[used] = v;
    const bool yes = t == trueCode;
    isTrue[used] = yes ? 1 : 0;
    nT += yes ? 1.0 : 0.0;
    ++used;
  }
  if (!ordered) return nullptr;
  r.value.resize(used);
  r.isTrue.resize(used);
  r.k = static_cast<int32_t>(used);
  r.nT = nT;
  r.nF = static_cast<double>(used) - nT;
  return &r;
}

struct BinLimits {
  int32_t nBins = 0;
  int32_t minSize = 2;
  int32_t maxBins = 0;
  double missing = -2.0;
};

BinLimits binLimits(const Ranked& r, int32_t nBins, double missing) {
  int32_t nMissing = 0;
  for (double v : r.value) nMissing += v == missing ? 1 : 0;
  BinLimits limits;
  limits.nBins = nBins;
  limits.missing = missing;
  if (nBins >= 1) {
    limits.minSize = std::max(2, (r.k - nMissing) / nBins);
    limits.maxBins = nMissing > 0 ? nBins + 1 : nBins;
  }
  return limits;
}

// One bin as it closes: its number within the pass and its positions low..high.
struct Bin {
  int32_t number, low, high;
  double tb, fb;
};

// Whether the open bin closes between position `here` and its neighbour `next` (the
// next position of the pass), by the first rule that applies.
bool closesBetween(const Ranked& r, const BinLimits& limits, int32_t here, int32_t next,
                   int32_t number, double tb, double fb) {
  const double v = r.V(here), vNext = r.V(next);
  if (v == vNext) return false;  // equal values never part
  if (limits.nBins <= 0) return true;
  if ((v == limits.missing) != (vNext == limits.missing)) return true;
  // Usable targets are one of the two codes, so equal classes are equal targets.
  if ((tb == 0.0 || fb == 0.0) && r.trueAt(here) == r.trueAt(next)) return false;
  return number < limits.maxBins && tb + fb >= limits.minSize;
}

// Runs one pass, upward from position 1 or downward from position k, calling close(bin)
// for every bin in the order the pass forms them. Equal values never part, so the pass takes
// a run of them at a time and asks the rules only where the run ends; the counts are whole
// numbers, so adding a run's at once sums to the same doubles as adding its patterns'.
template <typename Close>
void binPass(const Ranked& r, const BinLimits& limits, bool upward, Close&& close) {
  const double* value = r.value.data();  // position i at i - 1
  const unsigned char* isTrue = r.isTrue.data();
  const int32_t k = r.k;
  int32_t number = 1, start = upward ? 1 : k;
  double tb = 0.0, fb = 0.0;
  for (int32_t i = upward ? 1 : k; upward ? i <= k : i >= 1;) {
    // The run of values equal to position i's, in the pass's direction, ends at `end`.
    const double v = value[i - 1];
    int32_t end = i, trues = isTrue[i - 1];
    if (upward) {
      while (end < k && value[end] == v) trues += isTrue[end++];
    } else {
      while (end > 1 && value[end - 2] == v) trues += isTrue[--end - 1];
    }
    const int32_t length = upward ? end - i + 1 : i - end + 1;
    tb += trues;
    fb += length - trues;
    const bool last = upward ? end == k : end <= 1;
    const int32_t next = upward ? end + 1 : end - 1;
    i = next;
    if (!last && !closesBetween(r, limits, end, next, number, tb, fb)) continue;
    close(Bin{number, upward ? start : end, upward ? end : start, tb, fb});
    ++number;
    start = next;
    tb = fb = 0.0;
  }
}

double ratioOdds(double t, double f, const Ranked& r) {
  return (t + 0.5) / (f + 0.5) * ((r.nF + 0.5) / (r.nT + 0.5));
}

const double* columnOf(const double* matrix, int32_t n, int32_t column) {
  return matrix + static_cast<int64_t>(column - 1) * n;
}
const int32_t* columnOf(const int32_t* matrix, int32_t n, int32_t column) {
  return matrix + static_cast<int64_t>(column - 1) * n;
}

// Both passes over the ranked usable patterns: the results and tables of fInformationValue.
double binRanked(const Ranked& r, int32_t field, int32_t missingCode, int32_t nBins, double* missingShare,
                 double* binTableUp, double* binTableDown, int32_t maxRows, int32_t* usableCount) {
  *usableCount = r.k;
  if (r.k < 2) return kTooFewForIV;
  if (r.nT == 0.0 || r.nF == 0.0) return kOneClass;

  const double missing = missingCode;
  const BinLimits limits = binLimits(r, nBins, missing);
  int32_t nMissing = 0;
  for (double v : r.value) nMissing += v == missing ? 1 : 0;

  const int64_t rows = std::max<int32_t>(0, maxRows);
  const int64_t block = static_cast<int64_t>(field - 1) * rows * 9;
  double ivUp = 0.0, ivDown = 0.0;
  auto closer = [&](double* iv, double* table) {
    return [&, iv, table](const Bin& bin) {
      const double woe = std::log(std::max(1e-6, ratioOdds(bin.tb, bin.fb, r)));
      const double term = (bin.tb / r.nT - bin.fb / r.nF) * woe;
      *iv += term;
      if (bin.number > rows) return;
      double nearer = woe, farther = woe;
      if (bin.tb >= 1.0 && bin.fb >= 1.0) {
        const double v = 1.0 / bin.tb + 1.0 / bin.fb - 1.0 / r.nT - 1.0 / r.nF;
        if (v > 0.0) {
          const double s = std::sqrt(v), low = woe - s, high = woe + s;
          nearer = std::fabs(high) < std::fabs(low) ? high : low;
          farther = std::fabs(high) > std::fabs(low) ? high : low;
        }
      }
      double* row = table + block + static_cast<int64_t>(bin.number - 1) * 9;
      const double nb = bin.tb + bin.fb;
      row[0] = bin.tb / nb;
      row[1] = r.V((bin.low + bin.high) / 2);
      row[2] = term;
      row[3] = r.V(bin.low);
      row[4] = r.V(bin.high);
      row[5] = nb;
      row[6] = woe;
      row[7] = nearer;
      row[8] = farther;
    };
  };
  binPass(r, limits, true, closer(&ivUp, binTableUp));
  binPass(r, limits, false, closer(&ivDown, binTableDown));
  *missingShare = static_cast<double>(nMissing) / r.k;
  return (ivUp + ivDown) / 2.0;
}

}  // namespace

KORLOG_API double fInformationValue(const int32_t* memberColumn, const int32_t* /*reserved2*/,
                                    const int32_t* memberFlags, const double* patterns,
                                    const double* targets, const int32_t* nPatterns,
                                    const int32_t* /*reserved7*/, const int32_t* /*reserved8*/,
                                    const int32_t* field, const int32_t* missingCode,
                                    const int32_t* trueValue, const int32_t* falseValue,
                                    const int32_t* nBins, double* missingShare,
                                    double* binTableUp, double* binTableDown,
                                    const int32_t* maxRows, int32_t* usableCount) {
  try {
    const int32_t n = std::max<int32_t>(0, *nPatterns);
    if (*memberColumn < 1 || *field < 1) {
      *usableCount = 0;
      return kTooFewForIV;
    }
    const Ranked& r = rankUsable(columnOf(memberFlags, n, *memberColumn), columnOf(patterns, n, *field),
                                targets, nullptr, n, *trueValue, *falseValue);
    return binRanked(r, *field, *missingCode, *nBins, missingShare, binTableUp, binTableDown, *maxRows,
                     usableCount);
  } catch (...) {
    return kTooFewForIV;
  }
}

KORLOG_API double fInformationValueOrdered(const int32_t* records, const int32_t* nMembers, const double* column,
                                           const double* targets, const int32_t* nPatterns, const int32_t* field,
                                           const int32_t* missingCode, const int32_t* trueValue,
                                           const int32_t* falseValue, const int32_t* nBins, double* missingShare,
                                           double* binTableUp, double* binTableDown, const int32_t* maxRows,
                                           int32_t* usableCount) {
  try {
    const int32_t m = std::max<int32_t>(0, *nMembers), n = std::max<int32_t>(0, *nPatterns);
    *usableCount = 0;
    if (*field < 1) return kTooFewForIV;
    if (const Ranked* r = gatherOrdered(records, m, column, targets, n, *trueValue, *falseValue))
      return binRanked(*r, *field, *missingCode, *nBins, missingShare, binTableUp, binTableDown, *maxRows,
                       usableCount);
    for (int32_t i = 0; i < m; ++i)
      if (records[i] < 1 || records[i] > n) return kTooFewForIV;
    // Out of value order (a NaN among them): the members gathered as a group of their own and
    // ranked, as fInformationValue ranks them.
    const auto size = static_cast<size_t>(m);
    std::vector<int32_t> flags(size, 1);
    std::vector<double> values(size), classes(size);
    for (size_t i = 0; i < size; ++i) {
      values[i] = column[records[i] - 1];
      classes[i] = targets[records[i] - 1];
    }
    const Ranked& r = rankUsable(flags.data(), values.data(), classes.data(), nullptr, m, *trueValue, *falseValue);
    return binRanked(r, *field, *missingCode, *nBins, missingShare, binTableUp, binTableDown, *maxRows,
                     usableCount);
  } catch (...) {
    return kTooFewForIV;
  }
}

KORLOG_API double fMarginalInformationValue(
    const double* modelProbabilities, const int32_t* memberColumn, const int32_t* /*reserved3*/,
    const int32_t* memberFlags, const double* patterns, const double* targets,
    const int32_t* nPatterns, const int32_t* /*reserved8*/, const int32_t* field,
    const int32_t* missingCode, const int32_t* trueValue, const int32_t* falseValue,
    const int32_t* nBins, const int32_t* maxBins, double* informationValue, double* mivTable,
    const int32_t* tableField, const int32_t* tableFields) {
  try {
    const int32_t n = std::max<int32_t>(0, *nPatterns);
    // A group, field or table column that names nothing would read or write outside.
    if (*memberColumn < 1 || *field < 1 || *tableField < 1 || *tableField > *tableFields)
      return kTooFewForIV;
    const Ranked& r = rankUsable(columnOf(memberFlags, n, *memberColumn), columnOf(patterns, n, *field),
                                targets, modelProbabilities, n, *trueValue, *falseValue);
    if (r.k < 2) return kTooFewForIV;
    const BinLimits limits = binLimits(r, *nBins, *missingCode);
    const int32_t kept = std::max<int32_t>(0, *maxBins);

    struct PassSums {
      double iv = 0.0, trueD = 0.0, falseD = 0.0, trueCount = 0.0, falseCount = 0.0;
      int32_t stored = 0;
      double marginal() const { return trueD / trueCount - falseD / falseCount; }
    };
    auto run = [&](bool upward, int32_t firstRow) {
      PassSums sums;
      binPass(r, limits, upward, [&](const Bin& bin) {
        double p = 0.0, q = 0.0;
        for (int32_t i = bin.low; i <= bin.high; ++i) {
          p += r.probability[static_cast<size_t>(i - 1)];
          q += 1.0 - r.probability[static_cast<size_t>(i - 1)];
        }
        const double woe = std::log(ratioOdds(bin.tb, bin.fb, r));
        const double woeModel = std::log((p + 0.5) / (q + 0.5) * ((r.nF + 0.5) / (r.nT + 0.5)));
        const double d = woe - woeModel;
        sums.iv += (bin.tb / r.nT - bin.fb / r.nF) * woe;
        sums.trueD += bin.tb * d;
        sums.falseD += bin.fb * d;
        sums.trueCount += bin.tb;
        sums.falseCount += bin.fb;
        if (bin.number > kept) return;
        ++sums.stored;
        const int64_t row = firstRow + bin.number - 1;
        double* cell = mivTable + (*tableField - 1) + static_cast<int64_t>(*tableFields) * 4 * (row - 1);
        const int64_t step = *tableFields;
        cell[0] = r.V((bin.low + bin.high) / 2);
        cell[step] = d;
        cell[2 * step] = bin.tb;
        cell[3 * step] = bin.fb;
      });
      return sums;
    };
    const PassSums up = run(true, 1);
    const PassSums down = run(false, up.stored + 1);
    *informationValue = (up.iv + down.iv) / 2.0;
    return (up.marginal() + down.marginal()) / 2.0;
  } catch (...) {
    return kTooFewForIV;
  }
}

KORLOG_API double fCatIV(const double* patterns, const double* targets, const int32_t* nPatterns,
                         const int32_t* /*nFields*/, const int32_t* field, const int32_t* missingCode,
                         const int32_t* trueValue, const int32_t* falseValue) {
  try {
    const int32_t n = std::max<int32_t>(0, *nPatterns);
    if (*field < 1) return kTooFewForIV;
    const double* column = columnOf(patterns, n, *field);
    const double missing = *missingCode, trueCode = *trueValue, falseCode = *falseValue;
    std::vector<double> value;
    std::vector<unsigned char> isTrue;
    for (int32_t i = 0; i < n; ++i) {
      if (targets[i] == missing || (targets[i] != trueCode && targets[i] != falseCode)) continue;
      value.push_back(column[i]);
      isTrue.push_back(targets[i] == trueCode ? 1 : 0);
    }
    const auto k = static_cast<int32_t>(value.size());
    if (k < 2) return kTooFewForIV;
    std::vector<int32_t> ranks(static_cast<size_t>(k));
    korlog::rankValues(value.data(), ranks.data(), k);
    double purity = 0.0;
    for (int32_t start = 0; start < k;) {
      double t = 0.0, f = 0.0;
      const double v = value[static_cast<size_t>(ranks[start] - 1)];
      int32_t end = start;
      for (; end < k && value[static_cast<size_t>(ranks[end] - 1)] == v; ++end)
        (isTrue[static_cast<size_t>(ranks[end] - 1)] ? t : f) += 1.0;
      const double c = t + f, mix = 1.0 - 2.0 * std::min(t, f) / c;
      purity += c / k * mix * mix;
      start = end;
    }
    return purity;
  } catch (...) {
    return kTooFewForIV;
  }
}
