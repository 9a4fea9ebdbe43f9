#pragma once
// The network run over every loaded pattern: per-pattern results, the training and test
// errors (costs for a classifier), the class counts, and the classifier's settings.
#include "platform/VbArray.h"
#include "training/EvaluationState.h"

#include <cstdint>

// Runs the network once on PatternInputs (already scaled, bias element set) and
// PatternTarget, leaving NetOutput, NetError and NetOutputTarget.
void CalcNetOnPatternInputs();

// Runs the network over every pattern and leaves the errors or costs, the class counts
// and, on the evaluations that refresh the graphs, each pattern's output and error.
// Library failures propagate to the caller.
void CalculateNetworkErrors();

// Target and output back to field units over the column's range; error = output - target.
void DenormaliseOutput(double& target, double& output, double& error, const Array1<double>& max,
                       const Array1<double>& min, int16_t column);

// Ends training and puts the best training weights back.
void RestoreBestTrainWeights();

// Forgets which one-off evaluation messages were shown (a new data set, tests).
void resetEvaluationMessages();
