// The "Model Monitor" odds, log-odds and distribution pages, their calibration legends,
// copying and replots, driven by the controls' names on the credit demo table.
#include "monitor/formScorecard.h"

#include "data/DataSelection.h"
#include "monitor/MonitorWindowFixture_test.h"
#include "data/PatternSet.h"
#include "platform/modLocale.h"
#include "core/Workbench.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <cmath>

#include "platform/Grid.h"
#include "platform/PictureBox.h"
#include "platform/testing/Screenshots.h"

namespace {

class OddsOnCredit : public MonitorWindowOnCredit {
 protected:
  Grid* grid(const char* name) { return child<Grid>(QString::fromLatin1(name)); }
  PictureBox* picture(const char* name) { return child<PictureBox>(QString::fromLatin1(name)); }
  void click(const char* name) { child<QAbstractButton>(QString::fromLatin1(name))->click(); }
  // Income as the score (bads get low scores), grouped by Region, then ">> Calculate".
  void calculateIncomeByRegion() {
    QListWidget* scores = child<QListWidget>("lstScoreFields");
    scores->clearSelection();
    scores->findItems("Income", Qt::MatchExactly).front()->setSelected(true);
    click("cmdAddScore");
    QListWidget* groups = child<QListWidget>("lstGroupFields");
    groups->clearSelection();
    groups->findItems("Region", Qt::MatchExactly).front()->setSelected(true);
    click("cmdAddGroup");
    click("cmdCalculate");
  }
  void setStandard(const QString& score, const QString& odds, const QString& points) {
    grid("vaSpreadStandard1")->setText(1, 1, score);
    grid("vaSpreadStandard2")->setText(1, 1, odds);
    grid("vaSpreadStandard3")->setText(1, 1, points);
  }
  static QStringList cells(Grid* g, int row, int firstCol) {
    QStringList out;
    for (int c = firstCol; c <= g->maxCols(); ++c) out << (row == 0 ? g->colHeaderText(c) : g->displayText(c, row));
    return out;
  }
};

// East's first bands at 5 %, as the pandas reference of the band engine's tests (Debian
// /usr/bin/python3, pandas 1.5): From, To, Median, good, bad. Odds, probabilities and the
// standard score (600 at 60:1, 20 to double) recomputed from the counts:
//   /usr/bin/python3 -c "import math; o=101/26; print(o, 1-1/(1+o), 1/(1+o), 600+20*math.log2(o/60))"
//   3.88 0.80 0.20 521.02; the last backward band 77/21: 3.67 0.79 0.21 519.35
struct BandRow {
  const char *pass, *from, *to, *median, *good, *bad, *odds, *pGood, *pBad, *standard;
};
const BandRow kEastFirst{"Forward", "8000", "15811", "13758", "101", "26", "3.88", "0.80", "0.20", "521.02"};
const BandRow kEastLast{"Back", "8000", "15002", "13286", "77", "21", "3.67", "0.79", "0.21", "519.35"};

void expectRow(Grid* t, int row, const BandRow& b, bool logOdds) {
  EXPECT_EQ(t->displayText(1, row), b.pass) << row;
  EXPECT_EQ(t->displayText(2, row), "East");
  EXPECT_EQ(t->displayText(3, row), "1");
  EXPECT_EQ(t->displayText(4, row), b.from);
  EXPECT_EQ(t->displayText(5, row), b.to);
  EXPECT_EQ(t->displayText(6, row), b.median);
  EXPECT_EQ(t->displayText(7, row), b.good);
  EXPECT_EQ(t->displayText(8, row), b.bad);
  EXPECT_EQ(t->displayText(9, row), b.odds);
  EXPECT_EQ(t->displayText(10, row), b.pGood);
  EXPECT_EQ(t->displayText(11, row), b.pBad);
  if (logOdds) { EXPECT_EQ(t->displayText(13, row), b.standard) << row; }
}

}  // namespace

