#pragma once
// What the converter asks of SPSS automation, on PSPP: open a data file and list its
// variables (read with ReadStat), run syntax on it with the `pspp` batch command, keep
// the result, save it over the user's file on request, and show it with the desktop's
// program. The user's file is replaced only by a rename of a complete result.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QTemporaryDir;

class SpssSession {
 public:
  SpssSession();
  ~SpssSession();
  SpssSession(const SpssSession&) = delete;
  SpssSession& operator=(const SpssSession&) = delete;

  // Opens the data file and reads its variable names; false with a reason.
  bool open(const QString& savPath, QString* error);
  const QString& dataFile() const { return dataFile_; }
  const QStringList& variables() const { return variables_; }

  // Runs "GET FILE", the syntax and "SAVE OUTFILE" to a result file of our own; false
  // with PSPP's messages when PSPP reports an error or writes no result.
  bool runSyntax(const QString& syntax, QString* error);
  // The result of the last run ("" before one).
  QString resultFile() const { return result_; }
  // Replaces the user's data file with the last result.
  bool saveOverDataFile(QString* error);
  // Opens the result (or the data file before any run) with the desktop's program.
  bool showData();

 private:
  QString dataFile_;
  QStringList variables_;
  QString result_;
  std::unique_ptr<QTemporaryDir> work_;
};

// The PSPP program: $KOR_PSPP when set, else "pspp" on the search path.
QString psppProgram();
// Runs PSPP on one syntax file with an argument list; the messages PSPP wrote to its
// error file go to errors. True when it ended with status 0.
bool runPspp(const QString& syntaxFile, QString* errors);

// SPSS text of a file path: single-quoted, quotes inside doubled.
QString spssQuotedPath(const QString& path);

// Numeric columns of a .sav file by variable name (system-missing and string values
// are NaN); for checking results.
bool readSpssNumbers(const QString& path, QStringList* names, std::vector<std::vector<double>>* columns, QString* error);
