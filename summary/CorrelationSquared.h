#pragma once
// The square of Pearson's r between two series of the same length.
#include <span>

// A series without variance (or of one element) counts with a variance of 0.0001; the first
// time that happens while the program runs the user is warned once. When no correlation can
// be formed at all (fewer than two elements) the user is told and r is taken as 1.
// Throws std::invalid_argument when y is shorter than x.
double CorrelationSquared(std::span<const double> x, std::span<const double> y);

// Lets the no-variance warning be shown again (a test, a fresh start).
void resetCorrelationWarnings();
