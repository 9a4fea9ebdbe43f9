// Trees grown on the demo credit table, their SQL run by SQLite, PostgreSQL and MariaDB: every node's
// path of conditions selects exactly the node's training and validation records, with the
// same class counts.
#include "workbench/svmtree/DecisionTree.h"

#include "data/Connect.h"
#include "data/DataLoad.h"
#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "training/ResetRecords_test.h"
#include "data/SelectionCommit.h"
#include "platform/modLocale.h"
#include "platform/testing/Responders.h"
#include "platform/testing/SqlDialectCheck.h"
#include "core/ProgramRandom.h"
#include "workbench/svmtree/FakeTreeWindow_test.h"
#include "workbench/svmtree/TreeSqlCheck_test.h"
#include "workbench/svmtree/TreeWorkbench.h"
#include "training/TrainingLoad.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <set>
#include "platform/testing/Demos.h"
#include "platform/testing/Engines.h"

namespace {

// Ranked inputs; ApplicantID is loaded as an input only to tell the records apart.
const QStringList kInputs = {"Age", "Income", "YearsAtAddress", "DelinquentPayments", "CreditCards", "LoanAmount",
                             "ApplicantID"};

// The parameter is the decimal separator in force while the tree is grown. A test calls grow, then
// run, then expectSqlSelectsTheNodes, which reads the status and errors that run left in the
// fixture.
class CreditTreeSql : public ::testing::TestWithParam<const char*> {
 protected:
  // The load records and the workbench are reached through free functions and outlive the fixture,
  // so they are reset here as well as in TearDown.
  void SetUp() override {
    resetLoadRecords();
    resetWorkbench();
    resetNumberSeparators();
    ASSERT_TRUE(dir.isValid());
    RandomizeSeed(20261216);
    QString source = dir.filePath(QStringLiteral("credit.csv"));
    ASSERT_TRUE(QFile::copy(demoFile(QStringLiteral("credit.csv")), source));
    dataSelection().DataSource = source;
    OpenDataConnection(source);
    ASSERT_TRUE(connectionState().DataConnection);
    FieldSelectionLists lists;
    lists.table = QStringLiteral("credit.csv");
    lists.inputs = kInputs;
    lists.outputs = {QStringLiteral("Bad")};
    ASSERT_TRUE(SetCriteria(lists));
    // The load job is installed before the run. A run can finish and still have failed, so both
    // done and LoadFailed are checked.
    bool done = false;
    installLoadJob(&trainingLoadJob());
    runDataLoad(done);
    ASSERT_TRUE(done && !patternSet().LoadFailed);
    // Drops whatever was shown while loading, so that the tests' check for an empty list covers
    // only the growing of the tree.
    boxes.clear();
  }
  void TearDown() override {
    resetNumberSeparators();
    resetLoadRecords();
    resetWorkbench();
  }

  // Grows the tree on applicants aged 25 and over, 30% of them validating at random.
  void grow(const QString& decimalSeparator) {
    const PatternSet& p = patternSet();
    const int32_t n = p.PatternCount;
    for (const QString& name : kInputs) {
      // An applicant's number must not become a split. It stays among the loaded inputs, where
      // idOf reads it.
      if (name == QLatin1String("ApplicantID")) continue;
      w.bins.include.push_back({name});
      w.bins.categorical.push_back({name, false, name == QLatin1String("CreditCards")});
    }
    const SubPopConditions filter{{"Age", ">=", "25"}};
    std::vector<uint8_t> membership;
    getSubPopCount(filter, SubPopJoin::And, SubPopConsidered::OutputKnown, membership);
    // The split has its own generator, apart from the program's seed. The standard fixes the
    // sequence of mt19937 but not that of the distribution, so another library may draw another
    // split; the expected members are therefore read back from the flags.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> uniform(0, 1);
    // One row per record, counted from 1, and one column for node 1. After the build, column k
    // holds the members of node k.
    w.bins.flags.redim(1, n, 1, 1);
    w.test.redim(1, n, 1, 1);
    splitTrainTest(membership, {true, 0.3, false}, w.bins.flags, w.test, 1, [&] { return uniform(random); });
    w.validation = true;
    w.minCount = 100;
    w.bins.limitClass = 30;
    // The same age condition as text. Without it the SQL would also select applicants under 25,
    // who are in neither set of flags.
    w.filterSql = subPopFilterSql(filter, SubPopJoin::And, false);
    // Both separators are set so that they never coincide: with "," for decimals the thousands get
    // ".". They hold only during the build and are reset before any script is written.
    SetLocaleString(LOCALE_SDECIMAL, decimalSeparator);
    SetLocaleString(LOCALE_STHOUSAND, decimalSeparator == QLatin1String(",") ? QStringLiteral(".") : QStringLiteral(","));
    w.bins.progress().restart();
    BuildDecisionTreeRun(w, t, w.options());
    resetNumberSeparators();
  }

