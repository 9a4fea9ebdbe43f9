#pragma once
// The variable ranker's program: the scored table copied with every ranked variable's bin
// probability added as a column, in SAS or one of the SQL dialects.
#include "workbench/codegen/CodeContext.h"

#include <QString>
#include <cstdint>

// The ranked variables' profiles (c.RankerVariables) on the probability scale, normalised
// values, no population offset; formats 4 to 6 get their notices, any other format the
// bare list of pieces.
QString GenerateRankerProbsCode(const CodeContext& c, int32_t codeFormat);
