// The split of one node into two children and its texts, the leaf strings and the pruning
// levels, on hand-worked cases.
#include "workbench/svmtree/DecisionTree.h"

#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "training/ResetRecords_test.h"
#include "platform/modLocale.h"
#include "platform/testing/Responders.h"
#include "workbench/svmtree/FakeTreeWindow_test.h"
#include "workbench/svmtree/TreeWorkbench.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <vector>
#include "platform/testing/Engines.h"

namespace {

Array1<double> arr(std::vector<double> v) {
  Array1<double> a;
  a.redim(1, static_cast<int64_t>(v.size()));
  for (size_t i = 0; i < v.size(); ++i) a(static_cast<int64_t>(i) + 1) = v[i];
  return a;
}

Array1<QString> strings(const QStringList& list) {
  Array1<QString> a;
  a.redim(1, list.size());
  for (qsizetype i = 0; i < list.size(); ++i) a(i + 1) = list[i];
  return a;
}

QStringList listOf(const Array1<QString>& a) {
  QStringList out;
  for (int64_t i = a.lbound(); i <= a.ubound(); ++i) out << a(i);
  return out;
}

// SQLite's answer: the child (2 or 3) whose SQL selects each row of a one-column table
// (0 for none, 5 for both); cells are SQL literals ("NULL" for a missing value).
std::vector<int> sqliteChildren(const QString& column, const QStringList& cells, const QString& sql2,
                                const QString& sql3) {
  const QString sqlite = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
  if (korLacksEngine(!sqlite.isEmpty(), "sqlite3")) return {};
  QString script = QStringLiteral("CREATE TABLE t (id INTEGER, %1);\n").arg(ado::sqlIdentifier(column));
  for (qsizetype i = 0; i < cells.size(); ++i)
    script += QStringLiteral("INSERT INTO t VALUES (%1, %2);\n").arg(i + 1).arg(cells[i]);
  script += QStringLiteral("SELECT 2, id FROM t WHERE ") + sql2 + QStringLiteral(";\nSELECT 3, id FROM t WHERE ") +
            sql3 + QStringLiteral(";\n");
  QProcess process;
  process.start(sqlite, {QStringLiteral(":memory:")});
  process.write(script.toUtf8());
  process.closeWriteChannel();
  process.waitForFinished(60000);
  std::vector<int> child(static_cast<size_t>(cells.size()), 0);
  for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
    const QList<QByteArray> parts = line.trimmed().split('|');
    if (parts.size() == 2) child[static_cast<size_t>(parts[1].toInt() - 1)] += parts[0].toInt();
  }
  return child;
}

// One input (or marker) over the given -1..1 values, all records training members of node 1.
class SplitFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    resetLoadRecords();
    resetWorkbench();
    resetNumberSeparators();
  }
  void TearDown() override {
    resetNumberSeparators();
    resetLoadRecords();
    resetWorkbench();
  }
  void load(const QString& name, double fieldMin, double fieldMax, const std::vector<double>& values,
            const std::vector<double>& outputs = {}) {
    PatternSet& p = patternSet();
    dataSelection().InputNames = {name};
    p.NumInputs = 1;
    p.BiasIndex = 2;
    p.PatternCount = static_cast<int32_t>(values.size());
    p.FieldMin.redim(1, 2);
    p.FieldMax.redim(1, 2);
    p.FieldMin(1) = fieldMin;
    p.FieldMax(1) = fieldMax;
    p.InputData.redim(1, p.PatternCount, 1, 2);
    p.OutputData.redim(1, p.PatternCount);
    for (int32_t r = 1; r <= p.PatternCount; ++r) {
      p.InputData(r, 1) = values[static_cast<size_t>(r - 1)];
      p.InputData(r, 2) = 1;
      p.OutputData(r) = outputs.empty() ? 1.0 : outputs[static_cast<size_t>(r - 1)];
    }
    w.bins.flags.redim(1, p.PatternCount, 1, 1);
    w.bins.flags.fill(1);
  }
  // Splits node 1 and writes the texts of nodes 2 and 3.
  void split(const QString& name, const std::vector<double>& x, const std::vector<double>& woe) {
    const Array1<double> px = arr(x), pw = arr(woe);
    const PatternSet& p = patternSet();
    splitValues.redim(1, p.PatternCount);
    divides = Tree_addWOE(w, 1, p.InputData, splitValues, 1, px, pw, name);
    ASSERT_TRUE(Tree_FlagNewSubPops(w, splitValues, 1, false));
    rules.redim(1, 3);
    sql.redim(1, 3);
    Tree_extractRules(w, 1, rules, sql, 1, px, pw, name, p.InputData);
  }
  // Child of each record: 2 or 3.
  std::vector<int> children() const {
    std::vector<int> out;
    for (int64_t r = 1; r <= w.bins.flags.ubound(1); ++r) out.push_back(w.bins.flags(r, 2) == 1 ? 2 : 3);
    return out;
  }

  ScopedMsgBoxResponder boxes;
  FakeTreeWindow w;
  Array1<double> splitValues;
  Array1<QString> rules, sql;
  bool divides = false;
};

