/*
 * Feeds short MARS rules texts to the parser and checks the SPSS and SQL texts generated from the
 * resulting models. The generator tests get their model from parse, call a generator, then compare
 * either the whole list of lines or chosen lines and fragments. Blanks count in these comparisons,
 * so a change of spacing in a generator shows up as a failure. The last two tests call the SQL
 * quoting helpers directly, without a model.
 */
#include "converter/core/MarsSpss.h"
#include "converter/core/MarsSql.h"

#include "platform/testing/Responders.h"
#include "platform/testing/QStringPrinter.h"

#include <gtest/gtest.h>


namespace {

MarsModel parse(const char* text) {
  // Has to exist before the parse, whose failures and name conflict warnings go through MsgBox.
  ScopedMsgBoxResponder boxes;
  MarsModel m;
  // EXPECT is used because ASSERT needs a void function. After a failed parse the caller gets a
  // default model, as ParseMarsLines fills its output only on success.
  EXPECT_TRUE(ParseMarsLines(QString::fromLatin1(text).split(QLatin1Char('\n')), m)) << text;
  return m;
}

// The generators write CR LF; splitting at "\n" alone would leave a "\r" on the strings compared.
QStringList linesOf(const QString& text) { return text.split(QStringLiteral("\r\n")); }

}  // namespace

TEST(MarsSpss, TheThirteenLinesOfTheHeaderlessExample) {
  // The empty lines matter: the parser ends the block of definitions, and then the equation, at an
  // empty line.
  const MarsModel m = parse("BF1 = max(0, X1 - 2.5);\nBF2 = ( X2 = .);\n\nY = 0.3 + 1.5 * BF1 - 0.2 * BF2;\n\nMODEL Y = BF1 BF2;");
  // The definitions keep their order, each with its own EXECUTE. The equation breaks before " + "
  // and " - ", which gives three lines here, and " /DROP= " keeps its trailing blank.
  const QStringList expected{"COMPUTE BF1 = max(0, X1 - 2.5) .",
                             "EXECUTE .",
                             "COMPUTE BF2 = MISSING( X2) .",
                             "EXECUTE .",
                             "COMPUTE mars_out = 0.3",
                             " + 1.5 * BF1",
                             " - 0.2 * BF2 .",
                             "EXECUTE .",
                             "MATCH FILES",
                             " /FILE=*",
                             " /DROP= ",
                             " BF1",
                             " BF2 ."};
  EXPECT_EQ(linesOf(GenerateMarsSpss(m, QStringLiteral("mars_out"), false)), expected);
}

TEST(MarsSpss, FlagsOutputNameNegativeFirstCoefficientAndHeader) {
  const MarsModel m = parse("BF1 = ( X1 > .);\nBF2 = max(0, X1 - 1) * BF1;\n\nY = -0.5 + 2 * BF2;\n\nMODEL Y = BF2;");
  const QString text = GenerateMarsSpss(m, QStringLiteral("my score"), true);
  const QStringList lines = linesOf(text);
  // The header opens with an empty line because the SPSS generator passes an empty leading text.
  EXPECT_EQ(lines[0], QString());
  EXPECT_EQ(lines[1], QStringLiteral("/*Model Inputs (1)"));
  EXPECT_TRUE(text.contains(QStringLiteral("\r\nCOMPUTE BF1 = NOT(MISSING( X1)) .\r\n")));
  EXPECT_TRUE(text.contains(QStringLiteral("\r\nCOMPUTE BF2 = max(0, X1 - 1) * BF1 .\r\n")));
  // The sign of -0.5 has no blank after it, so it is not taken for a joining " - " and stays on
  // the COMPUTE line.
  EXPECT_TRUE(text.contains(QStringLiteral("\r\nCOMPUTE my_score = -0.5\r\n + 2 * BF2 .\r\n")));
  for (const QString& line : lines.mid(1, lines.indexOf(QStringLiteral("COMPUTE BF1 = NOT(MISSING( X1)) .")) - 1))
    EXPECT_TRUE(line.isEmpty() || line.startsWith(QStringLiteral("/*"))) << line.toStdString();
  EXPECT_TRUE(GenerateMarsSpss(m, QStringLiteral("x"), false).startsWith(QStringLiteral("COMPUTE ")));
}

