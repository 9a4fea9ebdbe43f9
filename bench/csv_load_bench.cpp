// Reads a 1,000,000-row and a 4,000,000-row (--records N for one other count) x 20-column
// numeric CSV through the data-access layer (open, the full SELECT, every record walked) and
// the same file with R's data.table::fread (4 threads), and prints both wall and processor
// times, their ratios, R's versions and the peak memory of both sides: the bench's own file
// (six decimals), one pandas writes (17 significant digits, empty cells, a quoted text
// column) and one R's write.csv writes (15 significant digits, NA), at each count.
// KOR_BENCH_CSV_FOLDER=DIR keeps the files in DIR, and a later run reads them from there;
// --width=128, 256 or 512 caps the reader's registers (it prints the width it reads with).
#include "bench/PeerRun.h"
#include "platform/ado/Connection.h"
#include "platform/ado/TextSource.h"
#include "numeric/VectorSets.h"

#include <QCoreApplication>
#include <QHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

std::vector<int> rowCounts = {1000000, 4000000};  // --records N: just N
constexpr int kColumns = 20;

QTemporaryDir& temporaryFolder() {
  static QTemporaryDir dir;
  return dir;
}

// KOR_BENCH_CSV_FOLDER keeps the written files there for later runs (writing the pandas and
// R files at 4,000,000 rows takes minutes); else they go to a temporary folder.
QString folderPath() {
  static const QString kept = qEnvironmentVariable("KOR_BENCH_CSV_FOLDER");
  return kept.isEmpty() ? temporaryFolder().path() : kept;
}

// The file of that name in the bench's folder, and whether it is there already.
QString benchPath(const QString& name, bool* present) {
  const QString path = QDir(folderPath()).filePath(name);
  *present = !qEnvironmentVariableIsEmpty("KOR_BENCH_CSV_FOLDER") && QFileInfo(path).size() > 0;
  return path;
}

// The numeric file of `rows` records, written once. Each value as printf's "%.6f" writes it
// (to_chars with the same precision gives the same digits, faster).
QString dataFile(int rows) {
  static QHash<int, QString> written;
  if (written.contains(rows)) return written.value(rows);
  bool present = false;
  const QString file = benchPath(QStringLiteral("numbers%1.csv").arg(rows), &present);
  if (present) {
    written.insert(rows, file);
    return file;
  }
  FILE* out = std::fopen(QFile::encodeName(file).constData(), "w");
  for (int c = 0; c < kColumns; ++c) std::fprintf(out, c ? ",x%d" : "x%d", c + 1);
  std::fputc('\n', out);
  std::mt19937_64 random(12345);
  std::uniform_real_distribution<double> uniform(-1000, 1000);
  std::string line;
  char cell[64];
  for (int r = 0; r < rows; ++r) {
    line.clear();
    for (int c = 0; c < kColumns; ++c) {
      if (c) line += ',';
      const auto printed = std::to_chars(cell, cell + sizeof cell, uniform(random), std::chars_format::fixed, 6);
      line.append(cell, printed.ptr);
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), out);
  }
  std::fclose(out);
  written.insert(rows, file);
  return file;
}

// The same shape written by pandas to_csv (each number the shortest text that reads back
// exactly, up to 17 significant digits): 20 numeric columns with empty cells (NaN) and a
// text column that needs quotes (separators and doubled quotes inside), as files come.
QString pandasFile(int rows) {
  static QHash<int, QString> written;
  if (written.contains(rows)) return written.value(rows);
  bool present = false;
  const QString file = benchPath(QStringLiteral("pandas%1.csv").arg(rows), &present);
  if (present) {
    written.insert(rows, file);
    return file;
  }
  QProcess python;
  python.start("/usr/bin/python3",
               {"-c", QString("import numpy as np, pandas as pd\n"
                              "r = np.random.default_rng(12345)\n"
                              "d = pd.DataFrame(r.uniform(-1000, 1000, (%1, %2)), columns=[f'x{c+1}' for c in range(%2)])\n"
                              "d = d.mask(r.random(d.shape) < 0.01)\n"
                              "d['label'] = np.where(r.random(%1) < 0.5, 'plain', 'Smith, \"J\"')\n"
                              "d.to_csv('%3', index=False)\n")
                          .arg(rows)
                          .arg(kColumns)
                          .arg(file)});
  const bool done = python.waitForFinished(1800000) && python.exitCode() == 0;
  written.insert(rows, done ? file : QString());
  return written.value(rows);
}

