/*
 * Turns the last evaluation into label texts. display_errors takes a regression or a classifier
 * route, and only the classifier route goes on to the class breakdown. Numbers pass through
 * labelNumber for the user's decimal separator. The texts come from shared records, so an
 * evaluation must have run before a refresh can show new values.
 */
#include "training/ErrorLabels.h"

#include "data/PatternSet.h"
#include "platform/MsgBox.h"
#include "platform/NumberFormat.h"
#include "core/AppState.h"
#include "platform/modLocale.h"
#include "training/EvaluationState.h"
#include "training/TrainingSets.h"
#include "training/TrainingState.h"
#include "training/TrainingUi.h"

#include <QStringList>
#include <exception>

namespace {
// Remembers the warning between refreshes. It clears when a refresh no longer finds a one-class
// training set, or through resetErrorLabelMessages; without that reset, a second one-class data
// set straight after the first would give no warning.
bool oneClassShown = false;
const QString kNotAvailable = QStringLiteral("  N/A");

QString count(int64_t n) { return QString::number(n); }

void showClassBreakdown() {
  const Evaluation& e = evaluation();
  TrainingUi& ui = trainingUi();
  // Test counts need both the tick and evaluated test patterns; otherwise the training counts are
  // shown, even with the box ticked.
  const bool showTest = ui.isChecked(QStringLiteral("chkClassShowTestSetErrors")) && e.TestPatsEvaluated != 0;
  const int32_t t = showTest ? e.TrueCountTe : e.TrueCountTr;
  const int32_t f = showTest ? e.FalseCountTe : e.FalseCountTr;
  const int32_t ct = showTest ? e.CorrectTrueTe : e.CorrectTrueTr;
  const int32_t cf = showTest ? e.CorrectFalseTe : e.CorrectFalseTr;
  ui.setText(QStringLiteral("lblTotClass1"), count(t));
  ui.setText(QStringLiteral("lblTotClass2"), count(f));
  // Widened before adding, since two int32 counts of 2,000,000,000 would overflow as a 32-bit sum.
  ui.setText(QStringLiteral("lblTotTotal"), count(int64_t{f} + t));
  ui.setText(QStringLiteral("lblCorrectClass1"), count(ct));
  ui.setText(QStringLiteral("lblCorrectClass2"), count(cf));
  ui.setText(QStringLiteral("lblCorrectTotal"), count(int64_t{cf} + ct));

  // Shown once when the training set turns one-class, not on every refresh of the loop.
  const bool oneClass = !appState().PredictMode && (e.TrueCountTr == 0 || e.FalseCountTr == 0);
  if (!oneClass) {
    oneClassShown = false;
  } else if (!oneClassShown) {
    // Set before the box opens, so a refresh that runs while it is still open cannot raise a
    // second one.
    oneClassShown = true;
    MsgBox(QStringLiteral("Your training or test set only contains data of 1 class."), vbOKOnly);
  }

  const QString na = QStringLiteral("N/A");
  // An empty class shows N/A instead of dividing by zero; 45 right out of 60 shows 75.0.
  ui.setText(QStringLiteral("lblCorrectClass1Percent"), t < 1 ? na : labelNumber(100.0 * ct / t, 1));
  ui.setText(QStringLiteral("lblCorrectClass2Percent"), f < 1 ? na : labelNumber(100.0 * cf / f, 1));
  // An empty shown set has no share to show.
  const double all = static_cast<double>(f) + t;
  // This share is over all patterns, not the mean of the two class shares: 45 of 60 and 10 of 40
  // give 55.0, where the mean would be 50.0.
  ui.setText(QStringLiteral("lblPerTotal"), all < 1 ? na : labelNumber((static_cast<double>(cf) + ct) / all * 100.0, 1));
}
}  // namespace

// Formats with a point first and then swaps in the locale's separator, so 3.14159 at 2 decimals
// reads "3,14" where a comma is used. An empty separator leaves the point in place.
QString labelNumber(double value, int decimals) {
  QString text = formatFixed(value, decimals);
  const QString separator = GetLocaleString(LOCALE_SDECIMAL);
  if (!separator.isEmpty() && separator != QLatin1String(".")) text.replace(QLatin1Char('.'), separator);
  return text;
}

