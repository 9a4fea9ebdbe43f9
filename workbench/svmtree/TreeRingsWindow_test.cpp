// The tree page of the workbench window on the demo credit table: clicks on the rings and the
// gauge by object name, and the rules box's SQL, taken as the user would copy it, run as
// WHERE clauses by SQLite and by the throw-away PostgreSQL server.
#include "workbench/setup/WorkbenchFixture_test.h"

#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "platform/Grid.h"
#include "platform/PictureBox.h"
#include "platform/RichText.h"
#include "shell/FormRegistry.h"
#include "shell/frmMain.h"
#include "workbench/setup/Workbench.h"
#include "workbench/setup/WorkbenchParts.h"
#include "workbench/setup/formRarorOze.h"
#include "workbench/svmtree/DecisionTree.h"
#include "workbench/svmtree/TreeRings.h"
#include "workbench/svmtree/TreeSqlCheck_test.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <cmath>

namespace {

// Builds a decision tree on the credit records in the real window and checks that the SQL shown
// for a node selects the records the tree put there. grow comes first and yields the form;
// clickNode then selects a node, and copiedConditions takes the clause from the rules box.
// checkEngines passes each database program it finds to a callback, which calls runSelects and
// compares the ids with idOf's. The outcome of the latest run stays in status and errors, to be
// checked before the rows are used.
class TreeRingsOnCredit : public WorkbenchOnLoadedRecords {
 protected:
  // Takes the form from an empty folder to a built tree with all records in training. It yields
  // null when the classifier form is not open after the menu click, so the caller has to test for
  // that.
  formRarorOze* grow() {
    // The path is relative to the working directory, so the test must be started two levels below
    // the folder that holds demos.
    EXPECT_TRUE(QFile::copy(QDir::current().filePath("../../demos/credit.csv"), dir.filePath("credit.csv")));
    open(QStringLiteral("credit.csv"));
    FieldSelectionLists l = lists(QStringLiteral("credit.csv"),
                                  {"Age", "Income", "YearsAtAddress", "DelinquentPayments", "CreditCards",
                                   "LoanAmount", "ApplicantID"},
                                  QStringLiteral("Bad"));
    EXPECT_TRUE(commit(l)) << boxes.prompts().join("|").toStdString();
    EXPECT_TRUE(load()) << boxes.prompts().join("|").toStdString();
    boxes.clear();
    main->menuItem(QStringLiteral("mnuDecisionTree"))->trigger();
    auto* w = qobject_cast<formRarorOze*>(loadedForm(QStringLiteral("ClassifierForm")));
    if (!w) return nullptr;
    // The id stays in the pattern set, where idOf looks it up, but is withdrawn from the form's
    // inputs ahead of the build.
    w->RemoveInputByName(QStringLiteral("ApplicantID"));
    const PatternSet& p = patternSet();
    // One row per record and a single column for the root, both counted from 1; the test later
    // reads column k for node k, which the build has to supply.
    w->SubPopTrainFlags.redim(1, p.PatternCount, 1, 1);
    w->SubPopTrainFlags.fill(1);
    w->SubPopColumnCount = 1;
    w->RandomTestShareOn = w->SubPopIsTestSet = false;
    w->findChild<Grid*>("vaSpreadMaxLogIter")->setText(1, 1, QStringLiteral("150"));
    w->txtginidecrease1->setText(QStringLiteral("0.01"));
    // The flag is raised before the build is called directly, as no button click does it here.
    workbench().BuildRunning = true;
    workbenchParts().BuildDecisionTree(*w);
    return w;
  }

  // A click on the training rings at a node's middle angle, halfway across its own ring.
  void clickNode(formRarorOze* w, const DecisionTree& t, int32_t node) {
    auto* rings = w->findChild<PictureBox*>("PicTreeRings");
    double angle = -1;
    // Yields the node's middle as a part of the full circle, so 0.5 is half a turn.
    Tree_getPerc(t.TreeShownStrings, t.TreeClassCounts, t.TreeNodePaths(node), angle);
    const int n = static_cast<int>(t.TreeShownStrings(1).split(',').size());
    const int depth = static_cast<int>(t.TreeNodePaths(node).split(',').size());
    // Integer halving: a height of 255 gives the centre 127.
    const double cx = std::lrint(rings->ScaleWidth()) / 2, cy = std::lrint(rings->ScaleHeight()) / 2;
    // The root of a tree with five rings is hit at 0.5 / 5 = 0.1 of the radius, and a node on the
    // fifth ring at 0.9.
    const double rho = (depth - 0.5) / n * std::min(cx, cy);
    emit rings->MouseDown(1, 0, cx + rho * std::cos(2 * M_PI * angle), cy + rho * std::sin(2 * M_PI * angle));
  }

