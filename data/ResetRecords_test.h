#pragma once
// Test support: the data records a load reads or fills, put back as at start-up so each
// test starts clean.
#include "data/Connect.h"
#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "core/AppState.h"
#include "core/ProgramSettings.h"

inline void resetDataLoadRecords() {
  resetPatternSet();
  resetAppState();
  resetDataSelection();
  resetConnectionState();
  resetProgramSettings();
}
