/*
 * Reads a list of models from a tab-separated batch file, then retrains, saves and optionally
 * ranks them one after another. ReadBatchFile checks the lines and fills four parallel lists in
 * batchRun(); RunBatchFile walks these lists, copies the current model's values into the single
 * fields of batchRun(), and calls the steps of a BatchSteps object in a fixed order: new, resume,
 * train, best test weights, save, importance. The steps work on the program's windows unless
 * setBatchSteps has installed others. BatchCancel is the shared stop signal, and lastStatus and
 * refusedLines carry the outcome to batchExitStatus().
 */
#include "inspect/modRunBatchFile.h"

#include "data/DataHelpers.h"
#include "data/PatternSet.h"
#include "core/BatchRun.h"
#include "inspect/frmVariableImportance.h"
#include "platform/FileDialog.h"
#include "platform/MsgBox.h"
#include "platform/SaveFile.h"
#include "platform/Settings.h"
#include "core/AppState.h"
#include "core/WindowRegistry.h"
#include "core/ProgramRandom.h"
#include "core/ProgramSettings.h"
#include "core/MainWindowPort.h"
#include "core/MenuItems.h"
#include "training/Evaluation.h"
#include "training/Network.h"
#include "training/TrainingState.h"
#include "training/TrainingSets.h"
#include "training/TrainingUi.h"
#include "training/WeightStores.h"
#include "training/WeightsFile.h"
#include "training/frmTrain.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QStringDecoder>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

namespace {
// Not owned. While this is null, steps() falls back to the window-driven steps, so an installed
// object must stay alive until it is replaced.
BatchSteps* installedSteps = nullptr;
// Stays 0 until the first run starts; RunBatchFile sets it to 2 on entry and to its final value at
// the end.
int lastStatus = 0;
// Lines of the batch file that were refused ("Ignoring this line!"): the run goes on with
// the others but does not end as if all went well.
int refusedLines = 0;

// The one writable access to the list; callers outside get it as const through
// ErrorMeasureNames().
QStringList& measureNames() {
  static QStringList names;
  return names;
}

// A number as a user or the editor wrote it: "." or "," as decimal separator, blanks around.
bool readNumber(const QString& text, double& value) {
  // The comma becomes a point before parsing in the C locale, so the result does not depend on the
  // user's regional settings: "0,5" gives 0.5. A comma is therefore not a thousands separator:
  // "1,000" reads as 1. Blank text, trailing words and non-finite values give false.
  QString t = text.trimmed();
  t.replace(QLatin1Char(','), QLatin1Char('.'));
  if (t.isEmpty()) return false;
  bool ok = false;
  value = QLocale::c().toDouble(t, &ok);
  return ok && std::isfinite(value);
}

// Accepts batch files saved as UTF-8 or in a single-byte encoding. Latin-1 maps each byte to one
// character, so the fallback cannot fail.
QString decodeText(const QByteArray& bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8);
  // Assigning to a QString runs the conversion. The decoder decodes lazily, so with `auto` here
  // hasError() would be asked before a byte had been looked at.
  QString text = utf8(bytes);
  if (!utf8.hasError()) return text;
  return QString::fromLatin1(bytes);
}

// What an unattended run tells whoever started it.
void report(const QString& line) {
  if (!isUnattended()) return;
  std::fprintf(stdout, "%s\n", line.toLocal8Bit().constData());
  // Flushed line by line so that a process reading the output through a pipe sees the progress
  // while a long training is still going on.
  std::fflush(stdout);
}

void setCancelMenuEnabled(bool enabled) {
  if (MainWindowPort* main = mainWindowPort())
    if (QAction* item = main->menuItem(MenuItem::CancelBatchRun)) item->setEnabled(enabled);
}

// A fixed seed for reproducible unattended runs (the same ranking on a second run).
void seedFromEnvironment() {
  // RunBatchFile calls this before each model, so with a seed set a model starts from the same
  // random state wherever it stands in the batch file. Without one, the generator is left as it
  // is.
  if (const std::optional<uint64_t> seed = environmentSeed()) RandomizeSeed(*seed);
}

