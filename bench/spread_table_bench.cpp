// A table spread over three PostgreSQL servers against the same table on one: 1,000,000 or
// 10,000,000 rows x 20 doubles and a 0/1 output, partitioned by hash of its key on the
// coordinator (the throw-away server of scripts/with-services), each partition a
// postgres_fdw foreign table on one of its three shard servers (KOR_PG_SHARD_PORTS). Times
// the workbench's load of each over a data link (record count, ranges, the load query, the
// read, scaling and the training matrix) and the scoring of every row in the database by a
// statement of the generated logistic code's form, and prints spread / one-server ratios
// with the peak memory over the pattern arrays:
//   scripts/with-services taskset -c 6,7 build-bench/bin/spread_table_bench --benchmark_filter=/1000000
// Every server runs on any core: their processor time counts on neither side.
#include "bench/PatternLoad.h"
#include "platform/testing/PostgresLink.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <sstream>
#include <string>

namespace {

constexpr int kInputs = 20;

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

std::vector<std::string> shardPorts() {
  std::vector<std::string> ports;
  std::istringstream in(env("KOR_PG_SHARD_PORTS"));
  for (std::string port; in >> port;) ports.push_back(port);
  return ports;
}

std::vector<std::string> psql(const std::string& port, const std::string& database, const std::vector<std::string>& rest) {
  std::vector<std::string> args = {"psql", "-X", "-q", "-h", env("KOR_PG_HOST"), "-p", port, "-U", env("KOR_PG_USER"),
                                   "-d", database, "-v", "ON_ERROR_STOP=1"};
  args.insert(args.end(), rest.begin(), rest.end());
  return args;
}

std::vector<std::string> onCoordinator(const std::vector<std::string>& rest) {
  return psql(env("KOR_PG_PORT"), env("KOR_PG_DATABASE"), rest);
}

std::string columns() {
  std::string s;
  for (int c = 1; c <= kInputs; ++c) s += "x" + std::to_string(c) + " double precision, ";
  return s + "y integer";
}

// Each shard makes its own third of the rows (those whose key hashes to its partition, as
// the coordinator's partitioned table sends them), seeded; the one-server table is a copy
// read through the coordinator.
bool makeTables(int64_t rows) {
  const std::vector<std::string> ports = shardPorts();
  std::string values;
  for (int c = 1; c <= kInputs; ++c) values += "round((random() * 2000 - 1000)::numeric, 6)::float8, ";
  for (size_t n = 0; n < ports.size(); ++n) {
    const std::string part = "DROP TABLE IF EXISTS spread_hash, spread_bench_part;\n"
                             "CREATE TABLE spread_hash (k integer) PARTITION BY HASH (k);\n"
                             "CREATE TABLE spread_bench_part (k integer, " + columns() + ");\n"
                             "SELECT setseed(0." + std::to_string(n + 1) + ");\n"
                             "INSERT INTO spread_bench_part SELECT k, " + values +
                             "(random() < 0.5)::int FROM generate_series(1, " + std::to_string(rows) +
                             ") AS k WHERE satisfies_hash_partition('spread_hash'::regclass, 3, " + std::to_string(n) +
                             ", k);\nVACUUM ANALYZE spread_bench_part;\n";
    const PeerRun run = runPeer(psql(ports[n], "postgres", {"-c", part}), "", false);
    if (!run.ok()) {
      std::fprintf(stderr, "could not make shard %zu: %s\n", n, run.errors.c_str());
      return false;
    }
  }
  std::string setup = "DROP SCHEMA IF EXISTS kor_spread_bench CASCADE; CREATE SCHEMA kor_spread_bench; "
                      "CREATE EXTENSION IF NOT EXISTS postgres_fdw; "
                      "CREATE TABLE kor_spread_bench.spread (k integer, " + columns() + ") PARTITION BY HASH (k); ";
  for (size_t n = 0; n < ports.size(); ++n) {
    const std::string server = "kor_bench_shard" + std::to_string(n);
    setup += "DROP SERVER IF EXISTS " + server + " CASCADE; CREATE SERVER " + server +
             " FOREIGN DATA WRAPPER postgres_fdw OPTIONS (host '" + env("KOR_PG_HOST") + "', port '" + ports[n] +
             "', dbname 'postgres', fetch_size '10000', async_capable 'true'); CREATE USER MAPPING FOR CURRENT_USER SERVER " +
             server + " OPTIONS (user '" + env("KOR_PG_USER") + "'); CREATE FOREIGN TABLE kor_spread_bench.spread_p" +
             std::to_string(n) + " PARTITION OF kor_spread_bench.spread FOR VALUES WITH (MODULUS 3, REMAINDER " +
             std::to_string(n) + ") SERVER " + server + " OPTIONS (schema_name 'public', table_name 'spread_bench_part'); ";
  }
  setup += "CREATE TABLE kor_spread_bench.one AS SELECT * FROM kor_spread_bench.spread; ";
  const PeerRun run = runPeer(onCoordinator({"-c", setup, "-c", "VACUUM ANALYZE kor_spread_bench.one"}), "", false);
  if (!run.ok()) std::fprintf(stderr, "could not make the coordinator's tables: %s\n", run.errors.c_str());
  return run.ok();
}

// Every row scored as the generated logistic code scores it (a missing input at its
// median, the linear predictor held inside the exponential's range), kept in a new table
// where the data lives.
std::string scoring(const std::string& table) {
  std::string z = "-0.25";
  for (int c = 1; c <= kInputs; ++c)
    z += " + " + std::to_string(0.001 * (c % 7 - 3)) + " * COALESCE(x" + std::to_string(c) + ", 0)";
  return "DROP TABLE IF EXISTS kor_spread_bench.scored; CREATE TABLE kor_spread_bench.scored AS SELECT k, "
         "CASE WHEN z > 35 THEN 0.999999999999 WHEN z < -35 THEN 0.00000000001 ELSE 1 / (1 + EXP(-z)) END AS p "
         "FROM (SELECT k, " + z + " AS z FROM " + table + ") AS linear";
}

void BM_SpreadTableAgainstOneServer(benchmark::State& state) {
  ensureLoadApplication("spread_table_bench");
  const int64_t rows = state.range(0);
  if (env("KOR_PG_HOST").empty() || shardPorts().size() != 3) {
    state.SkipWithError("no coordinator and three shards: run under scripts/with-services");
    return;
  }
  if (!makeTables(rows)) {
    state.SkipWithError("the tables could not be made");
    return;
  }
  QTemporaryDir folder;
  const QString link = folder.filePath("coordinator.udl");
  writePostgresLink(link);
  const double baseline = ownPeakMiB();
  for (auto _ : state) {
    // Each load's own peak: the second would otherwise report the first's.
    resetPeakResident();
    const PatternLoadRun spread = loadIntoPatternArrays(link, "kor_spread_bench.spread", kInputs, rows, true);
    resetPeakResident();
    const PatternLoadRun one = loadIntoPatternArrays(link, "kor_spread_bench.one", kInputs, rows, true);
    if (spread.failure || one.failure) {
      state.SkipWithError(spread.failure ? spread.failure : one.failure);
      return;
    }
    state.SetIterationTime(spread.seconds);
    const PeerRun scoreSpread = runPeer(onCoordinator({"-c", scoring("kor_spread_bench.spread")}), "", false);
    const PeerRun scoreOne = runPeer(onCoordinator({"-c", scoring("kor_spread_bench.one")}), "", false);
    if (!scoreSpread.ok() || !scoreOne.ok()) {
      state.SkipWithError(("scoring failed: " + scoreSpread.errors + scoreOne.errors).c_str());
      return;
    }
    std::printf("rows %lld: load spread %.3f s (%.3f s processor), one server %.3f s (%.3f s processor); "
                "scoring in the database: spread %.3f s, one server %.3f s\n",
                static_cast<long long>(rows), spread.seconds, spread.processorSeconds, one.seconds, one.processorSeconds,
                scoreSpread.wallSeconds, scoreOne.wallSeconds);
    printRatio("load " + std::to_string(rows) + " rows spread over 3 servers / one server", spread.seconds,
               spread.processorSeconds, one.seconds, one.processorSeconds);
    // The scoring's work is the servers': psql's own processor time says nothing of it.
    std::printf("ratio scoring %lld rows spread / one server: wall %.2f\n", static_cast<long long>(rows),
                scoreSpread.wallSeconds / scoreOne.wallSeconds);
    printRunConditions();
    std::printf("peak memory (%.0f MiB before the loads): spread %.0f MiB, one server %.0f MiB, pattern arrays "
                "%.0f MiB, peak / arrays %.2f and %.2f\n",
                baseline, spread.peakMiB, one.peakMiB, spread.arraysMiB, spread.peakMiB / spread.arraysMiB,
                one.peakMiB / one.arraysMiB);
    state.counters["load_ratio"] = spread.seconds / one.seconds;
    state.counters["score_ratio"] = scoreSpread.wallSeconds / scoreOne.wallSeconds;
    state.counters["peak_per_arrays"] = spread.peakMiB / spread.arraysMiB;
  }
  runPeer(onCoordinator({"-c", "DROP SCHEMA IF EXISTS kor_spread_bench CASCADE"}), "", false);
  for (const std::string& port : shardPorts())
    runPeer(psql(port, "postgres", {"-c", "DROP TABLE IF EXISTS spread_hash, spread_bench_part"}), "", false);
}
BENCHMARK(BM_SpreadTableAgainstOneServer)->Arg(1000000)->Arg(10000000)->Iterations(1)->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
