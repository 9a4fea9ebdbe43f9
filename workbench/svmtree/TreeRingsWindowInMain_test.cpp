// The tree page of the workbench window on the demo credit table: clicks on the rings and the
// gauge by object name, and the rules box's SQL, taken as the user would copy it, run as
// WHERE clauses by SQLite and by the throw-away PostgreSQL server.
#include "workbench/setup/WorkbenchFixture_test.h"

#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "platform/Grid.h"
#include "platform/PictureBox.h"
#include "platform/RichText.h"
#include "core/WindowRegistry.h"
#include "shell/frmMain.h"
#include "workbench/setup/Workbench.h"
#include "workbench/setup/WorkbenchParts.h"
#include "workbench/setup/formRarorOze.h"
#include "workbench/svmtree/DecisionTree.h"
#include "workbench/svmtree/TreeRings.h"
#include "workbench/svmtree/TreeSqlCheck_test.h"

#include <QAction>
#include <QComboBox>
#include <QRadioButton>
#include <QSet>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <cmath>
#include "platform/testing/Demos.h"
#include "platform/testing/Engines.h"

namespace {

// Grows a decision tree on the credit records through the real window, then drives that window by
// signals and widget values and reads back what it shows. A test calls grow first; it leaves a
// built form whose SubPopTrainFlags column k marks the training records of node k. clickNode turns
// a node into a point on the rings, copiedConditions cuts the WHERE text out of a report, and
// runSelects hands such texts to an engine that checkEngines has found. The returned ids are
// matched through idOf, while status and errors carry the outcome of the last run.
class TreeRingsOnCredit : public WorkbenchOnLoadedRecords {
 protected:
  // Sets the record flags by hand and calls the build directly, with no button pressed for it.
  // Returns null if the form did not open, so callers assert on the result before using it.
  // Message boxes are cleared after loading, so the ones a test finds later come from opening the
  // form or from the build.
  formRarorOze* grow(bool validation = false) {
    // QFile::copy does not overwrite, so the test folder must not hold a credit.csv yet.
    EXPECT_TRUE(QFile::copy(demoFile("credit.csv"), dir.filePath("credit.csv")));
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
    // ApplicantID is loaded with the inputs so that idOf can read it from the pattern set, but it
    // leaves the form's inputs before the build: a split on a record's number would say nothing
    // about credit.
    w->RemoveInputByName(QStringLiteral("ApplicantID"));
    const PatternSet& p = patternSet();
    // Rows are records and columns are nodes, both counted from 1. Before the build there is just
    // the root's column, and filling it with 1 puts all records into training.
    w->SubPopTrainFlags.redim(1, p.PatternCount, 1, 1);
    w->SubPopTrainFlags.fill(1);
    w->SubPopTestFlags.redim(1, p.PatternCount, 1, 1);
    w->SubPopTestFlags.fill(0);
    // Every third record validates.
    if (validation)
      for (int32_t r = 3; r <= p.PatternCount; r += 3) {
        // Both flags change together, so a record is in one set or the other: of records 1 to 10,
        // numbers 3, 6 and 9 validate and the other seven train.
        w->SubPopTrainFlags(r, 1) = 0;
        w->SubPopTestFlags(r, 1) = 1;
      }
    w->SubPopColumnCount = 1;
    w->RandomTestShareOn = validation;
    w->SubPopIsTestSet = false;
    w->findChild<Grid*>("vaSpreadMaxLogIter")->setText(1, 1, QStringLiteral("150"));
    w->txtginidecrease1->setText(QStringLiteral("0.01"));
    w->buildProgress().restart();
    // The build is handed nothing but the form, so the flags and settings above must be in place
    // before this call.
    workbenchParts().BuildDecisionTree(*w);
    return w;
  }

