#pragma once
// The SVM model file: one machine (writeModelFile) or the K machines of K-fold cross
// validation of the types Random and Voting (writeFoldModelsFile). Plain numbers, one record
// a line, written to name.tmp and renamed over the file. readModelFile reads the one-machine
// layout back for scoring.
#include "svm/Job.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korsvm {

// Both return false when the file cannot be written; the old file is then left as it was.
bool writeModelFile(const SvmJob& job);
bool writeFoldModelsFile(const SvmJob& job);

// The one-machine layout as numbers.
struct SavedModel {
  int32_t kernel = kLinear;
  double gamma = 0;        // Gaussian, before its division by d
  int32_t degree = 0;      // polynomial
  double b = 0;
  std::vector<int32_t> patternNumbers;   // counted from 1
  std::vector<double> coefficients;      // y_i alpha_i
  int32_t d = 0;
  std::vector<double> supportVectors;    // nSV x d, each vector's values together
  int32_t normalisation = kNoNormalisation;
  std::vector<double> scale, offset;     // d each when normalised
  int32_t supportVectorCount() const { return static_cast<int32_t>(coefficients.size()); }
};

enum class ModelReadStatus { Ok, CannotOpen, Malformed };
struct ModelReadResult {
  ModelReadStatus status = ModelReadStatus::Ok;
  std::string message;   // names what is wrong and where
};

// Fills model only when the whole file was read.
ModelReadResult readModelFile(const std::string& path, SavedModel& model);

// Formats a real with 15 significant digits, "." as the decimal separator.
std::string modelNumber(double value);

}  // namespace korsvm
