#pragma once
// Per-pattern results of the network: outputs, errors and hidden components.
#include "platform/VbArray.h"

struct Evaluation {
  Array2<double> NeuronComponents;  // (0..PatternCount, FirstHidden..LastHidden)
  Array1<double> AddedComponents;   // (1..PatternCount)
  Array1<double> PatternInputs;     // (1..BiasIndex)
  Array1<double> PatternErrors;     // (1..PatternCount)
  Array1<double> ModelOutputs;      // (1..PatternCount)
};

Evaluation& evaluation();
void resetEvaluation();
