// Whole jobs against LIBSVM's svm-train on the same normalised data and parameters.
#include "svm/ModelFile.h"
#include "svm/korSVM.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// 60 raw patterns of 3 features on different scales, and their classes.
const double kX[60][3] = {
    {0.37, 0.47, 106.99}, {3.66, -2.54, 150.74}, {3.24, -1.79, 165.09}, {8.27, -2.01, 122.32},
    {6.27, 4.58, 157.71}, {0.47, 3.87, 128.96}, {1.44, -2.06, 130.85}, {5.82, 2.11, 137.24},
    {5.48, -2.5, 105.96}, {4.28, -0.49, 158.56}, {4.53, -0.6, 179.44}, {5.74, 1.2, 187.51},
    {7.29, -0.7, 198.02}, {7.57, -1.78, 148.9}, {0.39, 2.35, 176.46}, {3.14, 2.56, 159.44},
    {5.8, 0.65, 184.0}, {6.64, -2.51, 170.15}, {6.47, 4.94, 182.19}, {6.69, -2.82, 146.17},
    {1.68, -2.06, 105.9}, {2.48, 0.13, 187.14}, {0.81, 0.59, 154.94}, {8.64, -0.77, 141.53},
    {3.59, 4.07, 195.77}, {2.32, -1.13, 148.5}, {5.89, -0.9, 100.41}, {5.66, 4.62, 169.05},
    {5.15, 1.94, 167.62}, {7.8, 4.0, 179.79}, {3.92, 0.19, 110.35}, {0.67, -1.33, 116.23},
    {3.4, -2.58, 100.02}, {3.64, -2.8, 187.43}, {6.14, -1.81, 125.23}, {1.23, 3.79, 199.31},
    {4.66, 0.87, 108.59}, {2.65, 3.63, 116.14}, {0.23, 4.61, 152.83}, {0.27, 1.22, 197.85},
    {8.63, 2.57, 126.11}, {7.72, 1.26, 177.91}, {3.3, -1.22, 181.15}, {8.06, 3.55, 173.99},
    {2.27, 1.14, 135.56}, {2.79, -0.93, 169.25}, {9.57, 0.58, 193.7}, {3.65, -1.24, 122.68},
    {1.97, -1.37, 162.41}, {4.79, 2.22, 179.96}, {0.85, 2.28, 190.98}, {4.78, -1.57, 178.91},
    {3.33, 3.41, 197.17}, {9.47, 2.8, 117.0}, {1.27, -1.79, 190.49}, {8.27, 4.84, 165.73},
    {3.5, 1.39, 113.1}, {6.5, 1.21, 193.36}, {4.34, 3.97, 182.62}, {2.93, -1.08, 158.64},
};
const int kY[60] = {
    1, -1, -1, -1, -1, 1, -1, -1, -1, -1, -1, -1, -1, -1, 1, -1, -1, -1, 1, -1,
    -1, -1, 1, -1, 1, -1, -1, 1, 1, 1, -1, 1, -1, -1, -1, 1, 1, 1, 1, 1,
    1, 1, -1, 1, 1, -1, 1, -1, 1, -1, 1, -1, -1, 1, -1, 1, 1, -1, 1, -1,
};

// The reference runs: LIBSVM 3.24 svm-train (Debian libsvm-tools) on the job's normalised
// patterns written with 17 digits, with the same tolerance 0.001 and no shrinking. The
// kernel is the engine's: Gaussian -g = gamma / 3 features; the normalised polynomial of
// degree 3 with c = 3 as a precomputed kernel (-t 4). The class bounds C sqrt(rho) and
// C / sqrt(rho) come from -c C -w1 sqrt(rho) -w-1 1/sqrt(rho); the ratios are chosen so
// that the weights are exact in single precision, as svm-train keeps them. The linear case
// runs on the mean / sd normalisation with k = 2, the others on [min, max] to [-1, 1]. Bias b = -rho,
// objective 1/2 a'Qa - sum a and the decision values of the 60 patterns are worked out
// from the model file's coefficients; support vectors are counted from 0.
struct Case {
  const char* name;
  int kernel, normalisation;
  double gamma;
  int degree;
  double c, ratio, b, objective;
  std::vector<int> supportVectors;
  std::vector<double> dv;
};