  // A click on the training rings at a node's middle angle, halfway across its own ring.
  void clickNode(formRarorOze* w, const DecisionTree& t, int32_t node) {
    auto* rings = w->findChild<PictureBox*>("PicTreeRings");
    double angle = -1;
    // The angle comes back as a fraction of a full turn, hence the factor 2 * M_PI below: 0.25 is
    // a quarter turn.
    Tree_getPerc(t.TreeShownStrings, t.TreeClassCounts, t.TreeNodePaths(node), angle);
    const int n = static_cast<int>(t.TreeShownStrings(1).split(',').size());
    // A path names the nodes from the root down, so its length is the ring number: "1,2,5" lies on
    // ring 3.
    const int depth = static_cast<int>(t.TreeNodePaths(node).split(',').size());
    // lrint yields an integer, so the halving drops the remainder: a width of 301 puts the centre
    // at 150.
    const double cx = std::lrint(rings->ScaleWidth()) / 2, cy = std::lrint(rings->ScaleHeight()) / 2;
    // With four rings, a node at depth 3 is hit at (3 - 0.5) / 4 = 0.625 of the radius, the middle
    // of the band from 0.5 to 0.75. The shorter half side is the radius, which keeps the point
    // inside a picture that is not square.
    const double rho = (depth - 0.5) / n * std::min(cx, cy);
    emit rings->MouseDown(1, 0, cx + rho * std::cos(2 * M_PI * angle), cy + rho * std::sin(2 * M_PI * angle));
  }

  // The conditions below the node path line, up to the blank line before the lift figures.
  static QString copiedConditions(const QString& report) {
    const qsizetype start = report.indexOf(QStringLiteral("\r\n")) + 2;
    // The search starts at the path line's own line break, because a root without conditions has
    // the blank line right there. "Node Path = 1" breaks at 13, so start is 15 and end is 13,
    // which gives the empty text and then "1 = 1", a clause that selects the whole table.
    const qsizetype end = report.indexOf(QStringLiteral("\r\n\r\n% of set"), start - 2);
    const QString c = end <= start ? QString() : report.mid(start, end - start).trimmed();
    return c.isEmpty() ? QStringLiteral("1 = 1") : c;
  }

  // Loads the table and asks one SELECT per entry of where in a single script; the result is keyed
  // like the map. Callers check status before they read the result.
  std::map<int, SqlMembers> runSelects(const DecisionTree& t, const std::map<int, QString>& where, TreeSqlEngine engine,
                                       const QString& program, const QStringList& arguments) {
    QString script = creditSqlScript(t, engine);
    // "COMMIT;\n" has eight characters, so the cut falls right behind it and drops whatever the
    // script does after loading. The text must occur in the script, or the cut would fall near its
    // start.
    script = script.left(script.indexOf(QStringLiteral("COMMIT;\n")) + 8);
    // A test runs this twice on the same database, so the table of the first run has to go before
    // the second; IF EXISTS lets the first run pass too.
    if (engine != TreeSqlEngine::MariaDb) script = QStringLiteral("DROP TABLE IF EXISTS credit;\n") + script;
    // Without this setting psql carries on after a failed statement and can still exit with 0, and
    // the tests' check of status would miss it. It is prepended last so that it also covers the
    // DROP.
    if (engine == TreeSqlEngine::Postgres) script = QStringLiteral("\\set ON_ERROR_STOP on\n") + script;
    // The key is selected as a constant first column, which tells the rows of the different
    // conditions apart in one output. The condition is filled in last, so a percent sign inside it
    // is not taken for a placeholder.
    for (const auto& [k, condition] : where)
      script += QStringLiteral("SELECT %1, ApplicantID, Bad FROM credit WHERE %2;\n").arg(k).arg(condition);
    return runTreeSql(program, arguments, script, dir.filePath(QStringLiteral("rings.sql")), status, errors);
  }

  int idOf(int32_t r) const {
    const PatternSet& p = patternSet();
    // indexOf counts from 0 and the pattern set's fields from 1.
    const int field = static_cast<int>(dataSelection().InputNames.indexOf(QStringLiteral("ApplicantID"))) + 1;
    // Scaling back can land just beside the whole number; rounding turns 41.9999999 into 42, where
    // a plain cast would give 41.
    return static_cast<int>(std::lround(scaleFromUnit(p.InputData(r, field), p.FieldMin(field), p.FieldMax(field))));
  }

