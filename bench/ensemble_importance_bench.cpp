// The importance phase of a BFGS model and a ten-member BFGS ensemble with its combination,
// on the shared synthetic data with 25 % validation. The importance sweeps are the trainer's:
// each variable's column of the training and validation rows scrambled in place
// (jumbleInput), both sets scored and their Gini taken by the library, ImportanceLoops 3,
// then the unscrambled model. The ensemble: per member a fresh 75/25 split, a BFGS fit and
// the scores of every record, then the seven rules with the greedy weights. In the same run
// scikit-learn (Debian python3-sklearn) runs permutation_importance (3 repeats, roc_auc) of
// the same fitted model on both sets, and BaggingClassifier(LogisticRegression(penalty=None),
// n_estimators=10, max_samples=0.75, bootstrap=False) fit and predict_proba on every record,
// each timed without reading the file. Prints the times (wall and processor) and their
// ratios, and the sum of the importance Ginis (with a fixed allocation it shows a faster path
// keeps the figures).
#include "bench/PeerRun.h"
#include "bench/RecodedData.h"
#include "inspect/VariableImportance.h"
#include "numeric/facade/GiniFacade.h"
#include "numeric/facade/LogisticFacade.h"
#include "numeric/facade/SetsFacade.h"
#include "workbench/trainers/EnsembleCombine.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace bench_data;
namespace kf = korlog_facade;

// Limits the fits made here and also the scikit-learn model whose permutation importance is timed.
constexpr int32_t kIterations = 100;
constexpr int32_t kLoops = 3;
constexpr int32_t kMembers = 10;

// The first two benchmarks leave their times here, and BM_ScikitLearnPeers divides them by its
// own.
double importanceSeconds = 0, ensembleSeconds = 0, importanceProcessor = 0, ensembleProcessor = 0;
std::vector<double> coefficients;
// The split drawn by BM_ImportancePhase, kept so that scikit-learn trains and validates on the
// same records. Empty until that benchmark has run.
std::vector<int32_t> setCodes;

double seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Copies the flat values in their storage order into a matrix indexed from 1, the form jumbleInput
// works on. The values must not number more than rows * kVariables, as the copy does not check the
// length.
Array2<double> asMatrix(const std::vector<double>& values, int32_t rows) {
  Array2<double> m(1, rows, 1, kVariables);
  std::copy(values.begin(), values.end(), m.values().begin());
  return m;
}

