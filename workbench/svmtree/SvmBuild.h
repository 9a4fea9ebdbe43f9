#pragma once
// The SVM run's engine steps without widgets: the training and validation split, the
// calibration of the decision values, and the run's work files.
#include "numeric/Frame.h"
#include "svm/korSVMTypes.h"

#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class Progress;
struct ClassifierState;
struct SvmArrays;
struct SvmOptionArrays;
struct TrainerOutcome;

// The sets handed to the engine; matrices are patterns x features, pattern index fastest.
struct SvmSets {
  int32_t trainCount = 0, validCount = 0, featureCount = 0;
  bool hasValidation = false;
  int32_t validationPercent = 0, trainingPercent = 100;
  std::vector<double> trainInputs, validInputs, trainTargets, validTargets;
  std::vector<int32_t> allocation;  // 1 training, 2 validation; empty without validation
};

enum class SvmSplitOutcome { Ok, BadPercent, AllocationProblem, OneClassTraining, OneClassValidation };

// Training patterns for a training percentage: all at 100, else the share rounded half even.
int32_t svmTrainCount(int32_t patternCount, int32_t trainingPercent);

// Splits patternCount patterns of featureCount inputs by the typed validation percentage,
// stratified by class (class codes falseCode and trueCode) through the numeric library.
SvmSplitOutcome splitSvmSets(const QString& percentText, std::span<const double> inputs,
                             std::span<const double> targets, int32_t patternCount, int32_t featureCount,
                             double falseCode, double trueCode, SvmSets& sets);
// The message the user sees for a refused split ("" for Ok).
QString svmSplitMessage(SvmSplitOutcome outcome);

struct SvmCalibration {
  bool ok = false;
  QString cause;        // why no coefficients came out
  int32_t status = 0;   // the fit's own status
  double intercept = 0, slope = 0;
  std::vector<double> trainProbabilities, validProbabilities;
};
// Logistic fit of the 0/1 targets on the decision values (at most 100 iterations, no
// decay); the validation values get the same two coefficients. Iteration-limit and margin
// stops keep their last coefficients; a fit that leaves none reports its cause.
SvmCalibration calibrateSvmDecisions(std::span<const double> trainDecisions, std::span<const double> trainTargets,
                                     std::span<const double> validDecisions, KorProgress progress = nullptr);

// The four work files of one run: log, model, SAS cache, Visual Basic cache.
struct SvmWorkFiles {
  QString folder;
  std::array<QString, 4> paths;
};
// The folder under which every run gets its own: the user's data folder.
QString svmRunsFolder();
// A fresh folder under base for this run, the previous run's folder removed, the two code
// caches holding "Empty". False with a message naming the folder when it cannot be made.
bool prepareSvmWorkFiles(const QString& base, const QString& previousFolder, SvmWorkFiles& files, QString& error);
// After a stopped or failed run: no model file or code cache of that run remains.
void discardSvmModel(const SvmWorkFiles& files);

// The progress frame's caption while the engine runs: "Building SVM..." and the step of
// the report, e.g. "Building SVM... grid point 3 of 12, fold 2 of 5".
QString svmProgressCaption(const SvmProgressReport& report);

// The run's steps on the state record, in the order the run takes them (the option page is
// read between the split and the work files). Each refusal or fault comes back with the
// text and style of its message box.
// The split of the recoded records by state.TestPercentText into the SVM working set.
TrainerOutcome SplitSvmSets(ClassifierState& state, Progress& progress);
// This run's work files under base; Failed names the folder that cannot be made.
TrainerOutcome PrepareSvmWorkFiles(ClassifierState& state, const QString& base);

// The engine job on its own copy of the options and its own hold on the arrays it writes,
// so nothing of the state is touched while it runs. The job's report goes to progress as
// a step text and a percentage of the whole job, and a stop there ends the job.
struct SvmJobResult {
  int32_t status = 0;  // the engine's (0 after a stop too)
  QString failure;     // an exception's text
};
SvmJobResult runSvmJob(const std::shared_ptr<SvmArrays>& arrays, const SvmOptionArrays& options,
                       const std::array<QString, 4>& files, Progress& progress);
// What the finished job means for the run: Done, Stopped, or Failed with its message.
TrainerOutcome svmJobOutcome(const SvmJobResult& result, const QString& logPath, const Progress& progress);

// The decision values calibrated into probabilities, the two coefficients into the state.
// Done, with a message when no coefficients came out (the run then shows the raw values).
TrainerOutcome CalibrateSvmOutputs(ClassifierState& state, Progress& progress);
// The work arrays dropped, unless a job still writes into them.
void EraseSvmWorkArrays(ClassifierState& state);
