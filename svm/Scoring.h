#pragma once
// Scoring raw patterns with a saved machine (fSCM_ScoreUp), sharing only the kernel
// formulas with the job.
#include "svm/ModelFile.h"

#include <cstdint>
#include <string>

namespace korsvm {

// The work of fSCM_ScoreUp; false only when its work vector cannot be created, in which
// case no output is written.
bool scoreUp(const double* data, int32_t n, int32_t d, double* outputs, const double* supportVectors,
             const double* normParameters, const double* coefficients, double kernelParameter,
             double degree, double bias, int32_t normCode, int32_t nSV, int32_t kernelKind);

// Reads a model file and scores n raw patterns of d features with it. The outputs are
// written only when the file was read whole and its feature count is d.
ModelReadResult scoreWithModelFile(const std::string& path, const double* data, int32_t n, int32_t d,
                                   double* outputs);

}  // namespace korsvm
