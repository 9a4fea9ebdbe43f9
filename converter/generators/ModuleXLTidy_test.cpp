// The workbook macro and instruction texts against golden texts written by hand from their
// line lists.
#include "converter/generators/ModuleXLTidy.h"
#include "converter/generators/VbMarsProject.h"
#include "converter/generators/testing/Networks.h"
#include "platform/LineBreak.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

// Reads an expected text as lines. The file is opened without text translation and split at line
// feeds, so a carriage return in it would stay in the line and make the comparison fail.
QStringList golden(const char* name) {
  QFile f(gentest::sourcePath(QStringLiteral("converter/generators/testdata/") + QString::fromLatin1(name)));
  // EXPECT and not ASSERT, because ASSERT can be used only in functions that return void. If the
  // file cannot be opened, the list comes back empty and the size check in expectLines fails.
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
  QStringList lines = QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'));
  // A line feed at the end of the file would count as one more, empty line; one such line is
  // dropped.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

// Stops at the first line that differs, since one missing line would make the following ones
// differ too. The sizes are compared last, which catches a text that is merely the beginning of
// the other.
void expectLines(const QString& text, const QStringList& expected) {
  const QStringList got = text.split(kCrLf);
  for (qsizetype i = 0; i < std::min(got.size(), expected.size()); ++i)
    ASSERT_EQ(got[i].toStdString(), expected[i].toStdString()) << "line " << i;
  EXPECT_EQ(got.size(), expected.size());
}

// name is taken by value because PrepareDataMacroText changes it through a reference; each call
// starts again from the uncleaned default. The count of 4 is the three inputs plus the output.
QString macro(const QString& kind, bool classifier, QString name = QStringLiteral("my-model+2_CalculateIt")) {
  return PrepareDataMacroText(4, name, {"A", "B", "C"}, "Y", kind, classifier);
}

// The text between the InsertFormula head and its "End Sub".
QStringList insertFormulaBody(const QString& text) {
  QStringList lines = text.split(kCrLf);
  const qsizetype from = lines.indexOf(QStringLiteral(
      "Private Sub InsertFormula(thisSheet As Worksheet, RequiredVariables() As String, NumberOfInputs As Integer, FunctionName As String)"));
  EXPECT_GE(from, 0);
  // Four lines are skipped: the head, a blank line, the column insert and the "Modelled_" header.
  // The blank line before "End Sub" is left out as well, which gives the length end - from - 5.
  // For a single formula "End Sub" is 6 lines below the head, and 6 - 5 leaves 1 line.
  return lines.mid(from + 4, lines.indexOf(QStringLiteral("End Sub"), from) - from - 5);
}
}  // namespace

TEST(ModuleXLTidy, CleanMacroName) {
  // The accented letter takes two bytes in the source but is one character after decoding, so
  // together with the bracket it gives two underscores. The last case has a first character that
  // becomes "_" by replacement and must still get its "A".
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"my-model+2/b*c_CalculateIt", "my_model_2_b_c_CalculateIt"},
      {"Plain_Name1", "Plain_Name1"},
      {"2011 model.final", "A2011_model_final"},
      {"caf\xc3\xa9(x)", "caf__x_"},
      {"-lead_CalculateIt", "A_lead_CalculateIt"},
  };
  for (const auto& c : cases) {
    QString name = QString::fromUtf8(c.in);
    EXPECT_EQ(CleanMacroName(name).toStdString(), c.out);
    EXPECT_EQ(name.toStdString(), c.out);  // stored back
  }
}

// The golden file has to begin with an empty line, since the macro text starts with a line break.
TEST(ModuleXLTidy, PrepareDataMacroForARegressionNetwork) {
  QString name = QStringLiteral("my-model+2_CalculateIt");
  const QString text = PrepareDataMacroText(4, name, {"A", "B", "C"}, "Y", "Network", false);
  EXPECT_EQ(name, "my_model_2_CalculateIt");
  EXPECT_TRUE(text.startsWith(kCrLf));
  EXPECT_FALSE(text.endsWith(kCrLf));
  expectLines(text, golden("prepare_data_plain.txt"));
}

TEST(ModuleXLTidy, ClassifierAndMarsFormulas) {
  EXPECT_EQ(insertFormulaBody(macro("Network", true)),
            QStringList({"    thisSheet.Cells(2, UBound(RequiredVariables)).FormulaR1C1 = \"=\" & FunctionName & \"(RC[-\" & NumberOfInputs & \"]:RC[-1],1)\"",
                         "    thisSheet.Columns(UBound(RequiredVariables) + 1).Insert ",
                         "    thisSheet.Cells(1, (UBound(RequiredVariables) + 1)) = \"Strength\"",
                         "    thisSheet.Cells(2, UBound(RequiredVariables) + 1).FormulaR1C1 = \"=\" & FunctionName & \"(RC[-\" & NumberOfInputs + 1 & \"]:RC[-2],2)\""}));
  // A MARS model never gets the strength column, whatever the network flag says.
  EXPECT_EQ(macro("MARS", true), macro("Network", false));
  // One line means the single formula, without the three lines for the strength column.
  EXPECT_EQ(insertFormulaBody(macro("MARS", false)).size(), 1);
}

