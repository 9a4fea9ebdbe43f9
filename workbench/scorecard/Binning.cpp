#include "workbench/scorecard/Binning.h"

#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "numeric/facade/GiniFacade.h"
#include "numeric/facade/InformationValueFacade.h"
#include "numeric/facade/RankingFacade.h"
#include "numeric/facade/SetsFacade.h"
#include "numeric/facade/korLogFacade.h"
#include "platform/MsgBox.h"
#include "platform/NumberFormat.h"
#include "platform/ParallelWork.h"
#include "platform/Progress.h"
#include "workbench/scorecard/BinProfiles.h"
#include "workbench/scorecard/BinnedVariable.h"
#include "workbench/scorecard/SortedBinTrial.h"
#include "workbench/setup/Workbench.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <stdexcept>
#include <utility>

namespace {

constexpr double kNotBinned = -99.0;
constexpr int32_t kMissingCode = -2;
constexpr int kAutoSearches = 6;

// Ends the run with a result and no further stage.
struct EndRun {
  int32_t result;
};

std::span<const double> span(const Array2<double>& a) { return {a.values().data(), a.values().size()}; }
std::span<double> span(Array3<double>& a, int64_t elements) { return {a.first(), static_cast<size_t>(elements)}; }

struct OrderedMembers;

// One run's working state, inputs 1..N, over records 1..records of the data, the targets
// and the flags (the window's, or a node's members gathered apart).
struct Run {
  Run(BinningWindow& window, int32_t column, const Array2<double>& matrix, int32_t inputs,
      const Array1<double>& outputs, Array2<int32_t>& memberFlags, int32_t recordCount)
      : w(window), subPopColumn(column), data(matrix), inputCount(inputs), targets(outputs), flags(memberFlags),
        records(recordCount) {}
  BinningWindow& w;
  int32_t subPopColumn;
  const Array2<double>& data;
  int32_t inputCount;
  const Array1<double>& targets;
  Array2<int32_t>& flags;
  int32_t records;
  int32_t slotCount = 0;
  Array1<double> iv, missingPercent;
  Array1<int32_t> counted;
  Array1<VbBool> selected, categorical;
  Array1<QString> names1;
  Array3<double> up, down;
  OrderedMembers* ordered = nullptr;  // a group handed over input by input in value order

  int64_t tableSize() const { return 9LL * slotCount * inputCount; }

  // The library's binning of input i over a flag column (bins 0: one per distinct value).
  korlog_facade::IvResult bin(int32_t input, int32_t column, int32_t bins) {
    if (ordered) return binOrdered(input);
    if (data.rows() != targets.size() || flags.rows() != targets.size())
      throw std::runtime_error("the data, flags and targets hold different numbers of records");
    korlog_facade::IvField f;
    f.memberColumn = column;
    f.memberFlags = {flags.values().data(), flags.values().size()};
    f.patterns = span(data);
    f.targets = {targets.values().data(), targets.values().size()};
    f.field = input;
    f.nBins = bins;
    f.missingCode = kMissingCode;
    return korlog_facade::fInformationValue(f, span(up, tableSize()), span(down, tableSize()), slotCount);
  }

  // The library leaves the share unwritten when it answers -999 or 2; the input's own
  // share is counted here so it never shows the previous input's.
  double missingShareOf(int32_t input, int32_t column) const {
    if (ordered) return orderedMissingShare(input);
    int64_t records = 0, missing = 0;
    for (int64_t r = 1; r <= targets.ubound(); ++r) {
      if (flags(r, column) != 1 || (targets(r) != 1.0 && targets(r) != -1.0)) continue;
      ++records;
      if (data(r, input) == kMissingCode) ++missing;
    }
    return records > 0 ? static_cast<double>(missing) / static_cast<double>(records) : 0.0;
  }

  korlog_facade::IvResult binOrdered(int32_t input);
  double orderedMissingShare(int32_t input) const;
};

bool isSpecialAnswer(double value) { return value == -999.0 || value == 2.0; }

// Asks the trials in the search's order, beginning up to `ahead` of them at once on the
// guess that none stops its search early; a guess that fails drops the trials after it.
class TrialCursor {
 public:
  TrialCursor(int32_t ahead, int32_t firstCount, int32_t lastCount, BinTrialsAhead& trials)
      : ahead_(std::max(ahead, 1)), firstCount_(firstCount), lastCount_(lastCount), trials_(trials) {}
  BinSearchGinis get(const BinTrialRequest& r) {
    if (at_ < begun_.size() && begun_[at_] == r) return trials_.take(at_++);
    begun_.assign(1, r);
    for (BinTrialRequest next = r; static_cast<int32_t>(begun_.size()) < ahead_ && following(next, next);)
      begun_.push_back(next);
    trials_.start(begun_);
    at_ = 1;
    return trials_.take(0);
  }

 private:
  // The trial after r when r does not stop its search (or stops it at the ceiling).
  bool following(const BinTrialRequest& r, BinTrialRequest& next) const {
    if (r.search == 0 && r.rep + 1 < kAutoSearches) {
      next = {0, r.rep + 1, lastCount_, false};
    } else if (r.search > 0 && r.count < lastCount_) {
      next = {r.search, 0, r.count + 1, true};
    } else if (r.search < kAutoSearches) {
      next = {r.search + 1, 0, firstCount_, true};
    } else {
      return false;
    }
    return true;
  }

  const int32_t ahead_, firstCount_, lastCount_;
  BinTrialsAhead& trials_;
  std::vector<BinTrialRequest> begun_;
  size_t at_ = 0;
};

// One trial at a time, as asked.
class TrialsInTurn final : public BinTrialsAhead {
 public:
  explicit TrialsInTurn(const std::function<BinSearchGinis(int32_t, bool)>& trial) : trial_(trial) {}
  void start(std::span<const BinTrialRequest> requests) override { begun_.assign(requests.begin(), requests.end()); }
  BinSearchGinis take(size_t j) override { return trial_(begun_.at(j).count, begun_.at(j).both); }

