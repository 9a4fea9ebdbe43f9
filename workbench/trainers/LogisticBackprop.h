#pragma once
// The trainer shared by the BFGS and backpropagation logistic regressions and the one-layer
// network (its output recalibrated by a one-input logistic regression): the steps of one
// pass that are worth checking apart from the window, and the trainer's window-level state.
#include "platform/VbArray.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <exception>
#include <vector>

struct ClassifierState;

// The per-pass work arrays (n training, v validation patterns); erased after every pass.
struct BackpropWork {
  Array2<double> TrainMatrix, ValidMatrix;  // only with a validation set
  Array1<int32_t> TrainClass, TrainWeights;
  Array1<double> TrainTargets, ValidTargets, TrainScores, ValidScores;
  Array2<double> OutputColumn;              // raw network outputs, the calibration's input
};

// What the trainer keeps on the window between passes and for the code writers and the
// ensemble.
struct BackpropState {
  int32_t HiddenNeuronCount = 0;
  Array2<double> HiddenWeights;  // (0..VariableCount, 1..HiddenNeuronCount), row 0 the constant input
  Array1<double> OutputWeights;  // (0..HiddenNeuronCount), 0 the constant hidden unit
  QString FitWarning;
  Array2<float> MemberScores;    // (1..PatternTotal, 1..members), one column per ensemble member
  QString ImportanceText;
  BackpropWork Work;
  // The ensemble: member code per format (0..6) and member, the weights the combination
  // chose (a member above 0 is in the code) and their copy for the weighted average.
  std::vector<QStringList> MemberCode;  // [format][member - 1]
  Array1<double> MemberWeights, OptimisedWeights;
  Array1<double> ColumnGini;
  // The last pass's importance by scrambling, for the window's grid, and each result set's
  // Gini and RMS error for the report.
  struct ImportanceTable {
    Array1<QString> names;
    double baseTrain = 0.0, baseValid = 0.0;
    Array1<double> train, valid;
    bool twoSets = false;
    bool ready = false;
  } Importance;
  Array1<double> SetGini, SetRms;
  Array1<QString> ColumnNames;
  bool CodeForAllMembers = false;
  QString MemberTablePrefix = QStringLiteral("model");
};

// The trainer's record of this state (made on first use, lives as long as the state).
BackpropState& backpropState(ClassifierState& state);

// The error number a trainer's fault message shows: 7 out of memory, 9 a subscript out of
// range, 5 any other.
int TrainerErrorNumber(const std::exception& e);

// Frees the work arrays.
void EraseTrainerArrays(ClassifierState& state);

// Training patterns of a split: all of them at 100 %, else the nearest whole number, halves
// to the even neighbour.
int32_t TrainingPatternCount(int32_t patternTotal, int32_t trainPercent);

// The verdict on |validation Gini - training Gini|: above 0.15 suspicious, below 0.05
// excellent, else (both bounds included) reasonable.
QString GeneralisationVerdict(double trainGini, double validGini);
