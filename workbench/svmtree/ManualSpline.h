#pragma once
// The lists and the bin plot's figures of the dialog through which the analyst takes a
// stepwise builder's next choice by hand (formManualSpline.h), without widgets.
#include "platform/VbArray.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

inline const QString kSplineCrLf = QStringLiteral("\r\n");

// ---- Lists ---------------------------------------------------------------------------
// True when the list holds the name as it stands.
bool splineHasName(const QString& name, const Array1<QString>& list);
// Available: not blank and not one of the model's variables.
void FlagAvailableCandidates(const Array1<QString>& names, const Array1<QString>& modelVars, Array1<VbBool>& flags,
                             int32_t& count);
// The IV table's rows: up to the first name blank after trimming.
int32_t ivTableRowCount(const Array1<QString>& names);
// The sort of one option: key columns of the two grids (0: that grid is not sorted).
struct ManualSplineSort {
  int chooseColumn = 0;
  int existingColumn = 0;
  bool ascending = true;
};
ManualSplineSort manualSplineSortFor(bool ivListMode, int option);
// From the selected rows (in order), the model grid's names (column 2) and orders (column 1)
// by row: the removal list text (a line break before each name) and the kept names, most
// recently added first. Empty text when nothing or everything is selected.
struct SplineKeepList {
  QString text;
  QStringList keep;
  bool allSelected = false;
};
SplineKeepList keepListFor(const QList<int>& selected, const QStringList& names, const std::vector<double>& orders);

// ---- Bin plot --------------------------------------------------------------------------
struct BinPoint {
  double s[4] = {0, 0, 0, 0};  // position, WOE - expected WOE, first count, second count
};
// One candidate's points up to the first whose four statistics are all -99.
std::vector<BinPoint> candidateBinPoints(const Array3<double>& stats, int64_t candidate);
// Drops every point but the last that shares any statistic with the next one.
void RemoveRepeatedPoints(std::vector<BinPoint>& points);
// Cuts `right` points off the end and `left` off the front; resets both to 0 when fewer than
// two would remain or there are fewer than three points.
void doZoomRange1(std::vector<BinPoint>& points, int32_t& left, int32_t& right);
double binShare(const BinPoint& p);  // first count over both, 0 without counts
struct BinPlotRanges {
  double pMin = 0, pMax = 0, dMin = 0, dMax = 0, xMin = 0, xMax = 0;
  QString failure;  // "" when the plot can be drawn
};
// Ranges of the plotted points, p and d widened over every candidate's points.
BinPlotRanges binPlotRanges(const std::vector<BinPoint>& plotted, const Array3<double>& stats);
// The axis label: "##,##0" for a span of 5 or more, else "##,##0.000", user separators.
QString binAxisLabel(double value, double span);
// The list drawn for a candidate: non-missing points by position, repeats removed, zoomed.
std::vector<BinPoint> binPlotPoints(const Array3<double>& stats, int64_t candidate, int32_t& left, int32_t& right);
