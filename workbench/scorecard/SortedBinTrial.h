#pragma once
// The trials of the automatic bin-count search on one input with its records ranked once:
// a trial then costs one pass over the records and a pass over the distinct values instead
// of three rankings, and the bin profile is read once per distinct value instead of once
// per record. The bin tables and Ginis come out as fInformationValue, MIVaddNewVarToData
// (numeric treatment) and GiniLog give them on the same records, to the bit.
#include "numeric/facade/InformationValueFacade.h"
#include "platform/VbArray.h"

#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

class SortedBinTrial {
 public:
  // values and targets of records 0..n-1 (targets 1 true, -1 false; others not counted).
  SortedBinTrial(std::span<const double> values, std::span<const double> targets);

  // False when the values hold a NaN or an infinity (or the targets are fewer): the
  // library's rankings and sums may treat those apart, so the caller keeps the plain trial.
  bool exact() const { return exact_; }

  // Takes a split: held and binned are the two halves' flag columns (one per record); the
  // binned one is read again by informationValue.
  void split(const int32_t* held, const int32_t* binned);
  // fInformationValue over the binned half with that bin count, written into the field's
  // block of up and down (9 x slots x fields, first index fastest).
  korlog_facade::IvResult informationValue(int32_t bins, std::span<double> up, std::span<double> down,
                                           int32_t slotCount, int32_t field) const;
  // Every record's score under the profile (x, y). False, the scores kept, when the two do
  // not form a profile (bounds differ, or no point).
  bool score(const Array1<double>& x, const Array1<double>& y);
  // GiniLog of the scores over one half of the split.
  double gini(bool binnedHalf) const;
  // The held half's and, when asked, the binned half's, in one walk: gini(false), gini(true).
  void ginis(bool both, double& binnedGini, double& heldGini) const;

  // The scores as a column of one per record, and back from one (whose records of one value
  // share a score), for a trial made the plain way in between.
  void putScores(double* scores) const;
  void takeScores(const double* scores);
  // The scores another copy of this trial holds (a copy shares the ranking and keeps its own
  // split and scores, so copies may work trials side by side).
  void takeScoresOf(const SortedBinTrial& other);

 private:
  struct HalfCounts {
    std::vector<int32_t> count;  // per value group g: falses at 2 g, trues at 2 g + 1
    int32_t trues(size_t g) const { return count[2 * g + 1]; }
    int32_t falses(size_t g) const { return count[2 * g]; }
  };
  void giniOf(const HalfCounts* const* halves, int count, double* gini) const;
  double giniFrom(double area, int64_t trues, int64_t records) const;
  void orderScores();
  // The value at position `at` (0-based) among the binned half's records of group g.
  double binnedValue(size_t g, int32_t at) const;

  // The input ranked, shared by copies: sorted positions: record, value (a group of zeros
  // may hold -0 beside 0); value groups: end position (exclusive), value; records: group,
  // class (1 true, 0 false, 2 not counted).
  struct Ranked {
    std::vector<int32_t> record;
    std::vector<double> value;
    std::vector<int32_t> groupEnd;
    std::vector<double> groupValue;
    std::vector<unsigned char> mixedSigns;  // per group: values that differ in their bits
    std::vector<int32_t> groupOf;
    std::vector<unsigned char> classOf;
  };
  std::shared_ptr<Ranked> ranked_ = std::make_shared<Ranked>();
  bool exact_ = true;
  // A trial's own state from here on: the groups' scores,
  std::vector<double> groupScore_;
  std::vector<int32_t> scoreOrder_;  // value groups in ascending score (1-based)
  std::vector<int32_t> mergeScratch_;
  std::vector<size_t> runBounds_;
  // The split: both halves' counts per group, and the classes of the binned half's first
  // and last record of each group in value order (kNone when it has none).
  HalfCounts held_, binned_;
  std::vector<unsigned char> firstClass_, lastClass_;
  const int32_t* binnedFlags_ = nullptr;
  int32_t binnedCount_ = 0;
  // Work storage of informationValue, kept from trial to trial.
  mutable std::vector<int32_t> halfGroups_, halfLastAt_;
  // The perfect curve's area over a half's true records, by their count (giniOf).
  mutable std::unordered_map<int64_t, double> perfectByTrues_;
};
