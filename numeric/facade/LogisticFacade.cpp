/*
 * Wraps three ways of fitting a logistic regression and two scoring routines. Each function checks
 * its spans against nPatterns and nVars, allocates the output vectors at the size the routine
 * writes, and only then passes raw addresses. Fits return everything in a struct, whose
 * coefficients can go straight to a scoring function with the same nVars. The calls keep no fit
 * state between them.
 */
#include "numeric/facade/LogisticFacade.h"
#include "numeric/facade/Bind.h"
#include "numeric/facade/Checks.h"

#include "numeric/korLog.h"
#include "platform/Library.h"

#include <stdexcept>
#include <string>


namespace korlog_facade {
namespace {
// Only a shortfall is refused; a longer span is accepted and its tail goes unused, since the
// routines are told the stated size.
template <typename T>
void checkLength(std::span<const T> values, size_t length, const char* what) {
  if (values.size() < length) throw std::invalid_argument(std::string(what) + " shorter than stated");
}
// The routines take booleans as 16-bit values by address, so callers store the result in a named
// local before the call.
int16_t flag(bool value) { return value ? korlog::kTrue : korlog::kFalse; }
}  // namespace

LogisticFit flogistic(int32_t maxIterations, std::span<const double> patterns, int32_t nPatterns, int32_t nVars,
                      std::span<const int32_t> successes, std::span<const int32_t> trials, KorProgress progress) {
  KOR_BIND(flogistic);
  checkSizes(patterns, nPatterns, nVars);
  checkLength(successes, nPatterns, "successes");
  checkLength(trials, nPatterns, "trials");
  LogisticFit fit;
  // Coefficients and standard errors carry the intercept as well, hence nVars + 1 values;
  // dependent has one entry per variable and none for the intercept. With 3 variables that is 4, 4
  // and 3 elements.
  fit.coefficients.assign(nVars + 1, 0.0);
  fit.stdErrors.assign(nVars + 1, 0.0);
  fit.fitted.assign(nPatterns, 0.0);
  fit.dependent.assign(nVars, korlog::kFalse);
  fn(&maxIterations, &nPatterns, patterns.data(), &nVars, successes.data(), trials.data(), &fit.chiSquared,
     &fit.deviance, &fit.degreesOfFreedom, fit.coefficients.data(), fit.stdErrors.data(), &fit.status,
     fit.fitted.data(), &fit.badVariable, fit.dependent.data(), progress);
  return fit;
}

std::vector<double> fCalcLogistic(std::span<const double> patterns, int32_t nPatterns, int32_t nVars,
                                  std::span<const double> coefficients) {
  KOR_BIND(fCalcLogistic);
  checkSizes(patterns, nPatterns, nVars);
  // The cast comes before the addition, so the intercept's extra element is counted in size_t and
  // cannot overflow int32_t.
  checkLength(coefficients, static_cast<size_t>(nVars) + 1, "coefficients");
  std::vector<double> scores(nPatterns, 0.0);
  fn(patterns.data(), &nPatterns, &nVars, coefficients.data(), scores.data());
  return scores;
}

BfgsFit fLOG_BFGS(bool probabilityScores, std::span<const double> patterns, std::span<const int32_t> targets,
                  std::vector<double> startCoefficients, int32_t nVars, int32_t nPatterns, double ridge,
                  int32_t iterationLimit, KorProgress progress) {
  KOR_BIND(fLOG_BFGS);
  checkSizes(patterns, nPatterns, nVars);
  checkLength(targets, nPatterns, "targets");
  if (startCoefficients.size() < static_cast<size_t>(nVars) + 1)
    throw std::invalid_argument("starting coefficients shorter than stated");
  BfgsFit fit;
  // The routine overwrites the starting values with the fitted ones. The vector was taken by
  // value, so a caller who passed a named vector keeps the original start.
  fit.coefficients = std::move(startCoefficients);
  fit.scores.assign(nPatterns, 0.0);
  // This field goes in as the limit and comes out as the routine's counter, so it must be set
  // before the call.
  fit.iterations = iterationLimit;
  const int16_t probabilities = flag(probabilityScores);
  fn(&probabilities, patterns.data(), targets.data(), fit.coefficients.data(), &nVars, &nPatterns, &ridge,
     &fit.iterations, &fit.status, fit.scores.data(), progress);
  return fit;
}

BackpropFit flogisticbackprop(bool initCoefficients, bool probabilityScores, int32_t minimiseError,
                              int32_t iterations, std::span<const double> patterns, int32_t nPatterns,
                              int32_t nVars, std::span<const int32_t> targets, std::vector<double> coefficients,
                              double learningRate, KorProgress progress) {
  KOR_BIND(flogisticbackprop);
  checkSizes(patterns, nPatterns, nVars);
  checkLength(targets, nPatterns, "targets");
  if (coefficients.size() < static_cast<size_t>(nVars) + 1)
    throw std::invalid_argument("coefficients shorter than stated");
  BackpropFit fit;
  fit.coefficients = std::move(coefficients);
  fit.scores.assign(nPatterns, 0.0);
  // The rate is also passed both ways: it enters as the caller's starting rate and returns as
  // whatever the routine left there.
  fit.learningRate = learningRate;
  const int16_t init = flag(initCoefficients), probabilities = flag(probabilityScores);
  // The null pointer fills a parameter this facade does not offer; its place between targets and
  // coefficients must be kept.
  fn(&init, &probabilities, &minimiseError, &iterations, &nPatterns, patterns.data(), &nVars, targets.data(),
     nullptr, fit.coefficients.data(), fit.scores.data(), &fit.learningRate, progress);
  return fit;
}

std::vector<double> fCalcLogisticBackProp(bool probabilityScores, std::span<const double> patterns,
                                          int32_t nPatterns, int32_t nVars, std::span<const double> coefficients) {
  KOR_BIND(fCalcLogisticBackProp);
  // The same length rules as in fCalcLogistic apply; the difference is the flag that selects
  // probabilities or linear scores.
  checkSizes(patterns, nPatterns, nVars);
  checkLength(coefficients, static_cast<size_t>(nVars) + 1, "coefficients");
  std::vector<double> scores(nPatterns, 0.0);
  const int16_t probabilities = flag(probabilityScores);
  fn(&probabilities, patterns.data(), &nPatterns, &nVars, coefficients.data(), scores.data());
  return scores;
}

}  // namespace korlog_facade
