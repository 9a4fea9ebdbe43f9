#include "workbench/scorecard/ScorecardResults.h"

void showScorecardResults(formRarorOze& w, ScorecardHost& host, ScorecardWork& work, bool perfectFirst) {
  (void)w;
  (void)host;
  (void)work;
  (void)perfectFirst;
}
