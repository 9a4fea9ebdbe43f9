#pragma once
// Test support: the shared records a data load reads or fills, put back as at start-up so
// each test starts clean.
#include "data/Connect.h"
#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "core/AppState.h"
#include "core/ProgramSettings.h"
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
