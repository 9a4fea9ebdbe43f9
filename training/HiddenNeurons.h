#pragma once
// Keeping the saved weight stores in step with the network, and growing or shrinking
// the hidden layer.
#include <cstdint>

// Current weights into the per-step copy and the best-training stores (the classifier's
// one unless SkipClassBestCopy is set, which it clears); a best-test store that holds
// nothing yet takes them too.
void CopyWeightsToBest();
// A new tanh neuron with small random weights before the hidden bias unit.
void AddHiddenNeuron();
// Removes computing neuron `neuron` (FirstHidden..LastHidden - 1) after putting the best
// training weights back; the neurons above move down one number.
void RemoveNeuron(int16_t neuron);
// Re-evaluates a changed network (only while stopped or pruning) and takes its errors as best.
void RefreshBestErrors();
void UpdateNeuronButtons();
