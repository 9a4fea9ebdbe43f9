#pragma once
// Pearson correlation of two series and its square, for the XY graph's R squared and the
// variable-importance measure of a regression network. A series runs over its own bounds;
// y is read at x's indexes (a shorter y throws SubscriptOutOfRange).
#include "platform/VbArray.h"

double SeriesSum(const Array1<double>& x);
double SeriesMean(const Array1<double>& x);
// Sample variance; a zero variance becomes 0.0001 after a warning shown once per run.
double SeriesVariance(const Array1<double>& x);
double CrossDeviationSum(const Array1<double>& x, const Array1<double>& y);
// 1 after a message when the denominator is 0.
double CorrelationCoefficient(const Array1<double>& x, const Array1<double>& y);
double CorrelationSquared(const Array1<double>& x, const Array1<double>& y);

// The once-per-run warning has been shown (tests reset it).
bool& noVarianceWarned();
