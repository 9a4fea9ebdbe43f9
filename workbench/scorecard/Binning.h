#pragma once
// The binning and information-value engine: every selected input of a data matrix cut into
// bins over the records flagged 1 in one sub-population column, its information value
// against the two-class output (1 true, -1 false, -2 missing), and the information-value
// table of the run (best first) with its bins and the ranges of the bin chart.
#include "platform/Progress.h"
#include "workbench/scorecard/BinningWindow.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

// Results of getBestInput besides the best input's 1-based column.
constexpr int32_t kBinningStopped = 0;
constexpr int32_t kBinningRandom = -1;       // no variable separates the classes on its own
constexpr int32_t kBinningShortCounts = -2;  // binCounts has no element for an input
constexpr int32_t kBinningFailed = -3;       // nothing binnable, or a run-time error (message shown)

using BinCountsRef = std::optional<std::reference_wrapper<Array1<int32_t>>>;

// The frame as it stands, and the frame given back as it stood.
ProgressPanelState progressPanelOf(const Progress& progress);
void restoreProgressPanel(Progress& progress, const ProgressPanelState& state);

// data: (1..PatternCount, 1..inputCount or more); names from index 0 (input i is names(i-1));
// binsPerVariable -1 chooses a count per numeric input (stored into binCounts when
// reuseBinCounts is given as false, read from it when true). hasMissing is not read.
int32_t getBestInput(BinningWindow& w, int32_t subPopColumn, double& bestValue, const Array2<double>& data,
                     int32_t inputCount, bool useGrids, const Array1<VbBool>& hasMissing,
                     const Array1<QString>& names, int32_t flagCount, int32_t binsPerVariable,
                     std::optional<bool> reuseBinCounts = std::nullopt, BinCountsRef binCounts = std::nullopt,
                     std::optional<int32_t> onlyInput = std::nullopt);

// getBestInput over the records flagged in one column only: they are gathered apart first,
// so a small sub-population costs its own records, not all of them. The results are those
// of getBestInput; the window's flags are not touched.
int32_t getBestInputOverMembers(BinningWindow& w, int32_t subPopColumn, double& bestValue,
                                const Array2<double>& data, int32_t inputCount, bool useGrids,
                                const Array1<VbBool>& hasMissing, const Array1<QString>& names,
                                int32_t flagCount, int32_t binsPerVariable,
                                std::optional<bool> reuseBinCounts = std::nullopt,
                                BinCountsRef binCounts = std::nullopt, std::optional<int32_t> onlyInput = std::nullopt);

// getBestInputOverMembers over a group given as its records (1-based, in record order), each
// a member flagged 1: the same results, and no flag column is read.
int32_t getBestInputOverMemberList(BinningWindow& w, std::span<const int32_t> members, double& bestValue,
                                   const Array2<double>& data, int32_t inputCount, bool useGrids,
                                   const Array1<QString>& names, int32_t flagCount, int32_t binsPerVariable,
                                   std::optional<bool> reuseBinCounts = std::nullopt,
                                   BinCountsRef binCounts = std::nullopt,
                                   std::optional<int32_t> onlyInput = std::nullopt);

// getBestInputOverMembers at a fixed bin count (binsPerVariable >= 0; -1 is refused), over
// a group handed over input by input: membersByInput[i-1] lists the records flagged 1 in the
// group (1-based), in the order of input i's values, equal values by record number, the
// order a stable ranking of the group gives. Results and tables are those of
// getBestInputOverMembers on the group; no input is sorted, and the inputs are binned on
// several threads. The window's flags are not read.
int32_t getBestInputOverOrderedMembers(BinningWindow& w, std::span<const std::span<const int32_t>> membersByInput,
                                       double& bestValue, const Array2<double>& data, int32_t inputCount,
                                       bool useGrids, const Array1<QString>& names, int32_t flagCount,
                                       int32_t binsPerVariable);