// The worked example: bins at -0.8..0.8 with weights -0.4, -0.1, 0.3, 0.2, -0.2 give cuts
// -0.4 + 0.4 x 0.1 / 0.4 = -0.3 and 0.4 + 0.4 x 0.2 / 0.4 = 0.6, i.e. 35 and 80 on 0..100.
TEST_F(SplitFixture, AgeExampleTextsAndRouting) {
  // Records: on each cut, just below each, and inside each interval.
  load(QStringLiteral("Age"), 0, 100, {-0.3, -0.30000002, 0.6, 0.59999998, -0.9, 0.0, 0.9});
  split(QStringLiteral("Age"), {-0.8, -0.4, 0, 0.4, 0.8}, {-0.4, -0.1, 0.3, 0.2, -0.2});
  EXPECT_TRUE(divides);
  EXPECT_EQ(rules(3), QStringLiteral("Age: (>= 35 to < 80)"));
  EXPECT_EQ(sql(3), QStringLiteral("(Age >= 35 AND Age < 80)"));
  EXPECT_EQ(rules(2), QStringLiteral("Age: ( < 35) OR ( >= 80)"));
  EXPECT_EQ(sql(2), QStringLiteral("((Age < 35) OR (Age >= 80))"));
  // 35 meets Age >= 35; 34.999999 does not; 80 goes with Age >= 80.
  EXPECT_EQ(children(), (std::vector<int>{3, 2, 2, 3, 2, 3, 2}));
  EXPECT_TRUE(boxes.shown().empty());
  // The stored values in field units, as a table holds them.
  const std::vector<int> sqlite = sqliteChildren(
      QStringLiteral("Age"), {"35", "34.999999", "80", "79.999999", "5", "50", "95"}, sql(2), sql(3));
  if (!sqlite.empty()) { EXPECT_EQ(sqlite, children()); }
}

TEST_F(SplitFixture, SqlNumbersUseAPointWhateverTheUsersSeparator) {
  SetLocaleString(LOCALE_SDECIMAL, QStringLiteral(","));
  SetLocaleString(LOCALE_STHOUSAND, QStringLiteral("."));
  load(QStringLiteral("Age"), 0, 1, {-0.3, 0.0, 0.9});
  split(QStringLiteral("Age"), {-0.8, -0.4, 0, 0.4, 0.8}, {-0.4, -0.1, 0.3, 0.2, -0.2});
  EXPECT_EQ(rules(3), QStringLiteral("Age: (>= 0,35 to < 0,8)"));
  EXPECT_EQ(sql(3), QStringLiteral("(Age >= 0.35 AND Age < 0.8)"));
  EXPECT_EQ(sql(2), QStringLiteral("((Age < 0.35) OR (Age >= 0.8))"));
  EXPECT_EQ(children(), (std::vector<int>{3, 3, 2}));
}

