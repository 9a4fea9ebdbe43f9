// Reads a 1,000,000-row x 20-column numeric CSV through the data-access layer (open, the full
// SELECT, every record walked) and the same file with R's data.table::fread, and prints both
// times, their ratio and the peak memory of this process.
#include "platform/ado/Connection.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <random>

namespace {

constexpr int kRows = 1000000;
constexpr int kColumns = 20;

QTemporaryDir& folder() {
  static QTemporaryDir dir;
  return dir;
}

QString dataFile() {
  static const QString path = [] {
    const QString file = folder().filePath("numbers.csv");
    FILE* out = std::fopen(QFile::encodeName(file).constData(), "w");
    for (int c = 0; c < kColumns; ++c) std::fprintf(out, c ? ",x%d" : "x%d", c + 1);
    std::fputc('\n', out);
    std::mt19937_64 random(12345);
    std::uniform_real_distribution<double> uniform(-1000, 1000);
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kColumns; ++c) std::fprintf(out, c ? ",%.6f" : "%.6f", uniform(random));
      std::fputc('\n', out);
    }
    std::fclose(out);
    return file;
  }();
  return path;
}

double peakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

double layerSeconds = 0;

void BM_LayerReadsCsv(benchmark::State& state) {
  const QString file = dataFile();
  const QString folderPath = folder().path();
  QString select = "SELECT ";
  for (int c = 0; c < kColumns; ++c) select += QString(c ? ", [x%1]" : "[x%1]").arg(c + 1);
  select += " FROM [numbers.csv]";
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    ado::Connection connection;
    if (!connection.open("Provider=MSDASQL.1;Persist Security Info=False;;Extended Properties=\"DefaultDir=" + folderPath +
                         "/;Driver={Microsoft Text Driver (*.txt; *.csv)};DriverId=27;Extensions=csv;MaxScanRows=25;\"")) {
      state.SkipWithError(connection.errorText().toUtf8().constData());
      return;
    }
    ado::Recordset rs = connection.execute(select);
    double sum = 0;
    long rows = 0;
    for (; !rs.eof(); rs.moveNext(), ++rows)
      for (int c = 0; c < kColumns; ++c) sum += rs.field(c).toDouble();
    benchmark::DoNotOptimize(sum);
    if (rows != kRows) state.SkipWithError("wrong row count");
    layerSeconds = timer.nsecsElapsed() / 1e9;
    state.SetIterationTime(layerSeconds);
  }
  state.counters["rows_per_s"] = kRows / layerSeconds;
  state.counters["peak_MB"] = peakMegabytes();
  std::printf("layer: %.3f s, peak memory %.0f MB\n", layerSeconds, peakMegabytes());
}
BENCHMARK(BM_LayerReadsCsv)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_DataTableFread(benchmark::State& state) {
  const QString file = dataFile();
  for (auto _ : state) {
    QProcess r;
    r.start("Rscript", {"-e", "suppressMessages(library(data.table)); t <- system.time(d <- fread('" + file +
                                  "')); cat(t[['elapsed']], nrow(d))"});
    if (!r.waitForFinished(600000) || r.exitCode() != 0) {
      state.SkipWithError("Rscript with data.table is not available (Debian r-cran-data.table)");
      return;
    }
    const QStringList parts = QString::fromUtf8(r.readAllStandardOutput()).split(' ');
    const double seconds = parts.value(0).toDouble();
    state.SetIterationTime(seconds);
    state.counters["ratio_layer_to_fread"] = layerSeconds / seconds;
    std::printf("fread: %.3f s (%s rows); layer / fread = %.2f\n", seconds, qPrintable(parts.value(1)),
                layerSeconds / seconds);
  }
}
BENCHMARK(BM_DataTableFread)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