 private:
  const std::function<BinSearchGinis(int32_t, bool)>& trial_;
  std::vector<BinTrialRequest> begun_;
};

}  // namespace

BinSearchResult searchBinCountByGini(int32_t maxBins, const std::function<BinSearchGinis(int32_t, bool)>& trial,
                                     const std::function<bool(int, int32_t)>& beforeTrial) {
  TrialsInTurn inTurn(trial);
  return searchBinCountByGiniAhead(maxBins, 1, inTurn, beforeTrial);
}

BinSearchResult searchBinCountByGiniAhead(int32_t maxBins, int32_t ahead, BinTrialsAhead& trials,
                                          const std::function<bool(int, int32_t)>& beforeTrial) {
  constexpr int32_t firstCount = 2;
  const int32_t lastCount = std::max(maxBins, firstCount + 4);
  TrialCursor cursor(ahead, firstCount, lastCount, trials);
  Array2<double> gini(1, 2, firstCount, lastCount);
  BinSearchResult result;
  result.chosen = lastCount;

  double reference = 0.0;
  for (int rep = 0; rep < kAutoSearches; ++rep) reference += cursor.get({0, rep, lastCount, false}).held;
  reference /= kAutoSearches;

  int32_t stopSum = 0;
  bool lastCountFlag = true;
  for (int search = 1; search <= kAutoSearches; ++search) {
    int32_t tried = 0;
    double binnedAverage = 0.0, heldAverage = 0.0, previousHeld = 0.0;
    for (int32_t b = firstCount; b <= lastCount; ++b) {
      if (!beforeTrial(search, b)) {
        result.stopped = true;
        return result;
      }
      ++tried;
      const BinSearchGinis g = cursor.get({search, 0, b, true});
      gini(1, b) = g.binned;
      gini(2, b) = g.held;
      if (tried > 4) {
        previousHeld = heldAverage;
        binnedAverage = heldAverage = 0.0;
        for (int32_t c = b - 3; c <= b; ++c) {
          binnedAverage += gini(1, c) / 4.0;
          heldAverage += gini(2, c) / 4.0;
        }
      }
      const bool stop =
          b == lastCount || (tried > 5 && heldAverage < previousHeld && 0.98 * binnedAverage > heldAverage);
      if (!stop) continue;
      result.stopCounts.push_back(b);
      if (search < kAutoSearches) {
        stopSum += b;
      } else {
        // Half to even, as the rounding of a whole-number conversion goes.
        result.chosen = lastCountFlag ? lastCount : static_cast<int32_t>(std::nearbyint((stopSum + b) / 6.0));
      }
      break;
    }
    lastCountFlag = lastCountFlag && heldAverage < reference;
  }
  return result;
}

namespace {

// One trial on the split in the flag columns held and binned: the input cut into count bins
// over the binned half, every record scored by its bin profile's share, each half's Gini
// (the binned half's only when asked).
BinSearchGinis binnedHalfTrial(Run& run, int32_t input, int32_t count, bool both, int32_t held, int32_t binned,
                               Array2<double>& inputColumn, Array2<double>& scoreColumn) {
  BinningWindow& w = run.w;
  const std::span<const double> targetSpan(run.targets.values().data(), run.targets.values().size());
  BinProfile& profile = w.binProfile();
  resetBinTables(input, run.slotCount, run.up, run.down, -99);
  run.bin(input, binned, count);
  getIVPlotVals(w, run.names1, run.up, run.down, run.names1(input), profile);
  MIVaddNewVarToData(w, inputColumn, scoreColumn, 1, 1, profile.ProfileX, profile.ProfileProb,
                     QStringLiteral("_notcat_"), kBinnedProbability, run.records);
  const std::span<const int32_t> flagSpan(run.flags.values().data(), run.flags.values().size());
  const std::span<const double> scores(scoreColumn.values().data(), scoreColumn.values().size());
  BinSearchGinis g;
  if (both) g.binned = korlog_facade::GiniLog(binned, flagSpan, scores, targetSpan);
  g.held = korlog_facade::GiniLog(held, flagSpan, scores, targetSpan);
  return g;
}

// binnedHalfTrial on the input ranked once (the same tables, profile and Ginis).
BinSearchGinis sortedHalfTrial(Run& run, SortedBinTrial& sorted, int32_t input, int32_t count, bool both,
                               int32_t held, int32_t binned) {
  BinningWindow& w = run.w;
  BinProfile& profile = w.binProfile();
  const int64_t rows = run.flags.rows();
  const int32_t* flagData = run.flags.values().data();
  sorted.split(flagData + (held - 1) * rows, flagData + (binned - 1) * rows);
  resetBinTables(input, run.slotCount, run.up, run.down, -99);
  if (run.data.rows() != run.targets.size() || rows != run.targets.size())
    throw std::runtime_error("the data, flags and targets hold different numbers of records");
  sorted.informationValue(count, span(run.up, run.tableSize()), span(run.down, run.tableSize()), run.slotCount, input);
  getIVPlotVals(w, run.names1, run.up, run.down, run.names1(input), profile);
  if (!sorted.score(profile.ProfileX, profile.ProfileProb)) {
    // No profile to read: the scoring reports it as it would over the records, and the
    // scores stay as they were.
    Array2<double> one(1, 1, 1, 1), unused(1, 1, 1, 1);
    MIVaddNewVarToData(w, one, unused, 1, 1, profile.ProfileX, profile.ProfileProb, QStringLiteral("_notcat_"),
                       kBinnedProbability, 1);
  }
  BinSearchGinis g;
  sorted.ginis(both, g.binned, g.held);
  return g;
}

// Trials begun at once, and the fewest records for which that pays (below it one at a time).
constexpr int32_t kTrialsAhead = 8;
constexpr int32_t kTrialsAheadFrom = 2;
// A trial passes over its records about ten times (halves, split, ranking, scores, two Ginis).
constexpr int64_t kTrialPasses = 10;

// Trials on copies of the ranked input, several at once: each trial draws its halves into
// columns of its own on the thread that works it (one trial at a time, on this thread, under
// a fixed seed) and bins, profiles and scores without the window. A trial that meets
// anything unusual (no bins, no profile, a failure) is worked again the plain way when
// taken, in order, from the scores the trials before it left, so its messages and figures
// are the plain search's.
class TrialsSideBySide final : public BinTrialsAhead {
 public:
  // profile: the window's profile before the search.
  TrialsSideBySide(Run& run, SortedBinTrial& sorted, int32_t input, int32_t held, int32_t binned, size_t most,
                   const BinProfile& profile)
      : run_(run), sorted_(sorted), input_(input), held_(held), binned_(binned),
        rows_(static_cast<size_t>(run.records)), categorical_(isInputCategorical(run.w, run.names1(input))),
        inFlags_(most == 1), name_(1, 1), halves_(kept().halves), slots_(kept().slotStore) {
    name_(1) = run.names1(input);
    if (!inFlags_) {
      halves_.resize((1 + 2 * most) * rows_);
      const int32_t* members = run.flags.values().data() + static_cast<int64_t>(run.subPopColumn - 1) * rows_;
      std::copy(members, members + rows_, halves_.begin());
    }
    slots_.resize(most);
    for (Slot& s : slots_) {
      if (s.trial) *s.trial = sorted;
      else s.trial.emplace(sorted);
      // The input's own tables only, as the field of a table of one.
      if (s.up.empty() || s.up.ubound(2) != run.slotCount) {
        s.up.redim(1, 9, 1, run.slotCount, 1, 1);
        s.down.redim(1, 9, 1, run.slotCount, 1, 1);
      }
      s.profile = profile;
    }
  }

