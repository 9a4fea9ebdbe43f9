#pragma once
// Stand-ins for what other parts of the workbench provide to the shell, each with the
// least behaviour the main window relies on. Each goes when its own code lands: delete
// it here and include the real header instead. A command whose window or routine is not
// built yet tells the user so (FeatureNotBuiltYet) and changes nothing.
#include "data/Connect.h"         // CloseDataConnection
#include "data/DataLoad.h"        // ShowLoadProgress
#include "data/SelectionsFile.h"  // SaveCurrentSelectionsToFile
#include "graphs/GraphState.h"
#include "graphs/XLGeneration.h"    // XLGeneration
#include "inspect/BatchRun.h"
#include "training/ClassifierControls.h"  // CheckFileName
#include "training/ErrorLabels.h"         // display_errors
#include "training/HiddenNeurons.h"       // CopyWeightsToBest
#include "training/NetworkEditing.h"      // UseBestTestWeights
#include "training/Evaluation.h"          // CalculateNetworkErrors, classifierSettings
#include "training/TrainingRanges.h"      // get_maxmin_train, ScaleNewData, KeepOutputMagnitudes
#include "training/TrainingSets.h"          // EqualiseSetSizes
#include "training/TrainingState.h"
#include "training/WeightsFile.h"         // WriteWeightsFile

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

// "<feature> is not built yet." with the information icon.
void FeatureNotBuiltYet(const QString& feature);

// --- Neural network training ---
// Every pattern not excluded trains; false (TrainingBlocked set) when none is left.
bool SetTrainingArrays();

// What the weights-file reader leaves for the loader of a resumed model: the file's
// classifier flag, whether it is an old file, and the open file's remaining items (the
// heading of the excluded-pattern list, its numbers and "END").
struct WeightsFileState {
  bool FileClassifier = false;
  bool LegacyModelFile = false;
  bool Open = false;
  QStringList RemainingItems;
  int NextItem = 0;
  // The next item; false at the end of the file.
  bool readItem(QString& item);
  void close() { Open = false; }
};
WeightsFileState& weightsFileState();


// The program's command line, every double quote removed and trimmed; "" when none.
QString GetCommandLineArgument();
// What GetCommandLineArgument reads: the arguments after the program name (set once by
// main(), and by tests).
void setCommandLineArguments(const QStringList& arguments);

// Reads a weights file into the model; false when it could not (report: it was an error).
bool ReadWeightsFile(const QString& path, bool& report);
bool ReadModelDescription(const QString& path, QString& description);
// Who reads a weights file; tests install one. Returns the previous.
using WeightsFileReader = std::function<bool(const QString& path, bool& report)>;
WeightsFileReader setWeightsFileReader(WeightsFileReader reader);
// Deletes the file when it exists; false after showing why it could not.
bool DeleteFileIfExists(const QString& path);

void AddExcludedPatternsBack();

// --- Training graphs ---
void PlotGraph();

// --- Batch runs ---
void RunBatchFile(const QString& path = QString());

// --- Classifier workbench ---
struct Workbench {
  bool WorkbenchOpen = false;
  QString WorkbenchCaption;
  int16_t AlgorithmCode = -1;
  bool BuildRunning = false;
  // Distinct values per input, counted again after every commit of the selection.
  std::vector<int32_t> NumericDistinctCount, SummaryDistinctCount;  // 0..LastInputIndex
  bool NumericDistinctReady = false, SummaryDistinctReady = false, TextDistinctReady = false;
};
Workbench& workbench();