// Each step looks its window up again when called, because windows can be closed or reopened
// between two models.
class WindowSteps : public BatchSteps {
 public:
  void fileNew() override {
    if (MainWindowPort* main = mainWindowPort()) main->fFileNew();
  }
  void resuming() override {
    if (MainWindowPort* main = mainWindowPort()) main->resumeFromLauncher();
  }
  void startTraining() override {
    // The resumed model's load shows the training window, whose set-up takes the opened
    // weights and their errors as the best so far; its run stops itself once the epoch
    // count passes BatchEpochs and puts the best training weights back. A window closed
    // since is opened again, so every model trains the same way.
    auto* train = qobject_cast<frmTrain*>(loadedForm(QStringLiteral("frmTrain")));
    if (!train) train = qobject_cast<frmTrain*>(showWorkbenchWindow(QStringLiteral("frmTrain")));
    // RunBatchFile reads the epoch count and the errors as soon as this returns, so the call has
    // to last until the training has ended.
    if (train) train->startTraining();
  }
  void useBestTestWeights() override {
    // Quiet: no messages and no re-evaluation.
    Network& n = network();
    // Without an evaluated test pattern there are no best test weights to take, and while training
    // runs the live weights must not be overwritten. In both cases the current weights stay and
    // are the ones saved.
    if (evaluation().TestPatsEvaluated <= 0 || !trainingState().TrainingStopped) return;
    // Classifiers keep their best test weights in a separate pair of stores; the copy goes from
    // there into WIH and WHO.
    if (classifierSettings().Classifier)
      copyWeightStore(n.BestTestClassWIH, n.BestTestClassWHO, n.WIH, n.WHO);
    else
      copyWeightStore(n.BestTestWIH, n.BestTestWHO, n.WIH, n.WHO);
  }
  bool writeWeightsFile() override {
    // The writer clears ModelChanged only when the file was replaced.
    appState().ModelChanged = true;
    WriteWeightsFile();
    // The flag was raised just before the call, so finding it down means that this write
    // succeeded, not that it was already down from earlier.
    return !appState().ModelChanged;
  }
  // On false, `text` holds the reason instead of the table, and RunBatchFile writes that reason
  // into the importance files.
  bool calculateImportance(QString& text) override {
    auto* form = qobject_cast<frmVariableImportance*>(workbenchWindow(QStringLiteral("frmVariableImportance")));
    if (!form) {
      text = QStringLiteral("The variable importance window could not be opened.");
      return false;
    }
    form->CalculateIt();
    // The grid is read only after a finished calculation; otherwise a partial table could be
    // passed on as the result.
    if (!form->lastFinished()) {
      text = form->lastFailure().isEmpty() ? QStringLiteral("The importance calculation did not finish.")
                                           : form->lastFailure();
      return false;
    }
    text = form->gridText();
    return true;
  }
};

BatchSteps& steps() {
  static WindowSteps windowSteps;
  // The installed object wins. The window steps are a function-local static, so they outlive the
  // reference RunBatchFile holds for its whole run.
  return installedSteps ? *installedSteps : windowSteps;
}

// Tells of a failure both on the output and in a message box, then returns false so that the
// caller can count the file as unwritten.
bool writeImportanceFile(const QString& text, const QString& path) {
  QString why;
  if (WriteTextFile(text, path, &why)) {
    report(QStringLiteral("  wrote ") + QDir::toNativeSeparators(path));
    return true;
  }
  report(QStringLiteral("  could not write ") + QDir::toNativeSeparators(path) + QStringLiteral(": ") + why);
  MsgBox(QStringLiteral("Could not write the importance file:\r\n") + path + QStringLiteral("\r\n") + why, vbExclamation);
  return false;
}

QString htmlParagraph(const QString& message) {
  // Escaping comes before the line breaks are put in; the other way round the <br> tags would be
  // escaped too. "a<b\r\nc" becomes "a&lt;b<br>c".
  return QStringLiteral("<html><head></head><body><p>") + message.toHtmlEscaped().replace(QStringLiteral("\r\n"), QStringLiteral("<br>")) +
         QStringLiteral("</p></body></html>");
}
}  // namespace

const QStringList& ErrorMeasureNames() {
  // Filled on first use, so callers need not have read a batch file before.
  if (measureNames().isEmpty()) FillErrorMeasureNames();
  return measureNames();
}

void FillErrorMeasureNames() {
  // The order matters: ReadBatchFile takes index 0, "As is", to mean that the model keeps its own
  // measure, and the later names as a choice.
  measureNames() = {QStringLiteral("As is"), QStringLiteral("RMS"), QStringLiteral("MA"), QStringLiteral("SMR"),
                    QStringLiteral("MAPE"), QStringLiteral("MAX"), QStringLiteral("NONE")};
}

