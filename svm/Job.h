#pragma once
// The working data of one doCSVM job: the settings after their clamps, the engine's own
// copies of the patterns, the final machine, the stop protocol. The set-up fills it; the
// model selection, the estimates, the decision values and the files read it. Nothing here
// reads the caller's option arrays again.
#include "svm/Kernels.h"
#include "svm/LogSink.h"
#include "svm/WorkerPool.h"
#include "svm/korSVMTypes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace korsvm {

enum Normalisation : int32_t { kNoNormalisation = 0, kMinMax = 1, kMeanSd = 2, kMeanSdSaturated = 3, kMinMaxBits = 4 };
enum Estimate : int32_t {
  kTrainingSet = 0, kTestSet = 1, kLeaveOneOut = 2, kBootstrap = 3, kKFold = 4,
  kVapnikBound = 5, kMarginBound = 6, kCompressionBound = 7, kMaxDiscrepancy = 8, kRademacher = 9
};
enum FoldType : int32_t { kFoldAverage = 0, kFoldRandom = 1, kFoldVoting = 2 };

// Every option as the job uses it. Counts are as given (n, d, nVal); pattern numbers
// elsewhere in the engine count from 0.
struct Settings {
  int32_t n = 0;               // training patterns, cut to a multiple of K under K-fold
  int32_t nGiven = 0;          // before that cut
  int32_t d = 0;
  int32_t nVal = 0;
  bool hasValidation = false;
  bool validationHasTargets = false;
  bool shuffle = false;
  int32_t normalisation = kNoNormalisation;
  int32_t normK = 1;           // k of the mean/sd normalisations
  int32_t normBits = 2;        // n of the [0,(2^n-1)/2^n] normalisation
  int32_t kernel = kLinear;
  double gamma = 0;            // as given, before its division by d
  int32_t degree = 2;
  double c = 0;
  double ratio = 1.0;          // C+ / C-
  int32_t cScaling = 1;        // 1: C as given; otherwise C / n
  bool modelSelection = false;
  bool searchC = false;
  bool searchGamma = false;
  bool searchDegree = false;
  int32_t solver = 1;          // 0 projected conjugate gradient (not available), 1 SMO
  int32_t cacheMB = 1;
  int32_t printLevel = 0;
  int32_t printPeriod = 1;
  int32_t estimate = kTrainingSet;
  int32_t testSize = 0;
  int32_t replicates = 1;
  int32_t folds = 2;
  int32_t foldType = kFoldAverage;
  bool stratified = false;
  int32_t randomSets = 2;
  double confidence = 0.5;
  int32_t gridSpacing = 0;     // 1 linear, otherwise geometric
  double cMin = 10, cMax = 1e12;
  int32_t cSteps = 2;
  double gammaMin = 1e-10, gammaMax = 1e10;
  int32_t gammaSteps = 2;
  int32_t degreeMin = 2, degreeMax = 10, degreeSteps = 2;
  bool lowCWarning = false;
  bool patternsCutWarning = false;
};

// The engine's copies of the caller's data, each pattern's features together.
struct JobData {
  std::vector<double> train;          // n x d, pattern by pattern (nGiven patterns copied)
  std::vector<double> targets;        // +1 / -1
  std::vector<double> valid;          // nVal x d
  std::vector<double> validTargets;   // +1 / -1, only when the validation set has targets
  std::vector<double> scale, offset;  // per feature: x' = scale * x + offset
  std::vector<int32_t> positives;     // pattern numbers of the classes, increasing
  std::vector<int32_t> negatives;

  const double* pattern(int32_t i, int32_t d) const { return train.data() + static_cast<size_t>(i) * d; }
};

// One trained machine: its training places, the job's pattern in each place, one
// multiplier per place and the bias.
struct Machine {
  std::vector<int32_t> patterns;
  std::vector<double> alpha;
  double b = 0;
};

// What the model selection keeps: one machine, or the K fold machines of K-fold
// cross validation of the types Random and Voting.
struct FinalMachine {
  bool present = false;
  double c = 0;
  double gamma = 0;           // as searched or given (the kernel works with gamma / d)
  int32_t degree = 2;
  Machine single;
  // The single machine's values on the job's n training patterns, kept from its
  // training-error pass so the outputs need not sum them again (empty: not known).
  std::vector<double> trainValues;
  bool folded = false;
  int32_t foldType = kFoldRandom;
  std::vector<Machine> folds;
};

