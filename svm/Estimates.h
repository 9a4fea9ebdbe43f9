#pragma once
// The ten error estimates of a grid row: the training and held-out sets of their
// repetitions, and the formulas that turn error rates into the row's TRAIN, CORR and PI
// (the log's CONF column is PI - CORR). Pattern numbers count from 0.
#include "svm/Job.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace korsvm {

// One repetition's sets: the training places in order (duplicates allowed) and the
// held-out patterns.
struct Split {
  std::vector<int32_t> train;
  std::vector<int32_t> heldOut;
};

// The first n - m patterns train, the last m are held out.
Split testSetSplit(int32_t n, int32_t m);
// Pattern r is held out, the others train in their order.
Split leaveOneOutSplit(int32_t n, int32_t r);
// n draws with replacement (draw order, duplicates kept); the patterns never drawn are
// held out. A draw that leaves none out is repeated whole.
Split bootstrapSplit(int32_t n, const std::function<double()>& uniform);

// The K held-out blocks of K-fold cross validation over n = K m patterns: consecutive
// blocks, or, stratified, blocks dealt from the class lists (each in pattern order): blocks
// 1..K-1 take floor(Npos/K) positives, then negatives up to m; the last block takes the rest.
std::vector<std::vector<int32_t>> foldBlocks(int32_t n, int32_t k, bool stratified,
                                             const std::vector<int32_t>& positives,
                                             const std::vector<int32_t>& negatives);
// Fold f (0-based) holds out block f and trains on the other blocks in block order.
Split foldSplit(const std::vector<std::vector<int32_t>>& blocks, int32_t f);

// The maximal-discrepancy relabelling: targets from position floor(n/2) (counting from 1)
// to n inverted.
std::vector<double> discrepancyTargets(const std::vector<double>& targets);
// The Rademacher relabelling: each target kept when its draw is at or above 0.5, inverted
// below; inverted counts the inverted targets.
std::vector<double> rademacherTargets(const std::vector<double>& targets,
                                      const std::function<double()>& uniform, int32_t& inverted);

// What a row's estimate reports.
struct RowValues {
  double train = 0;
  double corr = 0;
  double pi = 0;
  double conf() const { return pi - corr; }
};

// delta = 1 - confidence level; z = the normal quantile of 1 - confidence level.
RowValues trainingSetValues(double e);
RowValues testSetValues(double trainErr, int32_t testErrors, int32_t m, double delta);
RowValues leaveOneOutValues(double e, const std::vector<double>& testErr, double z);
RowValues bootstrapValues(const std::vector<double>& trainErr, const std::vector<double>& testErr,
                          double z);
// testErrors: the error count of each fold's m held-out patterns.
RowValues kFoldValues(const std::vector<double>& trainErr, const std::vector<int32_t>& testErrors,
                      int32_t m, double delta);
// r2: squared radius of the enclosing ball; w2: squared norm of the machine.
RowValues vapnikValues(double e, double r2, double w2, int32_t n, double delta);
// hinge: the sum of the hinge losses of the machine on its n training patterns.
RowValues marginValues(double r2, double w2, double hinge, int32_t n, double delta);
// errors: the machine's training errors; supportErrors: those among its nSV support vectors.
RowValues compressionValues(int32_t errors, int32_t supportErrors, int32_t nSV, int32_t n,
                            double delta);
RowValues discrepancyValues(double e, double relabelledTrainErr, int32_t n, double delta);
// inverted[s]: targets inverted in set s; trainErr[s]: the error rate against that set.
RowValues rademacherValues(double e, const std::vector<int32_t>& inverted,
                           const std::vector<double>& trainErr, int32_t n, double delta);

// --- Running an estimate inside a job ---------------------------------------------------

struct TrainedMachine;
struct TrainingFit;

// What a grid row's estimate leaves: its values and the machine that becomes the final
// machine should the row be the best (the test-set machine, the K-fold average or fold
// machines, otherwise the machine on all patterns).
struct RowEstimate {
  RowValues values;
  FinalMachine machine;
  bool stopped = false;
};

// Runs the estimate's repetitions for the row's C under the kernel the row has selected.
// full and fit are the row's machine on all n patterns and its training-error pass; both
// are null under the test-set and K-fold estimates, which train no such machine.
RowEstimate estimateRow(SvmJob& job, double c, TrainedMachine* full, const TrainingFit* fit);

// The squared radius of the smallest ball around the job's first n patterns in the
// feature space of the current kernel: sum b_i K_ii - sum b_i b_j K_ij at the solution b of
// the ball's dual. Leaves the cache with signed columns. stopped tells of a stop request.
double enclosingBallRadius2(SvmJob& job, bool& stopped);

// The squared norm of a machine's weight vector, sum a_i a_j y_i y_j K_ij; stopped tells of
// a stop request (the sum is then unfinished).
double squaredNorm(SvmJob& job, const Machine& machine, bool& stopped);

}  // namespace korsvm