  void start(std::span<const BinTrialRequest> requests) override {
    keepScores();
    begun_.assign(requests.begin(), requests.end());
    const auto n = static_cast<int32_t>(std::min(begun_.size(), slots_.size()));
    const std::span<const double> targets(run_.targets.values().data(), run_.targets.values().size());
    forEachInParallel(n, kTrialPasses * n * static_cast<int64_t>(rows_), [&](int32_t j) {
      if (inFlags_)
        korlog_facade::fSplitSubPop(run_.subPopColumn, targets, {run_.flags.values().data(), run_.flags.values().size()},
                                    run_.records, binned_);
      else
        korlog_facade::fSplitSubPop(1, targets, {halves_.data(), halves_.size()}, run_.records, 2 * j + 3);
      work(j);
    });
  }

  BinSearchGinis take(size_t j) override {
    Slot& s = slots_.at(j);
    if (!s.plain) {
      scoresAt_ = static_cast<int64_t>(j);
      run_.w.binProfile() = s.profile;
      return s.g;
    }
    keepScores();
    if (!inFlags_) {
      int32_t* flags = run_.flags.values().data();
      const auto [held, binned] = halvesOf(static_cast<int32_t>(j));
      std::copy_n(held, rows_, flags + (held_ - 1) * rows_);
      std::copy_n(binned, rows_, flags + (binned_ - 1) * rows_);
    }
    return sortedHalfTrial(run_, sorted_, input_, begun_[j].count, begun_[j].both, held_, binned_);
  }

 private:
  struct Slot {
    std::optional<SortedBinTrial> trial;
    Array3<double> up, down;
    BinProfile profile;
    BinSearchGinis g;
    bool plain = false;
  };
  // Kept from search to search: a tree's nodes would each fault in fresh pages.
  struct Kept {
    std::vector<int32_t> halves;
    std::vector<Slot> slotStore;
  };
  static Kept& kept() {
    static Kept k;
    return k;
  }
  // Trial j's held and binned halves: the plain trial's flag columns when one trial runs at a
  // time, else a pair of its own after the members.
  std::pair<const int32_t*, const int32_t*> halvesOf(int32_t j) const {
    if (inFlags_) {
      const int32_t* flags = run_.flags.values().data();
      return {flags + static_cast<size_t>(held_ - 1) * rows_, flags + static_cast<size_t>(binned_ - 1) * rows_};
    }
    const int32_t* first = halves_.data() + (2 * static_cast<size_t>(j) + 1) * rows_;
    return {first, first + rows_};
  }
  // The scores as they stand go to the plain trial's copy before the slots are reused.
  void keepScores() {
    if (scoresAt_ >= 0) sorted_.takeScoresOf(*slots_[static_cast<size_t>(scoresAt_)].trial);
    scoresAt_ = -1;
  }
  void work(int32_t j) {
    Slot& s = slots_[static_cast<size_t>(j)];
    const BinTrialRequest& r = begun_[static_cast<size_t>(j)];
    s.plain = true;
    try {
      SortedBinTrial& trial = *s.trial;
      const auto [held, binned] = halvesOf(j);
      trial.split(held, binned);
      resetBinTables(1, run_.slotCount, s.up, s.down, -99);
      const int64_t cells = 9LL * run_.slotCount;
      trial.informationValue(r.count, span(s.up, cells), span(s.down, cells), run_.slotCount, 1);
      if (!binProfileOf(name_, s.up, s.down, name_(1), categorical_, s.profile)) return;
      s.profile.ProfileVarIndex = input_;
      if (!trial.score(s.profile.ProfileX, s.profile.ProfileProb)) return;
      s.g = BinSearchGinis{};
      trial.ginis(r.both, s.g.binned, s.g.held);
      s.plain = false;
    } catch (...) {
      // Worked again the plain way, which reports it.
    }
  }

