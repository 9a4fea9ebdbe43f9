// The decision tree on seeded synthetic records (--records N, default 100,000) x 20 numeric
// inputs (MinClassCount 100, required IV 0.001) at "Quick && Dirty" and "Medium" ("Slow &&
// Accurate" too with --slow; one speed alone with --quick or --medium), against
// tree_bench_peer.py (Debian's /usr/bin/python3 with scikit-learn), which fits
// DecisionTreeClassifier(criterion="entropy") with max_leaf_nodes set to our leaf count on
// the same arrays. Each side runs --runs times (default 3) in a process of its own, once on
// one core (taskset -c, --cpu N, default the last allowed one) and once on all cores
// (--cores one|all|both); the medians of wall and processor time (user + system of the
// whole process during the fit), their spread, leaf counts, training Ginis, peak resident
// memory of both processes (each measured by /usr/bin/time) and the ratios of ours to the
// peer's are printed.
// With --seed N both random generators are seeded N before each build (as a seeded run of
// the program is), so that each build grows the same tree: the automatic bin counts of
// "Medium" then draw their halves one trial at a time, in the search's order.
// Target: a ratio of at most 1 at every size. The numeric library is loaded from the
// program's folder, so the program runs from any folder.
#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "numeric/facade/korLogFacade.h"
#include "platform/MsgBox.h"
#include "core/ProgramRandom.h"
#include "core/Workbench.h"
#include "bench/PeerRun.h"
#include "workbench/svmtree/DecisionTree.h"
#include "workbench/svmtree/FakeTreeWindow_test.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <optional>
#include <random>
#include <sched.h>
#include <sys/resource.h>
#include <time.h>

namespace {
constexpr int kInputs = 20;
const char* const kSpeeds[] = {"Quick && Dirty", "Medium", "Slow && Accurate"};

// Gini of leaf shares against the classes: 2 AUC - 1, ties counted half.
double giniOf(const std::vector<double>& score, const std::vector<int>& cls) {
  std::vector<size_t> order(score.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return score[a] < score[b]; });
  double pos = 0, neg = 0, below = 0, pairs = 0;
  for (size_t i = 0; i < order.size();) {
    size_t j = i;
    double tp = 0, tn = 0;
    while (j < order.size() && score[order[j]] == score[order[i]]) (cls[order[j++]] ? tp : tn) += 1;
    pairs += tp * (below + tn / 2);
    below += tn;
    pos += tp;
    neg += tn;
    i = j;
  }
  return pos > 0 && neg > 0 ? 2 * pairs / (pos * neg) - 1 : 0;
}

double processorSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

long peakKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

QString argument(const QStringList& args, const QString& name, const QString& fallback) {
  const qsizetype at = args.indexOf(name);
  return at >= 0 && at + 1 < args.size() ? args[at + 1] : fallback;
}

// The records, into the pattern set and, for the peer, as row-major arrays (the child that
// builds our trees reads the pattern set and the classes only, so it holds no second copy of
// the data).
struct Table {
  std::vector<double> x, y;
  std::vector<int> cls;
  QStringList names;
};
Table makeTable(int32_t records, bool forPeer = true) {
  Table t;
  PatternSet& p = patternSet();
  p.PatternCount = records;
  p.NumInputs = kInputs;
  p.BiasIndex = kInputs + 1;
  p.InputData.redim(1, records, 1, kInputs + 1);
  p.OutputData.redim(1, records);
  p.FieldMin.redim(1, kInputs + 1);
  p.FieldMax.redim(1, kInputs + 1);
  for (int i = 1; i <= kInputs + 1; ++i) {
    p.FieldMin(i) = -1;
    p.FieldMax(i) = 1;
    if (i <= kInputs) t.names << QStringLiteral("x%1").arg(i);
  }
  dataSelection().InputNames = t.names;
  std::mt19937_64 random(20261216);
  std::uniform_real_distribution<double> uniform(-1, 1), unit(0, 1);
  if (forPeer) {
    t.x.resize(static_cast<size_t>(records) * kInputs);
    t.y.resize(static_cast<size_t>(records));
  }
  t.cls.resize(static_cast<size_t>(records));
  for (int32_t r = 1; r <= records; ++r) {
    double z = -1.0;
    for (int i = 1; i <= kInputs; ++i) {
      // Values on a 0.001 grid, so that the bins meet ties.
      const double v = std::round(uniform(random) * 1000) / 1000;
      p.InputData(r, i) = v;
      if (forPeer) t.x[static_cast<size_t>(r - 1) * kInputs + static_cast<size_t>(i - 1)] = v;
      if (i <= 5) z += (i % 2 ? 1.2 : -0.8) * v;
      if (i == 6) z += 1.5 * v * v;
      if (i == 7) z += v > 0.3 ? 0.9 : 0.0;
    }
    p.InputData(r, kInputs + 1) = 1;
    const size_t k = static_cast<size_t>(r - 1);
    t.cls[k] = unit(random) < 1 / (1 + std::exp(-z)) ? 1 : 0;
    p.OutputData(r) = t.cls[k] ? 1.0 : -1.0;
    if (forPeer) t.y[k] = t.cls[k];
  }
  return t;
}

