// The tree build over the binning engine: stopping rules, the answers of the interactive
// dialog, the counts it is shown, ties and the messages that end a build.
#include "workbench/svmtree/DecisionTree.h"

#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "training/ResetRecords_test.h"
#include "platform/testing/Responders.h"
#include "workbench/svmtree/FakeTreeWindow_test.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Records by cell of two binary inputs A and B (values -1 and 1): true and other counts.
// A = 1: 150 true / 50 other; A = -1: 50 / 150. B separates further inside each A.
struct Cell {
  double a, b;
  int yes, no;
};
const Cell kCells[] = {{1, 1, 100, 10}, {1, -1, 50, 40}, {-1, 1, 40, 50}, {-1, -1, 10, 100}};

// pandas 1.5.3 on Debian's python3, the binning library's weight of evidence
// log(((t+0.5)/(f+0.5))*((F+0.5)/(T+0.5))) and IV = sum((t/T - f/F) * woe) over A's two
// values (150/50 and 50/150 of 200/200): 1.0919897479076162.
constexpr double kIvOfA = 1.0919897479076162;

class TreeBuild : public ::testing::Test {
 protected:
  void SetUp() override {
    resetLoadRecords();
    resetWorkbench();
    w.bins.progress().restart();
    load({QStringLiteral("A"), QStringLiteral("B")}, [](const Cell& c) { return std::vector<double>{c.a, c.b}; });
  }
  void TearDown() override {
    resetLoadRecords();
    resetWorkbench();
  }
  template <typename Columns>
  void load(const QStringList& names, Columns columns) {
    PatternSet& p = patternSet();
    dataSelection().InputNames = names;
    const int inputs = static_cast<int>(names.size());
    p.NumInputs = static_cast<int16_t>(inputs);
    p.BiasIndex = static_cast<int16_t>(inputs + 1);
    int total = 0;
    for (const Cell& c : kCells) total += c.yes + c.no;
    p.PatternCount = total;
    p.InputData.redim(1, total, 1, inputs + 1);
    p.OutputData.redim(1, total);
    p.FieldMin.redim(1, inputs + 1);
    p.FieldMax.redim(1, inputs + 1);
    for (int i = 1; i <= inputs + 1; ++i) {
      p.FieldMin(i) = 0;
      p.FieldMax(i) = 1;
    }
    int r = 0;
    for (const Cell& c : kCells)
      for (int k = 0; k < c.yes + c.no; ++k) {
        ++r;
        const std::vector<double> v = columns(c);
        for (int i = 0; i < inputs; ++i) p.InputData(r, i + 1) = v[static_cast<size_t>(i)];
        p.InputData(r, inputs + 1) = 1;
        p.OutputData(r) = k < c.yes ? 1.0 : -1.0;
      }
    w.bins.include.clear();
    w.bins.categorical.clear();
    for (const QString& n : names) {
      w.bins.include.push_back({n});
      w.bins.categorical.push_back({n});
    }
    w.bins.flags.redim(1, total, 1, 1);
    w.bins.flags.fill(1);
  }
  DecisionTree& build() {
    BuildDecisionTreeRun(w, t, w.options());
    return t;
  }
  QStringList splitInputs() const {
    QStringList out;
    for (int64_t k = 1; k <= t.nodeCount(); ++k) out << t.NodeSplitInput(k);
    return out;
  }

  ScopedMsgBoxResponder boxes;
  FakeTreeWindow w;
  DecisionTree t;
};

TEST_F(TreeBuild, ChildWithExactlyMinClassCountOfAClassIsALeaf) {
  // Each child of the root holds 50 of one class.
  w.minCount = 50;
  build();
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join('|').toStdString();
  ASSERT_EQ(t.nodeCount(), 3);
  EXPECT_EQ(t.NodeSplitInput(1), QStringLiteral("A"));
  EXPECT_NEAR(t.NodeSplitValue(1), kIvOfA, 1e-12);
  // Node 2 (negative weight of evidence): A = -1.
  EXPECT_EQ(t.TreeClassCounts(1, 2), 50);
  EXPECT_EQ(t.TreeClassCounts(2, 2), 150);
  EXPECT_EQ(t.TreeClassCounts(1, 3), 150);
  EXPECT_EQ(t.TreeClassCounts(2, 3), 50);
  EXPECT_TRUE(t.TreeNodeTerminal(2) && t.TreeNodeTerminal(3));
  EXPECT_EQ(t.TreeMasterStrings.size(), 2);
  EXPECT_EQ(t.TreeMasterStrings(1), QStringLiteral("1,2"));
  EXPECT_EQ(t.PruningMax, 1);
  EXPECT_EQ(w.shown.calls, (QStringList{"clear", "rings train 2", "gauge 0", "page 0"}));
}

