#include "svm/Grid.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>

using namespace korsvm;

namespace {
void expectValues(const std::vector<double>& actual, const std::vector<double>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_NEAR(actual[i], expected[i], 1e-12 * expected[i]) << "value " << i + 1;
}
}  // namespace

TEST(GridAxis, GeometricAndLinearSpacing) {
  expectValues(ascendingGrid(10, 1e5, 5, false), {10, 100, 1000, 10000, 100000});
  expectValues(ascendingGrid(10, 100, 4, true), {10, 40, 70, 100});
  expectValues(descendingGrid(0.01, 100, 3, false), {100, 1, 0.01});
  expectValues(descendingGrid(1, 4, 4, true), {4, 3, 2, 1});
  // The ends are the range's own numbers, not the product of the ratio.
  const std::vector<double> wide = ascendingGrid(10, 1e12, 7, false);
  EXPECT_EQ(wide.front(), 10.0);
  EXPECT_EQ(wide.back(), 1e12);
}

TEST(GridAxis, DegreesRunDownAndRoundHalvesAway) {
  EXPECT_EQ(degreeGrid(2, 10, 4), (std::vector<int32_t>{10, 7, 5, 2}));
  EXPECT_EQ(degreeGrid(2, 10, 9), (std::vector<int32_t>{10, 9, 8, 7, 6, 5, 4, 3, 2}));
  // 2 + 1 x 3/2 = 3.5 rounds to 4.
  EXPECT_EQ(degreeGrid(2, 5, 3), (std::vector<int32_t>{5, 4, 2}));
  // Coinciding values stay, each a row of its own.
  EXPECT_EQ(degreeGrid(2, 3, 3), (std::vector<int32_t>{3, 3, 2}));
}

TEST(GridRows, CChangesSlowestAndGammaFastest) {
  GridAxes axes;
  axes.c = ascendingGrid(10, 1e5, 6, false);
  axes.gamma = descendingGrid(0.001, 1000, 10, false);
  axes.degree = {3};
  ASSERT_EQ(axes.rowCount(), 60);
  struct Case { int row; size_t c, gamma; };
  for (const Case& k : {Case{1, 0, 0}, Case{10, 0, 9}, Case{11, 1, 0}, Case{37, 3, 6}, Case{60, 5, 9}}) {
    const GridPoint p = axes.point(k.row);
    EXPECT_EQ(p.c, axes.c[k.c]) << "row " << k.row;
    EXPECT_EQ(p.gamma, axes.gamma[k.gamma]) << "row " << k.row;
    EXPECT_EQ(p.degree, 3);
  }
  EXPECT_EQ(axes.point(1).c, 10.0);       // smallest C
  EXPECT_EQ(axes.point(1).gamma, 1000.0); // largest gamma
  EXPECT_EQ(axes.point(10).gamma, 0.001);
}

TEST(GridRows, DegreeWithCAndSingleRow) {
  GridAxes axes{{1, 2}, {0.5}, degreeGrid(2, 10, 4)};
  ASSERT_EQ(axes.rowCount(), 8);
  EXPECT_EQ(axes.point(4).degree, 2);
  EXPECT_EQ(axes.point(4).c, 1.0);
  EXPECT_EQ(axes.point(5).degree, 10);
  EXPECT_EQ(axes.point(5).c, 2.0);
  GridAxes one{{5}, {0.25}, {3}};
  ASSERT_EQ(one.rowCount(), 1);
  EXPECT_EQ(one.point(1).c, 5.0);
  EXPECT_EQ(one.point(1).gamma, 0.25);
}

