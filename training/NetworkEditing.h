#pragma once
// Editing the network from the training window: adding and removing hidden neurons,
// resetting weights, taking back the best test weights, the neuron editor on the weights
// graph with its connection read-out, and setting up automatic pruning.
#include <QString>
#include <cstdint>

constexpr int kMaxHiddenNeurons = 1000;

// btnAddLinear / btnAddNonLin; false (after the limit notice) when the network is full.
bool AddNeuronClick(bool linear);
// btnRemoveNeuron: the last real hidden neuron goes, never the only one.
void RemoveNeuronClick();
// btnResetWts (mode 0) and cmdRestoreWts (mode 1): confirm, then ResetWeights.
void ResetWeightsClick(int16_t mode);
// Fresh small weights; mode 1 reconnects removed weights, any other mode keeps them removed.
void ResetWeights(int16_t mode);
// The best-on-test weights back into the network; quiet shows nothing and does not redraw.
void UseBestTestWeights(bool quiet = false);

// MouseDown on the weights graph, position in its units; button 1 left, 2 right, 4 middle.
void NeuronEditorMouseDown(int button, double x, double y);
// MouseMove on the weights graph: the connection under the mouse into txtWeightName/Val.
void ShowConnectionUnderMouse(double x, double y);

// The weights legend for the shading shown (WeightsPlotOption): colours and captions.
struct WeightLegend {
  long highColour = 0;
  QString highText;
  long lowColour = 0;  // -1: the system's window background
  QString lowText;
};
WeightLegend weightLegend(bool magnitudes);

// Input-to-hidden weights of the real hidden neurons that are not 0.
int32_t CountLiveInputWeights();
// The most weights automatic pruning may be asked to remove: 3/4 of the live ones (halves
// to even) less one, at least 1.
int32_t MaxPrunableWeights(int32_t liveWeights);
// frmPruneAuto's OK: pruning on, exclusion off, indicators and menu ticks follow.
void StartAutoPrune(int32_t maxWeights, int32_t everyEpochs);
// frmPruneAuto's Cancel.
void CancelAutoPrune();
