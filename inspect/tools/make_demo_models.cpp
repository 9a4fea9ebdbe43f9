// Makes the demo models of the credit table and the batch file that retrains them:
//   make_demo_models DEMOS_FOLDER
// Each model is the credit table loaded through the program's own load with a fixed seed,
// its fresh network saved by the program's own weights-file writer, and its selection
// saved as a selections file. Paths inside the files are relative to the demos folder, so
// the files work wherever the folder is. See demos/README.md.
#include "data/Connect.h"
#include "data/DataLoad.h"
#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "data/SelectionCommit.h"
#include "data/SelectionsFile.h"
#include "training/GraphState.h"
#include "core/BatchRun.h"
#include "inspect/modRunBatchFile.h"
#include "platform/Settings.h"
#include "core/AppState.h"
#include "core/ProgramRandom.h"
#include "core/ProgramSettings.h"
#include "training/WeightsFileReader.h"
#include "training/Evaluation.h"
#include "training/Network.h"
#include "training/TrainingSets.h"
#include "training/TrainingState.h"
#include "training/WeightsFile.h"
#include "training/TrainingLoad.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>

namespace {
struct DemoModel {
  const char* name;
  QStringList inputs;
  int16_t hiddenCount;  // computing neurons + 1
  int32_t epochs;
  const char* learningRate;
  const char* measure;
  const char* description;
};

bool make(const DemoModel& m, uint64_t seed) {
  resetPatternSet();
  resetNetwork();
  resetEvaluation();
  resetClassifierSettings();
  resetTrainingSets();
  resetTrainingState();
  resetAppState();
  resetDataSelection();
  resetConnectionState();
  resetProgramSettings();
  resetBatchRun();
  graphState() = GraphState();
  weightsFileState() = WeightsFileState();
  RandomizeSeed(seed);

  QString source = QStringLiteral("./credit.csv");
  dataSelection().DataSource = source;
  OpenDataConnection(source);
  if (!connectionState().DataConnection) return false;
  network().HiddenCount = m.hiddenCount;
  FieldSelectionLists lists;
  lists.table = QStringLiteral("credit.csv");
  lists.inputs = m.inputs;
  lists.outputs = {QStringLiteral("Bad")};
  if (!SetCriteria(lists)) return false;
  bool done = false;
  installLoadJob(&trainingLoadJob());
  runDataLoad(done);
  if (!done || patternSet().LoadFailed || patternSet().PatternCount <= 0) return false;
  // One in five patterns tests, drawn again whenever the model is opened.
  TrainingSets& sets = trainingSets();
  sets.TrainPatsSelection = 1;
  sets.RandomTrainPercent = 80;
  classifierSettings().ErrorBeingMininised = QStringLiteral("RMS");
  AppState& app = appState();
  app.ModelFile = QStringLiteral("credit_%1.kwf").arg(QString::fromLatin1(m.name));
  app.ModelDescription = QString::fromLatin1(m.description);
  app.ModelChanged = true;
  WriteWeightsFile();
  if (app.ModelChanged) return false;
  QString error;
  if (!writeSelectionsFile(QStringLiteral("credit_%1.ksf").arg(QString::fromLatin1(m.name)), dataSelection(), &error)) {
    std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
    return false;
  }
  CloseDataConnection();
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc != 2 || !QDir::setCurrent(QString::fromLocal8Bit(argv[1]))) {
    std::fprintf(stderr, "usage: make_demo_models DEMOS_FOLDER\n");
    return 2;
  }
  // The load remembers its data set in the settings: keep the user's own out of it.
  QTemporaryDir settings;
  setSettingsFolder(settings.path());
  const DemoModel models[] = {
      {"nn3", {"Age", "Income", "DelinquentPayments", "CreditCards", "ShoeSize"}, 4, 30, "0.1", "-1",
       "Demo: three hidden neurons on five inputs of the credit table."},
      {"nn2", {"Age", "YearsAtAddress", "DelinquentPayments", "LoanAmount", "ShoeSize"}, 3, 20, "0.2", "RMS",
       "Demo: two hidden neurons on five inputs of the credit table."},
  };
  QString batch = QStringLiteral("Korvalen Batch File:\r\n");
  uint64_t seed = 20261215;
  for (const DemoModel& m : models) {
    if (!make(m, seed++)) {
      std::fprintf(stderr, "could not make the model %s\n", m.name);
      return 1;
    }
    batch += QStringLiteral("1\tcredit_%1.kwf\t%2\t%3\t%4\r\n")
                 .arg(QString::fromLatin1(m.name))
                 .arg(m.epochs)
                 .arg(QString::fromLatin1(m.learningRate), QString::fromLatin1(m.measure));
    std::printf("wrote credit_%s.kwf and credit_%s.ksf\n", m.name, m.name);
  }
  if (!WriteTextFile(batch, QStringLiteral("credit.kbf"))) return 1;
  std::printf("wrote credit.kbf\n");
  return 0;
}