TEST(BestRow, LowerPiThenLowerCorrThenEarlierRow) {
  struct Case { double pi, corr, bestPi, bestCorr; bool wins; };
  const Case cases[] = {
      {0.2, 0.5, 0.3, 0.1, true},    // lower PI wins whatever its CORR
      {0.3, 0.1, 0.3, 0.2, true},    // equal PI, lower CORR
      {0.3, 0.2, 0.3, 0.2, false},   // a tie in both keeps the earlier row
      {0.3, 0.3, 0.3, 0.2, false},
      {0.4, 0.0, 0.3, 0.2, false},
      {DBL_MAX, 1.0, DBL_MAX, 1.0, false},   // every row vacuous: the first stays
      {0.9, 0.0, DBL_MAX, 1.0, true},
      {std::nan(""), 0.0, 0.5, 0.1, false},  // a bound that is not a number never wins
      {0.5, 0.1, std::nan(""), 0.0, true},   // nor keeps its place
  };
  for (const Case& c : cases)
    EXPECT_EQ(isNewBest(false, c.pi, c.corr, c.bestPi, c.bestCorr), c.wins) << c.pi << " " << c.corr;
  EXPECT_TRUE(isNewBest(true, 5.0, 5.0, 0.0, 0.0));
}

// --- The model selection inside a job -----------------------------------------------------

#include "svm/Decision.h"
#include "svm/Driver.h"
#include "svm/Training.h"
#include "svm/WorkerPool.h"
#include "svm/korSVM.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {
namespace fs = std::filesystem;

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