namespace {
// Holds a hinge, a category list and an absent flag, one term each, so that both dialect tests
// compare the same model.
const char* kSqlExample =
    "BF1 = max(0, X1 - 2.5);\nBF2 = ( SEX = 1 OR SEX = 3);\nBF3 = ( X2 = .);\n\n"
    "Y = 0.3 + 1.5 * BF1 - 0.2 * BF2 + 0.7 * BF3;\n\nMODEL Y = BF1 BF2 BF3;";
}

TEST(MarsSql, SqlServerExampleLineByLine) {
  const MarsModel m = parse(kSqlExample);
  MarsSqlOptions o;
  o.databaseName = QStringLiteral("Sales");
  o.tableName = QStringLiteral("Customers");
  o.fieldName = QStringLiteral("Score");
  // Created after parse has returned, so that it sees only the boxes of the generator.
  ScopedMsgBoxResponder boxes;
  // The hinge is written "> 0 THEN k ELSE 0" so that a NULL input gives 0, not NULL.
  const QStringList expected{"USE [Sales]",
                             "",
                             "ALTER TABLE [Customers] ADD [Score] float",
                             "Go",
                             "",
                             "UPDATE [Customers]",
                             "SET [Score] =  0.3",
                             " + 1.5 * ( CASE WHEN ( [X1] - 2.5 ) > 0 THEN ( [X1] - 2.5 ) ELSE 0 END )",
                             " - 0.2 * ( CASE WHEN ( [SEX] = 1 OR [SEX] = 3) THEN 1 ELSE 0 END )",
                             " + 0.7 * ( CASE WHEN [X2] IS NULL THEN 1 ELSE 0 END )"};
  EXPECT_EQ(linesOf(GenerateMarsSql(m, o)), expected);
  // No box means that SEX was recognised as categorical and no definition ended in the "fishy"
  // messages of IsCategoricalBasisFunction.
  EXPECT_TRUE(boxes.shown().empty());
}

TEST(MarsSql, AccessExampleLineByLine) {
  const MarsModel m = parse(kSqlExample);
  MarsSqlOptions o;
  o.dialect = MarsSqlAccess;
  o.databaseName = QStringLiteral("Sales");
  o.tableName = QStringLiteral("Customers");
  o.fieldName = QStringLiteral("Score");
  o.includeHeader = true;   // Access never has one
  ScopedMsgBoxResponder boxes;
  // The first line is empty because the UPDATE part begins with a line break and Access gets no
  // USE before it.
  const QStringList expected{"",
                             "UPDATE [Customers]",
                             "SET [Score] =  0.3",
                             " + 1.5 * IIf(( [X1] - 2.5 ) > 0 , [X1] - 2.5, 0)",
                             " - 0.2 * IIf(( ( [SEX] = 1 OR [SEX] = 3) ),1,0)",
                             " + 0.7 * IIf(IsNull( [X2] ),1,0);"};
  EXPECT_EQ(linesOf(GenerateMarsSql(m, o)), expected);
}