bool ReadBatchFile(const QString& path) {
  if (!QFileInfo(path).isFile()) {
    MsgBox(QStringLiteral("Cannot find batch file:") + path, vbOKOnly);
    return false;
  }
  BatchRun& b = batchRun();
  // Entry 0 of each list is a placeholder, so models count from 1 and index k means the same model
  // in all four lists. The push_back calls below must stay together to keep this true.
  b.BatchFileList.assign(1, QString());
  b.BatchEpochList.assign(1, 0);
  b.BatchRateList.assign(1, 0.0);
  b.BatchMeasureList.assign(1, QVariant());
  FillErrorMeasureNames();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    MsgBox(QStringLiteral("Cannot find batch file:") + path, vbOKOnly);
    return false;
  }
  QStringList lines = decodeText(file.readAll()).split(QLatin1Char('\n'));
  file.close();
  for (QString& line : lines)
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
  // The line end of the last line does not start another one.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  const QDir folder = QFileInfo(path).absoluteDir();
  const QStringList& names = ErrorMeasureNames();
  refusedLines = 0;
  for (qsizetype index = 1; index < lines.size(); ++index) {
    const QString& line = lines.at(index);
    const QString n = QString::number(index);
    const QStringList fields = line.split(QLatin1Char('\t'));
    if (fields.size() < 4) {
      MsgBox(QStringLiteral("Not enough data on file line ") + n + QStringLiteral("\r\n") + line +
                 QStringLiteral("\r\nIgnoring this line!"),
             vbCritical);
      ++refusedLines;
      continue;
    }
    // A relative path is joined to the batch file's folder; an absolute one comes through
    // unchanged. The list thus holds absolute paths, which the later change of working folder
    // cannot affect.
    const QString weights = fields.at(1).isEmpty() ? QString() : folder.absoluteFilePath(fields.at(1));
    if (weights.isEmpty() || !QFileInfo(weights).isFile()) {
      MsgBox(QStringLiteral("Cannot find the weights file: \r\n") + fields.at(1) + QStringLiteral("\r\nIgnoring this model!"),
             vbCritical);
      ++refusedLines;
      continue;
    }
    double epochs = 0, rate = 0;
    // Epochs as a whole number (halves to even), within the 32-bit range.
    const bool epochsRead = readNumber(fields.at(2), epochs);
    if (epochsRead) epochs = std::nearbyint(epochs);
    // Rounding is done before the range check: 2.5 becomes 2 and is accepted, while 3000000000
    // exceeds 2147483647 and is refused before the cast to int32_t. Zero is allowed.
    if (!epochsRead || epochs < 0 || epochs > std::numeric_limits<int32_t>::max()) {
      MsgBox(QStringLiteral("Invalid value at position 2 on file line ") + n + QStringLiteral("\r\n") + line +
                 QStringLiteral("\r\nIgnoring this line!"),
             vbCritical);
      ++refusedLines;
      continue;
    }
    if (!readNumber(fields.at(3), rate) || rate < 0) {
      MsgBox(QStringLiteral("Invalid value at position 3 on file line ") + n + QStringLiteral("\r\n") + line +
                 QStringLiteral("\r\nIgnoring this line!"),
             vbCritical);
      ++refusedLines;
      continue;
    }
    double use = 0;
    // The use flag is looked at last, so a faulty line is reported and counted even when it is
    // switched off. A flag other than 1, or one that is not a number, skips the line silently and
    // does not count as refused.
    if (!readNumber(fields.at(0), use) || use != 1) continue;
    b.BatchFileList.push_back(weights);
    b.BatchEpochList.push_back(static_cast<int32_t>(epochs));
    b.BatchRateList.push_back(rate);
    // The comparison is case-sensitive: "RMS" is found, "rms" gives -1. Unknown names, "As is" and
    // a missing fifth field all store the integer -1, which RunBatchFile tells from a chosen
    // measure by the variant's type.
    const bool named = fields.size() > 4 && names.indexOf(fields.at(4)) >= 1;
    b.BatchMeasureList.push_back(named ? QVariant(fields.at(4)) : QVariant(-1));
  }
  // A size of 1 is the placeholder alone.
  if (b.BatchFileList.size() <= 1) {
    MsgBox(QStringLiteral("No valid data in batch file:\r\n") + path, vbOKOnly);
    return false;
  }
  return true;
}

