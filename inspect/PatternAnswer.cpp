/*
 * Turns a loaded pattern's stored values into field-unit texts, runs such texts back through the
 * network, and records the range of values met in the data. PatternValueText supplies the texts
 * that ComputePatternAnswer parses and scales, so the two depend on the same missing text. The
 * ranges from ComputeSeenRanges have to be in place before a regression answer is computed,
 * because the answer is compared with them. The pattern set, network and evaluation are shared
 * objects, and computing an answer overwrites the evaluation's inputs, target and output.
 */
#include "inspect/PatternAnswer.h"

#include "data/PatternSet.h"
#include "inspect/QuerySetup.h"
#include "inspect/ResultsFile.h"
#include "platform/MsgBox.h"
#include "platform/NumberFormat.h"
#include "core/ProgramSettings.h"
#include "platform/modLocale.h"
#include "training/Evaluation.h"
#include "training/Network.h"

namespace {
// Lies outside the -1..1 scale, so it cannot clash with a value scaled within its field's range.
// Test for it before calling toField, which would turn it into an ordinary-looking number: -5 for
// a field of 0..10.
constexpr double kMissing = -2.0;

// Maps -1 to the field's minimum and 1 to its maximum; with a range of 10..110, 0 becomes 0.5 x
// 100 + 10 = 60.
double toField(double v, int column) {
  const PatternSet& p = patternSet();
  return (v + 1.0) / 2.0 * (p.FieldMax(column) - p.FieldMin(column)) + p.FieldMin(column);
}

const QString kMissingText = QStringLiteral("missing");
}  // namespace

QString FormatCellNumber(double value) { return FormatFiveDecimals(value); }

QString PatternValueText(int32_t pattern, int input) {
  const double v = patternSet().InputData(pattern, input);
  if (v == kMissing) return kMissingText;
  return FormatCellNumber(toField(v, input));
}

void ComputeSeenRanges() {
  PatternSet& p = patternSet();
  const bool classifier = classifierSettings().Classifier;
  const Evaluation& e = evaluation();
  for (int c = 1; c <= p.NumColumns; ++c) {
    bool first = true;
    for (int32_t r = 1; r <= p.PatternCount; ++r) {
      if (p.IsExcluded(r) != vbFalse) continue;
      double value;
      if (c < p.NumColumns) {
        if (p.InputData(r, c) == kMissing) continue;  // the missing code is no value seen
        value = toField(p.InputData(r, c), c);
      } else if (classifier) {
        value = e.ModelOutputs(r);
      } else {
        if (p.OutputData(r) == kMissing) continue;
        value = toField(p.OutputData(r), c);
      }
      // The first value replaces both bounds, whatever an earlier call left there. From then on
      // the minimum never exceeds the maximum, so a value can pass only one of them and the
      // else-if chain is enough.
      if (first) {
        p.PredictMin(c) = p.PredictMax(c) = value;
        first = false;
      } else if (value > p.PredictMax(c)) {
        p.PredictMax(c) = value;
      } else if (value < p.PredictMin(c)) {
        p.PredictMin(c) = value;
      }
    }
  }
}

PatternAnswer ComputePatternAnswer(int32_t pattern, const QStringList& valueTexts) {
  PatternSet& p = patternSet();
  Network& n = network();
  Evaluation& e = evaluation();
  const int inputs = p.NumInputs;
  if (e.PatternInputs.ubound() < n.BiasIndex) e.PatternInputs.redim(1, n.BiasIndex);
  for (int i = 1; i <= inputs; ++i) {
    // An input beyond the end of the list gets an empty text and does not count as missing.
    const QString text = i <= valueTexts.size() ? valueTexts.at(i - 1) : QString();
    const double x = text == kMissingText ? 0.0 : Val(text);
    const double range = p.FieldMax(i) - p.FieldMin(i);
    // A field of one value cannot be scaled; it sits at the middle of the scale.
    e.PatternInputs(i) = range > 0 ? ((x - p.FieldMin(i)) / range - 0.5) * 2.0 : 0.0;
  }
  e.PatternInputs(n.BiasIndex) = 1.0;
  e.PatternTarget = p.OutputData(pattern);
  CalcNetOnPatternInputs();

  PatternAnswer a;
  const int out = p.NumColumns;
  const double range = p.FieldMax(out) - p.FieldMin(out);
  // A missing input ran as a stand-in value: the parts of that answer are no record's.
  bool standIn = false;
  for (int i = 1; i <= inputs; ++i) standIn |= i <= valueTexts.size() && valueTexts.at(i - 1) == kMissingText;
  // The model's own answer in field units: the contributions' sum before each was rounded
  // for its cell (a sum of rounded texts carries their rounding and the binary noise of the
  // addition, 0.00547999999999993 for 0.00548).
  double sum = 0;
  for (int j = n.FirstHidden; j <= n.LastHidden; ++j) {
    // Only the bias unit carries the +1 and the field minimum, so the shares add up to the output
    // in field units. With range 100 and minimum 10, a bias product of 0.05 gives 1.05 / 2 x 100 +
    // 10 = 62.5.
    const double share = j < n.LastHidden ? n.WHO(j) * n.HiddenOutputs(j) / 2.0 * range
                                          : (n.WHO(j) * n.HiddenOutputs(j) + 1.0) / 2.0 * range + p.FieldMin(out);
    const QString text = FormatCellNumber(share);
    // A blank is still appended, which keeps list positions in step with the hidden units.
    a.contributions << (standIn ? QString() : text);
    sum += share;
  }
  const bool missingInputs = p.IsMissingInputs(pattern) != vbFalse;
  const bool missingOutput = p.IsMissingOutput(pattern) != vbFalse;
  a.model = missingInputs ? kMissingText : FormatCellNumber(sum);

  if (!classifierSettings().Classifier) {
    // Replaces the network-scale output, because the seen range is in field units; a classifier's
    // output stays as it was.
    e.NetOutput = (e.NetOutput + 1.0) / 2.0 * range + p.FieldMin(out);
    if (programSettings().ExtrapolationWarnings && !missingInputs) {
      if (e.NetOutput < p.PredictMin(out))
        ShowOKMessage(QStringLiteral("WARNING !!!! The predicted value is lower than has previously been experienced. TAKE CARE"));
      else if (e.NetOutput > p.PredictMax(out))
        ShowOKMessage(QStringLiteral("WARNING !!!! The predicted value is greater than has previously been experienced. TAKE CARE"));
    }
    if (!missingOutput) {
      e.PatternTarget = (e.PatternTarget + 1.0) / 2.0 * range + p.FieldMin(out);
      a.actual = formatFixed(e.PatternTarget, 4);
    } else {
      a.actual = kMissingText;
    }
    a.answer = missingInputs ? kMissingText : formatFixed(e.NetOutput, 4);
    // Subtracts the rounded texts so that the three cells agree: 65.4900 - 60.0000 = 5.4900.
    a.error = a.answer != kMissingText && a.actual != kMissingText ? formatFixed(Val(a.answer) - Val(a.actual), 4)
                                                                   : QStringLiteral("n/a");
    return a;
  }
  // The classifier rule of every window: above 0 is True, 0 and below False.
  const auto classText = [](double v) { return v > 0 ? QStringLiteral("True") : QStringLiteral("False"); };
  a.answer = missingInputs ? kMissingText : classText(e.NetOutput);
  a.actual = missingOutput ? kMissingText : classText(e.PatternTarget);
  if (a.answer == kMissingText || a.actual == kMissingText) a.error = QStringLiteral("n/a");
  else a.error = a.answer == a.actual ? QStringLiteral("no") : QStringLiteral("yes");
  return a;
}
