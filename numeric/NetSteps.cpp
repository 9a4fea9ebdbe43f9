#include "numeric/NetSteps.h"

#include <algorithm>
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
#if defined(__SSE2__)
// The sums of 2 x pairs neighbouring neurons (weights one column of r apart) into out.
template <int pairs>
inline void pairSums(const double* w, int64_t r, const double* x, double* out) {
  __m128d sums[pairs];
  for (int q = 0; q < pairs; ++q) sums[q] = _mm_setzero_pd();
  for (int64_t i = 0; i < r; ++i) {
    const __m128d input = _mm_set1_pd(x[i]);
    for (int q = 0; q < pairs; ++q) {
      const double* at = w + 2 * q * r + i;
      sums[q] = _mm_add_pd(sums[q], _mm_mul_pd(input, _mm_loadh_pd(_mm_load_sd(at), at + r)));
    }
  }
  for (int q = 0; q < pairs; ++q) _mm_storeu_pd(out + 2 * q, sums[q]);
}
#endif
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
    // Every sum first, then the squashing, so that the tanh calls do not wait on the sums.
    // Each sum is still taken over the inputs in order, one multiplication and one
    // addition at a time (so the results are those of one neuron at a time): two neurons
    // share a register, and up to six such pairs run side by side.
    const int64_t computing = units - 1;
    int64_t j = 0;
#if defined(__SSE2__)
    while (j + 2 <= computing) {
      const int64_t pairs = std::min<int64_t>(6, (computing - j) / 2);
      const double* w = WIH + j * r;
      switch (pairs) {
        case 1: pairSums<1>(w, r, PatternInputs, HiddenOutputs + j); break;
        case 2: pairSums<2>(w, r, PatternInputs, HiddenOutputs + j); break;
        case 3: pairSums<3>(w, r, PatternInputs, HiddenOutputs + j); break;
        case 4: pairSums<4>(w, r, PatternInputs, HiddenOutputs + j); break;
        case 5: pairSums<5>(w, r, PatternInputs, HiddenOutputs + j); break;
        default: pairSums<6>(w, r, PatternInputs, HiddenOutputs + j); break;
      }
      j += 2 * pairs;
    }
#endif
    for (; j < computing; ++j) {
      const double* weights = WIH + j * r;
      double sum = 0.0;
      for (int64_t i = 0; i < r; ++i) sum += PatternInputs[i] * weights[i];
      HiddenOutputs[j] = sum;
    }
    for (j = 0; j < computing; ++j)
      if (LinearFlags[j] == 0.0) HiddenOutputs[j] = squash(HiddenOutputs[j]);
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

namespace {
// The input-weight step of dllChangeWIH; with sums, also each unit's sum over its changed
// weights and the sum of the terms' magnitudes, taken in the same sweep.
template <bool kSums>
inline void changeInputWeights(int64_t units, int64_t r, double learningRate, const double* HiddenOutputs,
                               double NetError, double* WIH, const double* WHO, const double* PatternInputs,
                               const double* LinearFlags, const int16_t* FrozenNeuron, double* sums,
                               double* magnitudes) {
  for (int64_t j = 0; j < units - 1; ++j) {
    double* weights = WIH + j * r;
    const bool frozen = FrozenNeuron[j] != 0;
    if (frozen && !kSums) continue;
    double delta = (WHO[j] * NetError) * learningRate;
    if (LinearFlags[j] == 0.0) delta *= 1.0 - HiddenOutputs[j] * HiddenOutputs[j];
    // A removed (zero) weight stays zero: it takes away +0, which leaves 0 and -0 as they
    // are; every other weight gets the same subtraction as one at a time. Two weights at a
    // time with a mask instead of a branch.
    int64_t i = 0;
    double sum = 0.0, magnitude = 0.0;
#if defined(__SSE2__)
    const __m128d d = _mm_set1_pd(delta), zero = _mm_setzero_pd(), signMask = _mm_set1_pd(-0.0);
    // Sums in two pairs of lanes, so that each addition does not wait for the one before.
    __m128d sumA = zero, sumB = zero, magnitudeA = zero, magnitudeB = zero;
    auto step = [&](int64_t at, __m128d& sum, __m128d& magnitude) {
      const __m128d w = _mm_loadu_pd(weights + at);
      const __m128d x = _mm_loadu_pd(PatternInputs + at);
      // A frozen unit's weights are only summed.
      const __m128d changed = frozen ? w : _mm_sub_pd(w, _mm_and_pd(_mm_mul_pd(d, x), _mm_cmpneq_pd(w, zero)));
      if (!frozen) _mm_storeu_pd(weights + at, changed);
      if (kSums) {
        const __m128d term = _mm_mul_pd(x, changed);
        sum = _mm_add_pd(sum, term);
        magnitude = _mm_add_pd(magnitude, _mm_andnot_pd(signMask, term));
      }
    };
    for (; i + 4 <= r; i += 4) {
      step(i, sumA, magnitudeA);
      step(i + 2, sumB, magnitudeB);
    }
    if (i + 2 <= r) {
      step(i, sumA, magnitudeA);
      i += 2;
    }
    if (kSums) {
      double lanes[2], abs[2];
      _mm_storeu_pd(lanes, _mm_add_pd(sumA, sumB));
      _mm_storeu_pd(abs, _mm_add_pd(magnitudeA, magnitudeB));
      sum = lanes[0] + lanes[1];
      magnitude = abs[0] + abs[1];
    }
#endif
    for (; i < r; ++i) {
      if (!frozen && weights[i] != 0.0) weights[i] -= delta * PatternInputs[i];
      if (kSums) {
        const double term = PatternInputs[i] * weights[i];
        sum += term;
        magnitude += std::fabs(term);
      }
    }
    if (kSums) {
      sums[j] = sum;
      magnitudes[j] = magnitude;
    }
  }
}
}  // namespace

KORLOG_API void dllChangeWIH(const int32_t* FirstHidden, const int32_t* LastHidden, const double* learningRate,
                             const double* HiddenOutputs, const double* NetError, double* WIH, const double* WHO,
                             const int32_t* rows, const double* PatternInputs, const double* LinearFlags,
                             const int16_t* FrozenNeuron) {
  const int64_t units = int64_t{*LastHidden} - *FirstHidden + 1;
  const int64_t r = *rows > 0 ? *rows : 0;
  changeInputWeights<false>(units, r, *learningRate, HiddenOutputs, *NetError, WIH, WHO, PatternInputs, LinearFlags,
                            FrozenNeuron, nullptr, nullptr);
}

KORLOG_API void dllChangeWIHSums(const int32_t* FirstHidden, const int32_t* LastHidden, const double* learningRate,
                                 const double* HiddenOutputs, const double* NetError, double* WIH, const double* WHO,
                                 const int32_t* rows, const double* PatternInputs, const double* LinearFlags,
                                 const int16_t* FrozenNeuron, double* NewSums, double* SumMagnitudes) {
  const int64_t units = int64_t{*LastHidden} - *FirstHidden + 1;
  const int64_t r = *rows > 0 ? *rows : 0;
  changeInputWeights<true>(units, r, *learningRate, HiddenOutputs, *NetError, WIH, WHO, PatternInputs, LinearFlags,
                           FrozenNeuron, NewSums, SumMagnitudes);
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
