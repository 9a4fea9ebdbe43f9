#pragma once
// The window's side of the trainers: the options a trainer reads, taken from the controls
// when its build starts (with the corrections written back, as the controls show them),
// and everything the window shows of an outcome.
#include "workbench/results/ResultCharts.h"

class formRarorOze;

// The result chart chosen on the results page: ROC, or decile lift over the bins typed
// (20 when they are no whole number of 1 or more).
ResultChartChoice ReadResultChartChoice(formRarorOze& w);
// The least-squares fit's options: the validation share as typed, the iteration limit, the
// result chart.
void ReadLogisticStandardOptions(formRarorOze& w);

// One least-squares fit, shown on the window; done False asks for another call.
void SN_LogisticStandard(formRarorOze& w, bool& done);

// The backpropagation / BFGS pass's options: the validation share as typed, the hidden
// neurons (kind 2, the network), the iteration limit, the learning rate, early stopping and
// the result chart.
void ReadLogisticBackpropOptions(formRarorOze& w, int16_t kind);
