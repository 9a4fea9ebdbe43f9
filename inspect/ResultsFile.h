#pragma once
// The results file: one delimited line per loaded record of a chosen range (its number,
// actual and modelled output, error, inputs, hidden-neuron contributions, role, markers
// and strength), written from the current network. The results window sets the options;
// the writer runs without it.
#include "platform/VbArray.h"

#include <QString>
#include <cstdint>
#include <string>

struct ResultsOptions {
  int32_t StartPattern = 1, FinishPattern = 0;
  bool ShowInputs = false, ShowComponents = false;
  bool ShowActual = true, ShowModelled = true, ShowError = true;
  bool IncludeTrain = true, IncludeTest = true, IncludeExcluded = true;
  bool IncludeMissingInputs = true, IncludeMissingOutput = true;
  bool ShowMarkers = false, ShowStrength = false;
  QString ResultsFileName;
  bool PembraMode = false;
  bool NormaliseModelled = false;
  QString Delimiter = QStringLiteral(",");
};

// What the last evaluated record left, and the training output range.
struct ResultsWork {
  Array1<double> NeuronComponents;  // (FirstHidden..LastHidden)
  double ModelError = 0;
  Array1<VbBool> InputMissing;      // (1..BiasIndex)
  double TrainOutputMax = 0, TrainOutputMin = 0;
  bool TrainOutputFound = false;
};

ResultsOptions& resultsOptions();
ResultsWork& resultsWork();
void resetResults();

// Shown while the file is written; the window's progress bar implements it.
class ResultsProgress {
 public:
  virtual ~ResultsProgress() = default;
  virtual void setRange(int32_t maximum) = 0;  // runs from 1
  virtual void setValue(int32_t value) = 0;
};

// The value with five decimals, trailing zeros and then a bare "." removed ("3.14", "2").
QString FormatFiveDecimals(double value);
// The number FormatFiveDecimals writes, read back.
double RoundFiveDecimals(double value);

// "MissingInputs", "MissingOutput", "Excluded", "Test" or "Train", the first that applies.
QString PatternDataType(int32_t pattern);

void FindTrainOutputRange();
// One record through the network, left in the evaluation's current-pattern values and
// in resultsWork(), in field units for a regression network.
void EvaluatePattern(int32_t pattern);
// The header line, without its line end.
QString WriteResultsHeader();

// Why a delimiter cannot be used ("" when it can): empty, or holding "." or a double quote,
// which would make the numbers or the quoting unreadable.
QString DelimiterProblem(const QString& delimiter);

// Writes the whole file through a temporary name; true when it was written. A failure is
// shown in a message box and keeps any earlier file; "NO DATA WAS WRITTEN" is shown when no
// record passed the role options (the file then holds the header line).
bool WriteResultsFile(ResultsProgress* progress = nullptr);

// A field as it goes into the file: quoted with doubled quotes when it holds the
// delimiter, a double quote or a line break, else unchanged.
std::string QuoteField(const std::string& field, const std::string& delimiter);