// The split and the fit are made once, before the clock starts. Only the scrambling, the scoring
// and the Ginis are timed, with the coefficients held fixed throughout.
void BM_ImportancePhase(benchmark::State& state) {
  const Recoded& r = recoded();
  const kf::SetAllocation a = kf::fAllocateSets(r.targets, kTrain, kValid, 0.0, 1.0, 1, 2);
  setCodes = a.setCodes;
  const kf::SplitSets s = kf::fSplitSets(a.setCodes, r.matrix, r.targets, kTrain, kValid, kVariables, 1);
  std::vector<int32_t> trainClass(kTrain);
  for (int32_t i = 0; i < kTrain; ++i) trainClass[i] = static_cast<int32_t>(s.targetsA[i]);
  // The fit starts from all zeros, with one coefficient more than there are variables.
  const kf::BfgsFit fit = kf::fLOG_BFGS(true, s.patternsA, trainClass, std::vector<double>(kVariables + 1, 0.0),
                                        kVariables, kTrain, 0.0, kIterations);
  coefficients = fit.coefficients;
  // Working copies that the sweeps scramble and put back in place, so no matrix is copied per
  // variable.
  Array2<double> train = asMatrix(s.patternsA, kTrain), valid = asMatrix(s.patternsB, kValid);
  const std::vector<int32_t> trainMask(kTrain, 1), validMask(kValid, 1);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const double processor = ownProcessorSeconds();
    // Carries the column's values from the scrambling call to the restoring call, so the two must
    // stay paired on the same j and set.
    Array1<double> saved;
    double drop = 0;
    // Counts down to 0, which is no variable's number and stands for the unscrambled model. That
    // pass also runs all the loops on both sets, so the sweep scores (kVariables + 1) * 2 * 3
    // times.
    for (int32_t j = kVariables; j >= 0; --j) {
      for (auto* set : {&valid, &train}) {
        // The address tells which set is in hand, and the row count, mask and targets must all
        // follow from it.
        const bool isTrain = set == &train;
        const int32_t n = isTrain ? kTrain : kValid;
        for (int32_t loop = 0; loop < kLoops; ++loop) {
          jumbleInput(j, *set, saved, true);
          // The span lets the scoring read the scrambled matrix where it lies.
          const std::vector<double> p = kf::fCalcLogisticBackProp(
              true, std::span<const double>(set->first(), set->values().size()), n, kVariables, fit.coefficients);
          // The scores are already taken, so the column can be restored before the Gini. Without
          // this, later variables would be scored with earlier columns still scrambled.
          jumbleInput(j, *set, saved, false);
          // Despite its name, drop adds up the Ginis themselves and subtracts no baseline. The sum
          // is printed with 17 significant digits, enough to show a difference in the last bit of
          // a double.
          drop += kf::GiniLog(1, isTrain ? trainMask : validMask, p, isTrain ? s.targetsA : s.targetsB, -2, 1, 0);
        }
      }
    }
    importanceSeconds = seconds(start);
    importanceProcessor = ownProcessorSeconds() - processor;
    benchmark::DoNotOptimize(drop);
    state.SetIterationTime(importanceSeconds);
    std::printf("Importance phase (%d variables, %d loops, both sets): %.3f s (%.3f s processor), sum of the Ginis "
                "%.17g\n",
                kVariables, kLoops, importanceSeconds, importanceProcessor, drop);
  }
}
BENCHMARK(BM_ImportancePhase)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Everything a member needs is inside the clock here, including its split and the conversion of
// its classes, unlike in the importance phase.
void BM_EnsembleBuild(benchmark::State& state) {
  const Recoded& r = recoded();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const double processor = ownProcessorSeconds();
    // One row per record and one column per member, both counted from 1, in single precision.
    Array2<float> scores(1, kRecords, 1, kMembers);
    for (int32_t m = 1; m <= kMembers; ++m) {
      const kf::SetAllocation a = kf::fAllocateSets(r.targets, kTrain, kValid, 0.0, 1.0, 1, 2);
      const kf::SplitSets s = kf::fSplitSets(a.setCodes, r.matrix, r.targets, kTrain, kValid, kVariables, 1);
      std::vector<int32_t> trainClass(kTrain);
      for (int32_t i = 0; i < kTrain; ++i) trainClass[i] = static_cast<int32_t>(s.targetsA[i]);
      const kf::BfgsFit fit = kf::fLOG_BFGS(true, s.patternsA, trainClass, std::vector<double>(kVariables + 1, 0.0),
                                            kVariables, kTrain, 0.0, kIterations);
      // Scores all the records and not only the member's training rows, because the combination
      // needs a full column from each member.
      const std::vector<double> all = kf::fCalcLogisticBackProp(true, r.matrix, kRecords, kVariables, fit.coefficients);
      for (int32_t i = 0; i < kRecords; ++i) scores(i + 1, m) = static_cast<float>(all[i]);
    }
    // Taken before the targets are copied, so the printed combination time, total less members,
    // includes that copy.
    const double members = seconds(start);
    Array1<double> targets(1, kRecords);
    for (int32_t i = 0; i < kRecords; ++i) targets(i + 1) = r.targets[i];
    const EnsembleCombination c = combineMemberScores(scores, targets);
    ensembleSeconds = seconds(start);
    ensembleProcessor = ownProcessorSeconds() - processor;
    state.SetIterationTime(ensembleSeconds);
    // The column asked for is 10 + 5 = 15, beyond the ten members' own columns. A change in the
    // order of the rules would have to change this offset.
    std::printf("Ensemble of %d BFGS members: %.3f s (%.3f s processor; members %.3f s, combination %.3f s), Gini of "
                "the weighted mean %.5f\n",
                kMembers, ensembleSeconds, ensembleProcessor, members, ensembleSeconds - members,
                c.ColumnGini(kMembers + 5));
  }
}
BENCHMARK(BM_EnsembleBuild)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Writes the set codes along with the data, so it must be called after BM_ImportancePhase has
// filled them.
std::filesystem::path dataFile() { return writeRecodedCsv("korvalen_ensemble_importance_bench.csv", setCodes); }

