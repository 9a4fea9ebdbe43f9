#pragma once
// The converter's own evaluation of the loaded network: the value every generated program
// must reproduce, and what the quick prediction window shows.
#include "converter/core/ConverterModel.h"

#include <QString>

// tanh held at 1 above 20 and -1 below -20, as every generated program writes it.
double ClampedTanh(double x);

struct NetworkPrediction {
  double value = 0;     // in the output's units
  double output = 0;    // the network's own output, -1..1 scale
  QString classText;    // "TRUE" / "FALSE" (classifiers)
  double strength = 0;  // output over the seen extreme of its side; 0 when that is 0
};

// inputValues: 1..InputCount in raw units (entry InputCount + 1, the bias, is taken as 1).
// The class text and strength are filled only when `classifier` is set.
NetworkPrediction ComputeNetworkOutput(const ConverterNetwork& network, const Array1<double>& inputValues,
                                       bool classifier);
