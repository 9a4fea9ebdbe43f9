/*
 * Builds the value lists for C, gamma and degree, numbers their combinations as rows, and runs the
 * model selection over those rows. For each row the kernel is set, a machine is trained on the
 * whole set if the estimate needs one, and the row is estimated and logged. A row that beats the
 * best so far moves its machine into the job and rewrites the model file. Progress, best row and
 * final machine all live in the shared job, so a stop between rows leaves the last winner in
 * place.
 */
#include "svm/Grid.h"

#include "svm/Driver.h"
#include "svm/Estimates.h"
#include "svm/ModelFile.h"
#include "svm/Random.h"
#include "svm/Training.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace korsvm {

std::vector<double> ascendingGrid(double min, double max, int32_t steps, bool linear) {
  // Also keeps steps - 1 from being a zero divisor below.
  if (steps < 2) return {min};
  std::vector<double> values(static_cast<size_t>(steps));
  // Geometric spacing needs min and max nonzero and of the same sign. From 10 to 1e5 in 5 steps
  // the ratio is 10000^(1/4) = 10.
  const double ratio = linear ? 0.0 : std::pow(max / min, 1.0 / (steps - 1));
  for (int32_t i = 0; i < steps; ++i)
    values[i] = linear ? min + i * (max - min) / (steps - 1) : min * std::pow(ratio, i);
  // Rounding in pow can miss the ends slightly, so both are set to the given numbers.
  values.front() = min;
  values.back() = max;
  return values;
}

std::vector<double> descendingGrid(double min, double max, int32_t steps, bool linear) {
  std::vector<double> values = ascendingGrid(min, max, steps, linear);
  std::reverse(values.begin(), values.end());
  return values;
}

std::vector<int32_t> degreeGrid(int32_t smallest, int32_t largest, int32_t steps) {
  // A single step yields the largest degree, whereas the C and gamma axes yield their minimum.
  if (steps < 2) return {largest};
  std::vector<int32_t> values(static_cast<size_t>(steps));
  for (int32_t k = 0; k < steps; ++k) {
    const int32_t i = steps - 1 - k;  // index from the smallest end
    // For 2 to 10 in 4 steps, i = 2 gives 2 + 2 * 8 / 3 = 7.33, so 7, and i = 1 gives 4.67, so 5.
    values[k] = static_cast<int32_t>(
        std::round(smallest + static_cast<double>(i) * (largest - smallest) / (steps - 1)));
  }
  values.front() = largest;
  values.back() = smallest;
  return values;
}

int32_t GridAxes::rowCount() const {
  return static_cast<int32_t>(c.size() * gamma.size() * degree.size());
}

GridPoint GridAxes::point(int32_t row) const {
  const int64_t r = row - 1;
  // Rows that share one C. With 10 gammas and one degree, row 37 has r = 36 and inner = 10: C
  // index 3, gamma index 6.
  const int64_t inner = static_cast<int64_t>(gamma.size() * degree.size());
  GridPoint p;
  p.c = c[static_cast<size_t>(r / inner)];
  p.gamma = gamma[static_cast<size_t>((r % inner) / static_cast<int64_t>(degree.size()))];
  p.degree = degree[static_cast<size_t>(r % static_cast<int64_t>(degree.size()))];
  return p;
}

bool isNewBest(bool firstRow, double pi, double corr, double bestPi, double bestCorr) {
  if (firstRow) return true;
  // Comparisons with NaN are false, so without this mapping a NaN best could never be replaced.
  if (std::isnan(pi)) pi = DBL_MAX;
  if (std::isnan(bestPi)) bestPi = DBL_MAX;
  if (pi < bestPi) return true;
  return pi == bestPi && corr < bestCorr;
}

