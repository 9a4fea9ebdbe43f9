/*
 * Keeps one selection state for the whole process and clears the sampling options on a table
 * choice; a flag switched off beforehand spares them for one call.
 */
#include "data/FieldSelectionState.h"

#include "data/DataSelection.h"

FieldSelectionState& fieldSelectionState() {
  static FieldSelectionState state;
  return state;
}

void resetFieldSelectionState() { fieldSelectionState() = FieldSelectionState(); }

void ResetSamplingForNewTable() {
  FieldSelectionState& state = fieldSelectionState();
  if (state.ResetSamplingOnTableChoice) {
    DataSelection& s = dataSelection();
    s.SampleSize = -1;
    s.RandomSampling = false;
    s.Sampling = false;
  }
  state.ResetSamplingOnTableChoice = true;
}
