#pragma once
// What the workbench window shows for each algorithm, without the window: the names in
// its lists, its caption, model name, icon and description, the limits of its integer
// cells, and the limits read from the settings. The window applies these to its controls.
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

// The logistic regression's sub-algorithm (the list index of cmbWhichLogisticAlgorithm).
enum LogisticAlgorithm : int32_t { kLogisticNone = -1, kBfgs = 0, kBackprop = 1, kIterativeLeastSquares = 2 };

// "Logistic Regression" ... "Decision Forest"; "???" after "Unidentified Algorithm!".
QString GetAlgorithmName(int32_t code);
QString GetLogisticAlgorithmName(int32_t code);

struct AlgorithmTexts {
  QString caption;
  QString modelName;
  std::optional<int> icon;          // picture of the window's image list; none: unchanged
  std::optional<QString> aboutText;  // none: unchanged
};
AlgorithmTexts algorithmTexts(int32_t algorithm, int32_t logistic);

// One integer cell: its label, limits, spin step and starting value.
struct IntegerCell {
  QString label;
  int minimum = 1;
  int maximum = 1;
  int step = 1;
  int value = 1;
};
// vaSpreadMaxLogIter for the algorithm; none for the algorithms that leave it unchanged.
std::optional<IntegerCell> iterationCell(int32_t algorithm, int32_t logistic, int32_t inputCount);
// vaSpreadNumNeurons: hidden neurons or bins per variable; none for other algorithms.
std::optional<IntegerCell> neuronsCell(int32_t algorithm);
// vaSpreadVarRemoval.
IntegerCell removalCell();

// The distinct limit from the stored "ClassLimit" text: default 30, at least 2.
int32_t distinctLimitFromSetting(const QString& stored);
// The bin limit from the stored "MaxBins" text (a non-number counts as 30) and the record
// count: at least 2, at most a quarter of the records (halves to even).
int32_t binLimitFromSetting(const QString& stored, int32_t patternCount);

// The words after the validation share: what the share is used for.
QString validationShareCaption(bool ensemble, bool manualPSplineTicked, int32_t algorithm);

// One step of a progress bar that runs from minimum to maximum and starts again.
double nextProgressValue(double minimum, double maximum, double value);

// "Memory Available: Ram 12.34% : Page 100.00% : Virtual 99.00%" with the user's decimal
// separator; bold when any share is below 5 %.
QString memoryStatusText(double physical, double page, double virtualShare);
bool memoryStatusBold(double physical, double page, double virtualShare);
// "Elapsed Time: hh:mm:ss   ", hours shown modulo 24.
QString elapsedTimeText(int64_t elapsedSeconds);
// The seconds that panel shows: up to now while a build runs, up to its end once it has
// ended (an end before the start belongs to an earlier build, so the clock runs).
int64_t elapsedBuildSeconds(const QDateTime& start, const QDateTime& end, const QDateTime& now);