struct MissingCase {
  const char* label;
  std::vector<double> values, x, woe;
  const char *rulesNeg, *sqlNeg, *rulesPos, *sqlPos;
  std::vector<int> children;
};

class MissingClauses : public SplitFixture, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingClauses, GoWhereTheirPatternsGo) {
  const MissingCase& c = GetParam();
  load(QStringLiteral("Age"), 0, 140, c.values);
  split(QStringLiteral("Age"), c.x, c.woe);
  EXPECT_EQ(rules(2), QString::fromUtf8(c.rulesNeg));
  EXPECT_EQ(sql(2), QString::fromUtf8(c.sqlNeg));
  EXPECT_EQ(rules(3), QString::fromUtf8(c.rulesPos));
  EXPECT_EQ(sql(3), QString::fromUtf8(c.sqlPos));
  EXPECT_EQ(children(), c.children);
  QStringList cells;
  for (double v : c.values) cells << (v == -2 ? QStringLiteral("NULL") : QString::number((v + 1) * 70, 'g', 15));
  const std::vector<int> sqlite = sqliteChildren(QStringLiteral("Age"), cells, sql(2), sql(3));
  if (!sqlite.empty()) { EXPECT_EQ(sqlite, c.children); }
}

// Field 0..140: x maps to (x + 1) x 70. Cuts worked by hand from the zero crossings.
INSTANTIATE_TEST_SUITE_P(
    Cases, MissingClauses,
    ::testing::Values(
        // Only the missing bin is negative: no cut, one interval up to +1 (140).
        MissingCase{"onlyMissingNegative", {-2, -0.5, 0.5}, {-2, -0.5, 0.5}, {-0.6, 0.2, 0.4}, "Age: (missing)",
                    "Age IS NULL", "Age: ( < 140)", "(Age < 140)", {2, 3, 3}},
        // Cuts -0.8 + 0.8 x 0.3/0.7 (38) and 0.8 x 0.4/0.6 (107.33333333); side A positive with
        // the missing bin: enclosed twice.
        MissingCase{"twiceEnclosed",
                    {-2, -0.9, 0.0, 0.9},
                    {-2, -0.8, 0, 0.8},
                    {0.5, 0.3, -0.4, 0.2},
                    "Age: (>= 38 to < 107.33333333)",
                    "(Age >= 38 AND Age < 107.33333333)",
                    "Age: ( < 38) OR ( >= 107.33333333) OR (missing)",
                    "(((Age < 38) OR (Age >= 107.33333333) OR Age IS NULL ))",
                    {3, 3, 2, 3}},
        // A missing bin of weight 0 is listed where its patterns go: child c.
        MissingCase{"missingWoeZero",
                    {-2, -0.9, 0.9},
                    {-2, -0.5, 0.5},
                    {0.0, -0.3, 0.4},
                    "Age: ( < 65)",
                    "(Age < 65)",
                    "Age: ( >= 65) OR (missing)",
                    "(((Age >= 65) OR Age IS NULL ))",
                    {3, 2, 3}},
        // No missing bin but missing values: they go with the first bin, and its side says so.
        MissingCase{"missingWithoutBin",
                    {-2, -0.9, 0.9},
                    {-0.5, 0.5},
                    {0.4, -0.3},
                    "Age: ( >= 75)",
                    "(Age >= 75)",
                    "Age: ( < 75) OR (missing)",
                    "(((Age < 75) OR Age IS NULL ))",
                    {3, 3, 2}}),
    [](const auto& info) { return std::string(info.param.label); });

// A categorical marker: a W = 0 category with child c, quotes doubled, an empty category
// also matching NULL, a name with a blank quoted, and a category the node lacks.
class MarkerWindow : public FakeTreeWindow {
 public:
  bool isMarkerCategorical(const QString& name) override { return name == QLatin1String("Sales Region"); }
  QString markerCategoryText(int32_t code, const QString&) override {
    static const std::map<int32_t, QString> texts = {
        {1, "North"}, {2, "O'Brien"}, {3, ""}, {4, "West"}, {5, "South"}};
    return texts.at(code);
  }
};

