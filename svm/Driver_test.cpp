#include "svm/Driver.h"
#include "svm/ModelFile.h"
#include "svm/Scoring.h"
#include "svm/korSVM.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <unistd.h>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One doCSVM call with its option arrays, all options at quiet defaults.
struct Job {
  std::vector<int16_t> io = std::vector<int16_t>(8, 0);
  std::vector<int32_t> lo = std::vector<int32_t>(25, 0);
  std::vector<double> dbl = std::vector<double>(8, 0.0);
  int32_t n = 0, d = 0;
  std::vector<double> x, y, out;
  std::vector<double> vx, vy, vout;
  std::string logPath, modelPath;
  int32_t status = 0;
  SvmProgress progress = nullptr;

  Job(int32_t n_, int32_t d_) : n(n_), d(d_), x(n_ * d_), y(n_), out(n_, -777.0) {
    const fs::path dir = fs::temp_directory_path() / ("korsvm_driver_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    logPath = (dir / "korvalen_svm.txt").string();
    modelPath = (dir / "korvalen_svm.svm").string();
    fs::remove(modelPath);
    lo[0] = n;
    lo[1] = d;
    lo[9] = 1;     // SMO
    lo[10] = 8;    // cache MB
    dbl[1] = 100;  // C
    dbl[2] = 1.0;  // ratio
    dbl[3] = 0.95;
    lo[8] = 1;     // C as given
  }
  double& at(int32_t p, int32_t f) { return x[static_cast<size_t>(f) * n + p]; }
  void run() {
    const char* names[2] = {logPath.c_str(), modelPath.c_str()};
    const int32_t count = 2, b8 = 8, b25 = 25;
    status = 0;
    doCSVM(&status, names, &count, io.data(), &b8, lo.data(), &b25, dbl.data(), &b8, x.data(), y.data(),
           out.data(), vx.empty() ? nullptr : vx.data(), vy.empty() ? nullptr : vy.data(),
           vout.empty() ? nullptr : vout.data(), progress);
  }
};

// Two clouds either side of the line x1 + x2 = 0, at least 0.5 away from it.
Job separable(int32_t n) {
  Job job(n, 2);
  for (int32_t p = 0; p < n; ++p) {
    const double u = std::sin(p * 12.9898) * 2, v = std::cos(p * 78.233) * 2;
    const double side = p % 2 ? 1.0 : -1.0;
    // Move the point along (1, 1)/sqrt 2 to a signed distance of side (0.5 + |s|).
    const double s = (u + v) / std::sqrt(2.0);
    const double move = (side * (0.5 + std::abs(s)) - s) / std::sqrt(2.0);
    job.at(p, 0) = u + move;
    job.at(p, 1) = v + move;
    job.y[p] = side > 0 ? 1.0 : 0.0;
  }
  return job;
}

}  // namespace

TEST(DoCSVM, LinearlySeparableSetIsClassifiedPerfectly) {
  for (int32_t kernel : {0, 1, 2}) {
    Job job = separable(60);
    job.lo[6] = kernel;
    job.lo[7] = 2;
    job.dbl[0] = 1.0;
    job.lo[3] = 1;
    job.run();
    ASSERT_EQ(job.status, 0) << kernel;
    for (int32_t p = 0; p < job.n; ++p)
      EXPECT_EQ(job.out[p] > 0, job.y[p] > 0) << "kernel " << kernel << " pattern " << p << " " << job.out[p];
    EXPECT_TRUE(fs::exists(job.modelPath));
  }
}

