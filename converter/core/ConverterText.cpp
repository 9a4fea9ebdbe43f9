#include "converter/core/ConverterText.h"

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
  QString tidied = name.trimmed();
  auto kept = [&prefix](QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_' ||
           (prefix.size() == 1 && c == prefix.at(0));
  };
  for (QChar& c : tidied)
    if (!kept(c)) c = QLatin1Char('_');
  if (!tidied.isEmpty() && tidied.at(0).unicode() >= '0' && tidied.at(0).unicode() <= '9') tidied.prepend(QLatin1Char('_'));
  return prefix + tidied;
}

bool SplitIntoLines(QStringList& lines, const QString& text) {
  if (text.isEmpty()) return false;
  lines = text.split(QStringLiteral("\r\n"));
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

QString MaskConnectionPassword(const QString& text) {
  static const QRegularExpression item(QStringLiteral(R"((\b(?:password|pwd)\s*=\s*)("[^"]*"?|\{[^}]*\}?|[^;]*))"),
                                       QRegularExpression::CaseInsensitiveOption);
  QString masked = text;
  masked.replace(item, QStringLiteral("\\1*****"));
  return masked;
}
