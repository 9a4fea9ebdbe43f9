#pragma once
// The records of the last evaluation and the classifier's settings, apart from the passes
// that fill them so that the network, the sets and the read-outs can use them without
// depending on the passes.
#include "platform/VbArray.h"

#include <QString>
#include <cstdint>

struct Evaluation {
  int32_t CurrentPattern = 0;
  Array1<double> PatternInputs;     // (1..BiasIndex), element BiasIndex = 1.0
  double PatternTarget = 0;
  double NetOutput = 0, NetError = 0, NetOutputTarget = 0;

  Array2<double> NeuronComponents;  // (0..PatternCount, FirstHidden..LastHidden)
  Array1<double> AddedComponents;   // (1..PatternCount)
  Array1<double> PatternErrors;     // (1..PatternCount)
  Array1<double> ModelOutputs;      // (1..PatternCount)

  double ErrorTr = 0, ErrorTe = 0;
  double ThisErrorTr = 0, ThisErrorTe = 0, BestErrorTr = 0, BestErrorTe = 0;
  int32_t TrainPatsEvaluated = 0, TestPatsEvaluated = 0;
  int32_t TrueCountTr = 0, FalseCountTr = 0, TrueCountTe = 0, FalseCountTe = 0;
  int32_t CorrectTrueTr = 0, CorrectFalseTr = 0, CorrectTrueTe = 0, CorrectFalseTe = 0;
  double DataTrueShare = 0, DataFalseShare = 0;
  bool AllTrainCorrect = false;
};

Evaluation& evaluation();
void resetEvaluation();

// The training patterns of one class, for balanced drawing: Patterns(1..Count).
struct ClassTrainList {
  Array1<int32_t> Patterns;
  int32_t Count = 0;
};

struct ClassifierSettings {
  bool Classifier = false;
  bool PotentialClassifier = false;
  bool ConsiderSetSize = false;
  bool EqualiseSetSizesOn = false;
  ClassTrainList ClassTrainLists[2];
  bool FileClassifier = false;
  bool ClassTrainAll = true;
  double IncorrectTrueCost = 1, IncorrectFalseCost = 1;
  double CorrectTrueCost = 0, CorrectFalseCost = 0;
  double TruePercent = 0.5, FalsePercent = 0.5;
  QString ErrorBeingMininised = QStringLiteral("RMS");  // an ErrorMeasure keyword
};

ClassifierSettings& classifierSettings();
void resetClassifierSettings();