TEST_F(OddsOnCredit, CalculationFillsTheBandTablesAndLegends) {
  calculateIncomeByRegion();
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  const QString good = form->goodClassText(), bad = form->badClassText();
  QTabWidget* tabs = child<QTabWidget>("SSTab1");
  for (int page : {3, 4, 5}) EXPECT_TRUE(tabs->isTabVisible(page)) << page;

  Grid* odds = grid("vaSpreadOddsData");
  Grid* logOdds = grid("vaSpreadOddsData1");
  ASSERT_EQ(odds->maxCols(), 11);
  ASSERT_EQ(logOdds->maxCols(), 13);
  EXPECT_EQ(cells(odds, 0, 1), (QStringList{"Pass", "Cohort", "Cohort No", "From", "To", "Median", good, bad,
                                            good + "/" + bad + " Odds", "P(" + good + ")", "P(" + bad + ")"}));
  EXPECT_EQ(cells(logOdds, 0, 1),
            (QStringList{"Pass", "Cohort", "Cohort No", "From", "To", "Median Score", good, bad, good + "/" + bad + "Odds",
                         "P(" + good + ")", "P(" + bad + ")", "Current Score", "Standard Score"}));
  // 36 bands in each region (the pandas reference).
  ASSERT_EQ(odds->maxRows(), 144);
  ASSERT_EQ(logOdds->maxRows(), 144);
  expectRow(odds, 1, kEastFirst, false);
  expectRow(odds, 36, kEastLast, false);
  EXPECT_EQ(odds->displayText(2, 37), "South");
  EXPECT_EQ(logOdds->displayText(12, 1), "n/a") << "no standard values yet";
  EXPECT_EQ(logOdds->displayText(13, 1), "n/a");

  for (Grid* legend : {grid("vaSpreadLegendOdds(1)"), grid("vaSpreadLegendLogOdds")}) {
    ASSERT_EQ(legend->maxCols(), 8);
    ASSERT_EQ(legend->maxRows(), 4);
    EXPECT_EQ(cells(legend, 0, 1), (QStringList{"Line", "Region", " Mult", " Add ", " None ", " Find ", " CS ", " Plot "}));
    EXPECT_TRUE(legend->isColumnHidden(6)) << "CS";
    EXPECT_EQ(legend->text(2, 2), "South");
    EXPECT_EQ(legend->text(4, 1), " 0");
    EXPECT_EQ(legend->text(3, 1), " 1");
    EXPECT_EQ(legend->buttonText(5, 1), "None");
    EXPECT_EQ(legend->buttonText(6, 4), "Find");
    EXPECT_TRUE(legend->isChecked(8, 3));
  }
  EXPECT_EQ(grid("vaSpreadLegendDist")->maxCols(), 3);
  EXPECT_EQ(grid("vaSpreadLegendDist")->text(2, 4), "West");
}

// Reference: R 4.2 quantreg, rq(y ~ median, tau = 0.5) on each region's 36 band rows with
// y = 600 + 20 * log2(good / bad / 60) (no non-uniqueness warning):
//   East 517.740462548241 + 0.000266136816348057 x, South 517.630663199013 + 0.000269080827050598 x,
//   North 521.67200662459 + 0.000291774018944558 x, West 513.677363149049 + 0.000321078075541438 x.
TEST_F(OddsOnCredit, FindOnTheLogOddsPageWritesTheQuantregLine) {
  calculateIncomeByRegion();
  Grid* legend = grid("vaSpreadLegendLogOdds");
  PictureBox* chart = picture("PicLogOdds");

  // Without standard values Find only asks for them (the pairs are read, and shown as read).
  boxes.clear();
  emit legend->buttonClicked(6, 1);
  EXPECT_EQ(boxes.prompts(), QStringList{"Please enter the standard odds to calibrate to."});
  EXPECT_EQ(legend->text(4, 1), "0");

  setStandard("600", "60", "20");
  const QImage before = chart->image().copy();
  const struct { const char *add, *mult; double exactAdd, exactMult; } reference[] = {
      {" 517.7405", " 0.0003", 517.740462548241, 0.000266136816348057},
      {" 517.6307", " 0.0003", 517.630663199013, 0.000269080827050598},
      {" 521.6720", " 0.0003", 521.67200662459, 0.000291774018944558},
      {" 513.6774", " 0.0003", 513.677363149049, 0.000321078075541438}};
  for (int row = 1; row <= 4; ++row) {
    const auto& r = reference[row - 1];
    boxes.clear();
    emit legend->buttonClicked(6, row);
    EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
    EXPECT_EQ(legend->text(4, row), r.add) << row;
    EXPECT_EQ(legend->text(3, row), r.mult) << row;
    EXPECT_EQ(legend->text(7, row), " 1");
    ASSERT_EQ(form->calibrationPairs().size(), 4u);
    EXPECT_NEAR(form->calibrationPairs()[row - 1].add, r.exactAdd, 1e-9 * r.exactAdd) << row;
    EXPECT_NEAR(form->calibrationPairs()[row - 1].mult, r.exactMult, 1e-9 * r.exactMult) << row;
    if (row < 4) { EXPECT_EQ(legend->text(4, row + 1), "0") << "later rows keep their pairs"; }
    EXPECT_EQ(grid("vaSpreadOddsData1")->maxRows(), 36) << "only the fitted cohort's bands";
  }
  EXPECT_EQ(chart->image(), before) << "Find draws nothing";

  // The replot reads the four-decimal pairs back and draws every cohort calibrated; the
  // current score is the band's median before calibration, the standard score that of its
  // odds. Uncalibrated, incomes of 8,000 and more lie far beyond odds a double holds.
  boxes.clear();
  click("cmdReplotLogOdds");
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  EXPECT_NE(chart->image(), before);
  EXPECT_NEAR(form->calibrationPairs()[0].add, 517.7405, 1e-12);
  EXPECT_NEAR(form->calibrationPairs()[0].mult, 0.0003, 1e-15);
  Grid* table = grid("vaSpreadOddsData1");
  ASSERT_EQ(table->maxRows(), 144);
  EXPECT_EQ(table->displayText(12, 1), "13758.00");
  EXPECT_EQ(table->displayText(13, 1), kEastFirst.standard);
  EXPECT_EQ(table->displayText(7, 1), kEastFirst.good) << "a rising line keeps the bands";

  // None resets the row and leaves the chart as drawn.
  const QImage calibrated = chart->image().copy();
  emit legend->buttonClicked(5, 1);
  EXPECT_EQ(legend->text(4, 1), "0");
  EXPECT_EQ(legend->text(3, 1), "1");
  EXPECT_EQ(chart->image(), calibrated);
  emit legend->buttonClicked(6, 0);  // the heading row does nothing
  EXPECT_EQ(legend->text(4, 1), "0");
}

