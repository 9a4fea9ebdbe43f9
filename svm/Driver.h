#pragma once
// The driver of a doCSVM job: it orders the steps and owns the four end states (normal,
// stopped by the user, refused by the set-up, out of memory or another fatal condition).
//
// Seams: the log file comes from openSvmLog (LogSink.h, SvmLog.cpp); the model selection
// over the hyper-parameter grid with its error estimates is runModelSelection (Grid.cpp).
// The engine carries a one-row default of each, so a job runs end to end without them:
// a silent log, and one row with the given C, gamma and p under the training-set estimate.
#include "svm/Job.h"
#include "svm/Setup.h"

#include <cstdint>
#include <string>

namespace korsvm {

struct JobArguments {
  std::string logPath;      // full paths, never cut
  std::string modelPath;
  JobInputs inputs;
  double* trainOutputs = nullptr;
  double* valOutputs = nullptr;
  SvmProgress progress = nullptr;
};

// One job; status as doCSVM reports it. Never throws.
void runJob(const JobArguments& arguments, int32_t& status);

// Model selection over every grid row. On return job.final holds the best row's machine
// (job.final.present false when no row finished), job.best its values, and the model
// file has been written for every new best row; job.progress.stopRequested() tells of a
// stop. Throws JobFailure for the fatal conditions (after their log lines).
void runModelSelection(SvmJob& job);

// The one-row model selection: the given C, gamma and p, the training-set estimate.
void runSingleRow(SvmJob& job);

// Frees the job's working arrays. The process-wide job of the C entry points.
void releaseJobArrays(SvmJob& job);

}  // namespace korsvm
