// The scorecard's code on the code page after a build through the window on the demo
// credit table: SAS and the SQL dialects in txtConversion, and the SQL Server form run by
// SQLite, each record's coeff, probabilities and calibrated score against the same
// scorecard read back out of the SAS text (option 2, the logistic transform the SQL uses).
#include "data/PatternSet.h"
#include "numeric/facade/korLogFacade.h"
#include "platform/CodeColouring.h"
#include "platform/Grid.h"
#include "platform/RichText.h"
#include "core/ProgramRandom.h"
#include "workbench/codegen/CodeEngines_test.h"
#include "workbench/codegen/CodePage.h"
#include "workbench/codegen/ScorecardModel.h"
#include "workbench/codegen/ScorecardReadBack_test.h"
#include "workbench/setup/Workbench.h"
#include "workbench/setup/WorkbenchFixture_test.h"
#include "workbench/setup/formRarorOze.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include "platform/testing/Demos.h"

namespace scorecardpage_test {

using sasreadback::Record;
using namespace scorecardreadback;

// Runs a real scorecard build through the window: SetUp loads the credit table with seven inputs,
// fixes the seeds, presses the build button and insists on a stored scorecard. Both tests then
// take a CodeContext from that window. One compares the text shown for each code format with the
// writers' own output; the other runs the SQL and recomputes its results in C++ from constants
// parsed out of the SAS text.
class ScorecardPage : public WorkbenchOnLoadedRecords {
 protected:
  void SetUp() override {
    WorkbenchOnLoadedRecords::SetUp();
    ASSERT_TRUE(QFile::copy(demoFile("credit.csv"), dir.filePath("credit.csv")));
    open(QStringLiteral("credit.csv"));
    ASSERT_TRUE(commit(lists(QStringLiteral("credit.csv"),
                             {"Age", "Income", "YearsAtAddress", "DelinquentPayments", "CreditCards", "LoanAmount", "ShoeSize"},
                             QStringLiteral("Bad"))))
        << boxes.prompts().join("|").toStdString();
    ASSERT_TRUE(load()) << boxes.prompts().join("|").toStdString();
    main->menuItem(QStringLiteral("mnuMIVBuilder"))->trigger();
    w = qobject_cast<formRarorOze*>(loadedForm(QStringLiteral("ClassifierForm")));
    ASSERT_NE(w, nullptr);
    boxes.clear();
    w->findChild<Grid*>("vaSpreadNumNeurons")->setText(1, 1, QStringLiteral("10"));
    w->findChild<QLineEdit*>("txtTestPercent")->setText(QStringLiteral("30"));
    w->findChild<QComboBox*>("cmbCodeFormat")->setCurrentIndex(0);
    // Both random sources are seeded before the click so that the build can be repeated. The
    // facade's seed is set to -1 afterwards, so the fixed one does not stay in force.
    RandomizeSeed(20261216);
    korlog_facade::korSetSeed(20261216);
    w->findChild<QPushButton*>("cmdGo")->click();
    korlog_facade::korSetSeed(-1);
    ASSERT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
    // The tests read the stored record straight away, so the click must have finished the build by
    // the time it returns.
    ASSERT_TRUE(scorecardModel(*w).Stored);
  }
  void pick(int index) {
    auto* list = w->findChild<QComboBox*>("cmbCodeFormat");
    list->setCurrentIndex(index);
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the
    // signal is raised by hand to make the page react.
    emit list->activated(index);
  }
  RichText* view() { return w->findChild<RichText*>("txtConversion"); }
  formRarorOze* w = nullptr;
};

void saveShot(QWidget* widget, const QString& name) {
  const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots");
  QDir().mkpath(folder);
  widget->grab().save(QDir(folder).filePath(name));
}

TEST_F(ScorecardPage, ABuildShowsItsSasAndSqlInTheCodeView) {
  w->ShowResultsTab();
  auto* tabs = w->findChild<QTabWidget*>("SSTab2");
  tabs->setTabVisible(5, true);
  tabs->setCurrentIndex(5);
  // Pairs each format with the opening of its text. Access gets a message instead of code, which
  // is why the check for variable names below leaves it out.
  const struct { int format; const char* start; } cases[] = {
      {kCodeSas, " /* \r\n\tThis SAS"}, {kCodeSqlAccess, "Too complicated for Access!"},
      {kCodeSqlServer, "\r\n\r\nUSE YOUR_DATABASE_NAME_HERE"}, {kCodeMySql, "\r\n\r\nUSE YOUR_DATABASE_NAME_HERE"}};
  for (const auto& k : cases) {
    // Emptied in each round, so the next check sees just the prompts raised by this pick.
    boxes.clear();
    pick(k.format);
    EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
    const QString text = view()->text();
    EXPECT_TRUE(text.startsWith(k.start)) << k.format << "\n" << text.left(200).toStdString();
    const CodeContext c = codeContextFrom(*w);
    EXPECT_EQ(text, k.format == kCodeSas ? writeScorecardSAS(c) : writeScorecardSQL(c, k.format));
    for (const QString& name : c.ScorecardVars)
      if (k.format != kCodeSqlAccess) { EXPECT_TRUE(text.contains("Prob_" + name)) << k.format << " " << name.toStdString(); }
    // Lets pending paint events run, so the picture shows the text just picked.
    QCoreApplication::processEvents();
    saveShot(w, QStringLiteral("scorecard_code_%1.png").arg(k.format));
  }
}

TEST_F(ScorecardPage, SqlInSqliteScoresEveryRecordAsTheSasTextDoes) {
  const CodeContext c = codeContextFrom(*w);
  const ScorecardText t = readScorecard(writeScorecardSAS(c), c.Scorecard.ScoreName(0));
  // A term the reader missed would spoil the reference scores, so the count is checked before
  // anything is compared.
  ASSERT_EQ(t.terms.size(), static_cast<size_t>(c.ScorecardVars.size()));
  const std::vector<Record> records = sasreadback::readCredit();
  std::map<int, const Record*> byId;
  // Result rows are matched by applicant number, not by position, since SQL promises no row order.
  // The map points into records, which must stay unchanged while it is in use.
  for (const Record& r : records) byId[r.at("ApplicantID").toInt()] = &r;
  QString sql = writeScorecardSQL(c, kCodeSqlServer);
  // SQLite has no USE statement, so the line that names the database is taken out; the rest runs
  // as written.
  sql.remove("USE YOUR_DATABASE_NAME_HERE");
  // The table takes the name the query reads from, with names in square brackets, which SQLite
  // accepts as quoting.
  const QString table = codeengines::creditTableSql(records, c.View, "[", "]");
  const std::vector<codeengines::Rows> got = codeengines::sqliteRows(table, {sql});
  ASSERT_EQ(got.size(), 1u);
  ASSERT_EQ(got[0].size(), records.size());
  const double gb = t.constants.at("kor_gb"), g = t.constants.at("good_multiplier");
  double worst[4] = {0, 0, 0, 0};
  for (const std::vector<double>& row : got[0]) {
    const Record& r = *byId.at(static_cast<int>(row[0]));
    const Scored s = fromText(t, r);
    // Option 2 of the SAS text, the logistic transform of the score.
    const double coeff = t.constants.at("beta0") + (s.score - t.K) * t.constants.at("beta1");
    // Beyond 35 fixed values keep p away from 0 and 1. At a coeff of 40 the formula would round to
    // exactly 1, and with code 2 bad would be 0 and 1 / bad infinite.
    const double p = coeff > 35 ? 0.999999999999 : coeff < -35 ? 0.00000000001 : 1 / (1 + std::exp(-1 * coeff));
    double bad = gb == 1 ? p : 1 - p;
    // Corrects for the sampling ratio: with g = 4 a sampled bad of 0.2 has odds of 4, which become
    // 16, so the real bad is 1 / 17, about 0.059.
    bad = 1 / (1 + g * (1 / bad - 1));
    const double real = gb == 1 ? bad : 1 - bad;
    // With kor_x 600, kor_y 60 and kor_z 20, odds of 120 are one doubling above standard and give
    // 620.
    const double score1 = t.constants.at("kor_x") + std::log((1 / bad - 1) / t.constants.at("kor_y")) * t.constants.at("kor_z") / std::log(2.0);
    const double want[4] = {coeff, p, real, score1};
    for (int k = 0; k < 4; ++k) {
      // The four results are the last columns of a row, in the order of want, so they are counted
      // from the end, whatever number of columns comes before.
      const double d = std::fabs(row[row.size() - 4 + k] - want[k]);
      // NaN has to be caught here: std::max keeps its first argument when the comparison with NaN
      // is false, so worst would never show it.
      ASSERT_FALSE(std::isnan(d)) << "record " << row[0] << " column " << k;
      worst[k] = std::max(worst[k], d);
    }
  }
  EXPECT_LT(worst[0], 1e-7) << "coeff";
  EXPECT_LT(worst[1], 1e-7) << "sampled probability";
  EXPECT_LT(worst[2], 1e-7) << "real probability";
  // The bound is wider because the score takes a log of the odds and multiplies it by kor_z / ln
  // 2, about 28.9 for a kor_z of 20, which magnifies small differences in the probability.
  EXPECT_LT(worst[3], 1e-4) << "calibrated score";
}

}  // namespace scorecardpage_test