  // Calls check once for each engine found, one after the other. MariaDB is an extra: finding it
  // alone does not meet the requirement stated at the end.
  void checkEngines(const std::function<void(const QString&, const QStringList&, TreeSqlEngine)>& check) {
    const QString sqlite = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (!sqlite.isEmpty()) check(sqlite, {dir.filePath(QStringLiteral("rings.db"))}, TreeSqlEngine::Sqlite);
    const QString host = qEnvironmentVariable("KOR_PG_HOST");
    const QString psql = QStandardPaths::findExecutable(QStringLiteral("psql"));
    // The flags skip the user's psqlrc and strip headings, footers and padding, so a row prints as
    // bare fields joined by "|".
    if (!host.isEmpty() && !psql.isEmpty())
      check(psql,
            {"-X", "-q", "-A", "-t", "-F", "|", "-h", host, "-p", qEnvironmentVariable("KOR_PG_PORT"), "-U",
             qEnvironmentVariable("KOR_PG_USER"), "-d", qEnvironmentVariable("KOR_PG_DATABASE")},
            TreeSqlEngine::Postgres);
    QString mariadb;
    QStringList arguments;
    if (treeSqlMariaDb(mariadb, arguments)) check(mariadb, arguments, TreeSqlEngine::MariaDb);
    KOR_NEED_ENGINE(!sqlite.isEmpty() || (!host.isEmpty() && !psql.isEmpty()), "sqlite3 or a PostgreSQL server");
  }

  // Writes a picture of the tree page only when the environment names a folder, so ordinary runs
  // leave no files.
  void screenshot(formRarorOze* w, const char* name) {
    const QString folder = qEnvironmentVariable("KOR_SCREENSHOT_DIR");
    if (!folder.isEmpty()) w->SSTab2->widget(10)->grab().save(QDir(folder).filePath(QString::fromLatin1(name)));
  }

