// The inputs sorted once for a whole tree: every node's lists are what ranking the node's
// own members gives, ties and signed zeros included, and a tree grown on them makes at every
// node the choice the per-node ranking makes.
#include "workbench/svmtree/NodeMemberOrder.h"

#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "training/ResetRecords_test.h"
#include "numeric/facade/RankingFacade.h"
#include "platform/testing/Responders.h"
#include "workbench/scorecard/Binning.h"
#include "workbench/svmtree/DecisionTree.h"
#include "workbench/svmtree/FakeTreeWindow_test.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

// Inputs on coarse grids (many ties), one holding -0 and +0 and missing values, one with NaN.
Array2<double> tiedData(int32_t records, std::mt19937& random) {
  Array2<double> data(1, records, 1, 4);
  std::uniform_int_distribution<int> grid(-5, 5), fine(-200, 200), coin(0, 9);
  for (int32_t r = 1; r <= records; ++r) {
    data(r, 1) = grid(random) / 5.0;
    const int z = coin(random);
    data(r, 2) = z == 0 ? -0.0 : z == 1 ? 0.0 : z == 2 ? -2.0 : grid(random) / 10.0;
    data(r, 3) = fine(random) / 200.0;
    data(r, 4) = coin(random) == 0 ? std::numeric_limits<double>::quiet_NaN() : grid(random) / 5.0;
  }
  return data;
}

// The present per-node ranking: the members gathered in record order, then ranked stably.
std::vector<int32_t> rankedMembers(const Array2<double>& data, int32_t input, const Array2<int32_t>& flags,
                                   int32_t node) {
  std::vector<int32_t> members;
  std::vector<double> values;
  for (int32_t r = 1; r <= data.rows(); ++r)
    if (flags(r, node) == 1) {
      members.push_back(r);
      values.push_back(data(r, input));
    }
  std::vector<int32_t> out;
  for (int32_t at : korlog_facade::MRGRNK(values)) out.push_back(members[static_cast<size_t>(at - 1)]);
  return out;
}

struct OrderCase {
  const char* what;
  int32_t records;  // at the root: the radix ranking from 1024 on, the merge ranking below
  int rootFlag;     // a flag other than 1 leaves a record out of the tree
};

TEST(NodeMemberOrder, EveryNodesListsAreItsOwnStableRanking) {
  // Every record at the root: its columns are ranked in place.
  for (const OrderCase& c : {OrderCase{"radix at the root", 3000, 2}, OrderCase{"merge throughout", 400, 0},
                             OrderCase{"every record at the root", 3000, 1}}) {
    std::mt19937 random(17);
    const Array2<double> data = tiedData(c.records, random);
    constexpr int32_t kNodes = 31;
    Array2<int32_t> flags(1, c.records, 1, kNodes);
    std::uniform_int_distribution<int> tenth(0, 9);
    for (int32_t r = 1; r <= c.records; ++r) flags(r, 1) = tenth(random) == 0 ? c.rootFlag : 1;
    NodeMemberOrder order;
    ASSERT_TRUE(order.start(data, 4, flags, c.records));
    int32_t made = 1;
    for (int32_t node = 1; node <= kNodes; ++node) {
      const std::vector<std::span<const int32_t>>& lists = order.members(node);
      ASSERT_EQ(lists.size(), 4u) << c.what;
      for (int32_t i = 1; i <= 3; ++i) {
        const std::span<const int32_t> list = lists[static_cast<size_t>(i - 1)];
        EXPECT_EQ(std::vector<int32_t>(list.begin(), list.end()), rankedMembers(data, i, flags, node))
            << c.what << ": node " << node << ", input " << i;
      }
      // NaN has no place in an order: that input keeps record order, and the binning ranks it.
      std::vector<int32_t> inRecordOrder;
      for (int32_t r = 1; r <= c.records; ++r)
        if (flags(r, node) == 1) inRecordOrder.push_back(r);
      EXPECT_EQ(std::vector<int32_t>(lists[3].begin(), lists[3].end()), inRecordOrder) << c.what << ": node " << node;
      if (made + 2 > kNodes) continue;
      // Children as the tree flags them: a member goes to the first child or the second.
      std::bernoulli_distribution side(node % 3 == 0 ? 0.2 : 0.5);
      for (int32_t r = 1; r <= c.records; ++r) {
        const bool member = flags(r, node) == 1, first = side(random);
        flags(r, made + 1) = member && first ? 1 : 0;
        flags(r, made + 2) = member && !first ? 1 : 0;
      }
      order.split(node, made + 1, made + 2, flags);
      made += 2;
      EXPECT_TRUE(order.members(node)[0].empty()) << c.what << ": a split node keeps no members";
    }
  }
}

