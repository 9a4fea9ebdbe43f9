#pragma once
// What the batch runner and the variable-importance calculation tell the training code.
#include <QString>
#include <cstdint>

struct BatchRun {
  bool BatchRunning = false;       // a batch file is being run: no success message, no range warnings
  double BatchLearningRate = 0.7;
  int32_t BatchEpochs = 0;         // training stops once Epoch exceeds it
  QString BatchWeightsFile;
  bool BatchCancel = false;
  bool BatchErrorMeasureGiven = false;  // the batch line names its measure: a model file read keeps it
  bool ImportanceRunning = false;  // inputs are being scrambled: the evaluation skips its class checks
};

BatchRun& batchRun();
void resetBatchRun();