void BM_ScikitLearnPeers(benchmark::State& state) {
  // A benchmark filter can leave out the importance phase, and without its codes the script could
  // not separate training from validation rows.
  if (setCodes.empty()) {
    state.SkipWithError("the importance phase did not run");
    return;
  }
  const std::string file = dataFile().string();
  for (auto _ : state) {
    // The last column of the file is the set code (1 training, 2 validation) and the one before it
    // the target. Reading the file and fitting the first model come before the clock starts. The
    // bagging part uses all the records and draws its own 75 % samples.
    const std::string script =
        "import time, numpy as np, warnings\n"
        "from sklearn.linear_model import LogisticRegression\n"
        "from sklearn.ensemble import BaggingClassifier\n"
        "from sklearn.inspection import permutation_importance\n"
        "warnings.filterwarnings('ignore')\n"
        "d = np.loadtxt('" + file + "', delimiter=',')\n"
        "tr, va = d[d[:, -1] == 1], d[d[:, -1] == 2]\n"
        "X, y, Xv, yv = tr[:, :-2], tr[:, -2], va[:, :-2], va[:, -2]\n"
        "m = LogisticRegression(penalty=None, solver='lbfgs', max_iter=" + std::to_string(kIterations) + ").fit(X, y)\n"
        "t, c = time.perf_counter(), time.process_time()\n"
        "permutation_importance(m, Xv, yv, n_repeats=" + std::to_string(kLoops) + ", scoring='roc_auc', random_state=1)\n"
        "permutation_importance(m, X, y, n_repeats=" + std::to_string(kLoops) + ", scoring='roc_auc', random_state=1)\n"
        "pi, pic = time.perf_counter() - t, time.process_time() - c\n"
        "A, ya = d[:, :-2], d[:, -2]\n"
        "t, c = time.perf_counter(), time.process_time()\n"
        "b = BaggingClassifier(LogisticRegression(penalty=None), n_estimators=" + std::to_string(kMembers) +
        ", max_samples=0.75, bootstrap=False, random_state=1).fit(A, ya)\n"
        "b.predict_proba(A)\n"
        "bag, bagc = time.perf_counter() - t, time.process_time() - c\n"
        "print(pi, bag, pic, bagc)\n";
    std::string output;
    if (!runPythonPeer("korvalen_ensemble_importance_bench.py", script, peerEnvironment(), output)) {
      state.SkipWithError("scikit-learn is not available (Debian python3-sklearn)");
      return;
    }
    // The order must match the script's print: both wall times first, then both processor times.
    std::istringstream in(output);
    double piSeconds = 0, bagSeconds = 0, piProcessor = 0, bagProcessor = 0;
    in >> piSeconds >> bagSeconds >> piProcessor >> bagProcessor;
    // One script run covers both peers, so the reported time is their sum, while the ratios keep
    // them apart.
    state.SetIterationTime(piSeconds + bagSeconds);
    // Below 1 means the importance phase here was faster: 2 s against 8 s gives 0.25.
    state.counters["ratio_importance_to_permutation"] = importanceSeconds / piSeconds;
    state.counters["ratio_ensemble_to_bagging"] = ensembleSeconds / bagSeconds;
    std::printf("scikit-learn permutation_importance (both sets): %.3f s (%.3f s processor)\n", piSeconds, piProcessor);
    std::printf("scikit-learn BaggingClassifier fit + predict_proba: %.3f s (%.3f s processor)\n", bagSeconds,
                bagProcessor);
    printRatio("importance phase / permutation_importance", importanceSeconds, importanceProcessor, piSeconds,
               piProcessor);
    printRatio("ensemble / BaggingClassifier", ensembleSeconds, ensembleProcessor, bagSeconds, bagProcessor);
    printPythonPeerVersions();
    printRunConditions();
    printPeakMemory();
  }
}
// Registered last, since it needs the split and the times that the two benchmarks above leave
// behind.
BENCHMARK(BM_ScikitLearnPeers)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
