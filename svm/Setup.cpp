/*
 * Turns the caller's option arrays and column-major matrices into a job's settings and its own
 * pattern-by-pattern data. Targets are coded, then features are scaled with statistics of the
 * training patterns, and only later are patterns cut, shuffled and split into class index lists,
 * so the lists refer to final positions. Many out-of-range options are pulled into range, while
 * bad sizes, targets, normalisation codes and fold types end the set-up with a status and a fatal
 * message. Log lines are written along the way, so their order follows the order of these steps.
 */
#include "svm/Setup.h"

#include "svm/Random.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>
#include <utility>

namespace korsvm {
namespace {

// Only the lowest bit counts, so 1 and -1 both mean set while 0 and 2 do not.
bool isSet(int16_t value) { return (value & 1) != 0; }

template <typename T>
T clampTo(T value, T low, T high) {
  return value < low ? low : (value > high ? high : value);
}

// Copies a column-major n x d matrix into pattern-by-pattern storage.
void transpose(const double* matrix, int32_t n, int32_t d, double* out) {
  for (int32_t f = 0; f < d; ++f) {
    // Widening to size_t before multiplying keeps f * n from overflowing 32 bits on large
    // matrices.
    const double* column = matrix + static_cast<size_t>(f) * n;
    for (int32_t p = 0; p < n; ++p) out[static_cast<size_t>(p) * d + f] = column[p];
  }
}

struct Refusal {
  int32_t status;
  const char* message;
};

}  // namespace

bool codeTargets(double* targets, int32_t n) {
  if (n < 1) return false;
  double lo = targets[0], hi = targets[0];
  for (int32_t i = 1; i < n; ++i) {
    lo = std::min(lo, targets[i]);
    hi = std::max(hi, targets[i]);
  }
  // With exactly two values the counts of the smallest and the largest add up to n: 0, 1, 1, 0
  // gives 2 + 2 = 4, while 2, 3, 4 gives 1 + 1 and is refused. The array is changed only after
  // this check.
  int64_t atLo = 0, atHi = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (targets[i] == lo) ++atLo;
    if (targets[i] == hi) ++atHi;
  }
  // One value only counts every entry twice and is refused with the rest.
  if (atLo + atHi != n) return false;
  for (int32_t i = 0; i < n; ++i) targets[i] = targets[i] == lo ? -1.0 : 1.0;
  return true;
}

void normalisationParameters(int32_t code, int32_t k, int32_t bits, const double* values, int32_t n,
                             int32_t stride, double& scale, double& offset) {
  scale = offset = 0;
  if (n < 1) return;
  double lo = values[0], hi = values[0];
  for (int32_t i = 1; i < n; ++i) {
    const double x = values[static_cast<size_t>(i) * stride];
    lo = std::min(lo, x);
    hi = std::max(hi, x);
  }
  switch (code) {
    case kMinMax:
      if (hi > lo) {
        // Maps lo to -1 and hi to 1: values from 2 to 6 give scale 0.5 and offset -2.
        scale = 2 / (hi - lo);
        offset = -(hi + lo) / (hi - lo);
      }
      break;
    case kMeanSd:
    case kMeanSdSaturated: {
      // A feature whose values are all equal maps to 0, even where rounding leaves the
      // variance formula a hair above zero.
      if (!(hi > lo) || n < 2) break;
      double sum = 0, squares = 0;
      for (int32_t i = 0; i < n; ++i) {
        const double x = values[static_cast<size_t>(i) * stride];
        sum += x;
        squares += x * x;
      }
      const double mean = sum / n;
      // Sample standard deviation with n - 1: for 1, 2, 3 it is sqrt((3 * 14 - 36) / 6) = 1, so k
      // = 2 gives scale 0.5 and offset -1. The cast keeps n * (n - 1) out of 32-bit arithmetic.
      const double sd = std::sqrt((n * squares - sum * sum) / (static_cast<double>(n) * (n - 1)));
      if (sd > 0) {
        scale = 1 / (k * sd);
        offset = -mean / (k * sd);
      }
      break;
    }
    case kMinMaxBits:
      if (hi > lo) {
        // (2^b - 1) / 2^b, exact for every b and never overflowing.
        const double top = 1.0 - std::ldexp(1.0, -bits);
        // Maps lo to 0 and hi to top: with 2 bits top is 0.75, so values from 0 to 4 give scale
        // 3/16.
        scale = top / (hi - lo);
        offset = -lo * top / (hi - lo);
      }
      break;
    default:
      break;
  }
}