// The best row of the model selection.
struct BestRow {
  bool found = false;
  int32_t rowCount = 0;
  double c = 0, gamma = 0;
  int32_t degree = 2;
  double train = 0, corr = 0, pi = 0;
};

// The progress protocol: the counter goes up by 1 before every call; a counter of -1
// after the call is a stop request. The request is remembered, so a step that does not
// test at once still ends the job at the next test. The counter travels in a report of
// where the job is: each grid point weighs its whole-set machine and each repetition of
// its estimate as one part of the model selection; a pattern pass moves on within its part.
class Progress {
 public:
  explicit Progress(SvmProgress callback = nullptr) : callback_(callback) {}
  // Calls the procedure; true when the job is to stop.
  bool step() {
    ++report_.counter;
    report_.percent = percentDone();
    if (passCount_ > 0 && passDone_ < passCount_) ++passDone_;
    if (callback_) callback_(&report_.counter);
    if (report_.counter == -1) stopRequested_ = true;
    return stopRequested_;
  }
  bool stopRequested() const { return stopRequested_; }
  int32_t counter() const { return report_.counter; }
  const SvmProgressReport& report() const { return report_; }

  void planJob(int32_t gridPoints, int32_t repetitions, bool wholeSetMachine, int32_t estimate, int64_t outputs) {
    report_.stage = kSvmStageModelSelection;
    report_.gridPoints = gridPoints;
    report_.repetitions = repetitions;
    report_.estimate = estimate;
    wholeSet_ = wholeSetMachine;
    outputs_ = outputs;
  }
  void startGridPoint(int32_t point) {
    report_.gridPoint = point;
    report_.repetition = 0;
    endPass();
  }
  // The training-error pass of the grid point's whole-set machine, one step per pattern.
  void startTrainingFit(int64_t patterns) { startPass(patterns); }
  void nextRepetition() {
    ++report_.repetition;
    endPass();
  }
  // The decision values of the final machine: one pass over the training and then the
  // validation patterns.
  void startOutputs(int32_t stage) {
    if (report_.stage == kSvmStageModelSelection) startPass(outputs_);
    report_.stage = stage;
  }
  void endPass() { passCount_ = passDone_ = 0; }

 private:
  void startPass(int64_t count) {
    passCount_ = count;
    passDone_ = 0;
  }
  // The share of the model selection done, so that the bar agrees with the grid point and
  // repetition the caption names ("grid point 11 of 12" is past 83 %). The decision values
  // that follow are a pass of their own, named by the caption: the bar waits at 99 through
  // them, the job's last value still to come.
  int32_t percentDone() const {
    const int64_t perPoint = (wholeSet_ ? 1 : 0) + std::max<int32_t>(report_.repetitions, 0);
    const int64_t parts = static_cast<int64_t>(std::max<int32_t>(report_.gridPoints, 0)) * perPoint;
    if (report_.stage >= kSvmStageTrainOutputs) return 99;
    if (report_.stage != kSvmStageModelSelection || report_.gridPoint <= 0 || parts <= 0) return 0;
    const double pass = passCount_ > 0 ? static_cast<double>(passDone_) / passCount_ : 0.0;
    double done = static_cast<double>(report_.gridPoint - 1) * perPoint;
    if (report_.repetition > 0) done += (wholeSet_ ? 1 : 0) + report_.repetition - 1;
    else done += pass;
    return static_cast<int32_t>(std::clamp(std::floor(100.0 * done / parts), 0.0, 99.0));
  }

  SvmProgress callback_;
  SvmProgressReport report_;
  bool stopRequested_ = false;
  bool wholeSet_ = false;
  int64_t outputs_ = 0;
  int64_t passCount_ = 0, passDone_ = 0;
};

// A condition that ends the job in an orderly way (working arrays released, status set).
struct JobFailure {
  int32_t status;
};

struct SvmJob {
  std::string logPath;
  std::string modelPath;
  Settings settings;
  JobData data;
  FinalMachine final;
  BestRow best;
  QCache cache;                // holds the current kernel
  Progress progress;
  SvmLogSink* log = nullptr;  // never null during a job
  std::unique_ptr<WorkerPool> workers;  // none: everything on the caller's thread

  // Memory accounting for tests and the out-of-memory paths: which arrays exist.
  bool hasArrays() const { return !data.train.empty() || !data.targets.empty(); }
};

}  // namespace korsvm
