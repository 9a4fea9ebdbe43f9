// The training pass on 100,000 patterns x 20 inputs x 10 hidden neurons beside FANN's
// incremental (per-pattern) training of a network of the same shape on the same data.
// items_per_second is pattern steps per second: one step is one pattern's forward pass and
// weight change (ours also saves the weights, checks the step and may undo it). FANN runs
// in double precision (libdoublefann), as our network does. Ours runs twice: as the
// processor allows, and on 128-bit registers only. Each is run nine times, the
// runs of the two interleaved in a random order so that a machine that slows down for a
// while slows both; after the runs the program prints the ratio of the median times per
// epoch, wall and processor (the whole process's, so a pool's threads count), FANN's
// version and each side's resident growth for its network and data (FANN runs in this
// process, so the process's peak holds both).
#include "data/PatternSet.h"
#include "numeric/VectorWidth.h"
#include "core/AppState.h"
#include "core/ProgramRandom.h"
#include "training/Evaluation.h"
#include "training/Network.h"
#include "training/TrainingPass.h"
#include "training/TrainingSets.h"
#include "training/TrainingState.h"
#include "training/TrainingUi.h"
#include "training/TrainingLoad.h"

#include "bench/PeerRun.h"

#include <benchmark/benchmark.h>
#include <doublefann.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {
constexpr int32_t kPatterns = 100000;

// Resident growth of each side's set-up (network, its copy of the data), in MiB.
double ourSetUpMiB = 0, fannSetUpMiB = 0;
constexpr int kInputs = 20, kHidden = 10;

// Inputs uniform on -1..1; the target a smooth function of them with some noise, on -1..1.
struct Table {
  std::vector<double> inputs;  // pattern-major, kInputs per pattern
  std::vector<double> targets;
};
const Table& table() {
  static const Table t = [] {
    Table t;
    std::mt19937_64 engine(2026);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    std::normal_distribution<double> noise(0.0, 0.05);
    std::vector<double> w(kInputs);
    for (double& x : w) x = uniform(engine);
    t.inputs.resize(static_cast<size_t>(kPatterns) * kInputs);
    t.targets.resize(kPatterns);
    for (int32_t p = 0; p < kPatterns; ++p) {
      double s = 0;
      for (int i = 0; i < kInputs; ++i) {
        const double x = uniform(engine);
        t.inputs[static_cast<size_t>(p) * kInputs + i] = x;
        s += w[i] * x;
      }
      t.targets[p] = std::clamp(0.8 * std::tanh(s / 2) + noise(engine), -1.0, 1.0);
    }
    return t;
  }();
  return t;
}

void setUpOurNetwork() {
  const Table& t = table();
  PatternSet& p = patternSet();
  Network& n = network();
  p.NumInputs = kInputs;
  p.PatternCount = kPatterns;
  n.HiddenCount = kHidden + 1;  // the computing neurons and the hidden bias unit
  installLoadJob(&trainingLoadJob());
  SetColumnNumbering();
  appState().NewNetwork = true;
  dimensionPatternArrays(nullptr);
  DimensionNetworkArrays(0);
  for (int32_t i = 1; i <= kPatterns; ++i) {
    for (int c = 1; c <= kInputs; ++c) p.InputData(i, c) = t.inputs[static_cast<size_t>(i - 1) * kInputs + c - 1];
    p.InputData(i, p.BiasIndex) = 1.0;
    p.OutputData(i) = t.targets[i - 1];
  }
  std::vector<int32_t> all(kPatterns);
  for (int32_t i = 0; i < kPatterns; ++i) all[i] = i + 1;
  setPatternList(trainingSets().TrainPats, trainingSets().NumTrainPats, all.data(), kPatterns);
  RandomizeSeed(7);
  RandomiseWeights(n.FirstHidden, n.LastHidden, n.BiasIndex, n.WIH, n.WHO);
  trainingUi().setText(QStringLiteral("txtALR"), QStringLiteral("0.07"));
  trainingState().TrainingStopped = false;
}

