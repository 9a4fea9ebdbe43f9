#pragma once
// The scorecard builder's results page: the report binning, the ranking and importance
// grids, the charts of each set and the tabs shown at the end of a run.
#include "workbench/scorecard/ScorecardBuilder.h"

class formRarorOze;

void showScorecardResults(formRarorOze& w, ScorecardHost& host, ScorecardWork& work, bool perfectFirst);
