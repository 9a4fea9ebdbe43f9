/*
 * Runs a whole job: it creates the working data and log, applies the set-up, selects a model, then
 * fills the training and validation outputs with the final machine. The job object lives in a
 * process-wide slot, while its log belongs to the single call, so the pointer to it must be
 * cleared before returning. A stop travels as a flag and skips the remaining stages; fatal
 * conditions travel as exceptions and become the status.
 */
#include "svm/Driver.h"

#include "svm/Decision.h"
#include "svm/ModelFile.h"
#include "svm/Training.h"

#include <ctime>
#include <memory>
#include <new>
#include <system_error>

namespace korsvm {

// Assigning empty objects gives the storage back at once; settings, paths, log and workers stay as
// they are.
void releaseJobArrays(SvmJob& job) {
  job.data = JobData{};
  job.final = FinalMachine{};
  job.best = BestRow{};
  job.cache = QCache{};
}

// Trains once on all patterns and publishes the machine only after both the solver and the error
// pass have finished, so a stop in either leaves job.final absent and runJob writes no outputs.
void runSingleRow(SvmJob& job) {
  const Settings& s = job.settings;
  if (job.progress.step()) return;
  selectKernel(job, s.gamma, s.degree);
  const std::vector<int32_t> patterns = firstPatterns(s.n);
  const std::vector<double> targets = targetsOf(job, patterns);
  TrainedMachine trained = trainMachine(job, s.c, patterns, targets);
  if (trained.result.stopped) return;
  TrainingFit fit = trainingFit(job, trained, targets);
  if (fit.stopped) return;
  const double train = fit.errorRate, corr = 0, pi = fit.errorRate;
  job.log->tableRow(1, 1, false, false, false, s.c, s.gamma, s.degree, train, corr, pi - corr, pi);
  job.best = BestRow{true, 1, s.c, s.gamma, s.degree, train, corr, pi};
  job.final = FinalMachine{};
  job.final.present = true;
  job.final.c = s.c;
  job.final.gamma = s.gamma;
  job.final.degree = s.degree;
  job.final.single = std::move(trained.machine);
  // Kept so that computeDecisionValues can copy the training outputs instead of summing the kernel
  // terms again.
  job.final.trainValues = std::move(fit.values);
  if (!writeModelFile(job)) {
    job.log->fatal("*** ERROR *** cannot write the SVM model file");
    throw JobFailure{korsvm_status::kModelFileNotWritten};
  }
}

namespace {

// The working data of one job, process-wide: kept after a refused set-up until the
// next job starts.
std::unique_ptr<SvmJob>& currentJob() {
  static std::unique_ptr<SvmJob> job;
  return job;
}

// Processor time of the process, not elapsed time: waiting does not count.
double processorSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

}  // namespace

void runJob(const JobArguments& args, int32_t& status) {
  status = 0;
  std::unique_ptr<SvmJob>& slot = currentJob();
  std::unique_ptr<SvmLogSink> log;
  try {
    // The previous job is freed before the new one is allocated, so two sets of arrays never exist
    // together.
    if (slot) releaseJobArrays(*slot);
    slot.reset();
    slot = std::make_unique<SvmJob>();
    log = openSvmLog(args.logPath);
  } catch (const std::bad_alloc&) {
    status = korsvm_status::kOutOfMemory;
    return;
  }
  SvmJob& job = *slot;
  job.logPath = args.logPath;
  job.modelPath = args.modelPath;
  job.log = log.get();
  job.progress = Progress(args.progress);
  try {
    job.workers = std::make_unique<WorkerPool>();
    job.cache.setWorkers(job.workers.get());
  } catch (const std::system_error&) {
    job.workers.reset();  // no threads to be had: the job runs on this thread alone
  }
  const double started = processorSeconds();

  try {
    svmSetup(job, kTwoClassMachine, args.inputs, status);
    if (status != 0) {
      // The threads end here and the log dies with this call, but the job's data stays in the
      // slot.
      job.workers.reset();
      job.log = nullptr;
      return;
    }
    const Settings& s = job.settings;

    runModelSelection(job);
    bool stopped = job.progress.stopRequested();
    // The closing summary row is written only after a real selection; with one row it would repeat
    // that row.
    if (!stopped && job.best.found && job.best.rowCount > 1) {
      const BestRow& b = job.best;
      job.log->tableRow(b.rowCount + 1, b.rowCount, s.searchC, s.searchGamma, s.searchDegree, b.c, b.gamma,
                        b.degree, b.train, b.corr, b.pi - b.corr, b.pi);
    }
    if (!stopped && job.final.present) {
      job.progress.startOutputs(kSvmStageTrainOutputs);
      stopped = !computeDecisionValues(job, job.data.train.data(), s.n, args.trainOutputs);
      if (!stopped) job.log->confusionMatrix(s.n, args.trainOutputs, job.data.targets.data(), "Train Set");
    }
    if (!stopped && job.final.present && s.hasValidation) {
      job.progress.startOutputs(kSvmStageValidationOutputs);
      stopped = !computeDecisionValues(job, job.data.valid.data(), s.nVal, args.valOutputs);
      if (!stopped && s.validationHasTargets)
        job.log->confusionMatrix(s.nVal, args.valOutputs, job.data.validTargets.data(), "Validation Set");
    }
    // A stop is not a failure: status keeps the 0 left by the set-up.
    if (stopped || job.progress.stopRequested()) job.log->fatal("*** BUILD TERMINATED BY USER ***");
    job.log->jobEnd(processorSeconds() - started);
  } catch (const JobFailure& failure) {
    status = failure.status;
  } catch (const std::bad_alloc&) {
    job.log->fatal("*** ERROR *** x1 Not enough memory");
    status = korsvm_status::kOutOfMemory;
  }
  releaseJobArrays(job);
  job.workers.reset();
  job.log = nullptr;
}

}  // namespace korsvm
