// The decision tree on 100,000 seeded synthetic records x 20 numeric inputs (MinClassCount
// 100, required IV 0.001) at "Quick && Dirty" and "Medium" ("Slow && Accurate" too with
// --slow; only "Quick && Dirty" with --quick). In the same run tree_bench_peer.py
// (Debian's /usr/bin/python3 with scikit-learn) fits DecisionTreeClassifier(criterion=
// "entropy") with max_leaf_nodes set to our leaf count on the same arrays; both times, leaf
// counts, training Ginis and the ratio are printed. Target: ahead of scikit-learn at
// "Quick && Dirty" and "Medium".
#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "platform/MsgBox.h"
#include "core/Workbench.h"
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
#include <random>

namespace {
constexpr int32_t kRecords = 100'000;
constexpr int kInputs = 20;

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
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList messages;
  setMsgBoxResponder([&](const MsgBoxRequest& r) {
    messages << r.prompt;
    return MsgBoxAnswer{};
  });
  PatternSet& p = patternSet();
  p.PatternCount = kRecords;
  p.NumInputs = kInputs;
  p.BiasIndex = kInputs + 1;
  p.InputData.redim(1, kRecords, 1, kInputs + 1);
  p.OutputData.redim(1, kRecords);
  p.FieldMin.redim(1, kInputs + 1);
  p.FieldMax.redim(1, kInputs + 1);
  QStringList names;
  for (int i = 1; i <= kInputs + 1; ++i) {
    p.FieldMin(i) = -1;
    p.FieldMax(i) = 1;
    if (i <= kInputs) names << QStringLiteral("x%1").arg(i);
  }
  dataSelection().InputNames = names;
  std::mt19937_64 random(20261216);
  std::uniform_real_distribution<double> uniform(-1, 1), unit(0, 1);
  QByteArray xs(static_cast<qsizetype>(sizeof(double)) * kRecords * kInputs, Qt::Uninitialized),
      ys(static_cast<qsizetype>(sizeof(double)) * kRecords, Qt::Uninitialized);
  double* x = reinterpret_cast<double*>(xs.data());
  double* y = reinterpret_cast<double*>(ys.data());
  std::vector<int> cls(kRecords);
  for (int32_t r = 1; r <= kRecords; ++r) {
    double z = -1.0;
    for (int i = 1; i <= kInputs; ++i) {
      // Values on a 0.001 grid, so that the bins meet ties.
      const double v = std::round(uniform(random) * 1000) / 1000;
      p.InputData(r, i) = v;
      x[(r - 1) * kInputs + (i - 1)] = v;
      if (i <= 5) z += (i % 2 ? 1.2 : -0.8) * v;
      if (i == 6) z += 1.5 * v * v;
      if (i == 7) z += v > 0.3 ? 0.9 : 0.0;
    }
    p.InputData(r, kInputs + 1) = 1;
    cls[static_cast<size_t>(r - 1)] = unit(random) < 1 / (1 + std::exp(-z)) ? 1 : 0;
    p.OutputData(r) = cls[static_cast<size_t>(r - 1)] ? 1.0 : -1.0;
    y[r - 1] = cls[static_cast<size_t>(r - 1)];
  }
  QTemporaryDir dir;
  for (const auto& [name, bytes] : {std::pair{QStringLiteral("x.f64"), &xs}, std::pair{QStringLiteral("y.f64"), &ys}}) {
    QFile f(dir.filePath(name));
    if (!f.open(QIODevice::WriteOnly) || f.write(*bytes) != bytes->size()) return 1;
  }

  // "Slow && Accurate" bins every input of every node automatically: only with --slow.
  // --quick: "Quick && Dirty" only, --medium: "Medium" only, for profiling either.
  const bool slow = app.arguments().contains(QStringLiteral("--slow"));
  const bool quickOnly = app.arguments().contains(QStringLiteral("--quick"));
  const bool mediumOnly = app.arguments().contains(QStringLiteral("--medium"));
  const char* speeds[] = {"Quick && Dirty", "Medium", "Slow && Accurate"};
  for (int speed = mediumOnly ? 1 : 0; speed < (quickOnly ? 1 : slow ? 3 : 2); ++speed) {
    resetWorkbench();
    workbench().BuildRunning = true;
    FakeTreeWindow w;
    for (const QString& n : names) {
      w.bins.include.push_back({n});
      w.bins.categorical.push_back({n});
    }
    w.bins.flags.redim(1, kRecords, 1, 1);
    w.bins.flags.fill(1);
    w.speed = speed;
    w.minCount = 100;
    DecisionTree t;
    const auto start = std::chrono::steady_clock::now();
    BuildDecisionTreeRun(w, t);
    const double ours = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::vector<double> score(kRecords, 0.0);
    int leaves = 0;
    for (int32_t k = 1; k <= t.nodeCount(); ++k) {
      if (!t.TreeNodeTerminal(k)) continue;
      ++leaves;
      const double share = static_cast<double>(t.TreeClassCounts(1, k)) /
                           std::max(1, t.TreeClassCounts(1, k) + t.TreeClassCounts(2, k));
      for (int32_t r = 1; r <= kRecords; ++r)
        if (w.bins.flags(r, k) == 1) score[static_cast<size_t>(r - 1)] = share;
    }
    const double gini = giniOf(score, cls);
    QProcess peer;
    peer.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral(KOR_BENCH_DIR "/tree_bench_peer.py"), dir.filePath(QStringLiteral("x.f64")),
                dir.filePath(QStringLiteral("y.f64")), QString::number(kInputs), QString::number(std::max(leaves, 2))});
    if (!peer.waitForFinished(600000) || peer.exitCode() != 0) {
      std::fprintf(stderr, "peer failed: %s\n", peer.readAllStandardError().constData());
      return 1;
    }
    const QStringList f = QString::fromUtf8(peer.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
    const double theirs = f.value(0).toDouble();
    std::printf("%-17s tree: %.3f s, %d leaves, Gini %.4f; scikit-learn: %.3f s, %s leaves, Gini %.4f; ratio %.2f%s\n",
                speeds[speed], ours, leaves, gini, theirs, qPrintable(f.value(1)), f.value(2).toDouble(),
                theirs / ours, messages.isEmpty() ? "" : qPrintable(QStringLiteral(" (message: ") + messages.join('|') + ')'));
    messages.clear();
  }
  return 0;
}
