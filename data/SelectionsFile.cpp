/*
 * Turns the text forms of the data selection into a file of lines and back, with the dialog and
 * the error boxes around it. SaveCurrentSelectionsToFile takes the given path or asks for one,
 * hands over to the writer or the reader and shows what they report. The order of the lines is the
 * whole format, as the file holds no field names, so writer and reader must change together. After
 * a successful read, a path given by the caller or a set LoadingSelections also makes the
 * selection the held last data set.
 */
#include "data/SelectionsFile.h"

#include "data/DataHelpers.h"
#include "platform/FileDialog.h"
#include "platform/MsgBox.h"
#include "platform/SaveFile.h"
#include "platform/Settings.h"
#include "core/AppState.h"
#include "core/ProgramSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

static const QString kWriteError = QStringLiteral("Error generating selections file");
static const QString kReadError =
    QStringLiteral("The selections file you are trying to load appears to have been corrupted.");

bool writeSelectionsFile(const QString& path, const DataSelection& s, QString* error) {
  const QStringList lines = {s.View,        QString::number(s.LastInputIndex), s.InputsText,
                             s.OutputName,  s.QualifiersText,                  s.QualifierLabelsText,
                             s.MarkersText, s.DataSource,                      s.OrderByText,
                             s.LoadExcludedText, s.SamplingText};
  for (int i = 0; i < lines.size(); ++i) {
    if (lines[i].contains(QLatin1Char('\n')) || lines[i].contains(QLatin1Char('\r'))) {
      if (error) *error = QStringLiteral("Line %1 would hold a line break: \"%2\"").arg(i + 1).arg(lines[i]);
      return false;
    }
  }
  QString text;
  for (const QString& line : lines) text += line + QStringLiteral("\r\n");
  // The write and the commit below are chained so that the commit runs only after a successful
  // write; otherwise a partial text could replace the old file.
  SaveFile file(path);
  if (!file.open()) {
    // Both texts go into one arg call, so a "%2" inside the path is not taken for a placeholder.
    if (error) *error = QStringLiteral("Cannot create %1: %2").arg(path, file.errorString());
    return false;
  }
  // The system's code page here is UTF-8.
  if (!file.write(text.toUtf8()) || !file.commit()) {
    if (error) *error = QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
    return false;
  }
  return true;
}

bool readSelectionsFile(const QString& path, DataSelection& selection, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("Cannot open %1: %2").arg(path, file.errorString());
    return false;
  }
  const QByteArray bytes = file.readAll();
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString text = utf8(bytes);
  // UTF-8 has to be tried first, because Latin-1 accepts any byte and would never report an error.
  // A lone byte 0xE9, for example, is invalid UTF-8 and sends the whole file through this
  // fallback.
  if (utf8.hasError()) text = QString::fromLatin1(bytes);  // written on a single-byte code page
  // "\r\n" stands first in the pattern; after "\r" it would never match, and each such line end
  // would count as two breaks.
  QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
  // Just one empty item is dropped, so a last line that is itself empty but properly ended still
  // counts.
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();  // the last line's end
  // Each refusal names the file: a command line or a batch may have named it.
  const QString named = QDir::toNativeSeparators(path);
  if (lines.size() < 8) {
    if (error) *error = QStringLiteral("%1 has %2 lines; at least 8 are needed.").arg(named).arg(lines.size());
    return false;
  }
  // The last three fields come together or not at all, so nine and ten lines are refused; lines
  // after the eleventh are ignored.
  if (lines.size() != 8 && lines.size() < 11) {
    if (error) *error = QStringLiteral("%1 has %2 lines; 8 or 11 are needed.").arg(named).arg(lines.size());
    return false;
  }
  bool ok = false;
  const qint64 lastInput = textToWhole(lines[1].trimmed(), &ok);
  // This is a last index, so -1 is valid and means no inputs. The upper bound lets the cast below
  // keep the value.
  if (!ok || lastInput < -1 || lastInput > INT32_MAX) {
    if (error) *error = QStringLiteral("Line 2 (\"%1\") of %2 is not a number of inputs.").arg(lines[1], named);
    return false;
  }
  // Filling a copy keeps a refusal from leaving a half-read selection, and starting from the
  // current one lets an eight-line file keep the order, exclusion and sampling texts already
  // there.
  DataSelection read = selection;
  read.View = lines[0];
  read.LastInputIndex = static_cast<int32_t>(lastInput);
  read.InputsText = lines[2];
  read.OutputName = lines[3];
  read.QualifiersText = lines[4];
  read.QualifierLabelsText = lines[5];
  read.MarkersText = lines[6];
  // A relative source is taken from the file's own folder, as a model file's is.
  read.DataSource = resolvedDataSource(lines[7], path);
  if (lines.size() >= 11) {
    read.OrderByText = lines[8];
    read.LoadExcludedText = lines[9];
    read.SamplingText = lines[10];
  }
  selection = read;
  return true;
}

QString ChooseSelectionsFile(bool write) {
  FileDialogRequest request;
  request.kind = write ? FileDialogRequest::Save : FileDialogRequest::Open;
  request.folder = dialogFolder(QStringLiteral("SavedSelections"));
  request.filter = QStringLiteral("Korvalen Selections File (*.ksf)");
  request.overwritePrompt = true;
  const FileDialogAnswer answer = showFileDialog(request);
  QString path;
  if (answer.accepted && !answer.path.isEmpty()) {
    path = answer.path;
    if (write && !path.toLower().endsWith(QLatin1String(".ksf")) && !path.contains(QLatin1Char('.'))) path += QStringLiteral(".ksf");
    rememberDialogFolder(QStringLiteral("SavedSelections"), path);
  }
  // Pending events are handled here, so slots and repaints may run before the caller gets the
  // path.
  QCoreApplication::processEvents();
  return path;
}

bool SaveCurrentSelectionsToFile(bool write, const QString& givenPath) {
  const bool given = !givenPath.isEmpty();
  const QString path = given ? givenPath : ChooseSelectionsFile(write);
  // A cancelled dialog ends here without a message, so false alone does not mean that an error was
  // shown.
  if (path.isEmpty()) return false;
  DataSelection& selection = dataSelection();
  QString error;
  if (write) {
    // A failed write keeps the old file and the selection as they were.
    if (!writeSelectionsFile(path, selection, &error)) {
      MsgBox(kWriteError + QStringLiteral("\r\n") + error, vbCritical);
      return false;
    }
    return true;
  }
  if (!readSelectionsFile(path, selection, &error)) {
    // The reader left the selection alone, so an empty View is the one trace of a failed read; the
    // other fields still describe the earlier data.
    selection.View.clear();
    MsgBox(kReadError + QStringLiteral("\r\n") + error, vbCritical);
    return false;
  }
  // Saved once its load succeeds: a file naming a table that cannot be loaded leaves the
  // last data set as it was.
  if (given || appState().LoadingSelections) HoldLastDataSet();
  return true;
}

void SaveCurrentSelectionsToFile(bool write, QString& path, bool& ok) {
  // The path is only read, though it comes as a non-const reference: a file chosen in the dialog
  // is not handed back through it.
  ok = SaveCurrentSelectionsToFile(write, static_cast<const QString&>(path));
}
