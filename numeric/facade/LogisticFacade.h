#pragma once
// Logistic regression through libkorLog.so (reweighted least squares, BFGS, gradient
// descent), bound by name on first use (throws MissingRoutine). Matrices are
// nPatterns x nVars, pattern index fastest; a matrix or vector shorter than its stated
// size throws std::invalid_argument before any call. Coefficients hold the intercept at 0.
#include "numeric/Frame.h"

#include <cstdint>
#include <span>
#include <vector>

namespace korlog_facade {

struct LogisticFit {
  int32_t status = 0;
  double chiSquared = 0, deviance = 0;
  int32_t degreesOfFreedom = 0;
  std::vector<double> coefficients, stdErrors, fitted;
  int32_t badVariable = 0;
  std::vector<int16_t> dependent;  // -1 for a variable found dependent
};
LogisticFit flogistic(int32_t maxIterations, std::span<const double> patterns, int32_t nPatterns, int32_t nVars,
                      std::span<const int32_t> successes, std::span<const int32_t> trials,
                      KorProgress progress = nullptr);
std::vector<double> fCalcLogistic(std::span<const double> patterns, int32_t nPatterns, int32_t nVars,
                                  std::span<const double> coefficients);

struct BfgsFit {
  int32_t status = 0;
  int32_t iterations = 0;  // the counter at the end
  std::vector<double> coefficients, scores;
};
BfgsFit fLOG_BFGS(bool probabilityScores, std::span<const double> patterns, std::span<const int32_t> targets,
                  std::vector<double> startCoefficients, int32_t nVars, int32_t nPatterns, double ridge,
                  int32_t iterationLimit, KorProgress progress = nullptr);

struct BackpropFit {
  std::vector<double> coefficients, scores;
  double learningRate = 0;
};
BackpropFit flogisticbackprop(bool initCoefficients, bool probabilityScores, int32_t minimiseError,
                              int32_t iterations, std::span<const double> patterns, int32_t nPatterns,
                              int32_t nVars, std::span<const int32_t> targets, std::vector<double> coefficients,
                              double learningRate, KorProgress progress = nullptr);
std::vector<double> fCalcLogisticBackProp(bool probabilityScores, std::span<const double> patterns,
                                          int32_t nPatterns, int32_t nVars, std::span<const double> coefficients);

}  // namespace korlog_facade
