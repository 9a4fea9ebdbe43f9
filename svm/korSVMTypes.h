#pragma once
// The types the exports share with the engine: the progress procedure and the status codes.
// The engine includes this rather than the exports so that it never reaches up to them.
#include <cstdint>

// The caller's procedure, given the address of the job's step counter; setting the counter
// to -1 asks the job to stop.
using SvmProgress = void (*)(int32_t* counter);

// During a doCSVM job the counter is the first member of this report, so a procedure that
// knows it may read where the job is from the same address (and one that does not reads
// the counter as ever). Counts are from 1; 0 where none applies.
enum SvmProgressStage : int32_t {
  kSvmStageSetup = 0,
  kSvmStageModelSelection = 1,   // grid points and the estimate's repetitions
  kSvmStageTrainOutputs = 2,     // decision values of the training patterns
  kSvmStageValidationOutputs = 3
};
struct SvmProgressReport {
  int32_t counter = 1;
  int32_t stage = kSvmStageSetup;
  int32_t gridPoint = 0, gridPoints = 0;
  int32_t repetition = 0, repetitions = 0;  // of the grid point's error estimate
  int32_t estimate = 0;                     // the error estimate, which names the repetitions
  int32_t percent = 0;                      // of the whole job, done before this call
};

// Status codes of doCSVM. 0 is also returned after a stop by the user.
namespace korsvm_status {
constexpr int32_t kOk = 0;
constexpr int32_t kBadKFoldType = 988;
constexpr int32_t kNoValidationPatterns = 990;
constexpr int32_t kUnknownNormalisation = 991;
constexpr int32_t kNoFeatures = 992;
constexpr int32_t kTooFewPatterns = 993;
constexpr int32_t kWrongTargets = 994;
constexpr int32_t kOutOfMemory = 995;
constexpr int32_t kReleaseFailed = 996;
constexpr int32_t kSolverNotAvailable = 997;   // projected conjugate gradient chosen
constexpr int32_t kKernelParameters = 998;     // a kernel setter refused its parameters
constexpr int32_t kCacheMemory = 999;          // the kernel cache could not be created
constexpr int32_t kModelFileNotWritten = 1000; // the model file could not be written
constexpr int32_t kInternalError = 1001;       // anything else caught at the boundary
}  // namespace korsvm_status
