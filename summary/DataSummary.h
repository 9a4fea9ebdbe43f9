#pragma once
// The field statistics of the loaded data and the correlations of its fields, computed
// once per data set through korLog and kept until new data is started (SummaryValid).
// The summary window shows them; the predictive power table and the classifier
// workbench read parts of them.
#include "platform/VbArray.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

struct DataSummary {
  // Per input 1..NumInputs, in normalised units.
  Array1<double> InputMaxima, InputMinima, InputMeans, InputStdDevs;
  Array1<double> InputCompleteCounts, InputMissingCounts, InputMissingPercents, InputCompletePercents;
  Array1<int32_t> DistinctCounts, ModeCounts;
  Array1<double> ModeValues, MedianValues;

  double OutputMaximum = 0, OutputMinimum = 0, OutputMean = 0, OutputStdDev = 0;
  double OutputCompleteCount = 0, OutputMissingCount = 0, OutputMissingPercent = 0, OutputCompletePercent = 0;
  int32_t OutputDistinctCount = 0, OutputModeCount = 0;
  double OutputModeValue = 0, OutputMedian = 0;

  // Which figures the last calculation delivered; the others are shown as "-".
  bool ExtremesComputed = false, MeansComputed = false;
  bool OutputExtremesComputed = false, OutputMeansComputed = false;
  bool DistinctComputed = false, OutputDistinctComputed = false;

  // |r| of each input pair (i < j, in pair order) and of each input with the output.
  Array1<double> InputPairCorrelations;  // 1..NumInputs x (NumInputs - 1) / 2
  Array1<double> OutputCorrelations;     // 1..NumInputs
};

DataSummary& dataSummary();
void resetDataSummary();

// Above this many records the distinct values, modes and medians are not computed: their
// routines sort every field with three work arrays as long as the records.
inline constexpr int32_t kDistinctRecordLimit = 5000000;

// The korLog routines the summary calls. The default set goes through numeric/facade;
// tests install their own to count calls or make a step fail.
struct SummaryRoutines {
  struct Column {
    double maximum = 0, minimum = 0, mean = 0, completeCount = 0, missingCount = 0, missingPercent = 0,
           completePercent = 0, stdDev = 0;
  };
  struct Distinct {
    int32_t distinctCount = 0, modeCount = 0;
    double mode = 0, median = 0;
  };
  // Matrices are nPatterns x nFields, pattern index fastest.
  std::function<std::vector<Column>(std::span<const double>, int32_t nPatterns, int32_t nFields)> maxMin, mean;
  std::function<Column(std::span<const double>)> maxMinOut, meanOut;
  std::function<std::vector<Distinct>(std::span<const double>, int32_t nPatterns, int32_t nFields)> distinct;
  std::function<Distinct(std::span<const double>)> distinctOut;
  // RSquaredF(..., column a, column b, -2, 1); a column above nFields is the output.
  std::function<double(std::span<const double>, std::span<const double>, int32_t nPatterns, int32_t nFields,
                       int32_t columnA, int32_t columnB)>
      rSquared;
};
// The loaded inputs' columns of InputData (bias column left out) and the output column,
// checked against PatternCount and NumInputs.
std::span<const double> loadedInputMatrix();
std::span<const double> loadedOutputColumn();

SummaryRoutines korLogSummaryRoutines();
SummaryRoutines& summaryRoutines();  // the set in use
void resetSummaryRoutines();

// What a long step shows while it runs; the window's progress frame implements it.
class SummaryProgress {
 public:
  virtual ~SummaryProgress() = default;
  virtual void showStep(const QString& caption) = 0;
  virtual void setRange(int32_t maximum) = 0;  // minimum 0
  virtual void setValue(int32_t value) = 0;
  virtual void yield() = 0;
};

// A step that failed: the step as the user knows it and the error's description.
struct SummaryFailure {
  QString step;         // "" when every step ran
  QString description;
  bool failed() const { return !step.isEmpty(); }
  // "Problem calculating <step>." and the description on a second line.
  QString message() const;
};

// Fills dataSummary()'s field statistics from patternSet(). Stops at the first failing
// step; the figures of the steps not run stay marked as not computed. Hands the distinct
// counts to the workbench after the distinct pass.
SummaryFailure CalculateFieldStatistics(SummaryProgress& progress);

// mode 1: InputPairCorrelations, mode 2: OutputCorrelations, each entry the square root
// of RSquaredF; the progress value counts the entries.
SummaryFailure CalculateCorrelations(int mode, SummaryProgress& progress);

// One row of a correlation table.
struct CorrelationEntry {
  QString first, second;
  double value = 0;
};
// mode 1: the input pairs (empty for one input); mode 2: the inputs against the output.
// Entries in pair order, then sorted by value: ascending keeps equal values in entry order,
// descending reverses them.
std::vector<CorrelationEntry> correlationEntries(int mode);
std::vector<CorrelationEntry> sortedCorrelations(std::vector<CorrelationEntry> entries, bool ascending);

// The fifteen cells of one summary row as the grid shows them; row NumInputs + 1 is the
// output. Undefined or uncomputed figures are "-"; a "Std_Dev" of an input without range
// is "".
struct SummaryRow {
  QString cells[15];
  bool modeDefined = true;  // "Mode Val" and "Mode %" hold numbers
};
SummaryRow summaryRow(int row);
QStringList summaryHeaders();
