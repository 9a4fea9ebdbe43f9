/*
 * Maps algorithm codes, stored settings text and measured values to the words and number limits
 * that a window can display. The algorithm code is the common key: algorithmTexts, iterationCell
 * and neuronsCell each pick their result by it, and the logistic code matters only when the
 * algorithm is logistic regression. An empty optional in a result tells the caller to leave that
 * control as it is. No state is kept between calls; the outside effects are the message box for an
 * unknown name code and the user's decimal separator, read while formatting percentages.
 * elapsedBuildSeconds yields the seconds that elapsedTimeText formats.
 */
#include "workbench/setup/AlgorithmSetup.h"

#include "platform/MsgBox.h"
#include "platform/Settings.h"
#include "platform/modLocale.h"
#include "workbench/setup/Workbench.h"
#include "platform/LineBreak.h"

#include <algorithm>
#include <cmath>

namespace {

// Shared default of both name lookups, so an unknown code shows the user a box and the caller
// still gets a printable text.
QString unidentified() {
  MsgBox(QStringLiteral("Unidentified Algorithm!"), vbOKOnly);
  return QStringLiteral("???");
}

// The settings never hold more than this many classes or bins.
constexpr int32_t kSettingCeiling = 1000;

QString percentText(double share) {
  // QString::number writes a point whatever the locale, which is why the replacement below finds
  // the one separator to change: 4.99 becomes "4.99", then "4,99" where the user's separator is a
  // comma.
  QString text = QString::number(share, 'f', 2);
  text.replace(QLatin1Char('.'), GetLocaleString(LOCALE_SDECIMAL));
  return text;
}
}  // namespace

// kDataRecoding has no case here, so asking for its name brings up the box, although
// algorithmTexts does have texts for it.
QString GetAlgorithmName(int32_t code) {
  switch (code) {
    case kLogisticRegression: return QStringLiteral("Logistic Regression");
    case kNeuralNetwork: return QStringLiteral("Neural Network");
    case kSupportVectorMachine: return QStringLiteral("Support Vector Machine");
    case kScorecardBuilder: return QStringLiteral("Scorecard Builder");
    case kVariableRanker: return QStringLiteral("Variable Ranker");
    case kDecisionTree: return QStringLiteral("Decision Tree");
    case kBoostingNeural: return QStringLiteral("Boosting Neural");
    case kDecisionForest: return QStringLiteral("Decision Forest");
    default: return unidentified();
  }
}

QString GetLogisticAlgorithmName(int32_t code) {
  switch (code) {
    case kBfgs: return QStringLiteral("BFGS");
    case kBackprop: return QStringLiteral("Backprop");
    case kIterativeLeastSquares: return QStringLiteral("Iterative Least Squares");
    default: return unidentified();
  }
}