// --child: our builds alone, in this process: "run seconds leaves gini processor-seconds"
// per build, then
// "data kB" (peak before the first build) and "peak kB".
int child(int32_t records, int speed, int runs, std::optional<int32_t> seed) {
  QStringList messages;
  setMsgBoxResponder([&](const MsgBoxRequest& r) {
    messages << r.prompt;
    return MsgBoxAnswer{};
  });
  const Table table = makeTable(records, false);
  std::printf("data %ld\n", peakKb());
  for (int run = 0; run < runs; ++run) {
    resetWorkbench();
    FakeTreeWindow w;
    for (const QString& n : table.names) {
      w.bins.include.push_back({n});
      w.bins.categorical.push_back({n});
    }
    w.bins.flags.redim(1, records, 1, 1);
    w.bins.flags.fill(1);
    w.speed = speed;
    w.minCount = 100;
    DecisionTree t;
    if (seed) {
      RandomizeSeed(static_cast<uint64_t>(*seed));
      korlog_facade::korSetSeed(*seed);
    }
    const double processorStart = processorSeconds();
    const auto start = std::chrono::steady_clock::now();
    BuildDecisionTreeRun(w, t, w.options());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double processor = processorSeconds() - processorStart;
    std::vector<double> score(static_cast<size_t>(records), 0.0);
    int leaves = 0;
    for (int32_t k = 1; k <= t.nodeCount(); ++k) leaves += t.TreeNodeTerminal(k) ? 1 : 0;
    for (int32_t r = 1; r <= records && r <= t.TreeRecordNodes.ubound(); ++r) {
      const int32_t k = t.TreeRecordNodes(r);
      if (k < 1) continue;
      score[static_cast<size_t>(r - 1)] =
          static_cast<double>(t.TreeClassCounts(1, k)) / std::max(1, t.TreeClassCounts(1, k) + t.TreeClassCounts(2, k));
    }
    std::printf("run %.6f %d %.6f %.6f\n", seconds, leaves, giniOf(score, table.cls), processor);
    std::fflush(stdout);
  }
  std::printf("peak %ld\n", peakKb());
  if (!messages.isEmpty()) std::printf("message %s\n", qPrintable(messages.join('|')));
  return 0;
}

double medianOf(std::vector<double> s) {
  std::sort(s.begin(), s.end());
  return s.empty() ? 0 : s.size() % 2 ? s[s.size() / 2] : (s[s.size() / 2 - 1] + s[s.size() / 2]) / 2;
}

struct Side {
  std::vector<double> seconds, processor;
  QString leaves, gini, peak, data, version, message;
  double median() const { return medianOf(seconds); }
  double processorMedian() const { return medianOf(processor); }
  QString spread() const {
    if (seconds.empty()) return QStringLiteral("-");
    const auto [lo, hi] = std::minmax_element(seconds.begin(), seconds.end());
    return QStringLiteral("%1-%2").arg(*lo, 0, 'f', 3).arg(*hi, 0, 'f', 3);
  }
};

QString megabytes(const QString& kb) { return QString::number(kb.toDouble() / 1024.0, 'f', 0) + QStringLiteral(" MB"); }