  Run& run_;
  SortedBinTrial& sorted_;
  const int32_t input_, held_, binned_;
  const size_t rows_;
  const bool categorical_;
  const bool inFlags_;
  Array1<QString> name_;
  std::vector<int32_t>& halves_;  // column 1 the members, then each slot's two halves
  std::vector<Slot>& slots_;
  std::vector<BinTrialRequest> begun_;
  int64_t scoresAt_ = -1;  // the slot holding the scores as they stand, if not sorted_
};

// Splits the records into two random halves until the held-out Gini stops improving; the
// count chosen is the mean of six searches' stopping counts, or the ceiling when the
// held-out Gini at the ceiling stayed below its reference in each of the first five.
// chosenBins: the input binned at the count chosen, where the ranking already made allows it
// (the tables written as the run's own binning writes them).
int32_t searchBinCount(Run& run, int32_t input, std::optional<bool> reuseBinCounts, BinCountsRef binCounts,
                       std::optional<korlog_facade::IvResult>& chosenBins) {
  BinningWindow& w = run.w;
  const int32_t records = run.records;
  Array2<int32_t>& flags = run.flags;
  const int32_t columns = static_cast<int32_t>(flags.cols());
  const int32_t held = columns + 1, binned = columns + 2;

  Array2<double> inputColumn(1, records, 1, 1), scoreColumn(1, records, 1, 1);
  for (int32_t r = 1; r <= records; ++r) inputColumn(r, 1) = run.data(r, input);

  Progress& progress = w.progress();
  const ProgressPanelState remembered = progressPanelOf(progress);
  progress.setRange(0, w.maxBins());
  progress.setValue(0);
  progress.yield();

  const int32_t firstCount = 2;
  const BinProfile profileBefore = w.binProfile();
  flags.redimPreserve(1, records, 1, binned);
  // The split columns go again whatever ends the search.
  struct Shrink {
    Array2<int32_t>& flags;
    int32_t records, columns;
    ~Shrink() { flags.redimPreserve(1, records, 1, columns); }
  } shrink{flags, records, columns};

  const std::span<const double> targetSpan(run.targets.values().data(), run.targets.values().size());
  SortedBinTrial sorted(std::span<const double>(inputColumn.values().data(), static_cast<size_t>(records)),
                        targetSpan.first(std::min<size_t>(targetSpan.size(), static_cast<size_t>(records))));
  auto trial = [&](int32_t count, bool both) {
    korlog_facade::fSplitSubPop(run.subPopColumn, targetSpan, {flags.values().data(), flags.values().size()},
                                records, binned);
    if (!sorted.exact()) return binnedHalfTrial(run, input, count, both, held, binned, inputColumn, scoreColumn);
    if (!isInputCategorical(w, QStringLiteral("_notcat_")))
      return sortedHalfTrial(run, sorted, input, count, both, held, binned);
    // A categorical row of that name: the plain trial, over the scores as they stand.
    sorted.putScores(scoreColumn.values().data());
    const BinSearchGinis g = binnedHalfTrial(run, input, count, both, held, binned, inputColumn, scoreColumn);
    sorted.takeScores(scoreColumn.values().data());
    return g;
  };

  const auto beforeTrial = [&](int search, int32_t b) {
    if (b == firstCount) progress.yield();
    if (progress.isCancelled()) return false;
    progress.setStep(QStringLiteral("Auto Binning %1 of %2...%3.%4").arg(input).arg(run.inputCount).arg(search).arg(b));
    progress.refresh();
    progress.step();
    return true;
  };
  const bool sideBySide = sorted.exact() && records >= kTrialsAheadFrom &&
                          run.data.rows() == run.targets.size() && flags.rows() == run.targets.size() &&
                          flags.rows() == records && binnedVariableIndex(run.names1, run.names1(input)) == input &&
                          !isInputCategorical(w, QStringLiteral("_notcat_"));
  BinSearchResult found;
  if (sideBySide) {
    // Splits seeded afresh each time do not hang on one another, so trials may run side by
    // side; a fixed seed's sequence is drawn one trial at a time, in the search's order. Where
    // no helper would take a trial, trials begun ahead would only be thrown away: no more are
    // begun at once than threads work them (on one processor, one at a time).
    const int32_t threads = std::min(kTrialsAhead, threadsAtWork());
    const bool apart =
        !korlog_facade::seedIsFixed() && threads > 1 && helpersPay(kTrialPasses * threads * records);
    const int32_t ahead = apart ? threads : 1;
    TrialsSideBySide trials(run, sorted, input, held, binned, static_cast<size_t>(ahead), profileBefore);
    found = searchBinCountByGiniAhead(w.maxBins(), ahead, trials, beforeTrial);
  } else {
    found = searchBinCountByGini(w.maxBins(), trial, beforeTrial);
  }
  if (found.stopped) throw EndRun{kBinningStopped};
  const int32_t chosen = found.chosen;
  if (reuseBinCounts.has_value() && !*reuseBinCounts) {
    Array1<int32_t>* counts = binCounts ? &binCounts->get() : nullptr;
    const int64_t at = counts ? counts->lbound() + input - 1 : 0;
    if (!counts || at > counts->ubound()) {
      MsgBox(QStringLiteral("Problem with text field that is all numeric"), vbOKOnly | vbCritical);
      throw EndRun{kBinningShortCounts};
    }
    (*counts)(at) = chosen;
  }
  if (sorted.exact() && run.data.rows() == run.targets.size() && flags.rows() == records) {
    // Every member in the binned half: the members' bins over the ranking already made.
    const int32_t* members = flags.values().data() + static_cast<int64_t>(run.subPopColumn - 1) * records;
    sorted.split(members, members);
    resetBinTables(input, run.slotCount, run.up, run.down, -99);
    chosenBins = sorted.informationValue(chosen, span(run.up, run.tableSize()), span(run.down, run.tableSize()),
                                         run.slotCount, input);
  }
  restoreProgressPanel(progress, ProgressPanelState{progress.isVisible(), remembered.caption, remembered.minimum,
                                            remembered.maximum, remembered.value});
  return chosen;
}

// Ranks the binned inputs into the information-value table, scans its bins for the chart's
// ranges and applies the random-data test.
int32_t closeRun(Run& run, int32_t result) {
  Workbench& bench = workbench();
  IVBinTables& t = run.w.ivBinTables();
  const auto& values = run.iv.values();
  const std::vector<int32_t> order = korlog_facade::MRGRNK(std::span<const double>(values.data(), values.size()));
  int32_t rows = 0;
  for (auto at = order.rbegin(); at != order.rend(); ++at) {
    const int32_t k = *at;
    if (run.iv(k) == kNotBinned) continue;
    const int32_t c = ++rows;
    bench.IVValue(c) = run.iv(k);
    bench.IVVarName(c) = run.names1(k);
    t.IVFieldIndex(c) = k;
    bench.IVRecordCount(c) = run.counted(k);
    bench.IVMissingPercent(c) = run.missingPercent(k);
    bench.IVCategorical(c) = run.categorical(k) ? 1 : 0;
    for (int32_t slot = 1; slot <= run.slotCount; ++slot)
      for (int s = 1; s <= 9; ++s) {
        t.IVBinsUp(s, slot, c) = run.up(s, slot, k);
        t.IVBinsDown(s, slot, c) = run.down(s, slot, k);
      }
  }

  t.IVProbMax = t.IVContMax = t.IVWOEMax = -100.0;
  t.IVProbMin = t.IVContMin = t.IVWOEMin = 100.0;
  Progress& progress = run.w.progress();
  progress.setRange(1, run.slotCount);
  progress.refresh();
  // Only the filled rows: the empty ones would pull the ranges towards 0.
  for (int32_t slot = 1; slot <= run.slotCount; ++slot) {
    progress.setValue(slot);
    for (int32_t row = 1; row <= rows; ++row)
      for (const Array3<double>* table : {&t.IVBinsUp, &t.IVBinsDown}) {
        const double p = (*table)(1, slot, row), cont = (*table)(3, slot, row);
        const double woe[3] = {(*table)(7, slot, row), (*table)(8, slot, row), (*table)(9, slot, row)};
        t.IVProbMax = std::max(t.IVProbMax, p);
        t.IVContMax = std::max(t.IVContMax, cont);
        for (double v : woe) t.IVWOEMax = std::max(t.IVWOEMax, v);
        if (p == kNotBinned) continue;
        t.IVProbMin = std::min(t.IVProbMin, p);
        t.IVContMin = std::min(t.IVContMin, cont);
        for (double v : woe) t.IVWOEMin = std::min(t.IVWOEMin, v);
      }
  }
  if (t.IVProbMax <= t.IVProbMin || t.IVWOEMax <= t.IVWOEMin) result = kBinningRandom;
  return result;
}

}  // namespace

