/*
 * Pins the exact text of model files, the way back through scoring, and the messages for broken
 * files. The layout tests take a small job from handMadeJob, write it and compare every line. The
 * round trips score a written file, once against the bias alone and once against the outputs of
 * whole doCSVM jobs. Bad files are judged by a phrase in the message and by outputs that must keep
 * their preset values. The last test calls fSCM_ScoreUp directly, without a file.
 */
#include "svm/ModelFile.h"
#include "svm/Scoring.h"
#include "svm/korSVM.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

using namespace korsvm;
namespace fs = std::filesystem;

namespace {

// The process number keeps test programs running side by side apart. Repeated calls are fine,
// since create_directories accepts an existing directory.
fs::path scratch() {
  const fs::path dir = fs::temp_directory_path() / ("korsvm_model_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  return dir;
}

std::string readText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Splits only at CR LF, so a lone LF would stay inside an element and fail the comparison. The
// closing CR LF adds no empty element.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find("\r\n", start);
    out.push_back(text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 2;
  }
  return out;
}

// A hand-made job: 4 patterns of 2 features, multipliers given.
SvmJob handMadeJob(int32_t kernel, int32_t normalisation, std::vector<double> alpha) {
  SvmJob job;
  job.settings.n = 4;
  job.settings.d = 2;
  job.settings.kernel = kernel;
  job.settings.normalisation = normalisation;
  // Values lie pattern by pattern: the first is (0.5, -1), the fourth (1e-20, 3).
  job.data.train = {0.5, -1, 1, 0.25, -0.75, 0.125, 1e-20, 3};
  job.data.targets = {1, -1, 1, -1};
  job.data.scale = {2, 0.5};
  job.data.offset = {-1, 0.25};
  job.final.present = true;
  job.final.gamma = 0.8;
  job.final.degree = 3;
  job.final.single.patterns = {0, 1, 2, 3};
  job.final.single.alpha = std::move(alpha);
  job.final.single.b = -0.375;
  job.modelPath = (scratch() / "hand.svm").string();
  return job;
}

}  // namespace

TEST(WriteModelFile, LinearMachineWithThreeSupportVectorsHasTwelveLines) {
  SvmJob job = handMadeJob(kLinear, kNoNormalisation, {0.5, 0.25, 0.0, 0.25});
  ASSERT_TRUE(writeModelFile(job));
  const std::vector<std::string> got = lines(readText(job.modelPath));
  // The third multiplier is 0, so the pattern numbers go from 2 to 4 and three vectors follow.
  // Targets of -1 turn the multipliers 0.25 into coefficients -0.25, and the final 0 is the
  // normalisation code.
  const std::vector<std::string> expected = {" 0", " 0", " -0.375", " 3", " 1 0.5", " 2 -0.25", " 4 -0.25", " 2",
                                             " 0.5 -1", " 1 0.25", " 1e-20 3", " 0"};
  EXPECT_EQ(got, expected);
  EXPECT_FALSE(fs::exists(job.modelPath + ".tmp"));
}

TEST(WriteModelFile, GaussianMachineAddsGammaAndTheNormalisation) {
  SvmJob job = handMadeJob(kGaussian, kMeanSdSaturated, {0.0, 1.0, 1.0, 0.0});
  ASSERT_TRUE(writeModelFile(job));
  const std::vector<std::string> got = lines(readText(job.modelPath));
  // The record "2 -1" occurs twice: first as pattern 2 with coefficient -1, later as scale 2 and
  // offset -1 of the first feature. The 3 and 2 just before the latter are the normalisation code
  // and the number of parameters per feature.
  const std::vector<std::string> expected = {" 1",   " 1",         " 0.8", " -0.375", " 2", " 2 -1", " 3 1", " 2",
                                             " 1 0.25", " -0.75 0.125", " 3", " 2",     " 2 -1", " 0.5 0.25"};
  EXPECT_EQ(got, expected);
}

TEST(WriteModelFile, FoldMachinesFollowTheFirstMachineInTheirLayout) {
  SvmJob job = handMadeJob(kPolynomial, kNoNormalisation, {});
  job.final.folded = true;
  job.final.foldType = kFoldVoting;
  // K = 2 over 4 patterns: fold 1 trains on 3, 4; fold 2 on 1, 2.
  job.final.folds = {Machine{{2, 3}, {0.5, 0.5}, 0.125}, Machine{{0, 1}, {0.0, 2.0}, -2.5}};
  ASSERT_TRUE(writeFoldModelsFile(job));
  const std::vector<std::string> got = lines(readText(job.modelPath));
  // After the normalisation code 0 come the second machine's bias -2.5, the fold type, K = 2, and
  // one support vector with its record "2 -2". The next 2 is the machine number, followed by the
  // vector.
  const std::vector<std::string> expected = {" 2", " 1", " 3", " 0.125", " 2", " 3 0.5", " 4 -0.5", " 2",
                                             " -0.75 0.125", " 1e-20 3", " 0", " -2.5", " 2", " 2",
                                             " 1", " 2 -2", " 2", " 1 0.25"};
  EXPECT_EQ(got, expected);
}