// What one side's process printed, and its peak resident memory in kB as /usr/bin/time
// measured it (0 without /usr/bin/time).
struct Ran {
  QString out;
  long peakKb = 0;
};

// Runs program with args, on one CPU when cpu >= 0, under /usr/bin/time where it is
// installed; nothing when it fails. A process started straight from this one would inherit
// this one's resident size as the floor of its own peak (Linux keeps the peak across exec,
// and this process holds the table twice over), so each side's peak is taken from
// /usr/bin/time, whose own small process is the one forked.
std::optional<Ran> runOn(int cpu, const QString& program, const QStringList& args) {
  QProcess process;
  // The peer's numpy runs its own kernels here.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("OPENBLAS_CORETYPE"));
  env.remove(QStringLiteral("OPENBLAS_L2_SIZE"));
  process.setProcessEnvironment(env);
  QStringList command = QStringList{program} + args;
  if (cpu >= 0) command = QStringList{QStringLiteral("/usr/bin/taskset"), QStringLiteral("-c"), QString::number(cpu)} + command;
  const bool timed = QFile::exists(QStringLiteral("/usr/bin/time"));
  if (timed) command = QStringList{QStringLiteral("/usr/bin/time"), QStringLiteral("-f"), QStringLiteral("maxrss %M")} + command;
  process.start(command.front(), command.mid(1));
  if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), process.readAllStandardError().constData());
    return std::nullopt;
  }
  Ran ran;
  ran.out = QString::fromUtf8(process.readAllStandardOutput());
  if (timed)
    for (const QString& line : QString::fromUtf8(process.readAllStandardError()).split(QLatin1Char('\n')))
      if (line.startsWith(QLatin1String("maxrss "))) ran.peakKb = line.mid(7).trimmed().toLong();
  return ran;
}

int lastAllowedCpu() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 0;
  int last = 0;
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &set)) last = c;
  return last;
}

