#pragma once
// MARS model to SPSS syntax: one COMPUTE per basis function, the model output, and a
// MATCH FILES that drops the basis functions again.
#include "converter/core/ModuleMars.h"

// outputName as typed (trimmed and lower-cased by the window); blanks become "_".
QString GenerateMarsSpss(const MarsModel& model, const QString& outputName, bool includeHeader);
// "BF1 = max(0, X1 - 2.5)", "BF5 = NOT(MISSING( X1))", "BF6 = MISSING( X1)".
QString SpssFormOfDefinition(const QString& definition);