TEST_F(OddsOnCredit, FormulaOptionsResetTheOddsLegendsOnlyAndOddsFindUsesThem) {
  calculateIncomeByRegion();
  Grid* logLegend = grid("vaSpreadLegendLogOdds");
  logLegend->setText(4, 2, " 5");
  for (int i = 0; i < 2; ++i) grid(i ? "vaSpreadLegendOdds(1)" : "vaSpreadLegendOdds(0)")->setText(4, 1, " 7");
  click("optWhichCalibration(1)");
  for (const char* name : {"vaSpreadLegendOdds(0)", "vaSpreadLegendOdds(1)"}) {
    Grid* g = grid(name);
    for (int r = 1; r <= g->maxRows(); ++r) {
      EXPECT_EQ(g->text(4, r), "0") << name;
      EXPECT_EQ(g->text(3, r), "1") << name;
      EXPECT_EQ(g->text(7, r), "2") << name;
    }
  }
  EXPECT_EQ(logLegend->text(4, 2), " 5");

  // Odds view, formula 2: the line median = a + b odds turned round, (x + add) x mult = odds.
  // Reference: R 4.2 quantreg on East's 36 band rows, rq(median ~ I(good / bad), tau = 0.5):
  //   a = -7532.98755832037, b = 7765.59097978227, so add = 7532.9876 and mult = 1 / b.
  click("optProbs(0)");
  Grid* odds = grid("vaSpreadLegendOdds(0)");
  emit odds->buttonClicked(6, 1);
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  EXPECT_EQ(odds->text(7, 1), " 2");
  EXPECT_EQ(odds->text(4, 1), " 7532.9876");
  EXPECT_EQ(odds->text(3, 1), " 0.0001");
  EXPECT_NEAR(form->calibrationPairs()[0].mult, 0.000128773199953938, 1e-15);
}