  // Starts at a value other than 0, so a status that no run has set cannot pass for success.
  int status = -1;
  QString errors;
};

TEST_F(TreeRingsOnCredit, ClickedNodesAndGaugeRulesSelectTheirRecordsInSql) {
  formRarorOze* w = grow();
  ASSERT_NE(w, nullptr);
  // A message box here would mean that opening the form or building the tree raised a complaint.
  ASSERT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  const DecisionTree& t = decisionTree();
  ASSERT_GE(t.nodeCount(), 5);
  // Click points are computed from the picture's size, so the window is sized and shown before the
  // first click.
  w->resize(1200, 800);
  w->show();
  screenshot(w, "tree-grown.png");

  auto* rules = w->findChild<RichText*>("rtfBoxTreeRules");
  auto* format = w->findChild<QComboBox*>("cmbTreeCodeFormat");
  auto* lift = w->findChild<QLineEdit*>("txtLiftDisplay");
  ASSERT_TRUE(rules && format && lift);
  // The test switches by index, so it first makes sure that index 1 is the SQL entry.
  ASSERT_EQ(format->itemText(1), QStringLiteral("SQL"));
  format->setCurrentIndex(1);
  std::map<int, QString> where;
  for (int32_t k = 1; k <= t.nodeCount(); ++k) {
    // A node without training records would return no rows, and the lookup by node number further
    // down needs some.
    if (t.TreeClassCounts(1, k) + t.TreeClassCounts(2, k) == 0) continue;
    clickNode(w, t, k);
    // The lift box shows the path of the selected node, which proves that the click hit node k
    // before its rules are read.
    ASSERT_EQ(lift->text(), t.TreeNodePaths(k)) << "node " << k;
    where[k] = copiedConditions(rules->text());
  }
  screenshot(w, "tree-selected.png");
  format->setCurrentIndex(0);
  clickNode(w, t, t.nodeCount());
  EXPECT_TRUE(rules->text().startsWith(QStringLiteral("Node Path = ") + t.TreeNodePaths(t.nodeCount())));
  EXPECT_FALSE(rules->text().contains(QStringLiteral(" AND\r\n"))) << "rules form";

  // The gauge at +128: lift on the other class above L(128).
  format->setCurrentIndex(1);
  // The spin box runs against the gauge: its value -128 is gauge +128, the temperature passed
  // below.
  w->findChild<QSpinBox*>("UpDown_Tree")->setValue(-128);
  screenshot(w, "tree-gauge.png");
  double L = 0;
  Tree_GetLiftFromTemperature(128, L, t.TreeClassCounts);
  const QString text = rules->text();
  ASSERT_TRUE(text.startsWith(QStringLiteral("Lift > ")));
  std::map<int, QString> strong;
  // The piece before the first "Node Path = " is the heading, so the loop starts at 1. If no node
  // is listed, that piece is all there is and strong stays empty.
  const QStringList blocks = text.split(QStringLiteral("Node Path = "));
  for (qsizetype i = 1; i < blocks.size(); ++i) {
    const QString path = blocks[i].left(blocks[i].indexOf(QStringLiteral("\r\n")));
    // split has removed the separator, so it is put back to give the report form. Keys start at
    // 1001.
    strong[1000 + static_cast<int>(i)] = copiedConditions(QStringLiteral("Node Path = ") + blocks[i]);
    EXPECT_FALSE(path.isEmpty());
  }
  const bool anyListed = !text.contains(QStringLiteral("No Train Nodes"));
  EXPECT_EQ(anyListed, !strong.empty());

  // An ASSERT that fails in here leaves only this lambda, so the remaining engines are still
  // tried.
  checkEngines([&](const QString& program, const QStringList& arguments, TreeSqlEngine engine) {
    SCOPED_TRACE(engine == TreeSqlEngine::Postgres ? "PostgreSQL" : engine == TreeSqlEngine::MariaDb ? "MariaDB" : "SQLite");
    const auto sql = runSelects(t, where, engine, program, arguments);
    ASSERT_EQ(status, 0) << errors.toStdString();
    const PatternSet& p = patternSet();
    for (const auto& [k, condition] : where) {
      // The expected ids come from the build's own flags, so the check compares which records
      // match and not just how many.
      std::set<int> members;
      for (int32_t r = 1; r <= p.PatternCount; ++r)
        if (w->SubPopTrainFlags(r, k) == 1) members.insert(idOf(r));
      const auto at = sql.find(k);
      ASSERT_NE(at, sql.end()) << k;
      EXPECT_EQ(at->second.ids, members) << "node " << k << " " << condition.toStdString();
    }
    const auto gauge = runSelects(t, strong, engine, program, arguments);
    ASSERT_EQ(status, 0) << errors.toStdString();
    // Lift is a node's share of the second class over the root's share. With 0.7 at the root, a
    // node with 45 "no" out of 50 has 0.9 / 0.7, about 1.29.
    const double rootOther = static_cast<double>(t.TreeClassCounts(2, 1)) / (t.TreeClassCounts(1, 1) + t.TreeClassCounts(2, 1));
    for (const auto& [k, condition] : strong) {
      const auto at = gauge.find(k);
      ASSERT_NE(at, gauge.end()) << condition.toStdString();
      // Both counts come from the engine's rows, so the copied SQL itself has to reach the lift
      // that the gauge promised.
      const double otherShare = static_cast<double>(at->second.no) / (at->second.yes + at->second.no);
      // The small allowance keeps a node that sits right at the limit from failing on rounding.
      EXPECT_GE(otherShare / rootOther, L - 1e-9) << condition.toStdString();
    }
  });
}

TEST_F(TreeRingsOnCredit, TheShownReportFollowsASwitchOfFormatAtOnce) {
  formRarorOze* w = grow();
  ASSERT_NE(w, nullptr);
  const DecisionTree& t = decisionTree();
  ASSERT_GE(t.nodeCount(), 5);
  w->resize(1200, 800);
  w->show();
  auto* rules = w->findChild<RichText*>("rtfBoxTreeRules");
  auto* format = w->findChild<QComboBox*>("cmbTreeCodeFormat");
  ASSERT_TRUE(rules && format);
  const int32_t k = t.nodeCount();
  const QString head = QStringLiteral("Node Path = ") + t.TreeNodePaths(k);

  format->setCurrentIndex(0);
  clickNode(w, t, k);
  const QString asRules = rules->text();
  ASSERT_TRUE(asRules.startsWith(head)) << asRules.toStdString();
  ASSERT_TRUE(asRules.contains(t.TreeNodeRules(k))) << asRules.toStdString();

  // No new click: the box shows the same node as SQL, as a click in SQL writes it.
  format->setCurrentIndex(1);
  const QString asSql = rules->text();
  EXPECT_TRUE(asSql.startsWith(head)) << asSql.toStdString();
  EXPECT_TRUE(asSql.contains(t.TreeNodeSQL(k))) << asSql.toStdString();
  // If both formats gave the same text, the comparisons around this line would prove nothing.
  EXPECT_NE(asSql, asRules);
  clickNode(w, t, k);
  EXPECT_EQ(rules->text(), asSql);

  format->setCurrentIndex(0);
  EXPECT_EQ(rules->text(), asRules);

  // The gauge's report of strong nodes follows the switch too.
  auto* gauge = w->findChild<QSpinBox*>("UpDown_Tree");
  gauge->setValue(-128);
  const QString gaugeRules = rules->text();
  format->setCurrentIndex(1);
  const QString gaugeSql = rules->text();
  // QSpinBox signals only a changed value, so the gauge steps to -127 and back to make the window
  // write its report anew in SQL.
  gauge->setValue(-127);
  gauge->setValue(-128);
  EXPECT_EQ(rules->text(), gaugeSql);
  format->setCurrentIndex(0);
  EXPECT_EQ(rules->text(), gaugeRules);

  // After the view switch the box holds the hint; a format switch leaves it.
  w->findChild<QRadioButton*>("optRules_0")->click();
  const QString hint = rules->text();
  // The format stands at 0 here, so this is a real change that the window has to let pass without
  // touching the hint.
  format->setCurrentIndex(1);
  EXPECT_EQ(rules->text(), hint);
}

TEST_F(TreeRingsOnCredit, ValidationRingsCommonNodesTheViewSwitchAndPruning) {
  formRarorOze* w = grow(true);
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  const DecisionTree& t = decisionTree();
  ASSERT_TRUE(t.TreeHasValidation);
  ASSERT_GE(t.nodeCount(), 5);
  w->resize(1200, 800);
  w->show();
  auto* val = w->findChild<PictureBox*>("PicTreeRingsVal");
  auto* rules = w->findChild<RichText*>("rtfBoxTreeRules");
  // isVisible is true only if all parents are shown as well, so these checks need the show call
  // above.
  EXPECT_TRUE(val->isVisible());
  EXPECT_TRUE(w->findChild<QWidget*>("frameTreeVal")->isVisible());
  EXPECT_TRUE(w->findChild<QLineEdit*>("txtLiftDisplay")->isVisible());

  // A click on the validation rings selects the same node on both.
  const int32_t k = t.nodeCount();
  double angle = -1;
  // The validation rings divide the circle by their own counts, so the angle is taken from
  // TreeClassCountsVal and can differ from the one on the training rings.
  Tree_getPerc(t.TreeShownStrings, t.TreeClassCountsVal, t.TreeNodePaths(k), angle);
  ASSERT_GE(angle, 0);
  const int n = static_cast<int>(t.TreeShownStrings(1).split(',').size());
  const double cx = std::lrint(val->ScaleWidth()) / 2, cy = std::lrint(val->ScaleHeight()) / 2;
  // Uses n in place of the node's depth, which takes the last node to lie on the outermost ring;
  // with four rings that is 0.875 of the radius.
  const double rho = (n - 0.5) / n * std::min(cx, cy);
  emit val->MouseDown(1, 0, cx + rho * std::cos(2 * M_PI * angle), cy + rho * std::sin(2 * M_PI * angle));
  EXPECT_EQ(w->findChild<QLineEdit*>("txtLiftDisplay")->text(), t.TreeNodePaths(k));
  EXPECT_TRUE(rules->text().contains(QStringLiteral("\r\n\r\nTrain:\r\n% of set")));
  EXPECT_TRUE(rules->text().contains(QStringLiteral("\r\n\r\nValidation:\r\n% of set")));
  // Counts the pixels of the exact grey that marks a selection: some on both pictures after the
  // click, none once pruning has cleared it.
  auto hatched = [](PictureBox* pic) {
    const QImage& img = pic->image();
    int count = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) count += img.pixelColor(x, y) == QColor(200, 200, 200) ? 1 : 0;
    return count;
  };
  EXPECT_GT(hatched(val), 0);
  EXPECT_GT(hatched(w->findChild<PictureBox*>("PicTreeRings")), 0);
  screenshot(w, "tree-validation.png");

