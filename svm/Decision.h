#pragma once
// computeDecisionValues: the final machine applied to the training or validation patterns,
// one progress step per pattern.
#include "svm/Job.h"

#include <cstdint>

namespace korsvm {

// patterns: ne normalised vectors of the job's d features, each vector's values together.
// Returns false when the caller asked to stop; outputs past that pattern are not written.
bool computeDecisionValues(SvmJob& job, const double* patterns, int32_t ne, double* outputs);

}  // namespace korsvm
