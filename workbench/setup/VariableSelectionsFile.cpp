#include "workbench/setup/VariableSelectionsFile.h"

#include "platform/SaveFile.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

namespace {
// Windows-1252 where it differs from Latin-1 (0x80..0x9F); 0 where the code page has no character.
constexpr char16_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

QString fromWindows1252(const QByteArray& bytes) {
  QString text;
  text.reserve(bytes.size());
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x80 && b <= 0x9F && kCp1252High[b - 0x80] != 0) text += QChar(kCp1252High[b - 0x80]);
    else text += QChar(b);
  }
  return text;
}

// VB's Trim: spaces only.
QString trimBlanks(const QString& text) {
  qsizetype start = 0, end = text.size();
  while (start < end && text[start] == QLatin1Char(' ')) ++start;
  while (end > start && text[end - 1] == QLatin1Char(' ')) --end;
  return text.mid(start, end - start);
}
}  // namespace

QString selectionsText(const QList<SelectionLine>& lines) {
  QString text;
  for (const SelectionLine& line : lines)
    // A line break would end the line early and name another variable, or none.
    if (!line.name.contains(QLatin1Char('\n')))
      text += line.name + QLatin1Char('\t') + (line.categorical ? QLatin1Char('1') : QLatin1Char('0')) +
            QStringLiteral("\r\n");
  return text;
}

QList<std::pair<QString, QString>> parseSelectionsText(const QString& text) {
  QList<std::pair<QString, QString>> pairs;
  for (const QString& line : text.split(QRegularExpression(QStringLiteral("\r\n|\n")))) {
    const QString trimmed = trimBlanks(line);
    // The line as selectionsText writes it: the name, a TAB, the flag. The name is all
    // before the last TAB, so that one holding or starting with a TAB reads back whole;
    // names are matched without their surrounding white space, so that goes.
    const qsizetype lastTab = trimmed.lastIndexOf(QLatin1Char('\t'));
    if (lastTab >= 0) {
      const QString flag = trimBlanks(trimmed.mid(lastTab + 1));
      const QString name = trimmed.left(lastTab).trimmed();
      if ((flag == QLatin1String("0") || flag == QLatin1String("1")) && !name.isEmpty()) {
        pairs.push_back({name, flag});
        continue;
      }
    }
    QChar separator;
    if (trimmed.indexOf(QLatin1Char('\t')) >= 1) separator = QLatin1Char('\t');
    else if (trimmed.indexOf(QLatin1Char(' ')) >= 1) separator = QLatin1Char(' ');
    else continue;
    // The parts of the trimmed line, so a name padded with blanks still leads.
    const QStringList parts = trimmed.split(separator);
    const QString name = trimBlanks(parts.front());
    if (name.isEmpty()) continue;
    pairs.push_back({name, trimBlanks(parts.back())});
  }
  return pairs;
}

QString decodeSelectionsBytes(const QByteArray& bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8(bytes);
  if (utf8.hasError()) return fromWindows1252(bytes);
  return text;
}

bool writeSelectionsTextFile(const QString& path, const QString& text, QString* error) {
  SaveFile file(path);
  if (!file.open()) {
    if (error) *error = QStringLiteral("Cannot create %1: %2").arg(path, file.errorString());
    return false;
  }
  if (!file.write(text.toUtf8()) || !file.commit()) {
    if (error) *error = QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
    return false;
  }
  return true;
}

bool readSelectionsTextFile(const QString& path, QString* text, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("Cannot open %1: %2").arg(path, file.errorString());
    return false;
  }
  *text = decodeSelectionsBytes(file.readAll());
  return true;
}
