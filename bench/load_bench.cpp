// Loads a 1,000,000-row x 20-input CSV end to end as the workbench does (connection, the
// record count, the range queries, the load query, the read with scaling, the training
// matrix) and prints the wall and processor time of each step, the peak memory of the
// process and its ratio to the pattern arrays (RawPatternData, InputData and OutputData at
// their largest), and, just after, the read of the same records alone through the data
// layer with the load's ratio to it. No outside program loads this workbench's pattern
// arrays, so the read alone is the reference the ratio line gives.
#include "platform/ado/Connection.h"

#include "bench/PatternLoad.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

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

// The read alone, as a reference for the load: the data layer opens the file, runs the
// SELECT of every loaded field and walks every record.
double readAloneSeconds(double* processor) {
  QElapsedTimer timer;
  timer.start();
  const double processorStart = ownProcessorSeconds();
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
  *processor = ownProcessorSeconds() - processorStart;
  return timer.nsecsElapsed() / 1e9;
}

void BM_LoadCsvIntoPatternArrays(benchmark::State& state) {
  ensureLoadApplication("load_bench");
  const QString file = dataFile();
  const double baseline = ownPeakMiB();
  for (auto _ : state) {
    const PatternLoadRun load = loadIntoPatternArrays(file, QStringLiteral("numbers.csv"), kInputs, kRows, true);
    if (load.failure) {
      state.SkipWithError(load.failure);
      return;
    }
    const double seconds = load.seconds, processor = load.processorSeconds, peak = load.peakMiB, arrays = load.arraysMiB;
    state.SetIterationTime(seconds);
    std::printf("load: %.3f s (%.3f s processor); peak memory %.0f MB (%.0f MB before the load); pattern arrays %.0f MB; "
                "peak / pattern arrays = %.2f\n",
                seconds, processor, peak, baseline, arrays, peak / arrays);
    // After the peak is taken: the read holds its own copy of the table. Its own peak is
    // counted from the resident size with the pattern arrays let go.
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
