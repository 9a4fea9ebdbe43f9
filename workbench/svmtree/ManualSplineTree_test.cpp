// A tree grown by hand in the dialog on the demo credit table, taking the top row of the IV
// list at every node, is the tree the automatic build grows.
#include "workbench/svmtree/formManualSpline.h"

#include "data/Connect.h"
#include "data/DataLoad.h"
#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "training/ResetRecords_test.h"
#include "data/SelectionCommit.h"
#include "numeric/facade/korLogFacade.h"
#include "platform/Grid.h"
#include "platform/testing/Responders.h"
#include "core/ProgramRandom.h"
#include "workbench/svmtree/FakeTreeWindow_test.h"
#include "training/TrainingLoad.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "platform/testing/Demos.h"

namespace {

// Answers through the real dialog instead of a queue.
class DialogTreeWindow : public FakeTreeWindow {
 public:
  void showManualChoice() override {
    // Counted before the dialog opens, so the test can tell that the choices really went through
    // it.
    ++dialogs;
    showManualSplineDialog(nullptr);
  }
};

class HandGrownTree : public ::testing::Test {
 protected:
  void SetUp() override {
    resetLoadRecords();
    resetWorkbench();
    // A fatal assertion in SetUp keeps the test body from running, so no tree is grown on
    // half-loaded data.
    ASSERT_TRUE(dir.isValid());
    RandomizeSeed(20261216);
    QString source = dir.filePath(QStringLiteral("credit.csv"));
    ASSERT_TRUE(QFile::copy(demoFile(QStringLiteral("credit.csv")), source));
    dataSelection().DataSource = source;
    OpenDataConnection(source);
    ASSERT_TRUE(connectionState().DataConnection);
    FieldSelectionLists lists;
    lists.table = QStringLiteral("credit.csv");
    lists.inputs = inputs;
    lists.outputs = {QStringLiteral("Bad")};
    ASSERT_TRUE(SetCriteria(lists));
    bool done = false;
    installLoadJob(&trainingLoadJob());
    runDataLoad(done);
    ASSERT_TRUE(done && !patternSet().LoadFailed);
    // Boxes raised while loading are forgotten here; the test's later checks for an empty list
    // then speak of the builds alone.
    boxes.clear();
  }
  void TearDown() override {
    // The installed answer captures locals of the test body by reference. Those are gone by now,
    // so the answer must be replaced before anything can call it again.
    setManualSplineAnswer({});
    korlog_facade::korSetSeed(-1);
    resetLoadRecords();
    resetWorkbench();
  }
  void grow(FakeTreeWindow& w, DecisionTree& t, bool manual) {
    const int32_t n = patternSet().PatternCount;
    // Adds one entry for each input to both lists, in the same order. The lists are appended to,
    // so each build needs a fresh window.
    for (const QString& name : inputs) {
      w.bins.include.push_back({name});
      w.bins.categorical.push_back({name, false, false});
    }
    // One flag for each loaded pattern, all set to 1.
    w.bins.flags.redim(1, n, 1, 1);
    w.bins.flags.fill(1);
    w.speed = 2;  // "Quick && Dirty"
    w.minCount = 120;
    w.manual = manual;
    workbench().AlgorithmCode = kDecisionTree;
    w.bins.progress().restart();
    // Automatic binning samples its splits: one seed makes both builds bin alike.
    korlog_facade::korSetSeed(20261216);
    BuildDecisionTreeRun(w, t, w.options());
  }
  const QStringList inputs = {"Age", "Income", "YearsAtAddress", "DelinquentPayments", "LoanAmount"};
  QTemporaryDir dir;
  ScopedMsgBoxResponder boxes;
};

TEST_F(HandGrownTree, TopRowAtEveryNodeGrowsTheAutomaticTree) {
  FakeTreeWindow automatic;
  DecisionTree expected;
  grow(automatic, expected, false);
  ASSERT_TRUE(boxes.shown().empty()) << boxes.prompts().join('|').toStdString();
  // A tree of one node would match another without a single split being compared.
  ASSERT_GE(expected.nodeCount(), 5);

  QStringList nodesShown;
  setManualSplineAnswer([&](formManualSpline& d) {
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Choose Variable to Split On"));
    nodesShown << d.findChild<QLabel*>("lblTreeCounts_13")->text();
    // The signal counts rows from 0, so this picks the top row as currently sorted. The click must
    // come before OK, because the dialog opens with a preselected name that need not be the top
    // one.
    emit d.vaSpreadChooseInput->cellClicked(0, 0);
    d.findChild<QPushButton*>("cmdOK")->click();
  });
  DialogTreeWindow byHand;
  DecisionTree grown;
  grow(byHand, grown, true);
  ASSERT_TRUE(boxes.shown().empty()) << boxes.prompts().join('|').toStdString();
  // Without this, a run that skipped the dialog and chose automatically would pass the comparison
  // too.
  EXPECT_GE(byHand.dialogs, 1);
  EXPECT_EQ(nodesShown.value(0), QStringLiteral("1")) << "the root first";
  // Fatal on purpose: the loop below indexes both trees up to the expected node count.
  ASSERT_EQ(grown.nodeCount(), expected.nodeCount());
  for (int32_t k = 1; k <= expected.nodeCount(); ++k) {
    EXPECT_EQ(grown.TreeNodePaths(k), expected.TreeNodePaths(k)) << k;
    // Nodes are compared by number, so the two builds must also create them in the same order, not
    // just end in the same shape.
    EXPECT_EQ(grown.NodeSplitInput(k), expected.NodeSplitInput(k)) << k;
    EXPECT_EQ(grown.TreeClassCounts(1, k), expected.TreeClassCounts(1, k)) << k;
    EXPECT_EQ(grown.TreeClassCounts(2, k), expected.TreeClassCounts(2, k)) << k;
    EXPECT_EQ(grown.TreeNodeTerminal(k), expected.TreeNodeTerminal(k)) << k;
  }
}

}  // namespace
