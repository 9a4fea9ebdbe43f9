#pragma once
// The training range of every column (over the usable training patterns, in normalised
// units), the prediction range (the same in field units) and the output scaling on it.
#include <QVariant>

void get_maxmin_train();
// Field values of the normalised pair (normHigh, normLow) over the field range (max, min).
void getmaxmin1(double max, double min, double normHigh, double normLow, double& high, double& low);
void ScaleNewData();
void KeepOutputMagnitudes();
// An output on -1 .. 1 relative to the output's prediction range; the Integer 0 when a
// magnitude is zero.
QVariant ScaleOutputValue(double value);
