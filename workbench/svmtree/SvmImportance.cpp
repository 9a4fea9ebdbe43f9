#include "workbench/svmtree/SvmImportance.h"

// Scoring a saved machine comes with the model-file reader; until then the table stays empty.
bool CalculateSvmImportance(formRarorOze&) { return false; }
