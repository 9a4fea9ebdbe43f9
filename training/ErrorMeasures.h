#pragma once
// The error measures a network is judged by: the contribution of one pattern to a running
// sum, and the measure of a set from that sum and the pattern count. The measure is named
// by its stored text ("RMS", "MA", "SMR", "MAPE", "MAX", "NONE"), compared exactly.
#include <optional>
#include <string>

// The new running value after one pattern with error e (output minus target) and target t.
double AddToErrorSum(const std::string& measure, double e, double t, double S);

// The measure of a set of n patterns; empty for "NONE" and any unknown name (read as 0).
// n = 0 gives 0 for the measures that divide by it.
std::optional<double> FinishErrorMeasure(const std::string& measure, double S, long n);

// The two labels shown beside the current and best error; ("N/A", "N/A") for "NONE".
struct ErrorLabels {
  std::string current, best;
};
ErrorLabels errorMeasureLabels(const std::string& measure);
