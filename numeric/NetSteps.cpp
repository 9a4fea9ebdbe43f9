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

#if defined(__SSE2__)
// One input's step for two units side by side: the change (a removed, zero, weight and a
// frozen unit's weights take away +0, so stay as they are), then the sum.
template <bool kChange>
inline void pairStep(__m128d d, __m128d keep, __m128d input, __m128d& weights, __m128d& sum) {
  const __m128d zero = _mm_setzero_pd();
  if (kChange)
    weights = _mm_sub_pd(weights, _mm_and_pd(_mm_mul_pd(d, input), _mm_and_pd(_mm_cmpneq_pd(weights, zero), keep)));
  sum = _mm_add_pd(sum, _mm_mul_pd(input, weights));
}

// All bits for an active unit, none for a frozen one.
inline __m128d pairMask(const bool* active) {
  const __m128d zero = _mm_setzero_pd(), all = _mm_castsi128_pd(_mm_set1_epi32(-1));
  return _mm_unpacklo_pd(active[0] ? all : zero, active[1] ? all : zero);
}

// Inputs i and i + 1 of two units whose weights start at `at` and at + r: the weights move
// as pieces of columns, two loads (and stores) of two weights each, turned into one
// register per input by a 2 x 2 transpose.
template <bool kChange>
inline void pairTwoInputs(double* at, int64_t r, const double* x, __m128d d, __m128d keep, __m128d& sum) {
  const __m128d a = _mm_loadu_pd(at), b = _mm_loadu_pd(at + r);
  __m128d first = _mm_unpacklo_pd(a, b), second = _mm_unpackhi_pd(a, b);
  pairStep<kChange>(d, keep, _mm_set1_pd(x[0]), first, sum);
  pairStep<kChange>(d, keep, _mm_set1_pd(x[1]), second, sum);
  if (kChange) {
    _mm_storeu_pd(at, _mm_unpacklo_pd(first, second));
    _mm_storeu_pd(at + r, _mm_unpackhi_pd(first, second));
  }
}

// One input of two units.
template <bool kChange>
inline void pairOneInput(double* at, int64_t r, double x, __m128d d, __m128d keep, __m128d& sum) {
  __m128d weights = _mm_loadh_pd(_mm_load_sd(at), at + r);
  pairStep<kChange>(d, keep, _mm_set1_pd(x), weights, sum);
  if (kChange) {
    _mm_storel_pd(at, weights);
    _mm_storeh_pd(at + r, weights);
  }
}
#endif

// One input's step for one unit, as dllChangeWIH and dllCalcNet take it.
template <bool kChange>
inline void singleStep(double& weight, bool active, double delta, double x, double& sum) {
  if (kChange && active && weight != 0.0) weight -= delta * x;
  sum += x * weight;
}

