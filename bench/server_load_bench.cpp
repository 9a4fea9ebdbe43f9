// Loads a server table of 100,000, 1,000,000 or 10,000,000 rows x 20 doubles and a 0/1
// output into the pattern arrays as the workbench does, over a data link to PostgreSQL
// through psqlODBC (the record count, the range queries, the load query read through the ODBC
// layer, the scaling and the training matrix), against psql reading the same SELECT of every
// field (unaligned, to /dev/null) in the same run. Prints the wall and processor time of both,
// their ratio, the peak memory of both and ours over the pattern arrays. The server is the
// throw-away one of scripts/with-services (its processor time counts on neither side):
//   scripts/with-services taskset -c 6,7 build-bench/bin/server_load_bench --benchmark_filter=/1000000/
// psql holds a whole result before it prints it: at ten million rows (about 9 GB) it reads
// through a cursor instead (FETCH_COUNT), and the line says so. Our side reads every result
// of numbers through libpq's COPY at every size.
// A link with "UseDeclareFetch=1;Fetch=4096" in KOR_BENCH_LINK_OPTIONS is read through the
// driver alone, for the comparison.
#include "bench/PatternLoad.h"
#include "platform/testing/PostgresLink.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

constexpr int kInputs = 20;

QTemporaryDir& folder() {
  static QTemporaryDir dir;
  return dir;
}

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// psql on the throw-away server with the given arguments after the connection ones.
std::vector<std::string> psql(const std::vector<std::string>& rest) {
  std::vector<std::string> args = {"psql", "-X", "-q", "-h", env("KOR_PG_HOST"), "-p", env("KOR_PG_PORT"),
                                   "-U", env("KOR_PG_USER"), "-d", env("KOR_PG_DATABASE"), "-v", "ON_ERROR_STOP=1"};
  args.insert(args.end(), rest.begin(), rest.end());
  return args;
}

std::string tableFor(int64_t rows) { return "server_bench_" + std::to_string(rows); }

// x1..x20 uniform on [-1000, 1000), y 0 or 1, made by the server itself (seeded).
bool makeTable(int64_t rows) {
  std::string columns;
  for (int c = 1; c <= kInputs; ++c) columns += "round((random() * 2000 - 1000)::numeric, 6)::float8 AS x" + std::to_string(c) + ", ";
  // Each -c on its own (VACUUM cannot run in the transaction one -c of several statements is).
  const std::string table = tableFor(rows);
  const PeerRun run = runPeer(psql({"-c", "SELECT setseed(0.25)", "-c", "DROP TABLE IF EXISTS " + table, "-c",
                                    "CREATE TABLE " + table + " AS SELECT " + columns +
                                        "(random() < 0.5)::int AS y FROM generate_series(1, " + std::to_string(rows) + ")",
                                    "-c", "VACUUM ANALYZE " + table}),
                              "", false);
  if (!run.ok()) std::fprintf(stderr, "could not make the table: %s\n", run.errors.c_str());
  return run.ok();
}

QString writeLink() {
  const QString link = folder().filePath("server.udl");
  return writePostgresLink(link, qEnvironmentVariable("KOR_BENCH_LINK_OPTIONS")) ? link : QString();
}

void BM_LoadServerTableIntoPatternArrays(benchmark::State& state) {
  ensureLoadApplication("server_load_bench");
  const int64_t rows = state.range(0);
  if (env("KOR_PG_HOST").empty()) {
    state.SkipWithError("no PostgreSQL server: run under scripts/with-services");
    return;
  }
  if (!makeTable(rows)) {
    state.SkipWithError("the table could not be made");
    return;
  }
  const QString link = writeLink();
  const double baseline = ownPeakMiB();
  for (auto _ : state) {
    const PatternLoadRun load =
        loadIntoPatternArrays(link, QString::fromStdString(tableFor(rows)), kInputs, rows, true);
    if (load.failure) {
      state.SkipWithError(load.failure);
      return;
    }
    const double seconds = load.seconds, processor = load.processorSeconds, peak = load.peakMiB, arrays = load.arraysMiB;
    state.SetIterationTime(seconds);

    // The peer: the same fields, every row.
    QString fields;
    for (int c = 1; c <= kInputs; ++c) fields += QStringLiteral("x%1, ").arg(c);
    const std::string select = "SELECT " + fields.toStdString() + "y FROM " + tableFor(rows);
    const bool cursor = rows > 2000000;
    std::vector<std::string> args = {"-A", "-t", "-o", "/dev/null"};
    if (cursor) args.insert(args.end(), {"-v", "FETCH_COUNT=100000"});
    args.insert(args.end(), {"-c", select});
    const PeerRun theirs = runPeer(psql(args));
    if (!theirs.ok()) {
      state.SkipWithError(("psql failed: " + theirs.errors).c_str());
      return;
    }
    std::string version;
    readCommandOutput("psql --version", version, false);
    std::printf("rows %lld: load %.3f s (%.3f s processor); psql %.3f s (%.3f s processor)%s\n",
                static_cast<long long>(rows), seconds, processor, theirs.wallSeconds, theirs.processorSeconds,
                cursor ? ", psql through a cursor (FETCH_COUNT 100000)" : "");
    printRatio("server load " + std::to_string(rows) + " rows / psql SELECT", seconds, processor,
               theirs.wallSeconds, theirs.processorSeconds);
    std::printf("peer: %s", version.c_str());
    printRunConditions();
    std::printf("peak memory: ours %.0f MiB (%.0f MiB before the load), pattern arrays %.0f MiB, peak / arrays %.2f; "
                "psql %.0f MiB\n",
                peak, baseline, arrays, peak / arrays, theirs.peakMiB);
    state.counters["ratio"] = seconds / theirs.wallSeconds;
    state.counters["cpu_ratio"] = processor / theirs.processorSeconds;
    state.counters["peak_per_arrays"] = peak / arrays;
  }
  runPeer(psql({"-c", "DROP TABLE IF EXISTS " + tableFor(rows)}), "", false);
}
BENCHMARK(BM_LoadServerTableIntoPatternArrays)->Arg(100000)->Arg(1000000)->Arg(10000000)->Iterations(1)->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
