#pragma once
// The SVM run's working set, kept with its workbench window: the run, the importance table
// and the code writers all read it.
#include "workbench/svmtree/SvmOptions.h"

#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class formRarorOze;
struct ClassifierState;

struct SvmArrays {
  // Patterns x features, pattern index fastest.
  std::vector<double> SvmTrainInputs, SvmValidInputs;
  std::vector<double> SvmTrainTargets, SvmEngineTargets, SvmTrainOutputs;
  std::vector<double> SvmValidTargets, SvmValidOutputs;
  std::vector<int32_t> SvmTrainClass;
};

struct SvmWorkingSet {
  std::array<QString, 4> SvmFileNames;  // log, model, SAS cache, Visual Basic cache
  QString RunFolder;
  SvmOptionArrays Options;
  int32_t SvmTrainCount = 0, SvmFeatureCount = 0, SvmValidCount = 0;
  bool SvmHasValidation = false, SvmHasValidTargets = true;
  int32_t SvmStepEstimate = 0;
  int32_t ScoredTrainCount = 0;  // training patterns the engine wrote (K-fold: a multiple of K)
  bool Calibrated = false;
  bool EngineRunning = false;
  std::shared_ptr<SvmArrays> Arrays;
};
// The SVM run's record of this state (made on first use, lives as long as the state).
SvmWorkingSet& svmWorkingSet(ClassifierState& state);
