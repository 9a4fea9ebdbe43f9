/*
 * Turns a Qt text document into RTF by walking its blocks and writing each text fragment as a
 * braced group with its own font, size, colour and styles, and each image as a hex-coded PNG. The
 * body is built first, since the font and colour tables that precede it in the output are complete
 * only when the last fragment has been seen. The fragments refer to those tables by index, so
 * entries are appended and never moved. Page breaks are a separate pass over the finished bytes.
 */
#include "platform/office/RtfDocument.h"

#include <QBuffer>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextFormat>
#include <QTextOption>
#include <QTextImageFormat>
#include <QUrl>
#include <QVariant>
#include <algorithm>
#include <vector>

namespace {
// Escapes the characters RTF reserves and keeps the output plain ASCII. The space after \tab and
// \line ends the control word and is not shown as text.
void rtfAppendText(QByteArray& out, const QString& text) {
  for (QChar c : text) {
    const char16_t u = c.unicode();
    if (u == '\\' || u == '{' || u == '}') {
      out += '\\';
      out += static_cast<char>(u);
    } else if (u == '\t') {
      out += "\\tab ";
    } else if (u == QChar::LineSeparator || u == '\n') {
      out += "\\line ";
    } else if (u == QChar::ObjectReplacementCharacter || u < 0x20) {
      // images are written from their format; other control characters carry nothing
    } else if (u < 0x80) {
      out += static_cast<char>(u);
    } else {
      out += "\\u" + QByteArray::number(static_cast<int>(static_cast<int16_t>(u))) + "?";
    }
  }
}

int rtfFontIndex(std::vector<QString>& list, const QString& value) {
  auto it = std::find(list.begin(), list.end(), value);
  if (it != list.end()) return static_cast<int>(it - list.begin());
  list.push_back(value);
  return static_cast<int>(list.size()) - 1;
}

// Returns a position counted from 1: the first colour added gets 1, and asking for it again gives
// 1 without a new entry.
int rtfColourIndex(std::vector<QRgb>& list, QRgb value) {
  auto it = std::find(list.begin(), list.end(), value);
  if (it != list.end()) return static_cast<int>(it - list.begin()) + 1;  // 0 is the automatic colour
  list.push_back(value);
  return static_cast<int>(list.size());
}

QByteArray rtfPicture(const QImage& image) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  // Twips at 96 pixels an inch.
  QByteArray out = "{\\pict\\pngblip\\picw" + QByteArray::number(image.width()) + "\\pich" +
                   QByteArray::number(image.height()) + "\\picwgoal" + QByteArray::number(image.width() * 15) +
                   "\\pichgoal" + QByteArray::number(image.height() * 15) + "\r\n";
  const QByteArray hex = png.toHex();
  // Each line holds 128 hex digits, or 64 bytes of the PNG; readers ignore the line breaks inside
  // picture data.
  for (qsizetype at = 0; at < hex.size(); at += 128) out += hex.mid(at, 128) + "\r\n";
  out += "}";
  return out;
}
}  // namespace

QByteArray rtfFromDocument(const QTextDocument& document, const QString& defaultFont, int defaultPointSize) {
  // The default font takes index 0, which \deff0, the opening \f0 and fragments without a family
  // of their own rely on.
  std::vector<QString> fonts{defaultFont};
  std::vector<QRgb> colours;
  QByteArray body;
  bool tabbed = false;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    // A paragraph's own tab stops (pixels at 96 an inch, as pictures); the next paragraph
    // without any goes back to the default stops.
    const QList<QTextOption::Tab> tabs = block.blockFormat().tabPositions();
    // Paragraph settings carry over \par in RTF, and \tx adds to the stops already set. Without
    // the \pard, the stops of the paragraph before would stay in force.
    if (!tabs.isEmpty() || tabbed) {
      body += "\\pard";
      for (const QTextOption::Tab& tab : tabs) body += "\\tx" + QByteArray::number(qRound(tab.position * 15));
      body += ' ';
    }
    tabbed = !tabs.isEmpty();
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      const QTextCharFormat f = fragment.charFormat();
      if (f.isImageFormat()) {
        const QTextImageFormat imageFormat = f.toImageFormat();
        const QVariant resource = document.resource(QTextDocument::ImageResource, QUrl(imageFormat.name()));
        QImage image = resource.value<QImage>();
        // The resource may hold a decoded image or the raw bytes of an image file, so the bytes
        // are tried second. If neither gives an image, nothing is written for it.
        if (image.isNull()) image = QImage::fromData(resource.toByteArray());
        if (!image.isNull())
          for (qsizetype k = 0; k < fragment.length(); ++k) body += rtfPicture(image);
        continue;
      }
      const QString family = f.fontFamilies().toStringList().value(0);
      const int font = family.isEmpty() ? 0 : rtfFontIndex(fonts, family);
      // A size of 0 means the fragment sets none. \fs counts half points, so 8 points become
      // \fs16.
      const double points = f.fontPointSize() > 0 ? f.fontPointSize() : defaultPointSize;
      const QRgb rgb = f.foreground().style() == Qt::NoBrush ? qRgb(0, 0, 0) : f.foreground().color().rgb();
      body += "{\\f" + QByteArray::number(font) + "\\fs" + QByteArray::number(qRound(points * 2)) + "\\cf" +
              QByteArray::number(rtfColourIndex(colours, rgb | 0xFF000000u));
      if (f.fontWeight() >= QFont::Bold) body += "\\b";
      if (f.fontItalic()) body += "\\i";
      if (f.fontUnderline()) body += "\\ul";
      body += ' ';
      rtfAppendText(body, fragment.text());
      body += "}";
    }
    // The last block gets no \par here because the closing lines add it.
    if (block.next().isValid()) body += "\\par\r\n";
  }
  QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl";
  for (size_t i = 0; i < fonts.size(); ++i) {
    out += "{\\f" + QByteArray::number(static_cast<int>(i)) + "\\fnil ";
    rtfAppendText(out, fonts[i]);
    out += ";}";
  }
  // The lone semicolon is the empty entry 0, the automatic colour, which is why the real colours
  // count from 1.
  out += "}\r\n{\\colortbl ;";
  for (QRgb c : colours)
    out += "\\red" + QByteArray::number(qRed(c)) + "\\green" + QByteArray::number(qGreen(c)) + "\\blue" +
           QByteArray::number(qBlue(c)) + ";";
  out += "}\r\n\\pard\\plain\\f0\\fs" + QByteArray::number(defaultPointSize * 2) + " ";
  out += body;
  out += "\\par\r\n}\r\n";
  return out;
}

// The search runs over encoded bytes, so the marker must contain nothing that rtfAppendText
// escapes and must lie within one run; a style change inside it would split it.
QByteArray rtfWithPageBreaks(QByteArray rtf, const QByteArray& marker) {
  return rtf.replace(marker, QByteArrayLiteral("\\page "));
}
