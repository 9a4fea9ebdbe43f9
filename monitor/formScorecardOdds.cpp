// The "Model Monitor" odds, probability and log-odds charts with their band tables and
// calibration legends, the score distribution chart, and the copy and replot buttons. The
// figures come from monitor/MonitorBands.
#include "monitor/formScorecard.h"

#include "data/PatternSet.h"
#include "monitor/ChartText.h"
#include "platform/Grid.h"
#include "platform/MsgBox.h"
#include "platform/PictureBox.h"
#include "platform/GridColumns.h"
#include "training/PublicFunctions.h"
#include "workbench/setup/NumericText.h"
#include "workbench/setup/SubPopFilter.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

// Packs a colour as one number with red in the low byte, then green, then blue: rgb(200, 200, 200)
// is 200 + 51200 + 13107200 = 13158600. colourOf takes the bytes out in the same order, so the two
// must change together. The 256L makes the sum run in long.
constexpr long rgb(int r, int g, int b) { return r + 256L * g + 65536L * b; }
constexpr long kBlack = 0;
constexpr long kLineGrey = rgb(200, 200, 200);
constexpr long kStandardDot = rgb(128, 0, 0);

QColor colourOf(long c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

double widthOf(PictureBox& pic, const QString& s) { return textWidth(pic, s); }

// What a cell shows of a pair value: all its digits, so that reading it back gives the value.
QString pairText(double v) { return QStringLiteral(" ") + QString::number(v, 'g', 15).trimmed(); }
// Also the yardstick for the legend check in plotOddsChart: two values count as equal there when
// their four-decimal texts match.
QString fourDecimals(double v) { return formatUserFixed(v, 4); }

// Guards the drawing calls: logarithms of zero and divisions by an empty range yield infinities or
// NaN, which must not reach the picture or the running extremes.
bool allFinite(std::initializer_list<double> values) {
  return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

}  // namespace

// Call once per form: each connect adds another connection, so a second call would make every
// click run its handler twice.
void formScorecard::connectOddsControls() {
  connect(control<QPushButton>("cmdReplotOdds"), &QPushButton::clicked, this, [this] {
    // While this flag is up, plotOddsChart does not rebuild the odds legend merely because
    // oddsLegendReset_ is set, so the pairs and ticks the user entered survive the replot. It is
    // lowered again straight after.
    oddsReplotActive_ = true;
    replotOddsChart(false);
    oddsReplotActive_ = false;
  });
  connect(control<QPushButton>("cmdReplotLogOdds"), &QPushButton::clicked, this, [this] { replotLogOddsChart(false); });
  for (int i = 0; i < 2; ++i) {
    // The lambda takes i by value, because the loop variable is gone by the time the button is
    // clicked.
    connect(optProbs[static_cast<size_t>(i)], &QRadioButton::clicked, this, [this, i] { optProbs_Click(i); });
    connect(findChild<QRadioButton*>(QStringLiteral("optWhichCalibration(%1)").arg(i)), &QRadioButton::clicked, this,
            [this, i] { optWhichCalibration_Click(i); });
    Grid* legend = vaSpreadLegendOdds[static_cast<size_t>(i)];
    // Both odds legends and the log-odds legend share legendButton; the last argument tells it
    // which chart a Find belongs to.
    connect(legend, &Grid::buttonClicked, this, [this, legend](int col, int row) { legendButton(*legend, col, row, false); });
  }
  Grid* logLegend = control<Grid>("vaSpreadLegendLogOdds");
  connect(logLegend, &Grid::buttonClicked, this,
          [this, logLegend](int col, int row) { legendButton(*logLegend, col, row, true); });
  connect(findChild<QPushButton*>(QStringLiteral("cmdCopyImage(0)")), &QPushButton::clicked, this,
          &formScorecard::copyChartImage);
  connect(findChild<QPushButton*>(QStringLiteral("cmdCopyImage(1)")), &QPushButton::clicked, this,
          &formScorecard::copyChartLegend);
  connect(control<QPushButton>("cmdCopyData"), &QPushButton::clicked, this,
          [this] { copyBandTable(*control<Grid>("vaSpreadOddsData")); });
  connect(control<QPushButton>("cmdCopyData1"), &QPushButton::clicked, this,
          [this] { copyBandTable(*control<Grid>("vaSpreadOddsData1")); });
}

// Returns a copy of cohort c's scores (c counts from 0) and fills *outputs with the matching
// outputs, so the caller may calibrate the scores without touching the cohort. Outputs must not be
// null.
std::vector<double> formScorecard::directedScores(size_t c, std::vector<double>* outputs) const {
  const Cohort& cohort = cohorts_[c];
  std::vector<double> scores = cohort.scores;
  *outputs = cohort.outputs;
  // Both lists are reversed together, so that score k still belongs to output k.
  if (scoresDescending_) {
    std::reverse(scores.begin(), scores.end());
    std::reverse(outputs->begin(), outputs->end());
  }
  return scores;
}

// --- Odds, probabilities and log-odds ---

void formScorecard::plotOddsChart(const OddsChartOptions& o) {
  // Without a picture or legend nothing has been changed yet, so the call simply does nothing.
  if (!o.picture || !o.legend) return;
  PictureBox& pic = *o.picture;
  Grid& legend = *o.legend;
  Grid& table = *control<Grid>(o.logOdds ? "vaSpreadOddsData1" : "vaSpreadOddsData");
  const int nCohorts = static_cast<int>(cohorts_.size());
  const bool probabilities = o.probabilities && !o.logOdds;
  // Find mode needs both the request and a cohort number counted from 1; the -1 the replot methods
  // pass otherwise leaves it off, and the call draws instead.
  const bool findMode = o.fittingRequest == 1 && o.cohortToFit && *o.cohortToFit >= 1;
  const int fitCohort = findMode ? *o.cohortToFit : -1;
  // The log-odds chart always uses formula 1. For the odds chart a value other than 1 or 2, or
  // none at all, also falls back to 1.
  const int formula = o.logOdds ? 1 : (o.formula == 1 || o.formula == 2 ? *o.formula : 1);
  // Works on a copy. The caller's list is taken only when it has a pair for each cohort; a shorter
  // one is ignored as a whole and all cohorts start from the default pair.
  std::vector<CalibrationPair> pairs(static_cast<size_t>(nCohorts));
  if (o.calibrationPairs && o.calibrationPairs->size() >= pairs.size())
    std::copy_n(o.calibrationPairs->begin(), pairs.size(), pairs.begin());
  const QString goodText = goodClassText(), badText = badClassText();
  const bool minusOneIsBad = cmbBAD->currentIndex() == 0;
  // The grids and pattern set columns are addressed from 1, hence the added one; the same number
  // goes to scaleup for turning normalised scores back into the field's own units.
  const int scoreColumn = scoreFieldIndex_ + 1;
  const double fieldMin = patternSet().FieldMin(scoreColumn), fieldMax = patternSet().FieldMax(scoreColumn);

  // 1. Set-up.
  setCursor(Qt::WaitCursor);
  frameProgress->show();
  // Stays empty for the odds and probability charts, and for log-odds when the three standard
  // cells do not hold valid values. Every later test of standard therefore also implies the
  // log-odds chart.
  std::optional<StandardScale> standard;
  if (o.logOdds)
    standard = standardValuesValid(readGridNumber(*control<Grid>("vaSpreadStandard1")),
                                   readGridNumber(*control<Grid>("vaSpreadStandard2")),
                                   readGridNumber(*control<Grid>("vaSpreadStandard3")));
  frameProgress->setTitle(findMode        ? QStringLiteral("Finding Coefficients...")
                          : probabilities ? QStringLiteral("Plotting Probabilities...")
                          : o.logOdds     ? QStringLiteral("Plotting LogOdds...")
                                          : QStringLiteral("Plotting Odds..."));
  // Lets the frame and its new title paint before the long loop starts. Other waiting events are
  // handled here as well.
  QCoreApplication::processEvents();
  // Each normal way out after this point has to call this, or the wait cursor and progress frame
  // stay. When an exception passes through, the catch blocks of the two replot methods do the same
  // work.
  const auto finish = [this] {
    unsetCursor();
    frameProgress->hide();
  };

  // 2. Legend rebuild.
  if (freshCalculation_ || (!o.logOdds && oddsLegendReset_ && !oddsReplotActive_)) {
    // Reached after a fresh calculation, or for the odds chart when a legend reset is pending and
    // no replot is active. Column 8, the Plot tick, exists only with grouping; code reading it
    // must check noGrouping_ first.
    legend.setMaxRows(nCohorts);
    legend.setMaxCols(noGrouping_ ? 7 : 8);
    if (noGrouping_) {
      legend.setColWidthPixels(2, 0);
    } else {
      legend.setColWidthPixels(2, 1);
      legend.setText(8, 0, QStringLiteral(" Plot "));
      SetColCheckBox(8, legend, 2);
      // Every cohort starts out ticked, so a rebuilt legend shows all lines.
      for (int r = 1; r <= nCohorts; ++r) legend.setChecked(8, r, true);
      SetColStaticText(2, legend, 0);
      SetColStaticText(1, legend, 0);
    }
    legend.setText(1, 0, QStringLiteral("Line"));
    legend.setText(2, 0, txtGroup->text().trimmed().isEmpty() ? QStringLiteral(" ") : txtGroup->text());
    legend.setText(4, 0, QStringLiteral(" Add "));
    legend.setText(3, 0, QStringLiteral(" Mult"));
    legend.setText(5, 0, QStringLiteral(" None "));
    legend.setText(6, 0, QStringLiteral(" Find "));
    legend.setText(7, 0, QStringLiteral(" CS "));
    // Column 7 holds the formula number and is hidden by its zero width. It is working storage:
    // replotOddsChart reads it back, so it must not be dropped as unused.
    legend.setColWidthPixels(7, 0);
  }

  // 3. Band table reset.
  const int tableCols = o.logOdds ? 13 : 11;
  // Going through zero rows drops the rows of the previous run.
  table.setMaxRows(0);
  table.setMaxCols(tableCols);
  const QStringList headings{QStringLiteral("Pass"), QStringLiteral("Cohort"), QStringLiteral("Cohort No"),
                             QStringLiteral("From"), QStringLiteral("To"),
                             o.logOdds ? QStringLiteral("Median Score") : QStringLiteral("Median"), goodText, badText,
                             goodText + QStringLiteral("/") + badText + (o.logOdds ? QStringLiteral("Odds") : QStringLiteral(" Odds")),
                             QStringLiteral("P(") + goodText + QStringLiteral(")"),
                             QStringLiteral("P(") + badText + QStringLiteral(")"), QStringLiteral("Current Score"),
                             QStringLiteral("Standard Score")};
  // The list has 13 headings; the odds table takes the first 11, so the two log-odds columns must
  // stay last.
  for (int c = 1; c <= tableCols; ++c) table.setText(c, 0, headings[c - 1]);

  // 4. Bands per cohort.
  bandTables_.assign(static_cast<size_t>(nCohorts), {});
  std::vector<bool> hasBands(static_cast<size_t>(nCohorts), false);
  // Until the first usable point arrives the extremes hold plain zeros. The flag makes that point
  // set all four, so that zero is not mistaken for a real minimum or maximum.
  bool seeded = false;
  double vMin = 0, vMax = 0, mMin = 0, mMax = 0;
  // Counts the valid cohorts that gave no point; the message at the end reports the number.
  int oneClass = 0;
  double sN = 0, pN = 0;
  // The standard score and its points on the normalised scale. The points are taken as the
  // difference of two normalised scores, which makes pN a distance and not a position.
  if (standard) {
    sN = toNormalised(standard->score, fieldMin, fieldMax);
    pN = toNormalised(standard->score + standard->points, fieldMin, fieldMax) - sN;
  }
  std::vector<QStringList> rows;
  for (int c = 1; c <= nCohorts; ++c) {
    const size_t i = static_cast<size_t>(c - 1);
    const Cohort& cohort = cohorts_[i];
    // In find mode all other cohorts are skipped, so the band table afterwards lists only the
    // cohort being fitted.
    if (!cohort.valid || (findMode && c != fitCohort)) continue;
    std::vector<double> outputs;
    std::vector<double> scores = directedScores(i, &outputs);
    // A fit starts from the default pair, so that a new calibration is not fitted on top of the
    // one already in the legend.
    if (findMode) pairs[i] = {};
    const CalibrationPair pair = pairs[i];
    // Add 0 with mult 1 leaves scores as they are, so the call is spared. Otherwise the scores are
    // shifted before banding, and medians, limits and chart range are all those of calibrated
    // scores.
    if (pair.add != 0 || pair.mult != 1) applyCalibration(scores, pair.add, pair.mult, fieldMin, fieldMax, formula);
    // At least 1, because a QProgressBar whose minimum and maximum are both 0 turns into a busy
    // indicator.
    ProgressBar1->setMaximum(std::max(1, static_cast<int>(scores.size())));
    ProgressBar1->setValue(0);
    const std::vector<ScoreBand> bands = formBands(scores, outputs, minusOneIsBad, o.bandPercent);
    std::vector<BandPoint> points;
    for (const ScoreBand& b : bands) {
      // Odds of zero have the logarithm minus infinity, so on the log-odds chart such a band fails
      // the check below and appears neither in the table nor in the chart. On the odds chart it is
      // kept.
      const double value = o.logOdds ? std::log(b.odds) : b.odds;
      // A calibration that overflows gives no point rather than a NaN in the chart.
      if (!allFinite({value, b.medianScore, b.firstScore, b.lastScore})) continue;
      if (!seeded) {
        vMin = vMax = value;
        mMin = mMax = b.medianScore;
        seeded = true;
      } else {
        vMin = std::min(vMin, value);
        vMax = std::max(vMax, value);
        mMin = std::min(mMin, b.medianScore);
        mMax = std::max(mMax, b.medianScore);
      }
      points.push_back({b.medianScore, value});
      // The odds are good to bad, so P(bad) is 1 / (1 + odds) and P(good) is the rest: odds of 4
      // give 0.20 and 0.80. The order must match the headings.
      QStringList row{b.backward ? QStringLiteral("Back") : QStringLiteral("Forward"), cohortLabel(i), QString::number(c),
                      scaleup(b.firstScore, scoreColumn), scaleup(b.lastScore, scoreColumn),
                      scaleup(b.medianScore, scoreColumn), QString::number(b.good), QString::number(b.bad),
                      formatUserFixed(b.odds, 2), formatUserFixed(1 - 1 / (1 + b.odds), 2),
                      formatUserFixed(1 / (1 + b.odds), 2)};
      if (o.logOdds) {
        if (standard) {
          // Takes the median from its displayed text, so the calculation is in the field's own
          // units and carries that text's rounding.
          const double m = NumericTextValue(row[5]);
          // Undoes the calibration: with add 50 and mult 2 a median of 650 came from 300. A mult
          // of 0 gives no finite result, and the cell is then left empty.
          const double current = (m - pair.add) / pair.mult;
          // The standard score rises by the given points for each doubling of the odds. With score
          // 600, points 20 and odds 30, a band with odds of 60 gets 600 + 20 * log(2) / log(2) =
          // 620.
          const double standardScore = standard->score + standard->points * std::log(b.odds / standard->odds) / std::log(2.0);
          row << (std::isfinite(current) ? formatUserFixed(current, 2) : QString())
              << (std::isfinite(standardScore) ? formatUserFixed(standardScore, 2) : QString());
        } else {
          row << QStringLiteral("n/a") << QStringLiteral("n/a");
        }
      }
      // Rows are gathered first because the grid's row count is known only after the last cohort.
      rows.push_back(row);
    }
    ProgressBar1->setValue(ProgressBar1->maximum());
    hasBands[i] = !points.empty();
    if (!hasBands[i]) ++oneClass;
    // The standard line at the run's extreme scores; odds it cannot hold end the run. Find
    // draws nothing, so the line cannot stop a fit.
    if (standard && seeded && !findMode) {
      // mMin and mMax are the extremes so far, over all cohorts already handled, so the test is
      // repeated after each cohort that may have widened them.
      const std::optional<double> high = standardOdds(mMax, sN, pN, standard->odds);
      const std::optional<double> low = standardOdds(mMin, sN, pN, standard->odds);
      // On this way out the band table stays empty, calibrationPairs_ keeps its former content and
      // the old drawing is still in place, since all three are renewed further down.
      if (!high || !low) {
        MsgBox(QStringLiteral("Odds too high to plot!"), vbCritical);
        finish();
        return;
      }
      // Widens the value range, in log units, so that the standard line at both extreme scores
      // fits inside the box.
      for (double v : {*high, *low}) {
        const double value = v > 0 ? std::log(v) : v;
        vMin = std::min(vMin, value);
        vMax = std::max(vMax, value);
      }
    }
    if (hasBands[i]) {
      // Order matters here: the drawing step joins each entry to its neighbour in this table.
      bandTables_[i] = sortBandTable(points);
      if (findMode) {
        CalibrationFit fit;
        if (o.logOdds && standard)
          fit = fitStandardScale(bandTables_[i], standard->score, standard->odds, standard->points, fieldMin, fieldMax);
        else if (!o.logOdds)
          fit = probabilities ? fitProbabilities(bandTables_[i], fieldMin, fieldMax, formula)
                              : fitOdds(bandTables_[i], fieldMin, fieldMax, formula);
        if (fit.status == FitStatus::NoLine) MsgBox(QStringLiteral("Problem trying to standardise"), vbOKOnly);
        if (fit.status == FitStatus::Failed) MsgBox(QStringLiteral("Error trying to calibrate"), vbInformation);
        // Only a successful fit is kept; every other status puts the default pair into the legend,
        // so no half-finished coefficients are left there.
        pairs[i] = fit.status == FitStatus::Fitted ? fit.pair : CalibrationPair{};
      }
    }
  }
  // Grid rows and columns count from 1 with headings in row 0, while the gathered rows count from
  // 0.
  table.setMaxRows(static_cast<int>(rows.size()));
  for (int r = 1; r <= static_cast<int>(rows.size()); ++r)
    for (int c = 1; c <= rows[static_cast<size_t>(r - 1)].size(); ++c) table.setText(c, r, rows[static_cast<size_t>(r - 1)][c - 1]);
  // The caller's pointer may refer to this very member, which is why the pairs were copied at the
  // start. Assigning before the find branch keeps the fitted pair too.
  calibrationPairs_ = pairs;

  // 5. Find mode writes the fitted pair and draws nothing.
  if (findMode) {
    if (fitCohort <= legend.maxRows()) {
      const CalibrationPair& p = pairs[static_cast<size_t>(fitCohort - 1)];
      // The cell becomes the source for the next replot, which reads the pair from the legend. The
      // fit is therefore applied as shown: 1.23456 is used as 1.2346.
      legend.setText(4, fitCohort, QStringLiteral(" ") + fourDecimals(p.add).trimmed());
      legend.setText(3, fitCohort, QStringLiteral(" ") + fourDecimals(p.mult).trimmed());
      legend.setText(7, fitCohort, QStringLiteral(" %1").arg(formula));
    }
    finish();
    return;
  }

  // 6. Drawing.
  clearChart(pic);
  // Left, top, right, bottom: y grows upwards, the plot box runs from 0 to 1 both ways, and a
  // tenth on each side is left for the texts.
  pic.Scale(-0.1, 1.1, 1.1, -0.1);
  pic.setDrawWidth(1);
  pic.Line(0, 0, 1, 1, kBlack, PictureBox::Box);
  for (int c = 1; c <= nCohorts && c <= legend.maxRows(); ++c)
    if (!cohorts_[static_cast<size_t>(c - 1)].valid) legend.setGridRowHidden(c, true);
  // Maps the score range to 0 to 1: with extremes -0.2 and 0.6, a score of 0.4 lands at 0.75. When
  // all medians are equal the middle is used, which avoids dividing by zero.
  const auto X = [&](double score) { return mMax == mMin ? 0.5 : (score - mMin) / (mMax - mMin); };
  // With no points, or one value throughout, there is no range to divide by. The lines and the
  // legend update are then skipped, but the axis texts are still printed.
  if (vMin != vMax) {
    if (probabilities) {
      // 1 / (1 + odds) falls as the odds rise, so the ends swap: odds from 1 to 4 become
      // probabilities from 0.2 to 0.5. Both must be worked out before either variable is
      // overwritten.
      const double lowest = 1 / (1 + vMax), highest = 1 / (1 + vMin);
      vMin = lowest;
      vMax = highest;
    }
    const auto Y = [&](double v) { return (v - vMin) / (vMax - vMin); };
    for (int c = 1; c <= nCohorts; ++c) {
      const size_t i = static_cast<size_t>(c - 1);
      if (!cohorts_[i].valid || !hasBands[i] || c > legend.maxRows()) continue;
      // Without grouping there is no Plot column, so the line is always drawn. An unticked cohort
      // still gets its legend row, and its bands still count in the axis range, which was fixed
      // above.
      const bool plot = noGrouping_ || legend.cellType(8, c) != Grid::CheckBox || legend.isChecked(8, c);
      const long colour = cohortColour(seriesColours_, c);
      legend.setGridRowHidden(c, false);
      // The colour applies to the current cell, so column, row and block mode have to be set
      // before it.
      legend.setCol(1);
      legend.setRow(c);
      legend.setBlockMode(false);
      legend.setBackColour(colourOf(colour));
      legend.setText(1, c, QString());
      legend.setText(2, c, cohortLabel(i));
      const CalibrationPair& p = pairs[i];
      legend.setText(4, c, pairText(p.add));
      legend.setText(3, c, pairText(p.mult));
      // Replots take the pair from these cells, so what was just written is read back and compared
      // to four decimals. A difference is reported to the user, and the chart goes on with the
      // pair in memory.
      const double addRead = NumericTextValue(legend.text(4, c)), multRead = NumericTextValue(legend.text(3, c));
      if (fourDecimals(addRead) != fourDecimals(p.add))
        MsgBox(QStringLiteral("Spread Error = the real add value is ") + fourDecimals(p.add) + QStringLiteral(" and not ") +
               fourDecimals(addRead));
      if (fourDecimals(multRead) != fourDecimals(p.mult))
        MsgBox(QStringLiteral("Spread Error = the real mult value is ") + fourDecimals(p.mult) + QStringLiteral(" and not ") +
               fourDecimals(multRead));
      if (!plot) continue;
      const std::vector<BandPoint>& t = bandTables_[i];
      const auto y = [&](const BandPoint& b) { return probabilities ? 1 / (1 + b.value) : b.value; };
      // Starts at the second entry because each step draws the segment from the one before. A
      // cohort with a single point gets a legend row but no mark in the chart.
      for (size_t k = 1; k < t.size(); ++k) {
        const double x0 = X(t[k - 1].score), y0 = Y(y(t[k - 1])), x1 = X(t[k].score), y1 = Y(y(t[k]));
        if (!allFinite({x0, y0, x1, y1})) continue;
        pic.Line(x0, y0, x1, y1, colour);
        // The thick pen makes the points visible as dots on the line; it goes back to 1 so that
        // the next segment is thin again.
        pic.setDrawWidth(5);
        pic.PSet(x0, y0, colour);
        pic.PSet(x1, y1, colour);
        pic.setDrawWidth(1);
      }
    }
    if (noGrouping_) legend.setColWidthPixels(2, 0);
    // These column numbers are what legendButton tests: 5 is None and 6 is Find.
    for (int r = 1; r <= legend.maxRows(); ++r) {
      legend.setBlockMode(false);
      legend.setCol(5);
      legend.setRow(r);
      legend.setCellType(Grid::Button);
      legend.setTypeButtonText(QStringLiteral("None"));
      legend.setCol(6);
      legend.setCellType(Grid::Button);
      legend.setTypeButtonText(QStringLiteral("Find"));
    }
    if (o.calibrateBox) o.calibrateBox->setVisible(true);
    if (standard) {
      const double logS2 = std::log(standard->odds);
      // The results can be dereferenced because the band loop ended the run if either extreme had
      // no value, and the extremes have not changed since. Log-odds are linear in the score here,
      // so two end points give the whole line.
      const double yLow = Y(std::log(*standardOdds(mMin, sN, pN, standard->odds)));
      const double yHigh = Y(std::log(*standardOdds(mMax, sN, pN, standard->odds)));
      if (allFinite({yLow, yHigh})) pic.Line(0, yLow, 1, yHigh, kLineGrey);
      pic.setDrawWidth(5);
      // Marks the standard score at the standard odds, and its foot on each axis.
      if (allFinite({X(sN), Y(logS2)})) {
        pic.PSet(X(sN), Y(logS2), kStandardDot);
        pic.PSet(0, Y(logS2), kStandardDot);
        pic.PSet(X(sN), 0, kStandardDot);
      }
      pic.setDrawWidth(1);
    }
    if (!probabilities) {
      // The grey line shows where the value equals the displayed score. It is cut to the box: with
      // scores 0 to 10 and values 2 to 5 it runs from x = 0.2 at the bottom to x = 0.5 at the top.
      // It is left out when the two ranges do not meet.
      const double lo = NumericTextValue(scaleup(mMin, scoreColumn)), hi = NumericTextValue(scaleup(mMax, scoreColumn));
      if (lo <= vMax && vMin <= hi && hi != lo) {
        double x0 = 0, y0 = Y(lo), x1 = 1, y1 = Y(hi);
        if (lo < vMin) {
          x0 = (vMin - lo) / (hi - lo);
          y0 = 0;
        }
        if (hi > vMax) {
          x1 = (vMax - lo) / (hi - lo);
          y1 = 1;
        }
        if (allFinite({x0, y0, x1, y1})) pic.Line(x0, y0, x1, y1, kLineGrey);
      }
    }
  }

  // 7. Axis texts.
  const QString low = scaleup(mMin, scoreColumn), high = scaleup(mMax, scoreColumn),
                middle = scaleup((mMin + mMax) / 2, scoreColumn);
  printAt(pic, low, 0, -0.02);
  printAt(pic, high, 1 - widthOf(pic, high) / 2, -0.02);
  printAt(pic, middle, 0.5 - widthOf(pic, middle) / 2, -0.02);
  const QString alias = txtAlias->text();
  printAt(pic, alias, 0.5 - widthOf(pic, alias) / 2, -0.1 - pic.TextHeight(QStringLiteral("0")));
  // For log-odds this is the middle of the logarithms, so the label is the geometric mean: between
  // odds of 1 and 16 it reads 4, not 8.5.
  const double mean = (vMin + vMax) / 2;
  for (auto [v, at] : {std::pair{vMin, 0.0}, {vMax, 1.0}, {mean, 0.5}}) {
    const double shown = o.logOdds ? std::exp(v) : v;
    const QString text = probabilities ? formatUserFixed(shown, 2) : formatOddsLabel(shown) + QStringLiteral(" :1");
    const double top = at == 0.0 ? 0 - pic.TextHeight(QStringLiteral("y")) / 2 : at;
    printAt(pic, text, -widthOf(pic, fourDecimals(shown)), top);
  }
  const double h0 = pic.TextHeight(QStringLiteral("0"));
  if (probabilities) {
    printAt(pic, QStringLiteral("p(") + badText + QStringLiteral(")"), -0.09, 0.75 + h0);
  } else {
    printAt(pic, goodText + QStringLiteral("/"), -0.09, 0.75);
    printAt(pic, badText, -0.09, 0.75 + h0);
    printAt(pic, QStringLiteral("Ratio"), -0.09, 0.75 + 2 * h0);
  }
  fitLegendColumns(legend);

  // 8. End.
  SSTab1->setTabVisible(o.page, true);
  // The member keeps the warning from coming back on later replots.
  if (!oneClassWarningShown_ && oneClass > 0) {
    MsgBox(QStringLiteral("There were %1 cohorts that contained all ").arg(oneClass) + goodText + QStringLiteral(" or all ") +
               badText + QStringLiteral("."),
           vbInformation);
    oneClassWarningShown_ = true;
  }
  finish();
}

// Makes the legend the source of the pairs, so that values typed there take effect. The list gets
// one entry per legend row, and plotOddsChart uses it only if it covers all cohorts.
void formScorecard::readCalibrationPairs(Grid& legend) {
  calibrationPairs_.assign(static_cast<size_t>(std::max(0, legend.maxRows())), {});
  for (int r = 1; r <= legend.maxRows(); ++r) {
    calibrationPairs_[static_cast<size_t>(r - 1)].add = readGridCell(legend, r, 4, 0, -9999);
    calibrationPairs_[static_cast<size_t>(r - 1)].mult = readGridCell(legend, r, 3, 1, 0);
  }
}

// In find mode row names the cohort to fit. plusAdd selects formula 1 when true and 2 when false;
// when absent, the legend decides.
void formScorecard::replotOddsChart(bool findMode, std::optional<bool> plusAdd, std::optional<int> row) {
  // A calculation is rebuilding the cohorts this chart reads.
  if (freshCalculation_ || cohorts_.empty()) return;
  try {
    Grid* legend = getLegend();
    if (!legend) return;
    readCalibrationPairs(*legend);
    OddsChartOptions o;
    o.fittingRequest = findMode ? 1 : 0;
    o.cohortToFit = findMode && row ? *row : -1;
    // Row 1's hidden column 7 stands for the whole chart, since plotOddsChart applies one formula
    // to all cohorts.
    o.formula = plusAdd ? (*plusAdd ? 1 : 2) : static_cast<int>(readGridCell(*legend, 1, 7, 1, 0));
    o.probabilities = probabilitiesChosen();
    o.bandPercent = readGridDouble(*control<Grid>("vaSpreadOddsCount"), 5, 0.01);
    o.picture = control<PictureBox>("PicOdds");
    o.logOdds = false;
    o.calibrateBox = control<QCheckBox>("chkLegendOdds");
    o.legend = legend;
    // The tab index of the odds chart, the same number the copy methods switch on; the log-odds
    // chart is 4.
    o.page = 3;
    o.calibrationPairs = &calibrationPairs_;
    plotOddsChart(o);
  } catch (const std::exception& e) {
    unsetCursor();
    frameProgress->hide();
    MsgBox(QStringLiteral("Error in sub replotOddsChart\n") + QString::fromStdString(e.what()), vbCritical);
  }
}

void formScorecard::replotLogOddsChart(bool findMode, std::optional<int> row) {
  if (freshCalculation_ || cohorts_.empty()) return;
  try {
    Grid& legend = *control<Grid>("vaSpreadLegendLogOdds");
    readCalibrationPairs(legend);
    // The same cells plotOddsChart reads. They are tested here first because a log-odds fit has no
    // target without them, and the user should be told so; plain drawing works without the
    // standard.
    const bool valid = standardValuesValid(readGridNumber(*control<Grid>("vaSpreadStandard1")),
                                           readGridNumber(*control<Grid>("vaSpreadStandard2")),
                                           readGridNumber(*control<Grid>("vaSpreadStandard3")))
                           .has_value();
    if (findMode && !valid) {
      MsgBox(QStringLiteral("Please enter the standard odds to calibrate to."), vbInformation);
      return;
    }
    OddsChartOptions o;
    o.fittingRequest = findMode ? 1 : 0;
    o.cohortToFit = findMode && row ? *row : -1;
    o.formula = 1;
    o.picture = control<PictureBox>("PicLogOdds");
    o.bandPercent = readGridDouble(*control<Grid>("vaSpreadLogOddsCount"), 5, 0.01);
    o.logOdds = true;
    o.calibrateBox = control<QCheckBox>("chkLegendLogOdds");
    o.legend = &legend;
    o.page = 4;
    o.calibrationPairs = &calibrationPairs_;
    plotOddsChart(o);
  } catch (const std::exception& e) {
    unsetCursor();
    frameProgress->hide();
    MsgBox(QStringLiteral("Error in sub replotLogOddsChart\n") + QString::fromStdString(e.what()), vbCritical);
  }
}

void formScorecard::optProbs_Click(int) {
  replotOddsChart(false);
  // Cleared only after the replot: the pending reset makes plotOddsChart rebuild the legend once,
  // and the later calls then leave it alone.
  if (oddsLegendReset_) oddsLegendReset_ = false;
  chkLegendOdds_Click();
}

// A pair fitted under one formula has no meaning under the other, so both legends go back to add 0
// and mult 1. Button 0 stands for formula 1 and button 1 for formula 2. The chart itself changes
// at the next replot.
void formScorecard::optWhichCalibration_Click(int index) {
  for (Grid* legend : vaSpreadLegendOdds)
    for (int r = 1; r <= legend->maxRows(); ++r) {
      legend->setText(4, r, QStringLiteral("0"));
      legend->setText(3, r, QStringLiteral("1"));
      legend->setText(7, r, QString::number(index + 1));
    }
}

void formScorecard::legendButton(Grid& legend, int col, int row, bool logOdds) {
  // Row 0 is the heading row and belongs to no cohort.
  if (freshCalculation_ || row == 0) return;
  // None only resets the cells; the line moves when the chart is next replotted.
  if (col == 5) {
    legend.setText(4, row, QStringLiteral("0"));
    legend.setText(3, row, QStringLiteral("1"));
  } else if (col == 6) {
    if (logOdds) {
      replotLogOddsChart(true, row);
    } else {
      // Keeps a pending legend reset from wiping the other cohorts' pairs while this one is
      // fitted.
      oddsReplotActive_ = true;
      replotOddsChart(true, findChild<QRadioButton*>(QStringLiteral("optWhichCalibration(0)"))->isChecked(), row);
      oddsReplotActive_ = false;
    }
  }
}

// --- Score distributions ---

void formScorecard::replotScoreDistributions() {
  // A calculation is rebuilding the cohorts this chart reads.
  if (freshCalculation_ || cohorts_.empty()) return;
  const int bins = readGridInteger(*control<Grid>("vaSpreadDistBins"), 20, 4);
  // Passed on in the order split, equalise, probability and gain. The last two add a line of their
  // own only when split is on.
  plotScoreDistributions(*control<PictureBox>("PicScoreDist"), bins, chkDistByGoodBad[0]->isChecked(),
                         chkDistByGoodBad[1]->isChecked(), chkDistByGoodBad[2]->isChecked(),
                         chkDistByGoodBad[3]->isChecked());
}

void formScorecard::plotScoreDistributions(PictureBox& pic, int bins, bool split, bool equalise, bool probability,
                                           bool gain) {
  Grid& legend = *control<Grid>("vaSpreadLegendDist");
  QCheckBox* legendBox = control<QCheckBox>("chkLegendDist");
  frameProgress->setTitle(QStringLiteral("Plotting Score Distributions..."));
  frameProgress->show();
  QCoreApplication::processEvents();
  // With a single ungrouped population there is nothing to tell apart, so the legend and its box
  // are put away.
  if (noGrouping_) {
    legendBox->setChecked(false);
    legendBox->hide();
    legend.hide();
  } else {
    legendBox->show();
  }
  setCursor(Qt::WaitCursor);
  QCoreApplication::processEvents();
  bool failed = false;
  try {
    const int nCohorts = static_cast<int>(cohorts_.size());
    // The normalised scores run from -1 to 1, so a bin is 2 / bins wide: 0.1 for 20 bins.
    const double w = 2.0 / bins;
    // Only a fresh calculation rebuilds the legend; on a replot the Plot ticks are kept.
    if (freshCalculation_) {
      legend.setMaxRows(nCohorts);
      legend.setMaxCols(3);
      legend.setText(1, 0, QStringLiteral("Line"));
      legend.setText(2, 0, txtGroup->text().trimmed().isEmpty() ? QString() : txtGroup->text());
      legend.setText(3, 0, QStringLiteral("Plot"));
      SetColCheckBox(3, legend, 2);
      for (int r = 1; r <= nCohorts; ++r) legend.setChecked(3, r, true);
      SetColStaticText(1, legend, 0);
      SetColStaticText(2, legend, 0);
    }
    clearChart(pic);
    pic.Scale(-1.15, 1.15, 1.15, -0.15);
    pic.setDrawWidth(1);
    pic.Line(-1, 0, 1, 1, kBlack, PictureBox::Box);
    const DistributionOptionsValues options{split, equalise, probability, gain};
    for (int c = 1; c <= nCohorts && c <= legend.maxRows(); ++c) {
      const Cohort& cohort = cohorts_[static_cast<size_t>(c - 1)];
      if (!cohort.valid) {
        legend.setGridRowHidden(c, true);
        continue;
      }
      const long colour = cohortColour(seriesColours_, c);
      legend.setGridRowHidden(c, false);
      legend.setCol(1);
      legend.setRow(c);
      legend.setBlockMode(false);
      legend.setBackColour(colourOf(colour));
      legend.setText(1, c, QString());
      legend.setText(2, c, cohortLabel(static_cast<size_t>(c - 1)));
      // The row is filled in before this test, so an unticked cohort stays in the legend and can
      // be ticked again.
      if (!legend.isChecked(3, c)) continue;
      const CohortDistribution d = distributeScores(cohort.scores, cohort.outputs, bins, options);
      // The centre of bin b, counted from 0: with 20 bins the first lies at -0.95 and the last at
      // 0.95.
      const auto x = [w](size_t b) { return -1 + (static_cast<double>(b) + 0.5) * w; };
      const auto line = [&](const std::vector<double>& v) {
        for (size_t b = 1; b < v.size(); ++b) pic.Line(x(b - 1), v[b - 1], x(b), v[b], colour);
      };
      pic.setDrawStyle(PictureBox::StyleSolid);
      if (!split) {
        line(d.all);
        continue;
      }
      line(d.high);
      // The pen style and width outlast each call, so they are put back after the dotted and the
      // thick line; otherwise the next line or cohort would inherit them.
      pic.setDrawStyle(PictureBox::StyleDot);
      line(d.low);
      pic.setDrawStyle(PictureBox::StyleSolid);
      if (probability || gain) {
        pic.setDrawWidth(2);
        line(d.share);
        pic.setDrawWidth(1);
      }
    }
    pic.setDrawStyle(PictureBox::StyleSolid);
    const int scoreColumn = scoreFieldIndex_ + 1;
    // Labels the ends and middle of the normalised range in the score field's own units.
    const QString low = scaleup(-1, scoreColumn), high = scaleup(1, scoreColumn), middle = scaleup(0, scoreColumn);
    printAt(pic, low, -1, -0.02);
    printAt(pic, high, 1 - widthOf(pic, high), -0.02);
    printAt(pic, middle, -widthOf(pic, middle) / 2, -0.02);
    const QString alias = txtAlias->text(), title = QStringLiteral("Relative Score Distributions");
    printAt(pic, alias, -widthOf(pic, alias) / 2, -0.1);
    printAt(pic, title, -widthOf(pic, title) / 2, 1.1);
    // Each line is relative to its own peak: the y scale runs 0 to 1.
    drawYScale(pic, -1, {{0, QStringLiteral("0")}, {0.5, formatUserFixed(0.5, 1)}, {1, QStringLiteral("1")}}, kBlack);
    // The key says which line is which output value, in the cohorts' colours' stead.
    struct KeyEntry {
      QString text;
      int style, width;
    };
    // Styles and widths here repeat those used for the curves above and must change with them.
    std::vector<KeyEntry> key;
    if (!split) {
      key.push_back({QStringLiteral("all records"), PictureBox::StyleSolid, 1});
    } else {
      // The solid line is the higher output value. If -1 stands for bad, that is the good class;
      // otherwise the names swap.
      const bool minusOneIsBad = cmbBAD->currentIndex() == 0;
      const QString upper = minusOneIsBad ? goodClassText() : badClassText();
      const QString lower = minusOneIsBad ? badClassText() : goodClassText();
      key.push_back({upper, PictureBox::StyleSolid, 1});
      key.push_back({lower, PictureBox::StyleDot, 1});
      if (probability || gain)
        key.push_back({(gain ? QStringLiteral("gain of ") : QStringLiteral("share of ")) + upper, PictureBox::StyleSolid, 2});
    }
    const double gap = widthOf(pic, QStringLiteral("  "));
    const auto widthOfKey = [&](size_t from, size_t to) {
      // Starting at minus one gap leaves gaps only between entries: three entries of 0.3 with a
      // gap of 0.05 come to 1.0.
      double width = -gap;
      for (size_t i = from; i < to; ++i) width += keyEntryWidth(pic, key[i].text) + gap;
      return width;
    };
    // Beside the title when there is room, else on the caption line below the plot; a key
    // too long for either line is shared between the two, so that none of it runs off the
    // picture's right edge.
    const double titleStart = widthOf(pic, title) / 2 + gap, captionStart = widthOf(pic, alias) / 2 + gap;
    const double edge = pic.ScaleLeft() + pic.ScaleWidth() - gap / 2;
    // From here on split is this count and hides the bool parameter of the same name.
    size_t split = key.size();  // entries before it on the upper line
    // Say titleStart is 0.4, captionStart 0.2, gap 0.06 and there are three entries of 0.36, 1.2
    // in all. The key does not fit beside the title, and 0.2 + 1.2 passes the edge at 1.12. One
    // entry goes up (0.4 + 0.36 = 0.76), a second would reach 1.18, so split becomes 1.
    if (1 - widthOfKey(0, key.size()) < titleStart) {
      split = 0;
      if (captionStart + widthOfKey(0, key.size()) > edge)
        while (split < key.size() && titleStart + widthOfKey(0, split + 1) <= edge) ++split;
    }
    for (const auto& [from, to, top, start] :
         {std::tuple{size_t(0), split, 1.1, titleStart}, std::tuple{split, key.size(), -0.1, captionStart}}) {
      // Right-aligned to the plot box, but never starting before the title or caption has ended.
      // In that example the two lower entries are 0.78 wide and start at 0.22.
      double left = std::max(start, std::min(1.0, edge) - widthOfKey(from, to));
      for (size_t i = from; i < to; ++i) {
        drawKeyEntry(pic, left, top, key[i].text, kBlack, key[i].style, key[i].width);
        left += keyEntryWidth(pic, key[i].text) + gap;
      }
    }
    fitLegendColumns(legend);
  } catch (const std::exception&) {
    // The error goes no further than this: the flag hides the tab below, and cursor and frame are
    // restored on both paths.
    failed = true;
  }
  // A chart that failed halfway is not shown.
  SSTab1->setTabVisible(5, !failed);
  unsetCursor();
  frameProgress->hide();
  QCoreApplication::processEvents();
}

// --- Copying ---

void formScorecard::copyChartImage() {
  try {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Cleared before the picture is chosen, so on a tab with nothing to copy the clipboard ends up
    // empty instead of keeping older content.
    clipboard->clear();
    PictureBox* picture = nullptr;
    // The cases are tab indexes, so they must follow any change in the order of the tabs. Tab 1
    // has two pictures, and the radio button tells which one is meant.
    switch (SSTab1->currentIndex()) {
      case 1:
        picture = findChild<QRadioButton*>(QStringLiteral("optGiniPop(0)"))->isChecked() ? control<PictureBox>("picROC")
                                                                                          : control<PictureBox>("picROCPop");
        break;
      case 2: picture = control<PictureBox>("PicSep"); break;
      case 3: picture = control<PictureBox>("PicOdds"); break;
      case 4: picture = control<PictureBox>("PicLogOdds"); break;
      case 5: picture = control<PictureBox>("PicScoreDist"); break;
      case 6: picture = control<PictureBox>("picLift"); break;
      default: break;
    }
    if (!picture) {
      MsgBox(QStringLiteral("No useful image to copy"), vbInformation);
      return;
    }
    // The retained drawing only: the legend and band table lying on it are widgets of their own.
    clipboard->setImage(picture->image());
  } catch (const std::exception& e) {
    MsgBox(QString::fromStdString(e.what()), vbOKOnly);
  }
}

void formScorecard::copyChartLegend() {
  try {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    Grid* legend = nullptr;
    // The score distribution tab, 5, has no case here and ends in the message, though its picture
    // can be copied.
    switch (SSTab1->currentIndex()) {
      case 1:
        legend = findChild<QRadioButton*>(QStringLiteral("optGiniPop(0)"))->isChecked() ? control<Grid>("vaSpreadLegend")
                                                                                          : control<Grid>("vaSpreadLegendPop");
        break;
      case 2: legend = control<Grid>("vaSpreadLegendSep"); break;
      case 3: legend = getLegend(); break;
      case 4: legend = control<Grid>("vaSpreadLegendLogOdds"); break;
      case 6: legend = control<Grid>("vaSpreadLegendLift"); break;
      default:
        MsgBox(QStringLiteral("No useful legend to copy"), vbInformation);
        return;
    }
    // getLegend may give no grid; the copy then ends without a message.
    if (!legend) return;
    // Starts at column 2 because column 1 holds only the line colour, which has no text. Row 0
    // brings the headings along.
    clipboard->setText(legend->blockText(2, 0, legend->maxCols(), legend->maxRows()));
  } catch (const std::exception& e) {
    MsgBox(QString::fromStdString(e.what()), vbOKOnly);
  }
}

void formScorecard::copyBandTable(Grid& table) {
  try {
    // Here column 1 is real data, so the whole table is taken, headings included. setText replaces
    // the clipboard's content, so no clearing is needed first.
    QGuiApplication::clipboard()->setText(table.blockText(1, 0, table.maxCols(), table.maxRows()));
  } catch (const std::exception& e) {
    MsgBox(QString::fromStdString(e.what()), vbOKOnly);
  }
}
