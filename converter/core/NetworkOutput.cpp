/*
 * Scales raw inputs to -1..1, sums them through one hidden layer, and maps the result back to
 * output units. The unmapped sum decides class and strength.
 */
#include "converter/core/NetworkOutput.h"

#include <cmath>
#include <vector>

// The limits also keep exp from overflowing for large x, where the quotient would be infinity over
// infinity.
double ClampedTanh(double x) {
  if (x > 20) return 1;
  if (x < -20) return -1;
  return (std::exp(x) - std::exp(-x)) / (std::exp(-x) + std::exp(x));
}

NetworkPrediction ComputeNetworkOutput(const ConverterNetwork& n, const Array1<double>& inputValues, bool classifier) {
  const int inputs = n.InputCount;
  std::vector<double> x(static_cast<size_t>(inputs) + 2, 0.0);
  for (int i = 1; i <= inputs; ++i)
    x[i] = 2 * ((inputValues(i) - n.InputMin(i)) / (n.InputMax(i) - n.InputMin(i)) - 0.5);
  x[inputs + 1] = 1;
  double o = 0;
  for (int j = n.FirstHiddenIndex; j < n.HiddenBiasIndex; ++j) {
    double h = 0;
    // Runs one past the inputs to take in the bias weight.
    for (int i = 1; i <= inputs + 1; ++i) h += n.InputHiddenWeights(i, j) * x[i];
    if (n.NeuronKinds(j) == QLatin1String("NonLinear")) h = ClampedTanh(h);
    o += h * n.HiddenOutputWeights(j);
  }
  o += n.HiddenOutputWeights(n.HiddenBiasIndex);  // the hidden bias neuron's output is 1

  NetworkPrediction p;
  p.output = o;
  if (classifier) {
    // Zero counts as FALSE. Strength keeps its sign: -0.3 with a seen minimum of -0.6 gives -0.5.
    if (o > 0) {
      p.classText = QStringLiteral("TRUE");
      p.strength = n.OutputSeenMaxScaled == 0 ? 0 : o / std::fabs(n.OutputSeenMaxScaled);
    } else {
      p.classText = QStringLiteral("FALSE");
      p.strength = n.OutputSeenMinScaled == 0 ? 0 : o / std::fabs(n.OutputSeenMinScaled);
    }
  }
  p.value = (o + 1) / 2 * (n.OutputMax - n.OutputMin) + n.OutputMin;
  return p;
}
