/*
 * Keeps one program-wide state; a reset overwrites it in place.
 */
#include "training/TrainingState.h"

namespace {
TrainingState state;
}

TrainingState& trainingState() { return state; }
void resetTrainingState() { state = TrainingState(); }
