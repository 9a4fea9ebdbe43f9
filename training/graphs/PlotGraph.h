#pragma once
// The one way a training graph is redrawn: PlotGraph decides whether a redraw is due,
// prepares the plot data, adds a point to the error history on pic8, has the picture of the
// current kind cleared and scaled, and calls that kind's plotter.
#include <cstdint>

void PlotGraph();
// One step of the error-against-epoch chart on pic8; restarts the chart when a value
// leaves its scale or 500 points are drawn.
void PlotErrorHistory();
// 1 green, 2 TrueColour, 3 FalseColour, anything else black.
long GetPlotColour(int16_t code);
double PowerOfTwo(double x);
// Grid style of the lift chart: 1 square grid, otherwise lines at the lift levels.
void SetGridLines(int16_t which);
// Grid lines and axis labels of the lift chart on pic14 for a view (ClassChartType).
void DrawLiftGrid(long colour, bool regular, int16_t view);
