#pragma once
// Test support: the shared records a data load reads or fills, the training half's too,
// put back as at start-up so each test starts clean.
#include "data/ResetRecords_test.h"
#include "training/Evaluation.h"
#include "training/Network.h"
#include "training/TrainingSets.h"

inline void resetLoadRecords() {
  resetPatternSet();
  resetNetwork();
  resetEvaluation();
  resetAppState();
  resetDataSelection();
  resetConnectionState();
  resetTrainingSets();
  resetProgramSettings();
  classifierSettings() = ClassifierSettings();
}
