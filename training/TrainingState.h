#pragma once
// Where training stands: running or stopped, the epoch count, the epochs of the last
// improvements and the settings and counters of automatic exclusion and pruning.
#include <QString>
#include <cstdint>

struct TrainingState {
  bool TrainingStopped = true;   // no training runs
  bool TrainingAborted = false;  // the user accepted the too-little-data message
  int32_t Epoch = 0;             // completed blocks of ten passes
  QString IterationShown;        // a reopened model's iteration read-out as it was saved
  int32_t LastTrainImprovementEpoch = 0;
  int32_t LastTestImprovementEpoch = 0;

  bool AutoExclude = false;
  int32_t AutoExcludeEpochs = 0;  // 0 is read as 1
  int32_t AutoExcludeMax = 0;
  int32_t AutoExcludedCount = 0;
  int16_t AutoExcludeKind = 0;    // 0 worst absolute, 1 overestimates, 2 underestimates, 3 both ends

  bool AutoPrune = false;
  int32_t AutoPruneEpochs = 0;    // 0 is read as 1
  int32_t AutoPruneMax = 0;
  int32_t AutoPrunedCount = 0;
  bool PrunedThisEpoch = false;
};

TrainingState& trainingState();
void resetTrainingState();