void BM_TrainingPass(benchmark::State& state) {
  table();
  const double before = residentMiB("VmRSS:");
  setUpOurNetwork();
  ourSetUpMiB = std::max(ourSetUpMiB, residentMiB("VmRSS:") - before);
  for (auto _ : state) {
    TrainingPass();
    // A pass that failed (the library not found, say) returns at once and would look fast.
    if (trainingState().TrainingStopped) {
      state.SkipWithError("the training pass stopped: see its message above");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * kPatterns);
}
BENCHMARK(BM_TrainingPass)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(9)->MeasureProcessCPUTime();

// The same on 128-bit registers only, as on a processor without the wider ones.
void BM_TrainingPassNarrow(benchmark::State& state) {
  korlog::allowWideVectors(false);
  BM_TrainingPass(state);
  korlog::allowWideVectors(true);
}
BENCHMARK(BM_TrainingPassNarrow)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(9)->MeasureProcessCPUTime();

void BM_FannIncremental(benchmark::State& state) {
  const Table& t = table();
  const double before = residentMiB("VmRSS:");
  fann* ann = fann_create_standard(3, kInputs, kHidden, 1);
  fann_set_activation_function_hidden(ann, FANN_SIGMOID_SYMMETRIC);
  fann_set_activation_function_output(ann, FANN_LINEAR);
  fann_set_training_algorithm(ann, FANN_TRAIN_INCREMENTAL);
  fann_set_learning_rate(ann, 0.07f);
  fann_randomize_weights(ann, -0.1, 0.1);
  fann_train_data* data = fann_create_train(kPatterns, kInputs, 1);
  for (int32_t p = 0; p < kPatterns; ++p) {
    for (int i = 0; i < kInputs; ++i) data->input[p][i] = t.inputs[static_cast<size_t>(p) * kInputs + i];
    data->output[p][0] = t.targets[p];
  }
  fannSetUpMiB = std::max(fannSetUpMiB, residentMiB("VmRSS:") - before);
  for (auto _ : state) benchmark::DoNotOptimize(fann_train_epoch(ann, data));
  state.SetItemsProcessed(state.iterations() * kPatterns);
  fann_destroy_train(data);
  fann_destroy(ann);
}
BENCHMARK(BM_FannIncremental)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(9)->MeasureProcessCPUTime();

// Keeps each benchmark's median rate and median times per epoch for the ratios.
class RateReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") continue;
      const auto it = run.counters.find("items_per_second");
      if (it != run.counters.end()) rates[run.run_name.function_name] = it->second.value;
      // Per iteration, in the benchmark's unit: the ratios need no conversion.
      wall[run.run_name.function_name] = run.GetAdjustedRealTime();
      processor[run.run_name.function_name] = run.GetAdjustedCPUTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> rates, wall, processor;
};
}  // namespace

int main(int argc, char** argv) {
  // The numeric library is loaded from the program folder: the build puts it beside this
  // program.
  if (!std::getenv("KOR_PROGRAM_DIR")) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) ::setenv("KOR_PROGRAM_DIR", self.parent_path().c_str(), 1);
  }
  std::vector<char*> args(argv, argv + argc);
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  RateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double ours = reporter.rates["BM_TrainingPass"];
  const double fann = reporter.rates["BM_FannIncremental"];
  const double narrow = reporter.rates["BM_TrainingPassNarrow"];
  if (ours > 0 && fann > 0)
    std::printf("median pattern steps per second: Korvalen %.0f, FANN %.0f, ratio %.2f (target at least 1)\n", ours,
                fann, ours / fann);
  if (narrow > 0 && fann > 0)
    std::printf("on 128-bit registers only: Korvalen %.0f, ratio %.2f\n", narrow, narrow / fann);
  // Times per epoch of 100,000 pattern steps, in seconds.
  const auto at = [&](std::map<std::string, double>& m, const char* name) { return m[name] / 1e3; };
  if (reporter.wall["BM_FannIncremental"] > 0) {
    printRatio("training pass / FANN epoch", at(reporter.wall, "BM_TrainingPass"),
               at(reporter.processor, "BM_TrainingPass"), at(reporter.wall, "BM_FannIncremental"),
               at(reporter.processor, "BM_FannIncremental"));
    printRatio("training pass 128-bit / FANN epoch", at(reporter.wall, "BM_TrainingPassNarrow"),
               at(reporter.processor, "BM_TrainingPassNarrow"), at(reporter.wall, "BM_FannIncremental"),
               at(reporter.processor, "BM_FannIncremental"));
  }
  std::string version;
  if (!readCommandOutput("dpkg-query -W -f='${Version}' libfann2 2>/dev/null", version, false)) version = "unknown";
  std::printf("peer: FANN (Debian libfann2 %s, libdoublefann), in this process, no BLAS, one thread\n",
              version.c_str());
  printRunConditions();
  std::printf("peak memory: the process %.0f MiB (both sides); resident growth of the set-up: ours %.0f MiB, FANN %.0f "
              "MiB\n",
              ownPeakMiB(), ourSetUpMiB, fannSetUpMiB);
  benchmark::Shutdown();
  return 0;
}
