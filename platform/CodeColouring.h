#pragma once
// Keyword colouring of generated code, worked out on the text alone: each routine finds
// its texts the way a rich text box's find does (anywhere, any letter case) and records
// the selections it would colour. RichText applies the ranges; tests read them.
//
// Positions are those of the box text, where each line ends in CR LF and both characters
// count, so a line comment's colour (end - start + 2) takes in its line break.
#include <QRgb>
#include <QString>
#include <vector>

struct ColourRange {
  int start = 0;
  int length = 0;
  QRgb colour = 0;
  bool operator==(const ColourRange&) const = default;
};

inline constexpr QRgb kCodeBlue = 0xFF0000FF;
inline constexpr QRgb kCodeRed = 0xFFFF0000;
inline constexpr QRgb kCodeMagenta = 0xFFFF00FF;
inline constexpr QRgb kCommentGreen = 0xFF007D00;

// The text of a box being coloured and the selections coloured so far, in order: later
// ranges colour over earlier ones.
class ColourPass {
 public:
  explicit ColourPass(QString boxText) : text_(std::move(boxText)) {}
  // Position of the first match at or after `from` (letter case ignored), or -1.
  int find(const QString& what, int from) const;
  // Colours the selection; a selection reaching past the end stops at the end.
  void colour(int start, int length, QRgb colour);
  const QString& text() const { return text_; }
  const std::vector<ColourRange>& ranges() const { return ranges_; }
  // The colour each position ends up with (0 where nothing coloured it).
  std::vector<QRgb> colourOfEachPosition() const;

 private:
  QString text_;
  std::vector<ColourRange> ranges_;
};

// Every occurrence of the text; each search starts one past the last match, so nothing
// at position 0 is ever coloured.
void ColourKeyword(const QString& text, QRgb colour, ColourPass& box);
// From each marker to its line break, green; a comment on a last line without a line
// break stays uncoloured and ends the colouring.
void ColourLineComments(ColourPass& box, const QString& marker);
// From each start marker through a two-character end marker, green.
void ColourBlockComments(ColourPass& box, const QString& startMarker, const QString& endMarker);

// The keyword lists, each run from top to bottom.
void ColourSasCode(ColourPass& box);
void ColourSqlCode(ColourPass& box);
void ColourJavaCode(ColourPass& box);
void ColourFortranCode(ColourPass& box);
void ColourSpssCode(ColourPass& box);
void ColourStataCode(ColourPass& box);
void ColourCFamilyCode(ColourPass& box);
void ColourVbCode(ColourPass& box);
