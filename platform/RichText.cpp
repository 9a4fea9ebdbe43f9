/*
 * Edits and colours text by box positions, in which a line end counts as two characters while the
 * Qt document below holds one. Positions pass through a map built from the current document text
 * before a cursor uses them, and the selection is kept as box positions beside the editor's own
 * cursor. Colour routines record ranges in a ColourPass over the box text; applyColours writes
 * them into the document's formats, from which the colour queries and the RTF read them back.
 */
#include "platform/RichText.h"

#include "platform/office/RtfText.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>

namespace {

// Box position of every document position and back: the document holds one paragraph
// separator where the box text holds CR LF.
std::vector<int> boxToDocumentMap(const QString& documentText) {
  // For "a\nb" the map is 0, 1, 1, 2, 3: CR and LF both lead to the separator, and the last entry
  // is the end of the text, so the map is never empty.
  std::vector<int> map;
  map.reserve(static_cast<size_t>(documentText.size()) * 2 + 1);
  for (int i = 0; i < documentText.size(); ++i) {
    map.push_back(i);
    if (documentText[i] == QLatin1Char('\n')) map.push_back(i);
  }
  map.push_back(static_cast<int>(documentText.size()));
  return map;
}

}  // namespace

RichText::RichText(QWidget* parent) : QTextEdit(parent) {
  setAcceptRichText(false);
  setLineWrapMode(QTextEdit::NoWrap);
  setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
}

void RichText::setText(const QString& boxText) {
  QString plain = boxText;
  plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  setPlainText(plain);
  selStart_ = 0;
  selLength_ = 0;
}

QString RichText::text() const {
  QString out = toPlainText();
  out.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return out;
}

int RichText::documentPosition(int box) const {
  const std::vector<int> map = boxToDocumentMap(toPlainText());
  if (box <= 0) return 0;
  if (box >= static_cast<int>(map.size())) return map.back();
  return map[static_cast<size_t>(box)];
}

int RichText::find(const QString& what, int from) {
  ColourPass pass(text());
  const int at = pass.find(what, from);
  if (at >= 0) {
    // The start comes first, since setSelStart sets the length to 0 and setSelLength clamps
    // against the start. A miss leaves the selection as it was.
    setSelStart(at);
    setSelLength(static_cast<int>(what.size()));
  }
  return at;
}

void RichText::setSelStart(int position) {
  selStart_ = std::clamp(position, 0, static_cast<int>(text().size()));
  selLength_ = 0;
  QTextCursor cursor = textCursor();
  cursor.setPosition(documentPosition(selStart_));
  setTextCursor(cursor);
}

void RichText::setSelLength(int length) {
  selLength_ = std::clamp(length, 0, static_cast<int>(text().size()) - selStart_);
  QTextCursor cursor = textCursor();
  // The first position sets the anchor, the second drags the caret. A length that ends between CR
  // and LF stops before the break: in "a\r\nb", 2 from 0 selects the a alone, 3 takes the break
  // too.
  cursor.setPosition(documentPosition(selStart_));
  cursor.setPosition(documentPosition(selStart_ + selLength_), QTextCursor::KeepAnchor);
  setTextCursor(cursor);
}

// Moved only by the methods of this class, not by clicks or keys in the box.
int RichText::selStart() const { return selStart_; }
int RichText::selLength() const { return selLength_; }

void RichText::setSelColor(QRgb colour) { applyColours({{selStart_, selLength_, colour}}); }

void RichText::insertColoured(const QString& boxText, QRgb colour) {
  QString plain = boxText;
  plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  // This has to follow the CR LF step; before it, each CR LF would turn into two breaks.
  plain.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QTextCursor cursor(document());
  cursor.setPosition(documentPosition(selStart_));
  QTextCharFormat format;
  format.setForeground(QColor::fromRgb(colour));
  // The growth is measured, because a lone LF or CR in the input counts as two in the box: "a\nb"
  // has 3 characters and adds 4.
  const qsizetype before = text().size();
  cursor.insertText(plain, format);
  setSelStart(selStart_ + static_cast<int>(text().size() - before));
}

