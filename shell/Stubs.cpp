#include "shell/Stubs.h"

#include "data/PatternSet.h"
#include "platform/MsgBox.h"
#include "shell/AppState.h"
#include "shell/Initial.h"
#include "training/Network.h"
#include "training/TrainingSets.h"

#include <QFile>
#include <QFileInfo>

namespace {
TrainingState training;
ClassifierSettings classifier;
ErrorState errors;
GraphState graph;
BatchRun batch;
Workbench bench;
WeightsFileState weightsFile;
QStringList& commandLine() {
  static QStringList arguments;
  return arguments;
}
WeightsFileReader& readerSlot() {
  static WeightsFileReader reader;
  return reader;
}
WeightsFileWriter& writerSlot() {
  static WeightsFileWriter writer;
  return writer;
}
}  // namespace

void FeatureNotBuiltYet(const QString& feature) {
  MsgBox(feature + QStringLiteral(" is not built yet."), vbInformation);
}

TrainingState& trainingState() { return training; }
ClassifierSettings& classifierSettings() { return classifier; }
ErrorState& errorState() { return errors; }
GraphState& graphState() { return graph; }
BatchRun& batchRun() { return batch; }
Workbench& workbench() { return bench; }
WeightsFileState& weightsFileState() { return weightsFile; }

bool WeightsFileState::readItem(QString& item) {
  if (!Open || NextItem >= RemainingItems.size()) return false;
  item = RemainingItems.at(NextItem++);
  return true;
}

void CopyWeightsToBest() {
  Network& n = network();
  for (Array2<double>* w : {&n.BestTrainWIH, &n.BestTrainClassWIH, &n.BestTestWIH, &n.BestTestClassWIH, &n.PrevWIH})
    *w = n.WIH;
  for (Array1<double>* v : {&n.BestTrainWHO, &n.BestTrainClassWHO, &n.BestTestWHO, &n.BestTestClassWHO, &n.PrevWHO})
    *v = n.WHO;
}

bool SetTrainingArrays() {
  TrainingSets& sets = trainingSets();
  PatternSet& p = patternSet();
  sets.OfferRecoding = false;
  sets.TrainingBlocked = false;
  sets.TrainPats.assign(1, 0);
  sets.TestPats.assign(1, 0);
  for (int32_t i = 1; i <= p.PatternCount; ++i) {
    const bool train = p.IsExcluded(i) == vbFalse;
    p.IsTrain(i) = train ? vbTrue : vbFalse;
    p.IsTest(i) = vbFalse;
    if (train) sets.TrainPats.push_back(i);
  }
  if (sets.TrainPats.size() > 1) sets.TrainPats.erase(sets.TrainPats.begin());
  else sets.TrainingBlocked = true;
  return !sets.TrainingBlocked;
}

QString GetCommandLineArgument() {
  QString text = commandLine().join(QLatin1Char(' '));
  text.remove(QLatin1Char('"'));
  return text.trimmed();
}

void setCommandLineArguments(const QStringList& arguments) { commandLine() = arguments; }

bool ReadWeightsFile(const QString& path, bool& report) {
  report = false;
  if (readerSlot()) return readerSlot()(path, report);
  FeatureNotBuiltYet(QStringLiteral("Opening a saved model"));
  return false;
}

bool ReadModelDescription(const QString&, QString& description) {
  description.clear();
  return false;
}

void WriteWeightsFile() {
  if (appState().ModelFile.isEmpty()) {
    SaveModelAs();
    return;
  }
  if (writerSlot()) writerSlot()();
  else FeatureNotBuiltYet(QStringLiteral("Saving a model"));
}

WeightsFileReader setWeightsFileReader(WeightsFileReader reader) {
  WeightsFileReader previous = std::move(readerSlot());
  readerSlot() = std::move(reader);
  return previous;
}

WeightsFileWriter setWeightsFileWriter(WeightsFileWriter writer) {
  WeightsFileWriter previous = std::move(writerSlot());
  writerSlot() = std::move(writer);
  return previous;
}

bool CheckFileName(const QString& path) {
  // Only the file's own name: folders such as a home folder with a dot stay usable.
  QString name = QFileInfo(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
  name.chop(4);
  if (!name.contains(QLatin1Char('.')) && !name.contains(QLatin1Char(','))) return false;
  MsgBox(path + QStringLiteral("\n\nInvalid File Name - it can't contain '.' or ',' "), vbCritical,
         QStringLiteral("Invalid File Name"));
  return true;
}

bool DeleteFileIfExists(const QString& path) {
  QFile file(path);
  if (!file.exists()) return true;
  if (file.remove()) return true;
  MsgBox(file.errorString(), vbOKOnly);
  return false;
}

void CalculateNetworkErrors() {}
void display_errors() {}
void get_maxmin_train() {}
void AddExcludedPatternsBack() { FeatureNotBuiltYet(QStringLiteral("Returning excluded patterns")); }
void UseBestTestWeights() {
  if (!trainingState().TrainingStopped) {
    ShowOKMessage(QStringLiteral("The network is currently being trained - stop the training!"));
    return;
  }
  FeatureNotBuiltYet(QStringLiteral("Best Test"));
}
void EqualiseSetSizes(bool) {}
void ScaleNewData() {}
void KeepOutputMagnitudes() {}

void PlotGraph() {}
void XLGeneration() { FeatureNotBuiltYet(QStringLiteral("The spreadsheet export of a graph")); }

void RunBatchFile(const QString&) { FeatureNotBuiltYet(QStringLiteral("Running a batch file")); }
