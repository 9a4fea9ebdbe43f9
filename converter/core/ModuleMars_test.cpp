/*
 * Runs the MARS text reader and its helpers on short rules texts written into the tests. Most
 * tests split a text into lines, pass them to ParseMarsLines and compare the filled MarsModel with
 * the names, inputs and flags the text should give. The refusal cases check instead that the
 * caller's record stays as it was. Message boxes are caught by a scoped responder, which must
 * exist before the call that may raise one and lets a test check what was shown. The last tests
 * work on the whole-name search, which keeps X1 apart from X10.
 */
#include "converter/core/ModuleMars.h"

#include "converter/core/WholeName.h"
#include "platform/testing/Responders.h"

#include <gtest/gtest.h>

namespace {

// Empty lines are kept, which matters because a blank line separates the blocks of a rules text. A
// text ending in a newline also yields one empty last line.
QStringList linesOf(const char* text) { return QString::fromLatin1(text).split(QLatin1Char('\n')); }

// A text with the untidy parts a reader has to cope with: a heading and notes outside the blocks,
// gaps in the BF numbers, and a definition and a MODEL statement that each run over two lines.
const char* kSmall =
    "exported by the modelling software\n"
    "\n"
    "BF1 = max(0, X1 - 2.5);\n"
    "BF2 = max(0, 2.5 - X1);\n"
    "BF3 = ( SEX = 1 OR SEX = 3);\n"
    "BF5 = ( X10 > .);\n"
    "BF7 = max(0, X10 - 3.4)\n"
    "* BF5;\n"
    "\n"
    "some notes\n"
    "Y = 0.123 + 0.456 * BF1 - 0.789 * BF2 + 1.5E-03 * BF3 + 2 * BF7;\n"
    "\n"
    "MODEL Y = BF1 BF2\n"
    "BF3 BF7;\n";

}  // namespace

TEST(ParseMarsLines, ReadsDefinitionsEquationStatementAndInputs) {
  ScopedMsgBoxResponder boxes;
  MarsModel m;
  ASSERT_TRUE(ParseMarsLines(linesOf(kSmall), m));
  // The two lines of BF7 come back as one definition joined by a single blank, and the heading
  // line is not taken for a definition.
  EXPECT_EQ(m.BasisFunctionDefinitions,
            QStringList({"BF1 = max(0, X1 - 2.5);", "BF2 = max(0, 2.5 - X1);", "BF3 = ( SEX = 1 OR SEX = 3);",
                         "BF5 = ( X10 > .);", "BF7 = max(0, X10 - 3.4) * BF5;"}));
  EXPECT_EQ(m.BasisFunctionNames, QStringList({"BF1", "BF2", "BF3", "BF5", "BF7"}));
  // The equation and the statement lose their final semicolon, while the definitions above keep
  // theirs.
  EXPECT_EQ(m.Equation, QStringLiteral("Y = 0.123 + 0.456 * BF1 - 0.789 * BF2 + 1.5E-03 * BF3 + 2 * BF7"));
  EXPECT_EQ(m.ModelStatement, QStringLiteral("MODEL Y = BF1 BF2 BF3 BF7"));
  EXPECT_EQ(m.ModelTerms, QStringLiteral("BF1 BF2 BF3 BF7"));
  // Four terms against five definitions: BF5 is used only as the parent of BF7, so the MODEL
  // statement does not list it.
  EXPECT_EQ(m.ModelTermCount, 4);
  EXPECT_EQ(m.OutputName, QStringLiteral("Y"));
  // X1 and X10 kept apart; the flag's input is an input but not categorical.
  EXPECT_EQ(m.InputNames, QStringList({"X1", "SEX", "X10"}));
  EXPECT_EQ(m.IsCategorical, (std::vector<bool>{false, true, false}));
  EXPECT_TRUE(boxes.shown().empty());
}

