#pragma once
// The network step routines through libkorLog.so, bound by name on first use (throws
// MissingRoutine). Array arguments are the addresses the routines expect: per-unit arrays
// at element FirstHidden, WIH at element (1, FirstHidden).
#include <cstdint>

namespace korlog_facade {

struct NetResult {
  double netOutput = 0, netError = 0, netOutputTarget = 0;
};

// raw holds nPatterns x (nInputs + 1) values, the output field last; inputData receives
// nPatterns x (nInputs + 1) with the bias column, outputData nPatterns.
void dllCreateData(int32_t nPatterns, int32_t nInputs, double* inputData, double* outputData, const double* raw);
// pattern is 1-based; patternInputs receives rows values.
double dllset_pattern(int32_t rows, int32_t pattern, double* patternInputs, const double* inputData,
                      const double* outputData, int32_t nPatterns);
NetResult dllCalcNet(int32_t firstHidden, int32_t lastHidden, int32_t rows, double* hiddenOutputs, const double* wih,
                     const double* who, const double* patternInputs, const double* linearFlags, double patternTarget);
void dllChangeWHO(int32_t firstHidden, int32_t lastHidden, double learningRate, const double* hiddenOutputs,
                  double netError, double* who, const int16_t* frozenNeuron, bool tightLimit);
void dllChangeWIH(int32_t firstHidden, int32_t lastHidden, double learningRate, const double* hiddenOutputs,
                  double netError, double* wih, const double* who, int32_t rows, const double* patternInputs,
                  const double* linearFlags, const int16_t* frozenNeuron);
// dllChangeWIH and then dllCalcNet in one sweep, with the same results; the forward
// pass's outputs land in hiddenOutputs and the result.
NetResult dllChangeWIHCalcNet(int32_t firstHidden, int32_t lastHidden, double learningRate, double* hiddenOutputs,
                              double netError, double* wih, const double* who, int32_t rows,
                              const double* patternInputs, const double* linearFlags, const int16_t* frozenNeuron,
                              double patternTarget);
void dllweight_holder(const double* sourceWih, const double* sourceWho, double* destinationWih,
                      double* destinationWho, int32_t firstHidden, int32_t lastHidden, int32_t rows);

}  // namespace korlog_facade
