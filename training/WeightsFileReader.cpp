#include "training/WeightsFileReader.h"

#include "data/Connect.h"
#include "data/DataHelpers.h"
#include "data/FrmSelectTable.h"
#include "data/PatternSet.h"
#include "data/TimeLag.h"
#include "core/BatchRun.h"
#include "platform/FileDialog.h"
#include "platform/MsgBox.h"
#include "core/AppState.h"
#include "core/ProgramSettings.h"
#include "platform/VbArray.h"
#include "training/Evaluation.h"
#include "training/Network.h"
#include "training/TrainingSets.h"
#include "training/TrainingState.h"
#include "training/weightsfile/WeightsFileParser.h"
#include "core/Workbench.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <new>

namespace {
WeightsFileState openFile;

WeightsFileReader& readerSlot() {
  static WeightsFileReader reader;
  return reader;
}
TableChooser& chooserSlot() {
  static TableChooser chooser;
  return chooser;
}

// The selection window works on the shared selection: show it the candidate, keep only
// its answer, and put the model in memory back as it was.
QString chooseTableOfNewData(const DataSelection& candidate) {
  DataSelection& shared = dataSelection();
  const DataSelection previous = shared;
  shared = candidate;
  ShowSelectTable();
  const QString view = shared.View;
  shared = previous;
  return view;
}

const QString kChangeDatabase = QStringLiteral("!!!change database!!!");
const QString kExit = QStringLiteral("!!!exit!!!");
const QString kNoteTail = QStringLiteral("the training patterns will be a different random selection than before,\n"
                                         "so the reported errors might differ.");

// What an old file leaves out keeps the value in memory, so the model starts from it.
WeightsFileModel startingModel() {
  const DataSelection& s = dataSelection();
  const ClassifierSettings& c = classifierSettings();
  const TrainingSets& t = trainingSets();
  WeightsFileModel m;
  m.DataSource = s.DataSource;
  m.View = s.View;
  m.FileClassifier = c.FileClassifier;
  m.PotentialClassifier = c.PotentialClassifier;
  m.IncorrectTrueCost = c.IncorrectTrueCost;
  m.IncorrectFalseCost = c.IncorrectFalseCost;
  m.CorrectTrueCost = c.CorrectTrueCost;
  m.CorrectFalseCost = c.CorrectFalseCost;
  m.TruePercent = c.TruePercent;
  m.FalsePercent = c.FalsePercent;
  m.ErrorBeingMininised = c.ErrorBeingMininised;
  m.KeepErrorMeasure = batchRun().BatchErrorMeasureGiven;
  m.TrainPatsSelection = t.TrainPatsSelection;
  m.RandomTrainPercent = t.RandomTrainPercent;
  m.StartTrainPat = t.StartTrainPat;
  m.EndTrainPat = t.EndTrainPat;
  m.Sampling = s.Sampling;
  m.RandomSampling = s.RandomSampling;
  m.SampleSize = s.SampleSize;
  m.LoadExcluded = s.LoadExcluded;
  m.Qualifiercount = s.Qualifiercount;
  return m;
}

QString trueFalse(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

DataSelection selectionOf(const WeightsFileModel& m) {
  DataSelection s = dataSelection();
  s.DataSource = m.DataSource;
  s.View = m.View;
  s.Sampling = m.Sampling;
  s.RandomSampling = m.RandomSampling;
  s.SampleSize = m.SampleSize;
  s.LoadExcluded = m.LoadExcluded;
  s.Qualifiercount = m.Qualifiercount;
  if (m.ValueCount >= 16) {
    s.OrderByText = m.OrderByText;
    s.OrderByNames = m.OrderByNames;
    s.OrderAscending = m.OrderAscending;
    s.QualifiersText = m.QualifiersText;
    s.QualifierLabelsText = m.QualifierLabelsText;
    s.Qualifiers = m.Qualifiers;
  } else {
    // A file without these sections was built with no order and no qualifiers; what the
    // previous selection had must not be carried into this model's settings.
    s.OrderByText = QStringLiteral("True");
    s.OrderByNames.clear();
    s.OrderAscending = true;
    s.QualifiersText.clear();
    s.QualifierLabelsText.clear();
    s.Qualifiers.clear();
  }
  s.LastOrderByIndex = m.LastOrderByIndex;
  s.LastInputIndex = m.LastInputIndex;
  s.LastMarkerIndex = m.LastMarkerIndex;
  s.InputNames = m.InputNames;
  s.InputColumns.clear();
  for (const QString& name : m.InputNames) s.InputColumns.append(stripLagPrefix(name));
  s.OutputName = m.OutputName;
  s.MarkerNames = m.MarkerNames;
  s.InputsText = m.InputNames.join(QLatin1Char(';'));
  s.MarkersText = m.MarkerNames.join(QLatin1Char(';'));
  s.SamplingText = QString::number(m.SampleSize) + QLatin1Char(';') + trueFalse(m.RandomSampling) +
                   QLatin1Char(';') + trueFalse(m.Sampling);
  s.LoadExcludedText = m.LoadExcluded ? QStringLiteral("1") : QStringLiteral("0");
  return s;
}

// The network and ranges of the file, built aside so that a failed allocation changes nothing.
struct NetworkArrays {
  Array2<double> WIH;
  Array1<double> WHO, LinearFlags;
  Array1<VbBool> IsLinear;
  Array1<double> FieldMax, FieldMin, TrainMax, TrainMin;
};

NetworkArrays arraysOf(const WeightsFileModel& m) {
  NetworkArrays a;
  const int64_t bias = m.BiasIndex, first = m.FirstHidden, last = m.LastHidden;
  a.WIH.redim(1, bias, first, last);
  for (int64_t j = first; j <= last; ++j)
    for (int64_t i = 1; i <= bias; ++i) a.WIH(i, j) = m.WIH[static_cast<size_t>((j - first) * bias + (i - 1))];
  a.WHO.redim(first, last);
  for (int64_t j = first; j <= last; ++j) a.WHO(j) = m.WHO[static_cast<size_t>(j - first)];
  a.IsLinear.redim(first, last - 1);
  a.LinearFlags.redim(first, last - 1);
  for (int64_t j = first; j <= last - 1; ++j) {
    const bool linear = m.IsLinear[static_cast<size_t>(j - first)];
    a.IsLinear(j) = linear ? vbTrue : vbFalse;
    a.LinearFlags(j) = linear ? 1.0 : 0.0;
  }
  const int64_t columns = static_cast<int64_t>(m.FieldMax.size());
  Array1<double>* ranges[] = {&a.FieldMax, &a.FieldMin, &a.TrainMax, &a.TrainMin};
  const std::vector<double>* values[] = {&m.FieldMax, &m.FieldMin, &m.TrainMax, &m.TrainMin};
  for (int r = 0; r < 4; ++r) {
    ranges[r]->redim(1, columns);
    for (int64_t c = 1; c <= columns; ++c) (*ranges[r])(c) = (*values[r])[static_cast<size_t>(c - 1)];
  }
  return a;
}

void swapIn(const WeightsFileModel& m, DataSelection&& selection, NetworkArrays&& a) {
  dataSelection() = std::move(selection);

  ClassifierSettings& c = classifierSettings();
  c.FileClassifier = m.FileClassifier;
  c.PotentialClassifier = m.PotentialClassifier;
  c.IncorrectTrueCost = m.IncorrectTrueCost;
  c.IncorrectFalseCost = m.IncorrectFalseCost;
  c.CorrectTrueCost = m.CorrectTrueCost;
  c.CorrectFalseCost = m.CorrectFalseCost;
  c.TruePercent = m.TruePercent;
  c.FalsePercent = m.FalsePercent;
  c.ErrorBeingMininised = m.ErrorBeingMininised;

  TrainingSets& t = trainingSets();
  t.TrainPatsSelection = m.TrainPatsSelection;
  t.RandomTrainPercent = m.RandomTrainPercent;
  t.StartTrainPat = m.StartTrainPat;
  t.EndTrainPat = m.EndTrainPat;
  // New data to apply the model to is split afresh.
  t.SplitStored = m.TrainingRecord && m.TrainPatsSelection == 1 && !appState().PredictMode;
  t.StoredSplitPatternCount = m.SplitPatternCount;
  t.StoredTestPats = t.SplitStored ? m.SplitTestPatterns : std::vector<int32_t>();
  trainingState().IterationShown = m.TrainingRecord ? m.IterationShown : QString();

  PatternSet& p = patternSet();
  p.ModelFieldMax = std::move(a.FieldMax);
  p.ModelFieldMin = std::move(a.FieldMin);
  p.ModelTrainMax = std::move(a.TrainMax);
  p.ModelTrainMin = std::move(a.TrainMin);
  p.BiasIndex = m.BiasIndex;
  p.NumColumns = m.NumColumns;

  Network& n = network();
  n.HiddenCount = m.HiddenCount;
  n.BiasIndex = m.BiasIndex;
  n.FirstHidden = m.FirstHidden;
  n.LastHidden = m.LastHidden;
  n.WIH = std::move(a.WIH);
  n.WHO = std::move(a.WHO);
  n.IsLinear = std::move(a.IsLinear);
  n.LinearFlags = std::move(a.LinearFlags);

  ResetDistinctCaches(m.LastInputIndex);

  WeightsFileState& file = weightsFileState();
  file.FileClassifier = m.FileClassifier;
  file.LegacyModelFile = m.LegacyModelFile;
  file.RemainingItems = m.RemainingItems;
  file.NextItem = 0;
  file.Open = true;
}

// The data source as the model file holds it, before resolvedDataSource made it full.
QString& sourceAsRead() {
  static QString source;
  return source;
}

// Where the model's data is to come from. False to give up; message says why (empty: the
// user chose to stop, or openRefused: the open of the database has said why). exitChosen
// when the user left the table chooser with its exit.
bool checkDatabase(WeightsFileModel& m, QString& message, bool& exitChosen, bool& openRefused) {
  AppState& app = appState();
  QString& source = m.DataSource;
  if (!app.PredictMode && !DoesFileExist(source)) {
    const QString question = QStringLiteral("The database used to create this model:\n") + source +
                             QStringLiteral("\nis no longer there!\nDo you want to try to locate the database?");
    source.clear();
    int answer = vbYes;
    while (source.isEmpty() && answer == vbYes) {
      answer = MsgBox(question, vbYesNo | vbCritical);
      if (answer == vbYes) {
        source = ChooseDataFile();
        app.ModelDataSource = source;
        // Unattended the question takes Yes and the dialog ends cancelled every time:
        // asking again would never end.
        if (source.isEmpty() && fileDialogsAlwaysCancel()) break;
      }
    }
    if (!DoesFileExist(source)) {
      message = QStringLiteral("Database Not Found");
      return false;
    }
  }
  if (!app.PredictMode) {
    OpenDataConnection(source);
    // A database that cannot be read is no database for the model: the open has said why,
    // or the file's own refusal says it here, once.
    openRefused = !isConnectionOpen() && connectionState().OpenFailureShown;
    if (openRefused) return false;
    if (const QString refusal = chosenFileRefusal(source); !refusal.isEmpty()) {
      message = QStringLiteral("The database used to create this model cannot be read:\n") + refusal;
      return false;
    }
    return true;
  }
  QString remembered;
  do {
    if (m.View == kChangeDatabase) remembered = source;
    if (programSettings().Kortips)
      ShowOKMessageCentred(QStringLiteral("Now select the database where the new data is to be found. The original "
                                          "database that was used to create the network was ") +
                           app.ModelDataSource);
    source = ChooseDataFile();
    if (source.isEmpty() && remembered.isEmpty()) return false;
    if (source.isEmpty()) source = remembered;
    if (!DoesFileExist(source)) {
      message = QStringLiteral("Can't find database") + source;
      return false;
    }
    QString opened = source;
    OpenDataConnection(opened);
    DataSelection candidate = selectionOf(m);
    m.View = chooserSlot() ? chooserSlot()(candidate) : chooseTableOfNewData(candidate);
  } while (m.View == kChangeDatabase);
  if (m.View == kExit) {
    CloseDataConnection();
    exitChosen = true;
    return false;
  }
  return true;
}

// The user's next step for a model that cannot be opened: the description already names the
// file and what is wrong with it.
QString whatToDo(const WeightsFileError& error) {
  switch (error.number) {
    case 53: return QStringLiteral("Check the file's name and folder, or open the model from where it is now.");
    case 75: return QStringLiteral("Check that you may read the file, or open a copy of it.");
    case 7: return QStringLiteral("Close other work to free memory and open the model again.");
    default:
      return QStringLiteral("The file is damaged or is not a Korvalen weights file: open a good copy of the model, or "
                            "train and save it again.");
  }
}

bool readWeightsFile(const QString& path, bool& report) {
  AppState& app = appState();
  const QString previousSource = app.ModelDataSource, previousView = app.ModelView;
  WeightsFileModel m = startingModel();
  WeightsFileError error;
  QString message;
  bool exitChosen = false;
  bool openRefused = false;
  bool ok = false;
  QString writtenSource;

  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    // The path, as a command line or batch line may have named a file that is not there.
    const QString named = QDir::toNativeSeparators(path);
    error = file.exists() ? WeightsFileError{75, named + QStringLiteral(": ") + file.errorString()}
                          : WeightsFileError{53, QStringLiteral("File not found: ") + named};
  } else {
    const QByteArray bytes = file.readAll();
    file.close();
    // The parser says what is wrong and where; the message also names the file.
    if (!parseWeightsFile(bytes, m, error)) {
      error.description = QLatin1Char('\'') + QDir::toNativeSeparators(path) + QStringLiteral("': ") + error.description;
    } else {
      writtenSource = m.DataSource;
      m.DataSource = resolvedDataSource(m.DataSource, path);
      if (!batchRun().BatchRunning) {
        // A file that keeps its split draws nothing new for its own data.
        if (m.RandomSplitNote && !(m.TrainingRecord && !app.PredictMode)) MsgBox(QStringLiteral("Note:\n") + kNoteTail, vbInformation);
        if (m.RandomSamplingNote) MsgBox(QStringLiteral("Note: Random Sampling Used\n") + kNoteTail, vbInformation);
      }
      app.ModelDataSource = m.DataSource;
      app.ModelView = m.View;
      ok = checkDatabase(m, message, exitChosen, openRefused);
    }
  }
  if (ok) {
    try {
      NetworkArrays arrays = arraysOf(m);
      DataSelection selection = selectionOf(m);
      swapIn(m, std::move(selection), std::move(arrays));
    } catch (const std::bad_alloc&) {
      error = {7, QStringLiteral("Out of memory")};
      ok = false;
    }
  }
  if (ok) {
    app.DatabaseMoved = false;
    sourceAsRead() = writtenSource;
    // Saved once the model's data has loaded.
    HoldLastDataSet();
    return true;
  }

  app.ModelDataSource = previousSource;
  app.ModelView = previousView;
  if (!message.isEmpty()) MsgBox(message, vbCritical);
  if (error.number != 0) MsgBox(QStringLiteral("Error opening weights file\n") + error.description + QLatin1Char('\n') + whatToDo(error), vbCritical);
  // The caller reports only a failure nobody has named yet: one named here, or by the open
  // of the model's database, would only be repeated without its cause.
  report = !exitChosen && message.isEmpty() && error.number == 0 && !openRefused;
  batchRun().BatchCancel = true;
  weightsFileState().close();
  return false;
}
}  // namespace

