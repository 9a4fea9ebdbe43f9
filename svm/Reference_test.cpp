// Whole jobs against scikit-learn on a small fixed set.
#include "svm/ModelFile.h"
#include "svm/korSVM.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// 24 patterns of 2 features in [-1, 1] and their classes.
const double kX[24][2] = {{0.1, 0.42},   {-0.42, 0.02}, {0.79, 0.79},   {-0.75, -0.59}, {-0.9, -0.12},
                          {-0.94, -0.09}, {0.3, -0.44},  {0.35, 0.18},   {-0.95, 0.12},  {-0.48, -0.17},
                          {-0.43, 0.39}, {-0.12, -0.69}, {0.09, 0.56},   {-0.39, -0.56}, {-0.22, 0.87},
                          {0.95, 0.34},  {0.81, 0.69},  {-0.24, -0.82}, {0.31, 0.12},   {-0.28, -0.55},
                          {-0.19, -0.06}, {-0.46, -0.42}, {-0.08, 0.72}, {0.17, -0.43}};
const int kY[24] = {1, -1, 1, -1, -1, -1, -1, 1, -1, -1, 1, -1, 1, -1, 1, 1, 1, -1, 1, -1, -1, -1, 1, 1};

// Values from scikit-learn 1.2.1 SVC(tol=1e-10, shrinking=False) on this set:
// linear with C = 2; rbf with gamma = 0.75 (the engine's gamma 1.5 over 2 features), C = 5.
// Objective = 1/2 a'Qa - sum a from dual_coef_.
struct Reference {
  // Code 0 scores with the dot product and kernelValue treats other codes as Gaussian; the linear
  // set leaves gamma at 0 because that branch never reads it.
  int kernel;
  double gamma, c, b, objective;
  int supportVectors;
  double dv[24];
};
const Reference kLinearRef = {
    0, 0, 2.0, 0.10010465697597089, -11.763549204842175, 9,
    {0.9999999956, -0.5681897563, 2.800488331, -2.184513419, -1.615974919, -1.630624384, -0.1649807482,
     1.000000029, -1.281130154, -1.000000002, 0.06034178366, -1.304150623, 1.227415402, -1.529473286,
     1.249040753, 2.283571735, 2.659574492, -1.731775316, 0.8283920775, -1.327868815, -0.322636893,
     -1.402511319, 1.221834634, -0.3651900355}};
const Reference kRbfRef = {
    1, 1.5, 5.0, 0.2934535617874245, -22.557859521460045, 7,
    {1.427818058, -0.999999747, 2.010968616, -2.008162246, -1.582812431, -1.496527101, -0.4425680848,
     1.242165669, -1.000000079, -1.615721442, 0.2926770993, -1.573730298, 1.733673722, -1.967081116,
     1.774546662, 1.77492108, 2.02592123, -1.653951444, 0.9999999703, -1.833160456, -0.7956819115,
     -1.980663053, 1.771340178, -0.7495165882}};

double kernelValue(const Reference& ref, const double* a, const double* b) {
  if (ref.kernel == 0) return a[0] * b[0] + a[1] * b[1];
  const double d0 = a[0] - b[0], d1 = a[1] - b[1];
  // gamma is divided by the 2 features here as well: for patterns 0 and 6 the squared distance is
  // 0.04 + 0.7396 = 0.7796, so the value is exp(-0.75 * 0.7796), about 0.557.
  return std::exp(-ref.gamma / 2 * (d0 * d0 + d1 * d1));
}

}  // namespace

class AgainstScikitLearn : public ::testing::TestWithParam<const Reference*> {};

// Checks one job by two routes: the decision values handed back in out, and the bias and dual
// objective rebuilt from the model file the same job wrote.
TEST_P(AgainstScikitLearn, DecisionValuesAndObjectiveMatch) {
  const Reference& ref = *GetParam();
  const int32_t n = 24, d = 2;
  std::vector<double> x(n * d), y(n), out(n);
  // The engine takes the matrix column by column, so feature 1 fills x[0..23] and feature 2 fills
  // x[24..47].
  for (int p = 0; p < n; ++p) {
    x[p] = kX[p][0];
    x[n + p] = kX[p][1];
    y[p] = kY[p];
  }
  // The zeros matter: without shuffling out[p] stays with pattern p, and without normalisation the
  // engine sees the same raw values as the reference.
  std::vector<int16_t> io(8, 0);
  std::vector<int32_t> lo(25, 0);
  std::vector<double> dbl(8, 0.0);
  lo[0] = n;
  lo[1] = d;
  lo[6] = ref.kernel;
  lo[8] = 1;
  lo[9] = 1;
  lo[10] = 4;
  dbl[0] = ref.gamma;
  dbl[1] = ref.c;
  dbl[2] = 1.0;
  dbl[3] = 0.95;
  // The process id keeps concurrent test runs from sharing a directory.
  const fs::path dir = fs::temp_directory_path() / ("korsvm_ref_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string log = (dir / "log.txt").string(), model = (dir / "model.svm").string();
  const char* names[2] = {log.c_str(), model.c_str()};
  const int32_t two = 2, b8 = 8, b25 = 25;
  int32_t status = 0;
  doCSVM(&status, names, &two, io.data(), &b8, lo.data(), &b25, dbl.data(), &b8, x.data(), y.data(), out.data(),
         nullptr, nullptr, nullptr, nullptr);
  ASSERT_EQ(status, 0);
  // The tolerance is 1e-3 absolute up to magnitude 1 and relative above it: 2.8005 may be off by
  // 0.0028, -0.165 by 0.001.
  for (int p = 0; p < n; ++p)
    EXPECT_NEAR(out[p], ref.dv[p], 1e-3 * std::max(1.0, std::abs(ref.dv[p]))) << "pattern " << p;

  korsvm::SavedModel saved;
  ASSERT_EQ(korsvm::readModelFile(model, saved).status, korsvm::ModelReadStatus::Ok);
  EXPECT_NEAR(saved.b, ref.b, 1e-3);
  // The objective from the saved coefficients y_i a_i.
  double quad = 0, sum = 0;
  for (int k = 0; k < saved.supportVectorCount(); ++k) {
    // The multipliers are not negative and the classes are +1 or -1, so the absolute value of y_i
    // a_i is a_i; the products in quad keep the signs and so give a'Qa.
    sum += std::abs(saved.coefficients[k]);
    for (int l = 0; l < saved.supportVectorCount(); ++l)
      quad += saved.coefficients[k] * saved.coefficients[l] *
              kernelValue(ref, &saved.supportVectors[k * d], &saved.supportVectors[l * d]);
  }
  EXPECT_NEAR(0.5 * quad - sum, ref.objective, 1e-6 * std::abs(ref.objective));
  EXPECT_EQ(saved.supportVectorCount(), ref.supportVectors);
  // A failed ASSERT returns earlier and leaves the log and model in place.
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(LinearAndGaussian, AgainstScikitLearn, ::testing::Values(&kLinearRef, &kRbfRef));