QString ChooseBatchFile() {
  FileDialogRequest request;
  request.kind = FileDialogRequest::Open;
  request.folder = dialogFolder(QStringLiteral("Batch"));
  request.fileName = GetSetting(QStringLiteral("Directories"), QStringLiteral("BatchFileName"), QString());
  request.filter = QStringLiteral("Korvalen Batch File (*.kbf)");
  const FileDialogAnswer answer = showFileDialog(request, mainWindow());
  // A cancelled dialog returns before anything is remembered, so the next one opens with the same
  // folder and name as this one.
  if (!answer.accepted || answer.path.trimmed().isEmpty()) return QString();
  rememberDialogFolder(QStringLiteral("Batch"), answer.path);
  SaveSetting(QStringLiteral("Directories"), QStringLiteral("BatchFileName"), GetFileBaseName(answer.path));
  return answer.path;
}

bool WriteTextFile(const QString& text, const QString& path, QString* error) {
  if (path.isEmpty()) {
    if (error) *error = QStringLiteral("no file name is given");
    return false;
  }
  return saveWholeFile(path, text.toUtf8(), error);
}

QString TabTextToHtmlTable(const QString& text) {
  QStringList rows;
  for (const QString& line : text.split(QStringLiteral("\r\n"))) {
    QStringList cells;
    // Cells are escaped one by one before joining, so the tags added between them stay markup.
    // Empty parts are kept: a CR LF at the end of the text would give one more row with a blank
    // cell.
    for (const QString& cell : line.split(QLatin1Char('\t'))) cells << cell.toHtmlEscaped();
    rows << cells.join(QStringLiteral("</td><td>"));
  }
  return QStringLiteral("<html><head></head><body><table border=1><tr><td>") +
         rows.join(QStringLiteral("</tr><tr><td>")) + QStringLiteral("</td></tr></table></body></html>");
}

QString importanceFileName(const QString& weightsPath, const QString& extension) {
  const QString suffix = QStringLiteral("_imp.") + extension;
  // Only the end of the whole path is tested, so ".kwf" in a folder name or before another
  // extension does not count: "/m/a.kwf.bak" gives "/m/a.kwf.bak_imp.txt".
  if (weightsPath.endsWith(QLatin1String(".kwf"), Qt::CaseInsensitive)) return weightsPath.chopped(4) + suffix;
  return weightsPath + suffix;
}

BatchSteps* setBatchSteps(BatchSteps* batchSteps) {
  // RunBatchFile fetches its steps once after the importance question, so a change made during the
  // model loop takes effect with the next run.
  BatchSteps* previous = installedSteps;
  installedSteps = batchSteps;
  return previous;
}

int batchExitStatus() { return lastStatus; }