TEST(ModelNumber, KeepsFifteenSignificantDigitsWithAPoint) {
  EXPECT_EQ(modelNumber(0.1), "0.1");
  EXPECT_EQ(modelNumber(1.0 / 3), "0.333333333333333");
  // Exponent 17 is beyond what 15 digits can show in plain notation, so the result is scientific,
  // and the digits after ...345 round it up to ...346.
  EXPECT_EQ(modelNumber(-123456789012345678.0), "-1.23456789012346e+17");
  EXPECT_EQ(std::stod(modelNumber(std::numbers::pi)), 3.14159265358979);
}

// A machine whose every multiplier is 0 is the constant machine b: written, read back, scored.
TEST(ModelFileRoundTrip, MachineWithoutSupportVectorsIsAValidConstant) {
  SvmJob job = handMadeJob(kGaussian, kMinMax, {0, 0, 0, 0});
  ASSERT_TRUE(writeModelFile(job));
  SavedModel model;
  ASSERT_EQ(readModelFile(job.modelPath, model).status, ModelReadStatus::Ok);
  EXPECT_EQ(model.supportVectorCount(), 0);
  EXPECT_EQ(model.d, 2);
  const double raw[4] = {1, 2, 3, 4};
  double out[2] = {0, 0};
  ASSERT_EQ(scoreWithModelFile(job.modelPath, raw, 2, 2, out).status, ModelReadStatus::Ok);
  // With no support vectors the sum is empty and only the bias remains. -0.375 is exact in binary
  // and survives the text, so equality can be asked for.
  EXPECT_EQ(out[0], -0.375);
  EXPECT_EQ(out[1], -0.375);
}

// A job's model file, scored from the raw patterns, gives the job's own training outputs.
TEST(ModelFileRoundTrip, ScoringTheSavedMachineReproducesTheTrainingOutputs) {
  for (int32_t kernel : {0, 1, 2}) {
    for (int32_t normalisation : {0, 1, 2, 3, 4}) {
      const int32_t n = 40, d = 3;
      std::vector<double> x(n * d), y(n), out(n);
      for (int p = 0; p < n; ++p) {
        // The features lie one after another, n values each, so feature f of pattern p is at f * n
        // + p, unlike the hand-made training data.
        for (int f = 0; f < d; ++f) x[f * n + p] = 10 * std::sin(p * 1.37 + f * 2.1) + f;
        y[p] = x[p] + x[n + p] > 1 ? 1 : 0;
      }
      std::vector<int16_t> io(8, 0);
      std::vector<int32_t> lo(25, 0);
      std::vector<double> dbl(8, 0.0);
      lo[0] = n;
      lo[1] = d;
      lo[3] = normalisation;
      lo[4] = 2;
      lo[5] = 6;
      lo[6] = kernel;
      lo[7] = 3;
      lo[8] = 1;
      lo[9] = 1;
      lo[10] = 2;
      dbl[0] = 0.7;
      dbl[1] = 10;
      dbl[2] = 1;
      const std::string log = (scratch() / "job.txt").string(), model = (scratch() / "job.svm").string();
      const char* names[2] = {log.c_str(), model.c_str()};
      const int32_t two = 2, b8 = 8, b25 = 25;
      int32_t status = 0;
      doCSVM(&status, names, &two, io.data(), &b8, lo.data(), &b25, dbl.data(), &b8, x.data(), y.data(),
             out.data(), nullptr, nullptr, nullptr, nullptr);
      ASSERT_EQ(status, 0);
      std::vector<double> scored(n, 0.0);
      ASSERT_EQ(scoreWithModelFile(model, x.data(), n, d, scored.data()).status, ModelReadStatus::Ok);
      // The file holds 15 digits, so the scores agree only closely. The tolerance is relative
      // above 1 and absolute below: an output of 50 may be off by 5e-8, one of 0.2 by 1e-9.
      for (int p = 0; p < n; ++p)
        EXPECT_NEAR(scored[p], out[p], 1e-9 * std::max(1.0, std::abs(out[p])))
            << "kernel " << kernel << " normalisation " << normalisation << " pattern " << p;
    }
  }
}

