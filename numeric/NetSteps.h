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

// dllChangeWIH, and in the same sweep, for each computing unit j (frozen ones too) over its
// weights after the change: NewSums(j) = the sum of PatternInputs(i) x WIH(i, j) and
// SumMagnitudes(j) = the sum of their absolute values, in an order of this routine's own
// (so NewSums may differ from the forward pass's sums in the last bits). For a check of
// the step that needs no tanh of its own; per-unit arrays from element FirstHidden.
KORLOG_API void dllChangeWIHSums(const int32_t* FirstHidden, const int32_t* LastHidden, const double* learningRate,
                                 const double* HiddenOutputs, const double* NetError, double* WIH, const double* WHO,
                                 const int32_t* rows, const double* PatternInputs, const double* LinearFlags,
                                 const int16_t* FrozenNeuron, double* NewSums, double* SumMagnitudes);

KORLOG_API void dllweight_holder(const double* sourceWIH, const double* sourceWHO, double* destinationWIH,
                                 double* destinationWHO, const int32_t* FirstHidden, const int32_t* LastHidden,
                                 const int32_t* rows);