void applyNormalisation(int32_t code, const double* scale, const double* offset, double* patterns,
                        int32_t nPatterns, int32_t d) {
  if (code == kNoNormalisation) return;
  // The patterns are overwritten, so a second call on the same ones would scale them twice.
  for (int32_t p = 0; p < nPatterns; ++p) {
    double* x = patterns + static_cast<size_t>(p) * d;
    for (int32_t j = 0; j < d; ++j) {
      x[j] = scale[j] * x[j] + offset[j];
      if (code == kMeanSdSaturated) x[j] = std::tanh(x[j]);
    }
  }
}

void svmSetup(SvmJob& job, int32_t machineKind, const JobInputs& in, int32_t& status) {
  status = 0;
  Settings& s = job.settings;
  JobData& data = job.data;
  SvmLogSink& log = *job.log;
  // Starting from defaults keeps a reused job from carrying over earlier settings.
  s = Settings{};
  const int16_t* io = in.integerOptions;
  const int32_t* lo = in.longOptions;
  const double* dop = in.doubleOptions;

  // Returns void, so "return refuse(...)" logs the message, sets the status and leaves svmSetup in
  // one statement.
  auto refuse = [&](int32_t code, const char* message) {
    log.fatal(message);
    status = code;
  };
  constexpr const char* kNoMemory = "*** ERROR *** Not enough memory";

  log.jobStart();

  s.nGiven = s.n = lo[0];
  s.d = lo[1];
  s.normalisation = lo[3];
  s.hasValidation = isSet(io[0]);
  s.validationHasTargets = s.hasValidation && isSet(io[1]);
  s.shuffle = isSet(io[2]);
  if (s.hasValidation) s.nVal = lo[2];

  // These checks come before the allocation because a negative count cast to size_t would turn
  // into a huge size.
  if (s.n < 2) return refuse(korsvm_status::kTooFewPatterns, "*** ERROR *** N. of patterns must be > 1");
  if (s.d < 1) return refuse(korsvm_status::kNoFeatures, "*** ERROR *** N. of features must be > 0");
  if (s.normalisation < 0 || s.normalisation > 4)
    return refuse(korsvm_status::kUnknownNormalisation, "*** ERROR *** Unknown normalization");

  const int32_t n = s.n, d = s.d;
  // A size above the vector's limit throws length_error rather than bad_alloc, so both lead to the
  // memory refusal.
  try {
    data.train.assign(static_cast<size_t>(n) * d, 0.0);
    data.targets.assign(in.trainTargets, in.trainTargets + n);
  } catch (const std::bad_alloc&) {
    return refuse(korsvm_status::kOutOfMemory, kNoMemory);
  } catch (const std::length_error&) {
    return refuse(korsvm_status::kOutOfMemory, kNoMemory);
  }
  transpose(in.trainMatrix, n, d, data.train.data());
  log.settingsLine(SettingsLine::Patterns, s);
  log.settingsLine(SettingsLine::Features, s);

  if (s.hasValidation) {
    if (s.nVal < 1)
      return refuse(korsvm_status::kNoValidationPatterns, "*** ERROR *** N. of validation patterns must be > 0");
    try {
      data.valid.assign(static_cast<size_t>(s.nVal) * d, 0.0);
      if (s.validationHasTargets) data.validTargets.assign(in.valTargets, in.valTargets + s.nVal);
    } catch (const std::bad_alloc&) {
      return refuse(korsvm_status::kOutOfMemory, kNoMemory);
    } catch (const std::length_error&) {
      return refuse(korsvm_status::kOutOfMemory, kNoMemory);
    }
    transpose(in.valMatrix, s.nVal, d, data.valid.data());
    log.settingsLine(SettingsLine::Validation, s);
  }

  constexpr const char* kWrongTargets = "*** ERROR *** Wrong targets for two-class classification";
  if (machineKind == kTwoClassMachine) {
    // Validation targets are coded from their own two values, so 0 and 1 there can go with 5 and 9
    // in training, and a set with one value only is refused.
    if (s.validationHasTargets && !codeTargets(data.validTargets.data(), s.nVal))
      return refuse(korsvm_status::kWrongTargets, kWrongTargets);
    if (!codeTargets(data.targets.data(), n)) return refuse(korsvm_status::kWrongTargets, kWrongTargets);
  }

  if (s.normalisation != kNoNormalisation) {
    s.normK = clampTo(lo[4], 1, 3);
    s.normBits = std::max(lo[5], 2);
    try {
      data.scale.assign(d, 0.0);
      data.offset.assign(d, 0.0);
    } catch (const std::bad_alloc&) {
      return refuse(korsvm_status::kOutOfMemory, kNoMemory);
    }
    // Feature j starts at element j and recurs every d elements in the transposed data, hence the
    // stride.
    for (int32_t j = 0; j < d; ++j)
      normalisationParameters(s.normalisation, s.normK, s.normBits, data.train.data() + j, n, d, data.scale[j],
                              data.offset[j]);
    log.settingsLine(SettingsLine::Normalisation, s);
    applyNormalisation(s.normalisation, data.scale.data(), data.offset.data(), data.train.data(), n, d);
    if (s.hasValidation)
      applyNormalisation(s.normalisation, data.scale.data(), data.offset.data(), data.valid.data(), s.nVal, d);
  }

  s.kernel = lo[6];
  if (s.kernel == kGaussian) {
    s.gamma = clampTo(dop[0], 1e-10, 1e10);
  } else if (s.kernel == kPolynomial) {
    s.degree = clampTo(lo[7], 2, 10);
  } else {
    s.kernel = kLinear;
  }

  s.c = std::min(dop[1], 1e12);
  s.modelSelection = isSet(io[7]);
  s.ratio = dop[2];
  s.searchC = s.modelSelection && isSet(io[4]);
  s.searchGamma = s.modelSelection && isSet(io[5]) && s.kernel == kGaussian;
  s.searchDegree = s.modelSelection && isSet(io[6]) && s.kernel == kPolynomial;
  s.cScaling = lo[8];
  if (!isSet(io[4]) && !s.modelSelection && s.c < 10) s.lowCWarning = true;

  log.settingsLine(SettingsLine::Kernel, s);
  if (!s.searchC) log.settingsLine(SettingsLine::C, s);
  log.settingsLine(SettingsLine::Bound, s);
  if (s.ratio != 1.0) log.settingsLine(SettingsLine::Ratio, s);

  s.printLevel = std::max(lo[23], 0);
  if (s.printLevel > 2) s.printPeriod = lo[24] > 0 ? lo[24] : 1;
  s.solver = (lo[9] == 0 || lo[9] == 1) ? lo[9] : 1;
  s.cacheMB = clampTo(lo[10], 1, 512);
  log.settingsLine(SettingsLine::Algorithm, s);
  log.settingsLine(SettingsLine::Cache, s);

  s.estimate = (lo[11] >= 0 && lo[11] <= 9) ? lo[11] : kTrainingSet;
  s.gridSpacing = lo[17];
  s.confidence = clampTo(dop[3], 0.5, 0.99);
  switch (s.estimate) {
    case kTestSet:
      s.testSize = lo[12] >= 1 ? lo[12] : n / 2;
      break;
    case kBootstrap:
      s.replicates = clampTo(lo[13], 1, 10000);
      break;
    case kKFold:
      s.folds = clampTo(lo[14], 2, 10);
      s.foldType = lo[15];
      // A wrong fold type is refused, unlike the fold count above, which is clamped.
      if (s.foldType < 0 || s.foldType > 2)
        return refuse(korsvm_status::kBadKFoldType,
                      "*** ERROR *** KFold type must be 0, 1 or 2 - Check kfTYPE config parameter");
      break;
    case kRademacher:
      s.randomSets = clampTo(lo[16], 2, 10000);
      break;
    default:
      break;
  }
  log.settingsLine(SettingsLine::Estimate, s);
  if (s.estimate == kKFold) {
    // The remainder is dropped from the end: 105 patterns in 10 folds leave 100. With 7 patterns
    // nothing is left, since 7 % 10 is 7, and the check below refuses.
    if (s.n % s.folds != 0) {
      s.n -= s.n % s.folds;
      s.patternsCutWarning = true;
    }
    // Fewer patterns than folds would leave every fold empty.
    if (s.n < s.folds) return refuse(korsvm_status::kTooFewPatterns, "*** ERROR *** N. of patterns must be > 1");
    s.stratified = isSet(io[3]);
    if (s.stratified) log.settingsLine(SettingsLine::Stratified, s);
  }

  const int32_t used = s.n;
  if (s.shuffle) {
    log.settingsLine(SettingsLine::Shuffle, s);
    // Fisher-Yates: every order equally likely (a swap with a strictly later pattern only
    // ever gives the cyclic permutations).
    for (int32_t i = 0; i + 1 < used; ++i) {
      // uniform() stays below 1, so t lies in i..used - 1. With three patterns that is 3 choices,
      // then 2, giving the 6 orders.
      const int32_t t = i + static_cast<int32_t>(uniform() * (used - i));
      // swap_ranges must not be given overlapping ranges, and t == i would pass the same one
      // twice.
      if (t == i) continue;
      std::swap_ranges(data.train.begin() + static_cast<std::ptrdiff_t>(i) * d,
                       data.train.begin() + static_cast<std::ptrdiff_t>(i + 1) * d,
                       data.train.begin() + static_cast<std::ptrdiff_t>(t) * d);
      std::swap(data.targets[i], data.targets[t]);
      std::swap(in.trainTargets[i], in.trainTargets[t]);
    }
  }

  try {
    // Reserving here means the push_back calls below need not reallocate, so no allocation failure
    // arises outside the try block. Clearing drops lists from an earlier run.
    data.positives.clear();
    data.negatives.clear();
    data.positives.reserve(used);
    data.negatives.reserve(used);
  } catch (const std::bad_alloc&) {
    return refuse(korsvm_status::kOutOfMemory, kNoMemory);
  }
  for (int32_t i = 0; i < used; ++i) (data.targets[i] <= 0.5 ? data.negatives : data.positives).push_back(i);

  if (s.modelSelection) {
    log.settingsLine(SettingsLine::Selection, s);
    if (s.searchC) {
      s.cMin = dop[4];
      if (s.cMin < 10) s.lowCWarning = true;
      s.cMax = std::min(dop[5], 1e12);
      // The negated comparison also catches NaN limits. An empty range such as 100 to 50 is
      // replaced whole by 10 to 1e12.
      if (!(s.cMax > s.cMin)) {
        s.cMin = 10;
        s.cMax = 1e12;
      }
      s.cSteps = clampTo(lo[18], 2, 100);
      log.settingsLine(SettingsLine::RangeC, s);
    }
    if (s.searchGamma) {
      s.gammaMin = std::max(dop[6], 1e-10);
      s.gammaMax = std::min(dop[7], 1e10);
      if (!(s.gammaMax > s.gammaMin)) {
        s.gammaMin = 1e-10;
        s.gammaMax = 1e10;
      }
      s.gammaSteps = clampTo(lo[19], 2, 100);
      log.settingsLine(SettingsLine::RangeGamma, s);
    }
    if (s.searchDegree) {
      s.degreeMin = std::max(lo[20], 2);
      s.degreeMax = std::min(lo[21], 10);
      if (s.degreeMax <= s.degreeMin) {
        s.degreeMin = 2;
        s.degreeMax = 10;
      }
      // No more steps than degrees in the range, and at least 2: 3 to 5 with 10 steps asked gives
      // 3. The fallback above guarantees that the range holds two degrees.
      s.degreeSteps = std::max(std::min(s.degreeMax - s.degreeMin + 1, lo[22]), 2);
      log.settingsLine(SettingsLine::RangeDegree, s);
    }
  }

  // Warnings wait until here because both the pattern cut and the C range can raise them.
  if (s.lowCWarning || s.patternsCutWarning) {
    log.settingsLine(SettingsLine::WarningHead, s);
    if (s.patternsCutWarning) log.settingsLine(SettingsLine::WarningPatterns, s);
    if (s.lowCWarning) log.settingsLine(SettingsLine::WarningLowC, s);
  }
  log.settingsLine(SettingsLine::TableHead, s);
}

}  // namespace korsvm
