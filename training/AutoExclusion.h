#pragma once
// The two automatic steps of the end of an epoch: every AutoExcludeEpochs epochs the worst
// training pattern leaves the training set; every AutoPruneEpochs epochs the input weight
// whose removal hurts the training error least is removed (with its neuron when it was
// the neuron's last one).
#include <cstdint>

void AutoExcludeStep();
void ExcludeWorstPattern();
void AutoPruneStep();

// Automatic exclusion switched on with the dialog's values (and pruning off), or off.
void startAutoExclude(int32_t maxPatterns, int32_t everyEpochs);
void stopAutoExclude();
void stopAutoPrune();
