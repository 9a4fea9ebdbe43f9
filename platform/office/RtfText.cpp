/*
 * Writes coloured text as RTF in two passes over the characters. The first collects the distinct
 * colours, because the colour table has to stand before the text; the second writes the characters
 * and switches colour only where the table index changes.
 */
#include "platform/office/RtfText.h"

#include <algorithm>

namespace {

// Colours that differ only in alpha must share one table entry, as RTF stores no alpha.
QRgb opaque(QRgb c) { return c | 0xFF000000u; }

void appendCharacter(QByteArray& out, QChar c) {
  const char16_t u = c.unicode();
  if (u == '\\' || u == '{' || u == '}') {
    out += '\\';
    out += static_cast<char>(u);
  } else if (u == '\t') {
    out += "\\tab ";
  } else if (u < 0x20) {
    // other control characters have no place in a code listing
  } else if (u < 0x80) {
    out += static_cast<char>(u);
  } else {
    // \u takes a signed 16-bit number; "?" is what readers without Unicode show
    out += "\\u" + QByteArray::number(static_cast<int>(static_cast<int16_t>(u))) + "?";
  }
}

}  // namespace

QByteArray rtfFromColouredText(const QString& text, const std::vector<QRgb>& colours, const QString& fontName,
                               int pointSize) {
  auto colourAt = [&](qsizetype i) { return opaque(i < static_cast<qsizetype>(colours.size()) ? colours[i] : 0); };
  // Black is entered first even if no character uses it, so characters without a colour find it as
  // \cf1.
  std::vector<QRgb> table{opaque(0)};
  for (qsizetype i = 0; i < text.size(); ++i)
    if (std::find(table.begin(), table.end(), colourAt(i)) == table.end()) table.push_back(colourAt(i));

  QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fmodern ";
  for (QChar c : fontName) appendCharacter(out, c);
  out += ";}}\r\n{\\colortbl ;";
  for (QRgb c : table)
    out += "\\red" + QByteArray::number(qRed(c)) + "\\green" + QByteArray::number(qGreen(c)) + "\\blue" +
           QByteArray::number(qBlue(c)) + ";";
  out += "}\r\n\\f0\\fs" + QByteArray::number(pointSize * 2) + " ";

  // No index is -1, so the first visible character writes its colour.
  int current = -1;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    // The LF that follows writes the line end. A CR on its own goes on to appendCharacter, which
    // drops it.
    if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) continue;
    if (c == QLatin1Char('\n')) {
      out += "\\par\r\n";
      // Line ends skip the colour switch, so their own colour is never written and the current one
      // carries into the next line.
      continue;
    }
    const int index = static_cast<int>(std::find(table.begin(), table.end(), colourAt(i)) - table.begin()) + 1;
    if (index != current) {
      out += "\\cf" + QByteArray::number(index) + " ";
      current = index;
    }
    appendCharacter(out, c);
  }
  out += "}";
  return out;
}
