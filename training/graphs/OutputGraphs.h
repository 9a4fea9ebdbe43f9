#pragma once
// The result texts that the output graphs print at their top.
#include <QString>

// XY: squared correlations of actual and model values of the training and test patterns of
// the zoom range ("R2 Train = 0.812  R2 Test = 0.790"); empty with at most two of each.
// Excluded patterns, the two worst ones and patterns without an actual value count in neither.
QString XYCorrelationText();
// XY1: "correl = 0.xxx   R2 = 0.xxx" of the two chosen variables over every loaded pattern.
QString XY1CorrelationText();
