/*
 * Forwards the single steps of network training to the library. dllCreateData splits the raw
 * records, dllset_pattern loads one of them, and dllCalcNet runs the forward pass, leaving
 * hiddenOutputs and netError for the two weight changes to use. Only addresses are handed on, so
 * the caller owns the buffers and must size them for the unit range and row count. Scalars arrive
 * by value and are passed as the address of the local copy.
 */
#include "numeric/facade/NetStepsFacade.h"
#include "numeric/facade/Bind.h"

#include "numeric/korLog.h"
#include "platform/Library.h"

// Each routine runs thousands of times per training pass: bound once, then a plain call.

namespace korlog_facade {

void dllCreateData(int32_t nPatterns, int32_t nInputs, double* inputData, double* outputData, const double* raw) {
  KOR_BIND(dllCreateData);
  fn(&nPatterns, &nInputs, inputData, outputData, raw);
}

double dllset_pattern(int32_t rows, int32_t pattern, double* patternInputs, const double* inputData,
                      const double* outputData, int32_t nPatterns) {
  // The routine delivers the pattern's target through a pointer; returning it lets the caller hand
  // it to dllCalcNet as patternTarget.
  KOR_BIND(dllset_pattern);
  double target = 0;
  fn(&rows, &pattern, patternInputs, &target, inputData, outputData, &nPatterns);
  return target;
}

NetResult dllCalcNet(int32_t firstHidden, int32_t lastHidden, int32_t rows, double* hiddenOutputs, const double* wih,
                     const double* who, const double* patternInputs, const double* linearFlags, double patternTarget) {
  // hiddenOutputs is written here and only read by dllChangeWHO and dllChangeWIH, so a forward
  // pass has to come before either of them.
  KOR_BIND(dllCalcNet);
  NetResult result;
  fn(&firstHidden, &lastHidden, &rows, hiddenOutputs, wih, who, patternInputs, linearFlags, &result.netOutput,
     &result.netError, &patternTarget, &result.netOutputTarget);
  return result;
}

void dllChangeWHO(int32_t firstHidden, int32_t lastHidden, double learningRate, const double* hiddenOutputs,
                  double netError, double* who, const int16_t* frozenNeuron, bool tightLimit) {
  KOR_BIND(dllChangeWHO);
  const int16_t tight = tightLimit ? korlog::kTrue : korlog::kFalse;
  fn(&firstHidden, &lastHidden, &learningRate, hiddenOutputs, &netError, who, frozenNeuron, &tight);
}

void dllChangeWIH(int32_t firstHidden, int32_t lastHidden, double learningRate, const double* hiddenOutputs,
                  double netError, double* wih, const double* who, int32_t rows, const double* patternInputs,
                  const double* linearFlags, const int16_t* frozenNeuron) {
  // who is read-only here while wih changes. The order relative to dllChangeWHO therefore matters:
  // called after it, this step works from the updated output weights.
  KOR_BIND(dllChangeWIH);
  fn(&firstHidden, &lastHidden, &learningRate, hiddenOutputs, &netError, wih, who, &rows, patternInputs, linearFlags,
     frozenNeuron);
}

NetResult dllChangeWIHCalcNet(int32_t firstHidden, int32_t lastHidden, double learningRate, double* hiddenOutputs,
                              double netError, double* wih, const double* who, int32_t rows,
                              const double* patternInputs, const double* linearFlags, const int16_t* frozenNeuron,
                              double patternTarget) {
  KOR_BIND(dllChangeWIHCalcNet);
  NetResult result;
  // netError serves both halves of the sweep: the weight change reads the old error from it and
  // the forward pass then stores the new one. Without this line the change would start from an
  // error of 0.
  result.netError = netError;
  fn(&firstHidden, &lastHidden, &learningRate, hiddenOutputs, &result.netError, wih, who, &rows, patternInputs,
     linearFlags, frozenNeuron, &result.netOutput, &patternTarget, &result.netOutputTarget);
  return result;
}

void dllweight_holder(const double* sourceWih, const double* sourceWho, double* destinationWih,
                      double* destinationWho, int32_t firstHidden, int32_t lastHidden, int32_t rows) {
  // Sources come before destinations, and the same unit range and row count apply to both pairs of
  // arrays.
  KOR_BIND(dllweight_holder);
  fn(sourceWih, sourceWho, destinationWih, destinationWho, &firstHidden, &lastHidden, &rows);
}

}  // namespace korlog_facade
