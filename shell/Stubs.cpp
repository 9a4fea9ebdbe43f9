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
}  // namespace

void FeatureNotBuiltYet(const QString& feature) {
  MsgBox(feature + QStringLiteral(" is not built yet."), vbInformation);
}

Workbench& workbench() { return bench; }
WeightsFileState& weightsFileState() { return weightsFile; }

bool WeightsFileState::readItem(QString& item) {
  if (!Open || NextItem >= RemainingItems.size()) return false;
  item = RemainingItems.at(NextItem++);
  return true;
}

bool SetTrainingArrays() {
  TrainingSets& sets = trainingSets();
  PatternSet& p = patternSet();
  sets.OfferRecoding = false;
  sets.TrainingBlocked = false;
  std::vector<int32_t> train;
  for (int32_t i = 1; i <= p.PatternCount; ++i) {
    const bool usable = p.IsExcluded(i) == vbFalse;
    p.IsTrain(i) = usable ? vbTrue : vbFalse;
    p.IsTest(i) = vbFalse;
    if (usable) train.push_back(i);
  }
  setPatternList(sets.TrainPats, sets.NumTrainPats, train.data(), static_cast<int32_t>(train.size()));
  setPatternList(sets.TestPats, sets.NumTestPats, nullptr, 0);
  sets.TrainingBlocked = train.empty();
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

WeightsFileReader setWeightsFileReader(WeightsFileReader reader) {
  WeightsFileReader previous = std::move(readerSlot());
  readerSlot() = std::move(reader);
  return previous;
}

bool DeleteFileIfExists(const QString& path) {
  QFile file(path);
  if (!file.exists()) return true;
  if (file.remove()) return true;
  MsgBox(file.errorString(), vbOKOnly);
  return false;
}

void AddExcludedPatternsBack() { FeatureNotBuiltYet(QStringLiteral("Returning excluded patterns")); }

void PlotGraph() {}

void RunBatchFile(const QString&) { FeatureNotBuiltYet(QStringLiteral("Running a batch file")); }
