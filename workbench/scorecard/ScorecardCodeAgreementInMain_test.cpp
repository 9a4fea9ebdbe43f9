// The scorecard's window against its own code: built on four small tables under both chart
// settings, each code form's probability of the same records (the SQL Server and MySQL code
// run by SQLite, the SAS step recomputed from its text) gives the Gini and RMS that the Gini
// page and the Model page show.
#include "workbench/setup/WorkbenchFixture_test.h"

#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "numeric/facade/korLogFacade.h"
#include "platform/Grid.h"
#include "core/ProgramRandom.h"
#include "workbench/codegen/CodeFormats.h"
#include "workbench/codegen/CodePage.h"
#include "workbench/codegen/ScorecardCode.h"
#include "workbench/codegen/ScorecardReadBack_test.h"
#include "workbench/results/ResultCharts.h"
#include "workbench/setup/Workbench.h"
#include "workbench/setup/formRarorOze.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextStream>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace scorecard_code_agreement {

struct Table {
  QStringList columns;
  std::vector<QStringList> rows;
};

Table readCsv(const QString& path) {
  Table t;
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text)) << path.toStdString();
  QTextStream in(&f);
  t.columns = in.readLine().split(',');
  while (!in.atEnd()) {
    const QString line = in.readLine();
    if (!line.isEmpty()) t.rows.push_back(line.split(','));
  }
  return t;
}

bool numericColumn(const Table& t, int c) {
  for (const QStringList& r : t.rows) {
    bool ok = true;
    if (!r[c].isEmpty()) r[c].toDouble(&ok);
    if (!ok) return false;
  }
  return true;
}

// The table under the name the window's code reads, numbers as numbers, an empty cell NULL.
QString tableSql(const Table& t, const QString& view) {
  QString s = "CREATE TABLE `" + view + "` (";
  for (int c = 0; c < t.columns.size(); ++c)
    s += (c ? ", `" : "`") + t.columns[c] + (numericColumn(t, c) ? "` DOUBLE PRECISION" : "` VARCHAR(32)");
  s += ");\n";
  for (const QStringList& r : t.rows) {
    s += "INSERT INTO `" + view + "` VALUES (";
    for (int c = 0; c < t.columns.size(); ++c)
      s += (c ? "," : "") + (r[c].isEmpty() ? QStringLiteral("NULL") : numericColumn(t, c) ? r[c] : "'" + r[c] + "'");
    s += ");\n";
  }
  return s;
}

void naturalLog(sqlite3_context* context, int, sqlite3_value** values) {
  if (sqlite3_value_type(values[0]) == SQLITE_NULL) sqlite3_result_null(context);
  else sqlite3_result_double(context, std::log(sqlite3_value_double(values[0])));
}

