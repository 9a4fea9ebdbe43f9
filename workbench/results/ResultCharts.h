#pragma once
#include <utility>
// The series a build leaves for the result charts, and the charts drawn from them: the ROC
// chart, the lift chart and table, the probability (calibration) chart and the ensemble
// Gini bars. Each chart is a computation in chart units (tested on its own) and a thin
// painter on a PictureBox.
#include "platform/VbArray.h"

#include <QColor>
#include <QLineF>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

class Grid;
class PictureBox;
class QWidget;

// One series: row 1 the score (probability of class 1), row 2 the actual class (1 or 0),
// one column per case from 1, in ascending order of score (equal scores keep their order).
using ResultSet = Array2<double>;
// From 1: the training set, then the validation set; an ensemble gives one per model.
using ResultSets = Array1<ResultSet>;

// The series of these cases, sorted by score with the library's ranking.
ResultSet MakeResultSet(std::span<const double> scores, std::span<const double> classes);
int64_t seriesLength(const ResultSet& series);
double seriesScore(const ResultSet& series, int64_t i);
double seriesClass(const ResultSet& series, int64_t i);
int64_t seriesCount(const ResultSets& results);

// 2 x AUC - 1 (equal scores count half) and the root mean square of score - class; 0 for
// an empty series, and a Gini of 0 when one class is absent.
double SeriesGini(const ResultSet& series);
double SeriesRmsError(const ResultSet& series);

// The Gini and RMS error of every result set as the result chart reports them, without
// drawing it: the ROC chart's, or the decile-lift chart's over that many bins. A set the
// chart cannot take gives 0 for both, as the chart then leaves them.
struct ResultChartChoice {
  bool lift = false;
  int32_t liftBins = 20;
};
void ChartFits(const ResultSets& results, double low, double high, const ResultChartChoice& chart,
               Array1<double>& gini, Array1<double>& rmsError);

// The sixteen chart colours (packed 0x00BBGGRR); series s is drawn in entry s mod 15.
const std::array<long, 16>& ChartColours();
long seriesColour(int64_t series);
// Fills the window's palette from ChartColours.
void SetChartPalette(std::vector<QColor>& palette);
// The colour of entry index of the ensemble's Gini list, counted back from the last.
long EnsembleMemberColour(int64_t index, int64_t lastIndex);

// --- ROC chart --------------------------------------------------------------------------
struct RocSeries {
  std::vector<QLineF> segments;  // in chart units, one per run of equal scores
  double gini = 0.0;             // -1 when a class is absent
  double rms = 0.0;
  bool oneClass = false;         // no curve
};
std::vector<RocSeries> rocCurves(const ResultSets& results, double class0, double class1);

// --- Lift chart and table ---------------------------------------------------------------
struct LiftBinCount {
  int64_t class1 = 0;
  int64_t class0 = 0;
};
struct LiftChart {
  enum class Stop { None, TooPerfect, NoGain };
  int32_t bins = 0;                              // nB
  std::vector<std::vector<double>> lift;         // [series][bin-1]; -99 for a bin not closed
  std::vector<std::vector<LiftBinCount>> counts; // [series][bin-1], every series B long
  std::vector<double> gini, rms;                 // of every series, whatever stopped the chart
  std::vector<bool> oneClass;
  double maxLift = -1.0, minLift = 0.0;
  Stop stop = Stop::None;
  int64_t closedBins() const { return counts.empty() ? 0 : static_cast<int64_t>(counts.front().size()); }
};
// bins must be 1 or more.
LiftChart liftBins(const ResultSets& results, double class0, double class1, int32_t bins);
// The lift table's cells: row 0 the headings, then the blocks as the grid shows them.
// With a name for every series (an ensemble's members and rules) the blocks carry them.
std::vector<QStringList> liftTableCells(const std::vector<std::vector<LiftBinCount>>& counts,
                                        const QStringList& names = {});
void FillLiftTable(Grid& grid, const std::vector<std::vector<LiftBinCount>>& counts, const QStringList& names = {});
// The whole number in vaSpreadLiftBins; "error in getNumberOfBins" and 20 when it holds
// none, or one below 1, and then the cell shows 20.
int32_t getNumberOfBins(Grid* liftBins);

// --- Probability chart ------------------------------------------------------------------
struct ProbabilityChart {
  std::vector<std::vector<QPointF>> points;  // per plotted set: (model, actual), ascending model
  double lo = 0.0, hi = 1.0;
  bool flat = true;                          // every point of the same actual probability
};
// Groups exceeding percent % of each class; the last series is left out for an ensemble.
ProbabilityChart probabilityGroups(const ResultSets& results, double class0, double class1, int32_t percent,
                                   bool ensemble);

// The probability chart's axes, both the same: the chart's range widened to whole steps of
// 0.05 (never beyond 0 and 1 for probabilities), so the two-decimal labels hold every point
// and the highest point lies inside the frame.
std::pair<double, double> probabilityAxes(const ProbabilityChart& chart);

// --- Ensemble Gini bars -----------------------------------------------------------------
struct GiniBar {
  QRectF area;  // x from left, y from 0 to the bar's height (may be negative)
  long colour = 0;
};
std::vector<GiniBar> ensembleGiniBars(const Array1<double>& ginis);

// --- Painters ---------------------------------------------------------------------------
// The ROC or lift chart, as the window's optWhichROCPlot chooses, of every series; gives
// back, from 1 in series order, each series' Gini and RMS error. With a name for every
// series the legend and the lift table show those names.
void PlotSNChart(ResultSets& results, PictureBox* picture, double low, double high, Grid* legend,
                 Array1<double>& gini, Array1<double>& rmsError, const QStringList& names = {});
void PlotSNROC(ResultSets& results, PictureBox* picture, double low, double high, Grid* legend,
               Array1<double>& gini, Array1<double>& rmsError, const QStringList& names = {});
void PlotSNDecileLift(ResultSets& results, PictureBox* picture, double low, double high, Grid* legend,
                      Array1<double>& gini, Array1<double>& rmsError, const QStringList& names = {});
// An ensemble's series as its Gini History names them: "Model 1" to "Model M" in member
// order, then the seven rules (columnNames M + 1 to M + 7).
QStringList ensembleSeriesNames(const Array1<QString>& columnNames);
// Model probability against actual probability per group of neighbouring cases.
void PlotSNProbs(ResultSets& results, PictureBox* picture, double low, double high, int32_t bands);
void PlotGiniEnsembleDistribution(PictureBox* picture, const Array1<double>& ginis, const Array1<QString>& names);

// The whole grid, heading row included, as tab-separated text and an HTML table.
void CopyGridToClipboard(Grid* grid);
// The persistent image of the picture (all of it, also where a window covers it).
void CopyPictureToClipboard(PictureBox* picture);
