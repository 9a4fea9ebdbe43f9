#pragma once
// The SVM engine through libkorSVM.so, bound by name on first use (throws MissingRoutine).
// Matrices are n x d with the pattern index fastest. Arrays shorter than the sizes the
// options state throw std::invalid_argument before any call, so the engine never reads
// or writes past the caller's arrays.
#include "svm/korSVM.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace korsvm_facade {

// One training job. fileNames: the log file, then the model file. Options: 8, 25 and 8
// elements. trainTargets is permuted in place when the job shuffles. The validation spans
// may be empty when the validation switch is clear. Returns the job's status.
int32_t doCSVM(const std::vector<std::string>& fileNames, std::span<const int16_t> integerOptions,
               std::span<const int32_t> longOptions, std::span<const double> doubleOptions,
               std::span<const double> trainMatrix, std::span<double> trainTargets, std::span<double> trainOutputs,
               std::span<const double> valMatrix, std::span<const double> valTargets, std::span<double> valOutputs,
               SvmProgress progress);

// Decision values of a saved machine for n raw patterns of d features.
std::vector<double> fSCM_ScoreUp(std::span<const double> data, int32_t n, int32_t d,
                                 std::span<const double> supportVectors, std::span<const double> normParameters,
                                 std::span<const double> coefficients, double kernelParameter, double degree,
                                 double bias, int32_t normCode, int32_t nSV, int32_t kernelKind);

int32_t svmdlltest();
void svmSetSeed(int32_t seed);

}  // namespace korsvm_facade
