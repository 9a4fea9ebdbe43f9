#pragma once
// The SVM option page as values, turned into the engine's three option arrays; the step
// estimate of the progress bar. No widgets: the page copies its controls in and the cell
// texts back out, so every rule here is checked without a window.
#include <QString>

#include <array>
#include <cstdint>

// What the SVM option page shows when a build starts. List fields are item positions from 0.
struct SvmPageState {
  int tnorm = 2, kernel = 2, errEstimate = 0, foldType = 0, grid = 0, printout = 0;
  QString ramText = QStringLiteral("256");
  bool randomise = false, stratified = true, alphaNormalisation = false;
  bool aSearch = false, gSearch = false, pSearch = false;        // ticked
  bool aSearchShown = true, gSearchShown = false, pSearchShown = true;
  bool performModelSelection = false;
  // Cell texts; the reading writes back the value it used.
  QString tNN, nBit, polyDegree, kernelWidth, alphaUpper, confidence, testPercent, bootstrap, nFolds;
  std::array<QString, 9> optModel;
  // Set by the reading when the memory text was refused: the list must choose "256".
  bool ramReset = false;
};

struct SvmOptionArrays {
  // Element k of each array is index k - 1 here.
  std::array<int16_t, 8> integers{};
  std::array<int32_t, 25> longs{};
  std::array<double, 8> doubles{};
  int16_t integer(int k) const { return integers.at(k - 1); }
  int32_t longOption(int k) const { return longs.at(k - 1); }
  double doubleOption(int k) const { return doubles.at(k - 1); }
};

// A whole-number cell: a number (either separator) rounded half to even, or the default
// when it is none or lies outside [minimum, maximum]; the text becomes the value used.
int32_t readSvmIntegerText(QString& text, int32_t fallback, int32_t minimum, int32_t maximum);
// The same unrounded.
double readSvmDoubleText(QString& text, double fallback, double minimum, double maximum);
// A typed number with "." or ","; false when the text is none.
bool parseTypedNumber(const QString& text, double& value);

// The three arrays from the page and the split's counts. Cells are rewritten with what was
// used, the search grid's ranges repaired, ramReset set when the memory text was refused.
SvmOptionArrays gatherSvmOptionArrays(SvmPageState& page, int32_t trainCount, int32_t featureCount,
                                      int32_t validCount, bool hasValidation);

// Expected progress calls of the engine: capped at 5000 (an overflow too), never below
// patternCount.
int32_t svmStepEstimate(const SvmOptionArrays& options, int32_t patternCount);

// Training patterns the engine scores: under K-fold only the largest multiple of K.
int32_t svmScoredTrainCount(const SvmOptionArrays& options);
