#pragma once
// The cascade network trainer through libkorLog.so, bound by name on first use (throws
// MissingRoutine). Arrays shorter than their stated sizes throw std::invalid_argument
// before any call.
#include "numeric/Frame.h"

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace korlog_facade {

struct CascadeResult {
  std::vector<double> output;                           // the score, one per pattern
  std::vector<double> trainError, validError, testError;  // one per unit
  std::vector<double> inputWeights, outputWeights;      // start weights: nCols per unit, one per unit
};

// patterns: nPatterns x nCols, the cascade column last (changed by the call); units take
// the slots nCols + 1 .. nCols + maxNeurons.
CascadeResult fRarorOze(std::span<double> patterns, std::span<const double> targets, int32_t nCols,
                        int32_t maxNeurons, int32_t epochs, int32_t reductionPercent, int32_t nTrain, int32_t nValid,
                        int32_t nTest, bool isClassifier, KorProgress neuronProgress = nullptr);

// Largest and smallest of hi - lo + 1 values of each of a, b and c.
std::pair<double, double> fGetMax(std::span<const double> a, std::span<const double> b, std::span<const double> c,
                                  int32_t lo, int32_t hi);

}  // namespace korlog_facade
