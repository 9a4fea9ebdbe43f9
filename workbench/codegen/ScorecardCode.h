#pragma once
// The calibrated scorecard as a SAS DATA step: the variables splined into probability, log
// odds or odds, their weighted sum, its probability corrected for sampling, and the score
// calibrated from that probability and as points per variable.
#include "workbench/codegen/CodeContext.h"

#include <QString>

// The konst the step works out with mult 1 and add 0.
double scorecardKonst(const ScorecardModel& m);

// The whole step, sections A to H. A record never stored throws std::runtime_error.
QString writeScorecardSAS(const CodeContext& c);

// The SQL statement of formats 2 (SQL Server) and 3 (MySQL); format 1 gives the notice
// "Too complicated for Access!". A record never stored throws std::runtime_error.
QString writeScorecardSQL(const CodeContext& c, int32_t codeFormat);
