#pragma once
// The bin profile chart: one variable's bins as points joined by lines over its values
// (categorical: over its categories in weight-of-evidence order), kind 1 probability,
// 2 IV contribution, 3 weight of evidence with its band; the missing-value bin apart in
// the right margin. The y range is the run's, the x range the variable's.
#include "workbench/scorecard/BinningWindow.h"

#include <QString>
#include <cstdint>

class PictureBox;

// Draws on pic (the window's picProbDist) and rebuilds the window's profile, zoom applied.
void plotIVGraph(BinningWindow& w, PictureBox& pic, const QString& name, int16_t kind);
// "##,##0" (whole, grouped) when the labels span 5 or more, else "0.000".
QString chartEndLabel(double value, bool whole);
// A y tick to the resolution of the scale's span (three significant figures of it), trailing
// zeros dropped.
QString chartTickLabel(double value, double span);
