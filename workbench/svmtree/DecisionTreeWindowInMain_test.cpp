// The decision tree grown from the workbench window on the demo credit table with its text
// markers ticked categorical: the tree page, the tree-variable listing, the pruning spin, and
// every node's SQL run by SQLite.
#include "workbench/setup/WorkbenchFixture_test.h"

#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "platform/Grid.h"
#include "platform/RichText.h"
#include "core/WindowRegistry.h"
#include "shell/frmMain.h"
#include "workbench/setup/Workbench.h"
#include "workbench/setup/WorkbenchParts.h"
#include "workbench/setup/formRarorOze.h"
#include "workbench/svmtree/DecisionTree.h"
#include "workbench/svmtree/TreeSqlCheck_test.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTextEdit>
#include "platform/testing/Demos.h"
#include "platform/testing/Engines.h"

namespace {

// Searches column 1 from row 1 and returns the first match. 0 means not found, which is no valid
// row here.
int rowOf(Grid* g, const QString& name) {
  for (int r = 1; r <= g->maxRows(); ++r)
    if (g->text(1, r) == name) return r;
  return 0;
}

class TreeWindowOnCredit : public WorkbenchOnLoadedRecords {
 protected:
  // Loads the table and opens the window through the menu, as a user would. The checks are EXPECT
  // because ASSERT cannot be used in a function that returns a value; the tests check the returned
  // pointer, which is null if no such form is open.
  formRarorOze* openTree() {
    EXPECT_TRUE(QFile::copy(demoFile("credit.csv"), dir.filePath("credit.csv")));
    open(QStringLiteral("credit.csv"));
    FieldSelectionLists l = lists(QStringLiteral("credit.csv"),
                                  {"Age", "Income", "YearsAtAddress", "DelinquentPayments", "CreditCards",
                                   "LoanAmount", "ApplicantID"},
                                  QStringLiteral("Bad"));
    // The markers are text fields, committed apart from the numeric inputs.
    l.markers = {QStringLiteral("Residence"), QStringLiteral("Employment"), QStringLiteral("Region")};
    EXPECT_TRUE(commit(l)) << boxes.prompts().join("|").toStdString();
    EXPECT_TRUE(load()) << boxes.prompts().join("|").toStdString();
    boxes.clear();
    main->menuItem(QStringLiteral("mnuDecisionTree"))->trigger();
    return qobject_cast<formRarorOze*>(loadedForm(QStringLiteral("ClassifierForm")));
  }
};

// The order matters: variables are moved and ticked before the build, the page is checked on the
// grown tree, and the pruning is spun back to level 1 before the SQL is compared.
TEST_F(TreeWindowOnCredit, GrowsShowsPrunesAndItsSqlSelectsEveryNode) {
  formRarorOze* w = openTree();
  ASSERT_NE(w, nullptr);
  // The markers start among the excluded variables.
  Grid* excluded = w->findChild<Grid*>("vaSpreadExcluded");
  excluded->clearSelection();
  // All three rows are selected first, so that a single click on cmdAdd moves them together.
  for (const char* name : {"Residence", "Employment", "Region"}) excluded->setRowSelected(rowOf(excluded, name), true);
  w->findChild<QPushButton*>("cmdAdd")->click();
  Grid* categorical = w->findChild<Grid*>("vaSpreadCategorical");
  // CreditCards is numeric but is ticked too, so both kinds of categorical variable are offered to
  // the tree. Column 4 holds the tick.
  for (const char* name : {"CreditCards", "Residence", "Employment", "Region"}) {
    const int r = rowOf(categorical, QString::fromLatin1(name));
    ASSERT_GT(r, 0) << name;
    categorical->setChecked(4, r, true);
  }
  // Only there to tell the records apart in SQL.
  w->RemoveInputByName(QStringLiteral("ApplicantID"));
  ASSERT_TRUE(w->isAnyMarkerCategorical());
  const PatternSet& p = patternSet();
  // What the build dispatcher hands over: every record in column 1, no validation part.
  w->SubPopTrainFlags.redim(1, p.PatternCount, 1, 1);
  // Every record belongs to node 1, so no filter is needed in the SQL, and the class counts below
  // are compared without a validation part.
  w->SubPopTrainFlags.fill(1);
  w->SubPopColumnCount = 1;
  w->RandomTestShareOn = w->SubPopIsTestSet = false;
  // Required cases and IV low enough for splits on the markers too.
  Grid* required = w->findChild<Grid*>("vaSpreadMaxLogIter");
  required->setText(1, 1, QStringLiteral("150"));
  w->txtginidecrease1->setText(QStringLiteral("0.01"));
  w->buildProgress().restart();
  workbenchParts().BuildDecisionTree(*w);
  ASSERT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();

  // A reference to the shared tree, so the changes made by the spin further down are seen through
  // it.
  const DecisionTree& t = decisionTree();
  ASSERT_GE(t.nodeCount(), 7);
  bool markerSplit = false;
  // Starts at node 2 because the root is not the result of a split. A quoted list after "in" shows
  // that text values were used.
  for (int k = 2; k <= t.nodeCount(); ++k)
    markerSplit = markerSplit || t.TreeNodeSQL(k).contains(QStringLiteral(" in ('"));
  EXPECT_TRUE(markerSplit) << "a split on a text marker";
  EXPECT_EQ(w->SSTab1->currentIndex(), 4);
  EXPECT_EQ(w->SSTab2->currentIndex(), 10);
  for (int i = 0; i < w->SSTab2->count(); ++i) EXPECT_EQ(w->SSTab2->isTabVisible(i), i == 10) << i;
  // isVisibleTo asks whether the picture would show if the window did, so the answer does not
  // depend on the window being on screen.
  EXPECT_FALSE(w->findChild<QWidget*>("PicTreeRingsVal")->isVisibleTo(w));
  EXPECT_EQ(w->TreeRules.size(), t.TreeMasterStrings.size());
  w->ListTreeVars(false);
  EXPECT_TRUE(w->rtfBoxTreeRules->toPlainText().contains(QStringLiteral("\tDelinquentPayments")));

  // The spin over the levels and back to the grown tree.
  QSpinBox* spin = w->findChild<QSpinBox*>("UpDown_TreePruning");
  ASSERT_NE(spin, nullptr);
  EXPECT_EQ(spin->minimum(), 1);
  EXPECT_EQ(spin->maximum(), t.PruningMax);
  // With a maximum of 1 the spin could not move, and setValue emits no change signal when the
  // value stays the same.
  ASSERT_GT(t.PruningMax, 1);
  // The signal is handled within setValue, so the new level can be checked at once. Level 1 is the
  // full tree; the highest level leaves only the root's two children.
  spin->setValue(t.PruningMax);
  EXPECT_EQ(t.TreePruningLevel, t.PruningMax);
  EXPECT_EQ(w->TreeRules.size(), 2) << "the root's two children";
  spin->setValue(1);
  EXPECT_EQ(w->TreeRules.size(), t.TreeMasterStrings.size());
  // Pruning changes the shown strings and leaves the master strings whole, so going back to level
  // 1 must restore each one.
  for (int64_t i = 1; i <= t.TreeMasterStrings.size(); ++i) EXPECT_EQ(t.TreeShownStrings(i), t.TreeMasterStrings(i));

  // Looked up only here, so the window checks above run before the engine is needed.
  const QString sqlite = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
  KOR_NEED_ENGINE(!sqlite.isEmpty(), "sqlite3");
  int status = -1;
  QString errors;
  const auto sql = runTreeSql(sqlite, {dir.filePath(QStringLiteral("credit.db"))}, creditSqlScript(t, TreeSqlEngine::Sqlite),
                              dir.filePath(QStringLiteral("tree.sql")), status, errors);
  ASSERT_EQ(status, 0) << errors.toStdString();
  // The position is taken from the committed input names. ApplicantID left the window's variables
  // but is still loaded, and fields count from 1.
  const int idField = static_cast<int>(dataSelection().InputNames.indexOf(QStringLiteral("ApplicantID"))) + 1;
  for (int32_t k = 1; k <= t.nodeCount(); ++k) {
    std::set<int> members;
    for (int32_t r = 1; r <= p.PatternCount; ++r)
      if (w->SubPopTrainFlags(r, k) == 1)
        members.insert(static_cast<int>(
            std::lround(scaleFromUnit(p.InputData(r, idField), p.FieldMin(idField), p.FieldMax(idField)))));
    const auto at = sql.find(k);
    // Each node must appear in the output. Stopping here also keeps the lines below from reading
    // through an end iterator.
    ASSERT_NE(at, sql.end()) << k;
    EXPECT_EQ(at->second.ids, members) << "node " << k << " " << t.TreeNodeSQL(k).toStdString();
    EXPECT_EQ(at->second.yes, t.TreeClassCounts(1, k)) << k;
    EXPECT_EQ(at->second.no, t.TreeClassCounts(2, k)) << k;
  }
}

// While Go's automatic binning runs, the progress box under its caption holds no design
// text ("Text1"): only what a progress callback writes.
TEST_F(TreeWindowOnCredit, BinningProgressShowsNoDesignText) {
  formRarorOze* w = openTree();
  ASSERT_NE(w, nullptr);
  // A click on a ticked box would untick it, hence the test first.
  if (auto* automatic = w->findChild<QCheckBox*>("chkAutoBins"); automatic && !automatic->isChecked()) automatic->click();
  QStringList seen;
  auto* watch = new QTimer(w);
  // The Go click returns only when its work is done, so this timer can fire during the binning
  // only when the binning lets events through. Each firing notes the text as it stands at that
  // moment.
  QObject::connect(watch, &QTimer::timeout, w, [w, &seen] {
    if (w->frameProgress->isVisible() && w->frameProgress->title().startsWith("Auto Binning"))
      seen << w->txtProgress->text();
  });
  watch->start(0);
  w->findChild<QPushButton*>("cmdGo")->click();
  // The callback holds a reference to the local list, while the timer belongs to the window, so it
  // is stopped before the list goes away.
  watch->stop();
  // With no looks taken, the count below would be 0 and prove nothing.
  ASSERT_FALSE(seen.isEmpty()) << "the binning showed its progress";
  EXPECT_EQ(seen.count("Text1"), 0) << "of " << seen.size() << " looks";
}

}  // namespace