TEST(DoCSVM, RefusalsGiveTheirStatusAndLeaveOutputsAndModelFileAlone) {
  struct Case {
    const char* what;
    void (*change)(Job&);
    int32_t status;
  };
  const Case cases[] = {
      {"one pattern", [](Job& j) { j.lo[0] = 1; }, korsvm_status::kTooFewPatterns},
      {"no feature", [](Job& j) { j.lo[1] = 0; }, korsvm_status::kNoFeatures},
      {"normalisation 5", [](Job& j) { j.lo[3] = 5; }, korsvm_status::kUnknownNormalisation},
      {"normalisation -1", [](Job& j) { j.lo[3] = -1; }, korsvm_status::kUnknownNormalisation},
      {"no validation patterns", [](Job& j) { j.io[0] = 1; j.lo[2] = 0; }, korsvm_status::kNoValidationPatterns},
      {"three targets", [](Job& j) { j.y[3] = 0.5; }, korsvm_status::kWrongTargets},
      {"one target", [](Job& j) { for (double& t : j.y) t = 1.0; }, korsvm_status::kWrongTargets},
      {"k-fold type 3", [](Job& j) { j.lo[11] = 4; j.lo[14] = 5; j.lo[15] = 3; }, korsvm_status::kBadKFoldType},
      {"fewer patterns than folds", [](Job& j) { j.lo[0] = 7; j.lo[11] = 4; j.lo[14] = 10; },
       korsvm_status::kTooFewPatterns},
  };
  for (const Case& c : cases) {
    Job job = separable(20);
    c.change(job);
    job.run();
    EXPECT_EQ(job.status, c.status) << c.what;
    for (double o : job.out) ASSERT_EQ(o, -777.0) << c.what;
    EXPECT_FALSE(fs::exists(job.modelPath)) << c.what;
  }
  // The next job after a refused one starts clean and runs.
  Job job = separable(20);
  job.run();
  EXPECT_EQ(job.status, 0);
}

TEST(DoCSVM, SolverZeroAndStopRequestEndTheJobInOrder) {
  {
    Job job = separable(20);
    job.lo[9] = 0;
    job.run();
    EXPECT_NE(job.status, 0);
    EXPECT_FALSE(fs::exists(job.modelPath));
  }
  {
    // A stop at the first grid row: status 0, no model file, outputs untouched.
    Job job = separable(20);
    job.progress = [](int32_t* counter) { *counter = -1; };
    job.run();
    EXPECT_EQ(job.status, 0);
    EXPECT_FALSE(fs::exists(job.modelPath));
    for (double o : job.out) EXPECT_EQ(o, -777.0);
  }
}

TEST(DoCSVM, ShuffleReordersTargetsAndOutputsTogether) {
  Job plain = separable(30);
  plain.run();
  ASSERT_EQ(plain.status, 0);
  Job shuffled = separable(30);
  shuffled.io[2] = -1;
  const std::vector<double> before = shuffled.x;
  int32_t seed = 7;
  svmSetSeed(&seed);
  shuffled.run();
  ASSERT_EQ(shuffled.status, 0);
  EXPECT_EQ(shuffled.x, before);           // the matrix is never written
  EXPECT_NE(shuffled.y, plain.y);          // the targets came back in the new order
  for (int32_t p = 0; p < 30; ++p) EXPECT_EQ(shuffled.out[p] > 0, shuffled.y[p] > 0) << p;
}

TEST(DoCSVM, ValidationOutputsWithoutTargetsAndAStopDuringThem) {
  Job job = separable(40);
  job.lo[6] = 1;
  job.dbl[0] = 2.0;
  job.io[0] = 1;  // a validation set without targets
  job.lo[2] = 5;
  job.vx.resize(10);
  for (int p = 0; p < 5; ++p) {
    job.vx[p] = 0.4 * p - 1;
    job.vx[5 + p] = 0.3 * p;
  }
  job.vout.assign(5, -777.0);
  job.run();
  ASSERT_EQ(job.status, 0);
  // The validation values are the machine's values: the same as scoring the saved file.
  korsvm::SavedModel model;
  ASSERT_EQ(korsvm::readModelFile(job.modelPath, model).status, korsvm::ModelReadStatus::Ok);
  std::vector<double> scored(5);
  ASSERT_EQ(korsvm::scoreWithModelFile(job.modelPath, job.vx.data(), 5, 2, scored.data()).status,
            korsvm::ModelReadStatus::Ok);
  for (int p = 0; p < 5; ++p) EXPECT_NEAR(job.vout[p], scored[p], 1e-9) << p;

  // Stop at the third validation pattern: the training outputs are complete, the
  // validation outputs stop before it. The counter is counted on from the job above.
  static int32_t calls, stopAt;
  Job counting = job;
  counting.out.assign(40, -777.0);
  counting.vout.assign(5, -777.0);
  counting.progress = [](int32_t*) { ++calls; };
  calls = 0;
  counting.run();
  stopAt = calls - 2;  // the last five calls were the validation patterns
  Job stopped = job;
  stopped.out.assign(40, -777.0);
  stopped.vout.assign(5, -777.0);
  stopped.progress = [](int32_t* counter) {
    if (++calls == stopAt) *counter = -1;
  };
  calls = 0;
  stopped.run();
  EXPECT_EQ(stopped.status, 0);
  for (int p = 0; p < 40; ++p) EXPECT_EQ(stopped.out[p], counting.out[p]) << p;
  EXPECT_EQ(stopped.vout[0], counting.vout[0]);
  EXPECT_EQ(stopped.vout[1], counting.vout[1]);
  for (int p = 2; p < 5; ++p) EXPECT_EQ(stopped.vout[p], -777.0) << p;
}

