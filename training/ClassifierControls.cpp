/*
 * Matches the training window's controls to the kind of model and the test set, and screens file
 * names. The two control functions read shared state and write only visibility, so call them again
 * whenever that state changes.
 */
#include "training/ClassifierControls.h"

#include "platform/MsgBox.h"
#include "core/AppState.h"
#include "training/Evaluation.h"
#include "training/TrainingSets.h"
#include "training/TrainingUi.h"

#include <algorithm>

void SetClassifierControls() {
  const bool classifier = classifierSettings().Classifier;
  TrainingUi& ui = trainingUi();
  if (!appState().PredictMode) ui.setVisible(QStringLiteral("btnAddLinear"), !classifier);
  for (const char* option : {"optGraph(0)", "optGraph(1)", "optGraph(10)", "optGraph(11)"})
    ui.setVisible(QLatin1String(option), !classifier);
  ui.setVisible(QStringLiteral("Frame2"), !classifier);
  ui.setVisible(QStringLiteral("FrameClassBreakdown"), classifier);
}

void SetTestSetErrorsOption() {
  trainingUi().setVisible(QStringLiteral("chkClassShowTestSetErrors"), trainingSets().NumTestPats >= 1);
}

bool CheckFileName(const QString& name) {
  bool& invalid = appState().InvalidFileName;
  // Cleared first, so an earlier refusal cannot outlast this check and the flag agrees with the
  // return value.
  invalid = false;
  // Only the file's own name counts: a folder such as "my.models" is a sound place to save.
  const int nameStart = static_cast<int>(std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')))) + 1;
  // The bound leaves out the last four characters: in "net.kwf" the dot at index 3 is not
  // examined, while "a.b.kwf" is refused for the dot at index 1.
  for (int i = nameStart; i < name.size() - 4; ++i) {
    const QChar c = name[i];
    if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
      invalid = true;
      MsgBox(QStringLiteral("Invalid File Name - it can't contain '.' or ',' \r\n\r\n") + name, vbCritical | vbOKOnly,
             QStringLiteral("Invalid File Name"));
      return true;
    }
  }
  return false;
}
