#include "training/Evaluation.h"

namespace {
Evaluation eval;
}

Evaluation& evaluation() { return eval; }
void resetEvaluation() { eval = Evaluation(); }