// The report behind the counter: grid points and folds in order, one share of the model
// selection that never goes back and stays within the grid point named, then the decision
// values of both sets.
TEST(DoCSVM, ProgressReportsTheGridPointAndFoldOfTheWholeJob) {
  Job job = separable(60);
  job.lo[6] = 1;       // Gaussian
  job.dbl[0] = 1.0;
  job.io[7] = 1;       // model selection over C (3 steps) and gamma (2 steps)
  job.io[4] = 1;
  job.io[5] = 1;
  job.lo[18] = 3;
  job.lo[19] = 2;
  job.dbl[4] = 10;
  job.dbl[5] = 1000;
  job.dbl[6] = 0.1;
  job.dbl[7] = 10;
  job.lo[11] = 4;      // K-fold, 3 folds
  job.lo[14] = 3;
  job.io[0] = 1;       // a validation set with targets
  job.io[1] = 1;
  job.lo[2] = 6;
  job.vx.resize(12);
  job.vy.resize(6);
  for (int p = 0; p < 6; ++p) {
    job.vx[p] = p % 2 ? 1.5 : -1.5;
    job.vx[6 + p] = job.vx[p];
    job.vy[p] = p % 2 ? 1.0 : 0.0;
  }
  job.vout.assign(6, -777.0);
  static std::vector<SvmProgressReport> reports;
  reports.clear();
  job.progress = [](int32_t* counter) { reports.push_back(*reinterpret_cast<const SvmProgressReport*>(counter)); };
  job.run();
  ASSERT_EQ(job.status, 0);
  ASSERT_FALSE(reports.empty());

  std::vector<std::pair<int32_t, int32_t>> steps;  // (grid point, fold) as they start
  for (size_t i = 0; i < reports.size(); ++i) {
    const SvmProgressReport& r = reports[i];
    if (r.stage == kSvmStageModelSelection) {
      EXPECT_EQ(r.gridPoints, 6);
      EXPECT_EQ(r.repetitions, 3);
      EXPECT_EQ(r.estimate, 4);
      if (steps.empty() || steps.back() != std::make_pair(r.gridPoint, r.repetition))
        steps.emplace_back(r.gridPoint, r.repetition);
    }
    if (i > 0) {
      EXPECT_GE(r.stage, reports[i - 1].stage) << i;
      EXPECT_GE(r.percent, reports[i - 1].percent) << i;
    }
  }
  std::vector<std::pair<int32_t, int32_t>> expected;
  for (int32_t point = 1; point <= 6; ++point)
    for (int32_t fold = 0; fold <= 3; ++fold) expected.emplace_back(point, fold);
  EXPECT_EQ(steps, expected);
  // 6 x 3 folds: 18 equal parts. Grid point p of 6 is past (p - 1) / 6 and short of p / 6.
  for (const SvmProgressReport& r : reports) {
    if (r.stage == kSvmStageModelSelection && r.repetition > 0) {
      EXPECT_EQ(r.percent, (100 * ((r.gridPoint - 1) * 3 + r.repetition - 1)) / 18);
    }
    if (r.stage == kSvmStageModelSelection && r.gridPoint > 0) {
      EXPECT_GE(r.percent, 100 * (r.gridPoint - 1) / 6) << r.gridPoint;
      EXPECT_LT(r.percent, (100 * r.gridPoint + 5) / 6) << r.gridPoint;
    }
  }
  EXPECT_EQ(reports.front().percent, 0);
  EXPECT_EQ(reports.back().stage, kSvmStageValidationOutputs);
  EXPECT_EQ(reports.back().percent, 99) << "the last value is still to be worked out";
}