  // The inputs are kept scaled, so the number is scaled back with its field's minimum and maximum.
  // Rounding matters: a result of 41.9999999 has to give 42, where a plain cast would give 41.
  // Fields count from 1, so index 6 in kInputs is field 7.
  int idOf(int32_t record) const {
    const PatternSet& p = patternSet();
    const int field = static_cast<int>(kInputs.indexOf(QStringLiteral("ApplicantID"))) + 1;
    return static_cast<int>(std::lround(scaleFromUnit(p.InputData(record, field), p.FieldMin(field), p.FieldMax(field))));
  }

  // The result is keyed by node number.
  std::map<int, SqlMembers> run(const QString& program, const QStringList& arguments, const QString& text) {
    return runTreeSql(program, arguments, text, dir.filePath(QStringLiteral("tree.sql")), status, errors);
  }

  // Compares in both directions: a record the SQL misses and one it selects in excess both make
  // the sets differ. Node numbers and records count from 1.
  void expectSqlSelectsTheNodes(const std::map<int, SqlMembers>& sql) {
    ASSERT_EQ(status, 0) << errors.toStdString();
    const PatternSet& p = patternSet();
    for (int32_t k = 1; k <= t.nodeCount(); ++k) {
      std::set<int> members;
      for (int32_t r = 1; r <= p.PatternCount; ++r)
        if (w.bins.flags(r, k) == 1 || w.test(r, k) == 1) members.insert(idOf(r));
      // A node without rows in the output counts as an empty selection, so it is still compared
      // and fails if the tree has members there.
      const auto at = sql.find(k);
      const SqlMembers none;
      const SqlMembers& m = at == sql.end() ? none : at->second;
      EXPECT_EQ(m.ids, members) << "node " << k << " " << t.TreeNodePaths(k).toStdString();
      // The SQL reads the whole table and knows nothing of the random split, so the training and
      // validation counts are added. Class 1 is matched with yes and class 2 with no.
      EXPECT_EQ(m.yes, t.TreeClassCounts(1, k) + t.TreeClassCountsVal(1, k)) << "node " << k;
      EXPECT_EQ(m.no, t.TreeClassCounts(2, k) + t.TreeClassCountsVal(2, k)) << "node " << k;
    }
  }

