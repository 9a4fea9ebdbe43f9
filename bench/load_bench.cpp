// Loads a 1,000,000-row x 20-input CSV end to end as the workbench does (connection, the
// record count, the range queries, the load query, the read with scaling, the training
// matrix) and prints the wall and processor time of each step, the peak memory of the
// process and its ratio to the pattern arrays (RawPatternData, InputData and OutputData at
// their largest), and, just after, the read of the same records alone through the data
// layer with the load's ratio to it. No outside program loads this workbench's pattern
// arrays, so the read alone is the reference the ratio line gives.
#include "data/Connect.h"
#include "data/DataLoad.h"
#include "data/DataSelection.h"
#include "data/LoadProgress.h"
#include "data/PatternSet.h"
#include "data/SelectionCommit.h"
#include "platform/MsgBox.h"
#include "platform/ado/Connection.h"
#include "core/AppState.h"
#include "core/ProgramRandom.h"
#include "training/TrainingLoad.h"

#include "bench/PeerRun.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <random>

namespace {

constexpr int kRows = 1000000;
constexpr int kInputs = 20;

QTemporaryDir& folder() {
  static QTemporaryDir dir;
  return dir;
}

// x1..x20 uniform on [-1000, 1000] with six decimals, y in {0, 1}; every 997th x3 empty.
QString dataFile() {
  static const QString path = [] {
    const QString file = folder().filePath("numbers.csv");
    FILE* out = std::fopen(QFile::encodeName(file).constData(), "w");
    for (int c = 0; c < kInputs; ++c) std::fprintf(out, "x%d,", c + 1);
    std::fputs("y\n", out);
    std::mt19937_64 random(12345);
    std::uniform_real_distribution<double> uniform(-1000, 1000);
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kInputs; ++c) {
        if (c == 2 && r % 997 == 0) std::fputc(',', out);
        else std::fprintf(out, "%.6f,", uniform(random));
      }
      std::fprintf(out, "%d\n", static_cast<int>(random() & 1));
    }
    std::fclose(out);
    return file;
  }();
  return path;
}