TEST_F(OddsOnCredit, CopiedLegendsAndBandTablesReadBackAsTheirCells) {
  calculateIncomeByRegion();
  QClipboard* clipboard = QGuiApplication::clipboard();
  QTabWidget* tabs = child<QTabWidget>("SSTab1");
  const auto lines = [&] { return clipboard->text().split("\r\n"); };

  tabs->setCurrentIndex(4);
  click("cmdCopyImage(1)");
  Grid* legend = grid("vaSpreadLegendLogOdds");
  QStringList got = lines();
  ASSERT_EQ(got.size(), legend->maxRows() + 2);  // heading, 4 rows, the empty text after the last CR LF
  EXPECT_EQ(got[0], "Region\t Mult\t Add \t None \t Find \t CS \t Plot ") << "the colour column is left out";
  EXPECT_EQ(got[1].split('\t'), cells(legend, 1, 2));
  EXPECT_TRUE(got[1].startsWith("East\t 1\t 0\t"));

  click("cmdCopyData1");
  Grid* table = grid("vaSpreadOddsData1");
  got = lines();
  ASSERT_EQ(got.size(), table->maxRows() + 2);
  EXPECT_EQ(got[0].split('\t'), cells(table, 0, 1));
  EXPECT_EQ(got[1], "Forward\tEast\t1\t8000\t15811\t13758\t101\t26\t3.88\t0.80\t0.20\tn/a\tn/a");
  click("cmdCopyData");
  EXPECT_EQ(lines()[1], "Forward\tEast\t1\t8000\t15811\t13758\t101\t26\t3.88\t0.80\t0.20");

  // Copy Image puts the chart's own drawing on the clipboard, not the legend lying on it.
  tabs->setCurrentIndex(3);
  child<QCheckBox>("chkLegendOdds")->setChecked(true);
  click("cmdCopyImage(0)");
  EXPECT_EQ(clipboard->image().convertToFormat(QImage::Format_RGB32),
            picture("PicOdds")->image().convertToFormat(QImage::Format_RGB32));

  // Pages with nothing of that kind tell so and leave the clipboard empty.
  const struct { int page; const char* button; const char* message; } refusals[] = {
      {5, "cmdCopyImage(1)", "No useful legend to copy"},
      {0, "cmdCopyImage(1)", "No useful legend to copy"},
      {0, "cmdCopyImage(0)", "No useful image to copy"}};
  for (const auto& r : refusals) {
    clipboard->setText("left over");
    boxes.clear();
    tabs->setCurrentIndex(r.page);
    click(r.button);
    EXPECT_EQ(boxes.prompts(), QStringList{r.message}) << r.page;
    EXPECT_TRUE(clipboard->text().isEmpty()) << r.page;
    EXPECT_TRUE(clipboard->image().isNull()) << r.page;
  }
  // The distribution page has an image to copy.
  boxes.clear();
  tabs->setCurrentIndex(5);
  click("cmdCopyImage(0)");
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_FALSE(clipboard->image().isNull());
}

TEST_F(OddsOnCredit, DistributionOptionsAndPlotTicksRedraw) {
  calculateIncomeByRegion();
  PictureBox* dist = picture("PicScoreDist");
  Grid* legend = grid("vaSpreadLegendDist");
  const QImage plain = dist->image().copy();
  click("chkDistByGoodBad(0)");
  const QImage split = dist->image().copy();
  EXPECT_NE(split, plain) << "Split by Target redraws";
  click("chkDistByGoodBad(1)");
  const QImage equalised = dist->image().copy();
  EXPECT_NE(equalised, split) << "Equalise Scale redraws";
  click("chkDistByGoodBad(2)");
  EXPECT_NE(dist->image(), equalised) << "Probability adds the share line";
  legend->setChecked(3, 1, false);
  const QImage withEast = dist->image().copy();
  click("cmdReplot");
  EXPECT_NE(dist->image(), withEast);
  EXPECT_FALSE(legend->isGridRowHidden(1)) << "its legend row stays";
  EXPECT_FALSE(legend->isChecked(3, 1));
  // The bins cell: 3 is below the least and reads as 20.
  grid("vaSpreadDistBins")->setText(1, 1, "3");
  click("cmdReplot");
  EXPECT_EQ(grid("vaSpreadDistBins")->text(1, 1), "20");
  click("cmdCalculate");
  EXPECT_TRUE(legend->isChecked(3, 1)) << "a calculation ticks every cohort again";
}