// svm-train -s 0 -t 0 -c 10 -w1 0.5 -w-1 2 -e 0.001 -h 0 linear.txt (129 iterations).
const Case kLinearCase = {
    "linear", 0, 2, 0.0, 0, 10.0, 0.25, -1.1578988669244943, -246.35822151264665,
    {0, 4, 5, 7, 14, 15, 18, 20, 21, 22, 24, 27, 28, 29, 30, 31, 35, 36, 37, 39, 40, 41, 43, 44, 46, 48, 49, 50, 52, 53, 55, 56, 58},
    {0.1132806146, -1.922874611, -1.663546002, -2.822515227, -0.4812576708, 1.000471484,
      -1.076362766, -1.000427978, -2.140808607, -1.505688124, -1.722990545, -1.539788893,
      -2.589250623, -2.716488629, 0.2905909607, -0.2780852067, -1.703733309, -2.812426028,
      -0.5621791435, -2.785294057, -0.9995267843, -1.000516066, -0.2365330075, -2.650328976,
      -0.1410669098, -1.125086862, -1.730036565, -0.3712725591, -1.045773893, -1.187808566,
      -0.9315275694, -0.5673721196, -1.580749717, -2.203390496, -2.21359046, 0.3787977614,
      -0.910198503, 0.4218696722, 1.15548526, -0.1427594328, -1.541873825, -1.991999363,
      -1.59592089, -1.361339618, -0.3464456493, -1.305360388, -2.778435051, -1.365679614,
      -1.183872226, -0.9344238746, 0.06565260643, -2.082181933, -0.2814302881, -1.642965066,
      -1.284600415, -0.9769115486, -0.4696213133, -1.771001699, -0.2962602575, -1.328501447}};
// svm-train -s 0 -t 2 -g 0.5 -c 4 -w1 2 -w-1 0.5 -e 0.001 -h 0 gaussian.txt (37 iterations).
const Case kGaussianCase = {
    "gaussian", 1, 1, 1.5, 0, 4.0, 4.0, 0.53348713669226733, -71.530270313939994,
    {4, 6, 7, 9, 11, 12, 15, 16, 20, 21, 23, 24, 25, 26, 28, 30, 31, 32, 36, 39, 41, 45, 46, 47, 48, 49, 52, 54, 57, 59},
    {2.052920802, -1.773831973, -1.404975958, -1.533240551, 1.649885865, 2.000987501,
      -0.02169015811, 1.392073946, -1.729129596, -0.796587137, -1.194944879, 0.1473751324,
      -0.8084569129, -1.507220671, 1.538741576, 1.302704098, -0.1889606037, -2.023582053,
      1.477130194, -2.236753238, 0.0949427828, -0.3174474752, 1.314001762, -0.4937853073,
      0.9996653103, -0.2985396621, -0.6200011259, 1.497960389, 0.8833024275, 1.857702333,
      0.664403527, 1.000167418, -1.000367916, -1.93524504, -1.686956047, 1.212300579,
      1.000167277, 2.077798437, 1.606305158, 1.000037812, 1.51355555, 0.9722816881,
      -1.315592632, 1.963111122, 1.422519898, -0.7893232772, 1.000329867, -0.6052041358,
      -0.4806702848, 0.7621503795, 1.180045083, -1.798095813, 0.8679030953, 1.361573394,
      -0.5950657273, 1.833484473, 1.573859636, 0.2667984495, 1.192292804, -0.7688679317}};
// svm-train -s 0 -t 4 -c 8 -w1 1 -w-1 1 -e 0.001 -h 0 polynomial.txt (112 iterations).
const Case kPolynomialCase = {
    "polynomial", 2, 1, 0.0, 3, 8.0, 1.0, 1.3839027389964464, -153.18504470171013,
    {4, 6, 7, 11, 12, 15, 20, 21, 23, 24, 27, 28, 30, 31, 36, 39, 40, 41, 44, 46, 48, 49, 52, 54, 56, 57, 58},
    {2.122719672, -2.888420194, -2.431760328, -1.783915638, 1.08954823, 3.593155902,
      -0.9789611909, 0.04764570004, -2.367049813, -2.257279908, -2.243911957, -1.000229246,
      -0.9994001308, -2.180001714, 1.999393949, 0.7493423041, -1.382058133, -2.551927816,
      1.149045825, -2.924598522, -0.70010932, -0.9446177527, 1.168573368, -1.000210094,
      0.8340470676, -1.34265853, -1.219377287, 0.9999301736, -0.6093315808, 1.200290496,
      -0.1914587618, 0.3534944293, -1.750021089, -2.419269696, -2.575222792, 1.544611301,
      0.1799780079, 2.677704588, 3.335921804, 1.000584442, 0.9998495032, -0.1684526123,
      -2.098413366, 1.126995486, 0.9445580688, -1.756211228, 0.9999293929, -1.704448055,
      -1.3550717, -0.4213251081, 1.291596605, -2.624992316, 0.5708902732, 1.356495967,
      -1.000382384, 1.542224494, 0.999930046, -0.6419812815, 0.7203012264, -1.897209542}};

