// Whole trees grown at each speed on one seeded table with a validation part (both random
// generators seeded 7): node and leaf counts, the training and validation Ginis of the leaves' true
// shares and a digest of every node's SQL.
#include "workbench/svmtree/DecisionTree.h"

#include "core/ProgramRandom.h"
#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "data/ResetRecords_test.h"
#include "numeric/facade/korLogFacade.h"
#include "platform/testing/Responders.h"
#include "workbench/svmtree/FakeTreeWindow_test.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

namespace {

// Regression check on whole tree builds: SetUp fills the global pattern set with one synthetic
// table, and grow runs the real build on it at a given speed. grow then gives each record the
// training share of the leaf it ended in, and leafGini and textDigest reduce the result to a few
// numbers in Grown. The tests compare these with pinned values, so a change in binning, split
// choice or SQL text shows up as a mismatch. The pins also depend on the order of the random draws
// in SetUp and on both generators being seeded just before the build.
constexpr int32_t kGrowthRecords = 6000;
constexpr int kGrowthInputs = 6;

// Gini of leaf shares against the classes: 2 AUC - 1, ties counted half.
double leafGini(const std::vector<double>& score, const std::vector<int>& cls) {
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

// FNV-1a over the UTF-16 units of the texts, each ended by a zero.
uint64_t textDigest(const Array1<QString>& texts) {
  uint64_t h = 14695981039346656037ULL;
  for (int64_t k = texts.lbound(); k <= texts.ubound(); ++k) {
    for (const QChar c : texts(k) + QChar(0)) {
      h ^= c.unicode();
      h *= 1099511628211ULL;
    }
  }
  return h;
}

struct Grown {
  int32_t nodes = 0, leaves = 0;
  double trainGini = 0, testGini = 0;
  uint64_t sql = 0;
};

class TreeGrowth : public ::testing::Test {
 protected:
  void SetUp() override {
    resetLoadRecords();
    resetWorkbench();
    // Seeded table: five numeric inputs on a 0.01 grid (x3 with missing values), one input
    // of four codes ticked categorical; every third record validates.
    std::mt19937_64 random(20261216);
    std::uniform_real_distribution<double> uniform(-1, 1), unit(0, 1);
    std::uniform_int_distribution<int> code(0, 3);
    PatternSet& p = patternSet();
    QStringList names;
    for (int i = 1; i <= kGrowthInputs; ++i) names << QStringLiteral("x%1").arg(i);
    dataSelection().InputNames = names;
    p.NumInputs = kGrowthInputs;
    p.BiasIndex = kGrowthInputs + 1;
    p.PatternCount = kGrowthRecords;
    p.InputData.redim(1, kGrowthRecords, 1, kGrowthInputs + 1);
    p.OutputData.redim(1, kGrowthRecords);
    p.FieldMin.redim(1, kGrowthInputs + 1);
    p.FieldMax.redim(1, kGrowthInputs + 1);
    for (int i = 1; i <= kGrowthInputs + 1; ++i) {
      // With limits -1 and 1 the field units equal the stored values, so cuts in the SQL read on
      // the same scale as the table.
      p.FieldMin(i) = -1;
      p.FieldMax(i) = 1;
    }
    cls_.resize(kGrowthRecords);
    for (int32_t r = 1; r <= kGrowthRecords; ++r) {
      double z = -0.5;
      for (int i = 1; i <= 5; ++i) {
        double v = std::round(uniform(random) * 100) / 100;
        // The extra draw happens for x3 only. Adding, dropping or moving a draw shifts all later
        // values and with them the pinned results.
        if (i == 3 && unit(random) < 0.1) v = -2.0;
        p.InputData(r, i) = v;
        if (i == 1) z += 1.4 * v;
        if (i == 2) z -= 0.9 * v;
        // A missing x3 must stay out of the score: its -2 would add 1.2 x 4 = 4.8.
        if (i == 3 && v != -2.0) z += 1.2 * v * v;
        if (i == 4) z += v > 0.2 ? 0.8 : 0.0;
      }
      const int c = code(random);
      // Codes 0..3 become -1, -1/3, 1/3 and 1.
      p.InputData(r, 6) = -1.0 + 2.0 * c / 3.0;
      z += c == 2 ? 0.7 : c == 0 ? -0.4 : 0.0;
      p.InputData(r, kGrowthInputs + 1) = 1;
      // The class is drawn with logistic probability: z = -0.5 gives about 0.38 for true.
      cls_[static_cast<size_t>(r - 1)] = unit(random) < 1 / (1 + std::exp(-z)) ? 1 : 0;
      p.OutputData(r) = cls_[static_cast<size_t>(r - 1)] ? 1.0 : -1.0;
    }
    for (const QString& n : names) {
      w_.bins.include.push_back({n});
      w_.bins.categorical.push_back({n, false, n == QStringLiteral("x6")});
    }
  }
  void TearDown() override {
    korlog_facade::korSetSeed(-1);
    resetLoadRecords();
    resetWorkbench();
  }
  Grown grow(int speed) {
    resetWorkbench();
    w_.bins.progress().restart();
    // Back to the root column alone, as a build leaves one column per node behind.
    w_.bins.flags.redim(1, kGrowthRecords, 1, 1);
    w_.test.redim(1, kGrowthRecords, 1, 1);
    for (int32_t r = 1; r <= kGrowthRecords; ++r) {
      w_.bins.flags(r, 1) = r % 3 == 0 ? 0 : 1;
      w_.test(r, 1) = r % 3 == 0 ? 1 : 0;
    }
    w_.validation = true;
    w_.speed = speed;
    // A node with 60 or fewer training members of either class stays a leaf.
    w_.minCount = 60;
    // The automatic bin counts draw random halves.
    RandomizeSeed(7);
    korlog_facade::korSetSeed(7);
    DecisionTree t;
    BuildDecisionTreeRun(w_, t, w_.options());
    EXPECT_TRUE(boxes_.shown().empty()) << boxes_.prompts().join('|').toStdString();
    Grown g;
    g.nodes = t.nodeCount();
    std::vector<double> trainScore, testScore;
    std::vector<int> trainCls, testCls;
    // Indexed by record number, slot 0 unused. The -1 marks a record found in no leaf and sorts
    // below every real share.
    std::vector<double> share(static_cast<size_t>(kGrowthRecords) + 1, -1.0);
    for (int32_t k = 1; k <= t.nodeCount(); ++k) {
      if (!t.TreeNodeTerminal(k)) continue;
      ++g.leaves;
      // Validation records get the training share as well, so testGini measures how the leaves
      // carry over to records the tree was not grown on.
      const double s = static_cast<double>(t.TreeClassCounts(1, k)) /
                       std::max(1, t.TreeClassCounts(1, k) + t.TreeClassCounts(2, k));
      for (int32_t r = 1; r <= kGrowthRecords; ++r)
        if (w_.bins.flags(r, k) == 1 || w_.test(r, k) == 1) share[static_cast<size_t>(r)] = s;
    }
    for (int32_t r = 1; r <= kGrowthRecords; ++r) {
      const bool train = r % 3 != 0;
      (train ? trainScore : testScore).push_back(share[static_cast<size_t>(r)]);
      (train ? trainCls : testCls).push_back(cls_[static_cast<size_t>(r - 1)]);
    }
    g.trainGini = leafGini(trainScore, trainCls);
    g.testGini = leafGini(testScore, testCls);
    g.sql = textDigest(t.TreeNodeSQL);
    return g;
  }

  ScopedMsgBoxResponder boxes_;
  FakeTreeWindow w_;
  // Class of record r at index r - 1, 1 for true; filled in SetUp and read by grow.
  std::vector<int> cls_;
};

TEST_F(TreeGrowth, QuickAndDirty) {
  const Grown g = grow(0);
  EXPECT_EQ(g.nodes, 57);
  // Each split turns one leaf into two, so nodes = 2 x leaves - 1: 57 = 2 x 29 - 1.
  EXPECT_EQ(g.leaves, 29);
  EXPECT_DOUBLE_EQ(g.trainGini, 0.56994229320051093);
  EXPECT_DOUBLE_EQ(g.testGini, 0.35373791048133163);
  EXPECT_EQ(g.sql, 12269072049991944463ULL);
}

TEST_F(TreeGrowth, Medium) {
  const Grown g = grow(1);
  EXPECT_EQ(g.nodes, 61);
  EXPECT_EQ(g.leaves, 31);
  EXPECT_DOUBLE_EQ(g.trainGini, 0.56490277089352858);
  EXPECT_DOUBLE_EQ(g.testGini, 0.3648554479146584);
  EXPECT_EQ(g.sql, 10747544756681978430ULL);
}

TEST_F(TreeGrowth, SlowAndAccurate) {
  const Grown g = grow(2);
  // Same node and leaf counts as at speed 0; only the Ginis and the digest tell the two trees
  // apart.
  EXPECT_EQ(g.nodes, 57);
  EXPECT_EQ(g.leaves, 29);
  EXPECT_DOUBLE_EQ(g.trainGini, 0.5647428380300703);
  EXPECT_DOUBLE_EQ(g.testGini, 0.38314837574705995);
  EXPECT_EQ(g.sql, 18313811931845612553ULL);
}

}  // namespace
