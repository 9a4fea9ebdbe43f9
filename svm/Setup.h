#pragma once
// svmSetup: the first step of every job. Writes the job-start lines, checks the sizes and
// options, copies and codes the caller's data, normalises it, clamps every option into the
// job's settings, shuffles when asked, builds the class lists, fixes the grid ranges and
// writes the settings block.
#include "svm/Job.h"

#include <cstdint>

namespace korsvm {

// The caller's arrays as doCSVM receives them (1-based element numbers in the comments
// of Settings are positions 0.. here).
struct JobInputs {
  const int16_t* integerOptions = nullptr;   // 8
  const int32_t* longOptions = nullptr;      // 25
  const double* doubleOptions = nullptr;     // 8
  const double* trainMatrix = nullptr;       // nGiven x d, column-major
  double* trainTargets = nullptr;            // permuted in place by the shuffle
  const double* valMatrix = nullptr;         // nVal x d, column-major
  const double* valTargets = nullptr;
};

constexpr int32_t kTwoClassMachine = 1;

// Fills job.settings and job.data; status 0, or the refusal code after its fatal block.
void svmSetup(SvmJob& job, int32_t machineKind, const JobInputs& inputs, int32_t& status);

// The scale and offset of one feature's values under a normalisation (x' = scale x + offset).
void normalisationParameters(int32_t code, int32_t k, int32_t bits, const double* values, int32_t n,
                             int32_t stride, double& scale, double& offset);
// Applies a normalisation to nPatterns x d pattern-major values in place.
void applyNormalisation(int32_t code, const double* scale, const double* offset, double* patterns,
                        int32_t nPatterns, int32_t d);

// Codes a target set as -1 (its smaller value) and +1; false when it is not made of
// exactly two distinct values.
bool codeTargets(double* targets, int32_t n);

}  // namespace korsvm
