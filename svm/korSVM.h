#pragma once
// Exports of korSVM. The main program includes this for the routines' types only: it binds
// them by name at run time (numeric/facade/SvmFacade). Every argument is passed by address;
// matrices are column-major with the pattern index first. The routines never throw, print
// or end the process: they report through their status argument and the log file.
#include "svm/korSVMTypes.h"

#include <cstdint>

#if defined(KORSVM_BUILDING)
#define KORSVM_API extern "C" __attribute__((visibility("default")))
#else
#define KORSVM_API extern "C"
#endif

// One training job. fileNames holds fileNameCount paths: [0] the log file, [1] the model
// file; further entries are not read. The three option arrays have 8, 25 and 8 elements;
// their bounds are not read. trainTargets is permuted in place when the job shuffles.
// The validation arrays are read (and valOutputs written) only when the validation
// switch is set; they may be null otherwise.
KORSVM_API void doCSVM(int32_t* status, const char* const* fileNames, const int32_t* fileNameCount,
                       const int16_t* integerOptions, const int32_t* integerOptionsBound,
                       const int32_t* longOptions, const int32_t* longOptionsBound,
                       const double* doubleOptions, const int32_t* doubleOptionsBound,
                       const double* trainMatrix, double* trainTargets, double* trainOutputs,
                       const double* valMatrix, const double* valTargets, double* valOutputs,
                       SvmProgress progress);

// Decision values of a saved machine for n raw patterns of d features. supportVectors holds
// nSV normalised vectors of d values each; normParameters the d scales, then the d offsets;
// kernelParameter is gamma (Gaussian) or the offset c (polynomial, c = d reproduces the
// trained machine). progress is accepted and never called.
KORSVM_API void fSCM_ScoreUp(const double* data, const int32_t* n, const int32_t* d, double* outputs,
                             const double* supportVectors, const double* normParameters,
                             const double* coefficients, const double* kernelParameter,
                             const double* degree, const double* bias, const int32_t* normCode,
                             const int32_t* nSV, const int32_t* kernelKind, SvmProgress progress);

// Test routine of the library: answers 99.
KORSVM_API int32_t svmdlltest();

// Seeds the library-wide uniform generator (tests and reproducible runs).
KORSVM_API void svmSetSeed(const int32_t* seed);
