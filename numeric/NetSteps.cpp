#include "numeric/NetSteps.h"

#include "numeric/Tanh.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
// The input weight step's change for computing unit j (frozen units are skipped by the
// callers).
inline double inputDelta(int64_t j, double learningRate, const double* HiddenOutputs, double NetError,
                         const double* WHO, const double* LinearFlags) {
  double delta = (WHO[j] * NetError) * learningRate;
  if (LinearFlags[j] == 0.0) delta *= 1.0 - HiddenOutputs[j] * HiddenOutputs[j];
  return delta;
}

#if defined(__SSE2__)
// The sums of 2 x pairs neighbouring units (weights one column of r apart) into out, each
// taken over the inputs in order, one multiplication and one addition at a time, so that
// every sum is the one of that unit alone. kChange: the input weight step first, weight
// by weight as dllChangeWIH takes it (deltas per unit; active 0 for a frozen unit), and
// the sums over the changed weights.
template <int pairs, bool kChange>
inline void pairSums(double* w, int64_t r, const double* x, double* out, const double* deltas,
                     const bool* active) {
  __m128d sums[pairs], d[pairs], keep[pairs];
  const __m128d zero = _mm_setzero_pd(), all = _mm_castsi128_pd(_mm_set1_epi32(-1));
  for (int q = 0; q < pairs; ++q) {
    sums[q] = zero;
    if (kChange) {
      d[q] = _mm_loadu_pd(deltas + 2 * q);
      keep[q] = _mm_unpacklo_pd(active[2 * q] ? all : zero, active[2 * q + 1] ? all : zero);
    }
  }
  for (int64_t i = 0; i < r; ++i) {
    const __m128d input = _mm_set1_pd(x[i]);
    for (int q = 0; q < pairs; ++q) {
      double* at = w + 2 * q * r + i;
      __m128d weights = _mm_loadh_pd(_mm_load_sd(at), at + r);
      if (kChange) {
        // A removed (zero) weight and a frozen unit's weights take away +0: unchanged.
        const __m128d change = _mm_and_pd(_mm_mul_pd(d[q], input), _mm_and_pd(_mm_cmpneq_pd(weights, zero), keep[q]));
        weights = _mm_sub_pd(weights, change);
        _mm_storel_pd(at, weights);
        _mm_storeh_pd(at + r, weights);
      }
      sums[q] = _mm_add_pd(sums[q], _mm_mul_pd(input, weights));
    }
  }
  for (int q = 0; q < pairs; ++q) _mm_storeu_pd(out + 2 * q, sums[q]);
}
#endif

// HiddenOutputs holds each computing unit's sum: turns them into the units' outputs, sets
// the bias unit's 1 and returns the network output. Both forward passes end here, so the
// pass after a step gives what a fresh forward pass would, to the last bit.
inline double finishForward(int64_t units, double* HiddenOutputs, const double* WHO, const double* LinearFlags) {
  const int64_t computing = units - 1;
  constexpr int64_t kChunk = 64;
  double squashed[kChunk];
  for (int64_t from = 0; from < computing; from += kChunk) {
    const int64_t count = std::min(kChunk, computing - from);
    korlog::tanhBlock(HiddenOutputs + from, squashed, count);
    for (int64_t k = 0; k < count; ++k) {
      double& h = HiddenOutputs[from + k];
      if (LinearFlags[from + k] != 0.0) continue;
      h = h > 20.0 ? 1.0 : h < -20.0 ? -1.0 : squashed[k];
    }
  }
  HiddenOutputs[units - 1] = 1.0;
  double output = 0.0;
  for (int64_t j = 0; j < units; ++j) output += WHO[j] * HiddenOutputs[j];
  return output;
}

