#pragma once
// One pass of on-line back-propagation: as many steps as there are patterns, each on one
// training pattern drawn at random, through korLog's step routines.
void TrainingPass();

// Flips every computing neuron with a negative output weight (its input weights with it);
// the network computes the same outputs afterwards.
void MakeOutputWeightsPositive();

// Frees the pass's row-ordered copy of the patterns; the next pass makes it again.
void ReleaseTrainingRows();