namespace {

int32_t bestInput(Run& run, double& bestValue, bool useGrids, const Array1<QString>& names, int32_t flagCount,
                  int32_t binsPerVariable, std::optional<bool> reuseBinCounts, BinCountsRef binCounts,
                  std::optional<int32_t> onlyInput) {
  BinningWindow& w = run.w;
  const Array2<double>& data = run.data;
  const int32_t inputCount = run.inputCount, subPopColumn = run.subPopColumn;
  Workbench& bench = workbench();
  IVBinTables& tables = w.ivBinTables();
  ProgressPanelState remembered;
  try {
    const int32_t n = inputCount;
    run.iv.redim(1, n);
    run.missingPercent.redim(1, n);
    run.counted.redim(1, n);
    bench.IVValue.redim(1, n);
    bench.IVRecordCount.redim(1, n);
    bench.IVMissingPercent.redim(1, n);
    bench.IVCategorical.redim(1, n);
    bench.IVBinFlag.redimPreserve(1, flagCount);
    run.names1.redim(1, n);
    for (int32_t i = 1; i <= n; ++i) run.names1(i) = names(i - 1);

    const bool reuse = reuseBinCounts.value_or(false);
    const bool automatic = binsPerVariable == -1;
    run.iv.fill(kNotBinned);
    run.missingPercent.fill(kNotBinned);

    if (useGrids) {
      run.selected.redim(1, data.cols());
      run.categorical.redim(1, data.cols());
      int32_t found = 0;
      readSelectedInputs(w, bench.IVBinFlag, found, names);
      for (int64_t i = bench.IVBinFlag.lbound(); i <= bench.IVBinFlag.ubound(); ++i) run.selected(i) = bench.IVBinFlag(i);
      readCategoricalFlags(w, run.categorical, names);
    } else {
      run.selected.redim(1, n);
      run.selected.fill(vbTrue);
      run.categorical.redim(1, n);
    }
    bench.IVInputCategorical.redim(1, n);
    for (int32_t i = 1; i <= n; ++i) bench.IVInputCategorical(i) = run.categorical(i);

    run.slotCount = std::max(w.classLimit(), automatic ? w.maxBins() : binsPerVariable) + 5;
    run.up.redim(1, 9, 1, run.slotCount, 1, n);
    run.down.redim(1, 9, 1, run.slotCount, 1, n);
    tables.IVBinsUp.redim(1, 9, 1, run.slotCount, 1, n);
    tables.IVBinsDown.redim(1, 9, 1, run.slotCount, 1, n);
    bench.IVVarName.redim(1, n);
    tables.IVFieldIndex.redim(1, n);

    Progress& progress = w.progress();
    remembered = progressPanelOf(progress);
    progress.setVisible(true);
    progress.setRange(0, n);
    progress.yield();

    int32_t first = 1, last = n;
    if (onlyInput) {
      if (automatic && *onlyInput >= 1 && *onlyInput <= n) first = last = *onlyInput;
      else MsgBox(QStringLiteral("Invalid options in getBestInput"), vbOKOnly | vbCritical);
    }

    int32_t best = 0;
    double bestIv = 0.0;
    for (int32_t i = first; i <= last; ++i) {
      if (isBuildStopped(progress)) return kBinningStopped;
      progress.step();
      progress.yield();
      if (!run.selected(i)) continue;
      resetBinTables(i, run.slotCount, run.up, run.down, -99);
      korlog_facade::IvResult r;
      if (run.categorical(i) || !automatic || reuse) {
        int32_t count = binsPerVariable;
        if (run.categorical(i)) {
          count = 0;
        } else if (automatic && reuse) {
          if (!binCounts) throw std::runtime_error("no bin counts to reuse");
          const Array1<int32_t>& counts = binCounts->get();
          count = counts(counts.lbound() + i - 1);
        }
        r = run.bin(i, subPopColumn, count);
      } else {
        std::optional<korlog_facade::IvResult> binned;
        const int32_t count = searchBinCount(run, i, reuseBinCounts, binCounts, binned);
        if (binned) {
          r = *binned;
        } else {
          resetBinTables(i, run.slotCount, run.up, run.down, -99);
          r = run.bin(i, subPopColumn, count);
        }
      }
      if (isSpecialAnswer(r.value)) r.missingShare = run.missingShareOf(i, subPopColumn);
      run.iv(i) = r.value;
      run.missingPercent(i) = r.missingShare * 100.0;
      run.counted(i) = r.usableCount;
      if (best == 0 || r.value > bestIv) {
        best = i;
        bestIv = r.value;
      }
    }

    if (best == 0) {
      MsgBox(QStringLiteral("Please select numeric inputs - text inputs not yet implemented in this algorithm!"),
             vbOKOnly);
      return kBinningFailed;
    }
    bestValue = bestIv;
    const int32_t result = closeRun(run, best);
    try {
      restoreProgressPanel(w.progress(), remembered);
      w.progress().refresh();
    } catch (const std::exception&) {
    }
    return result;
  } catch (const EndRun& end) {
    return end.result;
  } catch (const std::exception& e) {
    MsgBox(QStringLiteral("Error in sub getBestInput\n") + QString::fromUtf8(e.what()), vbOKOnly);
    return kBinningFailed;
  }
}

}  // namespace

