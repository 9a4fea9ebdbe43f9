#pragma once
// The classifier workbench's shared tables: one record for the whole run of the program,
// read and written directly by the workbench window, its builders, the code writers, the
// score monitor and the 3D viewer; the load and the data summary reset and fill its caches.
// Arrays start empty (every reader accepts that), flags false, texts empty. Per-input arrays
// are indexed like InputNames (from 0), per-marker arrays like MarkerNames (0..LastMarkerIndex).
#include "platform/VbArray.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>

// The algorithm code of a workbench window (its Algorithm property and AlgorithmCode).
enum AlgorithmKind : int32_t {
  kDataRecoding = -1,
  kLogisticRegression = 0,
  kNeuralNetwork = 1,
  kSupportVectorMachine = 2,
  kScorecardBuilder = 3,
  kVariableRanker = 4,
  kDecisionTree = 5,
  kBoostingNeural = 6,
  kDecisionForest = 7,
  kMars = 8,
};

struct Workbench {
  // Per marker: every non-empty value is a number; and whether that was tested yet.
  Array1<VbBool> MarkerNumeric;           // 0..LastMarkerIndex
  Array1<VbBool> MarkerNumericTested;     // 0..LastMarkerIndex
  // Distinct values per input: -1 when above the distinct limit.
  Array1<int32_t> NumericDistinctCount;   // 0..LastInputIndex
  // As the data summary counted them, without limit.
  Array1<int32_t> SummaryDistinctCount;   // 0..LastInputIndex
  Array1<int32_t> TextDistinctCount;      // per marker, -1 above the limit
  Array2<QString> TextDistinctValues;     // (1..limit, marker)
  Array2<int32_t> TextDistinctFreq;       // (1..limit, marker)
  Array2<double> NumericDistinctValues;   // (1..limit, input), ascending, normalised
  Array2<int32_t> NumericDistinctFreq;    // (1..limit, input)
  // The limits the numeric and text tables were counted with (0 not counted): a window
  // that needs a larger limit counts again.
  int32_t NumericDistinctLimit = 0;
  int32_t TextDistinctLimit = 0;
  bool NumericDistinctReady = false;
  bool SummaryDistinctReady = false;
  bool TextDistinctReady = false;

  // The recode table: one row per model variable, from 1.
  Array1<QString> RecodeName, RecodeSource, RecodeValue, RecodeCodeField, RecodeCodeValue, RecodeMedian;
  Array2<int32_t> RecodeIndex;            // (1..2, row): input position or -1, marker position or -1
  Array1<VbBool> InputHasMissing;         // 1..NumInputs

  // The last binning run, best information value first.
  Array1<QString> IVVarName;
  Array1<double> IVValue;
  Array1<double> IVMissingPercent;
  Array1<int16_t> IVCategorical;          // 1 binned as categorical, else 0
  Array1<int32_t> IVRecordCount;
  Array1<VbBool> IVInputCategorical;      // in the order of the names the run was given
  // One per entry of the binning run's selection list: selected for binning; resized with
  // its content kept from run to run.
  Array1<VbBool> IVBinFlag;

  // Hand-over with the interactive choice window: a name, "" none, "-" abandon, "--" terminal node.
  QString ChosenVariable;
  bool ManualChoiceFlag = false;
  bool LastChoice = false;

  // Candidates of one scorecard step, from 1.
  Array1<double> CandidateMIV;
  Array1<double> CandidateIV;
  Array1<QString> CandidateNames;
  Array1<int32_t> CandidateIndex;
  Array1<double> CandidateExplained;
  Array1<QString> StepVarNames;
  Array3<double> CandidateStats;          // (1..2 x bin limit, 1..4, categorical input)
  Array1<QString> ScorecardVars;

  // The data recoded for the binning learners; names numbered from 0.
  Array1<QString> RecodedVarNames;
  Array2<double> RecodedData;             // (1..PatternCount, 1..columns)

  // Word-processor report choices.
  Array1<VbBool> ReportSections;
  bool ReportCancelled = false;
  QString ReportFileType;                 // ".docx", ".rtf" or ""

  Array2<double> GiniProgress;            // (1..2 training/validation, step)
  bool RebuildScorecard = false;
  Array1<QString> KeepVarNames;
  Array1<QString> TreeNodeCounts;         // 0..24
  double ChosenVariableIV = 0.0;

  int32_t AlgorithmCode = 0;              // an AlgorithmKind
  QPointer<QObject> ClassifierForm;       // the Classifiers menu's instance
  QPointer<QObject> RecodingForm;         // the Data Recoding instance
  bool WorkbenchOpen = false;
  QString WorkbenchCaption;
  QString AlgorithmAboutText;
};

Workbench& workbench();
// A fresh record, for tests.
void resetWorkbench();

// The data summary's per-input counts (1..NumInputs) into SummaryDistinctCount, sized for
// the inputs 0..lastInput.
void StoreDistinctCounts(const Array1<int32_t>& counts, int32_t lastInput);
// Re-creates the per-marker flags all false for a new load (0..lastMarker).
void ResetMarkerFlags(int32_t lastMarker);
// Sizes the per-input distinct counts for new inputs and clears the three ready flags and
// the counted limits.
void ResetDistinctCaches(int32_t lastInput);
