/*
 * Holds the single network record and sizes, fills and copies its weight arrays.
 * DimensionNetworkArrays takes its bounds from the numbering already in the record, so that must
 * be set first, and the weight routines then work on columns inside those bounds. Random weights
 * come from the program's shared generator, so the order of draws decides the result for a given
 * seed.
 */
#include "training/Network.h"

#include "data/PatternSet.h"
#include "core/ProgramRandom.h"
#include "training/EvaluationState.h"

namespace {
Network net;

// A draw of 0 gives -0.1 and a draw of 0.75 gives 0.05.
double freshWeight() { return 2.0 * (Rnd() - 0.5) / 10.0; }
}  // namespace

Network& network() { return net; }
void resetNetwork() { net = Network(); }

void DimensionNetworkArrays(int16_t preserve) {
  const int16_t bias = net.BiasIndex, first = net.FirstHidden, last = net.LastHidden;
  const int16_t lastNeuron = static_cast<int16_t>(last - 1);
  if (preserve == vbTrue) {
    net.WIH.redimPreserve(1, bias, first, last);
    net.WeightMask.redimPreserve(1, bias, first, last);
    net.WHO.redimPreserve(first, last);
    net.IsLinear.redimPreserve(first, lastNeuron);
    net.LinearFlags.redimPreserve(first, lastNeuron);
    net.PlotNeuron.redimPreserve(first, lastNeuron);
    net.FrozenNeuron.redimPreserve(first, lastNeuron);
  } else {
    net.WIH.redim(1, bias, first, last);
    net.WeightMask.redim(1, bias, first, last);
    net.WHO.redim(first, last);
    net.IsLinear.redim(first, lastNeuron);
    net.LinearFlags.redim(first, lastNeuron);
    net.PlotNeuron.redim(first, lastNeuron);
    net.FrozenNeuron.redim(first, lastNeuron);
  }
  // The saved copies and hidden outputs are resized without keeping contents even when preserve is
  // -1, so they come back as zeros and must be filled again before use.
  for (Array2<double>* w : {&net.PrevWIH, &net.BestTrainWIH, &net.BestTrainClassWIH, &net.BestTestWIH,
                            &net.BestTestClassWIH})
    w->redim(1, bias, first, last);
  for (Array1<double>* v : {&net.PrevWHO, &net.BestTrainWHO, &net.BestTrainClassWHO, &net.BestTestWHO,
                            &net.BestTestClassWHO, &net.HiddenOutputs})
    v->redim(first, last);
  evaluation().NeuronComponents.redim(0, patternSet().PatternCount, first, last);
}

void RandomiseWeights(int16_t first, int16_t last, int16_t rows, Array2<double>& W, Array1<double>& V) {
  for (int i = first; i <= last; ++i) {
    for (int j = 1; j <= rows; ++j) W(j, i) = freshWeight();
    V(i) = freshWeight();
  }
}

void RandomiseConnectedWeights(int16_t first, int16_t last, int16_t rows, Array2<double>& W, Array1<double>& V) {
  for (int i = first; i <= last; ++i) {
    for (int j = 1; j <= rows; ++j)
      if (W(j, i) != 0.0) W(j, i) = freshWeight();
    // The output weight is redrawn even when the column's input weights are all zero.
    V(i) = freshWeight();
  }
}

void ClearConnectionMask() {
  // LastHidden is left out, so the bias unit's column keeps its mask.
  for (int k = net.FirstHidden; k <= net.LastHidden - 1; ++k)
    for (int r = 1; r <= net.BiasIndex; ++r) net.WeightMask(r, k) = 0.0;
}

void weight_holder(const Array2<double>& srcW, const Array1<double>& srcV, Array2<double>& dstW,
                   Array1<double>& dstV, int16_t first, int16_t last, int16_t rows) {
  for (int k = first; k <= last; ++k) {
    for (int r = 1; r <= rows; ++r) dstW(r, k) = srcW(r, k);
    dstV(k) = srcV(k);
  }
}