TEST(CategoricalSplit, ListsEveryCategoryWhereItsPatternsGo) {
  resetLoadRecords();
  resetWorkbench();
  ScopedMsgBoxResponder boxes;
  MarkerWindow w;
  w.bins.categorical.push_back({QStringLiteral("Sales Region"), false, true});
  PatternSet& p = patternSet();
  // Codes of the records; the last (5) is a validation record only.
  const std::vector<double> codes{1, 1, 4, 2, 3, 3, 5};
  p.PatternCount = static_cast<int32_t>(codes.size());
  Array2<double> data(1, p.PatternCount, 1, 1);
  p.OutputData.redim(1, p.PatternCount);
  w.bins.flags.redim(1, p.PatternCount, 1, 1);
  for (int32_t r = 1; r <= p.PatternCount; ++r) {
    data(r, 1) = codes[static_cast<size_t>(r - 1)];
    w.bins.flags(r, 1) = r < p.PatternCount ? 1 : 0;
  }
  w.validation = true;
  w.test.redim(1, p.PatternCount, 1, 1);
  w.test(p.PatternCount, 1) = 1;
  const Array1<double> x = arr({1, 4, 2, 3}), woe = arr({-0.2, -0.1, 0.0, 0.3});
  Array1<double> split(1, p.PatternCount);
  split.redim(1, p.PatternCount);
  split.fill(0.7);  // a stale value from an earlier split must not route anything
  const QString name = QStringLiteral("Sales Region");
  ASSERT_TRUE(Tree_addWOE(w, 1, data, split, 1, x, woe, name));
  ASSERT_TRUE(Tree_FlagNewSubPops(w, split, 1, true));
  Array1<QString> rules, sql;
  rules.redim(1, 3);
  sql.redim(1, 3);
  Tree_extractRules(w, 1, rules, sql, 1, x, woe, name, data);
  // Training members: 3 negative (codes 1, 1, 4) against 3 non-negative: the tie goes to c.
  EXPECT_EQ(rules(2), QStringLiteral("Sales Region: in ('North', 'West')"));
  EXPECT_EQ(sql(2), QStringLiteral("\"Sales Region\" in ('North', 'West')"));
  EXPECT_EQ(rules(3), QStringLiteral("Sales Region: in ('O'Brien', '', 'South')"));
  EXPECT_EQ(sql(3), QStringLiteral("(\"Sales Region\" in ('O''Brien', '', 'South') OR \"Sales Region\" IS NULL )"));
  EXPECT_EQ(w.test(p.PatternCount, 3), 1);
  EXPECT_EQ(w.test(p.PatternCount, 2), 0);
  // Code 2 (W = 0) goes to c with its listing.
  EXPECT_EQ(w.bins.flags(4, 3), 1);
  // Each record's text ('' stored as NULL, as an empty cell loads) selected by its child's SQL.
  std::vector<int> expected;
  for (int32_t r = 1; r <= p.PatternCount; ++r)
    expected.push_back(w.bins.flags(r, 2) == 1 || w.test(r, 2) == 1 ? 2 : 3);
  const std::vector<int> sqlite = sqliteChildren(
      name, {"'North'", "'North'", "'West'", "'O''Brien'", "NULL", "''", "'South'"}, sql(2), sql(3));
  if (!sqlite.empty()) { EXPECT_EQ(sqlite, expected); }
  EXPECT_TRUE(boxes.shown().empty());
  resetLoadRecords();
}

