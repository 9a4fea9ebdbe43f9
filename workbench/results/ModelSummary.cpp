/*
 * Builds the text of a model's data summary and can later replace the Gini figures in a document
 * that holds it. The text consists of TAB-separated lines drawn from the shared data selection and
 * pattern set, the classifier's state and the filter passed in. For the scorecard builder and the
 * variable ranker it ends in a table that counts the flagged records of the training set and,
 * where there is one, the validation set. The later update finds that table by its exact heading
 * and row labels, so the wording used for writing and for searching must change together. A fixed
 * description of the logistic fit is supplied separately.
 */
#include "workbench/results/ModelSummary.h"

#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "platform/modLocale.h"
#include "platform/LineBreak.h"
#include "workbench/setup/ClassifierState.h"
#include "workbench/setup/Workbench.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <utility>

namespace {

// "##,##0": whole number with the user's thousands separator.
QString grouped(int32_t value) { return QLocale().toString(value); }
// Formats with a point first and then puts in the user's decimal sign, so the number of decimals
// does not depend on the locale.
QString fixed(double value, int decimals) { return withLocaleDecimal(QString::number(value, 'f', decimals)); }
// The general text of a number: up to 15 significant digits.
QString qtGeneral15(double value) { return withLocaleDecimal(QString::number(value, 'g', 15)); }

// Makes one table row: 30 true and 70 false records give the cells 100, 30, 70 and 30.0. The Gini
// must stay the last cell, because UpdateModelSummaryGinis replaces whatever follows the last TAB.
QString classRow(const ClassifierState& w, const QString& label, int16_t set, bool withGini, double gini) {
  int32_t count = 0, trues = 0, falses = 0;
  countSetClasses(w, set, count, trues, falses);
  // A set without records has no percentage. The exception passes through modelDataSummaryText, so
  // its caller gets no text at all.
  if (trues + falses == 0) throw std::runtime_error("Division by zero");
  QString row = label + kTab + grouped(count) + kTab + grouped(trues) + kTab + grouped(falses) + kTab +
                fixed(100.0 * trues / (trues + falses), 1);
  if (withGini) row += kTab + fixed(gini, 3);
  return row;
}
}  // namespace

// Set 1 reads the training flags and any other number the test flags. The counts are zeroed first,
// so an empty flag array gives three zeros, and count always equals the sum of the other two.
void countSetClasses(const ClassifierState& w, int16_t set, int32_t& count, int32_t& trueCount,
                     int32_t& falseCount) {
  count = trueCount = falseCount = 0;
  const PatternSet& p = patternSet();
  const Array2<int32_t>& flags = set == 1 ? w.SubPopTrainFlags : w.SubPopTestFlags;
  if (flags.empty()) return;
  for (int32_t record = 1; record <= p.PatternCount; ++record) {
    // Records beyond the end of the flag array count as not flagged. Only the first flag column is
    // read, whatever its lower bound is.
    if (record > flags.ubound(1) || flags(record, flags.lbound(2)) != 1) continue;
    ++count;
    // Only an output of exactly 1.0 is true; any other value counts as false.
    if (p.OutputData(record) == 1.0) ++trueCount;
    else ++falseCount;
  }
}

