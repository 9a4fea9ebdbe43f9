/*
 * Evaluates the job's final machine on a block of patterns, by one of three routes: copying values
 * kept from training, summing one machine over its support set, or combining fold machines by
 * random choice or by vote. Each route stops with false as soon as the progress step asks for it.
 */
#include "svm/Decision.h"

#include "svm/Random.h"
#include "svm/Training.h"

#include <cmath>

namespace korsvm {

bool computeDecisionValues(SvmJob& job, const double* patterns, int32_t ne, double* outputs) {
  const FinalMachine& final = job.final;
  const int32_t d = job.settings.d;
  const Kernel kernel = rowKernel(job.settings.kernel, final.gamma, final.degree, d);
  const int32_t folds = static_cast<int32_t>(final.folds.size());
  // The address comparison recognises the job's own training matrix; the size check rejects absent
  // or partial stored values.
  if (!final.folded && patterns == job.data.train.data() && final.trainValues.size() == static_cast<size_t>(ne)) {
    // The training-error pass summed these already, term for term as below.
    for (int32_t i = 0; i < ne; ++i) {
      if (job.progress.step()) return false;
      outputs[i] = final.trainValues[i];
    }
    return true;
  }
  if (!final.folded) {
    const SupportSet support(final.single, job.data, nullptr, d);
    return supportValues(job, support, kernel, ne,
                         [&](int32_t i) { return patterns + static_cast<size_t>(i) * d; }, outputs);
  }
  for (int32_t i = 0; i < ne; ++i) {
    if (job.progress.step()) return false;
    const double* x = patterns + static_cast<size_t>(i) * d;
    double out;
    // With 3 folds a draw of 0.4 gives ceil(1.2) = 2, hence folds[1].
    if (final.foldType == kFoldRandom) {
      // A draw of exactly 0 would name fold 0: it goes to the first fold.
      int32_t f = static_cast<int32_t>(std::ceil(uniform() * folds));
      if (f < 1) f = 1;
      out = machineValue(kernel, final.folds[f - 1], job.data, d, x);
    } else {
      // A value of 0 votes plus; an even split gives a random value instead of a class.
      int32_t plus = 0, minus = 0;
      for (const Machine& machine : final.folds)
        (machineValue(kernel, machine, job.data, d, x) >= 0 ? plus : minus) += 1;
      out = plus > minus ? 1.0 : (minus > plus ? -1.0 : 2 * uniform() - 1);
    }
    outputs[i] = out;
  }
  return true;
}

}  // namespace korsvm