  QTemporaryDir dir;
  ScopedMsgBoxResponder boxes;
  FakeTreeWindow w;
  DecisionTree t;
  QString errors;
  // Starts away from 0, so that a status never set cannot pass for success.
  int status = -1;
};

TEST_P(CreditTreeSql, SqliteSelectsEveryNode) {
  grow(QString::fromUtf8(GetParam()));
  ASSERT_TRUE(boxes.shown().empty()) << boxes.prompts().join('|').toStdString();
  // A tree that hardly split would let the comparison pass with little tested.
  ASSERT_GE(t.nodeCount(), 7);
  const QString sqlite = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
  KOR_NEED_ENGINE(!sqlite.isEmpty(), "sqlite3");
  expectSqlSelectsTheNodes(run(sqlite, {dir.filePath(QStringLiteral("credit.db"))}, creditSqlScript(t, TreeSqlEngine::Sqlite)));
}

// The server and client are checked before the tree is grown; in the SQLite test the tree's own
// checks come first.
TEST_P(CreditTreeSql, PostgresqlSelectsEveryNode) {
  const QString host = qEnvironmentVariable("KOR_PG_HOST");
  const QString psql = QStandardPaths::findExecutable(QStringLiteral("psql"));
  KOR_NEED_ENGINE(!host.isEmpty() && !psql.isEmpty(), "a PostgreSQL server (KOR_PG_HOST) and psql");
  grow(QString::fromUtf8(GetParam()));
  ASSERT_TRUE(boxes.shown().empty()) << boxes.prompts().join('|').toStdString();
  // Without ON_ERROR_STOP psql carries on after a failed statement and can still exit with 0. The
  // table is dropped first because the server's database outlives the test, and both separators
  // use the same table name.
  const QString text = QStringLiteral("\\set ON_ERROR_STOP on\nDROP TABLE IF EXISTS credit;\n") + creditSqlScript(t, TreeSqlEngine::Postgres);
  // These switches skip the user's startup file and leave bare rows with "|" between the fields,
  // without headers, padding or row counts.
  expectSqlSelectsTheNodes(run(psql,
                               {"-X", "-q", "-A", "-t", "-F", "|", "-h", host, "-p", qEnvironmentVariable("KOR_PG_PORT"),
                                "-U", qEnvironmentVariable("KOR_PG_USER"), "-d", qEnvironmentVariable("KOR_PG_DATABASE")},
                               text));
}

// Each node's path of conditions, as the rules box joins them, keeps the rules SQL Server
// and Access read by (neither runs here; SQLite takes much they refuse).
TEST_P(CreditTreeSql, NodeConditionsKeepSqlServerAndAccessRules) {
  grow(QString::fromUtf8(GetParam()));
  ASSERT_GE(t.nodeCount(), 7);
  for (int32_t k = 1; k <= t.nodeCount(); ++k) {
    QStringList conditions;
    // The path is a comma-separated list of node numbers, and each node adds its own condition.
    // Empty ones are left out, as they would leave an AND with nothing beside it.
    for (const QString& node : t.TreeNodePaths(k).split(',')) {
      const QString c = t.TreeNodeSQL(node.toInt()).trimmed();
      if (!c.isEmpty()) conditions << c;
    }
    // A WHERE with nothing after it would itself break the rules.
    if (conditions.isEmpty()) continue;
    const QString select = "SELECT ApplicantID FROM credit WHERE " + conditions.join("\r\nAND ");
    for (const ado::SqlDialect rules : {ado::SqlDialect::SqlServer, ado::SqlDialect::Access})
      EXPECT_EQ(sqlDialectProblems(select, rules).join('\n'), QString()) << "node " << k << "\n" << select.toStdString();
  }
}

// treeSqlMariaDb fills in the client and its arguments, so it has to come before run.
TEST_P(CreditTreeSql, MariadbSelectsEveryNode) {
  QString client;
  QStringList arguments;
  KOR_NEED_ENGINE(treeSqlMariaDb(client, arguments), "a MariaDB server (KOR_MYSQL_HOST) and its client");
  grow(QString::fromUtf8(GetParam()));
  ASSERT_TRUE(boxes.shown().empty()) << boxes.prompts().join('|').toStdString();
  expectSqlSelectsTheNodes(run(client, arguments, creditSqlScript(t, TreeSqlEngine::MariaDb)));
}

// The names are spelled out because a test name may hold only letters, digits and underscores, not
// "." or ",".
INSTANTIATE_TEST_SUITE_P(Separators, CreditTreeSql, ::testing::Values(".", ","),
                         [](const auto& info) { return std::string(info.param[0] == '.' ? "point" : "comma"); });

}  // namespace
