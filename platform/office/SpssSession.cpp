/*
 * Reads SPSS data files through ReadStat and runs syntax on them in the external PSPP program. A
 * session needs a successful open before runSyntax, which loads the data file, applies the
 * caller's syntax and saves the outcome in a temporary folder. That result can then be shown, or
 * put in place of the data file by saveOverDataFile. ReadStat reports through callbacks, which
 * share one SavRead passed along as the context pointer.
 */
#include "platform/office/SpssSession.h"

#include "platform/office/DesktopOpen.h"
#include "platform/SaveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <readstat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// A null columns pointer asks for the names only, and onValue then stops the parse at the first
// value.
struct SavRead {
  QStringList names;
  std::vector<std::vector<double>>* columns = nullptr;
  int rows = 0;
};

int onMetadata(readstat_metadata_t* metadata, void* context) {
  auto* read = static_cast<SavRead*>(context);
  read->rows = readstat_get_row_count(metadata);
  return READSTAT_HANDLER_OK;
}

// Names are appended in the order the variables are reported, and onValue matches them to columns
// by variable index.
int onVariable(int, readstat_variable_t* variable, const char*, void* context) {
  static_cast<SavRead*>(context)->names << QString::fromUtf8(readstat_variable_get_name(variable));
  return READSTAT_HANDLER_OK;
}

int onValue(int row, readstat_variable_t* variable, readstat_value_t value, void* context) {
  auto* read = static_cast<SavRead*>(context);
  if (!read->columns) return READSTAT_HANDLER_ABORT;  // names only
  const int index = readstat_variable_get_index(variable);
  auto& columns = *read->columns;
  // The number of columns is taken from the names gathered so far, so the variables have to be
  // reported before the first value.
  if (columns.size() < static_cast<size_t>(read->names.size())) columns.resize(static_cast<size_t>(read->names.size()));
  auto& column = columns[static_cast<size_t>(index)];
  // Rows count from 0, so row 4 needs five entries. New entries start as NaN, and missing values
  // and strings stay that way.
  if (column.size() <= static_cast<size_t>(row)) column.resize(static_cast<size_t>(row) + 1, std::nan(""));
  if (!readstat_value_is_missing(value, variable) && readstat_value_type_class(value) == READSTAT_TYPE_CLASS_NUMERIC)
    column[static_cast<size_t>(row)] = readstat_double_value(value);
  return READSTAT_HANDLER_OK;
}

bool parseSav(const QString& path, SavRead& read, QString* error) {
  readstat_parser_t* parser = readstat_parser_init();
  readstat_set_metadata_handler(parser, onMetadata);
  readstat_set_variable_handler(parser, onVariable);
  readstat_set_value_handler(parser, onValue);
  const readstat_error_t status = readstat_parse_sav(parser, QFile::encodeName(path).constData(), &read);
  readstat_parser_free(parser);
  // An abort is the expected end of a names-only read and counts as success. When columns were
  // asked for, it is an error like the others.
  if (status == READSTAT_OK || (status == READSTAT_ERROR_USER_ABORT && !read.columns)) return true;
  if (error) *error = QStringLiteral("Could not read the SPSS file '%1': %2").arg(path, QString::fromUtf8(readstat_error_message(status)));
  return false;
}

}  // namespace

QString psppProgram() {
  const QString set = qEnvironmentVariable("KOR_PSPP");
  return set.isEmpty() ? QStringLiteral("pspp") : set;
}

