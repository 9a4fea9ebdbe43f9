#include "numeric/NetSteps.h"

#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
inline double squash(double sum) {
  if (sum > 20.0) return 1.0;
  if (sum < -20.0) return -1.0;
  return std::tanh(sum);
}
inline double clip(double value, double limit) {
  if (value < -limit) return -limit;
  if (value > limit) return limit;
  return value;
}
}  // namespace

KORLOG_API void dllCreateData(const int32_t* nPatterns, const int32_t* nInputs, double* InputData,
                              double* OutputData, const double* raw) {
  const int64_t n = *nPatterns > 0 ? *nPatterns : 0;
  const int64_t fields = *nInputs > 0 ? *nInputs : 0;
  if (n == 0) return;
  if (fields > 0) std::memcpy(InputData, raw, static_cast<size_t>(n * fields) * sizeof(double));
  for (int64_t p = 0; p < n; ++p) InputData[fields * n + p] = 1.0;
  std::memcpy(OutputData, raw + fields * n, static_cast<size_t>(n) * sizeof(double));
}

KORLOG_API void dllset_pattern(const int32_t* rows, const int32_t* pattern, double* PatternInputs,
                               double* PatternTarget, const double* InputData, const double* OutputData,
                               const int32_t* nPatterns) {
  const int64_t n = *nPatterns;
  const int64_t p = *pattern - 1;
  for (int64_t i = 0; i < *rows; ++i) PatternInputs[i] = InputData[i * n + p];
  *PatternTarget = OutputData[p];
}

KORLOG_API void dllCalcNet(const int32_t* FirstHidden, const int32_t* LastHidden, const int32_t* rows,
                           double* HiddenOutputs, const double* WIH, const double* WHO,
                           const double* PatternInputs, const double* LinearFlags, double* NetOutput,
                           double* NetError, const double* PatternTarget, double* NetOutputTarget) {
  const int64_t units = int64_t{*LastHidden} - *FirstHidden + 1;  // the bias unit included
  const int64_t r = *rows > 0 ? *rows : 0;
  double output = 0.0;
  if (units > 0) {
    // Four neurons at a time, each sum still taken over the inputs in order (so the results
    // are those of one neuron at a time): the four chains of additions overlap instead of
    // each waiting for the last.
    const int64_t computing = units - 1;
    int64_t j = 0;
    for (; j + 4 <= computing; j += 4) {
      const double* w0 = WIH + j * r;
      const double* w1 = w0 + r;
      const double* w2 = w1 + r;
      const double* w3 = w2 + r;
      double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
      for (int64_t i = 0; i < r; ++i) {
        const double x = PatternInputs[i];
        s0 += x * w0[i];
        s1 += x * w1[i];
        s2 += x * w2[i];
        s3 += x * w3[i];
      }
      HiddenOutputs[j] = LinearFlags[j] == 0.0 ? squash(s0) : s0;
      HiddenOutputs[j + 1] = LinearFlags[j + 1] == 0.0 ? squash(s1) : s1;
      HiddenOutputs[j + 2] = LinearFlags[j + 2] == 0.0 ? squash(s2) : s2;
      HiddenOutputs[j + 3] = LinearFlags[j + 3] == 0.0 ? squash(s3) : s3;
    }
    for (; j < computing; ++j) {
      const double* weights = WIH + j * r;
      double sum = 0.0;
      for (int64_t i = 0; i < r; ++i) sum += PatternInputs[i] * weights[i];
      HiddenOutputs[j] = LinearFlags[j] == 0.0 ? squash(sum) : sum;
    }
    HiddenOutputs[units - 1] = 1.0;
    for (int64_t j = 0; j < units; ++j) output += WHO[j] * HiddenOutputs[j];
  }
  *NetOutput = output;
  *NetError = output - *PatternTarget;
  *NetOutputTarget = output * *PatternTarget;
}

KORLOG_API void dllChangeWHO(const int32_t* FirstHidden, const int32_t* LastHidden, const double* learningRate,
                             const double* HiddenOutputs, const double* NetError, double* WHO,
                             const int16_t* FrozenNeuron, const int16_t* tightLimit) {
  const int64_t units = int64_t{*LastHidden} - *FirstHidden + 1;
  if (units <= 0) return;
  const double limit = *tightLimit == korlog::kTrue ? 5.0 : 100.0;
  for (int64_t j = 0; j < units - 1; ++j)
    if (FrozenNeuron[j] == 0) WHO[j] = clip(WHO[j] - (*learningRate * HiddenOutputs[j]) * *NetError, limit);
  // The hidden bias unit learns even when flagged frozen.
  const int64_t bias = units - 1;
  WHO[bias] = clip(WHO[bias] - (*learningRate * HiddenOutputs[bias]) * *NetError, limit);
}

KORLOG_API void dllChangeWIH(const int32_t* FirstHidden, const int32_t* LastHidden, const double* learningRate,
                             const double* HiddenOutputs, const double* NetError, double* WIH, const double* WHO,
                             const int32_t* rows, const double* PatternInputs, const double* LinearFlags,
                             const int16_t* FrozenNeuron) {
  const int64_t units = int64_t{*LastHidden} - *FirstHidden + 1;
  const int64_t r = *rows > 0 ? *rows : 0;
  for (int64_t j = 0; j < units - 1; ++j) {
    if (FrozenNeuron[j] != 0) continue;
    double delta = (WHO[j] * *NetError) * *learningRate;
    if (LinearFlags[j] == 0.0) delta *= 1.0 - HiddenOutputs[j] * HiddenOutputs[j];
    double* weights = WIH + j * r;
    // A removed (zero) weight stays zero: it takes away +0, which leaves 0 and -0 as they
    // are; every other weight gets the same subtraction as one at a time. Two weights at a
    // time with a mask instead of a branch.
    int64_t i = 0;
#if defined(__SSE2__)
    const __m128d d = _mm_set1_pd(delta), zero = _mm_setzero_pd();
    for (; i + 2 <= r; i += 2) {
      const __m128d w = _mm_loadu_pd(weights + i);
      const __m128d step = _mm_mul_pd(d, _mm_loadu_pd(PatternInputs + i));
      _mm_storeu_pd(weights + i, _mm_sub_pd(w, _mm_and_pd(step, _mm_cmpneq_pd(w, zero))));
    }
#endif
    for (; i < r; ++i)
      if (weights[i] != 0.0) weights[i] -= delta * PatternInputs[i];
  }
}

KORLOG_API void dllweight_holder(const double* sourceWIH, const double* sourceWHO, double* destinationWIH,
                                 double* destinationWHO, const int32_t* FirstHidden, const int32_t* LastHidden,
                                 const int32_t* rows) {
  const int64_t units = int64_t{*LastHidden} - *FirstHidden + 1;
  if (units <= 0) return;
  if (*rows > 0)
    std::memmove(destinationWIH, sourceWIH, static_cast<size_t>(units * *rows) * sizeof(double));
  std::memmove(destinationWHO, sourceWHO, static_cast<size_t>(units) * sizeof(double));
}
