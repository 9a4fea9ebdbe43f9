#pragma once
// The scorecard builder's results page: the report binning, the ranking and importance
// grids, the charts of each set and the tabs shown at the end of a run.
#include "workbench/results/ResultCharts.h"
#include "workbench/scorecard/ScorecardBuilder.h"

class BinningWindow;
class formRarorOze;

// The results page of a finished run (filled in ScorecardWindowHost.cpp). A stop during the
// report binning ends it at once; run-time errors are left to the builder's error exit.
void showScorecardResults(formRarorOze& w, ScorecardHost& host, ScorecardWork& work, bool perfectFirst);

// The report binning: every selected input again, each with the bin count the run's first
// binning chose (the host's automatic bin counts), so the information-value table describes
// them all.
void scorecardReportBinning(BinningWindow& w, ScorecardHost& host, const ScorecardWork& work);

// One chart table per set (training, then test when testOn): the charted score of each
// member in record order (members: flags(p, 1) = 1), ascending with ties in record order,
// and its 0/1 target from targets (one per member). logistic charts finalProb, else score;
// a perfect model is charted from its scores too, never from the targets themselves.
ResultSets scorecardChartTables(const Array1<double>& score, const Array1<double>& finalProb, bool logistic,
                                const Array2<int32_t>& trainFlags, const Array1<int32_t>& trainOut, bool testOn,
                                const Array2<int32_t>& testFlags, const Array1<int32_t>& testOut);

// The SSTab2 tabs a scorecard shows, in the order they are shown; tab 1 "Gini" is selected.
std::vector<int> scorecardResultTabs(bool perfectFirst);

// The Gini page's line saying which score the charts describe and which code gives it.
QString scorecardChartedScoreText(bool logistic);