QString loadAverage() {
  QFile f(QStringLiteral("/proc/loadavg"));
  if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("?");
  return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2);
}
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  const int32_t records = argument(args, QStringLiteral("--records"), QStringLiteral("100000")).toInt();
  const int runs = std::max(1, argument(args, QStringLiteral("--runs"), QStringLiteral("3")).toInt());
  if (records < 1000) {
    std::fprintf(stderr, "--records: at least 1000\n");
    return 2;
  }
  const QString seedText = argument(args, QStringLiteral("--seed"), QString());
  std::optional<int32_t> seed;
  if (!seedText.isEmpty()) seed = std::max(0, seedText.toInt());
  if (args.contains(QStringLiteral("--child")))
    return child(records, argument(args, QStringLiteral("--speed"), QStringLiteral("0")).toInt(), runs, seed);

  const QString cores = argument(args, QStringLiteral("--cores"), QStringLiteral("both"));
  const int cpu = argument(args, QStringLiteral("--cpu"), QString::number(lastAllowedCpu())).toInt();
  const Table table = makeTable(records);
  QTemporaryDir dir;
  const QString xFile = dir.filePath(QStringLiteral("x.f64")), yFile = dir.filePath(QStringLiteral("y.f64"));
  for (const auto& [name, values] : {std::pair{xFile, &table.x}, std::pair{yFile, &table.y}}) {
    QFile f(name);
    const auto bytes = static_cast<qint64>(values->size() * sizeof(double));
    if (!f.open(QIODevice::WriteOnly) || f.write(reinterpret_cast<const char*>(values->data()), bytes) != bytes)
      return 1;
  }
  // "Slow && Accurate" bins every input of every node automatically: only with --slow.
  const bool slow = args.contains(QStringLiteral("--slow"));
  const bool quickOnly = args.contains(QStringLiteral("--quick"));
  const bool mediumOnly = args.contains(QStringLiteral("--medium"));
  std::vector<int> modes;  // cpu, or -1 for all cores
  if (cores != QLatin1String("all")) modes.push_back(cpu);
  if (cores != QLatin1String("one")) modes.push_back(-1);
  std::printf("tree_bench: %d records x %d inputs, %d runs a side, %s, load average %s\n", records, kInputs, runs,
              seed ? qPrintable(QStringLiteral("seed %1").arg(*seed)) : "unseeded", qPrintable(loadAverage()));
  bool versionShown = false;
  printRunConditions();
  for (int speed = mediumOnly ? 1 : 0; speed < (quickOnly ? 1 : slow ? 3 : 2); ++speed)
    for (const int mode : modes) {
      Side ours, peer;
      QStringList childArgs{QStringLiteral("--child"), QStringLiteral("--records"), QString::number(records),
                            QStringLiteral("--runs"), QString::number(runs), QStringLiteral("--speed"),
                            QString::number(speed)};
      if (seed) childArgs << QStringLiteral("--seed") << QString::number(*seed);
      const auto mine = runOn(mode, app.applicationFilePath(), childArgs);
      if (!mine) return 1;
      for (const QString& line : mine->out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList f = line.split(QLatin1Char(' '));
        if (f[0] == QLatin1String("run") && f.size() >= 5) {
          ours.seconds.push_back(f[1].toDouble());
          ours.leaves = f[2];
          ours.gini = f[3];
          ours.processor.push_back(f[4].toDouble());
        } else if (f[0] == QLatin1String("peak")) {
          ours.peak = f.value(1);
        } else if (f[0] == QLatin1String("data")) {
          ours.data = f.value(1);
        } else if (f[0] == QLatin1String("message")) {
          ours.message = line.mid(8);
        }
      }
      const auto theirs = runOn(mode, QStringLiteral("/usr/bin/python3"),
                                {QStringLiteral(KOR_BENCH_DIR "/tree_bench_peer.py"), xFile, yFile,
                                 QString::number(kInputs), QString::number(std::max(ours.leaves.toInt(), 2)),
                                 QString::number(runs)});
      if (!theirs) return 1;
      const QStringList lines = theirs->out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
      if (lines.size() < 2) return 1;
      peer.version = lines.front();
      peer.peak = lines.back().trimmed();
      // Each process's own peak, where /usr/bin/time measured it.
      if (mine->peakKb > 0) ours.peak = QString::number(mine->peakKb);
      if (theirs->peakKb > 0) peer.peak = QString::number(theirs->peakKb);
      for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
        const QStringList f = lines[i].split(QLatin1Char(' '));
        peer.seconds.push_back(f.value(0).toDouble());
        peer.leaves = f.value(1);
        peer.gini = f.value(2);
        peer.processor.push_back(f.value(3).toDouble());
      }
      if (!versionShown) {
        std::printf("peer: %s (its tree fits on one thread)\n", qPrintable(peer.version));
        versionShown = true;
      }
      const QString where = mode >= 0 ? QStringLiteral("one core (cpu %1)").arg(mode) : QStringLiteral("all cores");
      std::printf("%-17s %s: tree %.3f s (%s, processor %.3f s), %s leaves, Gini %.4f, peak %s (data %s); "
                  "scikit-learn %.3f s (%s, processor %.3f s), %s leaves, Gini %.4f, peak %s; ours / peer: wall "
                  "%.2f, processor %.2f, peak %.2f%s\n",
                  kSpeeds[speed], qPrintable(where), ours.median(), qPrintable(ours.spread()), ours.processorMedian(),
                  qPrintable(ours.leaves), ours.gini.toDouble(), qPrintable(megabytes(ours.peak)),
                  qPrintable(megabytes(ours.data)), peer.median(), qPrintable(peer.spread()), peer.processorMedian(),
                  qPrintable(peer.leaves), peer.gini.toDouble(), qPrintable(megabytes(peer.peak)),
                  ours.median() / std::max(1e-9, peer.median()),
                  ours.processorMedian() / std::max(1e-9, peer.processorMedian()),
                  ours.peak.toDouble() / std::max(1.0, peer.peak.toDouble()),
                  ours.message.isEmpty() ? "" : qPrintable(QStringLiteral(" (message: ") + ours.message + ')'));
      printRatio(std::string(kSpeeds[speed]) + ", " + where.toStdString(), ours.median(), ours.processorMedian(),
                 peer.median(), peer.processorMedian());
    }
  return 0;
}
