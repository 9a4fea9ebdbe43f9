#pragma once
// Batch training files (".kbf"): a title line, then one model a line, fields separated by
// TAB: use flag, weights-file path, epochs, learning rate and an optional error measure.
// The runner retrains every accepted model unattended, saves it over its weights file and,
// on request, writes its variable-importance table beside it as "_imp.txt" and "_imp.html".
#include <QString>
#include <QStringList>

// "As is", "RMS", "MA", "SMR", "MAPE", "MAX", "NONE".
const QStringList& ErrorMeasureNames();
void FillErrorMeasureNames();

// Checks the file and fills the lists of batchRun(); true when at least one line was accepted.
// Relative weights-file paths are taken from the batch file's folder.
bool ReadBatchFile(const QString& path);

// Open dialog for a batch file; "" when cancelled.
QString ChooseBatchFile();

// Writes the text (UTF-8) through a temporary file renamed over the old one; false (and
// nothing replaced) on an empty path or a failure, with the reason in `error` when given.
bool WriteTextFile(const QString& text, const QString& path, QString* error = nullptr);
// The TAB / CR LF table as an HTML table; cell texts are HTML-escaped.
QString TabTextToHtmlTable(const QString& text);
// Beside the weights file: its final ".kwf" (any case) replaced by "_imp.<extension>", or
// "_imp.<extension>" appended when it has none, so the model itself is never replaced.
QString importanceFileName(const QString& weightsPath, const QString& extension);

// The steps a batch line drives; the real ones work the program's windows, tests fake them.
class BatchSteps {
 public:
  virtual ~BatchSteps() = default;
  virtual void fileNew() = 0;
  virtual void resuming() = 0;
  // Trains until the epoch count passes BatchEpochs or the run is stopped.
  virtual void startTraining() = 0;
  virtual void useBestTestWeights() = 0;
  // False when the model could not be written (the writer has said why).
  virtual bool writeWeightsFile() = 0;
  // The importance table as TAB / CR LF text; false with the reason in `text` when the
  // calculation did not finish.
  virtual bool calculateImportance(QString& text) = 0;
};
// nullptr goes back to the real steps. The caller keeps ownership; returns the previous.
BatchSteps* setBatchSteps(BatchSteps* steps);

// The whole run; without a path the file is chosen in a dialog.
void RunBatchFile(const QString& path = QString());

// How the last run ended, for the exit status of a command-line run: 0 finished with every
// file written, 1 aborted, some model or importance file not written, or some line of the
// batch file ignored (a weights file not found, a value not read), 2 not started (no file,
// or no line accepted).
int batchExitStatus();
