#pragma once
// The converter's command line and the export control file (".ecf") that turns a start
// into an unattended SQL export.
//
// Command line: the arguments joined by blanks, double quotes removed, trimmed. A weights
// file path ending in ".kwf" loads that model; the main program's form "<folder>/handover.kwf x"
// (or "x" alone) marks a start from the main program; a weights path followed by a
// control file path ending in ".ecf" runs the export unattended. Extensions match in any
// letter case.
//
// Control file: lines of single-byte text; a line holding one of the tags "[SQL]",
// "[DATABASE]", "[TABLE]", "[KEY]", "[SQLFILE]" gives that tag's value after its last "="
// (trimmed; a tag line without "=" gives the whole line trimmed). The first line holding a
// tag wins; other lines are comments.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

struct ExportControl {
  bool UnattendedExport = false;
  QString ControlFilePath;
  QString SqlDialectText;  // "[SQL]": "1", "2" or "3"
  QString DatabaseName;    // "[DATABASE]": replaces DataSource after a read
  QString TableName;       // "[TABLE]": replaces ViewName after a read
  QString KeyField;        // "[KEY]"
  QString SqlFilePath;     // "[SQLFILE]"
  // Set by whoever writes the SQL file of an unattended run: the run's exit status is 0
  // only when it is set.
  bool SqlFileWritten = false;
};
ExportControl& exportControl();
void resetExportControl();

// The program's arguments (argv[1..]); main sets them once, tests set their own.
void setConverterArguments(const QStringList& arguments);
QString converterCommandLine();  // joined by blanks

// What the converter accepts, as `--help` prints it.
QString converterUsage();
// `--help` or `-h` prints the usage on standard output and gives the exit status 2, before
// any window opens; every other command line gives nothing and the program goes on.
std::optional<int> answerHelpOption(const QStringList& arguments);

// Reads the command line into ModelFilePath, ModelName, StartedFromMainProgram and
// ExportControl; does nothing but clear StartedFromMainProgram while a model path is set.
// A control file that cannot be read ends it with ModelFilePath empty.
void ReadCommandLine(bool& StartedFromMainProgram);

// The text after the last ".kwf" (any letter case), trimmed; the whole text without one.
QString ControlFilePathFromCommandLine(const QString& commandLine);
// The text cut back, a character at a time with blanks trimmed, until it ends in ".kwf".
QString CutBackToWeightsPath(const QString& text);
// The model name of a path: after the last "/" or "\", less the last four characters,
// blanks turned into "_".
QString ModelNameFromPath(const QString& path);

// The value of one tag in control-file text; "" when no line holds it.
QString ExportControlValue(const QString& text, const QString& tag);
// Fills the five values from the file; false (nothing changed) when it cannot be read.
bool ReadExportControlFile(const QString& path);
// The file's value of one tag; "" when the file cannot be read or no line holds it.
QString ReadExportControlValue(const QString& path, const QString& tag);
