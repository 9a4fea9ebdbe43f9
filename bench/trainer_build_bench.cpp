// The BFGS logistic build and the network build, engine path only, on the shared synthetic
// data with 25 % validation: the split, the training and both sets' scores, from the recoded
// matrix on. In the same run scikit-learn (Debian python3-sklearn) fits
// LogisticRegression(penalty=None, solver="lbfgs") and MLPClassifier with the same hidden
// neurons and passes on the same training rows and scores the validation rows, timed without
// reading the file. Both sides start from the same set codes (drawn once by the library,
// before either clock; the peer reads them from the file) and both time their split of the
// rows into the two sets by those codes. Prints the times, their ratios, each validation
// set's Gini, the time of the draw of the codes, the peer's versions and BLAS and peak memory.
#include "bench/PeerRun.h"
#include "bench/RecodedData.h"
#include "numeric/facade/LogisticFacade.h"
#include "numeric/facade/NeuralBackpropFacade.h"
#include "numeric/facade/SetsFacade.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace bench_data;

constexpr int32_t kBfgsIterations = 100;  // scikit-learn's own limit for lbfgs
constexpr int32_t kNetworkPasses = 20;    // the workbench's default iteration count
constexpr int32_t kHiddenNeurons = 2;     // and its default hidden neurons
constexpr double kLearningRate = 0.07;

struct Split {
  std::vector<int32_t> codes;
  korlog_facade::SplitSets sets;
  std::vector<int32_t> trainClass;
};

// The set codes of every record, drawn once: the input of both sides' builds.
const std::vector<int32_t>& allocation() {
  static const std::vector<int32_t> codes = [] {
    const auto start = std::chrono::steady_clock::now();
    std::vector<int32_t> c = korlog_facade::fAllocateSets(recoded().targets, kTrain, kValid, 0.0, 1.0, 1, 2).setCodes;
    std::printf("set codes drawn (before the clocks, on neither side's time): %.3f s\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return c;
  }();
  return codes;
}

Split split() {
  const Recoded& r = recoded();
  Split s;
  s.codes = allocation();
  s.sets = korlog_facade::fSplitSets(s.codes, r.matrix, r.targets, kTrain, kValid, kVariables, 1);
  s.trainClass.resize(kTrain);
  for (int32_t i = 0; i < kTrain; ++i) s.trainClass[i] = static_cast<int32_t>(s.sets.targetsA[i]);
  return s;
}

// 2 AUC - 1, ties counting half.
double gini(const std::vector<double>& scores, const std::vector<double>& classes) {
  std::vector<size_t> order(scores.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return scores[a] < scores[b]; });
  double positives = 0, negatives = 0, rankSum = 0;
  for (size_t i = 0; i < order.size();) {
    size_t j = i;
    while (j < order.size() && scores[order[j]] == scores[order[i]]) ++j;
    const double rank = (i + 1 + j) / 2.0;
    for (size_t k = i; k < j; ++k) {
      if (classes[order[k]] > 0.5) rankSum += rank, ++positives;
      else ++negatives;
    }
    i = j;
  }
  const double auc = (rankSum - positives * (positives + 1) / 2) / (positives * negatives);
  return 2 * auc - 1;
}

double bfgsSeconds = 0, bfgsProcessor = 0, networkSeconds = 0, networkProcessor = 0, bfgsGini = 0, networkGini = 0;
std::vector<double> bfgsCoefficients;
std::vector<int32_t> setCodes;

void BM_BfgsBuild(benchmark::State& state) {
  // The recoded matrix and the set codes are the build's input: made before the clock starts.
  recoded();
  allocation();
  for (auto _ : state) {
    const std::clock_t processorStart = std::clock();
    const auto start = std::chrono::steady_clock::now();
    const Split s = split();
    const auto split = std::chrono::steady_clock::now();
    const korlog_facade::BfgsFit fit =
        korlog_facade::fLOG_BFGS(true, s.sets.patternsA, s.trainClass, std::vector<double>(kVariables + 1, 0.0),
                                 kVariables, kTrain, 0.0, kBfgsIterations);
    const auto fitted = std::chrono::steady_clock::now();
    const std::vector<double> valid =
        korlog_facade::fCalcLogisticBackProp(true, s.sets.patternsB, kValid, kVariables, fit.coefficients);
    const auto end = std::chrono::steady_clock::now();
    bfgsSeconds = std::chrono::duration<double>(end - start).count();
    bfgsProcessor = static_cast<double>(std::clock() - processorStart) / CLOCKS_PER_SEC;
    std::printf("BFGS build parts: split %.3f s, fit %.3f s (%d iterations), validation scores %.3f s\n",
                std::chrono::duration<double>(split - start).count(), std::chrono::duration<double>(fitted - split).count(),
                fit.iterations, std::chrono::duration<double>(end - fitted).count());
    benchmark::DoNotOptimize(valid.data());
    state.SetIterationTime(bfgsSeconds);
    bfgsCoefficients = fit.coefficients;
    setCodes = s.codes;
    bfgsGini = gini(valid, s.sets.targetsB);
    std::printf("BFGS build: %.3f s (processor %.3f s, status %d), validation Gini %.5f\n", bfgsSeconds, bfgsProcessor,
                fit.status, bfgsGini);
  }
}
BENCHMARK(BM_BfgsBuild)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_NetworkBuild(benchmark::State& state) {
  recoded();
  allocation();
  for (auto _ : state) {
    const std::clock_t processorStart = std::clock();
    const auto start = std::chrono::steady_clock::now();
    const Split s = split();
    const korlog_facade::NeuralFit net = korlog_facade::fneuralbackprop(
        0, kNetworkPasses, s.sets.patternsA, kTrain, kVariables, kHiddenNeurons, s.trainClass, kLearningRate);
    // The network's output calibrated by a one-input logistic regression, as the workbench does.
    const korlog_facade::BfgsFit calibration = korlog_facade::fLOG_BFGS(
        true, net.scores, s.trainClass, std::vector<double>(2, 0.0), 1, kTrain, 0.0, kNetworkPasses);
    const std::vector<double> raw = korlog_facade::fcalcneuralbackprop(s.sets.patternsB, kValid, kVariables,
                                                                       kHiddenNeurons, net.inputWeights,
                                                                       net.outputWeights);
    const std::vector<double> valid =
        korlog_facade::fCalcLogisticBackProp(true, raw, kValid, 1, calibration.coefficients);
    networkSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    networkProcessor = static_cast<double>(std::clock() - processorStart) / CLOCKS_PER_SEC;
    benchmark::DoNotOptimize(valid.data());
    state.SetIterationTime(networkSeconds);
    networkGini = gini(valid, s.sets.targetsB);
    std::printf("Network build (%d hidden, %d passes): %.3f s, validation Gini %.5f\n", kHiddenNeurons,
                kNetworkPasses, networkSeconds, networkGini);
  }
}
BENCHMARK(BM_NetworkBuild)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