TEST(NodeMemberOrder, TooFewRecordsOrColumnsStartNothing) {
  Array2<double> data(1, 5, 1, 2);
  Array2<int32_t> flags(1, 5, 1, 1);
  NodeMemberOrder order;
  EXPECT_FALSE(order.start(data, 3, flags, 5));
  EXPECT_FALSE(order.start(data, 2, flags, 6));
  EXPECT_FALSE(order.start(data, 2, flags, 5, 2));
  EXPECT_FALSE(order.started());
  EXPECT_TRUE(order.start(data, 2, flags, 5));
  EXPECT_TRUE(order.members(1)[0].empty());  // no record flagged
  EXPECT_TRUE(order.members(9)[1].empty());  // a node never reached
}

// A "Quick && Dirty" tree on tied data: every node's choice (input and value, or a leaf) is
// the one the per-node ranking over the same members makes.
TEST(NodeMemberOrder, QuickTreeMakesThePerNodeRankingsChoices) {
  resetLoadRecords();
  resetWorkbench();
  ScopedMsgBoxResponder boxes;
  std::mt19937 random(5);
  constexpr int32_t kRecords = 2500;
  const Array2<double> tied = tiedData(kRecords, random);
  PatternSet& p = patternSet();
  const QStringList names = {"a", "b", "c", "d"};
  dataSelection().InputNames = names;
  p.NumInputs = 4;
  p.BiasIndex = 5;
  p.PatternCount = kRecords;
  p.InputData.redim(1, kRecords, 1, 5);
  p.OutputData.redim(1, kRecords);
  p.FieldMin.redim(1, 5);
  p.FieldMax.redim(1, 5);
  for (int i = 1; i <= 5; ++i) {
    p.FieldMin(i) = -1;
    p.FieldMax(i) = 1;
  }
  std::uniform_real_distribution<double> unit(0, 1);
  for (int32_t r = 1; r <= kRecords; ++r) {
    for (int i = 1; i <= 3; ++i) p.InputData(r, i) = tied(r, i);
    // d without NaN here: the SQL texts are not the point.
    p.InputData(r, 4) = std::isnan(tied(r, 4)) ? 0.4 : tied(r, 4);
    p.InputData(r, 5) = 1;
    const double b = tied(r, 2) == -2.0 ? 0.3 : tied(r, 2);
    const double z = 1.5 * tied(r, 1) - b + (tied(r, 3) > 0.2 ? 0.8 : 0.0) + 0.5 * p.InputData(r, 4) * tied(r, 1);
    // A few records of neither class, which no ranking counts.
    p.OutputData(r) = r % 97 == 0 ? -2.0 : (unit(random) < 1 / (1 + std::exp(-z)) ? 1.0 : -1.0);
  }
  FakeTreeWindow w;
  for (const QString& n : names) {
    w.bins.include.push_back({n});
    w.bins.categorical.push_back({n});
  }
  w.bins.flags.redim(1, kRecords, 1, 1);
  w.bins.flags.fill(1);
  w.minCount = 40;
  DecisionTree t;
  BuildDecisionTreeRun(w, t, w.options());
  ASSERT_TRUE(boxes.shown().empty()) << boxes.prompts().join('|').toStdString();
  ASSERT_GE(t.nodeCount(), 9);
  const double required = 0.001;
  int32_t splits = 0;
  for (int32_t n = 1; n <= t.nodeCount(); ++n) {
    if (t.TreeClassCounts(1, n) <= w.minCount || t.TreeClassCounts(2, n) <= w.minCount) continue;
    double value = 0;
    const int32_t best = getBestInputOverMembers(w.bins, n, value, p.InputData, 4, true, workbench().InputHasMissing,
                                                 workbench().RecodedVarNames, 5, 20);
    if (t.TreeNodeTerminal(n)) {
      EXPECT_TRUE(best < 1 || value < required) << "node " << n;
      continue;
    }
    ++splits;
    ASSERT_GE(best, 1) << "node " << n;
    EXPECT_EQ(t.NodeSplitInput(n), names[best - 1]) << "node " << n;
    EXPECT_EQ(t.NodeSplitValue(n), value) << "node " << n;
  }
  EXPECT_GE(splits, 4);
  resetLoadRecords();
  resetWorkbench();
}

}  // namespace