TEST_F(TreeBuild, OneMoreThanMinClassCountSplitsAgain) {
  w.minCount = 49;
  build();
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join('|').toStdString();
  ASSERT_EQ(t.nodeCount(), 7);
  EXPECT_EQ(splitInputs(), (QStringList{"A", "B", "B", "", "", "", ""}));
  // 2 -> 4 (B = -1: 10/100) and 5 (B = 1: 40/50); 3 -> 6 (50/40) and 7 (100/10).
  const int expected[][2] = {{200, 200}, {50, 150}, {150, 50}, {10, 100}, {40, 50}, {50, 40}, {100, 10}};
  for (int k = 1; k <= 7; ++k) {
    EXPECT_EQ(t.TreeClassCounts(1, k), expected[k - 1][0]) << k;
    EXPECT_EQ(t.TreeClassCounts(2, k), expected[k - 1][1]) << k;
  }
  EXPECT_EQ(t.TreeNodePaths(7), QStringLiteral("1,3,7"));
  EXPECT_EQ(t.TreeMasterStrings.size(), 4);
  EXPECT_EQ(t.TreeMasterStrings(1), QStringLiteral("1,2,4"));
  EXPECT_EQ(t.TreeNodeRules(3), QStringLiteral("A: ( >= 0.5)"));
  EXPECT_EQ(t.TreeNodeSQL(2), QStringLiteral("(A < 0.5)"));
  // Built again on the same membership matrix: the old node columns do not number the new ones.
  build();
  EXPECT_EQ(t.nodeCount(), 7);
  EXPECT_EQ(w.bins.flags.ubound(2), 7);
  EXPECT_EQ(t.TreeClassCounts(1, 7), 100);
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join('|').toStdString();
}

TEST_F(TreeBuild, RequiredValueEqualToTheBestSplits) {
  // The value the binning gives A, checked against pandas above, typed as the required value.
  w.minCount = 50;
  w.ivText = QString::number(kIvOfA, 'g', 17);
  build();
  EXPECT_EQ(t.nodeCount(), 3);
  EXPECT_TRUE(boxes.shown().empty());
  t.clear();
  w.ivText = QString::number(kIvOfA + 1e-9, 'g', 17);
  build();
  EXPECT_EQ(boxes.prompts(), QStringList{"No primary split is possible as the stopping value is too high"});
  EXPECT_EQ(t.nodeCount(), 1);
}

TEST_F(TreeBuild, EqualInformationValuesTakeTheEarlierInput) {
  load({QStringLiteral("First"), QStringLiteral("Second")},
       [](const Cell& c) { return std::vector<double>{c.a, c.a}; });
  w.minCount = 50;
  build();
  EXPECT_EQ(t.NodeSplitInput(1), QStringLiteral("First"));
  load({QStringLiteral("Second"), QStringLiteral("First")},
       [](const Cell& c) { return std::vector<double>{c.a, c.a}; });
  build();
  EXPECT_EQ(t.NodeSplitInput(1), QStringLiteral("Second"));
}

TEST_F(TreeBuild, NoDiscriminatingInputAtTheRoot) {
  load({QStringLiteral("Flat")}, [](const Cell&) { return std::vector<double>{0.5}; });
  build();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.shown()[0].prompt.startsWith(QStringLiteral("This data is random - no variable has INDIVIDUAL")));
  EXPECT_EQ(boxes.shown()[0].buttons & vbCritical, vbCritical);
  EXPECT_TRUE(w.shown.calls == QStringList{"clear"});
}

TEST_F(TreeBuild, EmptyRootTellsTheUser) {
  w.bins.flags.fill(0);
  build();
  EXPECT_EQ(boxes.prompts(), QStringList{"Error in tree sub\n"});
}

