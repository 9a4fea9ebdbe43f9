#pragma once
// Stand-ins for what other parts of the workbench provide to the shell, each with the
// least behaviour the main window relies on. Each goes when its own code lands: delete
// it here and include the real header instead. A command whose window or routine is not
// built yet tells the user so (FeatureNotBuiltYet) and changes nothing.
#include "data/Connect.h"         // CloseDataConnection
#include "data/DataLoad.h"        // ShowLoadProgress
#include "data/SelectionsFile.h"  // SaveCurrentSelectionsToFile

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

// "<feature> is not built yet." with the information icon.
void FeatureNotBuiltYet(const QString& feature);

// --- Neural network training ---
struct TrainingState {
  bool TrainingStopped = true;  // no training runs
  bool AutoExclude = false;
  bool AutoPrune = false;
};
TrainingState& trainingState();

struct ClassifierSettings {
  bool ClassTrainAll = true;
  bool Classifier = true;
  bool ConsiderSetSize = true;
  bool EqualiseSetSizesOn = true;
  bool PotentialClassifier = false;  // the loaded output holds two values only
  // Costs and class shares the data load resets for a new network.
  double IncorrectTrueCost = 1, IncorrectFalseCost = 1, CorrectTrueCost = 0, CorrectFalseCost = 0;
  double TruePercent = 0.5, FalsePercent = 0.5;
};
ClassifierSettings& classifierSettings();

// The current weights into the best and step stores.
void CopyWeightsToBest();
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

// The errors of the last evaluation.
struct ErrorState {
  double ErrorTr = 0, ErrorTe = 0, ThisErrorTr = 0, ThisErrorTe = 0, BestErrorTr = 0, BestErrorTe = 0;
  int32_t TrainPatsEvaluated = 0;
};
ErrorState& errorState();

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
// Writes the current model to ModelFile (SaveModelAs first when there is none).
void WriteWeightsFile();
// Who writes the model once a file is named; tests install one. Returns the previous.
using WeightsFileWriter = std::function<void()>;
WeightsFileWriter setWeightsFileWriter(WeightsFileWriter writer);
// True (after its message) when the file's own name holds "." or "," before its last
// four characters. The folders may hold either.
bool CheckFileName(const QString& path);
// Deletes the file when it exists; false after showing why it could not.
bool DeleteFileIfExists(const QString& path);

void CalculateNetworkErrors();
void display_errors();
void get_maxmin_train();
void AddExcludedPatternsBack();
void UseBestTestWeights();
void EqualiseSetSizes(bool showMessage);
void ScaleNewData();
void KeepOutputMagnitudes();

// --- Training graphs ---
struct GraphState {
  bool XLExportMode = false;
  int16_t XY1SelectMode = 0;  // 0 cancel, 1 exclude, 2 include
  int32_t ZoomFrom = 1, ZoomTo = 0;  // shown pattern range
};
GraphState& graphState();
void PlotGraph();
void XLGeneration();

// --- Batch runs ---
struct BatchRun {
  bool BatchRunning = false;
  QString BatchWeightsFile;
  bool BatchCancel = false;
  double BatchLearningRate = 0;
  int32_t BatchEpochs = 0;
};
BatchRun& batchRun();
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
