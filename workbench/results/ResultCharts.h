#pragma once
// The series a build leaves for the result charts, and the chart calls the builders make.
// Until the charts are drawn here, PlotSNChart only measures each series (Gini and RMS
// error) and PlotSNProbs draws nothing.
#include "platform/VbArray.h"

#include <QString>
#include <cstdint>
#include <span>

class Grid;
class PictureBox;
class formRarorOze;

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

// 2 x AUC - 1 (equal scores count half) and the root mean square of score - class; 0 for
// an empty series, and a Gini of 0 when one class is absent.
double SeriesGini(const ResultSet& series);
double SeriesRmsError(const ResultSet& series);

// Draws the Gini/ROC or lift chart of every series and gives back, from 1 in series order,
// each series' Gini and RMS error.
void PlotSNChart(ResultSets& results, PictureBox* picture, double low, double high, Grid* legend,
                 Array1<double>& gini, Array1<double>& rmsError);
// Model probability against actual probability per band, for every series.
void PlotSNProbs(ResultSets& results, PictureBox* picture, double low, double high, int32_t bands);
// The Gini of every ensemble member and rule as bars on the picture, coloured as the Gini
// History table's rows.
void PlotGiniEnsembleDistribution(PictureBox* picture, const Array1<double>& ginis, const Array1<QString>& names);