// Unlike the name lookups this never shows a box: a code without a case gets the placeholder texts
// at the end. The logistic argument is ignored for the other algorithms.
AlgorithmTexts algorithmTexts(int32_t algorithm, int32_t logistic) {
  switch (algorithm) {
    case kDataRecoding:
      return {QStringLiteral("Data Recoder"), QStringLiteral("Korvalen_Transformed"), 6, std::nullopt};
    case kLogisticRegression:
      if (logistic == kIterativeLeastSquares)
        return {QStringLiteral("Logistic Regression"), QStringLiteral("Korvalen_Logistic_Tamsel"), 3,
                QStringLiteral("Logistic regression by iterative least squares, the Fisher scoring method of "
                               "P. McCullagh and J. A. Nelder (Generalized Linear Models).") +
                    kCrLf + kCrLf + QStringLiteral("https://en.wikipedia.org/wiki/Iteratively_reweighted_least_squares")};
      if (logistic == kBackprop)
        return {QStringLiteral("Logistic Regression"), QStringLiteral("Korvalen_Logistic_BP"), 3,
                QStringLiteral("Logistic regression trained with Back Propagation of Error.") + kCrLf +
                    QStringLiteral("This is the most memory efficient algorithm.")};
      if (logistic == kBfgs)
        return {QStringLiteral("Logistic Regression"), QStringLiteral("Korvalen_Logistic_BFGS"), 3,
                QStringLiteral("Logistic regression using the BFGS (Broyden-Fletcher-Goldfarb-Shanno) algorithm.") +
                    kCrLf + QStringLiteral("This algorithm can require a lot of memory.")};
      break;  // no sub-algorithm chosen: as an unknown code
    case kNeuralNetwork:
      return {QStringLiteral("Neural Network"), QStringLiteral("Korvalen_ProbNet"), 2,
              QStringLiteral("A neural network that estimates the probability that a pattern is a member of the class.")};
    case kSupportVectorMachine:
      return {QStringLiteral("Support Vector Machine"), QStringLiteral("Korvalen_cSVM"), 7,
              QStringLiteral("Support vector machine trained by sequential minimal optimisation, the method "
                             "published by John C. Platt.") +
                  kCrLf + kCrLf +
                  QStringLiteral("https://en.wikipedia.org/wiki/Sequential_minimal_optimization")};
    case kScorecardBuilder:
      return {QStringLiteral("Scorecard Builder"), QStringLiteral("Scorecard_Builder"), 4,
              QStringLiteral("Scorecard model builder.") + kCrLf + kCrLf +
                  QStringLiteral("Adds inputs one at a time based on the marginal information values. Model output is "
                                 "a probability and a calibrated score.")};
    case kVariableRanker:
      return {QStringLiteral("Variable Ranker"), QStringLiteral("Variable_Ranker"), 5,
              QStringLiteral("Varible Ranker.") + kCrLf +
                  QStringLiteral("Ranks variables individual ability to separate the classes.")};
    case kDecisionTree:
      return {QStringLiteral("Decision Tree"), QStringLiteral("Korvalen_Tree"), 1,
              QStringLiteral("Korvalen Decision Tree.") + kCrLf + kCrLf +
                  QStringLiteral("A Decision Tree utilising proprietary algorithm.")};
    case kBoostingNeural:
      return {QStringLiteral("Boosting Neural"), QStringLiteral("Korvalen_BoostingNeural"), std::nullopt,
              QStringLiteral("Boosting Neural Net")};
    default:
      break;
  }
  // Reached by unknown codes, by kDecisionForest, which has a name but no case above, and by
  // logistic regression without a sub-algorithm. The icon stays unchanged, but the description is
  // replaced.
  return {QStringLiteral("Yet to be implemented!"), QStringLiteral("Korvalen_Transformed"), std::nullopt,
          QStringLiteral("Hmm!")};
}

// The same cell serves different purposes, so label, range, step and start value must change
// together. inputCount is used by the scorecard builder only.
std::optional<IntegerCell> iterationCell(int32_t algorithm, int32_t logistic, int32_t inputCount) {
  const QString iterations = QStringLiteral("Maximum Iterations");
  switch (algorithm) {
    case kLogisticRegression:
      if (logistic == kIterativeLeastSquares) return IntegerCell{iterations, 1, 100, 1, 25};
      if (logistic == kBackprop) return IntegerCell{iterations, 1, 10000, 100, 100};
      if (logistic == kBfgs) return IntegerCell{iterations, 1, 100, 1, 50};
      return std::nullopt;
    case kNeuralNetwork:
      return IntegerCell{iterations, 1, 10000, 100, 100};
    case kScorecardBuilder:
      // The depth cannot exceed the number of inputs: 7 inputs give the range 1 to 7. With 0
      // inputs std::max keeps the maximum at 1, so it never falls below the minimum.
      return IntegerCell{QStringLiteral("Build Depth"), 1, std::max(1, inputCount), 1, 1};
    case kDecisionTree:
      return IntegerCell{QStringLiteral("Required cases for split to occur"), 1, 1000, 10, 100};
    default:
      return std::nullopt;
  }
}

std::optional<IntegerCell> neuronsCell(int32_t algorithm) {
  if (algorithm == kNeuralNetwork) return IntegerCell{QStringLiteral("Hidden Neurons"), 2, 10, 1, 2};
  if (algorithm == kScorecardBuilder || algorithm == kVariableRanker || algorithm == kDecisionTree)
    return IntegerCell{QStringLiteral("Bins per Variable"), 2, 50, 1, 20};
  return std::nullopt;
}