TEST_F(TreeBuild, StopDuringRankingEndsQuietly) {
  w.minCount = 49;
  w.bins.stopAtTest = 4;  // during the ranking of node 2
  build();
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(t.nodeCount(), 3);
  EXPECT_TRUE(t.TreeMasterStrings.empty());
}

// A stop at any of the build's stop tests ends it quietly with the frame hidden and no leaf
// strings; the stop tests of a whole build are counted first.
TEST_F(TreeBuild, StopAtEveryStopTestEndsQuietly) {
  w.minCount = 49;
  build();
  const int tests = w.bins.stopTests;
  const int64_t nodes = t.nodeCount();
  ASSERT_GT(tests, 1);
  ASSERT_FALSE(t.TreeMasterStrings.empty());
  for (int n = 1; n <= tests; ++n) {
    SCOPED_TRACE(n);
    TearDown();
    SetUp();
    w.minCount = 49;
    w.bins.stopTests = 0;
    w.bins.stopAtTest = n;
    w.bins.panel.visible = true;
    build();
    EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
    EXPECT_FALSE(w.bins.panel.visible);
    EXPECT_LE(t.nodeCount(), nodes);
    EXPECT_TRUE(t.TreeMasterStrings.empty());
  }
}

TEST_F(TreeBuild, ValidationCountsAndRootTexts) {
  // Every fourth record validates.
  const PatternSet& p = patternSet();
  w.validation = true;
  w.test.redim(1, p.PatternCount, 1, 1);
  for (int32_t r = 1; r <= p.PatternCount; ++r) {
    w.test(r, 1) = r % 4 == 0 ? 1 : 0;
    w.bins.flags(r, 1) = r % 4 == 0 ? 0 : 1;
  }
  w.minCount = 10;
  w.filterSql = QStringLiteral(" (A >= 0)");
  build();
  ASSERT_GE(t.nodeCount(), 3);
  EXPECT_TRUE(t.TreeHasValidation);
  EXPECT_EQ(t.TreeNodeSQL(1), QStringLiteral(" (A >= 0)"));
  for (int64_t k = 1; k <= t.nodeCount(); ++k) {
    int32_t yes = 0, no = 0, total = 0;
    Tree_countSubPopPats(static_cast<int32_t>(k), yes, no, total, w.test);
    EXPECT_EQ(t.TreeClassCountsVal(1, k), yes) << k;
    EXPECT_EQ(t.TreeClassCountsVal(2, k), no) << k;
  }
  EXPECT_EQ(t.TreeClassCountsVal(1, 1) + t.TreeClassCountsVal(2, 1), 100);
  const Array1<QString>& texts = workbench().TreeNodeCounts;
  EXPECT_EQ(texts(1), QStringLiteral("300"));
  EXPECT_EQ(texts(24), QStringLiteral("100"));
  EXPECT_TRUE(w.shown.calls.contains(QStringLiteral("page 1")));
}

struct RootAnswer {
  const char* label;
  const char* answer;
  QStringList messages;
  int nodes;
};

class RootAnswers : public TreeBuild, public ::testing::WithParamInterface<RootAnswer> {};