#if defined(__SSE2__)
// The sums of 2 x pairs neighbouring units (weights one column of r apart) into out, each
// taken over the inputs in order, one multiplication and one addition at a time, so that
// every sum is the one of that unit alone. kChange: the input weight step first, weight
// by weight as dllChangeWIH takes it (deltas per unit; active 0 for a frozen unit), and
// the sums over the changed weights.
template <int pairs, bool kChange>
inline void pairSums(double* w, int64_t r, const double* x, double* out, const double* deltas, const bool* active) {
  __m128d sums[pairs], d[pairs], keep[pairs];
  for (int q = 0; q < pairs; ++q) {
    sums[q] = _mm_setzero_pd();
    if (kChange) {
      d[q] = _mm_loadu_pd(deltas + 2 * q);
      keep[q] = pairMask(active + 2 * q);
    }
  }
  int64_t i = 0;
  for (; i + 2 <= r; i += 2)
    for (int q = 0; q < pairs; ++q) pairTwoInputs<kChange>(w + 2 * q * r + i, r, x + i, d[q], keep[q], sums[q]);
  for (; i < r; ++i)
    for (int q = 0; q < pairs; ++q) pairOneInput<kChange>(w + 2 * q * r + i, r, x[i], d[q], keep[q], sums[q]);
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

// Deltas and active flags of units from..from+count-1; the deltas read HiddenOutputs
// before the sums overwrite it.
template <bool kChange>
inline void prepareUnits(const SumsArgs& a, int64_t from, int count, double* deltas, bool* active) {
  if (!kChange) return;
  for (int k = 0; k < count; ++k) {
    active[k] = a.FrozenNeuron[from + k] == 0;
    deltas[k] = active[k] ? inputDelta(from + k, a.learningRate, a.HiddenOutputs, a.NetError, a.WHO, a.LinearFlags)
                          : 0.0;
  }
}

// The sums of the computing units from j on into HiddenOutputs; kChange as in pairSums.
template <bool kChange>
inline void unitSumsFrom(const SumsArgs& a, int64_t j) {
  constexpr int kMostPairs = 6;
  double deltas[2 * kMostPairs] = {};
  bool active[2 * kMostPairs] = {};
#if defined(__SSE2__)
  // Up to six pairs side by side, so the additions of one sum do not wait on each other.
  while (j + 2 <= a.computing) {
    const int64_t pairs = std::min<int64_t>(kMostPairs, (a.computing - j) / 2);
    prepareUnits<kChange>(a, j, static_cast<int>(2 * pairs), deltas, active);
    double* w = a.WIH + j * a.r;
    double* out = a.HiddenOutputs + j;
    switch (pairs) {
      case 1: pairSums<1, kChange>(w, a.r, a.PatternInputs, out, deltas, active); break;
      case 2: pairSums<2, kChange>(w, a.r, a.PatternInputs, out, deltas, active); break;
      case 3: pairSums<3, kChange>(w, a.r, a.PatternInputs, out, deltas, active); break;
      case 4: pairSums<4, kChange>(w, a.r, a.PatternInputs, out, deltas, active); break;
      case 5: pairSums<5, kChange>(w, a.r, a.PatternInputs, out, deltas, active); break;
      default: pairSums<6, kChange>(w, a.r, a.PatternInputs, out, deltas, active); break;
    }
    j += 2 * pairs;
  }
#endif
  for (; j < a.computing; ++j) {
    prepareUnits<kChange>(a, j, 1, deltas, active);
    double* weights = a.WIH + j * a.r;
    double sum = 0.0;
    for (int64_t i = 0; i < a.r; ++i) singleStep<kChange>(weights[i], active[0], deltas[0], a.PatternInputs[i], sum);
    a.HiddenOutputs[j] = sum;
  }
}

#if defined(KOR_WIDE_VECTORS)
// Four registers of four taken as a 4 x 4 matrix, transposed in place.
KOR_WIDE inline void transpose4(__m256d* v) {
  const __m256d t0 = _mm256_unpacklo_pd(v[0], v[1]), t1 = _mm256_unpackhi_pd(v[0], v[1]);
  const __m256d t2 = _mm256_unpacklo_pd(v[2], v[3]), t3 = _mm256_unpackhi_pd(v[2], v[3]);
  v[0] = _mm256_permute2f128_pd(t0, t2, 0x20);
  v[1] = _mm256_permute2f128_pd(t1, t3, 0x20);
  v[2] = _mm256_permute2f128_pd(t0, t2, 0x31);
  v[3] = _mm256_permute2f128_pd(t1, t3, 0x31);
}

// pairStep on four units.
template <bool kChange>
KOR_WIDE inline void quadStep(__m256d d, __m256d keep, __m256d input, __m256d& weights, __m256d& sum) {
  if (kChange) {
    const __m256d nonZero = _mm256_cmp_pd(weights, _mm256_setzero_pd(), _CMP_NEQ_UQ);
    weights = _mm256_sub_pd(weights, _mm256_and_pd(_mm256_mul_pd(d, input), _mm256_and_pd(nonZero, keep)));
  }
  sum = _mm256_add_pd(sum, _mm256_mul_pd(input, weights));
}

// pairSums with four units to a register, for 4 x quads + 2 x pairs + singles units
// side by side: a group's sums are taken together, so that the last few units of a layer
// do not take a pass of their own.
template <int quads, int pairs, int singles, bool kChange>
KOR_WIDE inline void groupSums(double* w, int64_t r, const double* x, double* out, const double* deltas,
                               const bool* active) {
  constexpr int kPairsFrom = 4 * quads, kSinglesFrom = kPairsFrom + 2 * pairs;
  __m256d sums[quads > 0 ? quads : 1], d[quads > 0 ? quads : 1], keep[quads > 0 ? quads : 1];
  __m128d pairSum[pairs > 0 ? pairs : 1], pairD[pairs > 0 ? pairs : 1], pairKeep[pairs > 0 ? pairs : 1];
  double singleSum[singles > 0 ? singles : 1];
  for (int q = 0; q < quads; ++q) {
    sums[q] = _mm256_setzero_pd();
    if (kChange) {
      d[q] = _mm256_loadu_pd(deltas + 4 * q);
      const bool* on = active + 4 * q;
      keep[q] = _mm256_castsi256_pd(_mm256_set_epi64x(on[3] ? -1 : 0, on[2] ? -1 : 0, on[1] ? -1 : 0, on[0] ? -1 : 0));
    }
  }
  for (int q = 0; q < pairs; ++q) {
    pairSum[q] = _mm_setzero_pd();
    if (kChange) {
      pairD[q] = _mm_loadu_pd(deltas + kPairsFrom + 2 * q);
      pairKeep[q] = pairMask(active + kPairsFrom + 2 * q);
    }
  }
  for (int q = 0; q < singles; ++q) singleSum[q] = 0.0;
  int64_t i = 0;
  // Four inputs at a time the weights move as whole columns: four loads (and stores) of
  // four weights each, turned into four registers of one input's weights by a transpose.
  for (; i + 4 <= r; i += 4) {
    for (int q = 0; q < quads; ++q) {
      double* at = w + 4 * q * r + i;
      __m256d v[4] = {_mm256_loadu_pd(at), _mm256_loadu_pd(at + r), _mm256_loadu_pd(at + 2 * r),
                      _mm256_loadu_pd(at + 3 * r)};
      transpose4(v);
      for (int k = 0; k < 4; ++k) quadStep<kChange>(d[q], keep[q], _mm256_set1_pd(x[i + k]), v[k], sums[q]);
      if (kChange) {
        transpose4(v);
        _mm256_storeu_pd(at, v[0]);
        _mm256_storeu_pd(at + r, v[1]);
        _mm256_storeu_pd(at + 2 * r, v[2]);
        _mm256_storeu_pd(at + 3 * r, v[3]);
      }
    }
    for (int q = 0; q < pairs; ++q)
      for (int half = 0; half < 2; ++half)
        pairTwoInputs<kChange>(w + (kPairsFrom + 2 * q) * r + i + 2 * half, r, x + i + 2 * half, pairD[q], pairKeep[q],
                               pairSum[q]);
    for (int q = 0; q < singles; ++q)
      for (int k = 0; k < 4; ++k)
        singleStep<kChange>(w[(kSinglesFrom + q) * r + i + k], active[kSinglesFrom + q], deltas[kSinglesFrom + q],
                            x[i + k], singleSum[q]);
  }
  for (; i < r; ++i) {
    const double xi = x[i];
    for (int q = 0; q < quads; ++q) {
      double* at = w + 4 * q * r + i;
      __m256d weights = _mm256_set_pd(at[3 * r], at[2 * r], at[r], at[0]);
      quadStep<kChange>(d[q], keep[q], _mm256_set1_pd(xi), weights, sums[q]);
      if (kChange) {
        const __m128d low = _mm256_castpd256_pd128(weights), high = _mm256_extractf128_pd(weights, 1);
        _mm_storel_pd(at, low);
        _mm_storeh_pd(at + r, low);
        _mm_storel_pd(at + 2 * r, high);
        _mm_storeh_pd(at + 3 * r, high);
      }
    }
    for (int q = 0; q < pairs; ++q)
      pairOneInput<kChange>(w + (kPairsFrom + 2 * q) * r + i, r, xi, pairD[q], pairKeep[q], pairSum[q]);
    for (int q = 0; q < singles; ++q)
      singleStep<kChange>(w[(kSinglesFrom + q) * r + i], active[kSinglesFrom + q], deltas[kSinglesFrom + q], xi,
                          singleSum[q]);
  }
  for (int q = 0; q < quads; ++q) _mm256_storeu_pd(out + 4 * q, sums[q]);
  for (int q = 0; q < pairs; ++q) _mm_storeu_pd(out + kPairsFrom + 2 * q, pairSum[q]);
  for (int q = 0; q < singles; ++q) out[kSinglesFrom + q] = singleSum[q];
}

template <bool kChange>
KOR_WIDE void unitSumsWide(const SumsArgs& a) {
  constexpr int kGroup = 12;
  double deltas[kGroup] = {};
  bool active[kGroup] = {};
  for (int64_t j = 0; j < a.computing; j += kGroup) {
    const int count = static_cast<int>(std::min<int64_t>(kGroup, a.computing - j));
    prepareUnits<kChange>(a, j, count, deltas, active);
    double* w = a.WIH + j * a.r;
    double* out = a.HiddenOutputs + j;
    const double* x = a.PatternInputs;
    switch (count) {
      case 1: groupSums<0, 0, 1, kChange>(w, a.r, x, out, deltas, active); break;
      case 2: groupSums<0, 1, 0, kChange>(w, a.r, x, out, deltas, active); break;
      case 3: groupSums<0, 1, 1, kChange>(w, a.r, x, out, deltas, active); break;
      case 4: groupSums<1, 0, 0, kChange>(w, a.r, x, out, deltas, active); break;
      case 5: groupSums<1, 0, 1, kChange>(w, a.r, x, out, deltas, active); break;
      case 6: groupSums<1, 1, 0, kChange>(w, a.r, x, out, deltas, active); break;
      case 7: groupSums<1, 1, 1, kChange>(w, a.r, x, out, deltas, active); break;
      case 8: groupSums<2, 0, 0, kChange>(w, a.r, x, out, deltas, active); break;
      case 9: groupSums<2, 0, 1, kChange>(w, a.r, x, out, deltas, active); break;
      case 10: groupSums<2, 1, 0, kChange>(w, a.r, x, out, deltas, active); break;
      case 11: groupSums<2, 1, 1, kChange>(w, a.r, x, out, deltas, active); break;
      default: groupSums<3, 0, 0, kChange>(w, a.r, x, out, deltas, active); break;
    }
  }
}
#endif

// The sums of the computing units into HiddenOutputs. Every unit's sum comes out the
// same whichever register width takes it.
template <bool kChange>
void unitSums(const SumsArgs& a) {
#if defined(KOR_WIDE_VECTORS)
  if (korlog::wideVectors()) return unitSumsWide<kChange>(a);
#endif
  unitSumsFrom<kChange>(a, 0);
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
  // The targets first: the work matrix may be the loaded one itself, whose last column
  // the bias then overwrites.
  std::memcpy(OutputData, raw + fields * n, static_cast<size_t>(n) * sizeof(double));
  if (fields > 0 && InputData != raw) std::memcpy(InputData, raw, static_cast<size_t>(n * fields) * sizeof(double));
  for (int64_t p = 0; p < n; ++p) InputData[fields * n + p] = 1.0;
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