IntegerCell removalCell() { return IntegerCell{QStringLiteral("Remove per Pass"), 1, 1000, 1, 1}; }

int32_t distinctLimitFromSetting(const QString& stored) {
  bool ok = false;
  const qint64 whole = textToWhole(stored, &ok);
  // The clamp runs on the 64-bit value before the cast, so a huge stored number becomes 1000
  // instead of being cut to 32 bits. Text that is no number skips the clamp and takes 30.
  const int32_t limit = ok ? static_cast<int32_t>(std::clamp<qint64>(whole, 2, kSettingCeiling)) : 30;
  return std::max(limit, 2);
}

int32_t binLimitFromSetting(const QString& stored, int32_t patternCount) {
  bool ok = false;
  const qint64 whole = textToWhole(stored, &ok);
  int32_t limit = ok ? static_cast<int32_t>(std::clamp<qint64>(whole, 2, kSettingCeiling)) : 30;
  // Dividing by 4.0 keeps the fraction that the rounding needs: 150 records give 37.5 and then 38,
  // where integer division would give 37. The record count is applied after the stored limit and
  // can only lower it: a stored 40 stays 40 with 200 records.
  const double quarter = patternCount / 4.0;
  if (quarter < limit) limit = static_cast<int32_t>(std::nearbyint(quarter));  // halves to even
  return limit;
}

QString validationShareCaption(bool ensemble, bool manualPSplineTicked, int32_t algorithm) {
  const bool removal = algorithm == kLogisticRegression || algorithm == kNeuralNetwork;
  // Tested before the plain ensemble case, because a ticked box changes the wording for ensembles
  // too. Without an ensemble the tick counts only for logistic regression and the neural network;
  // for other algorithms it falls through to the independent set.
  if (manualPSplineTicked && (ensemble || removal)) return QStringLiteral("of patterns to exclude at each stage");
  if (ensemble) return QStringLiteral("of patterns to exclude in each model");
  return QStringLiteral("of patterns as an independent validation set");
}

double nextProgressValue(double minimum, double maximum, double value) {
  // The maximum itself is returned once before the restart: with 0 to 100, 99 gives 100 and 100
  // gives 0. A value already past the maximum also goes back to the minimum.
  return maximum > value ? value + 1 : minimum;
}

QString memoryStatusText(double physical, double page, double virtualShare) {
  return QStringLiteral("Memory Available: Ram ") + percentText(physical) + QStringLiteral("% : Page ") +
         percentText(page) + QStringLiteral("% : Virtual ") + percentText(virtualShare) + QStringLiteral("%");
}

bool memoryStatusBold(double physical, double page, double virtualShare) {
  // Compares the unrounded shares, so 4.999 is bold although memoryStatusText prints it as 5.00,
  // while exactly 5.0 is not.
  return physical < 5.0 || page < 5.0 || virtualShare < 5.0;
}

int64_t elapsedBuildSeconds(const QDateTime& start, const QDateTime& end, const QDateTime& now) {
  // An end equal to the start counts as ended and gives 0 seconds. A default QDateTime is invalid,
  // which is how a build that never ended is recognised. If the start is invalid, secsTo returns
  // 0.
  const bool ended = end.isValid() && start.isValid() && end >= start;
  return start.secsTo(ended ? end : now);
}

QString elapsedTimeText(int64_t elapsedSeconds) {
  // Negative input, such as a clock set back during a build, is raised to 0 first, since % would
  // keep the minus sign. 90000 seconds (25 hours) leave 3600, shown as 01:00:00. For 3725 the
  // parts are 3725 / 3600 = 1, 62 % 60 = 2 and 3725 % 60 = 5, so 01:02:05.
  const int64_t s = std::max<int64_t>(0, elapsedSeconds) % 86400;
  return QStringLiteral("Elapsed Time: ") + QStringLiteral("%1:%2:%3")
                                                .arg(s / 3600, 2, 10, QLatin1Char('0'))
                                                .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
                                                .arg(s % 60, 2, 10, QLatin1Char('0')) +
         QStringLiteral("   ");
}
