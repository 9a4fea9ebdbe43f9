#include "numeric/NetSteps.h"

#include "numeric/Tanh.h"
#include "numeric/VectorWidth.h"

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
  // In the order of the unit sums (unitSumNarrow): four running sums over the whole fours
  // of units, then the units left over. The two forward passes of a step are in one
  // chain of operations, so its length counts.
  double running[4] = {0.0, 0.0, 0.0, 0.0};
  int64_t j = 0;
  for (; j + 4 <= units; j += 4)
    for (int l = 0; l < 4; ++l) running[l] += WHO[j + l] * HiddenOutputs[j + l];
  double output = (running[0] + running[2]) + (running[1] + running[3]);
  for (; j < units; ++j) output += WHO[j] * HiddenOutputs[j];
  return output;
}

// What the unit sums take besides the weights: the step's inputs, and where the deltas
// come from.
struct SumsArgs {
  int64_t computing, r;
  double* WIH;
  const double* PatternInputs;
  double* HiddenOutputs;
  double learningRate, NetError;
  const double* WHO;
  const double* LinearFlags;
  const int16_t* FrozenNeuron;
};

// A unit's sum over its r rows, in one order whatever the register width: four running
// sums, of the rows 0, 4, 8, ..., of the rows 1, 5, 9, ..., and so on, over the whole
// fours of rows; then (s0 + s2) + (s1 + s3); then the rows left over, one at a time.
// kChange: each weight first takes the step's change as dllChangeWIH gives it (a weight
// of 0 stays 0, taking away +0), and the sum is over the changed weights.
template <bool kChange>
inline double unitSumNarrow(double* w, const double* x, int64_t r, double delta) {
  int64_t i = 0;
  double sum;
#if defined(__SSE2__)
  const __m128d zero = _mm_setzero_pd(), d = _mm_set1_pd(delta);
  __m128d low = zero, high = zero;  // running sums 0 and 1, 2 and 3
  for (; i + 4 <= r; i += 4) {
    __m128d wLow = _mm_loadu_pd(w + i), wHigh = _mm_loadu_pd(w + i + 2);
    const __m128d xLow = _mm_loadu_pd(x + i), xHigh = _mm_loadu_pd(x + i + 2);
    if (kChange) {
      wLow = _mm_sub_pd(wLow, _mm_and_pd(_mm_mul_pd(d, xLow), _mm_cmpneq_pd(wLow, zero)));
      wHigh = _mm_sub_pd(wHigh, _mm_and_pd(_mm_mul_pd(d, xHigh), _mm_cmpneq_pd(wHigh, zero)));
      _mm_storeu_pd(w + i, wLow);
      _mm_storeu_pd(w + i + 2, wHigh);
    }
    low = _mm_add_pd(low, _mm_mul_pd(xLow, wLow));
    high = _mm_add_pd(high, _mm_mul_pd(xHigh, wHigh));
  }
  const __m128d pairs = _mm_add_pd(low, high);
  sum = _mm_cvtsd_f64(pairs) + _mm_cvtsd_f64(_mm_unpackhi_pd(pairs, pairs));
#else
  double s[4] = {0.0, 0.0, 0.0, 0.0};
  for (; i + 4 <= r; i += 4)
    for (int l = 0; l < 4; ++l) {
      if (kChange && w[i + l] != 0.0) w[i + l] -= delta * x[i + l];
      s[l] += x[i + l] * w[i + l];
    }
  sum = (s[0] + s[2]) + (s[1] + s[3]);
#endif
  for (; i < r; ++i) {
    if (kChange && w[i] != 0.0) w[i] -= delta * x[i];
    sum += x[i] * w[i];
  }
  return sum;
}

// The sums of the computing units into HiddenOutputs, each unit's delta taken from its
// hidden output before the sum overwrites it.
template <bool kChange>
void unitSumsNarrow(const SumsArgs& a) {
  for (int64_t j = 0; j < a.computing; ++j) {
    double* w = a.WIH + j * a.r;
    a.HiddenOutputs[j] =
        kChange && a.FrozenNeuron[j] == 0
            ? unitSumNarrow<true>(w, a.PatternInputs, a.r,
                                  inputDelta(j, a.learningRate, a.HiddenOutputs, a.NetError, a.WHO, a.LinearFlags))
            : unitSumNarrow<false>(w, a.PatternInputs, a.r, 0.0);
  }
}

#if defined(KOR_WIDE_VECTORS)
// unitSumNarrow with the four running sums in one register.
template <bool kChange>
KOR_WIDE inline double unitSumWide(double* w, const double* x, int64_t r, double delta) {
  const __m256d zero = _mm256_setzero_pd(), d = _mm256_set1_pd(delta);
  __m256d sums = zero;
  int64_t i = 0;
  for (; i + 4 <= r; i += 4) {
    __m256d weights = _mm256_loadu_pd(w + i);
    const __m256d inputs = _mm256_loadu_pd(x + i);
    if (kChange) {
      const __m256d nonZero = _mm256_cmp_pd(weights, zero, _CMP_NEQ_UQ);
      weights = _mm256_sub_pd(weights, _mm256_and_pd(_mm256_mul_pd(d, inputs), nonZero));
      _mm256_storeu_pd(w + i, weights);
    }
    sums = _mm256_add_pd(sums, _mm256_mul_pd(inputs, weights));
  }
  const __m128d pairs = _mm_add_pd(_mm256_castpd256_pd128(sums), _mm256_extractf128_pd(sums, 1));
  double sum = _mm_cvtsd_f64(pairs) + _mm_cvtsd_f64(_mm_unpackhi_pd(pairs, pairs));
  for (; i < r; ++i) {
    if (kChange && w[i] != 0.0) w[i] -= delta * x[i];
    sum += x[i] * w[i];
  }
  return sum;
}

template <bool kChange>
KOR_WIDE void unitSumsWide(const SumsArgs& a) {
  for (int64_t j = 0; j < a.computing; ++j) {
    double* w = a.WIH + j * a.r;
    a.HiddenOutputs[j] =
        kChange && a.FrozenNeuron[j] == 0
            ? unitSumWide<true>(w, a.PatternInputs, a.r,
                                inputDelta(j, a.learningRate, a.HiddenOutputs, a.NetError, a.WHO, a.LinearFlags))
            : unitSumWide<false>(w, a.PatternInputs, a.r, 0.0);
  }
}
#endif

// Every unit's sum comes out the same whichever register width takes it.
template <bool kChange>
void unitSums(const SumsArgs& a) {
#if defined(KOR_WIDE_VECTORS)
  if (korlog::wideVectors()) return unitSumsWide<kChange>(a);
#endif
  unitSumsNarrow<kChange>(a);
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
    unitSums<false>({units - 1, r, const_cast<double*>(WIH), PatternInputs, HiddenOutputs, 0.0, 0.0, WHO, LinearFlags,
                     nullptr});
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
    unitSums<true>({units - 1, r, WIH, PatternInputs, HiddenOutputs, *learningRate, *NetError, WHO, LinearFlags,
                    FrozenNeuron});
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