TEST(ModuleXLTidy, TheDeletionFlagIsNoRequiredName) {
  QString name = QStringLiteral("f");
  const QString text = PrepareDataMacroText(3, name, {"x", "XX"}, "Y", "MARS", false);
  // The names differ in letter case on purpose: "xx" must count as taken because of XX.
  EXPECT_EQ(UnrequiredColumnFlag({"x", "XX", "Y"}), "xxx");
  EXPECT_TRUE(text.contains("Call FlagUnrequiredColumns(Application.ActiveSheet, ColumnNumbers(), \"xxx\", MaxColsToSearch)"));
  EXPECT_TRUE(text.contains("Call DeleteUnrequiredColumns(Application.ActiveSheet, \"xxx\", MaxColsToSearch)"));
  // A double quote in a field name stays inside its string.
  name = QStringLiteral("f");
  EXPECT_TRUE(PrepareDataMacroText(2, name, {"a\"b"}, "Y", "MARS", false).contains("RequiredVariables(1) = \"a\"\"b\""));
}

TEST(ModuleXLTidy, InstructionText) {
  const QStringList lines = InstructionSheetText().split(QLatin1Char('\n'));
  // ASSERT, because the lines below index into the list and a shorter one would be read past its
  // end.
  ASSERT_EQ(lines.size(), 9);
  EXPECT_FALSE(InstructionSheetText().contains(QLatin1Char('\r')));
  EXPECT_EQ(lines[0], "You can use the two sheets created to enter data and the model will automatically be calculated");
  EXPECT_EQ(lines[1], "Do not re-arrange the column order - the field names must stay in the postion they are originally produced");
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[3], "If you have original data that includes extra fields and the data is not in the specified column "
                      "order, then there is a macro you can run to organise your data for you!");
  EXPECT_EQ(lines[4], "1 - paste your data into a new sheet");
  EXPECT_EQ(lines[5], "2 - while this sheet is active, run the macro 'PrepareDataForPredictions'");
  EXPECT_EQ(lines[6], "    (tools>>macro>>macros)");
  EXPECT_EQ(lines[7], "   This will order the columns in the correct order, delete unrequired columns and insert the model "
                      "equation formula on the first line.");
  EXPECT_EQ(lines[8], "   Copy this formula cell and drag down to automatically produce modelled values for the whole spreadsheet.");
}

// The network module's cell function and warnings in both variants; the MARS cell function
// under the one cleaned name, followed by the null test.
TEST(ModuleXLTidy, CellFunctionVariants) {
  // present and absent hold fragments that the text must and must not contain. Several fragments
  // span line breaks, so they also fix the order of the lines and the blank lines between them.
  struct Case {
    bool classifier;
    const char* head;
    QStringList present, absent;
  };
  for (const Case& c :
       {Case{false, "\r\nPublic Function F_CalculateIt(rCells As Range) As Variant\r\n",
             {"\tCall calcNet\r\n\t'Call outputWarning(KorvalenPrediction)\r\n\r\n\t'The function returns the modelled value\r\n"
              "\tF_CalculateIt = KorvalenPrediction\r\n\r\nEnd Function\r\n\r\n\r\n\r\nPrivate Sub ReadInputValues"},
             {"If X=1"}},
        Case{true, "\r\nPublic Function F_CalculateIt(rCells As Range, X as Integer) As Variant\r\n",
             {"\t'The function returns the modelled value\r\n\r\n\tIf X=1 then\r\n\t  F_CalculateIt = KorvalenPrediction\r\n"
              "\tElse\r\n\t  F_CalculateIt = conf\r\n\tEnd If\r\n"},
             {"outputWarning"}}}) {
    const QString text = CellFunctionText("F_CalculateIt", c.classifier);
    EXPECT_TRUE(text.startsWith(c.head)) << c.classifier;
    EXPECT_TRUE(text.endsWith("\tNext rRange\r\n\tinpVal(inppb) = 1\r\n\r\nEnd Sub\r\n\r\n")) << c.classifier;
    for (const QString& p : c.present) EXPECT_TRUE(text.contains(p)) << c.classifier;
    for (const QString& a : c.absent) EXPECT_FALSE(text.contains(a)) << c.classifier;
    const QString warnings = RangeWarningsText(c.classifier);
    EXPECT_TRUE(warnings.startsWith("\r\nPrivate Sub inputWarnings(myVal As Double, myIndex as Integer)\r\n"));
    // The output warning has to exist exactly when the cell function mentions it, which is the
    // case without a classifier.
    EXPECT_EQ(warnings.contains("Private Sub outputWarning(myVal As Double)"), !c.classifier);
  }
  EXPECT_EQ(SheetConstantsText(),
            "'these next two constants represent the cell location of the input data\r\n'if the cells are moved then "
            "change these two constants to represent the new location\r\nConst dataCol As Integer = 2\r\nConst firstRow "
            "As Integer = 2\r\n\r\ndim DataRead as boolean\r\n\r\n");
  const QString mars = MarsCellFunctionText("my_model_CalculateIt");
  EXPECT_TRUE(mars.startsWith("\r\nPublic Function my_model_CalculateIt(rCells As Range) As Variant\r\n"));
  EXPECT_TRUE(mars.contains("\tmy_model_CalculateIt = calcEquation\r\n"));
  EXPECT_TRUE(mars.contains("\t  If RepresentsNull(rRange) = TRUE THEN\r\n\t    inpValRepresentsNull(i) = TRUE\r\n"));
  // The null test must follow the cell function directly, with nothing after it.
  EXPECT_TRUE(mars.endsWith("\r\nEnd Sub\r\n" + fWriteRepresentsNull()));
}
