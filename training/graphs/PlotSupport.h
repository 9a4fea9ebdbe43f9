#pragma once
// Small pieces the training-graph plotters share: the window's options, the export switch,
// pattern values in field units and the key colours.
#include "platform/VbArray.h"

#include <QString>
#include <QVariant>
#include <cstdint>

class PictureBox;

namespace plot {

// The picture box of a graph kind, or nullptr when the window has none (nothing is drawn).
PictureBox* picture(const char* name);
// "Points" (ChkDot) and "Lines" (chkLine) of the training window.
bool pointsTicked();
bool linesTicked();
// Excluded patterns are drawn: the user's setting, or this drawing shows only excluded ones.
bool showExcluded();
// The chart export redraws the graph while training is stopped: the plotter fills the array.
bool exportMode();
// Fresh export array of columns 1..columns and rows ZoomFrom - 1..lastRow.
void startExport(int columns, int32_t lastRow);
void exportCell(int column, int32_t row, const QVariant& value);
// Empty text: what an export cell holds for a value that is missing.
QVariant emptyText();

// A normalised value of column `column` (NumColumns is the output) in the field's units.
double fieldUnits(double value, int column);
// The output of pattern p in field units; a missing output gives FieldMin - range / 2.
double actualValue(int32_t pattern);
bool isExcluded(int32_t pattern);
// Whole number nearest to a typed width, halves to even; 0 for text that is no number and
// for values beyond the pattern numbers' range.
int64_t typedWidth(double value);
// Halves to even, as every rounding of the graphs.
double roundEven(double value);

}  // namespace plot