fs::path scratchFolder(const char* name) {
  const fs::path dir = fs::temp_directory_path() / ("korsvm_grid_" + std::to_string(::getpid()) + "_" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// Two overlapping clouds in two features, so that the rows of a grid differ.
void noisyClouds(int32_t n, std::vector<double>& pointsByPattern, std::vector<double>& targets) {
  pointsByPattern.clear();
  targets.clear();
  for (int32_t p = 0; p < n; ++p) {
    const double side = p % 3 == 0 ? 1.0 : -1.0;
    pointsByPattern.push_back(side * 0.6 + std::sin(p * 12.9898) * 0.9);
    pointsByPattern.push_back(side * 0.4 + std::cos(p * 78.233) * 0.9);
    targets.push_back(side);
  }
}

struct RecordedRow {
  int32_t row;
  double c, gamma, train, corr, conf, pi;
  std::string modelFileBefore;  // the model file as the row found it
};

struct RecordingLog : SvmLogSink {
  std::string modelPath;
  std::vector<RecordedRow> rows;
  void tableRow(int32_t row, int32_t, bool, bool, bool, double c, double gamma, int32_t, double train,
                double corr, double conf, double pi) override {
    rows.push_back({row, c, gamma, train, corr, conf, pi, readAll(modelPath)});
  }
};
}  // namespace

TEST(ModelSelection, ModelFileIsRewrittenOnEveryNewBestRowAndHoldsTheBestMachine) {
  const fs::path dir = scratchFolder("rewrite");
  for (int32_t estimate : {kTrainingSet, kLeaveOneOut, kKFold}) {
    RecordingLog log;
    SvmJob job;
    job.modelPath = log.modelPath = (dir / "korvalen_svm.svm").string();
    fs::remove(job.modelPath);
    job.log = &log;
    Settings& s = job.settings;
    s.n = s.nGiven = 24;
    s.d = 2;
    s.kernel = kGaussian;
    s.cScaling = 1;
    s.cacheMB = 4;
    s.confidence = 0.9;
    s.estimate = estimate;
    s.folds = 4;
    s.foldType = kFoldAverage;
    s.modelSelection = s.searchC = s.searchGamma = true;
    s.cMin = 0.01;
    s.cMax = 100;
    s.cSteps = 3;
    s.gammaMin = 0.1;
    s.gammaMax = 10;
    s.gammaSteps = 3;
    noisyClouds(s.n, job.data.train, job.data.targets);
    for (int32_t i = 0; i < s.n; ++i) (job.data.targets[i] > 0 ? job.data.positives : job.data.negatives).push_back(i);

    runModelSelection(job);
    ASSERT_EQ(log.rows.size(), 9u) << estimate;
    const std::string finalFile = readAll(job.modelPath);

    // Replay the rule over the recorded rows: the file changes exactly after each new best.
    size_t best = 0;
    for (size_t r = 0; r < log.rows.size(); ++r) {
      const bool newBest = r == 0 || log.rows[r].pi < log.rows[best].pi ||
                           (log.rows[r].pi == log.rows[best].pi && log.rows[r].corr < log.rows[best].corr);
      if (newBest) best = r;
      const std::string& after = r + 1 < log.rows.size() ? log.rows[r + 1].modelFileBefore : finalFile;
      EXPECT_EQ(after != log.rows[r].modelFileBefore, newBest) << "estimate " << estimate << " row " << r + 1;
      EXPECT_DOUBLE_EQ(log.rows[r].conf, log.rows[r].pi - log.rows[r].corr);
    }
    EXPECT_TRUE(log.rows[0].modelFileBefore.empty());
    EXPECT_EQ(job.best.c, log.rows[best].c) << estimate;
    EXPECT_EQ(job.best.gamma, log.rows[best].gamma) << estimate;
    EXPECT_EQ(job.best.pi, log.rows[best].pi);
    EXPECT_EQ(job.best.rowCount, 9);
    EXPECT_EQ(job.final.gamma, log.rows[best].gamma);
    // Rows run with C slowest and gamma from the largest down.
    EXPECT_EQ(log.rows[0].c, 0.01);
    EXPECT_EQ(log.rows[0].gamma, 10.0);
    EXPECT_EQ(log.rows[2].gamma, 0.1);
    EXPECT_EQ(log.rows[3].c, 1.0);
    // The Gaussian model file names the best row's gamma on its third line.
    std::istringstream lines(finalFile);
    std::string kind, count, gamma;
    std::getline(lines, kind);
    std::getline(lines, count);
    std::getline(lines, gamma);
    EXPECT_NEAR(std::stod(gamma), log.rows[best].gamma, 1e-12 * log.rows[best].gamma) << estimate;

    // The training outputs come from the best row's training-error pass (none under K-fold):
    // bit for bit the values the final machine gives when summed afresh.
    std::vector<double> kept(s.n), fresh(s.n);
    ASSERT_TRUE(computeDecisionValues(job, job.data.train.data(), s.n, kept.data()));
    EXPECT_EQ(job.final.trainValues.size(), estimate == kKFold ? 0u : static_cast<size_t>(s.n)) << estimate;
    job.final.trainValues.clear();
    ASSERT_TRUE(computeDecisionValues(job, job.data.train.data(), s.n, fresh.data()));
    for (int32_t i = 0; i < s.n; ++i) EXPECT_EQ(kept[i], fresh[i]) << "estimate " << estimate << " pattern " << i;
  }
  fs::remove_all(dir);
}

// Long enough for the support vectors' own values to come from their kernel matrix by
// tiles: the training outputs are still the plain sums of the final machine, bit for bit.
TEST(ModelSelection, TrainingOutputsOfManySupportVectorsAreThePlainSums) {
  const fs::path dir = scratchFolder("tiles");
  RecordingLog log;
  SvmJob job;
  job.modelPath = log.modelPath = (dir / "korvalen_svm.svm").string();
  job.log = &log;
  job.workers = std::make_unique<WorkerPool>(3);
  job.cache.setWorkers(job.workers.get());
  Settings& s = job.settings;
  s.n = s.nGiven = 1500;
  s.d = 2;
  s.kernel = kGaussian;
  s.gamma = 2.0;
  s.c = 10;
  s.cScaling = 1;
  s.cacheMB = 4;
  s.estimate = kTrainingSet;
  noisyClouds(s.n, job.data.train, job.data.targets);
  for (int32_t i = 0; i < s.n; ++i) (job.data.targets[i] > 0 ? job.data.positives : job.data.negatives).push_back(i);
  runModelSelection(job);
  int32_t supportVectors = 0;
  for (double a : job.final.single.alpha) supportVectors += a > 0;
  ASSERT_GE(supportVectors, 256);
  ASSERT_EQ(job.final.trainValues.size(), static_cast<size_t>(s.n));
  const std::vector<double> kept = job.final.trainValues;
  job.final.trainValues.clear();
  std::vector<double> fresh(s.n);
  ASSERT_TRUE(computeDecisionValues(job, job.data.train.data(), s.n, fresh.data()));
  for (int32_t i = 0; i < s.n; ++i)
    EXPECT_EQ(std::memcmp(&kept[i], &fresh[i], sizeof(double)), 0) << "pattern " << i << ": " << kept[i] << " vs " << fresh[i];
  fs::remove_all(dir);
}

TEST(ModelSelection, TiesKeepTheFirstRowAndItsFile) {
  // Well separated clouds: every gamma row trains without error, so every PI is 0 and the
  // first row (the largest gamma) stays best; the file is written once.
  const fs::path dir = scratchFolder("ties");
  RecordingLog log;
  SvmJob job;
  job.modelPath = log.modelPath = (dir / "korvalen_svm.svm").string();
  job.log = &log;
  Settings& s = job.settings;
  s.n = s.nGiven = 20;
  s.d = 1;
  s.kernel = kGaussian;
  s.c = 1000;
  s.cScaling = 1;
  s.cacheMB = 4;
  s.confidence = 0.95;
  s.modelSelection = s.searchGamma = true;
  s.gammaMin = 0.5;
  s.gammaMax = 2;
  s.gammaSteps = 3;
  for (int32_t i = 0; i < s.n; ++i) {
    job.data.train.push_back(i < 10 ? -1.0 - i * 0.1 : 1.0 + i * 0.1);
    job.data.targets.push_back(i < 10 ? -1.0 : 1.0);
  }
  runModelSelection(job);
  ASSERT_EQ(log.rows.size(), 3u);
  for (const RecordedRow& row : log.rows) EXPECT_EQ(row.pi, 0.0);
  EXPECT_EQ(job.best.gamma, 2.0);
  EXPECT_EQ(log.rows[1].modelFileBefore, log.rows[2].modelFileBefore);
  EXPECT_EQ(readAll(job.modelPath), log.rows[1].modelFileBefore);
  fs::remove_all(dir);
}

namespace {
// One doCSVM job: noisy clouds, Gaussian kernel, C and gamma searched on 2 x 3 rows.
struct GridJob {
  std::vector<int16_t> io = std::vector<int16_t>(8, 0);
  std::vector<int32_t> lo = std::vector<int32_t>(25, 0);
  std::vector<double> dbl = std::vector<double>(8, 0.0);
  int32_t n;
  std::vector<double> x, y, out;
  std::string logPath, modelPath;
  int32_t status = 0;
  explicit GridJob(const fs::path& dir, int32_t n_ = 40) : n(n_), x(2 * n_), y(n_), out(n_, -777.0) {
    logPath = (dir / "korvalen_svm.txt").string();
    modelPath = (dir / "korvalen_svm.svm").string();
    fs::remove(logPath);
    fs::remove(modelPath);
    std::vector<double> byPattern, targets;
    noisyClouds(n, byPattern, targets);
    for (int32_t p = 0; p < n; ++p) {
      x[p] = byPattern[2 * p];
      x[n + p] = byPattern[2 * p + 1];
      y[p] = targets[p] > 0 ? 1.0 : 0.0;
    }
    lo[0] = n;
    lo[1] = 2;
    lo[3] = 1;      // [Min,Max] -> [-1,+1]
    lo[6] = 1;      // Gaussian
    lo[8] = 1;      // C as given
    lo[9] = 1;      // SMO
    lo[10] = 4;
    lo[12] = 10;    // test-set size
    lo[13] = 5;     // bootstrap replicates
    lo[14] = 4;     // K
    lo[16] = 3;     // random label sets
    lo[18] = 2;     // C steps
    lo[19] = 3;     // gamma steps
    io[4] = io[5] = io[7] = -1;  // search C and gamma, model selection on
    dbl[0] = 1.0;
    dbl[1] = 10;
    dbl[2] = 1.0;
    dbl[3] = 0.95;
    dbl[4] = 10;    // C range
    dbl[5] = 1000;
    dbl[6] = 0.1;   // gamma range
    dbl[7] = 10;
  }
  void run() {
    const char* names[2] = {logPath.c_str(), modelPath.c_str()};
    const int32_t count = 2, b8 = 8, b25 = 25;
    status = 0;
    doCSVM(&status, names, &count, io.data(), &b8, lo.data(), &b25, dbl.data(), &b8, x.data(), y.data(),
           out.data(), nullptr, nullptr, nullptr, nullptr);
  }
};

std::vector<std::string> logLines(const std::string& path) {
  std::vector<std::string> lines;
  std::istringstream in(readAll(path));
  std::string line;
  while (std::getline(in, line)) {
    EXPECT_FALSE(line.empty() || line.back() != '\r') << "line without CR LF: " << line;
    if (!line.empty()) line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

double lastNumber(const std::string& row) { return std::stod(row.substr(row.find_last_of(' ') + 1)); }
}  // namespace

namespace {
// The coefficient lines of a one-machine Gaussian model file: the pattern numbers.
std::vector<int32_t> supportVectorNumbers(const std::string& modelPath) {
  std::istringstream in(readAll(modelPath));
  std::string kind, count, gamma, bias;
  int32_t nSV = 0;
  in >> kind >> count >> gamma >> bias >> nSV;
  std::vector<int32_t> numbers;
  for (int32_t k = 0; k < nSV; ++k) {
    int32_t i = 0;
    double coefficient = 0;
    in >> i >> coefficient;
    numbers.push_back(i);
  }
  return numbers;
}
}  // namespace

TEST(ModelSelection, EveryEstimateSearchesTheGridAndLogsTableBestRowAndConfusionMatrix) {
  const fs::path dir = scratchFolder("estimates");
  struct Case { int32_t estimate, foldType; bool stratified; };
  std::vector<Case> cases;
  for (int32_t estimate = 0; estimate <= 9; ++estimate) cases.push_back({estimate, 0, false});
  cases.push_back({kKFold, kFoldRandom, true});
  cases.push_back({kKFold, kFoldVoting, false});
  for (const Case& c : cases) {
    GridJob job(dir);
    job.lo[11] = c.estimate;
    job.lo[15] = c.foldType;
    job.io[3] = c.stratified ? -1 : 0;
    job.run();
    const std::string what = "estimate " + std::to_string(c.estimate) + " type " + std::to_string(c.foldType);
    ASSERT_EQ(job.status, 0) << what;
    const std::vector<std::string> lines = logLines(job.logPath);
    std::vector<size_t> rows;
    size_t best = 0, train = 0, end = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].rfind(" ** ", 0) == 0) rows.push_back(i);
      if (lines[i] == " * BEST:") best = i;
      if (lines[i] == " *         Confusion Matrix - Train Set") train = i;
      if (lines[i].rfind(" * JOB END: ", 0) == 0) end = i;
      EXPECT_LE(lines[i].size(), 80u) << lines[i];
    }
    ASSERT_EQ(rows.size(), 7u) << what;  // six rows and the best row
    ASSERT_GT(best, 0u) << what;
    EXPECT_EQ(rows[6], best + 1);
    EXPECT_EQ(lines[best - 2], " *       C       gamma       TRAIN      CORR       CONF         PI");
    EXPECT_EQ(lines[best - 3], " " + std::string(79, '*'));
    EXPECT_EQ(lines[best - 1], " " + std::string(79, '*'));
    // The best row repeats one of the rows, and no row shows a lower PI.
    const std::string& bestRow = lines[rows[6]];
    bool repeated = false;
    for (size_t r = 0; r < 6; ++r) {
      repeated = repeated || lines[rows[r]] == bestRow;
      if (bestRow.find('*', 3) == std::string::npos && lines[rows[r]].find('*', 3) == std::string::npos) {
        EXPECT_GE(lastNumber(lines[rows[r]]), lastNumber(bestRow)) << what;
      }
    }
    EXPECT_TRUE(repeated) << bestRow;
    EXPECT_GT(train, best);
    EXPECT_GT(end, train);
    EXPECT_TRUE(fs::exists(job.modelPath)) << what;
    for (double o : job.out) EXPECT_NE(o, -777.0) << what;
    if (c.foldType == kFoldVoting) {
      for (double o : job.out) EXPECT_TRUE(o == 1.0 || o == -1.0 || std::fabs(o) < 1.0) << o;
    }
    if (c.estimate == kTestSet) {
      // The machine of the test-set estimate was trained on the first 40 - 10 patterns.
      const std::vector<int32_t> numbers = supportVectorNumbers(job.modelPath);
      EXPECT_FALSE(numbers.empty());
      for (int32_t i : numbers) EXPECT_LE(i, 30);
    }
  }
  fs::remove_all(dir);
}

