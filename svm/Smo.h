#pragma once
// smoSolve: the dual of the soft-margin machine by sequential minimal optimisation with the
// maximal-violating-pair rule,
//   minimise 1/2 a'Qa + p'a  subject to  sum y_i a_i = 0,  0 <= a_i <= C_i,
// reading Q one column at a time from the kernel cache.
#include "svm/Job.h"

#include <cstdint>

namespace korsvm {

struct SmoProblem {
  int32_t n = 0;
  QCache* cache = nullptr;        // initialised and filled for these n patterns
  const double* linear = nullptr; // p
  const double* y = nullptr;      // +1 / -1 (only y > 0 and y_i = y_j are tested)
  double* alpha = nullptr;        // in: a feasible start; out: the multipliers
  const double* bound = nullptr;  // C_i
  double* gradient = nullptr;     // work: Qa + p
  int32_t maxIterations = -1;     // above 0 limits the updates; otherwise no limit
  double tolerance = 0.001;
  int32_t printLevel = 0;
  int32_t printPeriod = 1;
};

struct SmoResult {
  double b = 0;
  int64_t iterations = 0;
  int32_t status = 0;     // 0 converged, 1 update limit exceeded
  bool stopped = false;   // stop request: alpha holds the current values, b and status unset
};

SmoResult smoSolve(const SmoProblem& problem, Progress& progress, SvmLogSink& log);

// The projected-conjugate-gradient choice: this engine does not provide it. Writes its fatal
// line; the caller ends the job.
void pcgSolve(SvmLogSink& log);

}  // namespace korsvm