// A quote inside the path is doubled, as SPSS syntax requires: it's.sav becomes 'it''s.sav'.
QString spssQuotedPath(const QString& path) {
  QString quoted = path;
  quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
  return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

bool runPspp(const QString& syntaxFile, QString* errors) {
  QTemporaryDir scratch;
  // The scratch folder is deleted on return, so the messages have to be read before then.
  const QString errorFile = scratch.filePath(QStringLiteral("errors.txt"));
  QProcess pspp;
  pspp.setProcessChannelMode(QProcess::MergedChannels);
  pspp.start(psppProgram(), {QStringLiteral("--safer"), QStringLiteral("--no-output"), QStringLiteral("--error-file=") + errorFile,
                             syntaxFile});
  if (!pspp.waitForStarted(-1)) {
    // The program runs without PSPP; only this check needs it.
    if (errors && QStandardPaths::findExecutable(psppProgram()).isEmpty() && !QFileInfo(psppProgram()).isExecutable())
      *errors = QStringLiteral("PSPP is not installed (no program \"%1\" was found). The SPSS data-file check runs its "
                               "syntax in PSPP: install it (sudo apt-get install pspp) and check again.")
                    .arg(psppProgram());
    else if (errors)
      *errors = QStringLiteral("PSPP could not be started (%1): %2").arg(psppProgram(), pspp.errorString());
    return false;
  }
  // There is no time limit, so the caller is blocked until PSPP ends.
  pspp.waitForFinished(-1);
  QFile messages(errorFile);
  QString text;
  if (messages.open(QIODevice::ReadOnly)) text = QString::fromUtf8(messages.readAll()).trimmed();
  // The program's merged output stands in when the error file is missing or empty, as it may be if
  // PSPP stops early.
  if (text.isEmpty()) text = QString::fromUtf8(pspp.readAll()).trimmed();
  // The text is handed back after a successful run too, so a non-empty message does not by itself
  // mean failure.
  if (errors) *errors = text;
  return pspp.exitStatus() == QProcess::NormalExit && pspp.exitCode() == 0;
}

SpssSession::SpssSession() = default;
SpssSession::~SpssSession() = default;

bool SpssSession::open(const QString& savPath, QString* error) {
  SavRead read;
  // The fields change only after the file has been read, so a failed open leaves the session as it
  // was.
  if (!parseSav(savPath, read, error)) return false;
  // The absolute path keeps the later GET and rename independent of the working directory.
  dataFile_ = QFileInfo(savPath).absoluteFilePath();
  variables_ = read.names;
  result_.clear();
  return true;
}

bool SpssSession::runSyntax(const QString& syntax, QString* error) {
  if (dataFile_.isEmpty()) {
    if (error) *error = QStringLiteral("No SPSS data file is open.");
    return false;
  }
  // A new folder for each run means a result.sav found afterwards must come from this run. It is
  // kept as a member because the result has to outlive this call.
  work_ = std::make_unique<QTemporaryDir>();
  if (!work_->isValid()) {
    if (error) *error = QStringLiteral("Cannot make a temporary folder: ") + work_->errorString();
    return false;
  }
  const QString syntaxFile = work_->filePath(QStringLiteral("run.sps"));
  const QString result = work_->filePath(QStringLiteral("result.sav"));
  QByteArray text = "GET FILE=" + spssQuotedPath(dataFile_).toUtf8() + ".\r\n";
  text += syntax.toUtf8();
  // The syntax may end without a line break; SAVE must start a line of its own.
  text += "\r\nSAVE OUTFILE=" + spssQuotedPath(result).toUtf8() + ".\r\n";
  QString why;
  if (!saveWholeFile(syntaxFile, text, &why)) {
    if (error) *error = QStringLiteral("Cannot write the syntax file: ") + why;
    return false;
  }
  QString messages;
  const bool ran = runPspp(syntaxFile, &messages);
  // A zero exit code is not enough; the result file must exist as well.
  if (!ran || !QFileInfo(result).isFile()) {
    if (error) *error = messages.isEmpty() ? QStringLiteral("PSPP wrote no result.") : messages;
    return false;
  }
  result_ = result;
  return true;
}

bool SpssSession::saveOverDataFile(QString* error) {
  if (result_.isEmpty()) {
    if (error) *error = QStringLiteral("There is no result to save.");
    return false;
  }
  // Copied beside the user's file first, so the final step is one rename on one disk.
  const QString beside = dataFile_ + QStringLiteral(".tmp");
  // QFile::copy does not overwrite, so a leftover from an earlier attempt would make it fail.
  QFile::remove(beside);
  if (!QFile::copy(result_, beside)) {
    if (error) *error = QStringLiteral("Cannot write '%1'.").arg(beside);
    return false;
  }
  // std::rename replaces an existing target on Linux, which QFile::rename refuses to do. If it
  // fails, the data file is still in place and only the copy is removed.
  if (std::rename(QFile::encodeName(beside).constData(), QFile::encodeName(dataFile_).constData()) != 0) {
    QFile::remove(beside);
    if (error) *error = QStringLiteral("Cannot replace '%1'.").arg(dataFile_);
    return false;
  }
  return true;
}

bool SpssSession::showData() { return OpenWithDesktopProgram(result_.isEmpty() ? dataFile_ : result_); }

bool readSpssNumbers(const QString& path, QStringList* names, std::vector<std::vector<double>>* columns, QString* error) {
  std::vector<std::vector<double>> data;
  SavRead read;
  read.columns = &data;
  if (!parseSav(path, read, error)) return false;
  // A file without values never reaches onValue, so this gives each variable its column.
  data.resize(static_cast<size_t>(read.names.size()));
  // A row count of zero or less is not relied on; the longest column decides instead. With a count
  // of -1 and columns of 4 values, rows becomes 4, and shorter columns are filled with NaN so that
  // all have equal length.
  size_t rows = read.rows > 0 ? static_cast<size_t>(read.rows) : 0;
  for (const auto& column : data) rows = std::max(rows, column.size());
  for (auto& column : data) column.resize(rows, std::nan(""));
  // The outputs are written only on success, and either pointer may be null.
  if (names) *names = read.names;
  if (columns) *columns = std::move(data);
  return true;
}
