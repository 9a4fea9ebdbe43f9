#pragma once
// Per-pattern plot data left by the network evaluation: the model output and error, and for
// the component graphs each ticked hidden neuron's weighted output in the output's units.
#include "platform/VbArray.h"

#include <QString>
#include <cstdint>

void CalcNeuronComponents(Array1<double>& outputs, double output, Array1<double>& errors, double error,
                          int32_t pattern, const QString& graphType, int16_t first, int16_t last,
                          const Array1<VbBool>& plotFlags, const Array1<double>& hiddenOutputs,
                          const Array1<double>& who, Array2<double>& components, const Array1<double>& max,
                          const Array1<double>& min, int16_t column);
