#include "converter/core/MarsShared.h"

#include "platform/FileDialog.h"
#include "platform/MsgBox.h"
#include "platform/ProgramFolder.h"
#include "platform/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

ConverterCommonModel& converterCommon() {
  static ConverterCommonModel model;
  return model;
}

void resetConverterCommon() { converterCommon() = ConverterCommonModel{}; }

bool SplitIntoLines(QStringList& lines, const QString& text) {
  if (text.isEmpty()) return false;
  lines.clear();
  for (const QString& piece : text.split(QStringLiteral("\r\n"))) lines << piece.trimmed();
  return true;
}

QString SpacesToUnderscores(QString& name) {
  name = name.trimmed().replace(QLatin1Char(' '), QLatin1Char('_'));
  return name;
}

QString SpacesToUnderscores(const QString& name) {
  QString copy = name;
  return SpacesToUnderscores(copy);
}

QString MakeIdentifierFromFileName(const QString& path) {
  QString s = path;
  const qsizetype dot = s.lastIndexOf(QLatin1Char('.'));
  if (dot >= 0) s = s.left(dot);
  const qsizetype slash = std::max(s.lastIndexOf(QLatin1Char('\\')), s.lastIndexOf(QLatin1Char('/')));
  s = s.mid(slash + 1).trimmed().replace(QLatin1Char(' '), QLatin1Char('_'));
  if (!s.isEmpty() && s[0].isDigit()) s.prepend(QLatin1Char('A'));
  return s;
}

QString GetParentFolder(const QString& path) { return QFileInfo(QFileInfo(path).absoluteFilePath()).absolutePath(); }

bool CheckFileFound(const QString& path) {
  if (path.isEmpty() || !QFileInfo(path).isFile()) {
    MsgBox(QStringLiteral("Can't find the file: ") + path, vbOKOnly);
    return false;
  }
  return true;
}

bool CheckModelAndSaveName(const QString& saveName, const QString& kind, bool marsLoaded) {
  const ConverterCommonModel& m = converterCommon();
  if ((kind == QLatin1String("1") && !m.NetworkLoaded) || (kind == QLatin1String("2") && !marsLoaded)) {
    MsgBox(QStringLiteral("Please select a model"), vbOKOnly);
    return false;
  }
  if (!saveName.isEmpty()) return true;
  MsgBox(QStringLiteral("Please select a name to save the file as"), vbOKOnly);
  return false;
}

QString ChooseSaveFile(const QString& filter) {
  ConverterCommonModel& m = converterCommon();
  const QString key = m.ModelKind + QStringLiteral("Save");
  FileDialogRequest request;
  request.kind = FileDialogRequest::Save;
  request.folder = GetSetting(QStringLiteral("Directories"), key, programFolder());
  request.fileName = m.StartedFromMainProgram ? QString() : m.ModelName;
  // "desc|pattern|desc|pattern" as the dialogs take it: "desc (pattern);;..."
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList entries;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i];
    if (!description.contains(QLatin1Char('('))) description += QStringLiteral(" (") + parts[i + 1] + QLatin1Char(')');
    entries << description;
  }
  request.filter = entries.join(QStringLiteral(";;"));
  request.filterIndex = 2;
  const FileDialogAnswer answer = showFileDialog(request);
  if (!answer.accepted || answer.path.isEmpty()) return QString();
  SaveSetting(QStringLiteral("Directories"), key, GetParentFolder(answer.path));
  return answer.path;
}

void SaveGeneratedText(const QString& text, const std::function<void(const QString&)>& setStatus) {
  ConverterCommonModel& m = converterCommon();
  m.SaveIdentifier = MakeIdentifierFromFileName(m.SaveFileName);
  QString status = QStringLiteral("Files Generated...");
  if (setStatus) setStatus(status);
  QStringList lines;
  if (!SplitIntoLines(lines, text)) return;
  QByteArray bytes;
  for (const QString& line : lines) bytes += line.toLatin1() + "\r\n";
  QSaveFile file(m.SaveFileName);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    MsgBox(QStringLiteral("There is a problem!.\r\n\r\n") + file.errorString(), vbOKOnly);
    return;
  }
  status += QStringLiteral("\r\n") + m.SaveFileName;
  if (setStatus) setStatus(status);
  MsgBox(QStringLiteral("Done it!"), vbOKOnly);
}

namespace {
ConverterFormPlacer& placer() {
  static ConverterFormPlacer p;
  return p;
}
}  // namespace

void setConverterFormPlacer(ConverterFormPlacer p) { placer() = std::move(p); }

void PlaceConverterForm(QWidget* form, const QString& caption, int width) {
  if (placer()) placer()(form, caption, width);
}
