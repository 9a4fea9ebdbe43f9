#pragma once
// The one-hidden-layer network: neurons numbered inputs 1..N, bias N+1, hidden units
// FirstHidden..LastHidden, where LastHidden is the hidden layer's bias unit (output 1.0).
// Arrays are contiguous and column-major so korLog can update them in place.
#include "platform/VbArray.h"

#include <cstdint>

struct Network {
  int16_t HiddenCount = 2;
  int16_t BiasIndex = 0;
  int16_t FirstHidden = 0;
  int16_t LastHidden = 0;
  double LearningRateWIH = 0.7;
  double LearningRateWHO = 0.07;
  bool SkipClassBestCopy = false;

  // Matrix shape (1..BiasIndex, FirstHidden..LastHidden); vector shape (FirstHidden..LastHidden).
  Array2<double> WIH, PrevWIH, BestTrainWIH, BestTrainClassWIH, BestTestWIH, BestTestClassWIH, WeightMask;
  Array1<double> WHO, PrevWHO, BestTrainWHO, BestTrainClassWHO, BestTestWHO, BestTestClassWHO, HiddenOutputs;
  // Neuron shape (FirstHidden..LastHidden - 1).
  Array1<VbBool> IsLinear, PlotNeuron, FrozenNeuron;
  Array1<double> LinearFlags;  // 0 = tanh, otherwise linear
  Array1<VbBool> PlotInput;    // (1..BiasIndex)
};

Network& network();
void resetNetwork();

// Sizes the record to the current numbering; preserve must be exactly -1 to keep contents.
void DimensionNetworkArrays(int16_t preserve);
// Fresh weights in [-0.1, 0.1) for columns first..last, rows 1..rows, drawn row by row
// within a column, then that column's output weight.
void RandomiseWeights(int16_t first, int16_t last, int16_t rows, Array2<double>& W, Array1<double>& V);
// The same, leaving removed (zero) input weights at zero without drawing for them.
void RandomiseConnectedWeights(int16_t first, int16_t last, int16_t rows, Array2<double>& W, Array1<double>& V);
void ClearConnectionMask();
void weight_holder(const Array2<double>& srcW, const Array1<double>& srcV, Array2<double>& dstW,
                   Array1<double>& dstV, int16_t first, int16_t last, int16_t rows);
