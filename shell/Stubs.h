#pragma once
// Stand-ins for what other parts of the workbench provide to the shell, each with the
// least behaviour the main window relies on. Each goes when its own code lands: delete
// it here and include the real header instead. A command whose window or routine is not
// built yet tells the user so (FeatureNotBuiltYet) and changes nothing.
#include "data/Connect.h"         // CloseDataConnection
#include "data/DataLoad.h"        // ShowLoadProgress
#include "data/SelectionsFile.h"  // SaveCurrentSelectionsToFile
#include "graphs/GraphState.h"
#include "graphs/PlotGraph.h"       // PlotGraph
#include "graphs/XLGeneration.h"    // XLGeneration
#include "inspect/BatchRun.h"
#include "inspect/modRunBatchFile.h"  // RunBatchFile
#include "training/ClassifierControls.h"  // CheckFileName
#include "training/ErrorLabels.h"         // display_errors
#include "training/HiddenNeurons.h"       // CopyWeightsToBest
#include "training/NetworkEditing.h"      // UseBestTestWeights
#include "training/Evaluation.h"          // CalculateNetworkErrors, classifierSettings
#include "training/TrainingRanges.h"      // get_maxmin_train, ScaleNewData, KeepOutputMagnitudes
#include "training/TrainingSets.h"          // EqualiseSetSizes
#include "training/TrainingState.h"
#include "training/WeightsFile.h"         // WriteWeightsFile
#include "training/WeightsFileReader.h"   // ReadWeightsFile, ReadModelDescription, weightsFileState
#include "training/TrainingSplit.h"       // SetTrainingArrays, AddExcludedPatternsBack
#include "training/PublicFunctions.h"     // DeleteFileIfExists, GetCommandLineArgument
#include "platform/VbArray.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

// "<feature> is not built yet." with the information icon.
void FeatureNotBuiltYet(const QString& feature);


// --- Classifier workbench ---
struct Workbench {
  bool WorkbenchOpen = false;
  QString WorkbenchCaption;
  int16_t AlgorithmCode = -1;
  bool BuildRunning = false;
  // Distinct values per input, counted again after every commit of the selection.
  std::vector<int32_t> NumericDistinctCount, SummaryDistinctCount;  // 0..LastInputIndex
  bool NumericDistinctReady = false, SummaryDistinctReady = false, TextDistinctReady = false;
  // The distinct values (ascending; the missing code -2 is a value) and their record counts,
  // (1..limit, 0..LastInputIndex). A count of -1 means more values than the limit the
  // tables were counted with, so a window that needs a larger limit counts again.
  Array2<double> NumericDistinctValues;
  Array2<int32_t> NumericDistinctFreq;
  int32_t NumericDistinctLimit = 0;
  // The same for the marker fields, texts in order of first appearance (0..LastMarkerIndex).
  std::vector<int32_t> TextDistinctCount;
  Array2<QString> TextDistinctValues;
  Array2<int32_t> TextDistinctFreq;
  int32_t TextDistinctLimit = 0;
  // Every non-empty value of the marker is a number (false until the workbench tests it).
  std::vector<bool> MarkerAllNumeric;
};
Workbench& workbench();
