#pragma once
// A two-class classifier with one hidden layer of tanh neurons, trained by online
// backpropagation that picks the two classes alternately, and its scoring.
#include "numeric/Frame.h"

// inputWeights: (nVars + 1) x hiddenNeurons, column j for hidden neuron j, bias in row 0;
// outputWeights: hiddenNeurons + 1 values, bias at 0. scores are the output before the
// logistic function.
KORLOG_API void fneuralbackprop(const int32_t* earlyStop, const int32_t* iterations,
                                const int32_t* nPatterns, const double* patterns,
                                const int32_t* nVars, const int32_t* hiddenNeurons,
                                const int32_t* targets, const int32_t* patternFlags,
                                double* inputWeights, double* outputWeights, double* scores,
                                double* learningRate, KorProgress progress);

KORLOG_API void fcalcneuralbackprop(const int32_t* nPatterns, const double* patterns,
                                    const int32_t* nVars, const int32_t* hiddenNeurons,
                                    const double* inputWeights, const double* outputWeights,
                                    double* scores);
