#pragma once
// Stand-ins for what other parts of the workbench provide to the shell, each with the
// least behaviour the main window relies on. Each goes when its own code lands: delete
// it here and include the real header instead. A command whose window or routine is not
// built yet tells the user so (FeatureNotBuiltYet) and changes nothing.
#include "data/Connect.h"         // CloseDataConnection
#include "data/DataLoad.h"        // ShowLoadProgress
#include "data/SelectionsFile.h"  // SaveCurrentSelectionsToFile
#include "training/GraphState.h"
#include "training/graphs/PlotGraph.h"       // PlotGraph
#include "training/graphs/XLGeneration.h"    // XLGeneration
#include "core/BatchRun.h"
#include "core/WindowRegistry.h"  // FeatureNotBuiltYet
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