int32_t getBestInput(BinningWindow& w, int32_t subPopColumn, double& bestValue, const Array2<double>& data,
                     int32_t inputCount, bool useGrids, const Array1<VbBool>& /*hasMissing*/,
                     const Array1<QString>& names, int32_t flagCount, int32_t binsPerVariable,
                     std::optional<bool> reuseBinCounts, BinCountsRef binCounts, std::optional<int32_t> onlyInput) {
  PatternSet& p = patternSet();
  Run run(w, subPopColumn, data, inputCount, p.OutputData, w.subPopFlags(), p.PatternCount);
  return bestInput(run, bestValue, useGrids, names, flagCount, binsPerVariable, reuseBinCounts, binCounts, onlyInput);
}

namespace {

void tellLengthsDisagree() {
  MsgBox(QStringLiteral("Error in sub getBestInput\nthe data, flags and targets hold different numbers of records"),
         vbOKOnly);
}

// The records flagged in the column, in record order; nullopt (after the message) when the
// data, flags and targets disagree in length.
std::optional<std::vector<int32_t>> flaggedMembers(BinningWindow& w, int32_t subPopColumn, const Array2<double>& data) {
  const PatternSet& p = patternSet();
  const Array2<int32_t>& all = w.subPopFlags();
  const int32_t records = p.PatternCount;
  if (subPopColumn < 1 || subPopColumn > all.cols() || all.rows() < records || data.rows() < records ||
      p.OutputData.size() < records) {
    tellLengthsDisagree();
    return std::nullopt;
  }
  std::vector<int32_t> members;
  for (int32_t r = 1; r <= records; ++r)
    if (all(r, subPopColumn) != 0) members.push_back(r);
  return members;
}

// getBestInput over the members' records gathered apart, in record order with their flags:
// the engine then sees the same members in the same order, and the random halves draw the
// same numbers. With `onlyColumn` that column of data alone is gathered (the others stay
// zero and are never read). flagOf(i) is the flag of member i (0-based).
template <typename FlagOf>
int32_t bestInputOverGathered(BinningWindow& w, std::span<const int32_t> members, FlagOf flagOf, double& bestValue,
                              const Array2<double>& data, int32_t inputCount, bool useGrids,
                              const Array1<QString>& names, int32_t flagCount, int32_t binsPerVariable,
                              std::optional<bool> reuseBinCounts, BinCountsRef binCounts,
                              std::optional<int32_t> onlyInput, std::optional<int32_t> onlyColumn) {
  const PatternSet& p = patternSet();
  const auto m = static_cast<int32_t>(members.size());
  Array2<double> subset(1, std::max(m, 1), 1, data.cols());
  Array1<double> targets(1, std::max(m, 1));
  Array2<int32_t> flags(1, std::max(m, 1), 1, 1);  // zero: an empty group is one non-member
  const int64_t first = onlyColumn.value_or(1), last = onlyColumn.value_or(data.cols());
  for (int64_t c = first; c <= last; ++c)
    for (int32_t i = 0; i < m; ++i) subset(i + 1, c) = data(members[static_cast<size_t>(i)], c);
  for (int32_t i = 0; i < m; ++i) {
    targets(i + 1) = p.OutputData(members[static_cast<size_t>(i)]);
    flags(i + 1, 1) = flagOf(i);
  }
  Run run(w, 1, subset, inputCount, targets, flags, std::max(m, 1));
  return bestInput(run, bestValue, useGrids, names, flagCount, binsPerVariable, reuseBinCounts, binCounts, onlyInput);
}

// One input binned automatically needs its own column only.
std::optional<int32_t> onlyColumnOf(const Array2<double>& data, int32_t inputCount, int32_t binsPerVariable,
                                    std::optional<int32_t> onlyInput) {
  const bool oneColumn =
      binsPerVariable == -1 && onlyInput && *onlyInput >= 1 && *onlyInput <= inputCount && *onlyInput <= data.cols();
  return oneColumn ? onlyInput : std::nullopt;
}

}  // namespace

int32_t getBestInputOverMembers(BinningWindow& w, int32_t subPopColumn, double& bestValue,
                                const Array2<double>& data, int32_t inputCount, bool useGrids,
                                const Array1<VbBool>& /*hasMissing*/, const Array1<QString>& names,
                                int32_t flagCount, int32_t binsPerVariable, std::optional<bool> reuseBinCounts,
                                BinCountsRef binCounts, std::optional<int32_t> onlyInput) {
  const std::optional<std::vector<int32_t>> flagged = flaggedMembers(w, subPopColumn, data);
  if (!flagged) return kBinningFailed;
  const std::vector<int32_t>& members = *flagged;
  const Array2<int32_t>& all = w.subPopFlags();
  return bestInputOverGathered(
      w, members, [&](int32_t i) { return all(members[static_cast<size_t>(i)], subPopColumn); }, bestValue, data,
      inputCount, useGrids, names, flagCount, binsPerVariable, reuseBinCounts, binCounts, onlyInput,
      onlyColumnOf(data, inputCount, binsPerVariable, onlyInput));
}

