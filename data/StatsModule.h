#pragma once
// Pearson correlation of two series and its square, for the XY graph's R squared and the
// variable-importance measure of a regression network. A series runs over its own bounds;
// y is read at x's indexes (a shorter y throws SubscriptOutOfRange).
#include "platform/VbArray.h"

#include <span>

double SeriesSum(const Array1<double>& x);
double SeriesMean(const Array1<double>& x);
// Sample variance; a zero variance becomes 0.0001 after a warning shown once per run.
double SeriesVariance(const Array1<double>& x);
double CrossDeviationSum(const Array1<double>& x, const Array1<double>& y);
// 1 after a message when the denominator is 0 (a series of fewer than two elements).
double CorrelationCoefficient(const Array1<double>& x, const Array1<double>& y);
double CorrelationSquared(const Array1<double>& x, const Array1<double>& y);
// The same over plain series: y is read over x's length; a shorter y throws
// std::invalid_argument.
double CorrelationSquared(std::span<const double> x, std::span<const double> y);

// The once-per-run warning has been shown (tests reset it).
bool& noVarianceWarned();
// Lets the no-variance warning be shown again (a test, a fresh start).
void resetCorrelationWarnings();
