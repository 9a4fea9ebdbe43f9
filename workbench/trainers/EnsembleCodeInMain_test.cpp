// An ensemble's code run where its users run it, on the demo credit table the window built
// it from: the MySQL text as one script in SQLite and MariaDB, the SQL Server text checked
// as T-SQL reads it and run in PostgreSQL, the SAS text read back member by member. Every
// member's and every written average's Gini must be the one the Gini History shows.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTextEdit>
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "core/WindowRegistry.h"
#include "platform/Grid.h"
#include "platform/ado/SqlText.h"
#include "platform/testing/Engines.h"
#include "platform/testing/Responders.h"
#include "platform/testing/SqlDialectCheck.h"
#include "shell/frmMain.h"
#include "workbench/codegen/CodeEngines_test.h"
#include "workbench/codegen/SasReadBack_test.h"
#include "workbench/setup/formRarorOze.h"
#include "workbench/trainers/LogisticBackprop.h"
#include "workbench/trainers/TrainerFixture_test.h"

namespace {

using codeengines::Rows;
using sasreadback::Record;

// 2 x AUC - 1 by counting every (class 1, class 0) pair, ties half (as scikit-learn's
// roc_auc_score counts them).
double pairGini(const std::vector<double>& scores, const std::vector<double>& classes) {
  std::vector<double> pos, neg;
  for (size_t i = 0; i < scores.size(); ++i) (classes[i] == 1.0 ? pos : neg).push_back(scores[i]);
  std::sort(neg.begin(), neg.end());
  double wins = 0;
  for (double p : pos) {
    const auto below = std::lower_bound(neg.begin(), neg.end(), p);
    const auto upTo = std::upper_bound(neg.begin(), neg.end(), p);
    wins += static_cast<double>(below - neg.begin()) + 0.5 * static_cast<double>(upTo - below);
  }
  return 2.0 * wins / (static_cast<double>(pos.size()) * static_cast<double>(neg.size())) - 1.0;
}

// The Gini History shows five decimals.
constexpr double kShown = 6e-6;

struct Combination {
  const char* menu;
  const char* algorithm;  // of a logistic regression
  bool shortNames;        // "P_" for "Prob_"
  const char* members = "3";
  bool codeForAll = true;  // the answer to the question eleven members or more ask
};

class EnsembleCode : public TrainerWindowFixture {
 protected:
  void SetUp() override {
    TrainerWindowFixture::SetUp();
    ASSERT_TRUE(QFile::copy(demoFile("credit.csv"), dir.filePath("credit.csv")));
    open(QStringLiteral("credit.csv"));
    ASSERT_TRUE(
        commit(lists(QStringLiteral("credit.csv"), {"Age", "Income", "DelinquentPayments", "CreditCards"}, "Bad")))
        << boxes.prompts().join("|").toStdString();
    ASSERT_TRUE(load()) << boxes.prompts().join("|").toStdString();
    boxes.clear();
    records = sasreadback::readCredit();
    ASSERT_EQ(records.size(), 10000u);
  }

  // Three members with a quarter of the records held out of each, keyed on ApplicantID.
  formRarorOze* build(const Combination& c, const QString& key = QStringLiteral("ApplicantID")) {
    main->menuItem(QString::fromLatin1(c.menu))->trigger();
    auto* w = qobject_cast<formRarorOze*>(loadedForm(QStringLiteral("ClassifierForm")));
    if (!w) return nullptr;
    if (auto* removal = w->findChild<QCheckBox*>("chkManualPSpline"); removal->isChecked()) removal->click();
    if (c.algorithm) {
      auto* algorithm = w->findChild<QComboBox*>("cmbWhichLogisticAlgorithm");
      algorithm->setCurrentIndex(algorithm->findText(QString::fromLatin1(c.algorithm)));
    }
    Grid* categorical = w->findChild<Grid*>("vaSpreadCategorical");
    for (int r = 1; r <= categorical->maxRows(); ++r)
      if (categorical->text(1, r) == "CreditCards") categorical->setChecked(4, r, true);
    if (auto* box = w->findChild<QCheckBox*>("chkMinimumFileNameLength"); box->isChecked() != c.shortNames)
      box->click();
    if (auto* box = w->findChild<QCheckBox*>("chkBuildEnsemble"); !box->isChecked()) box->click();
    w->findChild<Grid*>("vaNumberEnsembleModels")->setText(1, 1, QString::fromLatin1(c.members));
    w->findChild<QLineEdit*>("txtTestPercent")->setText("25");
    w->findChild<QLineEdit*>("txtEnsembleTableName")->setText("Ens");
    w->findChild<QLineEdit*>("txtPrimaryKey")->setText(key);
    boxes.clear();
    boxes.answer(c.codeForAll ? vbYes : vbNo);
    w->findChild<QPushButton*>("cmdGo")->click();
    return w;
  }

