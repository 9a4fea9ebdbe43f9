#pragma once
// One data load as the progress window runs it: count, numbering and sizing, the load
// query, the read, the training matrix, a fresh network and the train/test split. The
// caller reads LoadFailed and PatternCount afterwards.
#include <cstdint>

// Shows the load window modally; returns when the load has ended (read LoadFailed and
// PatternCount).
void ShowLoadProgress();

// loadDone is the progress window's LoadDone: true on entry means the load has already
// run and nothing happens; true on return in every case.
void runDataLoad(bool& loadDone);

// The training matrix from the read one (dllCreateData), in the program itself when the
// numeric library cannot be reached.
void createTrainingData(int32_t patterns, int32_t inputs, double* inputData, double* outputData, const double* raw);
