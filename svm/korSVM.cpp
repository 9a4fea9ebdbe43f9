/*
 * Carries the exported C-style calls over to the korsvm engine: a training job's pointers are
 * gathered into one JobArguments for runJob, while a scoring call goes to scoreUp with its scalars
 * read out of their addresses. Both calls sit inside a catch-all, because an exception must not
 * cross the C boundary into the caller.
 */
#include "svm/korSVM.h"

#include "svm/Driver.h"
#include "svm/Random.h"
#include "svm/Scoring.h"

#include <exception>

KORSVM_API void doCSVM(int32_t* status, const char* const* fileNames, const int32_t* fileNameCount,
                       const int16_t* integerOptions, const int32_t* integerOptionsBound,
                       const int32_t* longOptions, const int32_t* longOptionsBound,
                       const double* doubleOptions, const int32_t* doubleOptionsBound,
                       const double* trainMatrix, double* trainTargets, double* trainOutputs,
                       const double* valMatrix, const double* valTargets, double* valOutputs,
                       SvmProgress progress) {
  try {
    korsvm::JobArguments args;
    // A null list or a null count gives 0, so no entry is touched and both paths keep their
    // defaults; a count of 1 sets the log path alone.
    const int32_t count = fileNames && fileNameCount ? *fileNameCount : 0;
    // Full paths: a path is never cut to a fixed field.
    if (count >= 1 && fileNames[0]) args.logPath = fileNames[0];
    if (count >= 2 && fileNames[1]) args.modelPath = fileNames[1];
    args.inputs.integerOptions = integerOptions;
    args.inputs.longOptions = longOptions;
    args.inputs.doubleOptions = doubleOptions;
    args.inputs.trainMatrix = trainMatrix;
    args.inputs.trainTargets = trainTargets;
    args.inputs.valMatrix = valMatrix;
    args.inputs.valTargets = valTargets;
    args.trainOutputs = trainOutputs;
    args.valOutputs = valOutputs;
    args.progress = progress;
    korsvm::runJob(args, *status);
  } catch (...) {
    *status = korsvm_status::kInternalError;
  }
}

KORSVM_API void fSCM_ScoreUp(const double* data, const int32_t* n, const int32_t* d, double* outputs,
                             const double* supportVectors, const double* normParameters,
                             const double* coefficients, const double* kernelParameter,
                             const double* degree, const double* bias, const int32_t* normCode,
                             const int32_t* nSV, const int32_t* kernelKind, SvmProgress progress) {
  try {
    // The scalars are read before scoreUp runs, so their addresses must be valid even when there
    // are no patterns to score.
    korsvm::scoreUp(data, *n, *d, outputs, supportVectors, normParameters, coefficients, *kernelParameter,
                    *degree, *bias, *normCode, *nSV, *kernelKind);
  } catch (...) {
    // No status argument: the outputs are left as they stand.
  }
}

KORSVM_API int32_t svmdlltest() { return 99; }

// The cast sign-extends: 7 stays 7 and -1 becomes 2^64 - 1, so different seeds stay different.
KORSVM_API void svmSetSeed(const int32_t* seed) { korsvm::seedRandom(static_cast<uint64_t>(*seed)); }