int32_t getBestInputOverMemberList(BinningWindow& w, std::span<const int32_t> members, double& bestValue,
                                   const Array2<double>& data, int32_t inputCount, bool useGrids,
                                   const Array1<QString>& names, int32_t flagCount, int32_t binsPerVariable,
                                   std::optional<bool> reuseBinCounts, BinCountsRef binCounts,
                                   std::optional<int32_t> onlyInput) {
  const PatternSet& p = patternSet();
  const int32_t records = p.PatternCount;
  if (data.rows() < records || p.OutputData.size() < records) {
    tellLengthsDisagree();
    return kBinningFailed;
  }
  for (const int32_t r : members)
    if (r < 1 || r > records) {
      tellLengthsDisagree();
      return kBinningFailed;
    }
  return bestInputOverGathered(
      w, members, [](int32_t) { return 1; }, bestValue, data, inputCount, useGrids, names, flagCount,
      binsPerVariable, reuseBinCounts, binCounts, onlyInput, onlyColumnOf(data, inputCount, binsPerVariable, onlyInput));
}

namespace {

// A group handed over as each input's member records in that input's value order. The
// engine then finds every input already ranked, so a node costs no sorting at all.
struct OrderedMembers {
  std::span<const std::span<const int32_t>> lists;
  int32_t bins = 0;
  bool binned = false;
  std::vector<korlog_facade::IvResult> results;  // input i at i - 1
  Array3<double> up, down;
};

// Every selected input binned at once, each over its own list, into tables of their own:
// the run's loop then takes each input's result in its turn.
void binAllOrdered(Run& run) {
  OrderedMembers& o = *run.ordered;
  const int32_t n = run.inputCount, slotCount = run.slotCount;
  if (run.data.lbound(1) != 1 || run.targets.lbound() != 1 || run.data.cols() < n)
    throw std::runtime_error("the data and targets do not start at record 1");
  o.up.redim(1, 9, 1, slotCount, 1, n);
  o.down.redim(1, 9, 1, slotCount, 1, n);
  const int64_t cells = 9LL * slotCount * n;
  std::fill(o.up.first(), o.up.first() + cells, -99.0);
  std::fill(o.down.first(), o.down.first() + cells, -99.0);
  o.results.assign(static_cast<size_t>(n), korlog_facade::IvResult{});
  std::vector<int32_t> inputs;
  int64_t size = 0;
  for (int32_t i = 1; i <= n; ++i) {
    if (!run.selected(i)) continue;
    inputs.push_back(i);
    size += static_cast<int64_t>(o.lists[static_cast<size_t>(i - 1)].size());
  }
  const double* targets = run.targets.values().data();
  const int64_t rows = run.data.rows();
  const int32_t records = std::min<int32_t>(run.records, static_cast<int32_t>(std::min<int64_t>(rows, run.targets.size())));
  const size_t block = 9 * static_cast<size_t>(slotCount);
  forEachInParallel(static_cast<int32_t>(inputs.size()), size, [&](int32_t j) {
    const int32_t i = inputs[static_cast<size_t>(j)];
    const std::span<const int32_t> list = o.lists[static_cast<size_t>(i - 1)];
    const double* column = run.data.values().data() + static_cast<int64_t>(i - run.data.lbound(2)) * rows;
    for (const int32_t r : list)
      if (r < 1 || r > records) throw std::runtime_error("a member record lies outside the data");
    // Only the members' values and classes are gathered, in the library on this thread: no
    // copies of the group beside them, on any thread.
    korlog_facade::IvCodes codes;
    codes.nBins = run.categorical(i) ? 0 : o.bins;
    codes.missingCode = kMissingCode;
    o.results[static_cast<size_t>(i - 1)] = korlog_facade::fInformationValueOrdered(
        list, {column, static_cast<size_t>(records)}, {targets, static_cast<size_t>(records)}, codes, 1,
        {&o.up(1, 1, i), block}, {&o.down(1, 1, i), block}, slotCount);
  });
  o.binned = true;
}

korlog_facade::IvResult Run::binOrdered(int32_t input) {
  if (!ordered->binned) binAllOrdered(*this);
  for (int32_t slot = 1; slot <= slotCount; ++slot)
    for (int s = 1; s <= 9; ++s) {
      up(s, slot, input) = ordered->up(s, slot, input);
      down(s, slot, input) = ordered->down(s, slot, input);
    }
  return ordered->results[static_cast<size_t>(input - 1)];
}

double Run::orderedMissingShare(int32_t input) const {
  int64_t counted = 0, missing = 0;
  for (int32_t r : ordered->lists[static_cast<size_t>(input - 1)]) {
    if (targets(r) != 1.0 && targets(r) != -1.0) continue;
    ++counted;
    if (data(r, input) == kMissingCode) ++missing;
  }
  return counted > 0 ? static_cast<double>(missing) / static_cast<double>(counted) : 0.0;
}

}  // namespace

int32_t getBestInputOverOrderedMembers(BinningWindow& w, std::span<const std::span<const int32_t>> membersByInput,
                                       double& bestValue, const Array2<double>& data, int32_t inputCount,
                                       bool useGrids, const Array1<QString>& names, int32_t flagCount,
                                       int32_t binsPerVariable) {
  const PatternSet& p = patternSet();
  const int32_t records = p.PatternCount;
  if (binsPerVariable < 0) {
    MsgBox(QStringLiteral("Invalid options in getBestInput"), vbOKOnly | vbCritical);
    return kBinningFailed;
  }
  if (static_cast<int64_t>(membersByInput.size()) < inputCount || data.rows() < records ||
      p.OutputData.size() < records) {
    MsgBox(QStringLiteral("Error in sub getBestInput\nthe data, flags and targets hold different numbers of records"),
           vbOKOnly);
    return kBinningFailed;
  }
  Run run(w, 1, data, inputCount, p.OutputData, w.subPopFlags(), records);
  OrderedMembers group;
  group.lists = membersByInput;
  group.bins = binsPerVariable;
  run.ordered = &group;
  return bestInput(run, bestValue, useGrids, names, flagCount, binsPerVariable, std::nullopt, std::nullopt,
                   std::nullopt);
}