std::filesystem::path dataFile() { return writeRecodedCsv("korvalen_trainer_build_bench.csv", setCodes); }

void BM_ScikitLearnBuilds(benchmark::State& state) {
  if (setCodes.empty()) {
    state.SkipWithError("the BFGS build did not run");
    return;
  }
  const std::string file = dataFile().string();
  printPythonPeerVersions();
  for (auto _ : state) {
    // Each peer is timed from the loaded arrays to both sets' scores, its split into the two
    // sets included as the builds' own is.
    const std::string script =
        "import time, numpy as np, warnings\n"
        "from sklearn.linear_model import LogisticRegression\n"
        "from sklearn.neural_network import MLPClassifier\n"
        "from sklearn.metrics import roc_auc_score\n"
        "warnings.filterwarnings('ignore')\n"
        "d = np.loadtxt('" + file + "', delimiter=',')\n"
        "def split():\n"
        "    tr, va = d[d[:, -1] == 1], d[d[:, -1] == 2]\n"
        "    return tr[:, :-2], tr[:, -2], va[:, :-2], va[:, -2]\n"
        "t, c = time.perf_counter(), time.process_time()\n"
        "X, y, Xv, yv = split()\n"
        "m = LogisticRegression(penalty=None, solver='lbfgs', max_iter=" + std::to_string(kBfgsIterations) + ").fit(X, y)\n"
        "m.predict_proba(X); p = m.predict_proba(Xv)[:, 1]\n"
        "lr, lrc = time.perf_counter() - t, time.process_time() - c\n"
        "t, c = time.perf_counter(), time.process_time()\n"
        "X, y, Xv, yv = split()\n"
        "n = MLPClassifier(hidden_layer_sizes=(" + std::to_string(kHiddenNeurons) + ",), max_iter=" +
        std::to_string(kNetworkPasses) + ", tol=0, n_iter_no_change=1000, random_state=1).fit(X, y)\n"
        "n.predict_proba(X); q = n.predict_proba(Xv)[:, 1]\n"
        "mlp, mlpc = time.perf_counter() - t, time.process_time() - c\n"
        "print(lr, mlp, lrc, mlpc, 2 * roc_auc_score(yv, p) - 1, 2 * roc_auc_score(yv, q) - 1, *m.intercept_, *m.coef_[0])\n";
    std::string output;
    if (!runPythonPeer("korvalen_trainer_build_bench.py", script, peerEnvironment(), output)) {
      state.SkipWithError("scikit-learn is not available (Debian python3-sklearn)");
      return;
    }
    std::istringstream in(output);
    double lrSeconds = 0, mlpSeconds = 0, lrProcessor = 0, mlpProcessor = 0, lrGini = 0, mlpGini = 0;
    in >> lrSeconds >> mlpSeconds >> lrProcessor >> mlpProcessor >> lrGini >> mlpGini;
    std::vector<double> coefficients;
    for (double c; in >> c;) coefficients.push_back(c);
    double largest = 0;
    for (size_t i = 0; i < coefficients.size() && i < bfgsCoefficients.size(); ++i)
      largest = std::max(largest, std::fabs(bfgsCoefficients[i] - coefficients[i]) / std::max(std::fabs(coefficients[i]), 1e-12));
    state.SetIterationTime(lrSeconds + mlpSeconds);
    state.counters["ratio_bfgs_to_lbfgs"] = bfgsSeconds / lrSeconds;
    state.counters["ratio_network_to_mlp"] = networkSeconds / mlpSeconds;
    std::printf("scikit-learn LogisticRegression(lbfgs): %.3f s (processor %.3f s), validation Gini %.5f; BFGS build / "
                "lbfgs = %.2f (processor %.2f); largest relative coefficient difference %.2e\n",
                lrSeconds, lrProcessor, lrGini, bfgsSeconds / lrSeconds, bfgsProcessor / lrProcessor, largest);
    std::printf("scikit-learn MLPClassifier: %.3f s, validation Gini %.5f; network build / MLP = %.2f\n", mlpSeconds,
                mlpGini, networkSeconds / mlpSeconds);
    printRunConditions();
    printRatio("BFGS build / LogisticRegression(lbfgs)", bfgsSeconds, bfgsProcessor, lrSeconds, lrProcessor);
    printRatio("network build / MLPClassifier", networkSeconds, networkProcessor, mlpSeconds, mlpProcessor);
    printPeakMemory();
  }
}
BENCHMARK(BM_ScikitLearnBuilds)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
