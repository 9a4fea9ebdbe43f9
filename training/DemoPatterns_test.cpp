// Fixture code shared by the training engine's tests (no tests here).
#include "training/testing/DemoPatterns.h"

#include "data/Connect.h"
#include "data/DataLoad.h"
#include "data/DataSelection.h"
#include "data/LoadProgress.h"
#include "data/PatternSet.h"
#include "data/SelectionCommit.h"
#include "core/BatchRun.h"
#include "core/AppState.h"
#include "core/ProgramRandom.h"
#include "core/ProgramSettings.h"
#include "training/ErrorLabels.h"
#include "training/Evaluation.h"
#include "training/GraphState.h"
#include "training/HiddenNeurons.h"
#include "training/Network.h"
#include "training/TrainingSets.h"
#include "training/TrainingState.h"
#include "training/WeightsFileReader.h"
#include "platform/testing/Responders.h"
#include "training/TrainingLoad.h"

#include <QDir>
#include <QFile>
#include <QTextStream>
#include <cmath>
#include <stdexcept>
#include <vector>
#include "platform/testing/Demos.h"

// Tests share these global records, so each is put back to keep one test's state out of the next.
// The window pointer is cleared too, because the recording window belongs to a test fixture and is
// destroyed with it.
void resetTrainingRecords() {
  resetPatternSet();
  resetNetwork();
  resetEvaluation();
  resetClassifierSettings();
  resetTrainingSets();
  resetTrainingState();
  resetGraphState();
  resetAppState();
  resetDataSelection();
  resetBatchRun();
  resetProgramSettings();
  resetEvaluationMessages();
  resetErrorLabelMessages();
  setTrainingUi(nullptr);
}

// Fills the shared records straight from a demo table, without the loader: read, size, scale,
// split, seed the weights, then score them. The window is registered by address, so it must
// outlive its use or be detached by resetTrainingRecords.
void loadDemoPatterns(const DemoOptions& o, RecordingTrainingUi& ui) {
  resetTrainingRecords();
  setTrainingUi(&ui);
  QFile file(demoFile(o.file));
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) throw std::runtime_error("demo table missing");
  QTextStream in(&file);
  const QStringList header = in.readLine().split(QLatin1Char(','));
  std::vector<int> columns;
  // An unknown name gives -1, which the check below turns into an exception. The output column
  // goes in last, so row[NumInputs] is the target value.
  for (const QString& name : o.inputs) columns.push_back(static_cast<int>(header.indexOf(name)));
  columns.push_back(static_cast<int>(header.indexOf(o.output)));
  for (int c : columns)
    if (c < 0) throw std::runtime_error("demo column missing");
  std::vector<std::vector<double>> rows;
  while (!in.atEnd()) {
    const QStringList cells = in.readLine().split(QLatin1Char(','));
    // Short lines, such as a blank one at the end, are skipped and do not count towards
    // maxPatterns.
    if (cells.size() < header.size()) continue;
    std::vector<double> row;
    for (int c : columns) row.push_back(cells[c].toDouble());
    rows.push_back(row);
    if (o.maxPatterns > 0 && static_cast<int>(rows.size()) == o.maxPatterns) break;
  }

  PatternSet& p = patternSet();
  Network& n = network();
  // These counts are set before the numbering and sizing calls, which are not given them as
  // arguments. NumColumns, BiasIndex and the hidden range are read only after those calls.
  p.NumInputs = static_cast<int16_t>(o.inputs.size());
  p.PatternCount = static_cast<int32_t>(rows.size());
  n.HiddenCount = o.hiddenCount;
  installLoadJob(&trainingLoadJob());
  SetColumnNumbering();
  appState().NewNetwork = true;
  if (!dimensionPatternArrays(nullptr)) throw std::runtime_error("sizing failed");
  DimensionNetworkArrays(0);
  // Columns count from 1 and row cells from 0, hence c - 1. The first row seeds both bounds, so
  // the table must hold at least one complete row.
  for (int c = 1; c <= p.NumColumns; ++c) {
    double lo = rows[0][c - 1], hi = lo;
    for (const auto& row : rows) {
      lo = std::min(lo, row[c - 1]);
      hi = std::max(hi, row[c - 1]);
    }
    p.FieldMin(c) = lo;
    p.FieldMax(c) = hi;
  }
  for (int32_t i = 1; i <= p.PatternCount; ++i) {
    const auto& row = rows[i - 1];
    // Scaling uses the range of all rows read, test patterns included, so both sets share one
    // scale.
    for (int c = 1; c <= p.NumInputs; ++c) p.InputData(i, c) = scaleToUnit(row[c - 1], p.FieldMin(c), p.FieldMax(c));
    // A constant input of 1 makes the bias weight a plain offset in every hidden sum.
    p.InputData(i, p.BiasIndex) = 1.0;
    p.OutputData(i) = scaleToUnit(row[p.NumInputs], p.FieldMin(p.NumColumns), p.FieldMax(p.NumColumns));
  }

  DataSelection& sel = dataSelection();
  sel.DataSource = QStringLiteral("demos/") + o.file;
  sel.View = o.file;
  sel.InputNames = o.inputs;
  sel.InputColumns = o.inputs;
  sel.LastInputIndex = static_cast<int32_t>(o.inputs.size()) - 1;
  sel.OutputName = o.output;

  std::vector<int32_t> train, test;
  for (int32_t i = 1; i <= p.PatternCount; ++i) {
    // With testEvery 5, patterns 5, 10, 15 and so on go to the test set, 80 out of 400. With 0,
    // every pattern trains.
    const bool isTest = o.testEvery > 0 && i % o.testEvery == 0;
    (isTest ? test : train).push_back(i);
    (isTest ? p.IsTest : p.IsTrain)(i) = vbTrue;
  }
  TrainingSets& sets = trainingSets();
  setPatternList(sets.TrainPats, sets.NumTrainPats, train.data(), static_cast<int32_t>(train.size()));
  setPatternList(sets.TestPats, sets.NumTestPats, test.data(), static_cast<int32_t>(test.size()));
  for (int c = 1; c <= p.NumColumns; ++c) {
    p.TrainMax(c) = 1.0;
    p.TrainMin(c) = -1.0;
  }

  ClassifierSettings& cs = classifierSettings();
  cs.Classifier = o.classifier;
  cs.PotentialClassifier = o.classifier;
  // Seeding right before the weights are drawn gives each run the same starting network, so the
  // tests' error limits stay repeatable.
  RandomizeSeed(kTrainingTestSeed);
  RandomiseWeights(n.FirstHidden, n.LastHidden, n.BiasIndex, n.WIH, n.WHO);
  graphState().ZoomFrom = 1;
  graphState().ZoomTo = p.PatternCount;
  ui.setText(QStringLiteral("txtALR"), QStringLiteral("0.7"));
  n.LearningRateWIH = 0.7;
  n.LearningRateWHO = 0.07;
  // The starting weights and their errors become the first best, so the first EndOfEpoch compares
  // with a real score instead of a reset value.
  CopyWeightsToBest();
  CalculateNetworkErrors();
  Evaluation& e = evaluation();
  e.ThisErrorTr = e.BestErrorTr = e.ErrorTr;
  e.ThisErrorTe = e.BestErrorTe = e.ErrorTe;
}