// The equation's left side is "y" but the statement says "out", so the test shows that the output
// name comes from the MODEL statement. No blank line follows the statement here; the end of the
// text closes it.
TEST(ParseMarsLines, LowerCaseKeywordsAndAPasteEndingOnTheStatement) {
  ScopedMsgBoxResponder boxes;
  MarsModel m;
  ASSERT_TRUE(ParseMarsLines(linesOf("bf1 = max(0, x - 1);\n\ny = 2 + 3 * bf1;\n\nmodel out = bf1;"), m));
  EXPECT_EQ(m.BasisFunctionNames, QStringList({"bf1"}));
  EXPECT_EQ(m.OutputName, QStringLiteral("out"));
  EXPECT_EQ(m.InputNames, QStringList({"x"}));
}

TEST(ParseMarsLines, WholeNamesDecideInputsAndCategories) {
  ScopedMsgBoxResponder boxes;
  MarsModel m;
  // COLOR and ORDERS hold "OR" but stay whole; AX1 categorical does not flag X1.
  ASSERT_TRUE(ParseMarsLines(linesOf("BF1 = ( COLOR = 1 OR COLOR = 2);\nBF2 = max(0, ORDERS - 1);\n"
                                     "BF3 = ( AX1 = 4);\nBF4 = max(0, X1 - 1);\n\nY = 1 + BF1 + BF2 + BF3 + BF4;\n\n"
                                     "MODEL Y = BF1 BF2 BF3 BF4;"),
                             m));
  EXPECT_EQ(m.InputNames, QStringList({"COLOR", "ORDERS", "AX1", "X1"}));
  EXPECT_EQ(m.IsCategorical, (std::vector<bool>{true, false, true, false}));
  // Starts at -1 so that the 2 expected below can only come from the call.
  int index = -1;
  EXPECT_TRUE(IsCategoricalBasisFunction(m, m.BasisFunctionDefinitions[2], index));
  // The index is 0-based in InputNames: COLOR 0, ORDERS 1, AX1 2.
  EXPECT_EQ(index, 2);
  EXPECT_FALSE(IsCategoricalBasisFunction(m, m.BasisFunctionDefinitions[3], index));
}

// Each text breaks the MARS shape or holds something outside the permitted names, numbers, quoted
// texts and operators. A definitions block or an equation must be followed by more text, whereas a
// MODEL statement may end it.
TEST(ParseMarsLines, RefusesTextsThatAreNotMarsShapesAndLeavesTheRecordWhole) {
  struct Case { const char* why; const char* text; };
  const Case cases[] = {
      {"no BF line", "Y = 1;\n\nMODEL Y = ;\n"},
      {"block runs to the end", "BF1 = max(0, X - 1);"},
      {"equation runs to the end", "BF1 = max(0, X - 1);\n\nY = 1 + BF1;"},
      {"statement injection", "BF1 = max(0, X - 1);\n\nY = 1 + BF1;\n\nMODEL Y = BF1; DROP TABLE t;\n"},
      {"code in a hinge", "BF1 = max(0, X - 1) ; DELETE FROM t;\n\nY = 1 + BF1;\n\nMODEL Y = BF1;\n"},
      {"quote in a name", "BF1 = max(0, X' - 1);\n\nY = 1 + BF1;\n\nMODEL Y = BF1;\n"},
      {"unknown function", "BF1 = exp(X);\n\nY = 1 + BF1;\n\nMODEL Y = BF1;\n"},
      {"unclosed text", "BF1 = ( R = \"a);\n\nY = 1 + BF1;\n\nMODEL Y = BF1;\n"},
      {"equation with a call", "BF1 = max(0, X - 1);\n\nY = 1 + f(BF1);\n\nMODEL Y = BF1;\n"},
      {"equation naming an input", "BF1 = max(0, X - 1);\n\nY = 1 + 2 * X;\n\nMODEL Y = BF1;\n"},
      {"parent that is no BF", "BF1 = max(0, X - 1) * Z;\n\nY = 1 + BF1;\n\nMODEL Y = BF1;\n"},
  };
  for (const Case& c : cases) {
    // A new responder for each case, so a message shown for an earlier text cannot satisfy the
    // check for this one.
    ScopedMsgBoxResponder boxes;
    MarsModel m;
    // A marker value: it survives only if a refused text writes nothing to the record, not even
    // the parts read before the error.
    m.Equation = QStringLiteral("kept");
    EXPECT_FALSE(ParseMarsLines(linesOf(c.text), m)) << c.why;
    EXPECT_EQ(m.Equation, QStringLiteral("kept")) << c.why;
    EXPECT_TRUE(boxes.anyContains(QStringLiteral("Cannot Read Data"))) << c.why;
  }
}