ProgressPanelState progressPanelOf(const Progress& progress) {
  return {progress.isVisible(), progress.step(), progress.minimum(), progress.maximum(), progress.value()};
}

void restoreProgressPanel(Progress& progress, const ProgressPanelState& state) {
  progress.setRange(state.minimum, state.maximum);
  progress.setValue(state.value);
  if (std::as_const(progress).step() != state.caption) progress.setStep(state.caption);  // said once
  if (progress.isVisible() != state.visible) progress.setVisible(state.visible);
}

int32_t getBinsPerVariable(BinningWindow& w) {
  if (w.isAutoBinsTicked()) return -1;
  const QString text = w.gridText(BinGrid::NumNeurons, 1, 1).trimmed();
  bool ok = false;
  const double value = text.toDouble(&ok);
  int32_t bins = 20;
  if (!ok || !std::isfinite(value) || std::fabs(value) > 2147483647.0)
    MsgBox(QStringLiteral("error in getNumberOfBins"), vbOKOnly);
  else
    bins = std::max<int32_t>(1, static_cast<int32_t>(std::nearbyint(value)));
  if (text != QString::number(bins)) w.showBinsPerVariable(bins);
  return bins;
}

void readSelectedInputs(BinningWindow& w, Array1<VbBool>& flags, int32_t& count, const Array1<QString>& names) {
  count = 0;
  const int rows = w.gridRowCount(BinGrid::Include);
  for (int64_t i = flags.lbound(); i <= flags.ubound(); ++i) {
    flags(i) = vbFalse;
    const QString name = names(i - 1).trimmed();
    for (int row = 1; row <= rows; ++row) {
      w.setGridRow(BinGrid::Include, row);
      if (w.isGridRowHidden(BinGrid::Include)) continue;
      if (w.gridText(BinGrid::Include, 1, row).trimmed() != name) continue;
      flags(i) = vbTrue;
      ++count;
      break;
    }
  }
}

void readCategoricalFlags(BinningWindow& w, Array1<VbBool>& flags, const Array1<QString>& names) {
  const int rows = w.gridRowCount(BinGrid::Categorical);
  for (int64_t i = flags.lbound(); i <= flags.ubound(); ++i) {
    flags(i) = vbFalse;
    const QString name = names(i - 1).trimmed();
    for (int row = 1; row <= rows; ++row) {
      w.setGridRow(BinGrid::Categorical, row);
      if (w.isGridRowHidden(BinGrid::Categorical)) continue;
      if (w.gridText(BinGrid::Categorical, 1, row).trimmed() != name) continue;
      flags(i) = w.gridText(BinGrid::Categorical, 4, row) == QLatin1String("1") ? vbTrue : vbFalse;
      break;
    }
  }
}

void resetBinTables(int32_t input, int32_t slotCount, Array3<double>& up, Array3<double>& down, int32_t value) {
  for (int32_t slot = 1; slot <= slotCount; ++slot)
    for (int64_t s = up.lbound(1); s <= up.ubound(1); ++s) {
      up(s, slot, input) = value;
      down(s, slot, input) = value;
    }
}

int32_t getInputIndex(const QString& name) {
  const int64_t at = dataSelection().InputNames.indexOf(name);
  return at < 0 ? -1 : static_cast<int32_t>(at + 1);
}

BinSearchGinis binCountTrial(BinningWindow& w, const Array2<double>& data, int32_t input, const Array1<QString>& names,
                             int32_t count, int32_t heldColumn, int32_t binnedColumn) {
  PatternSet& p = patternSet();
  const int32_t inputs = static_cast<int32_t>(data.cols());
  Run run(w, binnedColumn, data, inputs, p.OutputData, w.subPopFlags(), p.PatternCount);
  if (input < 1 || input > inputs || heldColumn < 1 || binnedColumn < 1 || heldColumn > run.flags.cols() ||
      binnedColumn > run.flags.cols() || data.rows() < run.records)
    throw std::invalid_argument("binCountTrial: the input or a flag column is out of range");
  run.slotCount = std::max(w.classLimit(), count) + 5;
  run.up.redim(1, 9, 1, run.slotCount, 1, inputs);
  run.down.redim(1, 9, 1, run.slotCount, 1, inputs);
  run.names1.redim(1, inputs);
  for (int32_t i = 1; i <= inputs; ++i) run.names1(i) = names(i - 1);
  Array2<double> inputColumn(1, run.records, 1, 1), scoreColumn(1, run.records, 1, 1);
  for (int32_t r = 1; r <= run.records; ++r) inputColumn(r, 1) = data(r, input);
  return binnedHalfTrial(run, input, count, true, heldColumn, binnedColumn, inputColumn, scoreColumn);
}

IVPartitionSums ivPartitionSums(const IVBinTables& t, int64_t row) {
  IVPartitionSums s;
  bool up = false, down = false;
  auto sum = [row](const Array3<double>& table, double& into, bool& any) {
    if (table.empty() || row < table.lbound(3) || row > table.ubound(3)) return;
    for (int64_t slot = table.lbound(2); slot <= table.ubound(2) && table(1, slot, row) != -99; ++slot) {
      into += table(3, slot, row);
      any = true;
    }
  };
  sum(t.IVBinsUp, s.up, up);
  sum(t.IVBinsDown, s.down, down);
  s.both = up && down;
  return s;
}

QString ivHeadingText(double iv, const IVPartitionSums& sums, int decimals) {
  const QString shown = formatFixed(iv, decimals);
  QString text = QStringLiteral("IV = ") + shown;
  if (sums.both && formatFixed(sums.up, decimals) != shown)
    text += QStringLiteral(": mean of ") + formatFixed(sums.up, decimals) + QStringLiteral(" up, ") +
            formatFixed(sums.down, decimals) + QStringLiteral(" down");
  return text;
}