void RunBatchFile(const QString& givenPath) {
  // Set first, so that each early return below reports "not started".
  lastStatus = 2;
  const QString path = givenPath.isEmpty() ? ChooseBatchFile() : givenPath;
  if (path.isEmpty()) return;
  if (!ReadBatchFile(path)) return;
  // Asked once before the first model, so the answer holds for the whole batch and the question
  // does not come up between trainings.
  const bool importance =
      MsgBox(QStringLiteral("Do you want to calculate the importance of the variables\r\n - these will be stored in HTML "
                            "and TXT files in the same directory as the weights files bing used ?"),
             vbYesNo | vbQuestion, QStringLiteral("Calculate importance?")) == vbYes;
  BatchRun& b = batchRun();
  BatchSteps& step = steps();
  // Relative data sources inside the models (the bundled demos) are taken from the batch
  // file's folder, as its relative weights-file paths are.
  const QString workingFolder = QDir::currentPath();
  // The working folder belongs to the whole process, so it is put back after the loop. The early
  // returns all come before this line, and the loop is left by break, not return, so the clean-up
  // is reached.
  QDir::setCurrent(QFileInfo(path).absolutePath());
  b.BatchRunning = true;
  setCancelMenuEnabled(true);
  b.BatchCancel = false;
  const int models = static_cast<int>(b.BatchFileList.size()) - 1;
  // Files that could not be written make the run end with status 1, though every model ran.
  int unwritten = 0;
  report(QStringLiteral("Batch file ") + QDir::toNativeSeparators(path) + QStringLiteral(": %1 model(s)").arg(models));
  for (int k = 1; k <= models; ++k) {
    // The fields of the current model are filled before the first step, because the steps take no
    // arguments and read them from batchRun().
    b.BatchWeightsFile = b.BatchFileList[static_cast<size_t>(k)];
    const QString textFile = importanceFileName(b.BatchWeightsFile, QStringLiteral("txt"));
    const QString htmlFile = importanceFileName(b.BatchWeightsFile, QStringLiteral("html"));
    b.BatchEpochs = b.BatchEpochList[static_cast<size_t>(k)];
    b.BatchLearningRate = b.BatchRateList[static_cast<size_t>(k)];
    // Cleared for each model, or a measure named on one line would count as given for the next
    // line without one.
    b.BatchErrorMeasureGiven = false;
    const QVariant& measure = b.BatchMeasureList[static_cast<size_t>(k)];
    if (measure.typeId() == QMetaType::QString) {
      classifierSettings().ErrorBeingMininised = measure.toString();
      b.BatchErrorMeasureGiven = true;
    }
    report(QStringLiteral("Model %1 of %2: ").arg(k).arg(models) + QDir::toNativeSeparators(b.BatchWeightsFile));
    seedFromEnvironment();
    step.fileNew();
    step.resuming();
    // A model that could not be opened with its data ends the run.
    if (!b.BatchCancel && patternSet().PatternCount <= 0) b.BatchCancel = true;
    // Leaving here skips training and saving, so the weights file of a model that did not load is
    // not written over.
    if (b.BatchCancel) break;
    if (const QString leftOut = recordsLeftOutText(); !leftOut.isEmpty()) report(QStringLiteral("  ") + leftOut);
    trainingUi().setChecked(QStringLiteral("Check1"), false);
    step.startTraining();
    // The errors of the weights the training ended with (the best on the training set).
    // A model trained on every pattern has no test error to give; a 0 would read as a perfect fit.
    const QString testError = trainingSets().NumTestPats > 0 ? QStringLiteral("test error %1").arg(evaluation().ErrorTe)
                                                             : QStringLiteral("no test set");
    report(QStringLiteral("  trained %1 epochs at learning rate %2, minimising %3; training error %4, %5")
               .arg(trainingState().Epoch)
               .arg(b.BatchLearningRate)
               .arg(classifierSettings().ErrorBeingMininised)
               .arg(evaluation().ErrorTr)
               .arg(testError));
    // Must come before the save, so that the file and the importance table both use these weights.
    // The errors reported above belong to the weights from before this copy.
    step.useBestTestWeights();
    // The importance step sits in the other branch, so no table is written for weights that did
    // not reach the disk.
    if (!step.writeWeightsFile()) {
      ++unwritten;
      report(QStringLiteral("  could not save the model; going on with the next one"));
    } else {
      report(QStringLiteral("  saved ") + QDir::toNativeSeparators(b.BatchWeightsFile));
      if (importance) {
        QString table;
        if (step.calculateImportance(table)) {
          // A failed write adds 1. The two files are tried independently, so one model can add up
          // to 2.
          unwritten += !writeImportanceFile(table, textFile);
          unwritten += !writeImportanceFile(TabTextToHtmlTable(table), htmlFile);
        } else {
          // The files say why there is no table, instead of keeping an old one.
          report(QStringLiteral("  importance not calculated: ") + QString(table).replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
          unwritten += !writeImportanceFile(table + QStringLiteral("\r\n"), textFile);
          unwritten += !writeImportanceFile(htmlParagraph(table), htmlFile);
        }
      }
    }
    // Tested only here after training, so a cancel during training still lets the current model be
    // saved and ranked before the run stops.
    if (b.BatchCancel) break;
  }
  b.BatchErrorMeasureGiven = false;
  b.BatchRunning = false;
  // A failed save leaves this flag raised; it is lowered before the closing fileNew.
  appState().ModelChanged = false;
  setCancelMenuEnabled(false);
  step.fileNew();
  QDir::setCurrent(workingFolder);
  if (b.BatchCancel) {
    lastStatus = 1;
    report(QStringLiteral("Batch training aborted at ") + QDir::toNativeSeparators(b.BatchWeightsFile));
    MsgBox(QStringLiteral("Batch Training Aborted\r\nat file: ") + b.BatchWeightsFile, vbInformation);
  } else {
    // One unwritten file or one refused line is enough for status 1, even when the remaining
    // models went through.
    lastStatus = unwritten > 0 || refusedLines > 0 ? 1 : 0;
    QString finished = QStringLiteral("Batch training finished");
    if (unwritten > 0) finished += QStringLiteral("; %1 file(s) could not be written").arg(unwritten);
    if (refusedLines > 0) finished += QStringLiteral("; %1 line(s) of the batch file were ignored").arg(refusedLines);
    report(finished);
    if (settingBool(QStringLiteral("Settings"), QStringLiteral("BatchFinishedMessage"), true))
      MsgBox(QStringLiteral("Batch Training Finished"), vbInformation);
  }
  // Kept until now because the branch above decides by it; cleared so that the cancel does not
  // outlive this run.
  b.BatchCancel = false;
}