  // The gauge at -128 lists each set's strong nodes and their common ones.
  w->findChild<QSpinBox*>("UpDown_Tree")->setValue(128);
  const QString text = rules->text();
  EXPECT_TRUE(text.contains(QStringLiteral("Validation Nodes")));
  EXPECT_TRUE(text.contains(QStringLiteral("Common Nodes")));
  // Whether the two sets share a strong node depends on the tree, so the sentence is checked only
  // if the list is there.
  if (text.contains(QStringLiteral("Common Nodes \t = "))) {
    EXPECT_TRUE(text.contains(QStringLiteral(" on both training and validation set:")));
  }

  // Rules in front, then the validation rings.
  w->findChild<QRadioButton*>("optRules_0")->click();
  QString hint;
  GetTreeUsageHint(hint);
  EXPECT_EQ(rules->text(), hint);
  EXPECT_TRUE(w->findChild<QComboBox*>("cmbTreeCodeFormat")->isVisible());
  w->findChild<QRadioButton*>("optRules_1")->click();
  EXPECT_FALSE(w->findChild<QComboBox*>("cmbTreeCodeFormat")->isVisible());
  EXPECT_FALSE(w->findChild<QWidget*>("cmdTreeVars")->isVisible());

  // A pruning step redraws the rings: the root's children alone, out to the rim, nothing
  // selected.
  auto* rings = w->findChild<PictureBox*>("PicTreeRings");
  auto* pruning = w->findChild<QSpinBox*>("UpDown_TreePruning");
  // Makes sure that there is a pruning step to take before jumping to the last one.
  ASSERT_GT(pruning->maximum(), 1);
  pruning->setValue(pruning->maximum());
  ASSERT_EQ(t.TreeShownStrings.size(), 2);
  for (int32_t child : {2, 3}) {
    double at = -1;
    Tree_getPerc(t.TreeShownStrings, t.TreeClassCounts, QStringLiteral("1,%1").arg(child), at);
    const double ux = std::lrint(rings->ScaleWidth()) / 2, uy = std::lrint(rings->ScaleHeight()) / 2;
    // The paths "1,2" and "1,3" have two levels, so the outer ring spans 0.5 to 1 of the radius
    // and 0.9 falls well inside it.
    const double r = 0.9 * std::min(ux, uy);
    EXPECT_EQ(rings->Point(ux + r * std::cos(2 * M_PI * at), uy + r * std::sin(2 * M_PI * at)),
              treeNodeMix(t.TreeClassCounts, child).colour)
        << child;
  }
  EXPECT_EQ(hatched(rings), 0);
  EXPECT_EQ(rules->text(), hint);
}

}  // namespace