// The replots read the cohorts that a calculation is rebuilding: while it runs they do nothing.
// A replot reads (and writes back) its page's cell, so a cell left as typed shows that none ran.
TEST_F(OddsOnCredit, ReplotsDuringACalculationDoNothing) {
  calculateIncomeByRegion();
  for (int i = 1; i <= 3; ++i) child<QCheckBox>(QStringLiteral("chkPlotWhat(%1)").arg(i))->setChecked(false);
  for (const char* cell : {"vaSpreadDistBins", "vaSpreadOddsCount", "vaSpreadLogOddsCount"}) grid(cell)->setText(1, 1, "x");
  bool fired = false;
  QTimer::singleShot(0, form, [&] {
    fired = true;
    for (const char* button : {"cmdReplot", "cmdReplotOdds", "cmdReplotLogOdds", "chkDistByGoodBad(0)"}) click(button);
  });
  click("cmdCalculate");
  EXPECT_TRUE(fired);
  for (const char* cell : {"vaSpreadDistBins", "vaSpreadOddsCount", "vaSpreadLogOddsCount"})
    EXPECT_EQ(grid(cell)->text(1, 1), "x") << cell;
  click("cmdReplotOdds");
  EXPECT_EQ(grid("vaSpreadOddsCount")->text(1, 1), "5") << "after the calculation it runs";
}

// Uncalibrated incomes up to 230,613 on a scale of 600 at 60:1 and 20 to double call for odds
// of 2 ^ 11,500: the chart refuses rather than draw an infinite line.
TEST_F(OddsOnCredit, StandardOddsBeyondADoubleAreRefused) {
  calculateIncomeByRegion();
  setStandard("600", "60", "20");
  boxes.clear();
  const QImage before = picture("PicLogOdds")->image().copy();
  click("cmdReplotLogOdds");
  EXPECT_EQ(boxes.prompts(), QStringList{"Odds too high to plot!"});
  EXPECT_EQ(picture("PicLogOdds")->image(), before);
  // Negative odds are no standard: the table reads n/a and no message is shown.
  setStandard("600", "-60", "0");
  boxes.clear();
  click("cmdReplotLogOdds");
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(grid("vaSpreadOddsData1")->displayText(13, 1), "n/a");
  // A scale within reach draws its line: 30,000 at 5:1 and 20,000 to double.
  setStandard("30000", "5", "20000");
  click("cmdReplotLogOdds");
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  // /usr/bin/python3: 30000 + 20000 * math.log2(101 / 26 / 5) = 22716.87
  EXPECT_EQ(grid("vaSpreadOddsData1")->displayText(13, 1), "22716.87");
  EXPECT_EQ(grid("vaSpreadOddsData1")->displayText(12, 1), "13758.00");
}

TEST_F(OddsOnCredit, ProbabilityViewAndItsLegend) {
  calculateIncomeByRegion();
  EXPECT_TRUE(child<QRadioButton>("optProbs(1)")->isChecked());
  child<QCheckBox>("chkLegendOdds")->setChecked(true);
  EXPECT_FALSE(grid("vaSpreadLegendOdds(1)")->isHidden());
  click("optProbs(0)");
  EXPECT_TRUE(grid("vaSpreadLegendOdds(1)")->isHidden());
  EXPECT_FALSE(grid("vaSpreadLegendOdds(0)")->isHidden());
  EXPECT_EQ(grid("vaSpreadLegendOdds(0)")->maxRows(), 4) << "rebuilt while the calculation's reset stands";
}

// Pictures of the four pages to look at: set KOR_SCREENSHOT_DIR to a folder.
TEST_F(OddsOnCredit, PagePictures) {
  const ScreenshotFolder folder;
  form->resize(1100, 760);
  form->show();
  calculateIncomeByRegion();
  setStandard("30000", "5", "20000");
  click("cmdReplotLogOdds");
  child<QCheckBox>("chkLegendLogOdds")->setChecked(true);
  child<QCheckBox>("chkLegendOdds")->setChecked(true);
  child<QCheckBox>("chkLegendDist")->setChecked(true);
  QTabWidget* tabs = child<QTabWidget>("SSTab1");
  const struct { int tab; const char* file; } shots[] = {
      {3, "monitor_probabilities.png"}, {4, "monitor_logodds.png"}, {5, "monitor_distribution.png"}};
  for (const auto& s : shots) {
    tabs->setCurrentIndex(s.tab);
    QApplication::processEvents();
    EXPECT_TRUE(folder.save(form, s.file));
  }
  click("optProbs(0)");
  tabs->setCurrentIndex(3);
  QApplication::processEvents();
  EXPECT_TRUE(folder.save(form, "monitor_odds.png"));
  click("chkDistByGoodBad(0)");
  click("chkDistByGoodBad(2)");
  tabs->setCurrentIndex(5);
  QApplication::processEvents();
  EXPECT_TRUE(folder.save(form, "monitor_distribution_split.png"));
}
