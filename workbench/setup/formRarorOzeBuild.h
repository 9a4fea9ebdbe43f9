#pragma once
// The window's side of the trainers: the options a trainer reads, taken from the controls
// when its build starts (with the corrections written back, as the controls show them),
// and everything the window shows of an outcome.
#include "workbench/results/ResultCharts.h"

class QLineEdit;
class QTextEdit;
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

// The backpropagation / BFGS pass on the window: its options read, its outcome shown.
// done False asks for another pass.
void SN_LogisticBackprop(formRarorOze& w, int16_t kind, int16_t method, bool& done);
// The same pass on the options read before (Go reads them once for the build).
void RunLogisticBackpropPass(formRarorOze& w, int16_t kind, int16_t method, bool& done);

// The number in the learning-rate box: "," and "." both read as the decimal point, and the
// bounds (above 0, at most 1) tested on the number returned. Anything else resets the box
// to 0.07 in the user's notation and gives 0.07.
double GetLearningRate(QLineEdit* box);

// Appends the "Train/Validation Breakdown" section of the model report; gini and rmsError
// hold one value per set from 1, the training set first.
void WriteTrainValidationBreakdown(QTextEdit* box, int16_t setCount, int32_t trainCount, int32_t validCount,
                                   int32_t trainPercent, const Array1<double>& gini, const Array1<double>& rmsError,
                                   const QString& fitWarning);
