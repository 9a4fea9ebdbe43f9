#pragma once
// The batch run's state, read by the training code, the launcher and the data load.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <vector>

struct BatchRun {
  bool BatchRunning = false;       // a batch file is being run: no success message, no range warnings
  double BatchLearningRate = 0.7;
  int32_t BatchEpochs = 0;         // training stops once Epoch exceeds it
  QString BatchWeightsFile;
  bool BatchCancel = false;
  bool BatchErrorMeasureGiven = false;  // the batch line names its measure: a model file read keeps it
  bool ImportanceRunning = false;  // inputs are being scrambled: the evaluation skips its class checks

  // The accepted lines of the batch file, element k for the k-th (element 0 holds no model).
  // A measure is a measure name, or the number -1 for the one stored in the weights file.
  std::vector<QString> BatchFileList;
  std::vector<int32_t> BatchEpochList;
  std::vector<double> BatchRateList;
  std::vector<QVariant> BatchMeasureList;
};

BatchRun& batchRun();
void resetBatchRun();