// Inside double quotes a category text may hold brackets, an apostrophe and doubled quotes, though
// an apostrophe in a bare name is refused. A negative cut appears in both forms: X + 2.5 is X -
// (-2.5), and -2.5 - X is its mirror.
TEST(ParseMarsLines, AcceptsQuotedCategoryTextsAndNegativeCuts) {
  ScopedMsgBoxResponder boxes;
  MarsModel m;
  ASSERT_TRUE(ParseMarsLines(linesOf("BF1 = ( REGION = \"North (\"\"N\"\")\" OR REGION = \"it's\");\n"
                                     "BF2 = max(0, X + 2.5);\nBF3 = max(0, -2.5 - X);\n\n"
                                     "Y = -0.5 + 1 * BF1 + 2 * BF2 - 3 * BF3;\n\nMODEL Y = BF1 BF2 BF3;"),
                             m));
  EXPECT_EQ(m.InputNames, QStringList({"REGION", "X"}));
  // The closing bracket within the quoted text must not end the condition; the cut comes at the
  // one after "it's".
  EXPECT_EQ(CategoricalCondition(m.BasisFunctionDefinitions[0]),
            QStringLiteral("( REGION = \"North (\"\"N\"\")\" OR REGION = \"it's\")"));
}

// The line prefix goes on the text lines but not on the empty lines between sections, nor on the
// leading and trailing texts. Lines end in CR LF, and a categorical input has "*" where another
// has a blank, which keeps the names aligned.
TEST(DescribeMarsModel, BlockWithPrefixAndMarks) {
  ScopedMsgBoxResponder boxes;
  MarsModel m;
  ASSERT_TRUE(ParseMarsLines(linesOf("BF1 = max(0, X1 - 2.5);\nBF2 = ( SEX = 1);\n\nY = 1 + 2 * BF1 + BF2;\n\nMODEL Y = BF1 BF2;"), m));
  const QString expected = QStringLiteral(
      "L\r\n"
      "> Model Inputs (2)\r\n> Variable Name (* = categorical variable)\r\n> ------------------------\r\n>  X1\r\n> *SEX\r\n\r\n\r\n"
      "> Model Output\r\n> ------------\r\n> Y\r\n\r\n\r\n"
      "> Model Equation\r\n> ------------\r\n> Y = 1 + 2 * BF1 + BF2\r\n\r\n\r\n"
      "> Basis Functions\r\n> ------------\r\n> BF1\r\n> BF2\r\n\r\n\r\n"
      "> Basis Functions Definitions\r\n> ------------\r\n> BF1 = max(0, X1 - 2.5);\r\n> BF2 = ( SEX = 1);\r\nT");
  // Compared as std::string, which GoogleTest prints as readable text when the two differ.
  EXPECT_EQ(DescribeMarsModel(m, QStringLiteral("L"), QStringLiteral("> "), QStringLiteral("T")).toStdString(), expected.toStdString());
}

