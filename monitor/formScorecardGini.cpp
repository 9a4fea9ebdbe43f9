// The "Model Monitor" calculation: the run flags, the cohorts and the Gini, population,
// K-S and lift charts with their legends. The figures come from monitor/MonitorCohorts.
#include "monitor/formScorecard.h"

#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "monitor/ChartText.h"
#include "monitor/MonitorFields.h"
#include "platform/Grid.h"
#include "platform/MsgBox.h"
#include "platform/PictureBox.h"
#include "platform/GridColumns.h"
#include "training/PublicFunctions.h"
#include "workbench/setup/NumericText.h"
#include "core/Workbench.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextEdit>
#include <cmath>
#include <limits>
#include <tuple>

namespace {

// Packs red into the lowest byte, green into the next and blue into the third, the form in which
// the charts take their colours. rgb(230, 230, 230) is 230 + 58,880 + 15,073,280 = 15,132,390.
// Each part must lie between 0 and 255, or it spills into its neighbour.
constexpr long rgb(int r, int g, int b) { return r + 256L * g + 65536L * b; }
constexpr long kGridGrey = rgb(230, 230, 230);
constexpr long kBlack = 0;
// NaN stands for a figure that does not exist. It compares unequal even to itself, so the code
// below tests for it with std::isnan and not with ==.
const double kNotAvailable = std::numeric_limits<double>::quiet_NaN();

// Undoes rgb() by shifting and masking one byte at a time: 15,132,390 gives 230 three times. The
// legends' cells take a QColor where the charts take the packed number.
QColor colourOf(long c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

double w(PictureBox& pic, const QString& s) { return textWidth(pic, s); }
double h(PictureBox& pic, const QString& s) { return textHeight(pic, s); }

// A number cell, or "n/a" as static text.
void writeFloat(Grid& grid, int col, int row, double value, int decimals) {
  // The cell is turned into static text before the words go in, because a float cell is meant to
  // hold a number.
  if (std::isnan(value)) {
    SetCellStaticText(static_cast<int16_t>(col), row, grid);
    grid.setText(col, row, QStringLiteral("n/a"));
    return;
  }
  // A cell that showed "n/a" after an earlier run becomes a number cell again here. One that is
  // already Float keeps its type and its decimals, so `decimals` has an effect only on conversion.
  if (grid.cellType(col, row) != Grid::Float) {
    grid.setCol(col);
    grid.setRow(row);
    grid.setCellType(Grid::Float);
    grid.setTypeFloatDecimalPlaces(decimals);
  }
  grid.setValue(col, row, value);
}

// Where a lift point's two lines of values go: beside the point, to its right or left,
// level with it or a block higher or lower, as near as may be; within the plot's box and
// clear of the values already printed (the next bin's point often lies at the same height).
// `placed` gathers each block in pixels, the current cohort's from `cohortStart` on.
QPointF liftLabelPlace(PictureBox& pic, double x, double y, double wide, double high, std::vector<QRectF>& placed,
                       size_t cohortStart) {
  // Chart heights grow upwards while pixels grow downwards, so a block's bottom is top - high in
  // chart units. normalized() puts the corners in order, which the containment and overlap tests
  // below need.
  const auto block = [&](double left, double top) {
    return QRectF(pic.toPixels(left, top), pic.toPixels(left + wide, top - high)).normalized();
  };
  // Half a pixel of slack on each side keeps a block that just touches the frame from being
  // refused through rounding.
  const QRectF plot = QRectF(pic.toPixels(0, 1), pic.toPixels(1, 0)).normalized().adjusted(-0.5, -0.5, 0.5, 0.5);
  // The fallback for when no candidate fits the box: beside the point, turned to the left if it
  // would cross the right edge and raised if it would cross the bottom. A point at x = 1 with a
  // block 0.1 wide gets its left edge at 0.9.
  QPointF best(x + wide > 1 ? x - wide : x, y - high < 0 ? y + high : y);
  double bestOverlap = -1;
  // The order of the shifts is the order of preference, with right tried before left at each
  // height. Shift 0 hangs the block from the point's height, 0.5 centres it on the point and 1
  // stands it on top.
  for (const double shift : {0.0, 0.5, -0.5, 1.0, -1.0, 1.5, -1.5, 2.0, -2.0, 3.0, -3.0, 4.0, -4.0}) {
    for (const double left : {x, x - wide}) {
      const double top = y + shift * high;
      const QRectF box = block(left, top);
      if (!plot.contains(box)) continue;
      // Covering the cohort's own values weighs far more than meeting another cohort's.
      double overlap = 0;
      for (size_t i = 0; i < placed.size(); ++i) {
        // Rectangles that do not meet have an empty intersection and add nothing. An overlap of 30
        // square pixels with the cohort's own values costs 30,000, so a spot covering 400 square
        // pixels of another cohort's values is preferred to it.
        const QRectF common = box.intersected(placed[i]);
        overlap += common.width() * common.height() * (i >= cohortStart ? 1000 : 1);
      }
      // The starting -1 means that no candidate has fitted yet. The strict comparison keeps the
      // earlier, nearer candidate when two overlap equally.
      if (bestOverlap < 0 || overlap < bestOverlap) {
        bestOverlap = overlap;
        best = QPointF(left, top);
      }
      // The first clear spot ends the search, and `best` was set to it just above. Its block must
      // be recorded before returning, or the next label could be printed over it.
      if (overlap == 0) {
        placed.push_back(box);
        return best;
      }
    }
  }
  // No spot was clear, so the least covered one is used, or the fallback if nothing fitted. It is
  // recorded as well, so that later labels can keep away from it.
  placed.push_back(block(best.x(), best.y()));
  return best;
}

}  // namespace

// Binds the replot buttons and the view choices of the Gini and K-S pages. The three buttons share
// one handler because plotROC redraws the Gini, population, K-S and lift pictures in one pass.
void formScorecard::connectChartControls() {
  for (const char* name : {"Command1", "cmdReplotKS", "cmdReplotLift"})
    connect(control<QPushButton>(name), &QPushButton::clicked, this, [this] {
      // plotROC lets events through while it works, so a click can arrive in the middle of a
      // calculation and must be dropped. With no cohorts there is nothing to draw yet.
      if (!freshCalculation_ && !cohorts_.empty()) plotROC();
    });
  // The index is captured by value, since the loop variable is gone by the time a button is
  // clicked.
  for (int i = 0; i < 2; ++i) {
    connect(findChild<QRadioButton*>(QStringLiteral("optGiniPop(%1)").arg(i)), &QRadioButton::clicked, this,
            [this, i] { optGiniPop_Click(i); });
    connect(findChild<QRadioButton*>(QStringLiteral("optKS(%1)").arg(i)), &QRadioButton::clicked, this,
            [this, i] { optKS_Click(i); });
  }
}

// Looks the four boxes up by name and uses the result unchecked, so the names must stay in step
// with the form's controls.
bool formScorecard::anyChartChosen() const {
  for (int i = 0; i < 4; ++i)
    if (findChild<QCheckBox*>(QStringLiteral("chkPlotWhat(%1)").arg(i))->isChecked()) return true;
  return false;
}

// Checks every choice first, then stores the choices, and only then plots. A refused click
// therefore leaves the stored fields and cohorts of the last calculation as they were, and a
// replot still matches them.
void formScorecard::cmdCalculate_Click() {
  // The run yields to the message loop: a second click meanwhile must not start another.
  if (freshCalculation_) return;
  // A changed sub-population has to be counted again before its flags are used. If that count does
  // not succeed, the calculation stops here.
  if (subPop_->subPopChanged() && !subPop_->countSubPop(false)) return;
  if (!anyChartChosen()) {
    MsgBox(QStringLiteral("Please select somethig to plot!"), vbInformation);
    return;
  }
  // The fields are found afresh every time: a field that is gone is refused, never
  // replaced by the index of an earlier calculation.
  const DataSelection& s = dataSelection();
  const Workbench& bench = workbench();
  const QString score = txtScore->text();
  // indexOf gives -1 for a name that is not among the inputs, which the next test turns into a
  // message.
  const int scoreIndex = static_cast<int>(s.InputNames.indexOf(score));
  if (score.isEmpty() || scoreIndex < 0) {
    MsgBox(score.isEmpty() ? QStringLiteral("Please select a score field.")
                           : QStringLiteral("The score field ") + score + QStringLiteral(" is not an input of the loaded data."),
           vbInformation);
    return;
  }
  const QString group = txtGroup->text();
  int groupIndex = 0;
  bool groupText = false;
  if (!group.isEmpty()) {
    int32_t values = 0;
    // Inputs are searched before markers, so a name found in both is treated as numeric. The index
    // then refers to either the numeric or the text tables, and groupText records which.
    if (const int i = static_cast<int>(s.InputNames.indexOf(group)); i >= 0) {
      groupIndex = i;
      values = i <= bench.NumericDistinctCount.ubound() ? bench.NumericDistinctCount(i) : 0;
    } else if (const int j = static_cast<int>(s.MarkerNames.indexOf(group)); j >= 0 && j <= s.LastMarkerIndex) {
      groupIndex = j;
      groupText = true;
      values = j <= bench.TextDistinctCount.ubound() ? bench.TextDistinctCount(j) : 0;
    } else {
      MsgBox(QStringLiteral("The group field ") + group + QStringLiteral(" is not a field of the loaded data."), vbInformation);
      return;
    }
    // A count is 0 when the table does not reach the field, and -1 marks a field with too many
    // values to be listed. Both fall below 1 and are refused here, before prepareCohorts reads the
    // lists of distinct values.
    if (values < 1 || values > kMonitorDistinctLimit) {
      MsgBox(QStringLiteral("The group field ") + group + QStringLiteral(" needs 1 to %1 distinct values.").arg(kMonitorDistinctLimit),
             vbInformation);
      return;
    }
  }
  // From here on nothing is refused. These members are what prepareCohorts, cohortLabel and
  // plotROC work from, also on later replots, when the text boxes may already show another choice.
  scoreFieldIndex_ = scoreIndex;
  noGrouping_ = group.isEmpty();
  groupFieldIndex_ = groupIndex;
  groupIsText_ = groupText;
  scoresDescending_ = OptSortScore[1]->isChecked();
  calibrationPairs_.clear();

  // The flag must be up before plotChosenCharts and come down after it. While it is up, further
  // clicks are ignored and plotROC lays out its legends from scratch.
  freshCalculation_ = true;
  oddsLegendReset_ = true;
  oddsReplotActive_ = false;
  oneClassWarningShown_ = false;
  // The result pages are hidden until their charts are drawn, so none shows figures of an earlier
  // run. Page 0, with the choices, stays open.
  for (int i = 1; i <= 6; ++i) SSTab1->setTabVisible(i, false);
  plotChosenCharts();
  freshCalculation_ = false;
}

// Sorts the records into cohorts once and then draws each ticked chart from them. prepareCohorts
// has to come first, because it replaces cohorts_ and clears the figures.
void formScorecard::plotChosenCharts() {
  setCursor(Qt::WaitCursor);
  QCoreApplication::processEvents();
  try {
    prepareCohorts();
    const auto ticked = [this](int i) {
      return findChild<QCheckBox*>(QStringLiteral("chkPlotWhat(%1)").arg(i))->isChecked();
    };
    // plotROC catches standard exceptions itself, so a failure in it does not keep the charts
    // below from being drawn.
    if (ticked(0)) plotROC();
    if (ticked(1)) {
      OddsChartOptions o;
      o.probabilities = probabilitiesChosen();
      o.picture = control<PictureBox>("PicOdds");
      // A band size that is no number or lies below 0.01 is replaced by 5, both in the cell and in
      // the result.
      o.bandPercent = readGridDouble(*control<Grid>("vaSpreadOddsCount"), 5, 0.01);
      o.calibrateBox = control<QCheckBox>("chkLegendOdds");
      o.legend = getLegend();
      o.page = 3;
      plotOddsChart(o);
    }
    if (ticked(2)) {
      OddsChartOptions o;
      o.picture = control<PictureBox>("PicLogOdds");
      o.bandPercent = readGridDouble(*control<Grid>("vaSpreadLogOddsCount"), 5, 0.01);
      o.logOdds = true;
      o.calibrateBox = control<QCheckBox>("chkLegendLogOdds");
      o.legend = control<Grid>("vaSpreadLegendLogOdds");
      o.page = 4;
      plotOddsChart(o);
    }
    if (ticked(3))
      plotScoreDistributions(*control<PictureBox>("PicScoreDist"), readGridInteger(*control<Grid>("vaSpreadDistBins"), 20, 4),
                             chkDistByGoodBad[0]->isChecked(), chkDistByGoodBad[1]->isChecked(),
                             chkDistByGoodBad[2]->isChecked(), chkDistByGoodBad[3]->isChecked());
    // Opens the page of the first ticked chart: 1 for Gini, 3 for odds, 4 for log odds. Only the
    // distributions are left for 5, as cmdCalculate_Click let the run start with at least one box
    // ticked.
    SSTab1->setCurrentIndex(ticked(0) ? 1 : ticked(1) ? 3 : ticked(2) ? 4 : 5);
  } catch (const std::exception& e) {
    MsgBox(QStringLiteral("Error in sub plotChosenCharts\n") + QString::fromStdString(e.what()), vbCritical);
  }
  // Placed after the catch so that the cursor and the progress frame are put back whether or not a
  // chart failed.
  unsetCursor();
  frameProgress->hide();
}

// Gives the name of a cohort for the legends and messages, counted from 0. It is empty without
// grouping, the text itself for a text field, and otherwise the number turned back into the
// field's own units by scaleup, which counts columns from 1.
QString formScorecard::cohortLabel(size_t c) const {
  const Cohort& cohort = cohorts_[c];
  if (noGrouping_) return QString();
  if (groupIsText_) return cohort.textValue.trimmed();
  if (std::lround(cohort.numericValue) == -2 && cohort.numericValue == kMissingValue) return QStringLiteral("Missing");
  return scaleup(cohort.numericValue, groupFieldIndex_ + 1).trimmed();
}

// Gathers the grouping field's distinct values, has the free function of the same name build one
// cohort set from them, and sizes the result arrays to match. Cohorts without valid data stay in
// the list and are named in the report.
bool formScorecard::prepareCohorts() {
  auto* report = control<QTextEdit>("RTBReport");
  report->hide();
  frameProgress->setTitle(QStringLiteral("Sorting..."));
  frameProgress->show();
  QCoreApplication::processEvents();
  const Workbench& bench = workbench();
  CohortChoice choice;
  // The stored index counts inputs from 0, while the pattern columns count from 1.
  choice.scoreColumn = scoreFieldIndex_ + 1;
  if (!noGrouping_) {
    choice.grouping = groupIsText_ ? CohortGrouping::Text : CohortGrouping::Numeric;
    choice.groupIndex = groupFieldIndex_;
    const int32_t n = groupIsText_ ? bench.TextDistinctCount(groupFieldIndex_) : bench.NumericDistinctCount(groupFieldIndex_);
    // The distinct values are held from 1 to n, so the loop starts at 1. The counts were checked
    // to be at least 1 when the group field was accepted.
    for (int32_t k = 1; k <= n; ++k) {
      if (groupIsText_)
        choice.textValues.push_back(bench.TextDistinctValues(k, groupFieldIndex_));
      else
        choice.numericValues.push_back(bench.NumericDistinctValues(k, groupFieldIndex_));
    }
  }
  // The bar moves every 65,536 records, not with a repaint per record.
  cohorts_ = ::prepareCohorts(patternSet(), subPop_->subPopFlags(), choice, [this](int64_t value, int64_t maximum) {
    ProgressBar1->setMaximum(static_cast<int>(maximum));
    ProgressBar1->setValue(static_cast<int>(value));
    QCoreApplication::processEvents();
  });
  const size_t n = cohorts_.size();
  // The figures are emptied together with the new cohorts, so that index c means the same cohort
  // in each of these arrays. plotROC fills them.
  cohortGini_.assign(n, 0);
  cohortKS_.assign(n, 0);
  cohortKSScore_.assign(n, 0);
  figures_.assign(n, CohortFigures());
  QString text;
  for (size_t c = 0; c < n; ++c)
    if (!cohorts_[c].valid) text += QStringLiteral("Cohort '") + cohortLabel(c) + QStringLiteral("' contains no valid data\n");
  if (!text.isEmpty()) {
    report->setPlainText(text);
    report->show();
  }
  frameProgress->hide();
  frameProgress->setTitle(QString());
  QCoreApplication::processEvents();
  return true;
}

// Reads the bin count for the lift chart and hands back 20, with a message, for a text, a fraction
// such as 7.5 or a number below 1. Unlike readGridInteger, it leaves the cell as typed.
int32_t formScorecard::getNumberOfBins() {
  Grid* cell = control<Grid>("vaSpreadLiftBins");
  double value = 0;
  // A count below 1 cannot cut a cohort into bins: it is refused like a text.
  if (!readNumericText(cell->text(1, 1), &value) || value != std::floor(value) || value < 1) {
    MsgBox(QStringLiteral("error in getNumberOfBins"), vbOKOnly);
    return 20;
  }
  return static_cast<int32_t>(value);
}

// Both pictures are drawn on each run and lie on top of each other, so changing the view only
// needs the other one raised.
void formScorecard::optGiniPop_Click(int index) {
  (index == 1 ? control<PictureBox>("picROCPop") : control<PictureBox>("picROC"))->raise();
}

// Both K-S views share one picture, so a change of view has to draw it again. The index is not
// needed, since plotROC reads the buttons itself.
void formScorecard::optKS_Click(int) {
  if (!freshCalculation_ && !cohorts_.empty()) plotROC();
}

// Draws four charts in two passes over the cohorts. The first measures each cohort, draws its
// curves and fills the legends while it finds the lift range. The second places the lift points,
// which cannot be scaled before that range is known.
void formScorecard::plotROC() {
  PictureBox& roc = *control<PictureBox>("picROC");
  PictureBox& pop = *control<PictureBox>("picROCPop");
  PictureBox& sep = *control<PictureBox>("PicSep");
  PictureBox& liftPic = *control<PictureBox>("picLift");
  Grid* grids[] = {control<Grid>("vaSpreadLegend"), control<Grid>("vaSpreadLegendSep"), control<Grid>("vaSpreadLegendLift"),
                   control<Grid>("vaSpreadLegendPop")};
  Grid &legendRoc = *grids[0], &legendSep = *grids[1], &legendLift = *grids[2], &legendPop = *grids[3];
  const QString badText = badClassText(), goodText = goodClassText();
  try {
    frameProgress->setTitle(QStringLiteral("Plotting Gini..."));
    frameProgress->show();
    QCoreApplication::processEvents();
    const int32_t nBins = getNumberOfBins();
    // The first entry of the list is the lower output value, held as -1 and counted in lowCount.
    const bool minusOneIsBad = cmbBAD->currentIndex() == 0;
    const bool ksView = findChild<QRadioButton*>(QStringLiteral("optKS(0)"))->isChecked();
    const bool badsLow = OptSortScore[0]->isChecked();
    const int nCohorts = static_cast<int>(cohorts_.size());
    const int plotCol = 9;
    const int off = noGrouping_ ? 0 : 1;  // columns after "Line" move one right with grouping

    // The legends are laid out only for a new calculation. On a replot they keep their cells, so
    // the user's ticks in the "Plot" column decide what is drawn.
    if (freshCalculation_) {
      for (Grid* g : grids) {
        g->setMaxRows(nCohorts);
        // Seven columns without grouping; the cohort's name and the tick box make nine. With off =
        // 1 the total moves from column 7 to 8, which leaves 9 for the tick box.
        g->setMaxCols(noGrouping_ ? 7 : 9);
        if (!noGrouping_) {
          g->setText(2, 0, txtGroup->text());
          g->setText(plotCol, 0, QStringLiteral("Plot"));
          SetColCheckBox(plotCol, *g, 2);
          for (int r = 1; r <= nCohorts; ++r) g->setChecked(plotCol, r, true);
          SetColStaticText(2, *g, 0);
        }
        SetColFloat(static_cast<int16_t>(7 + off), 0, *g);
        SetColFloat(static_cast<int16_t>(5 + off), 4, *g);
        SetColFloat(static_cast<int16_t>(6 + off), 4, *g);
        SetColFloat(static_cast<int16_t>(2 + off), 3, *g);
        SetColFloat(static_cast<int16_t>(3 + off), 3, *g);
        SetColFloat(static_cast<int16_t>(4 + off), 1, *g);
        SetColStaticText(1, *g, 0);
        g->setText(1, 0, QStringLiteral("Line"));
        g->setText(2 + off, 0, QStringLiteral("Gini"));
        g->setText(3 + off, 0, QStringLiteral("K-S Stat"));
        g->setText(4 + off, 0, QStringLiteral("K-S Score"));
        g->setText(5 + off, 0, QStringLiteral("%") + goodText);
        g->setText(6 + off, 0, QStringLiteral("%") + badText);
        g->setText(7 + off, 0, QStringLiteral("Total"));
      }
    }

    // Frames and grid lines.
    for (PictureBox* p : {&roc, &pop}) {
      clearChart(*p);
      // The unit square gets a margin of 0.1 on each side for captions, with 1.1 at the top so
      // that shares grow upwards.
      p->Scale(-0.1, 1.1, 1.1, -0.1);
      p->setDrawWidth(1);
      for (int i = 1; i <= 9; ++i) {
        p->Line(0, i / 10.0, 1, i / 10.0, kGridGrey);
        p->Line(i / 10.0, 0, i / 10.0, 1, kGridGrey);
      }
      p->Line(0, 0, 1, 1, kBlack);
      p->Line(0, 0, 1, 1, kBlack, PictureBox::Box);
    }
    clearChart(sep);
    // Scores run from -1 to 1 across and shares from 0 to 1 upwards, with room left for the titles
    // and scales.
    sep.Scale(-1.15, 1.15, 1.15, -0.15);
    sep.setDrawWidth(1);
    for (int i = -8; i <= 8; i += 2) sep.Line(i / 10.0, 1, i / 10.0, 0, kGridGrey);
    for (int i = 1; i <= 9; ++i) sep.Line(-1, i / 10.0, 1, i / 10.0, kGridGrey);
    sep.Line(-1, 1, 1, 0, kBlack, PictureBox::Box);
    clearChart(liftPic);
    liftPic.Scale(-0.1, 1.1, 1.1, -0.1);
    liftPic.setDrawWidth(1);
    liftPic.Line(0, 0, 1, 1, kBlack, PictureBox::Box);

    double liftMin = 0, liftMax = 0;
    bool anyLift = false;
    int plottedRoc = 0, plottedPop = 0;
    const double hx = h(roc, QStringLiteral("x"));
    const int scoreColumn = scoreFieldIndex_ + 1;
    // Scores are recomputed from the cohorts every run, so a replot never converts twice.
    cohortGini_.assign(static_cast<size_t>(nCohorts), 0);
    cohortKS_.assign(static_cast<size_t>(nCohorts), 0);
    cohortKSScore_.assign(static_cast<size_t>(nCohorts), 0);
    figures_.assign(static_cast<size_t>(nCohorts), CohortFigures());
    ProgressBar1->setMaximum(std::max(1, nCohorts));

    for (int c = 1; c <= nCohorts; ++c) {
      const Cohort& cohort = cohorts_[static_cast<size_t>(c - 1)];
      ProgressBar1->setValue(c);
      // The row is hidden in the legends and not removed, so row c still belongs to cohort c.
      // Cells count from 1 below the heading row, setRowHidden from 0.
      if (!cohort.valid) {
        for (Grid* g : grids) g->setRowHidden(c - 1, true);
        continue;
      }
      for (Grid* g : grids) g->setRowHidden(c - 1, false);
      const auto flagOf = [&](Grid& g) {
        if (noGrouping_) return true;
        // A cell that is not a tick box counts as ticked, so a cohort is left out only when its
        // box is there and empty.
        return g.cellType(plotCol, c) != Grid::CheckBox || g.isChecked(plotCol, c);
      };
      const bool onRoc = flagOf(legendRoc), onPop = flagOf(legendPop), onSep = flagOf(legendSep),
                 onLift = flagOf(legendLift);
      if (onRoc) ++plottedRoc;
      if (onPop) ++plottedPop;
      const long colour = cohortColour(seriesColours_, c);
      for (Grid* g : grids) {
        g->setCol(1);
        g->setRow(c);
        g->setBlockMode(false);
        g->setBackColour(colourOf(colour));
      }
      const QString label = cohortLabel(static_cast<size_t>(c - 1));
      if (!noGrouping_) {
        for (auto [pic, on, n] : {std::tuple{&roc, onRoc, plottedRoc}, std::tuple{&pop, onPop, plottedPop}}) {
          if (!on) continue;
          // The key is stacked upwards from the lower right corner, counting only the cohorts
          // drawn, so it has no gaps. The text ends at 0.89, left of the line sample, and starts
          // half a letter above it to be centred.
          const double y = 1.5 * n * hx;
          pic->Line(0.92, y, 0.98, y, colour);
          printAt(*pic, label, 0.89 - w(*pic, label), y + hx / 2);
        }
      }

      const CohortFigures f = measureCohort(cohort, minusOneIsBad, badsLow, nBins);
      if (f.bothClasses) {
        // The population curve is walked by the length of the ROC curve, so measureCohort has to
        // return both with the same number of points.
        for (size_t k = 1; k < f.roc.size(); ++k) {
          if (onRoc) roc.Line(f.roc[k - 1].x, f.roc[k - 1].y, f.roc[k].x, f.roc[k].y, colour);
          if (onPop) pop.Line(f.population[k - 1].x, f.population[k - 1].y, f.population[k].x, f.population[k].y, colour);
        }
        if (onSep) {
          for (size_t k = 1; k < f.walk.size(); ++k) {
            const WalkPoint &a = f.walk[k - 1], &b = f.walk[k];
            if (!ksView) {
              sep.Line(a.score, a.population, b.score, b.population, colour);
            } else {
              // The bad curve is drawn two pixels wide and the good one thin, so the two can be
              // told apart in the cohort's single colour.
              sep.setDrawWidth(2);
              sep.Line(a.score, a.bad, b.score, b.bad, colour);
              sep.setDrawWidth(1);
              sep.Line(a.score, a.good, b.score, b.good, colour);
            }
          }
          if (ksView && f.ksFound) {
            const WalkPoint& k = f.ksPoint;
            sep.setDrawWidth(6);
            // Five dots mark the widest gap: one on each curve, one below them on the score axis,
            // and two on the left edge at the two shares, where they can be read off the scale.
            for (auto [x, y] : {std::pair{k.score, k.good}, {k.score, k.bad}, {k.score, 0.0}, {-1.0, k.good}, {-1.0, k.bad}})
              sep.PSet(x, y, colour);
            sep.setDrawWidth(1);
            sep.setDrawStyle(PictureBox::StyleDot);
            sep.Line(k.score, k.good, k.score, k.bad, colour);
            sep.setDrawStyle(PictureBox::StyleSolid);
          }
        }
        if (onRoc && f.ksFound) {
          roc.setDrawWidth(6);
          roc.PSet(f.rocKsPoint.x, f.rocKsPoint.y, colour);
          roc.setDrawWidth(1);
        }
        if (onLift)
          for (const LiftBin& bin : f.bins) {
            // The first bin sets both ends of the range. Starting from 0 would stretch it: lifts
            // of 0.5 to 2.5 would be drawn as 0 to 2.5.
            if (!anyLift) {
              liftMin = liftMax = bin.lift;
              anyLift = true;
            } else {
              liftMin = std::min(liftMin, bin.lift);
              liftMax = std::max(liftMax, bin.lift);
            }
          }
      }
      // A one-class cohort has no Gini or K-S, and a cohort without a gap no K-S score.
      const size_t i = static_cast<size_t>(c - 1);
      cohortGini_[i] = f.bothClasses ? f.gini : kNotAvailable;
      cohortKS_[i] = f.bothClasses ? f.ks : kNotAvailable;
      // Turns the score back into the field's units. figures_ keeps the unscaled ksScore.
      cohortKSScore_[i] = f.ksFound ? NumericTextValue(scaleup(f.ksScore, scoreColumn)) : kNotAvailable;
      figures_[i] = f;
      // Without bins, the second pass draws nothing for a cohort whose lift box is empty. The
      // legend still shows its other figures.
      if (!onLift) figures_[i].bins.clear();

      const int32_t bads = minusOneIsBad ? cohort.lowCount : cohort.highCount;
      const int32_t goods = cohort.total() - bads;
      for (Grid* g : grids) {
        if (!noGrouping_) g->setText(2, c, label);
        // Rounds to three decimals before the cell gets the value: 0.45678 becomes 457 / 1000 =
        // 0.457.
        writeFloat(*g, 2 + off, c, std::isnan(cohortGini_[i]) ? kNotAvailable : std::round(cohortGini_[i] * 1000) / 1000, 3);
        writeFloat(*g, 3 + off, c, std::isnan(cohortKS_[i]) ? kNotAvailable : std::round(cohortKS_[i] * 1000) / 1000, 3);
        writeFloat(*g, 4 + off, c,
                   std::isnan(cohortKSScore_[i]) ? kNotAvailable : QString::number(cohortKSScore_[i], 'f', 1).toDouble(), 1);
        writeFloat(*g, 5 + off, c, goods * 100.0 / cohort.total(), 4);
        writeFloat(*g, 6 + off, c, bads * 100.0 / cohort.total(), 4);
        writeFloat(*g, 7 + off, c, cohort.total(), 0);
      }
    }

    // Lift points, rescaled to the run's range.
    const bool showValues = control<QCheckBox>("chkLiftShowVals")->isChecked();
    std::vector<QRectF> liftLabels;
    // A range of zero, from no bins or from equal lifts, would mean dividing by zero below, so no
    // points are drawn then.
    if (liftMax != liftMin) {
      for (int c = 1; c <= nCohorts; ++c) {
        const std::vector<LiftBin>& bins = figures_[static_cast<size_t>(c - 1)].bins;
        const long colour = cohortColour(seriesColours_, c);
        const size_t cohortStart = liftLabels.size();
        for (size_t b = 0; b < bins.size(); ++b) {
          // Bins are spread evenly, with the last at the right edge: of 10 bins the first lies at
          // 0.1. The height is the place within the range, so a lift of 1.5 between 0.5 and 2.5
          // lies at 0.5.
          const double x = static_cast<double>(b + 1) / nBins;
          const double y = (bins[b].lift - liftMin) / (liftMax - liftMin);
          liftPic.setDrawWidth(4);
          liftPic.PSet(x, y, colour);
          liftPic.setDrawWidth(1);
          if (showValues) {
            const QString counted =
                QString::number(b + 1) + QStringLiteral("(") + formatWholeGrouped(bins[b].count) + QStringLiteral(")");
            const QString bound = scaleup(bins[b].upperScore, scoreColumn);
            const double lineHeight = h(liftPic, QStringLiteral("I"));
            const double wide = std::max(w(liftPic, counted), w(liftPic, bound));
            const QPointF at = liftLabelPlace(liftPic, x, y, wide, 2 * lineHeight, liftLabels, cohortStart);
            printAt(liftPic, counted, at.x(), at.y());
            printAt(liftPic, bound, at.x(), at.y() - lineHeight);
          }
          if (b > 0) {
            // Joins the point to the previous one, scaled the same way. The first bin has none
            // before it.
            const double yPrevious = (bins[b - 1].lift - liftMin) / (liftMax - liftMin);
            liftPic.Line(x, y, static_cast<double>(b) / nBins, yPrevious, colour);
          }
        }
      }
    }
    // The widths depend on the text, so they are fitted after the cells are filled.
    for (Grid* g : {&legendRoc, &legendPop, &legendSep, &legendLift}) fitLegendColumns(*g);

    const QString alias = txtAlias->text();
    for (PictureBox* p : {&roc, &pop}) {
      const QString xTitle = p == &roc ? QStringLiteral("%") + goodText : QStringLiteral("%Population");
      printAt(*p, xTitle, 0.5 - w(*p, xTitle) / 2, -0.02);
      printAt(*p, QStringLiteral("%") + badText, -0.09, 0.5);
      printAt(*p, alias, 0.5 - w(*p, alias) / 2, 1.1);
      printAt(*p, QStringLiteral("0%"), -w(*p, QStringLiteral("00")), 0);
      printAt(*p, QStringLiteral("100%"), -w(*p, QStringLiteral("00000")), 1);
      printAt(*p, QStringLiteral("100%"), 1 - w(*p, QStringLiteral("00")), 0);
    }
    // Scales along the grid lines, as far as the captions above leave them room.
    std::vector<std::pair<double, QString>> shares;
    for (int i = 2; i <= 8; i += 2) shares.emplace_back(i / 10.0, QString::number(i * 10) + QStringLiteral("%"));
    for (PictureBox* p : {&roc, &pop}) {
      drawYScale(*p, 0, shares, kBlack);
      drawXScale(*p, 0, shares, kBlack);
    }
    // -1, 0 and 1 are the ends and the middle of the scaled range; scaleup gives the captions in
    // the field's units.
    const QString low = scaleup(-1, scoreColumn), high = scaleup(1, scoreColumn), middle = scaleup(0, scoreColumn);
    printAt(sep, low, -1, -0.02);
    printAt(sep, high, 1 - w(sep, high), -0.02);
    printAt(sep, middle, -w(sep, middle) / 2, -0.02);
    printAt(sep, alias, -w(sep, alias) / 2, -0.1);
    const QString sepTitle = ksView ? goodText + QStringLiteral("-") + badText + QStringLiteral(" Separation")
                                    : QStringLiteral("Cumulative Distribution");
    printAt(sep, sepTitle, -w(sep, sepTitle) / 2, 1.1);
    const double h0 = h(sep, QStringLiteral("0"));
    printAt(sep, QStringLiteral("0%"), -1 - w(sep, QStringLiteral("00% ")), h0);
    printAt(sep, QStringLiteral("100%"), -1 - w(sep, QStringLiteral("100% ")), 1);
    if (!ksView) {
      printAt(sep, QStringLiteral("%Pop "), -1 - w(sep, QStringLiteral("%Pop  ")), 0.5 - h0);
    } else {
      // A caption wider than 0.1 would run out of the left margin, so it starts at -1.13, just
      // inside the picture's edge at -1.15. One long caption moves both, which keeps them in line.
      const bool wide = w(sep, QStringLiteral("% ") + badText) > 0.1 || w(sep, QStringLiteral("% ") + goodText) > 0.1;
      printAt(sep, QStringLiteral("%") + badText, wide ? -1.13 : -1 - w(sep, QStringLiteral("% ") + badText), 0.5 - h0);
      printAt(sep, QStringLiteral("%") + goodText, wide ? -1.13 : -1 - w(sep, QStringLiteral("% ") + goodText), 0.5);
    }
    drawYScale(sep, -1, shares, kBlack);
    const double hL = h(liftPic, QStringLiteral("L"));
    if (liftMax != liftMin) {
      // The height at which lift equals 1, where a bin has as many bads as expected. Between 0.5
      // and 2.5 the dashed line lies at 0.25.
      const double r = (1 - liftMin) / (liftMax - liftMin);
      liftPic.setDrawStyle(PictureBox::StyleDash);
      liftPic.Line(1, r, 0, r, rgb(100, 100, 100));
      liftPic.setDrawStyle(PictureBox::StyleSolid);
      printAt(liftPic, QStringLiteral("1"), -w(liftPic, QStringLiteral("00")), r + h(liftPic, QStringLiteral("1")) / 2);
    }
    printAt(liftPic, alias, 0.5 - w(liftPic, alias) / 2, 1.1);
    printAt(liftPic, QStringLiteral("Bin"), 0.5 - w(liftPic, QStringLiteral("Bin")) / 2, -0.02);
    printAt(liftPic, badText, -0.09, 0.7);
    printAt(liftPic, QStringLiteral("(Actual/"), -0.09, 0.7 - hL);
    printAt(liftPic, QStringLiteral("Expected)"), -0.09, 0.7 - 2 * hL);
    const double hn = h(liftPic, QStringLiteral("0"));
    printAt(liftPic, formatUserFixed(liftMax, 3), -w(liftPic, QStringLiteral("0.0000")), 1 + hn / 2);
    printAt(liftPic, formatUserFixed(liftMin, 3), -w(liftPic, QStringLiteral("0.0000")), hn / 2);

    // A new calculation puts the K-S legend back where it leaves the curves in view.
    if (freshCalculation_) placeKSLegend(sep, legendSep);
    // The three pages drawn here are opened only now. The other pages are not touched.
    for (int tab : {1, 2, 6}) SSTab1->setTabVisible(tab, true);
    frameProgress->hide();
    unsetCursor();
    QCoreApplication::processEvents();
  } catch (const std::exception& e) {
    MsgBox(QStringLiteral("error in plotROC\n") + QString::fromStdString(e.what()), vbCritical);
    frameProgress->hide();
    QCoreApplication::processEvents();
  }
}