WeightsFileState& weightsFileState() { return openFile; }

QString DataSourceAsWritten(const QString& dataSource, const QString& modelPath) {
  const QString& written = sourceAsRead();
  if (written.isEmpty() || written == dataSource || modelPath.isEmpty()) return dataSource;
  return resolvedDataSource(written, modelPath) == dataSource ? written : dataSource;
}

bool WeightsFileState::readItem(QString& item) {
  if (!Open || NextItem >= RemainingItems.size()) return false;
  item = RemainingItems.at(NextItem++);
  return true;
}

bool ReadWeightsFile(const QString& path, bool& report) {
  if (readerSlot()) return readerSlot()(path, report);
  return readWeightsFile(path, report);
}

bool ReadModelDescription(const QString& path, QString& description) {
  QString message;
  if (readModelDescriptionFile(path, description, &message)) return true;
  MsgBox(message, vbOKOnly);
  return false;
}

WeightsFileReader setWeightsFileReader(WeightsFileReader reader) {
  WeightsFileReader previous = std::move(readerSlot());
  readerSlot() = std::move(reader);
  return previous;
}

TableChooser setTableChooser(TableChooser chooser) {
  TableChooser previous = std::move(chooserSlot());
  chooserSlot() = std::move(chooser);
  return previous;
}
