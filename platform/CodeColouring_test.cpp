#include "platform/CodeColouring.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <functional>
#include <vector>

namespace {

// Lines joined with CR LF, as the code windows hold them.
QString lines(std::initializer_list<const char*> parts) {
  QStringList out;
  for (const char* p : parts) out << QString::fromLatin1(p);
  return out.join(QStringLiteral("\r\n"));
}

// Position of the n-th (from 0) occurrence of needle, letter case kept.
int at(const QString& text, const QString& needle, int nth = 0) {
  int position = -1;
  for (int i = 0; i <= nth; ++i) position = static_cast<int>(text.indexOf(needle, position + 1));
  return position;
}

using Routine = std::function<void(ColourPass&)>;

std::vector<ColourRange> rangesOf(const QString& text, const Routine& routine) {
  ColourPass pass(text);
  routine(pass);
  return pass.ranges();
}

}  // namespace

TEST(ColourKeyword, EveryMatchButOneAtTheVeryStartInAnyLetterCase) {
  const QString text = QStringLiteral("if x if y IF z iF");
  const auto ranges = rangesOf(text, [](ColourPass& b) { ColourKeyword(QStringLiteral("if"), kCodeBlue, b); });
  const std::vector<ColourRange> expected{{5, 2, kCodeBlue}, {10, 2, kCodeBlue}, {15, 2, kCodeBlue}};
  EXPECT_EQ(ranges, expected);
  EXPECT_TRUE(rangesOf(text, [](ColourPass& b) { ColourKeyword(QString(), kCodeBlue, b); }).empty());
}

TEST(ColourKeyword, OverlappingMatchesAreEachFoundOnePastTheLast) {
  // Each search starts one past the previous match's start, so "aaa" holds two "aa".
  const auto ranges = rangesOf(QStringLiteral("xaaa"), [](ColourPass& b) { ColourKeyword(QStringLiteral("aa"), kCodeRed, b); });
  const std::vector<ColourRange> expected{{1, 2, kCodeRed}, {2, 2, kCodeRed}};
  EXPECT_EQ(ranges, expected);
}

TEST(ColourLineComments, ColourRunsThroughTheLineBreakAndTheLastLineStaysPlain) {
  const QString text = lines({"x = 1 // one", "// two", "y = 2 // three"});
  const auto ranges = rangesOf(text, [](ColourPass& b) { ColourLineComments(b, QStringLiteral("//")); });
  const int one = at(text, "//", 0);
  const int two = at(text, "//", 1);
  const std::vector<ColourRange> expected{
      {one, at(text, "\r\n", 0) - one + 2, kCommentGreen},
      {two, at(text, "\r\n", 1) - two + 2, kCommentGreen},
  };
  EXPECT_EQ(ranges, expected);
}

TEST(ColourLineComments, MarkersAtTheStartOrBlankColourNothingThere) {
  // A comment at position 0 is never found; a blank marker colours nothing at all.
  const QString text = lines({"' first", "x = 1 ' second", ""});
  const auto ranges = rangesOf(text, [](ColourPass& b) { ColourLineComments(b, QStringLiteral("' ")); });
  ASSERT_EQ(ranges.size(), 1u);
  EXPECT_EQ(ranges[0].start, at(text, "' second"));
  EXPECT_TRUE(rangesOf(text, [](ColourPass& b) { ColourLineComments(b, QStringLiteral("  ")); }).empty());
}

TEST(ColourLineComments, VbApostropheInsideAStringColoursToTheLineEnd) {
  const QString text = lines({"Dim a", "s = \"it' s\" & x", "End"});
  const auto ranges = rangesOf(text, [](ColourPass& b) { ColourLineComments(b, QStringLiteral("' ")); });
  ASSERT_EQ(ranges.size(), 1u);
  EXPECT_EQ(ranges[0].start, at(text, "' s"));
  EXPECT_EQ(ranges[0].start + ranges[0].length, at(text, "End"));
}