// Processor seconds (user + system) of every thread of this process so far.
double processorSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + 1e-6 * (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

double peakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

// Times each step the load shows.
class TimedSteps : public LoadProgress {
 public:
  void showStep(const QString& caption) override {
    if (caption.startsWith(QLatin1String("Getting Variable Ranges...")) && !current.isEmpty() &&
        current.startsWith(QLatin1String("Getting Variable Ranges...")))
      return;  // one line for all range queries
    finish();
    current = caption;
    timer.start();
    processorStart = processorSeconds();
  }
  void finish() {
    if (!current.isEmpty())
      std::printf("  %-28s %8.3f s (%.3f s processor)\n", qPrintable(current), timer.nsecsElapsed() / 1e9,
                  processorSeconds() - processorStart);
    current.clear();
  }
  void setProgressMaximum(int32_t) override {}
  void setProgressValue(int32_t) override {}
  void yield() override { QCoreApplication::processEvents(); }
  void setMenuEnabled(const QString&, bool) override {}
  void setMenuChecked(const QString&, bool) override {}
  void enableToolbar() override {}

 private:
  QString current;
  QElapsedTimer timer;
  double processorStart = 0;
};

// The read alone, as a reference for the load: the data layer opens the file, runs the
// SELECT of every loaded field and walks every record.
double readAloneSeconds(double* processor) {
  QElapsedTimer timer;
  timer.start();
  const double processorStart = processorSeconds();
  ado::Connection connection;
  if (!connection.open("Provider=MSDASQL.1;Persist Security Info=False;;Extended Properties=\"DefaultDir=" +
                       folder().path() + "/;Driver={Microsoft Text Driver (*.txt; *.csv)};DriverId=27;Extensions=csv;"
                       "MaxScanRows=25;\""))
    return -1;
  QString select = "SELECT ";
  for (int c = 1; c <= kInputs; ++c) select += QStringLiteral("[x%1], ").arg(c);
  select += "[y] FROM [numbers.csv]";
  ado::Recordset rs = connection.execute(select);
  double sum = 0;
  for (; !rs.eof(); rs.moveNext())
    for (int c = 0; c <= kInputs; ++c) sum += rs.field(c).toDouble();
  benchmark::DoNotOptimize(sum);
  *processor = processorSeconds() - processorStart;
  return timer.nsecsElapsed() / 1e9;
}

void BM_LoadCsvIntoPatternArrays(benchmark::State& state) {
  static int argc = 1;
  static char name[] = "load_bench";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  setForcedUnattended(true);
  const QString file = dataFile();
  const double baseline = peakMegabytes();
  for (auto _ : state) {
    resetPatternSet();
    resetAppState();
    resetDataSelection();
    RandomizeSeed(1);
    QElapsedTimer total;
    total.start();
    const double processorStart = processorSeconds();
    TimedSteps steps;
    ScopedLoadProgress scoped(&steps);
    steps.showStep(QStringLiteral("Opening the connection"));
    QString source = file;
    dataSelection().DataSource = source;
    OpenDataConnection(source);
    FieldSelectionLists lists;
    lists.table = QStringLiteral("numbers.csv");
    for (int c = 1; c <= kInputs; ++c) lists.inputs << QStringLiteral("x%1").arg(c);
    lists.outputs = {QStringLiteral("y")};
    if (!SetCriteria(lists)) {
      state.SkipWithError("the selection was refused");
      return;
    }
    bool done = false;
    installLoadJob(&trainingLoadJob());
    runDataLoad(done);
    steps.finish();
    const double seconds = total.nsecsElapsed() / 1e9;
    const double processor = processorSeconds() - processorStart;
    const PatternSet& p = patternSet();
    if (p.LoadFailed || p.PatternCount != kRows) {
      state.SkipWithError("the load failed");
      return;
    }
    state.SetIterationTime(seconds);
    const double megabytes = 1024.0 * 1024.0;
    const double raw = double(kRows) * (kInputs + 1) * sizeof(double) / megabytes;
    const double arrays = raw + (p.InputData.values().capacity() + p.OutputData.values().capacity()) * sizeof(double) / megabytes;
    const double peak = peakMegabytes();
    std::printf("load: %.3f s (%.3f s processor); peak memory %.0f MB (%.0f MB before the load); pattern arrays %.0f MB; "
                "peak / pattern arrays = %.2f\n",
                seconds, processor, peak, baseline, arrays, peak / arrays);
    // After the peak is taken: the read holds its own copy of the table. Its own peak is
    // counted from the resident size with the pattern arrays let go.
    resetPatternSet();
    const double before = residentMiB("VmRSS:");
    const bool ownPeak = resetPeakResident();
    double readProcessor = 0;
    const double readAlone = readAloneSeconds(&readProcessor);
    const double readPeak = residentMiB();
    std::printf("read alone: %.3f s (%.3f s processor); load / read alone = %.2f (processor %.2f)\n", readAlone,
                readProcessor, seconds / readAlone, processor / readProcessor);
    printRatio("load / read alone", seconds, processor, readAlone, readProcessor);
    std::printf("peer: none outside; the reference is the data layer's read alone, in this process (no BLAS)\n");
    printRunConditions();
    if (ownPeak)
      std::printf("peak memory: ours (the load) %.0f MiB, the read alone %.0f MiB (from %.0f MiB resident before it)\n",
                  peak, readPeak, before);
    else
      std::printf("peak memory: ours (the load) %.0f MiB, the read alone not apart (no clear_refs)\n", peak);
    state.counters["load_per_read"] = seconds / readAlone;
    state.counters["cpu_load_per_read"] = processor / readProcessor;
    state.counters["cpu_s"] = processor;
    state.counters["seconds"] = seconds;
    state.counters["peak_MB"] = peak;
    state.counters["arrays_MB"] = arrays;
    state.counters["peak_per_arrays"] = peak / arrays;
  }
}
BENCHMARK(BM_LoadCsvIntoPatternArrays)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