void resetErrorLabelMessages() { oneClassShown = false; }

void ShowLastImprovement() {
  const TrainingState& t = trainingState();
  QString text = QStringLiteral("Last TRAIN improvement at Epoch ") + QString::number(t.LastTrainImprovementEpoch);
  // Without evaluated test patterns the test epoch means nothing, so its line is left out.
  if (evaluation().TestPatsEvaluated > 0)
    text += QStringLiteral("\r\nLast TEST improvement at Epoch ") + QString::number(t.LastTestImprovementEpoch);
  trainingUi().setText(QStringLiteral("lblLastImprovement"), text);
}

void display_errors() {
  const Evaluation& e = evaluation();
  const ClassifierSettings& c = classifierSettings();
  const TrainingSets& sets = trainingSets();
  TrainingUi& ui = trainingUi();
  try {
    // The counts below are of the records used; the ones the network never sees are said.
    ui.setText(QStringLiteral("lblRecordsLeftOut"), recordsLeftOutText());
    if (!c.Classifier) {
      // No training pattern was evaluated (predict mode can have none): no error to show.
      if (c.ErrorBeingMininised == QLatin1String("NONE") || e.TrainPatsEvaluated == 0) {
        ui.setText(QStringLiteral("lblThisErrorTr"), kNotAvailable);
        ui.setText(QStringLiteral("lblBestErrorTr"), kNotAvailable);
      } else {
        ui.setText(QStringLiteral("lblBestErrorTr"), labelNumber(e.BestErrorTr, 10));
        // Shows ErrorTr, the latest evaluation's result, and not the ThisErrorTr that EndOfEpoch
        // keeps for its comparisons.
        ui.setText(QStringLiteral("lblThisErrorTr"), labelNumber(e.ErrorTr, 10));
      }
      // Regression shows the sizes of the pattern lists, while the classifier route below shows
      // how many patterns were evaluated.
      ui.setText(QStringLiteral("lblTrainPats"), count(sets.NumTrainPats));
      ui.setText(QStringLiteral("lblTestPats"), count(sets.NumTestPats));
      if (e.TestPatsEvaluated > 0) {
        ui.setText(QStringLiteral("lblThisErrorTe"), labelNumber(e.ErrorTe, 10));
        ui.setText(QStringLiteral("lblBestErrorTe"), labelNumber(e.BestErrorTe, 10));
      } else {
        ui.setText(QStringLiteral("lblThisErrorTe"), kNotAvailable);
        ui.setText(QStringLiteral("lblBestErrorTe"), kNotAvailable);
      }
      // Regression ends here, so the class breakdown labels keep their old texts.
      return;
    }
    // Costs are in percentage points, so 2 decimals are enough here, against 10 for regression
    // errors.
    ui.setText(QStringLiteral("lblBestErrorTr"), e.TrainPatsEvaluated == 0 ? kNotAvailable : labelNumber(e.BestErrorTr, 2));
    ui.setText(QStringLiteral("lblThisErrorTr"), e.TrainPatsEvaluated == 0 ? kNotAvailable : labelNumber(e.ErrorTr, 2));
    ui.setText(QStringLiteral("lblTrainPats"), count(e.TrainPatsEvaluated));
    ui.setText(QStringLiteral("lblTestPats"), count(e.TestPatsEvaluated));
    showClassBreakdown();
    if (e.TestPatsEvaluated > 0) {
      ui.setText(QStringLiteral("lblThisErrorTe"), labelNumber(e.ErrorTe, 2));
      ui.setText(QStringLiteral("lblBestErrorTe"), labelNumber(e.BestErrorTe, 2));
    } else {
      ui.setText(QStringLiteral("lblThisErrorTe"), kNotAvailable);
      ui.setText(QStringLiteral("lblBestErrorTe"), kNotAvailable);
    }
  } catch (const std::exception&) {
    // Labels set before the exception keep their new texts and the rest stay as they were; in
    // predict mode this passes without a message.
    if (!appState().PredictMode) MsgBox(QStringLiteral("error in sub - 'display_errors'"), vbOKOnly);
  }
}