// The same shape written by R's write.csv (15 significant digits, quoted names, NA for a
// missing value).
QString rFile(int rows) {
  static QHash<int, QString> written;
  if (written.contains(rows)) return written.value(rows);
  bool present = false;
  const QString file = benchPath(QStringLiteral("r%1.csv").arg(rows), &present);
  if (present) {
    written.insert(rows, file);
    return file;
  }
  QProcess r;
  r.start("Rscript", {"-e", QString("set.seed(12345); n <- %1; d <- as.data.frame(matrix(runif(n * %2, -1000, 1000), "
                                    "ncol = %2)); names(d) <- paste0('x', 1:%2); d[matrix(runif(n * %2) < 0.01, ncol = "
                                    "%2)] <- NA; write.csv(d, '%3', row.names = FALSE)")
                                .arg(rows)
                                .arg(kColumns)
                                .arg(file)});
  const bool done = r.waitForFinished(1800000) && r.exitCode() == 0;
  written.insert(rows, done ? file : QString());
  return written.value(rows);
}

double peakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

// Per file (kind, records), for the ratio of the fread run after it: wall and processor
// seconds (every thread).
std::map<std::pair<int, int>, std::pair<double, double>> layerTimes;

double processorSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + 1e-6 * (u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

// Arguments: 0, the bench's own file, 1, the pandas file, or 2, the R file; its records.
QString benchFile(const benchmark::State& state) {
  const int rows = static_cast<int>(state.range(1));
  return state.range(0) == 0 ? dataFile(rows) : state.range(0) == 1 ? pandasFile(rows) : rFile(rows);
}

void BM_LayerReadsCsv(benchmark::State& state) {
  const QString file = benchFile(state);
  const auto key = std::make_pair(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const long records = key.second;
  if (file.isEmpty()) {
    state.SkipWithError("/usr/bin/python3 with pandas, or Rscript, could not write the file");
    return;
  }
    QString select = "SELECT ";
  for (int c = 0; c < kColumns; ++c) select += QString(c ? ", [x%1]" : "[x%1]").arg(c + 1);
  select += " FROM [" + QFileInfo(file).fileName() + "]";
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    const double processorStart = processorSeconds();
    ado::Connection connection;
    if (!connection.open("Provider=MSDASQL.1;Persist Security Info=False;;Extended Properties=\"DefaultDir=" + folderPath() +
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
    if (rows != records) state.SkipWithError("wrong row count");
    layerTimes[key] = {timer.nsecsElapsed() / 1e9, processorSeconds() - processorStart};
    state.SetIterationTime(layerTimes[key].first);
  }
  state.counters["rows_per_s"] = static_cast<double>(records) / layerTimes[key].first;
  state.counters["peak_MB"] = peakMegabytes();
  state.counters["records"] = static_cast<double>(records);
  std::printf("layer (%s): %.3f s (%.3f s processor), peak memory %.0f MB\n", qPrintable(QFileInfo(file).fileName()),
              layerTimes[key].first, layerTimes[key].second, peakMegabytes());
}

void BM_DataTableFread(benchmark::State& state) {
  const QString file = benchFile(state);
  const auto key = std::make_pair(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  if (file.isEmpty()) {
    state.SkipWithError("/usr/bin/python3 with pandas, or Rscript, could not write the file");
    return;
  }
  static bool versionsPrinted = false;
  if (!versionsPrinted) printRPeerVersions(), versionsPrinted = true;
  for (auto _ : state) {
    const PeerRun r = runPeer({"Rscript", "-e",
                               "suppressMessages(library(data.table)); setDTthreads(4); t <- system.time(d <- fread('" +
                                   file.toStdString() +
                                   "')); cat(t[['elapsed']], nrow(d), t[['user.self']] + t[['sys.self']])"});
    if (!r.ok()) {
      state.SkipWithError("Rscript with data.table is not available (Debian r-cran-data.table)");
      return;
    }
    const QStringList parts = QString::fromStdString(r.output).split(' ');
    const double seconds = parts.value(0).toDouble();
    state.SetIterationTime(seconds);
    const double processor = parts.value(2).toDouble();
    const double layer = layerTimes[key].first, layerCpu = layerTimes[key].second;
    state.counters["ratio_layer_to_fread"] = layer / seconds;
    if (processor > 0) state.counters["processor_ratio"] = layerCpu / processor;
    std::printf("fread (%s): %.3f s (%.3f s processor, %s rows); layer / fread = %.2f (processor %.2f)\n",
                qPrintable(QFileInfo(file).fileName()), seconds, processor, qPrintable(parts.value(1)), layer / seconds,
                processor > 0 ? layerCpu / processor : 0.0);
    printRatio(std::string("layer / fread (") + qPrintable(QFileInfo(file).fileName()) + ")", layer, layerCpu, seconds,
               processor);
    printRunConditions();
    printPeakMemory();
  }
}

// A summary's aggregate query over the whole file (SELECT COUNT(*) and the SUM of every
// column, on a connection of its own, the file read again) against the walk of every record
// of the same file, in pairs run back to back: the aggregate should cost no more.
void BM_AggregateAgainstWalk(benchmark::State& state) {
  const QString file = dataFile(rowCounts.front());
  const QString connectionString = "Provider=MSDASQL.1;Persist Security Info=False;;Extended Properties=\"DefaultDir=" +
                                   folderPath() +
                                   "/;Driver={Microsoft Text Driver (*.txt; *.csv)};DriverId=27;Extensions=csv;"
                                   "MaxScanRows=25;\"";
  QString select = "SELECT ", aggregate = "SELECT COUNT(*)";
  for (int c = 0; c < kColumns; ++c) {
    select += QString(c ? ", [x%1]" : "[x%1]").arg(c + 1);
    aggregate += QString(", SUM([x%1])").arg(c + 1);
  }
  const QString from = " FROM [" + QFileInfo(file).fileName() + "]";
  select += from;
  aggregate += from;
  for (auto _ : state) {
    double walkSum = 0, aggregateSum = 0;
    QElapsedTimer timer;
    timer.start();
    double processorStart = processorSeconds();
    {
      ado::Connection connection;
      connection.open(connectionString);
      ado::Recordset rs = connection.execute(select);
      for (; !rs.eof(); rs.moveNext())
        for (int c = 0; c < kColumns; ++c) walkSum += rs.field(c).toDouble();
    }
    const double walkSeconds = timer.nsecsElapsed() / 1e9, walkProcessor = processorSeconds() - processorStart;
    timer.start();
    processorStart = processorSeconds();
    {
      ado::Connection connection;
      connection.open(connectionString);
      ado::Recordset rs = connection.execute(aggregate);
      if (rs.eof() || rs.field(0).toDouble() != rowCounts.front()) state.SkipWithError("the aggregate query failed");
      for (int c = 1; c <= kColumns && !rs.eof(); ++c) aggregateSum += rs.field(c).toDouble();
    }
    const double aggregateSeconds = timer.nsecsElapsed() / 1e9,
                 aggregateProcessor = processorSeconds() - processorStart;
    benchmark::DoNotOptimize(walkSum + aggregateSum);
    state.SetIterationTime(aggregateSeconds);
    std::printf("walk %.3f s (%.3f s processor); aggregate query %.3f s (%.3f s processor)\n", walkSeconds,
                walkProcessor, aggregateSeconds, aggregateProcessor);
    printRatio("aggregate query / walk", aggregateSeconds, aggregateProcessor, walkSeconds, walkProcessor);
    printRunConditions();
  }
}

// The aggregate first; then each file's layer run, and fread on it straight after, so that
// the two meet the same load.
void registerBenchmarks() {
  const auto once = [](benchmark::internal::Benchmark* b) {
    b->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
  };
  once(benchmark::RegisterBenchmark("BM_AggregateAgainstWalk", BM_AggregateAgainstWalk));
  std::vector<std::pair<int, int>> files;
  for (const int kind : {0, 1, 2})
    for (const int rows : rowCounts) files.emplace_back(kind, rows);
  for (const auto& [which, rows] : files) {
    once(benchmark::RegisterBenchmark("BM_LayerReadsCsv", BM_LayerReadsCsv)->Args({which, rows}));
    once(benchmark::RegisterBenchmark("BM_DataTableFread", BM_DataTableFread)->Args({which, rows}));
  }
}

}  // namespace

// --records N sets the row count; the rest goes to the benchmark library.
int main(int argc, char** argv) {
  std::vector<char*> rest{argv[0]};
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--records") == 0 && i + 1 < argc) {
      rowCounts = {std::atoi(argv[++i])};
    } else if (std::strncmp(argv[i], "--records=", 10) == 0) {
      rowCounts = {std::atoi(argv[i] + 10)};
    } else if (std::strncmp(argv[i], "--width=", 8) == 0) {
      // The reader's widest registers: 128, 256 or 512 (as far as the processor has them).
      const int width = std::atoi(argv[i] + 8);
      ado::textReadingWidths().allowWide(width >= 256);
      ado::textReadingWidths().allowWidest(width >= 512);
    } else {
      rest.push_back(argv[i]);
    }
  }
  if (rowCounts.front() < 1) {
    std::fprintf(stderr, "--records takes a positive count\n");
    return 2;
  }
  int restCount = static_cast<int>(rest.size());
  benchmark::Initialize(&restCount, rest.data());
  if (benchmark::ReportUnrecognizedArguments(restCount, rest.data())) return 1;
  registerBenchmarks();
  const korvec::WidthSwitch& widths = ado::textReadingWidths();
  std::printf("text reader registers: %s\n",
              widths.widest() && __builtin_cpu_supports("avx512bw") ? "512-bit first pass, 256-bit records"
              : widths.wide()                                       ? "256-bit"
                                                                    : "128-bit");
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
