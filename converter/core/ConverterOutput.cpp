#include "converter/core/ConverterOutput.h"

#include <QSaveFile>

namespace {
bool writeBytes(const QString& path, const QByteArray& bytes, QString* error) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    if (error) *error = file.errorString();
    return false;
  }
  return true;
}
}  // namespace

bool writeConverterLines(const QString& path, const QStringList& lines, QString* error) {
  QByteArray bytes;
  for (const QString& line : lines) {
    bytes += line.toLatin1();
    bytes += "\r\n";
  }
  return writeBytes(path, bytes, error);
}

bool writeConverterText(const QString& path, const QString& text, QString* error) {
  QString lines = text;
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QStringList pieces = lines.split(QLatin1Char('\n'));
  // A text that ends with a line break has no further line.
  if (!pieces.isEmpty() && pieces.last().isEmpty()) pieces.removeLast();
  return writeConverterLines(path, pieces, error);
}

bool writeConverterExactText(const QString& path, const QString& text, QString* error) {
  return writeBytes(path, text.toLatin1(), error);
}
