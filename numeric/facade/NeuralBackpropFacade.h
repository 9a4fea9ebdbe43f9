#pragma once
// The neural classifier through libkorLog.so, bound by name on first use (throws
// MissingRoutine). patterns is nPatterns x nVars, pattern index fastest; inputWeights is
// (nVars + 1) x hiddenNeurons with the bias in row 0, outputWeights hiddenNeurons + 1
// values with the bias at 0. Short arrays throw std::invalid_argument.
#include "numeric/Frame.h"

#include <cstdint>
#include <span>
#include <vector>

namespace korlog_facade {

struct NeuralFit {
  std::vector<double> inputWeights, outputWeights, scores;  // scores before the logistic
  double learningRate = 0;                                  // the rate reached at the end
};
NeuralFit fneuralbackprop(int32_t earlyStop, int32_t iterations, std::span<const double> patterns, int32_t nPatterns,
                          int32_t nVars, int32_t hiddenNeurons, std::span<const int32_t> targets,
                          double learningRate, KorProgress progress = nullptr);
std::vector<double> fcalcneuralbackprop(std::span<const double> patterns, int32_t nPatterns, int32_t nVars,
                                        int32_t hiddenNeurons, std::span<const double> inputWeights,
                                        std::span<const double> outputWeights);

}  // namespace korlog_facade