TEST(SqlNames, PlainNamesStayOthersAreQuoted) {
  const std::pair<const char*, const char*> cases[] = {{"Age", "Age"},          {"loan_2", "loan_2"},
                                                       {"Shoe Size", "\"Shoe Size\""}, {"2nd", "\"2nd\""},
                                                       {"order", "\"order\""},  {"a\"b", "\"a\"\"b\""},
                                                       {"Größe", "\"Größe\""}};
  for (const auto& [in, out] : cases) EXPECT_EQ(ado::sqlIdentifier(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
  EXPECT_EQ(sqlTextLiteral(QStringLiteral("O'Brien")), QStringLiteral("'O''Brien'"));
}

TEST(SqlNames, FilterConditionsAsSql) {
  const SubPopConditions rows{{"Age", ">=", "25"}, {"Region", "<>", "O'Neil"}, {"Income", "=", "missing"}};
  EXPECT_EQ(subPopFilterSql(rows, SubPopJoin::And, false),
            QStringLiteral(" (Age >= 25\r\nAND (Region <> 'O''Neil' OR Region IS NULL)\r\nAND Income IS NULL)"));
  EXPECT_EQ(subPopFilterSql({{"Age", "<", "30"}}, SubPopJoin::Or, true), QStringLiteral(" NOT(Age < 30)"));
  EXPECT_EQ(subPopFilterSql({}, SubPopJoin::Or, false), QString());
}

// The Part's example tree: 1 -> 2 (leaf), 3; 3 -> 4, 5 (leaf); 4 -> 6, 7 (leaves).
DecisionTree exampleTree(const std::vector<double>& splitValues) {
  DecisionTree t;
  const QStringList paths{"1", "1,2", "1,3", "1,3,4", "1,3,5", "1,3,4,6", "1,3,4,7"};
  const int n = static_cast<int>(paths.size());
  t.TreeNodePaths = strings(paths);
  t.TreeNodeTerminal.redim(1, n);
  t.NodeSplitValue.redim(1, n);
  for (int k = 1; k <= n; ++k) {
    t.NodeSplitValue(k) = splitValues[static_cast<size_t>(k - 1)];
    t.TreeNodeTerminal(k) = splitValues[static_cast<size_t>(k - 1)] == 0 ? vbTrue : vbFalse;
  }
  Tree_masterStrings(t.TreeNodePaths, t.TreeNodeTerminal, t.TreeMasterStrings);
  t.TreeShownStrings = t.TreeMasterStrings;
  Tree_createPruningOrder(t);
  return t;
}

TEST(LeafStrings, DepthFirstAndPaddedToTheDeepestLeaf) {
  const DecisionTree t = exampleTree({0.30, 0, 0.12, 0.05, 0, 0, 0});
  EXPECT_EQ(listOf(t.TreeMasterStrings), (QStringList{"1,2,2,2", "1,3,4,6", "1,3,4,7", "1,3,5,5"}));
  // Two-digit node numbers sort as numbers, not as text.
  Array1<QString> out;
  const QStringList paths{"1", "1,2", "1,3", "1,2,4", "1,2,5", "1,3,6", "1,3,7", "1,2,4,8", "1,2,4,9",
                          "1,2,5,10", "1,2,5,11"};
  Array1<VbBool> leaf(1, paths.size());
  leaf.redim(1, paths.size());
  for (int k : {6, 7, 8, 9, 10, 11}) leaf(k) = vbTrue;
  Tree_masterStrings(strings(paths), leaf, out);
  EXPECT_EQ(listOf(out), (QStringList{"1,2,4,8", "1,2,4,9", "1,2,5,10", "1,2,5,11", "1,3,6,6", "1,3,7,7"}));
}

TEST(Pruning, LevelsOfTheExampleAndBackToTheGrownTree) {
  ScopedMsgBoxResponder boxes;
  DecisionTree t = exampleTree({0.30, 0, 0.12, 0.05, 0, 0, 0});
  FakeTreeWindow w;
  EXPECT_EQ(t.PruningMax, 3);
  EXPECT_EQ(t.TreePruningLevel, 1);
  const QStringList expected[] = {{"1,2,2,2", "1,3,4,6", "1,3,4,7", "1,3,5,5"}, {"1,2,2", "1,3,4", "1,3,5"},
                                  {"1,2", "1,3"}};
  for (int level : {2, 3, 1, 3, 2, 1}) {
    UpDown_TreePruning_Change(w, t, level);
    EXPECT_EQ(t.TreePruningLevel, level);
    EXPECT_EQ(listOf(t.TreeShownStrings), expected[level - 1]) << level;
    EXPECT_EQ(w.shown.calls.last(), QStringLiteral("refresh ") + expected[level - 1].join(QLatin1Char(';')));
  }
  // The same value again redraws nothing; a value past the end stays at the last level.
  const qsizetype drawn = w.shown.calls.size();
  UpDown_TreePruning_Change(w, t, 1);
  EXPECT_EQ(w.shown.calls.size(), drawn);
  UpDown_TreePruning_Change(w, t, 9);
  EXPECT_EQ(t.TreePruningLevel, 3);
  EXPECT_TRUE(boxes.shown().empty());
}

TEST(Pruning, EqualValuesCutTogetherAndNoLevelRepeatsAnother) {
  // 2 and 3 split on the same value: one level cuts both.
  const DecisionTree same = [] {
    DecisionTree t;
    const QStringList paths{"1", "1,2", "1,3", "1,2,4", "1,2,5", "1,3,6", "1,3,7"};
    t.TreeNodePaths = strings(paths);
    t.TreeNodeTerminal.redim(1, 7);
    t.NodeSplitValue.redim(1, 7);
    const double v[] = {0.3, 0.1, 0.1, 0, 0, 0, 0};
    for (int k = 1; k <= 7; ++k) {
      t.NodeSplitValue(k) = v[k - 1];
      t.TreeNodeTerminal(k) = v[k - 1] == 0 ? vbTrue : vbFalse;
    }
    Tree_masterStrings(t.TreeNodePaths, t.TreeNodeTerminal, t.TreeMasterStrings);
    Tree_createPruningOrder(t);
    return t;
  }();
  EXPECT_EQ(same.PruningMax, 2);
  Array1<QString> shown;
  Array1<VbBool> cut(1, 7);
  cut.redim(1, 7);
  for (int k = 1; k <= 7; ++k) cut(k) = same.TreePruningLevels(k, 2);
  Tree_ClipMasterStrings(cut, same.TreeMasterStrings, shown);
  EXPECT_EQ(listOf(shown), (QStringList{"1,2", "1,3"}));
  // Node 4 splits on more than its parent 3: cutting 3 already removes it, so 4 adds no level.
  const DecisionTree inner = exampleTree({0.30, 0, 0.05, 0.2, 0, 0, 0});
  EXPECT_EQ(inner.PruningMax, 2);
  EXPECT_FALSE(inner.TreePruningLevels(1, 2));
}

TEST(Pruning, ClipLooksForWholeNodeNumbers) {
  Array1<QString> s = strings({"1,2,12,12", "1,3,12,21", "1,12,2,2"});
  Tree_Clip1(2, s);
  EXPECT_EQ(listOf(s), (QStringList{"1,2,2,2", "1,3,12,21", "1,12,2,2"}));
  Tree_Clip1(12, s);
  EXPECT_EQ(listOf(s), (QStringList{"1,2,2,2", "1,3,12,12", "1,12,12,12"}));
}

TEST(RequiredIV, TextIsCorrectedInTheBox) {
  const std::pair<const char*, const char*> cases[] = {
      {"0.001", "0.001"}, {"abc", "0.5"}, {"", "0.5"}, {"-1", "0.1"}, {"11", "10"}, {"10", "10"}, {"0", "0"}};
  for (const auto& [typed, kept] : cases) {
    FakeTreeWindow w;
    w.ivText = QString::fromUtf8(typed);
    EXPECT_DOUBLE_EQ(w.options().requiredIV, QString::fromUtf8(kept).toDouble()) << typed;
    EXPECT_EQ(w.ivText, QString::fromUtf8(kept)) << typed;
  }
}

TEST(UsageHint, ReadsAsShown) {
  QString hint;
  GetTreeUsageHint(hint);
  EXPECT_TRUE(hint.startsWith(QStringLiteral("Click on the tree rings to display the rules for selected node\r\n\r\n")));
  EXPECT_TRUE(hint.endsWith(
      QStringLiteral("comprehension purposes\r\nMore accurate models can be built with the other algorithms.")));
}

}  // namespace