TEST(ReadModelFile, MalformedFileNamesTheFaultAndLeavesTheOutputsAlone) {
  struct Case { const char* text; const char* mentions; };
  // Each text is paired with a phrase its message must contain. The count 99999 is refused by
  // arithmetic before anything is sized: two tokens remain, enough for one support vector.
  const Case cases[] = {
      {"", "line 1"},
      {" 0\r\n 0\r\n 0.5\r\n 2\r\n 1 1.0\r\n", "ends before"},
      {" 1\r\n 1\r\n abc\r\n", "'abc' is not a number"},
      {" 0\r\n 1\r\n", "number of kernel parameters"},
      {" 4\r\n", "kernel kind"},
      {" 0\r\n 0\r\n 0.5\r\n 1\r\n 1 1.0\r\n 1\r\n 2.0\r\n 7\r\n", "normalisation code"},
      {" 0\r\n 0\r\n 0.5\r\n 99999\r\n 1 1.0\r\n", "99999 support vectors"},
      {" 0\r\n 0\r\n 0.5\r\n 1\r\n 1 1.0\r\n 2\r\n", "values of its 1 support vectors"},
      {" 0\r\n 0\r\n 0.5\r\n 1\r\n 1.5 1.0\r\n", "whole number"},
      {" 0\r\n 0\r\n 0.5\r\n 0\r\n 2\r\n 1\r\n 2\r\n 1 0\r\n", "normalisation parameters"},
      {" 0\r\n 0\r\n nan\r\n 0\r\n 1\r\n 0\r\n", "not a number"},
  };
  const fs::path path = scratch() / "bad.svm";
  for (const Case& c : cases) {
    std::ofstream(path, std::ios::binary) << c.text;
    // The preset -7 reveals any write to the outputs when the file is refused.
    double out[2] = {-7, -7};
    const double raw[2] = {1, 2};
    const ModelReadResult r = scoreWithModelFile(path.string(), raw, 2, 1, out);
    EXPECT_EQ(r.status, ModelReadStatus::Malformed) << c.text;
    EXPECT_NE(r.message.find(c.mentions), std::string::npos) << r.message;
    EXPECT_EQ(out[0], -7);
    EXPECT_EQ(out[1], -7);
  }
  double out[1] = {-7};
  const double raw[1] = {0};
  EXPECT_EQ(scoreWithModelFile((scratch() / "missing.svm").string(), raw, 1, 1, out).status,
            ModelReadStatus::CannotOpen);
  EXPECT_EQ(out[0], -7);
  // The right file for the wrong number of inputs.
  std::ofstream(path, std::ios::binary) << " 0\r\n 0\r\n 0.5\r\n 0\r\n 3\r\n 0\r\n";
  // The file is well formed but announces 3 features, while the call passes 1.
  EXPECT_EQ(scoreWithModelFile(path.string(), raw, 1, 1, out).status, ModelReadStatus::Malformed);
  EXPECT_EQ(out[0], -7);
}

TEST(FScmScoreUp, EdgeCasesOfTheExport) {
  const double data[2] = {0.3, -0.4};  // 2 patterns, 1 feature
  const double sv[2] = {0.3, 1.0};
  const double norm[2] = {5, 5};       // not read with code 0
  const double coef[2] = {2.5, -1.0};
  const double gamma = 1.0, degree = 2, bias = 0.25;
  const int32_t n = 2, d = 1, code = 0, two = 2;
  double out[2] = {0, 0};
  // Gaussian: pattern 1 equals support vector 1 and gets its coefficient as its term.
  const int32_t gaussian = 1;
  fSCM_ScoreUp(data, &n, &d, out, sv, norm, coef, &gamma, &degree, &bias, &code, &two, &gaussian, nullptr);
  // Pattern 1 is 0.3: distance 0 gives 2.5 * 1, and distance 0.7 to the second vector gives -1 *
  // exp(-0.49). The bias adds 0.25. With one feature, dividing gamma by d changes nothing.
  EXPECT_DOUBLE_EQ(out[0], 2.5 - std::exp(-0.49) + 0.25);
  // An unknown kernel kind adds nothing.
  const int32_t unknown = 5;
  fSCM_ScoreUp(data, &n, &d, out, sv, norm, coef, &gamma, &degree, &bias, &code, &two, &unknown, nullptr);
  EXPECT_EQ(out[0], 0.25);
  EXPECT_EQ(out[1], 0.25);
  // n = 0 writes nothing.
  const int32_t none = 0;
  // A preset value that differs from the earlier results, so any write would show.
  out[0] = -9;
  fSCM_ScoreUp(data, &none, &d, out, sv, norm, coef, &gamma, &degree, &bias, &code, &two, &gaussian, nullptr);
  EXPECT_EQ(out[0], -9);
}
