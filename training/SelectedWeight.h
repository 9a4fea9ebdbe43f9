#pragma once
// The read-out of the connection under the mouse on the weights graph.
#include <cstdint>

// row 1..NumInputs an input, BiasIndex the bias, BiasIndex + 1 the output weight; hidden
// FirstHidden..LastHidden. Fills txtWeightName and txtWeightVal; a bad index ends quietly.
void ShowSelectedWeight(int16_t row, int16_t hidden);

// The connection shown, 0 and 0 when none; the weights graph's mouse handler sets them.
int16_t& selectedWeightRow();
int16_t& selectedWeightHidden();
