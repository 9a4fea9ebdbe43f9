#pragma once
// Inner steps of the one-hidden-layer network: building the data matrix, loading a
// pattern, the forward pass and one online backpropagation step on each weight layer.
// Units are numbered inputs 1..N, input bias N+1 (= rows), hidden FirstHidden..LastHidden;
// LastHidden is the hidden layer's bias unit (output 1.0, no input weights). Per-unit
// arrays are passed at their element FirstHidden; WIH at element (1, FirstHidden), one
// column of `rows` weights per hidden unit. LinearFlags and FrozenNeuron are read only for
// FirstHidden..LastHidden-1. No routine allocates, reports or checks indexes, except that
// an empty hidden layer (LastHidden < FirstHidden) leaves every array untouched.
#include "numeric/Frame.h"

// InputData(p, f) = raw(p, f) for f = 1..N, InputData(p, N+1) = 1, OutputData(p) = raw(p, N+1).
// InputData may be raw itself (the loaded matrix turned into the work matrix in place).
KORLOG_API void dllCreateData(const int32_t* nPatterns, const int32_t* nInputs, double* InputData,
                              double* OutputData, const double* raw);

KORLOG_API void dllset_pattern(const int32_t* rows, const int32_t* pattern, double* PatternInputs,
                               double* PatternTarget, const double* InputData, const double* OutputData,
                               const int32_t* nPatterns);

KORLOG_API void dllCalcNet(const int32_t* FirstHidden, const int32_t* LastHidden, const int32_t* rows,
                           double* HiddenOutputs, const double* WIH, const double* WHO,
                           const double* PatternInputs, const double* LinearFlags, double* NetOutput,
                           double* NetError, const double* PatternTarget, double* NetOutputTarget);

// Output weights clipped to +-5 when tightLimit is exactly -1, else +-100.
KORLOG_API void dllChangeWHO(const int32_t* FirstHidden, const int32_t* LastHidden, const double* learningRate,
                             const double* HiddenOutputs, const double* NetError, double* WHO,
                             const int16_t* FrozenNeuron, const int16_t* tightLimit);

// Input weights of exactly 0 are removed connections and stay 0; no clipping.
KORLOG_API void dllChangeWIH(const int32_t* FirstHidden, const int32_t* LastHidden, const double* learningRate,
                             const double* HiddenOutputs, const double* NetError, double* WIH, const double* WHO,
                             const int32_t* rows, const double* PatternInputs, const double* LinearFlags,
                             const int16_t* FrozenNeuron);

// dllChangeWIH followed by dllCalcNet on the same arrays, with the same results to the
// last bit: the weights are changed and the forward pass taken again on the changed ones,
// in one sweep. HiddenOutputs and NetError are read for the change, then overwritten by
// the forward pass like NetOutput and NetOutputTarget.
KORLOG_API void dllChangeWIHCalcNet(const int32_t* FirstHidden, const int32_t* LastHidden,
                                    const double* learningRate, double* HiddenOutputs, double* NetError, double* WIH,
                                    const double* WHO, const int32_t* rows, const double* PatternInputs,
                                    const double* LinearFlags, const int16_t* FrozenNeuron, double* NetOutput,
                                    const double* PatternTarget, double* NetOutputTarget);

KORLOG_API void dllweight_holder(const double* sourceWIH, const double* sourceWHO, double* destinationWIH,
                                 double* destinationWHO, const int32_t* FirstHidden, const int32_t* LastHidden,
                                 const int32_t* rows);
