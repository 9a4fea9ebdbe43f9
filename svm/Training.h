#pragma once
// Training one machine inside a job: the per-pattern bounds, the kernel of a grid row, the
// cache for a training set, one solver run and the training-error pass. The model
// selection (Grid) and the error estimates (Estimates) are built from these.
#include "svm/Job.h"
#include "svm/Smo.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace korsvm {

// Bounds of the multipliers for a training set of n patterns with the given targets:
// C sqrt(rho) for the positive class, C / sqrt(rho) for the negative one, each divided
// by n when C is scaled.
void patternBounds(const Settings& settings, double c, const double* targets, int32_t n, double* bounds);

// Selects the row's kernel (Gaussian g = gamma / d, polynomial c = d). Logs and throws
// JobFailure when a setter refuses its parameters.
void selectKernel(SvmJob& job, double gamma, int32_t degree);

// QCacheInit for a training set, then fills the stores: place k holds the job's pattern
// patterns[k] with the target targets[k]. Logs and throws JobFailure when the cache
// cannot be created.
void loadCache(SvmJob& job, const std::vector<int32_t>& patterns, const std::vector<double>& targets,
               int32_t kind = kSignedColumns);

// One solver run on the cache's patterns: the linear term, start and bounds given;
// the solver option 0 ends the job (JobFailure). result.stopped tells of a stop request.
SmoResult solve(SvmJob& job, const std::vector<double>& linear, std::vector<double>& alpha,
                const std::vector<double>& bounds);

// A machine trained on the given places with the linear term -1 and a zero start.
struct TrainedMachine {
  Machine machine;
  SmoResult result;
  std::vector<double> bounds;
  int32_t freeSupportVectors = 0;
  int32_t boundedSupportVectors = 0;
  int32_t supportVectors() const { return freeSupportVectors + boundedSupportVectors; }
};
TrainedMachine trainMachine(SvmJob& job, double c, const std::vector<int32_t>& patterns,
                            const std::vector<double>& targets);

// The training-error pass over a machine's own training set (one progress step per
// pattern). stopped is set when the caller asked to stop.
struct TrainingFit {
  double errorRate = 0;        // e: margin <= 0 counts as an error
  double supportErrorRate = 0; // eSV: errors among the patterns with a nonzero multiplier
  double hinge = 0;            // H: sum of 1 - m over the margins below 1
  int32_t errors = 0;
  bool stopped = false;
  std::vector<double> values;  // f of each place, as computeDecisionValues gives it
};
TrainingFit trainingFit(SvmJob& job, const TrainedMachine& trained, const std::vector<double>& targets);

// The support vectors of a machine in a form quick to sum over: coefficient y_j a_j and
// the vector, in the machine's order of places. The sum over them is the same sum, term by
// term, as machineValue.
struct SupportSet {
  std::vector<double> coefficients;
  std::vector<const double*> vectors;
  double b = 0;
  SupportSet(const Machine& machine, const JobData& data, const double* targets, int32_t d);
  double value(const Kernel& kernel, const double* x, int32_t d) const;
  // out[i] = value(kernel, rows[i], d) for i < count, bit for bit: the same terms added in
  // the same order, worked out for a block of vectors at once so that the loops vectorise.
  void values(const Kernel& kernel, const double* const* rows, int32_t count, int32_t d, double* out) const;
  // out[s] = value(kernel, vectors[s], d) for every support vector s, bit for bit, under
  // the Gaussian kernel, whose K(u, v) is the same bits either way round: each tile of the
  // support vectors' own kernel matrix is worked out once for its rows and its columns.
  // finished(first, count) follows the work of each block of 64 vectors (the values are
  // all written at the end); true from it stops the pass, out unwritten (false returned).
  bool ownValues(const Kernel& kernel, int32_t d, WorkerPool* pool,
                 const std::function<bool(int32_t, int32_t)>& finished, double* out) const;
};

// out[k] = the machine's value for vectorOf(k), k = 0..count-1, with one progress step
// before each value as a plain loop would take it; the values are worked out ahead in
// blocks on the job's threads. Returns false on a stop: out is written up to the pattern
// before it.
bool supportValues(SvmJob& job, const SupportSet& support, const Kernel& kernel, int32_t count,
                   const std::function<const double*(int32_t)>& vectorOf, double* out);

// Decision value of one machine for a normalised vector under a kernel.
double machineValue(const Kernel& kernel, const Machine& machine, const JobData& data, int32_t d,
                    const double* x);

// The kernel that a row's gamma and degree give for d features.
Kernel rowKernel(int32_t kind, double gamma, int32_t degree, int32_t d);

// Pattern numbers 0..n-1 and the job's coded targets of the first n patterns.
std::vector<int32_t> firstPatterns(int32_t n);
std::vector<double> targetsOf(const SvmJob& job, const std::vector<int32_t>& patterns);

}  // namespace korsvm