TEST_P(RootAnswers, DecideTheBuild) {
  const RootAnswer& a = GetParam();
  w.manual = true;
  // Every child of a split on A or on B holds at most 60 of one class: a leaf.
  w.minCount = 60;
  w.answers.push_back({QString::fromUtf8(a.answer), 0.25});
  build();
  EXPECT_EQ(boxes.prompts(), a.messages);
  EXPECT_EQ(t.nodeCount(), a.nodes);
  EXPECT_EQ(w.dialogs, 1);
  EXPECT_TRUE(workbench().ManualChoiceFlag);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, RootAnswers,
    ::testing::Values(RootAnswer{"automatic", "-", {}, 3},
                      RootAnswer{"leaf", "--", {"Tree building abandoned before it started!"}, 1},
                      RootAnswer{"unknown", "Nope", {"first input = -1!\nx Nope"}, 1},
                      RootAnswer{"closedWithoutChoice", "", {}, 1}, RootAnswer{"chosen", "B", {}, 3}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(TreeBuild, ChosenInputAndValueAtTheRoot) {
  w.manual = true;
  w.minCount = 49;
  w.answers = {{QStringLiteral("B"), 0.25}, {QStringLiteral("-"), 0}};
  build();
  EXPECT_EQ(t.NodeSplitInput(1), QStringLiteral("B"));
  EXPECT_DOUBLE_EQ(t.NodeSplitValue(1), 0.25);
  // After "-" at node 2 the rest is automatic: A inside both halves of B.
  EXPECT_EQ(w.dialogs, 2);
  EXPECT_EQ(splitInputs().mid(0, 3), (QStringList{"B", "A", "A"}));
}

TEST_F(TreeBuild, InnerNodeAnswersAndTheCountsShown) {
  w.manual = true;
  w.minCount = 49;
  // Root: A; node 2: a leaf; node 3: B; nodes 6 and 7 are leaves by their counts.
  w.answers = {{QStringLiteral("A"), 0.9}, {QStringLiteral("--"), 0}, {QStringLiteral("B"), 0.3}};
  build();
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join('|').toStdString();
  EXPECT_EQ(w.nodeCountsSeen, (QStringList{"1", "2", "3"}));
  ASSERT_EQ(t.nodeCount(), 5);
  EXPECT_TRUE(t.TreeNodeTerminal(2));
  EXPECT_EQ(t.NodeSplitInput(3), QStringLiteral("B"));
  EXPECT_DOUBLE_EQ(t.NodeSplitValue(3), 0.3);
  EXPECT_EQ(t.TreeNodePaths(5), QStringLiteral("1,3,5"));
  // The texts of the last showing (node 3: 150 true, 50 other).
  const Array1<QString>& c = workbench().TreeNodeCounts;
  EXPECT_EQ(c(0), QStringLiteral("200"));
  EXPECT_EQ(c(2), QStringLiteral("150"));
  EXPECT_EQ(c(4), QStringLiteral("50"));
  EXPECT_EQ(c(6), QStringLiteral("75.00%"));
  EXPECT_EQ(c(8), QStringLiteral("25.00%"));
  EXPECT_EQ(c(1), QStringLiteral("400"));
  EXPECT_EQ(c(7), QStringLiteral("50.00%"));
  EXPECT_EQ(c(10), QStringLiteral("A"));
  EXPECT_EQ(c(11), QStringLiteral("3"));
  EXPECT_EQ(c(12), QStringLiteral("1"));
  EXPECT_EQ(c(13), QStringLiteral("3"));
  EXPECT_EQ(c(14), QStringLiteral("1"));
}

TEST(NodeCounts, ZeroIsAnEmptyText) {
  resetLoadRecords();
  resetWorkbench();
  PatternSet& p = patternSet();
  p.PatternCount = 4;
  p.OutputData.redim(1, 4);
  p.OutputData.fill(1.0);
  Array2<int32_t> m(1, 4, 1, 2);
  m(1, 2) = 1;
  m(2, 2) = 1;
  m(3, 2) = 2;  // only exactly 1 counts
  int32_t yes = -1, no = -1, total = -1;
  Tree_countSubPopPats(2, yes, no, total, m);
  EXPECT_EQ(yes, 2);
  EXPECT_EQ(no, 0);
  EXPECT_EQ(total, 2);
  resetLoadRecords();
}

}  // namespace

namespace {

// "Medium" bins the winner again on its own with automatic binning; "Quick && Dirty" never
// bins automatically; "Slow && Accurate" bins every input automatically.
TEST_F(TreeBuild, SpeedSettingsChooseTheBinning) {
  w.minCount = 50;
  struct {
    int speed;
    bool aAuto, bAuto;
  } cases[] = {{0, false, false}, {1, true, false}, {2, true, true}};
  for (const auto& c : cases) {
    w.speed = c.speed;
    w.autoCounts = Array1<int32_t>();
    build();
    EXPECT_EQ(t.NodeSplitInput(1), QStringLiteral("A")) << c.speed;
    ASSERT_EQ(w.autoCounts.lbound(), 0);
    EXPECT_EQ(w.autoCounts(0) > 0, c.aAuto) << c.speed;
    EXPECT_EQ(w.autoCounts(1) > 0, c.bAuto) << c.speed;
  }
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join('|').toStdString();
}

}  // namespace