// Each result row's numbers by column name.
std::vector<std::map<QString, double>> sqliteRows(const QString& setup, const QString& query) {
  sqlite3* db = nullptr;
  sqlite3_open(":memory:", &db);
  sqlite3_create_function(db, "log", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, naturalLog, nullptr, nullptr);
  char* message = nullptr;
  EXPECT_EQ(sqlite3_exec(db, setup.toUtf8().constData(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
  sqlite3_free(message);
  std::vector<std::map<QString, double>> rows;
  sqlite3_stmt* st = nullptr;
  const QByteArray sql = query.toUtf8();
  if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << sqlite3_errmsg(db) << "\n" << query.toStdString();
  } else {
    while (sqlite3_step(st) == SQLITE_ROW) {
      std::map<QString, double>& row = rows.emplace_back();
      for (int i = 0; i < sqlite3_column_count(st); ++i) {
        const int type = sqlite3_column_type(st, i);
        row[QString::fromUtf8(sqlite3_column_name(st, i))] =
            type == SQLITE_INTEGER || type == SQLITE_FLOAT ? sqlite3_column_double(st, i) : NAN;
      }
    }
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return rows;
}

// Gini and RMS of scores against 0/1 targets, by the charts' own measure.
struct Fit {
  double gini = 0, rms = 0;
};
Fit fitOf(std::vector<std::pair<double, double>> scored) {
  std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  ResultSet s;
  s.redim(1, 2, 1, static_cast<int64_t>(scored.size()));
  for (size_t i = 0; i < scored.size(); ++i) {
    s(1, static_cast<int64_t>(i) + 1) = scored[i].first;
    s(2, static_cast<int64_t>(i) + 1) = scored[i].second;
  }
  return {SeriesGini(s), SeriesRmsError(s)};
}

// Scores in rising order, each within tolerance of the first of its run set to that one.
std::vector<std::pair<double, double>> tiedWithin(std::vector<std::pair<double, double>> scored, double tolerance) {
  std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 1; i < scored.size(); ++i)
    if (scored[i].first - scored[i - 1].first < tolerance) scored[i].first = scored[i - 1].first;
  return scored;
}

struct TableCase {
  const char* file;
  QStringList inputs;
  QStringList markers;  // text fields, ticked categorical
  const char* target;
  const char* testPercent;
};

// R 4.2.2 with MASS 7.3-58.2, made by testdata/scorecard_code_tables.R.
const TableCase kTables[] = {
    {"birthwt_na.csv", {"age", "lwt", "smoke", "ptl", "ht", "ui", "ftv"}, {"race"}, "low", "0"},
    {"pima_tr.csv", {"npreg", "glu", "bp", "skin", "bmi", "ped", "age"}, {}, "type", "30"},
    {"infert.csv", {"age", "parity", "induced", "spontaneous"}, {"education"}, "case", "0"},
    // NULL in a text and a number, and a name SAS takes only as a name literal.
    {"birthwt_nulls.csv", {"age", "lwt", "smoke", "ht"}, {"ptl.text"}, "low", "0"},
};

// A record of the table by column name, "" for an empty cell.
std::map<QString, QString> recordOf(const Table& t, const QStringList& row) {
  std::map<QString, QString> r;
  for (int c = 0; c < t.columns.size(); ++c) r[t.columns[c]] = row[c];
  return r;
}

// The SAS step's probability recomputed from its text with SAS's rules: every variable's IF
// chain (a missing number below every number, a missing text blank), the weighted sum with K,
// then option 1 (the score's spline) or, uncommented, option 2 (the logistic transform).
double sasProbability(const scorecardreadback::ScorecardText& sas, const QString& prob, bool logistic,
                      const std::map<QString, QString>& record) {
  double score = sas.K;
  for (const auto& [column, weight] : sas.terms) {
    const std::vector<scorecardreadback::Rule>& chain = sas.chains.at(column);
    const QString cell = record.at(chain.front().field);
    score += weight * (scorecardreadback::runChain(chain, cell.isEmpty(), cell.toDouble(), cell) -
                       scorecardreadback::offsetOf(sas, column));
  }
  if (!logistic) return scorecardreadback::runChain(sas.chains.at(prob), false, score);
  const double coeff = sas.constants.at("beta0") + (score - sas.K) * sas.constants.at("beta1");
  return 1 / (1 + std::exp(-coeff));
}

// The code's probability of every record in one SQL form: with "Logistic" the SQL's own column;
// with "Splined" the score's spline (option 1 of the SAS text, in that dialect) applied to the
// score the SAS text adds up from the SQL's spline columns.
QString probabilitySql(const CodeContext& ctx, int32_t format, bool logistic, const scorecardreadback::ScorecardText& sas) {
  const QString L = getLeftBracket(format), R = getRightBracket(format);
  QString sql = writeScorecardSQL(ctx, format);
  sql.remove("USE YOUR_DATABASE_NAME_HERE");
  if (logistic) return sql;
  const QString scoreName = ctx.Scorecard.ScoreName(0);
  QString sum = "(" + QString::number(sas.K, 'g', 17);
  for (const auto& [column, weight] : sas.terms) sum += " + " + L + column + R + " * " + QString::number(weight, 'g', 17);
  return "SELECT " + L + "id" + R + ", " + ctx.Scorecard.ScoreSplineCode(format) + " FROM (SELECT " + L + "id" + R + ", " + sum +
         ") AS " + L + scoreName + R + " FROM (" + sql + ") AS q) AS s";
}

// The last field of the Model page's line that starts with head.
QString lastFieldOf(const QString& report, const QString& head) {
  QString found;
  for (const QString& line : report.split(QRegularExpression("[\r\n]+")))
    if (line.startsWith(head)) found = line.split('\t').last();
  return found;
}

class ScorecardCodeAgreement : public WorkbenchOnLoadedRecords,
                               public ::testing::WithParamInterface<std::pair<int, bool>> {
 protected:
  void TearDown() override {
    korlog_facade::korSetSeed(-1);
    WorkbenchOnLoadedRecords::TearDown();
  }
  formRarorOze* build(const TableCase& c, bool logistic) {
    EXPECT_TRUE(QFile::copy(QStringLiteral("testdata/") + c.file, dir.filePath(c.file)));
    open(c.file);
    FieldSelectionLists l = lists(c.file, c.inputs, c.target);
    l.markers = c.markers;
    EXPECT_TRUE(commit(l)) << boxes.prompts().join("|").toStdString();
    EXPECT_TRUE(load()) << boxes.prompts().join("|").toStdString();
    main->menuItem(QStringLiteral("mnuMIVBuilder"))->trigger();
    auto* w = qobject_cast<formRarorOze*>(loadedForm(QStringLiteral("ClassifierForm")));
    if (!w) return w;
    boxes.clear();
    for (const QString& m : c.markers) {
      Grid* excluded = w->findChild<Grid*>("vaSpreadExcluded");
      excluded->clearSelection();
      for (int r = 1; r <= excluded->maxRows(); ++r)
        if (excluded->text(1, r) == m) excluded->setRowSelected(r, true);
      w->findChild<QPushButton*>("cmdAdd")->click();
      Grid* categorical = w->findChild<Grid*>("vaSpreadCategorical");
      for (int r = 1; r <= categorical->maxRows(); ++r)
        if (categorical->text(1, r) == m) categorical->setChecked(4, r, true);
    }
    w->findChild<QLineEdit*>("txtTestPercent")->setText(QString::fromLatin1(c.testPercent));
    w->findChild<QRadioButton*>(logistic ? "optWhichProb_1" : "optWhichProb_0")->setChecked(true);
    // The validation split re-seeds from the clock unless the run's seed is fixed.
    qputenv("KORVALEN_SEED", "20261217");
    RandomizeSeed(20261217);
    korlog_facade::korSetSeed(20261217);
    w->findChild<QPushButton*>("cmdGo")->click();
    korlog_facade::korSetSeed(-1);
    qunsetenv("KORVALEN_SEED");
    return w;
  }
};

// Each code form's probability of every record (the SQL Server and the MySQL text run by
// SQLite on the table, NULL where the file has an empty cell; the SAS step recomputed from its
// text) gives the Gini of the window's chart, and the window's RMS.
TEST_P(ScorecardCodeAgreement, TheGiniPageAndTheModelPageShowTheFiguresOfTheCodesProbability) {
  const TableCase& c = kTables[GetParam().first];
  const bool logistic = GetParam().second;
  SCOPED_TRACE(std::string(c.file) + (logistic ? " Logistic" : " Splined"));
  formRarorOze* w = build(c, logistic);
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  const CodeContext ctx = codeContextFrom(*w);
  ASSERT_TRUE(ctx.Scorecard.Stored);
  const QString scoreName = ctx.Scorecard.ScoreName(0), prob = "Prob_" + scoreName;
  const QString sasText = writeScorecardSAS(ctx);
  const scorecardreadback::ScorecardText sas = scorecardreadback::readScorecard(sasText, scoreName);
  ASSERT_EQ(sas.terms.size(), static_cast<size_t>(ctx.ScorecardVars.size()));
  if (QString::fromLatin1(c.file) == "birthwt_nulls.csv") {
    EXPECT_TRUE(ctx.ScorecardVars.contains("lwt") && ctx.ScorecardVars.contains("ptl.text"))
        << "the fields with NULL are in the scorecard: " << ctx.ScorecardVars.join(',').toStdString();
  }
  // Every field named one way outside the comments, the way SAS takes it.
  const QString statements = QString(sasText).remove(QRegularExpression("/\\*.*?\\*/", QRegularExpression::DotMatchesEverythingOption));
  for (const QString& v : ctx.ScorecardVars)
    if (v.contains('.')) {
      EXPECT_FALSE(QRegularExpression("[\\s(]" + QRegularExpression::escape(v) + "[\\s;)]").match(statements).hasMatch())
          << v.toStdString() << " bare:\n" << sasText.toStdString();
      EXPECT_TRUE(statements.contains("'" + v + "'n")) << v.toStdString();
    }

  const Table table = readCsv(dir.filePath(c.file));
  const QString setup = tableSql(table, ctx.View);
  struct Form {
    const char* name;
    std::map<int32_t, double> byId;
  };
  std::vector<Form> forms;
  for (const auto& [name, format] : {std::pair{"SQL Server", kCodeSqlServer}, std::pair{"MySQL", kCodeMySql}}) {
    const auto rows = sqliteRows(setup, probabilitySql(ctx, format, logistic, sas));
    EXPECT_EQ(rows.size(), table.rows.size()) << name;
    Form& f = forms.emplace_back(Form{name, {}});
    for (const auto& row : rows) f.byId[static_cast<int32_t>(row.at("id"))] = row.at(prob);
  }
  Form& sasForm = forms.emplace_back(Form{"SAS", {}});
  for (const QStringList& row : table.rows) {
    const auto record = recordOf(table, row);
    sasForm.byId[record.at("id").toInt()] = sasProbability(sas, prob, logistic, record);
  }

  const bool testOn = w->ChartResults.ubound() == 2;
  for (const Form& f : forms) {
    SCOPED_TRACE(f.name);
    ASSERT_EQ(f.byId.size(), table.rows.size());
    std::vector<std::pair<double, double>> members[2];
    for (const auto& [r, p] : f.byId) {
      ASSERT_FALSE(std::isnan(p)) << "record " << r << " has no probability";
      const double y = patternSet().OutputData(r) == 1 ? 1 : 0;
      if (w->SubPopTrainFlags(r, 1) == 1) members[0].emplace_back(p, y);
      if (testOn && w->SubPopTestFlags(r, 1) == 1) members[1].emplace_back(p, y);
    }
    for (int set = 0; set < (testOn ? 2 : 1); ++set) {
      const Fit code = fitOf(members[set]);
      const ResultSet& charted = w->ChartResults(set + 1);
      ASSERT_EQ(charted.cols(), static_cast<int64_t>(members[set].size())) << set;
      std::vector<std::pair<double, double>> ours = members[set];
      std::stable_sort(ours.begin(), ours.end());
      double worst = 0;
      for (size_t q = 0; q < ours.size(); ++q)
        worst = std::max(worst, std::fabs(ours[q].first - charted(1, static_cast<int64_t>(q) + 1)));
      // Every level, knot and slope is written with the digits that give it back, so each
      // record's probability is the window's to the last bits of the sums (1.5e-13 at most).
      EXPECT_LT(worst, 1e-12) << "set " << set;
      EXPECT_NEAR(SeriesRmsError(charted), code.rms, 1e-12) << "chart, set " << set;
      if (logistic) {
        EXPECT_NEAR(SeriesGini(charted), code.gini, 1e-12) << "chart, set " << set;
      } else {
        // The score's flat stretches tie records in the window that those last bits may part
        // in the code, and a tie's order moves the Gini: records within 1e-12 rank as ties.
        std::vector<std::pair<double, double>> window;
        for (int64_t q = 1; q <= charted.cols(); ++q) window.emplace_back(charted(1, q), charted(2, q));
        EXPECT_NEAR(fitOf(tiedWithin(window, 1e-12)).gini, fitOf(tiedWithin(members[set], 1e-12)).gini, 1e-12)
            << "chart, set " << set;
      }
    }
  }

  // The legend and the Model page read out the chart's figures.
  std::vector<std::pair<double, double>> members[2];
  for (const auto& [r, p] : forms.front().byId) {
    const double y = patternSet().OutputData(r) == 1 ? 1 : 0;
    if (w->SubPopTrainFlags(r, 1) == 1) members[0].emplace_back(p, y);
    if (testOn && w->SubPopTestFlags(r, 1) == 1) members[1].emplace_back(p, y);
  }
  auto* legend = w->findChild<Grid*>("vaSpreadLegendROC");
  const QString report = w->findChild<QTextEdit*>("txtModel")->toPlainText();
  double modelGini[2] = {0, 0};
  for (int set = 0; set < (testOn ? 2 : 1); ++set) {
    const Fit code = fitOf(members[set]);
    const ResultSet& charted = w->ChartResults(set + 1);
    const QString shown = QString::number(SeriesGini(charted), 'f', 3);
    EXPECT_EQ(legend->text(2, set + 1), shown) << set;
    EXPECT_EQ(legend->text(3, set + 1), QString::number(code.rms, 'f', 3)) << set;
    // The set table at the head of the Model page.
    EXPECT_EQ(lastFieldOf(report, set == 0 ? "Train\t" : "Val\t"), shown) << set;
    if (set == 0) modelGini[0] = SeriesGini(charted);
    else modelGini[1] = SeriesGini(charted);
  }
  // The last row of the variable-addition table: the final model's Gini(s).
  const QStringList last = report.mid(0, report.indexOf("Variable Importance")).trimmed().split('\n').last().split('\t');
  ASSERT_GE(last.size(), 4) << last.join('|').toStdString();
  EXPECT_NEAR(last[1].toDouble(), modelGini[0], 6e-6) << last.join('|').toStdString();
  if (testOn) {
    EXPECT_NEAR(last[3].toDouble(), modelGini[1], 6e-6) << last.join('|').toStdString();
  }

  // The Gini page says which score it charts and which code gives it.
  auto* said = w->findChild<QLabel*>("lblChartedScore");
  ASSERT_NE(said, nullptr);
  EXPECT_TRUE(said->isVisibleTo(w));
  EXPECT_TRUE(said->text().contains(logistic ? "logistic probability" : "splined score")) << said->text().toStdString();
  EXPECT_TRUE(said->text().contains(logistic ? "SQL code" : "option 1 of the SAS code")) << said->text().toStdString();
}

// The Gini history of a scorecard charted "Logistic": each step's Gini is the splined
// score's, as the variable-addition table gives it, and the charted probability's Gini has a
// row of its own in that table and is named above the history. Choosing "Splined" on the
// Calibration page afterwards redraws the Gini chart with the splined score, as a build that
// charted it from the start drew it.
class ScorecardGiniHistory : public ScorecardCodeAgreement {
 protected:
  void compute(formRarorOze* w) {
    qputenv("KORVALEN_SEED", "20261217");
    RandomizeSeed(20261217);
    korlog_facade::korSetSeed(20261217);
    QTest::mouseClick(w->findChild<QPushButton*>("cmdGo"), Qt::LeftButton);
    korlog_facade::korSetSeed(-1);
    qunsetenv("KORVALEN_SEED");
  }
  void choose(formRarorOze* w, const char* option) {
    auto* pages = w->findChild<QTabWidget*>("SSTab1");
    QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(3).center());
    QCoreApplication::processEvents();
    auto* button = w->findChild<QRadioButton*>(option);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    QCoreApplication::processEvents();
  }
};

TEST_F(ScorecardGiniHistory, OneScoreThroughTheHistoryAndTheOtherChoiceRedrawsTheCharts) {
  const TableCase& c = kTables[1];  // Pima.tr, 30% held out for validation
  formRarorOze* w = build(c, false);
  ASSERT_NE(w, nullptr);
  auto* legend = w->findChild<Grid*>("vaSpreadLegendROC");
  const QStringList splinedLegend = {legend->text(2, 1), legend->text(2, 2)};
  ASSERT_FALSE(splinedLegend[0].isEmpty());

  choose(w, "optWhichProb_1");
  compute(w);
  ASSERT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  const QString whole = w->findChild<QTextEdit*>("txtModel")->toPlainText();
  // The variable-addition table: the rows before the importance table.
  const QString report = whole.left(whole.indexOf("Variable Importance"));
  QStringList stepTrain, logisticRow;
  for (const QString& line : report.split(QRegularExpression("[\r\n]+"))) {
    const QStringList f = line.split('\t');
    if (f.size() < 4) continue;
    if (f[0] == "L") logisticRow = f;
    else if (f[0] == "R" || QRegularExpression("^\\d+$").match(f[0]).hasMatch()) stepTrain << f[1];
  }
  ASSERT_FALSE(stepTrain.isEmpty()) << report.toStdString();
  ASSERT_EQ(logisticRow.size(), 6) << report.toStdString();
  EXPECT_EQ(logisticRow.last(), "Logistic probability (charted)");
  EXPECT_EQ(QString::number(logisticRow[1].toDouble(), 'f', 3), legend->text(2, 1));
  EXPECT_EQ(QString::number(logisticRow[3].toDouble(), 'f', 3), legend->text(2, 2));

  auto* history = w->findChild<Grid*>("vaSpreadGiniHistory");
  const int steps = history->maxRows();
  ASSERT_GE(steps, 2);
  QStringList tableGinis;
  for (const QString& g : stepTrain) tableGinis << QString::number(g.toDouble(), 'f', 3);
  for (int r = 1; r <= steps; ++r) EXPECT_TRUE(tableGinis.contains(history->text(1, r))) << r << " " << history->text(1, r).toStdString() << " not in " << tableGinis.join(' ').toStdString();
  EXPECT_EQ(history->text(1, steps), tableGinis.last());
  auto* said = w->findChild<QLabel*>("lblGiniHistoryScore");
  ASSERT_NE(said, nullptr);
  EXPECT_FALSE(said->isHidden());
  EXPECT_TRUE(said->text().contains("splined score")) << said->text().toStdString();
  EXPECT_TRUE(said->text().contains(legend->text(2, 1) + " (train)")) << said->text().toStdString();

  // "Splined" chosen again: the Gini page shows the splined score's charts at once.
  choose(w, "optWhichProb_0");
  EXPECT_EQ((QStringList{legend->text(2, 1), legend->text(2, 2)}), splinedLegend);
  EXPECT_TRUE(w->findChild<QLabel*>("lblChartedScore")->text().contains("splined score"));
  EXPECT_FALSE(said->text().contains("logistic")) << said->text().toStdString();
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
}

INSTANTIATE_TEST_SUITE_P(FourTablesBothSettings, ScorecardCodeAgreement,
                         ::testing::Values(std::pair{0, false}, std::pair{0, true}, std::pair{1, false},
                                           std::pair{1, true}, std::pair{2, false}, std::pair{2, true},
                                           std::pair{3, false}, std::pair{3, true}));

}  // namespace scorecard_code_agreement
