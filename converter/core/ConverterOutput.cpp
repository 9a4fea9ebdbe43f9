/*
 * Turns lines or text into Latin-1 bytes and passes them to saveWholeFile in a single call,
 * handing its result and reason back to the caller.
 */
#include "converter/core/ConverterOutput.h"

#include "platform/SaveFile.h"

bool writeConverterLines(const QString& path, const QStringList& lines, QString* error) {
  QByteArray bytes;
  for (const QString& line : lines) {
    bytes += line.toLatin1();
    bytes += "\r\n";
  }
  return saveWholeFile(path, bytes, error);
}

bool writeConverterText(const QString& path, const QString& text, QString* error) {
  QString lines = text;
  // Folding CR LF to LF first keeps a stray CR out of the pieces: "a\r\nb\n" splits into "a", "b"
  // and "", and is written as "a\r\nb\r\n".
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QStringList pieces = lines.split(QLatin1Char('\n'));
  // A text that ends with a line break has no further line.
  if (!pieces.isEmpty() && pieces.last().isEmpty()) pieces.removeLast();
  return writeConverterLines(path, pieces, error);
}

bool writeConverterExactText(const QString& path, const QString& text, QString* error) {
  return saveWholeFile(path, text.toLatin1(), error);
}
