#pragma once
// One loaded pattern through the network for the weights viewer: its inputs in field
// units, the seen ranges that guard a regression answer, and the answer split into one
// contribution per hidden unit. Every number is written and read with "." as the point.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

// Five decimals, trailing zeros and then a bare "." dropped: 1.25, 2, 10, 0.
QString FormatCellNumber(double value);
// Input i of pattern p in field units, or "missing".
QString PatternValueText(int32_t pattern, int input);
// PredictMin/PredictMax of every column over the patterns that are not excluded: inputs and
// a regression output in field units, a classifier's output as the network gave it.
// Missing values take no part; a column with no value keeps what it held.
void ComputeSeenRanges();

struct PatternAnswer {
  QStringList contributions;  // hidden units FirstHidden..LastHidden (the bias unit last); blank with a missing input
  QString model, answer, actual, error;
};

// The pattern's answer from the value texts of inputs 1..NumInputs (as the viewer shows
// them). Writes the evaluation's pattern fields and the hidden outputs; a regression answer
// outside the seen range of the output is warned about once when warnings are on.
PatternAnswer ComputePatternAnswer(int32_t pattern, const QStringList& valueTexts);