TEST(MarsHelpers, SmallTextHelpers) {
  EXPECT_EQ(StripFinalSemicolon(QStringLiteral("a;  ")), QStringLiteral("a"));
  EXPECT_EQ(StripFinalSemicolon(QStringLiteral("a")), QStringLiteral("a"));
  EXPECT_EQ(FlagInput(QStringLiteral("BF5 = ( X1 > .);")), QStringLiteral("X1"));
  // The parent product after the bracket does not disturb the result, since the cut falls at "=
  // .".
  EXPECT_EQ(FlagInput(QStringLiteral("BF6 = ( X1 = .) * BF2;")), QStringLiteral("X1"));
  EXPECT_EQ(ParentProduct(QStringLiteral("BF7 = max(0, X1 - 3.4) * BF5;")), QStringLiteral("BF5"));
  EXPECT_EQ(CategoricalCondition(QStringLiteral("BF9 = ( SEX = 1 OR SEX = 3) * BF1;")), QStringLiteral("( SEX = 1 OR SEX = 3)"));
  // Of several words before the equals sign, the last one is the output name.
  EXPECT_EQ(GetMarsOutputName(QStringLiteral("MODEL My Y = BF1")), QStringLiteral("Y"));
  EXPECT_EQ(CountModelTerms(QStringLiteral("MODEL Y = BF1  BF2")), 3);   // a double blank is an empty item
  EXPECT_TRUE(IsPresentFlag(QStringLiteral("BF5 = ( X1 > .);")));
  // Blanks around the closing bracket do not stop the flag from being recognised.
  EXPECT_TRUE(IsAbsentFlag(QStringLiteral("BF6 = ( X1 = . ) ;")));
  ScopedMsgBoxResponder boxes;
  // Without an equals sign the line comes back whole, and the user is told.
  EXPECT_EQ(EquationRightSide(QStringLiteral("no sign")), QStringLiteral("no sign"));
  EXPECT_TRUE(boxes.anyContains(QStringLiteral("has no '=' sign.")));
}

// Letters, digits and the underscore all continue a name, so in the first case only the leading
// BF1 is replaced; BF12, XBF1 and BF1_a stay. Brackets and operators end a name.
TEST(WholeName, FindsAndReplacesOnlyWholeNames) {
  struct Case { const char* text; const char* name; const char* replaced; };
  for (const Case& c : {Case{"BF1 + BF12 + XBF1 + BF1_a", "BF1", "@ + BF12 + XBF1 + BF1_a"},
                        Case{"(BF1)*BF1", "BF1", "(@)*@"}, Case{"X10 - X1", "X1", "X10 - @"},
                        Case{"", "X1", ""}}) {
    EXPECT_EQ(replaceWholeName(QString::fromLatin1(c.text), QString::fromLatin1(c.name), QStringLiteral("@")),
              QString::fromLatin1(c.replaced))
        << c.text;
  }
  // The OR inside COLOR and ORB does not split the text, and the pieces keep the blanks that stood
  // beside the separator.
  EXPECT_EQ(splitAtWholeWord(QStringLiteral("COLOR = 1 OR ORB = 2"), QStringLiteral("OR")),
            QStringList({"COLOR = 1 ", " ORB = 2"}));
  EXPECT_TRUE(containsWholeNameFollowedBy(QStringLiteral("( AX1 = 4) + X1 > 2"), QStringLiteral("AX1"), QStringLiteral(" =")));
  // The " =" belongs to AX1; the X1 that stands as a whole name is followed by " >", so it does
  // not count.
  EXPECT_FALSE(containsWholeNameFollowedBy(QStringLiteral("( AX1 = 4) + X1 > 2"), QStringLiteral("X1"), QStringLiteral(" =")));
}

// F1 occurs in both definitions, yet it is listed once as an input.
TEST(ParseMarsLines, WarnsWhenAnInputNameIsInsideABasisFunctionNameItUses) {
  ScopedMsgBoxResponder boxes;
  MarsModel m;
  ASSERT_TRUE(ParseMarsLines(linesOf("BF1 = max(0, F1 - 1);\nBF2 = max(0, F1 - 2) * BF1;\n\nY = 1 + BF1 + BF2;\n\nMODEL Y = BF1 BF2;"), m));
  // "F1" is inside "BF1", which the second definition uses: one warning, and the load goes on.
  EXPECT_EQ(boxes.prompts(),
            QStringList({"Warning - there is a potential conflict with the variable named 'F1' and the basis function BF1"}));
  EXPECT_EQ(m.InputNames, QStringList({"F1"}));
}
