#pragma once
// The work after each block of ten training passes: evaluate, let automatic exclusion and
// pruning act, redraw every RedisplayInterval epochs, keep (or, for a regression network,
// fall back to) the best weights, refresh the labels and autosave.
void EndOfEpoch();