  // The conditions below the node path line, up to the blank line before the lift figures.
  static QString copiedConditions(const QString& report) {
    const qsizetype start = report.indexOf(QStringLiteral("\r\n")) + 2;
    // Stepping back two characters lets the break after the path line count as the first half of
    // the blank line, which is how a node without conditions looks. The end then lies before the
    // start and the clause becomes "1 = 1", true for all rows.
    const qsizetype end = report.indexOf(QStringLiteral("\r\n\r\n% of set"), start - 2);
    const QString c = end <= start ? QString() : report.mid(start, end - start).trimmed();
    return c.isEmpty() ? QStringLiteral("1 = 1") : c;
  }

  // Sends the table and all conditions in one script and gives back the selected rows under the
  // keys of where.
  std::map<int, SqlMembers> runSelects(const DecisionTree& t, const std::map<int, QString>& where, bool postgres,
                                       const QString& program, const QStringList& arguments) {
    QString script = creditSqlScript(t, postgres);
    // Cuts after the eight characters of "COMMIT;\n", keeping the loading of the table and leaving
    // out what follows.
    script = script.left(script.indexOf(QStringLiteral("COMMIT;\n")) + 8);
    // The callback runs two scripts on one database, and the second would meet the table left by
    // the first.
    script = QStringLiteral("DROP TABLE IF EXISTS credit;\n") + script;
    // Makes psql stop with an error status at the first failed statement; by default it would go
    // on. It goes in front of the DROP to cover that as well.
    if (postgres) script = QStringLiteral("\\set ON_ERROR_STOP on\n") + script;
    // For key 7 the line begins "SELECT 7, ApplicantID, Bad", so each row carries the condition it
    // belongs to.
    for (const auto& [k, condition] : where)
      script += QStringLiteral("SELECT %1, ApplicantID, Bad FROM credit WHERE %2;\n").arg(k).arg(condition);
    return runTreeSql(program, arguments, script, dir.filePath(QStringLiteral("rings.sql")), status, errors);
  }

  int idOf(int32_t r) const {
    const PatternSet& p = patternSet();
    const int field = static_cast<int>(dataSelection().InputNames.indexOf(QStringLiteral("ApplicantID"))) + 1;
    // Rounds because the stored value was scaled and may come back a hair below the whole id.
    return static_cast<int>(std::lround(scaleFromUnit(p.InputData(r, field), p.FieldMin(field), p.FieldMax(field))));
  }

  // Tries SQLite on a file in the test folder, then PostgreSQL if a host is set and psql is
  // installed. The skip comes last, when neither was found, and the window checks have run by
  // then.
  void checkEngines(const std::function<void(const QString&, const QStringList&, bool)>& check) {
    const QString sqlite = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (!sqlite.isEmpty()) check(sqlite, {dir.filePath(QStringLiteral("rings.db"))}, false);
    const QString host = qEnvironmentVariable("KOR_PG_HOST");
    const QString psql = QStandardPaths::findExecutable(QStringLiteral("psql"));
    if (!host.isEmpty() && !psql.isEmpty())
      check(psql,
            {"-X", "-q", "-A", "-t", "-F", "|", "-h", host, "-p", qEnvironmentVariable("KOR_PG_PORT"), "-U",
             qEnvironmentVariable("KOR_PG_USER"), "-d", qEnvironmentVariable("KOR_PG_DATABASE")},
            true);
    if (sqlite.isEmpty() && (host.isEmpty() || psql.isEmpty())) GTEST_SKIP() << "no SQL engine";
  }

  void screenshot(formRarorOze* w, const char* name) {
    const QString folder = qEnvironmentVariable("KOR_SCREENSHOTS");
    if (!folder.isEmpty()) w->SSTab2->widget(10)->grab().save(QDir(folder).filePath(QString::fromLatin1(name)));
  }

