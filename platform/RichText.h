#pragma once
// A rich text box for generated code: plain text whose lines end in CR LF, addressed by
// the box's positions (both characters of each CR LF count), with find, a selection and
// a selection colour, and a copy that keeps the colours. The keyword routines of
// CodeColouring work on the text; colourWith applies what they found.
#include "platform/CodeColouring.h"

#include <QTextEdit>
#include <functional>

class RichText : public QTextEdit {
  Q_OBJECT
 public:
  explicit RichText(QWidget* parent = nullptr);

  // Replaces the text (lines ending in CR LF); every character black.
  void setText(const QString& boxText);
  // The text with CR LF line ends.
  QString text() const;

  // Case-insensitive search from a box position; selects the match and returns its
  // position, or -1.
  int find(const QString& what, int from);
  void setSelStart(int position);
  void setSelLength(int length);
  int selStart() const;
  int selLength() const;
  void setSelColor(QRgb colour);
  // Puts text (CR LF line ends) at the caret in the colour and the caret after it, the
  // selection length 0: what setting the selection colour and the selected text does.
  void insertColoured(const QString& boxText, QRgb colour);
  // The same with another box's text and colours.
  void insertFormatted(const RichText& from);
  // The caret at the end of the text.
  void moveToEnd();

  // Runs a colouring routine over the text and applies its ranges in order.
  void colourWith(const std::function<void(ColourPass&)>& routine);
  void applyColours(const std::vector<ColourRange>& ranges);
  // Colour of the character at a box position (black when uncoloured; 0 for a line
  // break or a position outside the text).
  QRgb colourAt(int position) const;

  QByteArray toRtf() const;
  // Puts the text on the clipboard as plain text and as RTF with its colours.
  void copyWithColours() const;

 private:
  int documentPosition(int boxPosition) const;
  std::vector<QRgb> colourOfEachPosition() const;

  int selStart_ = 0;
  int selLength_ = 0;
};
