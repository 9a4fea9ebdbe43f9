/*
 * Trains a support vector machine and scores patterns with a finished one through the bound
 * engine. The engine gets bare pointers, so each array is measured first against the sizes in the
 * options or arguments. doCSVM reads its sizes from the option arrays, whereas fSCM_ScoreUp gets
 * them as parameters and returns a new output vector. Wrong sizes throw, while the outcome of a
 * training job comes back as its status.
 */
#include "numeric/facade/SvmFacade.h"
#include "numeric/facade/Bind.h"

#include "platform/Library.h"

#include <stdexcept>


namespace korsvm_facade {
namespace {
// Zero and negative counts both become 0, so they ask for no elements and never wrap to a huge
// size.
size_t count(int64_t n) { return n > 0 ? static_cast<size_t>(n) : 0; }
void need(size_t have, size_t want, const char* what) {
  if (have < want) throw std::invalid_argument(std::string(what) + " is smaller than its stated size");
}
}  // namespace

int32_t doCSVM(const std::vector<std::string>& fileNames, std::span<const int16_t> integerOptions,
               std::span<const int32_t> longOptions, std::span<const double> doubleOptions,
               std::span<const double> trainMatrix, std::span<double> trainTargets, std::span<double> trainOutputs,
               std::span<const double> valMatrix, std::span<const double> valTargets, std::span<double> valOutputs,
               SvmProgress progress) {
  KOR_BIND_SVM(doCSVM);
  // The option lengths must be checked before anything else, because the checks below read
  // elements of these arrays.
  need(integerOptions.size(), 8, "SvmIntegerOptions");
  need(longOptions.size(), 25, "SvmLongOptions");
  need(doubleOptions.size(), 8, "SvmDoubleOptions");
  // The first two long options are the pattern and feature counts; the third, read below, is the
  // validation pattern count.
  const int64_t n = longOptions[0], d = longOptions[1];
  need(trainMatrix.size(), count(n) * count(d), "the training matrix");
  need(trainTargets.size(), count(n), "the training targets");
  need(trainOutputs.size(), count(n), "the training outputs");
  // Only the lowest bit counts, so 1 and -1 both switch validation on. With it clear, the
  // validation spans are not checked and may be empty.
  if (integerOptions[0] & 1) {
    const int64_t nVal = longOptions[2];
    need(valMatrix.size(), count(nVal) * count(d), "the validation matrix");
    need(valOutputs.size(), count(nVal), "the validation outputs");
    if (integerOptions[1] & 1) need(valTargets.size(), count(nVal), "the validation targets");
  }
  // The pointers borrow from fileNames, which must outlive the call.
  std::vector<const char*> names;
  for (const std::string& name : fileNames) names.push_back(name.c_str());
  const int32_t nameCount = static_cast<int32_t>(names.size());
  const int32_t b8 = 8, b25 = 25;
  int32_t status = 0;
  fn(&status, names.data(), &nameCount, integerOptions.data(), &b8, longOptions.data(), &b25, doubleOptions.data(),
     &b8, trainMatrix.data(), trainTargets.data(), trainOutputs.data(), valMatrix.data(), valTargets.data(),
     valOutputs.data(), progress);
  return status;
}

std::vector<double> fSCM_ScoreUp(std::span<const double> data, int32_t n, int32_t d,
                                 std::span<const double> supportVectors, std::span<const double> normParameters,
                                 std::span<const double> coefficients, double kernelParameter, double degree,
                                 double bias, int32_t normCode, int32_t nSV, int32_t kernelKind) {
  KOR_BIND_SVM(fSCM_ScoreUp);
  need(data.size(), count(n) * count(d), "the pattern matrix");
  need(supportVectors.size(), count(nSV) * count(d), "the support vectors");
  need(coefficients.size(), count(nSV), "the coefficients");
  // Normalisation takes two numbers per feature; without it the span may be empty.
  if (normCode > 0) need(normParameters.size(), 2 * count(d), "the normalisation parameters");
  std::vector<double> outputs(count(n));
  fn(data.data(), &n, &d, outputs.data(), supportVectors.data(), normParameters.data(), coefficients.data(),
     &kernelParameter, &degree, &bias, &normCode, &nSV, &kernelKind, nullptr);
  return outputs;
}

int32_t svmdlltest() {
  KOR_BIND_SVM(svmdlltest);
  return fn();
}

void svmSetSeed(int32_t seed) {
  KOR_BIND_SVM(svmSetSeed);
  fn(&seed);
}

}  // namespace korsvm_facade