TEST(ColourBlockComments, CoversTheTwoCharacterEndMarker) {
  const QString text = lines({"data a;", "/* note", "more */ set b;", "/* open"});
  const auto ranges = rangesOf(text, [](ColourPass& b) { ColourBlockComments(b, QStringLiteral("/*"), QStringLiteral("*/")); });
  ASSERT_EQ(ranges.size(), 1u);
  EXPECT_EQ(ranges[0].start, at(text, "/*"));
  EXPECT_EQ(ranges[0].start + ranges[0].length, at(text, "*/") + 2);
  EXPECT_TRUE(rangesOf(text, [](ColourPass& b) { ColourBlockComments(b, QString(), QStringLiteral("*/")); }).empty());
}

// One sample per kind: which texts end up in which colour.
struct KindCase {
  const char* name;
  Routine routine;
  QString text;
  std::vector<std::pair<QString, QRgb>> coloured;   // (text, colour): every occurrence as found
  std::vector<QString> plain;                         // texts left uncoloured
};

TEST(KeywordLists, EachKindColoursItsKeywordsAndLeavesTheRest) {
  const QString crlf = QStringLiteral("\r\n");
  const std::vector<KindCase> cases{
      {"SAS", ColourSasCode, lines({"x", "DATA out;", "SET in;", "IF a > 1 THEN b = 2;", "\tIF c THEN", "\tELSE d = 1;", " RUN;"}),
       {{crlf + "DATA ", kCodeBlue}, {crlf + "SET ", kCodeBlue}, {crlf + " RUN", kCodeBlue}, {"\tIF ", kCodeBlue},
        {" THEN ", kCodeBlue}, {" THEN" + crlf, kCodeBlue}, {"\tELSE ", kCodeBlue}, {";", kCodeRed}},
       {"IF a", "out", "in"}},
      {"SQL", ColourSqlCode, lines({"x", "USE db", "SELECT a", "FROM t", "CREATE TABLE u"}),
       {{crlf + "USE", kCodeBlue}, {"SELECT", kCodeBlue}, {crlf + "FROM", kCodeBlue}, {crlf + "CREATE TABLE", kCodeBlue}},
       {" db", " a", " t", " u"}},
      {"Java", ColourJavaCode, lines({"x", "import a;", "public class B {", "}"}),
       {{crlf + "import", kCodeBlue}, {crlf + "public", kCodeBlue}, {";", kCodeRed}, {"{", kCodeMagenta}, {"}", kCodeMagenta}},
       {"class B"}},
      {"Fortran", ColourFortranCode, lines({"x", "PROGRAM p", "REAL :: y", "Call s()", "CONTAINS", "END PROGRAM"}),
       {{crlf + "PROGRAM", kCodeBlue}, {crlf + "REAL", kCodeRed}, {crlf + "Call", kCodeMagenta}, {crlf + "CONTAINS", kCodeBlue},
        {crlf + "END PROGRAM", kCodeBlue}},
       {" p", ":: y"}},
      {"SPSS", ColourSpssCode, lines({"x", "COMPUTE a = 1 .", "EXECUTE .", "SAVE OUTFILE='f' /Keep a /Drop b."}),
       {{crlf + "COMPUTE", kCodeBlue}, {"SAVE OUTFILE", kCodeBlue}, {"/Keep", kCodeBlue}, {"/Drop", kCodeBlue}, {"." + crlf, kCodeRed}},
       {"'f'"}},
      {"STATA", ColourStataCode, lines({"x", "GENERATE y = 1 ///", "REPLACE y = 2"}),
       {{crlf + "GENERATE", kCodeBlue}, {crlf + "REPLACE", kCodeBlue}, {"///", kCodeRed}},
       {" y = 1", " y = 2"}},
      {"C family", ColourCFamilyCode, lines({"x", "#include <m.h>", "double f() {", "int main() { $a; }", "<?php ?>"}),
       {{crlf + "#include", kCodeBlue}, {crlf + "double", kCodeBlue}, {crlf + "int main", kCodeBlue}, {";", kCodeRed},
        {"{", kCodeMagenta}, {"}", kCodeMagenta}, {"<?php", kCodeBlue}, {"?>", kCodeBlue}, {"$", kCodeBlue}},
       {"<m.h>", " f()"}},
      {"VB", ColourVbCode, lines({"x", "Dim a As Double", "Private Sub s()", "\tIf a > 1 Then", "\tElse", "End If", "End Sub", " MsgBox a"}),
       {{crlf + "Dim", kCodeBlue}, {"As Double", kCodeBlue}, {"Private Sub ", kCodeBlue}, {crlf + "\tIf", kCodeBlue},
        {" Then" + crlf, kCodeBlue}, {crlf + "\tElse", kCodeBlue}, {"End If", kCodeBlue}, {crlf + "End Sub", kCodeBlue},
        {"MsgBox", kCodeBlue}},
       {" a > 1", "s()"}},
  };
  for (const KindCase& c : cases) {
    ColourPass pass(c.text);
    c.routine(pass);
    const std::vector<QRgb> colours = pass.colourOfEachPosition();
    for (const auto& [needle, colour] : c.coloured) {
      const int first = static_cast<int>(c.text.indexOf(needle, 1, Qt::CaseInsensitive));
      ASSERT_GE(first, 0) << c.name << " sample lacks " << needle.toStdString();
      // The last character of the keyword shows the keyword's colour; later entries of the
      // list (";" over a SAS keyword) may repaint parts of it, which the samples avoid.
      EXPECT_EQ(colours[static_cast<size_t>(first + needle.size() - 1)], colour) << c.name << ": " << needle.toStdString();
    }
    for (const QString& needle : c.plain) {
      const int p = static_cast<int>(c.text.indexOf(needle));
      ASSERT_GE(p, 0) << c.name;
      for (int i = p; i < p + needle.size(); ++i)
        EXPECT_EQ(colours[static_cast<size_t>(i)], 0u) << c.name << ": " << needle.toStdString();
    }
  }
}