  // The Gini History: each row's name and the Gini it shows.
 public:
  static std::map<QString, double> history(formRarorOze* w) {
    std::map<QString, double> out;
    Grid* g = w->findChild<Grid*>("vaSpreadGiniHistory");
    for (int r = 1; r <= g->maxRows(); ++r) out[g->text(1, r)] = g->text(2, r).toDouble();
    return out;
  }

  // The members the code holds: every one, or those the greedy weights chose.
  static std::vector<int> inCode(formRarorOze* w) {
    std::vector<int> members;
    const Array1<double>& weights = backpropState(*w).MemberWeights;
    for (int64_t i = 1; i <= weights.ubound(); ++i)
      if (weights(i) > 0) members.push_back(static_cast<int>(i));
    return members;
  }

  // Rows of the final listing (key, the probabilities of the members in the code, the
  // weighted average, the average when every member is in, the target), in key order,
  // against the window's figures.
  void expectListing(const Rows& rows, formRarorOze* w, const std::string& engine) {
    const std::map<QString, double> shown = history(w);
    const std::vector<int> members = inCode(w);
    const bool all = backpropState(*w).CodeForAllMembers;
    const size_t width = members.size() + (all ? 4 : 3);
    ASSERT_EQ(rows.size(), records.size()) << engine;
    ASSERT_EQ(rows.front().size(), width) << engine;
    std::vector<std::vector<double>> column(width);
    for (size_t i = 0; i < rows.size(); ++i) {
      ASSERT_EQ(rows[i][0], static_cast<double>(i + 1)) << engine << ": every record once, in key order";
      for (size_t c = 0; c < width; ++c) column[c].push_back(rows[i][c]);
    }
    const std::vector<double>& target = column.back();
    for (size_t k = 0; k < members.size(); ++k)
      EXPECT_NEAR(pairGini(column[k + 1], target), shown.at(QString("Model %1").arg(members[k])), kShown)
          << engine << " member " << members[k];
    EXPECT_NEAR(pairGini(column[members.size() + 1], target), shown.at("Mean (weighted)"), kShown) << engine;
    if (all) {
      EXPECT_NEAR(pairGini(column[members.size() + 2], target), shown.at("Mean (all)"), kShown) << engine;
    }
  }

  // The text up to its final listing, and that listing.
  static std::pair<QString, QString> splitListing(const QString& text) {
    const qsizetype at = text.lastIndexOf(QStringLiteral("SELECT *\r\nFROM "));
    return {text.left(at), text.mid(at)};
  }

  void runMySql(const Combination& c, formRarorOze* w);
  void runSqlServer(const Combination& c, formRarorOze* w);
  void readSas(const Combination& c, formRarorOze* w);