// The sums of the computing units into HiddenOutputs; kChange as in pairSums, the deltas
// taken from HiddenOutputs before it is overwritten.
template <bool kChange>
void unitSums(int64_t units, int64_t r, double* WIH, const double* PatternInputs, double* HiddenOutputs,
              double learningRate, double NetError, const double* WHO, const double* LinearFlags,
              const int16_t* FrozenNeuron) {
  const int64_t computing = units - 1;
  constexpr int kMostPairs = 6;
  int64_t j = 0;
  double deltas[2 * kMostPairs] = {};
  bool active[2 * kMostPairs] = {};
  auto prepare = [&](int64_t unit, int k) {
    if (!kChange) return;
    active[k] = FrozenNeuron[unit] == 0;
    deltas[k] = active[k] ? inputDelta(unit, learningRate, HiddenOutputs, NetError, WHO, LinearFlags) : 0.0;
  };
#if defined(__SSE2__)
  // Up to six pairs side by side, so the additions of one sum do not wait on each other.
  while (j + 2 <= computing) {
    const int64_t pairs = std::min<int64_t>(kMostPairs, (computing - j) / 2);
    for (int k = 0; k < 2 * pairs; ++k) prepare(j + k, k);
    double* w = WIH + j * r;
    double* out = HiddenOutputs + j;
    switch (pairs) {
      case 1: pairSums<1, kChange>(w, r, PatternInputs, out, deltas, active); break;
      case 2: pairSums<2, kChange>(w, r, PatternInputs, out, deltas, active); break;
      case 3: pairSums<3, kChange>(w, r, PatternInputs, out, deltas, active); break;
      case 4: pairSums<4, kChange>(w, r, PatternInputs, out, deltas, active); break;
      case 5: pairSums<5, kChange>(w, r, PatternInputs, out, deltas, active); break;
      default: pairSums<6, kChange>(w, r, PatternInputs, out, deltas, active); break;
    }
    j += 2 * pairs;
  }
#endif
  for (; j < computing; ++j) {
    prepare(j, 0);
    double* weights = WIH + j * r;
    double sum = 0.0;
    for (int64_t i = 0; i < r; ++i) {
      if (kChange && active[0] && weights[i] != 0.0) weights[i] -= deltas[0] * PatternInputs[i];
      sum += PatternInputs[i] * weights[i];
    }
    HiddenOutputs[j] = sum;
  }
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
    // Every sum first, then the squashing, so that the tanh work does not wait on the sums.
    // Without the change the weights are only read.
    unitSums<false>(units, r, const_cast<double*>(WIH), PatternInputs, HiddenOutputs, 0.0, 0.0, WHO, LinearFlags,
                    nullptr);
    output = finishForward(units, HiddenOutputs, WHO, LinearFlags);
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
    double* weights = WIH + j * r;
    const double delta = inputDelta(j, *learningRate, HiddenOutputs, *NetError, WHO, LinearFlags);
    // A removed (zero) weight stays zero: it takes away +0, which leaves 0 and -0 as they
    // are; every other weight gets the same subtraction as one at a time. Two weights at a
    // time with a mask instead of a branch.
    int64_t i = 0;
#if defined(__SSE2__)
    const __m128d d = _mm_set1_pd(delta), zero = _mm_setzero_pd();
    for (; i + 2 <= r; i += 2) {
      const __m128d w = _mm_loadu_pd(weights + i);
      const __m128d x = _mm_loadu_pd(PatternInputs + i);
      _mm_storeu_pd(weights + i, _mm_sub_pd(w, _mm_and_pd(_mm_mul_pd(d, x), _mm_cmpneq_pd(w, zero))));
    }
#endif
    for (; i < r; ++i)
      if (weights[i] != 0.0) weights[i] -= delta * PatternInputs[i];
  }
}

KORLOG_API void dllChangeWIHCalcNet(const int32_t* FirstHidden, const int32_t* LastHidden,
                                    const double* learningRate, double* HiddenOutputs, double* NetError, double* WIH,
                                    const double* WHO, const int32_t* rows, const double* PatternInputs,
                                    const double* LinearFlags, const int16_t* FrozenNeuron, double* NetOutput,
                                    const double* PatternTarget, double* NetOutputTarget) {
  const int64_t units = int64_t{*LastHidden} - *FirstHidden + 1;
  const int64_t r = *rows > 0 ? *rows : 0;
  double output = 0.0;
  if (units > 0) {
    // The changed weights are summed while they are still in registers.
    unitSums<true>(units, r, WIH, PatternInputs, HiddenOutputs, *learningRate, *NetError, WHO, LinearFlags,
                   FrozenNeuron);
    output = finishForward(units, HiddenOutputs, WHO, LinearFlags);
  }
  *NetOutput = output;
  *NetError = output - *PatternTarget;
  *NetOutputTarget = output * *PatternTarget;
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
