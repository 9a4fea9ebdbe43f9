// Keyword colouring of the code view: where the find-and-colour method starts, which colour
// wins, comments last, and the length limit, on the colours the box ends up showing.
#include "workbench/codegen/CodeHighlight.h"

#include "platform/RichText.h"

#include <gtest/gtest.h>

namespace {
// Runs one routine on a bare ColourPass, without a box and with an empty step, and returns a
// colour for each text position.
std::vector<QRgb> coloursOf(const QString& text, void (*routine)(ColourPass&, const WordStep&)) {
  ColourPass pass(text);
  routine(pass, {});
  return pass.colourOfEachPosition();
}
}  // namespace

TEST(CodeHighlight, ColoursEachPositionAsTheListsSay) {
  // What the pass reports for a position no word has touched; the box in the last test shows
  // opaque black there instead.
  const QRgb none = 0;
  // Positions count from 0, with CR and LF one each. In "\r\nIF a THEN DO;" the D is at 12 and the
  // semicolon at 14: " DO;" first turns 11 to 14 blue, then the semicolon entry turns 14 red.
  const struct {
    const char* what;
    QString text;
    void (*routine)(ColourPass&, const WordStep&);
    int position;
    QRgb colour;
  } cases[] = {
      {"a keyword at position 0 is never found", ";x;", HighlightSasCode, 0, none},
      {"the same keyword later is", ";x;", HighlightSasCode, 2, kCodeRed},
      {"DATA after a line break", "\r\n\r\nDATA m", HighlightSasCode, 4, kCodeBlue},
      {"not at the very start", "\r\nDATA m", HighlightSasCode, 2, none},
      {"any letter case", "\r\n\r\ndata m", HighlightSasCode, 5, kCodeBlue},
      {"inside a longer name", "\r\nx = Mydata + 1 ;", HighlightSasCode, 6, none},
      {"the later semicolon wins over DO;", "\r\nIF a THEN DO;", HighlightSasCode, 14, kCodeRed},
      {"DO itself stays blue", "\r\nIF a THEN DO;", HighlightSasCode, 12, kCodeBlue},
      {"keywords inside a comment are green", "\r\n/* IF x THEN y; */\r\nRUN ;", HighlightSasCode, 14, kCommentGreen},
      {"the comment's end mark is green", "\r\n/* IF x THEN y; */\r\nRUN ;", HighlightSasCode, 18, kCommentGreen},
      {"after the comment the keywords again", "\r\n/* a */\r\nRUN ;", HighlightSasCode, 15, kCodeRed},
      {"SQL IS NULL red over THEN", "\r\nWHEN x IS NULL THEN 1", HighlightSqlCode, 9, kCodeRed},
      {"SQL CASE WHEN magenta", "\r\nSELECT CASE WHEN x", HighlightSqlCode, 10, kCodeMagenta},
      {"a VB comment to its line break", "\r\nx = 1 ' If y\r\nz", HighlightVbCode, 10, kCommentGreen},
      {"its line break too", "\r\nx = 1 ' If y\r\nz", HighlightVbCode, 14, kCommentGreen},
      {"a VB comment on the last line stays as it is", "\r\nx = 1 ' If y", HighlightVbCode, 10, kCodeBlue},
      {"and so does its text", "\r\nx = 1 ' note", HighlightVbCode, 10, none},
      {"an SPSS comment", "\r\n*** COMPUTE x\r\nCOMPUTE y", HighlightSpssCode, 6, kCommentGreen},
      {"an SPSS Exp red", "\r\nCOMPUTE y = Exp(x)", HighlightSpssCode, 14, kCodeRed},
  };
  for (const auto& k : cases) EXPECT_EQ(coloursOf(k.text, k.routine).at(k.position), k.colour) << k.what;
}

// The numbers are the lengths of the word lists, so adding or removing a word means changing its
// count here.
TEST(CodeHighlight, EveryWordStepsTheProgressBarOnce) {
  int steps = 0;
  ColourPass pass(QStringLiteral("\r\nDATA x ;;;;"));
  HighlightSasCode(pass, [&] { ++steps; });
  EXPECT_EQ(steps, 23);
  steps = 0;
  // The same SAS text serves the other languages too, since steps depend on the list and not on
  // what is found.
  HighlightSqlCode(pass, [&] { ++steps; });
  EXPECT_EQ(steps, 25);
  steps = 0;
  HighlightVbCode(pass, [&] { ++steps; });
  EXPECT_EQ(steps, 20);
  steps = 0;
  HighlightSpssCode(pass, [&] { ++steps; });
  EXPECT_EQ(steps, 6);
}

TEST(CodeHighlight, TextsAboveTheLimitStayUncolouredWithTheirCaret) {
  // The limit itself is still coloured; one character more is not.
  for (const int length : {kMaxColouredCodeLength, kMaxColouredCodeLength + 1}) {
    RichText box;
    // Lines of ten characters, CR LF counted as two.
    QString text = QStringLiteral("\r\n\r\nDATA m ;");
    while (text.size() < length) text += QStringLiteral("\r\nx = 1 ;");
    text = text.left(length);
    // A cut between CR and LF would leave a lone CR at the end. Replacing it keeps the length and
    // avoids half a line break.
    if (text.endsWith(QLatin1Char('\r'))) text[length - 1] = QLatin1Char('x');
    box.setText(text);
    // The box must count as the limit does, or neither case would sit at the boundary.
    ASSERT_EQ(box.text().size(), length);
    // A caret away from 1, so that a moved caret can be told from one left alone.
    box.setSelStart(5);
    const bool coloured = highlightCode(box, CodeLanguage::Sas, {});
    EXPECT_EQ(coloured, length <= kMaxColouredCodeLength) << length;
    // Position 4 is the D of DATA. The break before it starts at 2, because a match starting at
    // position 0 is never found.
    EXPECT_EQ(box.colourAt(4), coloured ? kCodeBlue : QRgb(0xFF000000)) << length;
    EXPECT_EQ(box.selStart(), coloured ? 1 : 5) << length;
    EXPECT_EQ(box.selLength(), 0);
    EXPECT_EQ(box.text(), text) << "colouring never changes the text";
  }
}