  // Not 0 at the start, so that success has to come from a run.
  int status = -1;
  QString errors;
};

TEST_F(TreeRingsOnCredit, ClickedNodesAndGaugeRulesSelectTheirRecordsInSql) {
  formRarorOze* w = grow();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  const DecisionTree& t = decisionTree();
  ASSERT_GE(t.nodeCount(), 5);
  w->resize(1200, 800);
  w->show();
  screenshot(w, "tree-grown.png");

  auto* rules = w->findChild<RichText*>("rtfBoxTreeRules");
  auto* format = w->findChild<QComboBox*>("cmbTreeCodeFormat");
  auto* lift = w->findChild<QLineEdit*>("txtLiftDisplay");
  ASSERT_TRUE(rules && format && lift);
  ASSERT_EQ(format->itemText(1), QStringLiteral("SQL"));
  format->setCurrentIndex(1);
  std::map<int, QString> where;
  for (int32_t k = 1; k <= t.nodeCount(); ++k) {
    // Empty nodes are left out because their SELECT would give no row to find under k.
    if (t.TreeClassCounts(1, k) + t.TreeClassCounts(2, k) == 0) continue;
    clickNode(w, t, k);
    // Confirms that the computed point fell on node k; otherwise the clause of another node would
    // be stored under its number.
    ASSERT_EQ(lift->text(), t.TreeNodePaths(k)) << "node " << k;
    where[k] = copiedConditions(rules->text());
  }
  screenshot(w, "tree-selected.png");
  format->setCurrentIndex(0);
  clickNode(w, t, t.nodeCount());
  EXPECT_TRUE(rules->text().startsWith(QStringLiteral("Node Path = ") + t.TreeNodePaths(t.nodeCount())));
  // " AND" at a line's end belongs to the SQL form, so it must be gone after the switch back.
  EXPECT_FALSE(rules->text().contains(QStringLiteral(" AND\r\n"))) << "rules form";

  // The gauge at +128: lift on the other class above L(128).
  format->setCurrentIndex(1);
  // The spin box has the opposite sign to the gauge, so -128 here goes with the 128 given to
  // Tree_GetLiftFromTemperature.
  w->findChild<QSpinBox*>("UpDown_Tree")->setValue(-128);
  screenshot(w, "tree-gauge.png");
  double L = 0;
  Tree_GetLiftFromTemperature(128, L, t.TreeClassCounts);
  const QString text = rules->text();
  ASSERT_TRUE(text.startsWith(QStringLiteral("Lift > ")));
  std::map<int, QString> strong;
  const QStringList blocks = text.split(QStringLiteral("Node Path = "));
  // Piece 0 is the "Lift > " heading; the first listed node is piece 1 and gets key 1001.
  for (qsizetype i = 1; i < blocks.size(); ++i) {
    const QString path = blocks[i].left(blocks[i].indexOf(QStringLiteral("\r\n")));
    strong[1000 + static_cast<int>(i)] = copiedConditions(QStringLiteral("Node Path = ") + blocks[i]);
    EXPECT_FALSE(path.isEmpty());
  }
  const bool anyListed = !text.contains(QStringLiteral("No Train Nodes"));
  EXPECT_EQ(anyListed, !strong.empty());

  // A failed ASSERT ends the callback for one engine, and checkEngines goes on to the next.
  checkEngines([&](const QString& program, const QStringList& arguments, bool postgres) {
    SCOPED_TRACE(postgres ? "PostgreSQL" : "SQLite");
    const auto sql = runSelects(t, where, postgres, program, arguments);
    ASSERT_EQ(status, 0) << errors.toStdString();
    const PatternSet& p = patternSet();
    for (const auto& [k, condition] : where) {
      // Sets of ids are compared, so a clause that selects the right number of wrong records
      // fails.
      std::set<int> members;
      for (int32_t r = 1; r <= p.PatternCount; ++r)
        if (w->SubPopTrainFlags(r, k) == 1) members.insert(idOf(r));
      const auto at = sql.find(k);
      ASSERT_NE(at, sql.end()) << k;
      EXPECT_EQ(at->second.ids, members) << "node " << k << " " << condition.toStdString();
    }
    const auto gauge = runSelects(t, strong, postgres, program, arguments);
    ASSERT_EQ(status, 0) << errors.toStdString();
    // The share of the second class in the whole training set, against which a node's share is
    // measured: 0.9 in a node over 0.6 here is a lift of 1.5.
    const double rootOther = static_cast<double>(t.TreeClassCounts(2, 1)) / (t.TreeClassCounts(1, 1) + t.TreeClassCounts(2, 1));
    for (const auto& [k, condition] : strong) {
      const auto at = gauge.find(k);
      ASSERT_NE(at, gauge.end()) << condition.toStdString();
      const double otherShare = static_cast<double>(at->second.no) / (at->second.yes + at->second.no);
      // Allows for rounding when a node's lift equals the limit.
      EXPECT_GE(otherShare / rootOther, L - 1e-9) << condition.toStdString();
    }
  });
}

}  // namespace