GridAxes gridAxes(const Settings& s) {
  const bool linear = s.gridSpacing == 1;
  GridAxes axes;
  axes.c = s.searchC ? ascendingGrid(s.cMin, s.cMax, s.cSteps, linear) : std::vector<double>{s.c};
  axes.gamma = s.searchGamma ? descendingGrid(s.gammaMin, s.gammaMax, s.gammaSteps, linear)
                             : std::vector<double>{s.gamma};
  axes.degree = s.searchDegree ? degreeGrid(s.degreeMin, s.degreeMax, s.degreeSteps)
                               : std::vector<int32_t>{s.degree};
  return axes;
}

namespace {
// The solver runs of one grid point's estimate, as the caller is told them.
int32_t estimateRepetitions(const Settings& s) {
  switch (s.estimate) {
    case kTestSet: case kVapnikBound: case kMarginBound: case kMaxDiscrepancy: return 1;
    case kLeaveOneOut: return s.n;
    case kBootstrap: return s.replicates;
    case kKFold: return s.folds;
    case kRademacher: return s.randomSets;
    default: return 0;
  }
}
}  // namespace

void runModelSelection(SvmJob& job) {
  const Settings& s = job.settings;
  const GridAxes axes = gridAxes(s);
  const int32_t rows = axes.rowCount();
  job.best = BestRow{};
  job.best.rowCount = rows;
  // These two estimates get null pointers in place of a whole-set machine and fit, and their final
  // machine receives no training values here.
  const bool wholeSetMachine = s.estimate != kTestSet && s.estimate != kKFold;
  job.progress.planJob(rows, estimateRepetitions(s), wholeSetMachine, s.estimate,
                       static_cast<int64_t>(s.n) + (s.hasValidation ? s.nVal : 0));
  for (int32_t r = 1; r <= rows; ++r) {
    job.progress.startGridPoint(r);
    if (job.progress.step()) return;
    const GridPoint point = axes.point(r);
    // Must come before training, which is passed only C; gamma and degree reach it through the
    // job.
    selectKernel(job, point.gamma, point.degree);

    TrainedMachine full;
    TrainingFit fit;
    if (wholeSetMachine) {
      const std::vector<int32_t> patterns = firstPatterns(s.n);
      full = trainMachine(job, point.c, patterns, targetsOf(job, patterns));
      if (full.result.stopped || job.progress.stopRequested()) return;
      job.progress.startTrainingFit(s.n);
      fit = trainingFit(job, full, targetsOf(job, patterns));
      if (fit.stopped) return;
    }
    // Every row draws the same bootstrap samples.
    if (s.estimate == kBootstrap || s.estimate == kMaxDiscrepancy) seedRandomFixed();

    RowEstimate row = estimateRow(job, point.c, wholeSetMachine ? &full : nullptr,
                                  wholeSetMachine ? &fit : nullptr);
    if (row.stopped) return;
    const RowValues& v = row.values;
    job.log->tableRow(r, rows, s.searchC, s.searchGamma, s.searchDegree, point.c, point.gamma, point.degree,
                      v.train, v.corr, v.conf(), v.pi);

    // A losing row's machine is dropped here, leaving the model file untouched.
    if (!isNewBest(!job.best.found, v.pi, v.corr, job.best.pi, job.best.corr)) continue;
    job.best = BestRow{true, rows, point.c, point.gamma, point.degree, v.train, v.corr, v.pi};
    // Only the machine is moved out; v still refers to row.values, which stays intact.
    job.final = std::move(row.machine);
    job.final.present = true;
    job.final.c = point.c;
    job.final.gamma = point.gamma;
    job.final.degree = point.degree;
    if (wholeSetMachine) job.final.trainValues = std::move(fit.values);
    // Written inside the loop, so a stop in a later row still leaves the best machine so far on
    // disk.
    const bool written = job.final.folded ? writeFoldModelsFile(job) : writeModelFile(job);
    if (!written) {
      job.log->fatal("*** ERROR *** cannot write the SVM model file");
      throw JobFailure{korsvm_status::kModelFileNotWritten};
    }
  }
}

}  // namespace korsvm