TEST(MarsSql, ParentsGoInOnceAndWholeNamesKeepBf1OutOfBf12) {
  ScopedMsgBoxResponder boxes;
  const MarsModel m = parse(
      "BF1 = max(0, X1 - 1);\nBF2 = ( SEX = 2) * BF1;\nBF3 = ( X1 > .);\nBF4 = ( X1 = .);\nBF5 = max(0, X1 - 2);\n"
      "BF6 = max(0, X1 - 3);\nBF7 = max(0, X1 - 4);\nBF8 = max(0, X1 - 5);\nBF9 = max(0, X1 - 6);\nBF10 = max(0, X1 - 7);\n"
      "BF11 = max(0, X1 - 8);\nBF12 = max(0, 9 - X1) * BF3;\n\nY = 1 + 2 * BF2 + 3 * BF12;\n\nMODEL Y = BF2 BF12;");
  MarsSqlOptions o;
  o.createNewOutputField = false;
  o.squareBrackets = false;
  // Without ALTER TABLE the output starts with USE, an empty line, UPDATE and SET, so the terms of
  // the equation begin at index 4.
  const QStringList lines = linesOf(GenerateMarsSql(m, o));
  // The categorical condition stands alone; the parent hinge is multiplied in once.
  EXPECT_EQ(lines[4], QStringLiteral(" + 2 * ( CASE WHEN ( SEX = 2) THEN 1 ELSE 0 END ) *  ( CASE WHEN ( X1 - 1 ) > 0 THEN ( X1 - 1 ) ELSE 0 END )"));
  // Two blanks follow the joining "*": one from " * " and one kept in front of the parent's name.
  EXPECT_EQ(lines[5], QStringLiteral(" + 3 * ( CASE WHEN ( 9 - X1 ) > 0 THEN ( 9 - X1 ) ELSE 0 END ) *  ( CASE WHEN X1 IS NOT NULL THEN 1 ELSE 0 END )"));
  o.dialect = MarsSqlAccess;
  EXPECT_TRUE(GenerateMarsSql(m, o).contains(QStringLiteral("IIf(( 9 - X1 ) > 0 , 9 - X1, 0) *  IIf(IsNull( X1 ),0,1)")));
}

TEST(MarsSql, HeaderCommentOnlyForSqlServerAndClosedOnce) {
  ScopedMsgBoxResponder boxes;
  const MarsModel m = parse("BF1 = ( R = \"a*/b\");\n\nY = 1 + BF1;\n\nMODEL Y = BF1;");
  MarsSqlOptions o;
  o.includeHeader = true;
  const QString sql = GenerateMarsSql(m, o);
  EXPECT_TRUE(sql.startsWith(QStringLiteral("/*\r\nModel Inputs (1)\r\n")));
  EXPECT_EQ(sql.left(sql.indexOf(QStringLiteral("USE "))).count(QStringLiteral("*/")), 1);
  EXPECT_TRUE(sql.contains(QStringLiteral("*/\r\n\r\nUSE [DatabaseName]\r\n")));
  EXPECT_TRUE(sql.contains(QStringLiteral("( CASE WHEN ( [R] = 'a*/b') THEN 1 ELSE 0 END )")) ||
              sql.contains(QStringLiteral("( CASE WHEN ( R = 'a*/b') THEN 1 ELSE 0 END )")));
}

TEST(MarsSql, NamesAreBracketedOnceWithClosingBracketsDoubled) {
  struct Case { const char* typed; const char* written; };
  // At most one bracket comes off each end. In the last case the "]" stands inside the name, so it
  // is doubled and the whole text remains one name.
  for (const Case& c : {Case{"Customers", "[Customers]"}, Case{"[Customers]", "[Customers]"}, Case{"Customers]", "[Customers]"},
                        Case{"[Customers", "[Customers]"}, Case{"", "[]"}, Case{" a]b ", "[a]]b]"},
                        Case{"x]; DROP TABLE t; --", "[x]]; DROP TABLE t; --]"}})
    EXPECT_EQ(BracketName(QString::fromLatin1(c.typed)), QString::fromLatin1(c.written)) << c.typed;
}

TEST(MarsSql, CategoryTextsBecomeEscapedSqlLiterals) {
  // Without the C++ escapes the input reads ( R = "it's" OR R = "say ""hi"""). The apostrophe is
  // doubled for SQL, while the doubled quote shrinks to one.
  EXPECT_EQ(SqlStringLiterals(QStringLiteral("( R = \"it's\" OR R = \"say \"\"hi\"\"\")")),
            QStringLiteral("( R = 'it''s' OR R = 'say \"hi\"')"));
  // X1 changes at the two places with a blank on both sides; "(X1 " has none before it, and X10
  // goes on after the name.
  EXPECT_EQ(BracketInputNames(QStringLiteral("( X1 - 1 ) + X1 +(X1 ) X10 "), {QStringLiteral("X1")}),
            QStringLiteral("( [X1] - 1 ) + [X1] +(X1 ) X10 "));
  // A closing bracket in a name cannot end its brackets.
  EXPECT_EQ(BracketInputNames(QStringLiteral("( a]b - 1 )"), {QStringLiteral("a]b")}), QStringLiteral("( [a]]b] - 1 )"));
}