TEST(KeywordLists, SasIfWithoutLeadingTabAndRunWithoutLineBreakStayPlain) {
  const QString text = lines({"x;", "IF a THEN", "x RUN"});
  ColourPass pass(text);
  ColourSasCode(pass);
  const auto colours = pass.colourOfEachPosition();
  EXPECT_EQ(colours[static_cast<size_t>(at(text, "IF"))], 0u);
  EXPECT_EQ(colours[static_cast<size_t>(at(text, "RUN"))], 0u);
}

TEST(KeywordLists, LaterStepsColourOverEarlierOnes) {
  // A SAS keyword inside a block comment ends up green; the end of the block too.
  const QString text = lines({"data a;", "/* SET x; */", "SET b;"});
  ColourPass pass(text);
  ColourSasCode(pass);
  ColourBlockComments(pass, QStringLiteral("/*"), QStringLiteral("*/"));
  const auto colours = pass.colourOfEachPosition();
  EXPECT_EQ(colours[static_cast<size_t>(at(text, "SET x") + 1)], kCommentGreen);
  EXPECT_EQ(colours[static_cast<size_t>(at(text, "x;") + 1)], kCommentGreen);
  EXPECT_EQ(colours[static_cast<size_t>(at(text, "*/") + 1)], kCommentGreen);
  EXPECT_EQ(colours[static_cast<size_t>(at(text, "SET b") + 1)], kCodeBlue);
  EXPECT_EQ(colours[static_cast<size_t>(at(text, "b;") + 1)], kCodeRed);
}

TEST(ColourPass, SelectionsPastTheEndStopAtTheEnd) {
  ColourPass pass(QStringLiteral("abc"));
  pass.colour(1, 10, kCodeRed);
  pass.colour(5, 1, kCodeRed);
  ASSERT_EQ(pass.ranges().size(), 1u);
  EXPECT_EQ(pass.ranges()[0].length, 2);
  EXPECT_EQ(pass.find(QStringLiteral("c"), 3), -1);
}