// The automatic bin count: six searches from 2 bins up to max(maxBins, 6), each stopping
// when the held-out Gini's moving average (four counts) falls and lies clearly below the
// binned half's; trial(count, bothHalves) bins one random half and gives both halves'
// Ginis (the binned one only when asked); beforeTrial(search, count) answers false to stop.
struct BinSearchGinis {
  double binned = 0.0, held = 0.0;
};
struct BinSearchResult {
  bool stopped = false;
  int32_t chosen = 0;
  std::vector<int32_t> stopCounts;  // one per search
};
BinSearchResult searchBinCountByGini(int32_t maxBins, const std::function<BinSearchGinis(int32_t, bool)>& trial,
                                     const std::function<bool(int, int32_t)>& beforeTrial);

// One trial the search asks for: search 0 holds the six reference trials at the ceiling
// (rep 0..5, the binned half's Gini not asked), searches 1..6 a count each.
struct BinTrialRequest {
  int search = 0, rep = 0;
  int32_t count = 0;
  bool both = false;
  bool operator==(const BinTrialRequest&) const = default;
};
// Trials worked ahead of the search: start(requests) begins a run of trials in the order
// the search would ask for them were none to stop it early; take(j) then answers the j-th,
// j = 0, 1, ... in turn. The search stops taking where it stops.
class BinTrialsAhead {
 public:
  virtual ~BinTrialsAhead() = default;
  virtual void start(std::span<const BinTrialRequest> requests) = 0;
  virtual BinSearchGinis take(size_t j) = 0;
};
// searchBinCountByGini with up to `ahead` trials begun at once. Its answers are the same
// whenever a trial's outcome does not hang on the trials begun before it (each draws its own
// random halves afresh); beforeTrial is asked in the same order, for the trials taken only.
BinSearchResult searchBinCountByGiniAhead(int32_t maxBins, int32_t ahead, BinTrialsAhead& trials,
                                          const std::function<bool(int, int32_t)>& beforeTrial);

// One trial of that search on a split already in the window's flag columns: input (of
// data, names from index 0) cut into count bins over the records flagged in binnedColumn,
// every record scored by its bin profile's share, and the Gini of each half, the figures
// the search itself compares. Throws std::invalid_argument for an input or column that
// names nothing.
BinSearchGinis binCountTrial(BinningWindow& w, const Array2<double>& data, int32_t input, const Array1<QString>& names,
                             int32_t count, int32_t heldColumn, int32_t binnedColumn);

// The sums of a ranked variable's bin contributions (statistic 3) in its partition from the
// lowest value up and in the one from the highest value down: its information value is the
// mean of the two, while the grids and reports list the first partition's bins only.
struct IVPartitionSums {
  double up = 0.0, down = 0.0;
  bool both = false;  // both tables hold bins for the row
};
IVPartitionSums ivPartitionSums(const IVBinTables& t, int64_t row);
// "IV = 0.54", followed by ": mean of 0.66 up, 0.42 down" when the bins listed (from the
// lowest value up) do not add up to it at that precision.
QString ivHeadingText(double iv, const IVPartitionSums& sums, int decimals);

// -1 when "Auto Binner" is ticked, else the whole number in the bins cell (at least 1);
// 20 with a message when the cell holds no number. The cell is left showing the count used.

int32_t getBinsPerVariable(BinningWindow& w);
// flags(i) = the name names(i-1) is on a visible row of the include grid; count = how many.
void readSelectedInputs(BinningWindow& w, Array1<VbBool>& flags, int32_t& count, const Array1<QString>& names);
// flags(i) = the first visible row of the categorical grid with names(i-1) is ticked.
void readCategoricalFlags(BinningWindow& w, Array1<VbBool>& flags, const Array1<QString>& names);
// 1-based position of the first input field named exactly so, -1 when none is.
int32_t getInputIndex(const QString& name);
// Every statistic of slotCount 1..slotCount of that input, in both tables, set to value.
void resetBinTables(int32_t input, int32_t slotCount, Array3<double>& up, Array3<double>& down, int32_t value);