QString modelDataSummaryText(const ClassifierState& w, const SummaryFilter& filter) {
  const DataSelection& s = dataSelection();
  const PatternSet& p = patternSet();
  QString body = kCrLf + kCrLf + QStringLiteral("Generation Date:") + kCrLf + kTab +
                 QLocale().toString(QDateTime::currentDateTime(), QStringLiteral("dddd, d MMM yyyy, h:mm:ss AP"));
  body += kCrLf + kCrLf + QStringLiteral("Data Source:") + kCrLf + kTab + s.DataSource;
  body += kCrLf + kCrLf + QStringLiteral("Table:") + kCrLf + kTab + s.View;
  body += kCrLf + kCrLf + QStringLiteral("Target:") + kCrLf + kTab + s.OutputName;
  // The values shown for true and false are the largest and smallest of the target field, so a
  // target coded 0 and 1 prints True = 1 and False = 0.
  body += kCrLf + kTab + QStringLiteral("True  = ") + qtGeneral15(p.FieldMax(p.BiasIndex));
  body += kCrLf + kTab + QStringLiteral("False = ") + qtGeneral15(p.FieldMin(p.BiasIndex));
  body += kCrLf + kTab + QStringLiteral("Prob = count(True) / [count(True) + count(False)]");

  body += kCrLf + kCrLf;
  if (!filter.UseSubPop) {
    body += QStringLiteral("Filter:") + kCrLf + kTab + QStringLiteral("None");
  } else {
    body += (filter.IsValidation ? QStringLiteral("Validation Dataset Filter (the complement is the Training Dataset):")
                                 : QStringLiteral("Filter:")) +
            kCrLf;
    const QString joinWord = filter.Join == SubPopJoin::And ? QStringLiteral("AND") : QStringLiteral("OR");
    bool first = true;
    for (const SubPopCondition& c : filter.Conditions) {
      // The joining word gets a line of its own before each condition but the first, so two
      // conditions give three lines.
      if (!first) body += kTab + joinWord + kCrLf;
      first = false;
      body += kTab + c.field + kTab + c.equality + kTab + c.value + kCrLf;
    }
  }

  const int32_t code = workbench().AlgorithmCode;
  if (code == kScorecardBuilder || code == kVariableRanker) {
    const bool withGini = code == kScorecardBuilder;
    body += kCrLf + kCrLf + kCrLf + QStringLiteral("Set") + kTab + QStringLiteral("Patterns") + kTab +
            QStringLiteral("True") + kTab + QStringLiteral("False") + kTab + QStringLiteral("%True");
    if (withGini) body += kTab + QStringLiteral("Gini");
    body += kCrLf + classRow(w, QStringLiteral("Train"), 1, withGini, w.TrainGini);
    // Lets waiting events run between the two rows. Their handlers may change state, and the
    // validation row below reads the flags and the Gini afresh.
    QCoreApplication::processEvents();
    if (w.RandomTestShareOn || w.SubPopIsTestSet)
      body += kCrLf + classRow(w, QStringLiteral("Val"), 2, withGini, w.ValidationGini);
  }
  return body + kCrLf + kCrLf + kCrLf;
}

// Returns true if at least one figure was replaced. A ranker's summary has no Gini heading, so
// nothing is found there and the document stays as it is.
bool UpdateModelSummaryGinis(QTextDocument* document, const ClassifierState& w) {
  if (!document) return false;
  const QString head = QStringLiteral("Set") + kTab + QStringLiteral("Patterns") + kTab + QStringLiteral("True") + kTab +
                       QStringLiteral("False") + kTab + QStringLiteral("%True") + kTab + QStringLiteral("Gini");
  QTextBlock block = document->begin();
  while (block.isValid() && block.text() != head) block = block.next();
  if (!block.isValid()) return false;
  bool updated = false;
  // The rows must follow the heading directly, Train before Val. The loop ends at the first line
  // that does not fit, so a summary without a validation row still gets its training figure.
  for (const auto& [label, gini] : {std::pair{QStringLiteral("Train"), w.TrainGini}, std::pair{QStringLiteral("Val"), w.ValidationGini}}) {
    block = block.next();
    if (!block.isValid() || !block.text().startsWith(label + kTab)) break;
    const int cell = static_cast<int>(block.text().lastIndexOf(kTab)) + 1;
    QTextCursor cursor(block);
    cursor.setPosition(block.position() + cell);
    // Cursor positions count from the start of the document, hence the block's own position is
    // added. Keeping the anchor selects the old figure, and the insertion then replaces it in the
    // cell's existing character format.
    cursor.setPosition(block.position() + static_cast<int>(block.text().size()), QTextCursor::KeepAnchor);
    cursor.insertText(fixed(gini, 3), cursor.charFormat());
    updated = true;
  }
  return updated;
}

QString getIRLSDescription() {
  const QStringList lines = {
      QStringLiteral("A package for fitting linear logistic models by iteratively re-weighted"),
      QStringLiteral("least squares."),
      QString(),
      QStringLiteral("The model fitted is that the probability of a `success' is:"),
      QString(),
      QStringLiteral("P = 1 - 1 / [1 + exp(b0 + b1.X1 + b2.X2 + ... + bk.Xk)]"),
      QString(),
      QStringLiteral("  where X1, X2, ... , Xk are the predictor variables, and the coefficients b0, b1, b2, ..., bk "
                     "are to be determined."),
      QString(),
      QStringLiteral("N.B.1"),
      QStringLiteral("      The residual variance used to calculate the standard errors is the"),
      QStringLiteral("      larger of 1.0 and the residual variance from the weighted least"),
      QStringLiteral("      squares calculations, rather than the theoretical value of 1.0 for"),
      QStringLiteral("      a binomial distribution about the logistic curve."),
      QStringLiteral("      A poor fit of the logistic curve therefore gives much larger"),
      QStringLiteral("      standard errors."),
      QString(),
      QStringLiteral("N.B.2"),
      QStringLiteral("      The coefficients are based on normalised predictor variables."),
      QStringLiteral("      Use the generated code for the full equation."),
      QString(),
      QString(),
  };
  // Separators go only between items, so the two empty strings at the end leave two line breaks
  // after the last sentence.
  return lines.join(kCrLf);
}
