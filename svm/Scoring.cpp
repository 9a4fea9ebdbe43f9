/*
 * Computes raw decision values for patterns stored column by column, either from arrays the caller
 * passes or from a saved model file. Each pattern is gathered into one work vector, put through
 * the stored scales and offsets when normalisation is on, and turned into a weighted kernel sum
 * over the support vectors plus the bias. The file route reads and checks the model first, then
 * lays its fields out as the array route expects.
 */
#include "svm/Scoring.h"

#include "svm/Kernels.h"

#include <cmath>
#include <new>
#include <vector>

namespace korsvm {

bool scoreUp(const double* data, int32_t n, int32_t d, double* outputs, const double* supportVectors,
             const double* normParameters, const double* coefficients, double kernelParameter,
             double degree, double bias, int32_t normCode, int32_t nSV, int32_t kernelKind) {
  if (n < 1) return true;
  std::vector<double> x;
  try {
    x.resize(d > 0 ? d : 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  Kernel kernel{kernelKind, 0, 0};
  // The gamma passed in is shared out over the features: 1.5 with 2 features becomes 0.75.
  if (kernelKind == kGaussian) kernel.g = kernelParameter / d;
  if (kernelKind == kPolynomial) {
    kernel.g = kernelParameter;
    kernel.p = static_cast<int32_t>(degree);
  }
  // An unknown kernel code adds nothing to the sum, so each output is then just the bias.
  const bool known = kernelKind == kLinear || kernelKind == kGaussian || kernelKind == kPolynomial;
  for (int32_t p = 0; p < n; ++p) {
    for (int32_t j = 0; j < d; ++j) x[j] = data[static_cast<size_t>(j) * n + p];
    if (normCode > 0) {
      for (int32_t j = 0; j < d; ++j) {
        const double v = normParameters[j] * x[j] + normParameters[d + j];
        x[j] = normCode == 3 ? std::tanh(v) : v;
      }
    }
    double sum = 0;
    if (known)
      for (int32_t k = 0; k < nSV; ++k)
        sum += coefficients[k] * kernel.value(x.data(), supportVectors + static_cast<size_t>(k) * d, d);
    outputs[p] = sum + bias;
  }
  return true;
}

ModelReadResult scoreWithModelFile(const std::string& path, const double* data, int32_t n, int32_t d,
                                   double* outputs) {
  SavedModel model;
  ModelReadResult read = readModelFile(path, model);
  if (read.status != ModelReadStatus::Ok) return read;
  if (model.d != d)
    return {ModelReadStatus::Malformed, "SVM model file " + path + ": the machine has " + std::to_string(model.d) +
                                            " features, the data " + std::to_string(d)};
  // scoreUp expects one array with the d scales first and the d offsets from position d on.
  std::vector<double> parameters(model.scale);
  parameters.insert(parameters.end(), model.offset.begin(), model.offset.end());
  const double kernelParameter = model.kernel == kGaussian ? model.gamma : static_cast<double>(model.d);
  if (!scoreUp(data, n, d, outputs, model.supportVectors.data(), parameters.data(), model.coefficients.data(),
               kernelParameter, model.degree, model.b, model.normalisation, model.supportVectorCount(),
               model.kernel))
    return {ModelReadStatus::Malformed, "not enough memory to score with the SVM model file"};
  return read;
}

}  // namespace korsvm
