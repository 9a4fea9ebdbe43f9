/*
 * Prepares what the results page shows after a scorecard run: the chart tables, the line naming
 * the charted score, the tabs and the report binning. For the charts one score array is chosen for
 * both sets; each set's flagged records are then gathered, paired with their targets by position
 * and handed to MakeResultSet. Flags and targets that disagree in number throw instead of giving a
 * shifted chart. The report binning alone uses the shared workbench and pattern set, so it needs
 * the state the run left there.
 */
#include "workbench/scorecard/ScorecardResults.h"

#include "data/PatternSet.h"
#include "workbench/scorecard/Binning.h"
#include "workbench/setup/Workbench.h"

#include <functional>
#include <stdexcept>
#include <string>

namespace {
constexpr int kResultsComponentsTab = 0, kResultsGiniTab = 1, kResultsProbabilitiesTab = 2, kResultsModelTab = 4, kResultsModelCodeTab = 5,
              kResultsImportanceTab = 6, kResultsGiniHistoryTab = 7, kResultsRankingTab = 8;

// Targets hold one entry per member, not per record: with flags 1, 0, 1 and targets 0, 1, record 1
// gets 0 and record 3 gets 1.
ResultSet scorecardSetTable(const char* set, const Array1<double>& scores, const Array2<int32_t>& flags,
                     const Array1<int32_t>& targets) {
  const int64_t m = targets.empty() ? 0 : targets.size();
  std::vector<double> charted, classes;
  charted.reserve(static_cast<size_t>(m));
  classes.reserve(static_cast<size_t>(m));
  const int64_t records = flags.empty() ? 0 : flags.ubound(1);
  for (int64_t p = 1; p <= records; ++p) {
    if (flags(p, 1) != 1) continue;
    // Checked before the push, so a surplus member throws before targets is read past its end.
    if (static_cast<int64_t>(charted.size()) == m || p > scores.ubound())
      throw std::runtime_error(std::string("the ") + set + " set has more members than targets or scores");
    charted.push_back(scores(p));
    classes.push_back(static_cast<double>(targets(targets.lbound() + static_cast<int64_t>(classes.size()))));
  }
  // Surplus members have already thrown in the loop, so a difference here means targets were left
  // over.
  if (static_cast<int64_t>(charted.size()) != m)
    throw std::runtime_error(std::string("the ") + set + " set has fewer members than targets");
  return MakeResultSet(charted, classes);
}

}  // namespace

ResultSets scorecardChartTables(const Array1<double>& score, const Array1<double>& finalProb, bool logistic,
                                const Array2<int32_t>& trainFlags, const Array1<int32_t>& trainOut, bool testOn,
                                const Array2<int32_t>& testFlags, const Array1<int32_t>& testOut) {
  const Array1<double>& scores = logistic ? finalProb : score;
  ResultSets tables;
  tables.redim(1, testOn ? 2 : 1);
  tables(1) = scorecardSetTable("training", scores, trainFlags, trainOut);
  // The test arrays are read only here, so without a test set they may be empty.
  if (testOn) tables(2) = scorecardSetTable("test", scores, testFlags, testOut);
  return tables;
}

QString scorecardChartedScoreText(bool logistic) {
  // The SQL code writes only the logistic transform; the SAS code has both, the spline active.
  return logistic ? QStringLiteral("Charted: the logistic probability of the score, as the SQL code and option 2 of "
                                   "the SAS code give it")
                  : QStringLiteral("Charted: the splined score, as option 1 of the SAS code gives it; the SQL code "
                                   "gives the logistic probability (chart it with \"Logistic\")");
}

std::vector<int> scorecardResultTabs(bool perfectFirst) {
  std::vector<int> tabs{kResultsModelCodeTab, kResultsModelTab, kResultsGiniTab, kResultsComponentsTab, kResultsRankingTab};
  if (!perfectFirst) tabs.insert(tabs.end(), {kResultsImportanceTab, kResultsGiniHistoryTab, kResultsProbabilitiesTab});
  return tabs;
}

void scorecardReportBinning(BinningWindow& w, ScorecardHost& host, const ScorecardWork& work) {
  Workbench& bench = workbench();
  const PatternSet& patterns = patternSet();
  // The report must bin the table the model was built on, or its values would describe other
  // columns.
  const Array2<double>& data = work.useRecoded ? bench.RecodedData : patterns.InputData;
  const auto columns = static_cast<int32_t>(data.empty() ? 0 : data.ubound(2));
  double best = 0.0;
  getBestInput(w, 1, best, data, columns, true, bench.InputHasMissing, bench.RecodedVarNames, columns,
               getBinsPerVariable(w), true, std::ref(host.autoBinCounts()));
}