namespace {
std::string gStopLog;
std::string gModelAtStop;
std::string gModelPath;
// Asks to stop at the first call after the log shows two table rows: the start of row 3.
void stopAtThirdRow(int32_t* counter) {
  const std::string text = readAll(gStopLog);
  size_t rows = 0;
  for (size_t at = text.find("\r\n ** "); at != std::string::npos; at = text.find("\r\n ** ", at + 1)) ++rows;
  if (rows >= 2 && *counter != -1) {
    gModelAtStop = readAll(gModelPath);
    *counter = -1;
  }
}
}  // namespace

TEST(ModelSelection, StopDuringTheGridKeepsTheBestRowSoFar) {
  const fs::path dir = scratchFolder("stop");
  GridJob job(dir);
  job.lo[11] = kLeaveOneOut;
  gStopLog = job.logPath;
  gModelPath = job.modelPath;
  gModelAtStop.clear();
  const char* names[2] = {job.logPath.c_str(), job.modelPath.c_str()};
  const int32_t count = 2, b8 = 8, b25 = 25;
  int32_t status = 0;
  doCSVM(&status, names, &count, job.io.data(), &b8, job.lo.data(), &b25, job.dbl.data(), &b8, job.x.data(),
         job.y.data(), job.out.data(), nullptr, nullptr, nullptr, stopAtThirdRow);
  EXPECT_EQ(status, 0);
  const std::string text = readAll(job.logPath);
  EXPECT_EQ(text.find(" * BEST:"), std::string::npos);
  EXPECT_EQ(text.find("Confusion Matrix"), std::string::npos);
  EXPECT_NE(text.find(" *** BUILD TERMINATED BY USER ***\r\n"), std::string::npos);
  EXPECT_NE(text.find(" * JOB END: "), std::string::npos);
  ASSERT_FALSE(gModelAtStop.empty());
  EXPECT_EQ(readAll(job.modelPath), gModelAtStop);  // as the best of rows 1 and 2 left it
  for (double o : job.out) EXPECT_EQ(o, -777.0);
  fs::remove_all(dir);
}

TEST(ModelSelection, OneRowWithoutModelSelectionHasNoBestRowHead) {
  const fs::path dir = scratchFolder("onerow");
  GridJob job(dir);
  job.io[7] = 0;  // model selection off clears the searches
  job.lo[11] = 2;
  job.run();
  ASSERT_EQ(job.status, 0);
  const std::string text = readAll(job.logPath);
  EXPECT_EQ(text.find(" * BEST:"), std::string::npos);
  size_t rows = 0;
  for (size_t at = text.find("\r\n ** "); at != std::string::npos; at = text.find("\r\n ** ", at + 1)) ++rows;
  EXPECT_EQ(rows, 1u);
  EXPECT_NE(text.find(" *       TRAIN      CORR       CONF         PI\r\n"), std::string::npos);
  fs::remove_all(dir);
}
