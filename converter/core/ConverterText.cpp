#include "converter/core/ConverterText.h"

#include "converter/core/ConverterModel.h"
#include "platform/CodeNames.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

QString MakeIdentifierFromFileName(const QString& path) {
  QString name = path;
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot >= 0) name.truncate(dot);
  const qsizetype folder = std::max(name.lastIndexOf(QLatin1Char('\\')), name.lastIndexOf(QLatin1Char('/')));
  name = name.mid(folder + 1).trimmed().replace(QLatin1Char(' '), QLatin1Char('_'));
  if (!name.isEmpty() && name.at(0).isDigit() && name.at(0).unicode() < 128) name.prepend(QLatin1Char('A'));
  return name;
}

QString SpacesToUnderscores(QString& name) {
  name = name.trimmed().replace(QLatin1Char(' '), QLatin1Char('_'));
  return name;
}

QString TidyFieldName(const QString& name, bool tidy, const QString& prefix) {
  if (!tidy) return prefix + name;
  // The prefix stays out of the name: a "$" kept inside would end PHP's variable name.
  if (name.trimmed().isEmpty()) return prefix;
  return prefix + tidyNameFor(NameRules::Plain, name);
}

bool SplitIntoLines(QStringList& lines, const QString& text, bool asWritten) {
  if (text.isEmpty()) return false;
  lines = text.split(QStringLiteral("\r\n"));
  if (asWritten) return true;
  for (QString& line : lines) line = line.trimmed();
  return true;
}

QString GetModelFileDate(const QString& modelFilePath) {
  const QFileInfo info(modelFilePath);
  if (modelFilePath.isEmpty() || !info.isFile()) return QStringLiteral("Unknown");
  // Not every file system keeps a creation time; the last change is the nearest.
  QDateTime made = info.birthTime();
  if (!made.isValid()) made = info.lastModified();
  // Day and month names and the AM/PM text are the user's locale's.
  return QLocale().toString(made, QStringLiteral("ddd, MMM d yyyy, h:mm AP"));
}

QString ModelFileForHeader(const ConverterNetwork& n) {
  if (!n.HandedOver) return n.ModelFilePath;
  return n.HandedOverModelFile.isEmpty() ? QStringLiteral("not saved (handed over by the workbench)") : n.HandedOverModelFile;
}

QString ModelDateForHeader(const ConverterNetwork& n) {
  // An unsaved model was written at the hand-over: the temporary file's date is its own.
  return GetModelFileDate(n.HandedOver && !n.HandedOverModelFile.isEmpty() ? n.HandedOverModelFile : n.ModelFilePath);
}

QString MaskConnectionPassword(const QString& text) {
  static const QRegularExpression item(QStringLiteral(R"((\b(?:password|pwd)\s*=\s*)("[^"]*"?|\{[^}]*\}?|[^;]*))"),
                                       QRegularExpression::CaseInsensitiveOption);
  QString masked = text;
  masked.replace(item, QStringLiteral("\\1*****"));
  return masked;
}
