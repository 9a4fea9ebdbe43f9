/*
 * Trains the neural classifier and scores patterns with its weights. Both functions size the input
 * weights through the same helper, so the weights of a fit pass the scoring check when nVars and
 * hiddenNeurons are unchanged. Output vectors are allocated before the call because the routines
 * write through raw pointers.
 */
#include "numeric/facade/NeuralBackpropFacade.h"
#include "numeric/facade/Bind.h"
#include "numeric/facade/Checks.h"

#include "numeric/korLog.h"
#include "platform/Library.h"

#include <algorithm>
#include <stdexcept>


namespace korlog_facade {
namespace {
// Each hidden neuron has one weight per variable plus a bias: 2 variables and 3 neurons give (2 +
// 1) * 3 = 9. A negative neuron count is treated as 0, which leaves no input weights and just the
// output bias.
size_t hiddenWeightCount(int32_t nVars, int32_t hiddenNeurons) {
  return static_cast<size_t>(nVars + 1) * static_cast<size_t>(std::max(hiddenNeurons, 0));
}
}  // namespace

NeuralFit fneuralbackprop(int32_t earlyStop, int32_t iterations, std::span<const double> patterns, int32_t nPatterns,
                          int32_t nVars, int32_t hiddenNeurons, std::span<const int32_t> targets,
                          double learningRate, KorProgress progress) {
  KOR_BIND(fneuralbackprop);
  checkSizes(patterns, nPatterns, nVars);
  if (targets.size() < static_cast<size_t>(nPatterns)) throw std::invalid_argument("targets shorter than stated");
  NeuralFit fit;
  fit.inputWeights.assign(hiddenWeightCount(nVars, hiddenNeurons), 0.0);
  fit.outputWeights.assign(std::max(hiddenNeurons, 0) + 1, 0.0);
  fit.scores.assign(nPatterns, 0.0);
  // The rate is read as the starting value and overwritten with the one reached.
  fit.learningRate = learningRate;
  // The routine wants one flag per pattern; this facade gives each pattern the same value, 1.
  const std::vector<int32_t> flags(nPatterns, 1);
  fn(&earlyStop, &iterations, &nPatterns, patterns.data(), &nVars, &hiddenNeurons, targets.data(), flags.data(),
     fit.inputWeights.data(), fit.outputWeights.data(), fit.scores.data(), &fit.learningRate, progress);
  return fit;
}

std::vector<double> fcalcneuralbackprop(std::span<const double> patterns, int32_t nPatterns, int32_t nVars,
                                        int32_t hiddenNeurons, std::span<const double> inputWeights,
                                        std::span<const double> outputWeights) {
  KOR_BIND(fcalcneuralbackprop);
  checkSizes(patterns, nPatterns, nVars);
  if (inputWeights.size() < hiddenWeightCount(nVars, hiddenNeurons) ||
      outputWeights.size() < static_cast<size_t>(std::max(hiddenNeurons, 0)) + 1)
    throw std::invalid_argument("weights shorter than the network needs");
  std::vector<double> scores(nPatterns, 0.0);
  fn(&nPatterns, patterns.data(), &nVars, &hiddenNeurons, inputWeights.data(), outputWeights.data(), scores.data());
  return scores;
}

}  // namespace korlog_facade