double kernelValue(const Case& ref, const double* a, const double* b) {
  const int d = 3;
  double ab = 0, aa = 0, bb = 0, dist = 0;
  for (int j = 0; j < d; ++j) {
    ab += a[j] * b[j];
    aa += a[j] * a[j];
    bb += b[j] * b[j];
    dist += (a[j] - b[j]) * (a[j] - b[j]);
  }
  if (ref.kernel == 0) return ab;
  if (ref.kernel == 1) return std::exp(-ref.gamma / d * dist);
  return std::pow(ab + d, ref.degree) / std::sqrt(std::pow(aa + d, ref.degree) * std::pow(bb + d, ref.degree));
}

std::string caseName(const ::testing::TestParamInfo<const Case*>& info) { return info.param->name; }

}  // namespace

class AgainstSvmTrain : public ::testing::TestWithParam<const Case*> {};

TEST_P(AgainstSvmTrain, SameOptimumDecisionValuesAndSupportVectors) {
  const Case& ref = *GetParam();
  const int32_t n = 60, d = 3;
  std::vector<double> x(n * d), y(n), out(n);
  for (int p = 0; p < n; ++p) {
    for (int j = 0; j < d; ++j) x[j * n + p] = kX[p][j];
    y[p] = kY[p];
  }
  std::vector<int16_t> io(8, 0);
  std::vector<int32_t> lo(25, 0);
  std::vector<double> dbl(8, 0.0);
  lo[0] = n;
  lo[1] = d;
  lo[3] = ref.normalisation;
  lo[4] = 2;  // k of the mean / sd normalisation
  lo[6] = ref.kernel;
  lo[7] = ref.degree;
  lo[8] = 1;
  lo[9] = 1;
  lo[10] = 4;
  dbl[0] = ref.gamma;
  dbl[1] = ref.c;
  dbl[2] = ref.ratio;
  dbl[3] = 0.95;
  const fs::path dir = fs::temp_directory_path() / ("korsvm_libsvm_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string log = (dir / "log.txt").string(), model = (dir / "model.svm").string();
  const char* names[2] = {log.c_str(), model.c_str()};
  const int32_t two = 2, b8 = 8, b25 = 25;
  int32_t status = 0;
  doCSVM(&status, names, &two, io.data(), &b8, lo.data(), &b25, dbl.data(), &b8, x.data(), y.data(), out.data(),
         nullptr, nullptr, nullptr, nullptr);
  ASSERT_EQ(status, 0);
  // Each solver stops once no pair violates the optimality conditions by 0.001, which
  // leaves a decision value up to about 0.001 from the exact optimum (svm-train's own run
  // with -e 1e-9 moves its values by up to 1.4e-3): the two may differ by twice that.
  for (int p = 0; p < n; ++p)
    EXPECT_NEAR(out[p], ref.dv[p], 2e-3 * std::max(1.0, std::abs(ref.dv[p]))) << "pattern " << p;

  korsvm::SavedModel saved;
  ASSERT_EQ(korsvm::readModelFile(model, saved).status, korsvm::ModelReadStatus::Ok);
  fs::remove_all(dir);
  EXPECT_NEAR(saved.b, ref.b, 1e-3 * std::max(1.0, std::abs(ref.b)));
  // The dual objective from the saved coefficients y_i a_i and normalised vectors.
  const int count = saved.supportVectorCount();
  double quad = 0, sum = 0;
  for (int k = 0; k < count; ++k) {
    sum += std::abs(saved.coefficients[k]);
    for (int l = 0; l < count; ++l)
      quad += saved.coefficients[k] * saved.coefficients[l] *
              kernelValue(ref, &saved.supportVectors[k * d], &saved.supportVectors[l * d]);
  }
  EXPECT_NEAR(0.5 * quad - sum, ref.objective, 1e-6 * std::abs(ref.objective));

  // The same support vectors, but for at most two on the margin (|f| = 1 there, where a
  // multiplier may stop at 0 or just above it).
  std::set<int> ours, theirs(ref.supportVectors.begin(), ref.supportVectors.end());
  for (int32_t number : saved.patternNumbers) ours.insert(number - 1);
  std::vector<int> differing;
  std::set_symmetric_difference(ours.begin(), ours.end(), theirs.begin(), theirs.end(), std::back_inserter(differing));
  EXPECT_LE(differing.size(), 2u);
  for (int p : differing) EXPECT_NEAR(std::abs(ref.dv[p]), 1.0, 1e-2) << "pattern " << p << " is off the margin";
}

INSTANTIATE_TEST_SUITE_P(EveryKernel, AgainstSvmTrain,
                         ::testing::Values(&kLinearCase, &kGaussianCase, &kPolynomialCase), caseName);