void RichText::insertFormatted(const RichText& from) {
  QTextCursor cursor(document());
  cursor.setPosition(documentPosition(selStart_));
  const qsizetype before = text().size();
  cursor.insertFragment(QTextDocumentFragment(from.document()));
  setSelStart(selStart_ + static_cast<int>(text().size() - before));
}

void RichText::moveToEnd() { setSelStart(static_cast<int>(text().size())); }

void RichText::colourWith(const std::function<void(ColourPass&)>& routine) {
  ColourPass pass(text());
  routine(pass);
  applyColours(pass.ranges());
}

void RichText::applyColours(const std::vector<ColourRange>& ranges) {
  // Colours change no characters, so one map serves all the ranges; where ranges overlap, the
  // later one wins.
  const std::vector<int> map = boxToDocumentMap(toPlainText());
  const int last = static_cast<int>(map.size()) - 1;
  QTextCursor cursor(document());
  cursor.beginEditBlock();
  for (const ColourRange& r : ranges) {
    const int start = map[static_cast<size_t>(std::clamp(r.start, 0, last))];
    const int end = map[static_cast<size_t>(std::clamp(r.start + r.length, 0, last))];
    // Skips an empty range and one that covers just a CR, whose two ends map to the same position.
    if (end <= start) continue;
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    QTextCharFormat format;
    format.setForeground(QColor::fromRgb(r.colour));
    cursor.mergeCharFormat(format);
  }
  cursor.endEditBlock();
}

QRgb RichText::colourAt(int position) const {
  const QString plain = toPlainText();
  const std::vector<int> map = boxToDocumentMap(plain);
  // The map's last entry is the end of the text and holds no character. The 0 returned here
  // differs from black, since qRgb sets full alpha.
  if (position < 0 || position >= static_cast<int>(map.size()) - 1) return 0;
  const int at = map[static_cast<size_t>(position)];
  if (plain[at] == QLatin1Char('\n')) return 0;
  const QTextBlock block = document()->findBlock(at);
  for (auto it = block.begin(); !it.atEnd(); ++it) {
    const QTextFragment fragment = it.fragment();
    if (at >= fragment.position() && at < fragment.position() + fragment.length()) {
      const QBrush brush = fragment.charFormat().foreground();
      return brush.style() == Qt::NoBrush ? qRgb(0, 0, 0) : brush.color().rgb();
    }
  }
  return qRgb(0, 0, 0);
}

std::vector<QRgb> RichText::colourOfEachPosition() const {
  const QString plain = toPlainText();
  // The reverse map, for "a\nb" 0, 1, 3, 4; its last entry is the length of the box text. One walk
  // over the fragments then fills the result, where a colourAt call per position would build a map
  // each time. Line breaks stay black here, not 0.
  std::vector<int> documentToBox(static_cast<size_t>(plain.size()) + 1, 0);
  for (int i = 0; i < plain.size(); ++i)
    documentToBox[static_cast<size_t>(i) + 1] = documentToBox[static_cast<size_t>(i)] + (plain[i] == QLatin1Char('\n') ? 2 : 1);
  std::vector<QRgb> out(static_cast<size_t>(documentToBox.back()), qRgb(0, 0, 0));
  for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      const QBrush brush = fragment.charFormat().foreground();
      const QRgb colour = brush.style() == Qt::NoBrush ? qRgb(0, 0, 0) : brush.color().rgb();
      for (int i = fragment.position(); i < fragment.position() + fragment.length() && i < plain.size(); ++i)
        out[static_cast<size_t>(documentToBox[static_cast<size_t>(i)])] = colour;
    }
  }
  return out;
}

QByteArray RichText::toRtf() const { return rtfFromColouredText(text(), colourOfEachPosition(), font().family(), 10); }

void RichText::copyWithColours() const {
  // The clipboard takes ownership, so there is no delete.
  auto* data = new QMimeData;
  data->setText(text());
  data->setHtml(toHtml());
  const QByteArray rtf = toRtf();
  data->setData(QStringLiteral("text/rtf"), rtf);
  data->setData(QStringLiteral("application/rtf"), rtf);
  QApplication::clipboard()->setMimeData(data);
}
