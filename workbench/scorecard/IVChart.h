#pragma once
// The bin profile chart: one variable's bins as points joined by lines over its values
// (categorical: over its categories in weight-of-evidence order), kind 1 probability,
// 2 IV contribution, 3 weight of evidence with its band; the missing-value bin apart in
// the right margin. The y range is the run's, the x range the variable's. The figures are
// worked out here; plotIVGraph draws them (in the result charts' display file).
#include "workbench/scorecard/BinningWindow.h"

#include <QString>
#include <cstdint>
#include <vector>

class PictureBox;

struct IVChartFigures {
  struct Tick {
    double y;
    QString text;
  };
  struct Point {
    double x = 0, y = 0;
    double far = 0, near = 0;  // the weight of evidence's band
    bool missing = false;      // the missing-value bin, drawn in the right margin
    QString label;             // a categorical variable's category at the point
  };
  bool categorical = false, notInput = false;
  // False: the ranges are empty and the chart says it is unable to plot.
  bool plottable = false;
  double axisMin = 0, axisMax = 0;  // the profile's x range
  double yMin = 0, yMax = 0;        // the run's range of the kind
  double dx = 0, dy = 0;            // the margins, a tenth of each range
  std::vector<Tick> ticks;          // the y scale's labels
  std::vector<Point> points;        // the profile's points in order
  QString title;
  // The x axis' end labels, for a numeric input only.
  bool endLabels = false;
  QString lowLabel, highLabel;
};

// The chart's figures for the named variable and kind; rebuilds the window's profile, zoom
// applied. Throws when the profile cannot be built.
IVChartFigures ivChartFigures(BinningWindow& w, const QString& name, int16_t kind);
// Draws on pic (the window's picProbDist) and rebuilds the window's profile, zoom applied.
void plotIVGraph(BinningWindow& w, PictureBox& pic, const QString& name, int16_t kind);
// "##,##0" (whole, grouped) when the labels span 5 or more, else "0.000".
QString chartEndLabel(double value, bool whole);
// A y tick to the resolution of the scale's span (three significant figures of it), trailing
// zeros dropped.
QString chartTickLabel(double value, double span);
