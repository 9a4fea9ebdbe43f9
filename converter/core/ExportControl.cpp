/*
 * Turns the program's arguments into the model to load and, when a control file path follows, into
 * the settings of an unattended SQL export. The arguments are stored first and read back as one
 * line of text, so setConverterArguments has to run before ReadCommandLine. ReadCommandLine tells
 * the forms apart by how that text ends and puts its results into two shared objects, the
 * ConverterNetwork and the ExportControl. The small path and tag functions it uses keep no state
 * of their own.
 */
#include "converter/core/ExportControl.h"

#include "converter/core/ConverterModel.h"
#include "platform/PathText.h"

#include <QFile>
#include <cstdio>

namespace {
QStringList& argumentsSlot() {
  static QStringList arguments;
  return arguments;
}

const QLatin1String kWeightsExtension(".kwf");
const QLatin1String kControlExtension(".ecf");

bool endsWithExtension(const QString& text, QLatin1String extension) {
  return text.endsWith(extension, Qt::CaseInsensitive);
}

// The file's text, or false when it cannot be opened.
bool readControlText(const QString& path, QString& text) {
  QFile file(path);
  if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) return false;
  text = QString::fromLatin1(file.readAll());
  return true;
}
}  // namespace

ExportControl& exportControl() {
  static ExportControl control;
  return control;
}
// Assigns a fresh value to the one shared object, so references taken earlier stay valid and see
// the defaults.
void resetExportControl() { exportControl() = ExportControl(); }

void setConverterArguments(const QStringList& arguments) { argumentsSlot() = arguments; }
QString converterCommandLine() { return argumentsSlot().join(QLatin1Char(' ')); }

QString converterUsage() {
  return QStringLiteral(
      "Usage: KorvalenDK [MODEL.kwf [CONTROL.ecf]]\n"
      "  MODEL.kwf              open the model in the converter\n"
      "  MODEL.kwf CONTROL.ecf  write the SQL file the export control file describes, then end\n"
      "  --help                 print this and end\n"
      "Without MODEL the converter opens empty. Without a display it runs on Qt's offscreen\n"
      "platform and ends by itself: status 0 when the model was read (or the SQL file written),\n"
      "1 when it was not, 2 when the command line asked for this text.\n");
}

std::optional<int> answerHelpOption(const QStringList& arguments) {
  // The whole joined line must equal the option, so "--help x" is not a request for help and the
  // program goes on.
  const QString argument = StripQuotes(arguments.join(QLatin1Char(' '))).trimmed();
  if (argument != QLatin1String("--help") && argument != QLatin1String("-h")) return std::nullopt;
  const QByteArray text = converterUsage().toLocal8Bit();
  std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout);
  std::fflush(stdout);
  return 2;
}

QString ControlFilePathFromCommandLine(const QString& commandLine) {
  // The last match counts: "/old.kwf/m.kwf run.ecf" gives "run.ecf", not "/m.kwf run.ecf".
  const qsizetype at = commandLine.lastIndexOf(kWeightsExtension, -1, Qt::CaseInsensitive);
  if (at < 0) return commandLine.trimmed();
  return commandLine.mid(at + kWeightsExtension.size()).trimmed();
}

QString CutBackToWeightsPath(const QString& text) {
  QString path = text;
  // "m.kwf x" loses the "x", then the blank, and stops at "m.kwf". A text without the extension is
  // eaten down to "", which ends the loop.
  while (!path.isEmpty() && !endsWithExtension(path, kWeightsExtension)) {
    path.chop(1);
    path = path.trimmed();
  }
  return path;
}

QString ModelNameFromPath(const QString& path) {
  QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
  name = name.mid(name.lastIndexOf(QLatin1Char('\\')) + 1);
  // Drops four characters whatever they are, the length of ".kwf"; an empty path simply stays
  // empty.
  name.chop(4);
  return name.replace(QLatin1Char(' '), QLatin1Char('_'));
}

QString ExportControlValue(const QString& text, const QString& tag) {
  // Lines are split at LF alone, so a CR stays on the line's end until trimmed() takes it off the
  // value. The tag may stand anywhere in its line, but its letter case must match.
  for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
    if (!line.contains(tag)) continue;
    const qsizetype equals = line.lastIndexOf(QLatin1Char('='));
    return (equals < 0 ? line : line.mid(equals + 1)).trimmed().toString();
  }
  return QString();
}

QString ReadExportControlValue(const QString& path, const QString& tag) {
  QString text;
  if (!readControlText(path, text)) return QString();
  return ExportControlValue(text, tag);
}

bool ReadExportControlFile(const QString& path) {
  QString text;
  if (!readControlText(path, text)) return false;
  ExportControl& control = exportControl();
  // After a successful read all five fields come from this file: a tag that is absent sets its
  // field to "" and no earlier value survives.
  control.SqlDialectText = ExportControlValue(text, QStringLiteral("[SQL]"));
  control.DatabaseName = ExportControlValue(text, QStringLiteral("[DATABASE]"));
  control.TableName = ExportControlValue(text, QStringLiteral("[TABLE]"));
  control.KeyField = ExportControlValue(text, QStringLiteral("[KEY]"));
  control.SqlFilePath = ExportControlValue(text, QStringLiteral("[SQLFILE]"));
  return true;
}

void ReadCommandLine(bool& StartedFromMainProgram) {
  ConverterNetwork& model = converterNetwork();
  if (!model.ModelFilePath.isEmpty()) {
    StartedFromMainProgram = false;
    return;
  }
  const QString text = StripQuotes(converterCommandLine()).trimmed();
  if (text.isEmpty()) {
    StartedFromMainProgram = false;
    return;
  }
  // Past this check the text holds ".kwf" somewhere, so CutBackToWeightsPath below cannot come
  // back empty.
  if (!text.contains(kWeightsExtension, Qt::CaseInsensitive)) {
    // "x" alone: the main program had no model to hand over.
    model.ModelFilePath.clear();
    StartedFromMainProgram = true;
    return;
  }
  if (endsWithExtension(text, kControlExtension)) {
    ExportControl& control = exportControl();
    model.ModelFilePath = CutBackToWeightsPath(text);
    StartedFromMainProgram = false;
    // Set before the control file is read, so it stays true when the read fails. The caller then
    // sees an unattended run with an empty model path, and ModelName is left as it was.
    control.UnattendedExport = true;
    control.ControlFilePath = ControlFilePathFromCommandLine(text);
    if (!ReadExportControlFile(control.ControlFilePath)) {
      model.ModelFilePath.clear();
      return;
    }
  } else if (endsWithExtension(text, kWeightsExtension)) {
    model.ModelFilePath = text;
    StartedFromMainProgram = false;
  } else {
    // The main program's form: the hand-over path, a blank and a marker word.
    model.ModelFilePath = CutBackToWeightsPath(text);
    StartedFromMainProgram = true;
  }
  model.ModelName = ModelNameFromPath(model.ModelFilePath);
}
