#include "training/ErrorMeasures.h"

#include <cmath>

double AddToErrorSum(const std::string& measure, double e, double t, double S) {
  if (measure == "RMS") return S + e * e;
  if (measure == "MA") return S + std::abs(e);
  if (measure == "SMR") return S + std::sqrt(std::abs(e));
  if (measure == "MAX") return std::abs(e) > S ? std::abs(e) : S;
  // "MAPE", and also "NONE" and unknown names, whose sum is never finished into a value.
  // A zero target adds nothing but still counts in n.
  if (t != 0) return S + std::abs(e / (t / 100));
  return S;
}

std::optional<double> FinishErrorMeasure(const std::string& measure, double S, long n) {
  if (measure == "MAX") return S;
  const bool known = measure == "RMS" || measure == "MA" || measure == "SMR" || measure == "MAPE";
  if (!known) return std::nullopt;
  if (n <= 0) return 0.0;
  const double mean = S / static_cast<double>(n);
  if (measure == "RMS") return std::sqrt(mean);
  if (measure == "SMR") return mean * mean;
  return mean;
}

ErrorLabels errorMeasureLabels(const std::string& measure) {
  if (measure == "RMS") return {"RMSE", "RMSE best"};
  if (measure == "MA") return {"MAE", "MAE best"};
  if (measure == "SMR") return {"SMRE", "SMRE best"};
  if (measure == "MAPE") return {"MAPE", "MAPE best"};
  if (measure == "MAX") return {"MAX", "MAX best"};
  return {"N/A", "N/A"};
}