  std::vector<Record> records;
};

// PostgreSQL reads T-SQL's SELECT ... INTO and nested joins as they stand; what it reads
// otherwise is put its way first: [names] in double quotes (plain ones bare, so that every
// name folds alike), #temporary tables as plain tables, and ";" where T-SQL needs none.
QString postgresFromTsql(const QString& tsql) {
  QString s = ado::sqliteDialect(tsql);
  s.replace(QRegularExpression(QStringLiteral("\"([A-Za-z_][A-Za-z0-9_]*)\"")), QStringLiteral("\\1"));
  s.replace(QStringLiteral("#TABLE"), QStringLiteral("tmp_TABLE"));
  s.replace(QRegularExpression(QStringLiteral("\r\n(?=SELECT\\b|DROP TABLE\\b)")), QStringLiteral(";\r\n"));
  return s + QStringLiteral(";\n");
}

// The MySQL text as one script, in SQLite and in MariaDB.
void EnsembleCode::runMySql(const Combination& c, formRarorOze* w) {
  const std::map<QString, double> shown = history(w);
  const QString text = w->EnsembleCode[3];
  EXPECT_TRUE(text.contains("AS `" + QString(c.shortNames ? "P_" : "Prob_") + QString::number(inCode(w).back()) + "`"))
      << text.toStdString();
  const auto [script, listing] = splitListing(text);
  const std::vector<Rows> lite =
      codeengines::sqliteRows(codeengines::creditTableSql(records, "credit.csv", "\"", "\"") + script, {listing});
  ASSERT_EQ(lite.size(), 1u);
  expectListing(lite[0], w, std::string("SQLite ") + c.menu);

  QString client;
  QStringList arguments;
  if (!korLacksEngine(codeengines::mariadbArguments(client, arguments), "a MariaDB server (KOR_MYSQL_HOST)")) {
    const QString db = QStringLiteral("kor_ensemble_code");
    const QString run = "DROP DATABASE IF EXISTS " + db + ";\nCREATE DATABASE " + db + ";\nUSE " + db +
                        // Hash joins: the member tables have no index, and eleven of them
                        // joined by nested loops take minutes.
                        ";\nSET SESSION join_cache_level = 4;\n" +
                        codeengines::creditTableSql(records, "credit.csv", "`", "`") + text + "\n" +
                        codeengines::endOfQuery() + "DROP DATABASE " + db + ";\n";
    const std::vector<Rows> maria = codeengines::clientRows(client, arguments, run, QLatin1Char('\t'));
    ASSERT_GE(maria.size(), 1u);
    expectListing(maria[0], w, std::string("MariaDB ") + c.menu);
  }
}

// The SQL Server text as T-SQL reads it, and run in PostgreSQL.
void EnsembleCode::runSqlServer(const Combination& c, formRarorOze* w) {
  QString psql;
  QStringList arguments;
  const bool postgres = codeengines::postgresArguments(psql, arguments);
  const QString text = w->EnsembleCode[2];
  EXPECT_EQ(sqlDialectProblems(text, ado::SqlDialect::SqlServer), QStringList()) << c.menu;
  if (!korLacksEngine(postgres, "a PostgreSQL server (KOR_PG_HOST)")) {
    QString table = codeengines::creditTableSql(records, "credit.csv", "\"", "\"");
    table.replace(QRegularExpression(QStringLiteral("\"([A-Za-z_][A-Za-z0-9_]*)\"")), QStringLiteral("\\1"));
    const QString run =
        "\\set ON_ERROR_STOP on\nDROP SCHEMA IF EXISTS kor_ensemble CASCADE;\nCREATE SCHEMA kor_ensemble;\n"
        "SET search_path TO kor_ensemble;\n" +
        table + postgresFromTsql(text) + codeengines::endOfQuery() + "DROP SCHEMA kor_ensemble CASCADE;\n";
    const std::vector<Rows> rows = codeengines::clientRows(psql, arguments, run, QLatin1Char('|'));
    ASSERT_GE(rows.size(), 1u) << c.menu;
    expectListing(rows[0], w, std::string("PostgreSQL ") + c.menu);
  }
}

// No SAS here: each member's step is read back and scored on every record; the merge's
// two averages are taken with the weights its lines give.
void EnsembleCode::readSas(const Combination& c, formRarorOze* w) {
  const std::map<QString, double> shown = history(w);
  const QString text = w->EnsembleCode[0];
  const QString prob = c.shortNames ? "P_" : "Prob_";
  const qsizetype merge = text.indexOf("/* Merge the individual model scores into a single table */");
  ASSERT_GT(merge, 0) << text.toStdString();
  const QStringList steps = text.left(merge).split(QRegularExpression("(?=DATA model\\d)"), Qt::SkipEmptyParts);
  const std::vector<int> members = inCode(w);
  const bool all = backpropState(*w).CodeForAllMembers;
  std::map<int, std::vector<double>> member;
  for (const QString& step : steps) {
    if (!step.startsWith("DATA model")) continue;
    const int m = step.mid(10).section(QRegularExpression("\\D"), 0, 0).toInt();
    EXPECT_TRUE(
        step.contains(QRegularExpression("^DATA model" + QString::number(m) + "\\s+\\(Keep =\\s+ApplicantID\\s+" +
                                         prob + QString::number(m) + "\\s+\\) ;")))
        << "the key and the member's score kept\n"
        << step.left(120).toStdString();
    const sasreadback::ReadBack back = sasreadback::readBack(step);
    std::vector<double>& scores = member[m];
    for (const Record& r : records) scores.push_back(sasreadback::textScore(back, r));
  }
  ASSERT_EQ(member.size(), members.size()) << c.menu;
  std::vector<double> bad;
  for (const Record& r : records) bad.push_back(r.at("Bad").toDouble());
  for (int m : members) {
    ASSERT_EQ(member.count(m), 1u) << c.menu << " member " << m;
    EXPECT_NEAR(pairGini(member[m], bad), shown.at(QString("Model %1").arg(m)), kShown) << c.menu << " member " << m;
  }
  // "<prefix>Opt = (<prefix>1 * 1.0 + ...) / 3.0 ;" and the plain average the same way.
  for (const auto& [rule, name] :
       {std::pair<const char*, const char*>{"Opt", "Mean (weighted)"}, {"Ave", "Mean (all)"}}) {
    const QRegularExpression line(QRegularExpression::escape(prob + rule) + " = \\((.*)\\) / ([0-9]+)\\.0 ;");
    const QRegularExpressionMatch found = line.match(text);
    if (!all && QString(rule) == "Ave") {
      EXPECT_FALSE(found.hasMatch()) << "no plain average without every member";
      continue;
    }
    ASSERT_TRUE(found.hasMatch()) << rule << "\n" << text.mid(merge).toStdString();
    std::vector<double> average(records.size());
    for (const QString& term : found.captured(1).split(" + ")) {
      const QStringList parts = term.split(" * ");
      const int m = parts[0].mid(prob.size()).toInt();
      ASSERT_EQ(member.count(m), 1u) << rule << " names member " << m;
      const double weight = parts.size() > 1 ? parts[1].toDouble() : 1.0;
      for (size_t i = 0; i < records.size(); ++i) average[i] += weight * member[m][i] / found.captured(2).toDouble();
    }
    EXPECT_NEAR(pairGini(average, bad), shown.at(name), kShown) << c.menu << " " << rule;
  }
}

// The chart's legend and the lift table name each series by what it is, as the Gini History
// does (members, then the rules), and the legend's Gini is that series' Gini there.
void expectSeriesNamed(formRarorOze* w) {
  const std::map<QString, double> shown = EnsembleCode::history(w);
  const QStringList names = {"Model 1",      "Model 2",         "Model 3",
                             "Mean (all)",   "Median (all)",    "Mean (all but clipped)",
                             "Mean (top 2)", "Mean (weighted)", "Mean (weighted & clipped)",
                             "Rank Average"};
  Grid* legend = w->findChild<Grid*>("vaSpreadLegendROC");
  ASSERT_EQ(legend->maxRows(), names.size());
  for (int r = 1; r <= legend->maxRows(); ++r) {
    EXPECT_EQ(legend->text(1, r), names[r - 1]) << r;
    EXPECT_NEAR(legend->text(2, r).toDouble(), shown.at(names[r - 1]), 6e-4) << r;
  }
  w->findChild<QRadioButton*>("optWhichROCPlot_1")->click();
  Grid* lift = w->findChild<Grid*>("vaGridLiftData");
  QStringList blocks;
  for (int r = 1; r <= lift->maxRows(); ++r) {
    bool number = false;
    lift->text(1, r).toInt(&number);
    if (!number && !lift->text(1, r).isEmpty()) blocks << lift->text(1, r);
  }
  EXPECT_EQ(blocks, names);
  for (int r = 1; r <= legend->maxRows(); ++r) EXPECT_EQ(legend->text(1, r), names[r - 1]) << "lift legend " << r;
  w->findChild<QRadioButton*>("optWhichROCPlot_0")->click();
}

// One build per combination the window offers (logistic or network, long or short names),
// every form of its code run.
TEST_F(EnsembleCode, EveryFormScoresAsTheGiniHistory) {
  // Eleven members ask which code to keep: No writes the optimised members alone.
  const Combination combinations[] = {
      {"mnuLogistic", "BFGS", false}, {"mnuNeuralC", nullptr, true}, {"mnuLogistic", "BFGS", true, "11", false}};
  for (const Combination& c : combinations) {
    formRarorOze* w = build(c);
    ASSERT_NE(w, nullptr) << c.menu;
    ASSERT_TRUE(w->EnsembleCodeReady) << c.menu << boxes.prompts().join("|").toStdString();
    runMySql(c, w);
    runSqlServer(c, w);
    readSas(c, w);
    if (c.algorithm && QString(c.members) == "3") expectSeriesNamed(w);
    unloadForm(QStringLiteral("ClassifierForm"));
  }
}

}  // namespace