// A plain forward pass that changes no record, against which tests can check the engine's
// evaluation. Results stay in scaled units, with pattern i at index i - 1.
std::vector<double> networkOutputs() {
  const Network& n = network();
  const PatternSet& p = patternSet();
  std::vector<double> out;
  for (int32_t i = 1; i <= p.PatternCount; ++i) {
    double sum = 0;
    // The last hidden index is the output bias: it has no input sum, and its WHO weight is added
    // unchanged after the loop.
    for (int k = n.FirstHidden; k <= n.LastHidden - 1; ++k) {
      double s = 0;
      for (int r = 1; r <= n.BiasIndex; ++r) s += p.InputData(i, r) * n.WIH(r, k);
      // Linear neurons pass their sum through. For the others the cut at 20 loses nothing, as
      // tanh(20) already rounds to 1 in a double.
      const double h = n.LinearFlags(k) != 0 ? s : (s > 20 ? 1 : s < -20 ? -1 : std::tanh(s));
      sum += n.WHO(k) * h;
    }
    out.push_back(sum + n.WHO(n.LastHidden));
  }
  return out;
}

namespace {
// Lets the real loader run without a window by ignoring every progress and menu call.
class SilentProgress : public LoadProgress {
 public:
  void showStep(const QString&) override {}
  void setProgressMaximum(int32_t) override {}
  void setProgressValue(int32_t) override {}
  void yield() override {}
  void setMenuEnabled(const QString&, bool) override {}
  void setMenuChecked(const QString&, bool) override {}
  void enableToolbar() override {}
};
}  // namespace

// Takes the full route of copy, connect, select and load. An empty result means success; otherwise
// the text names the step that stopped.
QString loadHousingThroughTheLoader(const QString& folder) {
  resetTrainingRecords();
  // These two states are not covered by resetTrainingRecords.
  resetConnectionState();
  weightsFileState() = WeightsFileState();
  RandomizeSeed(kTrainingTestSeed);
  const QString table = QDir(folder).filePath(QStringLiteral("housing.csv"));
  // QFile::copy never overwrites, so the folder must not already hold a housing.csv.
  if (!QFile::copy(demoFile(QStringLiteral("housing.csv")), table))
    return QStringLiteral("demos/housing.csv cannot be copied");
  // Created before the connection is opened, so that prompts from the later steps can be quoted in
  // the failure texts.
  ScopedMsgBoxResponder boxes;
  QString source = table;
  dataSelection().DataSource = source;
  OpenDataConnection(source);
  FieldSelectionLists lists;
  lists.table = QStringLiteral("housing.csv");
  lists.inputs = QStringList{QStringLiteral("FloorArea"), QStringLiteral("Bedrooms"), QStringLiteral("AgeYears")};
  lists.outputs = QStringList{QStringLiteral("Price")};
  if (!SetCriteria(lists)) return QStringLiteral("selection refused: ") + boxes.prompts().join(QLatin1Char('|'));
  if (!runQuietLoad()) return QStringLiteral("load failed: ") + boxes.prompts().join(QLatin1Char('|'));
  return QString();
}

bool runQuietLoad() {
  SilentProgress progress;
  // Declared after progress and therefore destroyed before it, so the scope ends while the object
  // it points to still exists.
  ScopedLoadProgress scoped(&progress);
  bool done = false;
  installLoadJob(&trainingLoadJob());
  runDataLoad(done);
  // Finishing is not enough: a load marked as failed or one that left no patterns also counts as
  // failure.
  return done && !patternSet().LoadFailed && patternSet().PatternCount > 0;
}
