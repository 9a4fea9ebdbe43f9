#pragma once
// The plotter of each training graph kind. Each draws on the picture box of its kind, taken
// from trainingUi().picture(name), after the dispatcher has cleared and scaled it; with no
// picture of that name it draws nothing.

#include <cstdint>

// Error graphs: "ERROR" (pic1), "ERRSMOOTH" (Pic11), "ERRTIME" (pic12).
void PlotErrors();
void PlotSmoothedErrors();
void PlotLaggedErrors();

// Output graphs: "ACTUAL" (pic3), "XY" (pic2), "XY1" (pic13).
void PlotActual();
void PlotXY();
void PlotXY1();

// Network graphs: "WEIGHTS" (pic4), "CONNECTIONS" (pic5), "COMPONENTS" (pic6), "CADD" (pic7),
// "INPUTS" (Pic9).
void PlotWeights();
void PlotConnections();
void PlotComponents();
void PlotAddedComponents();
void PlotInputs();

// "DIST" (Pic10).
void PlotDistribution();

// "CLASS1" (pic14); kind is the view (ClassChartType).
void PlotLiftChart(int16_t& kind);
