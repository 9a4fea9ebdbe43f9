// The MARS page's script pieces: basis functions as statements with whole-name replacement,
// flags, categories as literals, and the missing-value switch. The page as a whole is run in
// the browser against R's earth in HtmlNetworkPage_test.cpp (one browser start).
#include "converter/generators/HtmlMarsPage.h"
#include "platform/testing/Responders.h"

#include <gtest/gtest.h>

namespace {
MarsModel model(const QStringList& inputs, const std::vector<bool>& categorical, const QStringList& definitions) {
  MarsModel m;
  m.InputNames = inputs;
  m.IsCategorical = categorical;
  m.BasisFunctionDefinitions = definitions;
  m.Equation = "Y = 1 + 2 * BF1";
  m.OutputName = "Y";
  m.ModelTermCount = int(definitions.size());
  return m;
}
}  // namespace

TEST(HtmlMarsPage, BasisLinesBecomeStatements) {
  const QStringList inputs = {"X1", "X10", "tempx", "max2"};
  struct Case {
    QString in, out;
  };
  for (const Case& c :
       {Case{"BF1 = max(0, X1 - 2.5);", "var BF1 = Math.max(0, (inpval[1] * 1.0) - 2.5);"},
        Case{"BF2 = max(0, X10 - X1) * BF1;", "var BF2 = Math.max(0, (inpval[2] * 1.0) - (inpval[1] * 1.0)) * BF1;"},
        Case{"BF3 = max(0, max2 - 1);", "var BF3 = Math.max(0, (inpval[4] * 1.0) - 1);"},
        Case{"", ";"},
        Case{"BF4 = ( inpValRepresentsNull(1,0,1));", "var BF4 = ( inpValRepresentsNull(1,0,1));"}})
    EXPECT_EQ(BasisLineToScript(c.in, inputs), c.out) << c.in.toStdString();
  // "tempx" is an input here: the categorical line's own tempx stays as it is.
  EXPECT_EQ(BasisLineToScript("tempx = new Array(1,4);\r\n\tvar BF2 = inpValIsAFlag(3,tempx,2);", inputs),
            "var tempx = new Array(1,4);\r\n\tvar BF2 = inpValIsAFlag(3,tempx,2);");
}

TEST(HtmlMarsPage, CategoriesAndFlags) {
  EXPECT_EQ(CategoricalBasisLine("BF2 = ( X3 = 1 OR X3 = 4);", "X3", 3),
            "tempx = new Array(1,4);\r\n\tvar BF2 = inpValIsAFlag(3,tempx,2);");
  // Text categories become escaped string literals; nothing else of them reaches the script.
  EXPECT_EQ(CategoricalBasisLine("BF5 = ( REGION = \"a\\\"</script>\" OR REGION = \"North\");", "REGION", 1),
            "tempx = new Array(\"a\\\\\\\"\\u003c/script\\u003e\",\"North\");\r\n\tvar BF5 = inpValIsAFlag(1,tempx,2);");
  ScopedMsgBoxResponder boxes;
  const MarsModel m = model({"X1", "X10", "SEX"}, {false, false, true},
                            {"BF1 = ( X10 > .);", "BF2 = ( X10 = .);", "BF3 = ( SEX = 1 OR SEX = 3);",
                             "BF4 = max(0, X1 - 1) * BF1;"});
  const QStringList lines = PrepareBasisFunctionLines(m);
  ASSERT_EQ(lines.size(), 4);
  EXPECT_EQ(lines[0], "BF1 = ( inpValRepresentsNull(2,0,1));");  // X1 is not inside X10
  EXPECT_EQ(lines[1], "BF2 = ( inpValRepresentsNull(2,1,0));");
  EXPECT_EQ(lines[2], "tempx = new Array(1,3);\r\n\tvar BF3 = inpValIsAFlag(3,tempx,2);");
  EXPECT_EQ(lines[3], "BF4 = max(0, X1 - 1) * BF1;");
  // A category under a parent keeps its parent.
  EXPECT_EQ(CategoricalBasisLine("BF6 = ( SEX = 2) * BF3;", "SEX", 3),
            "tempx = [2];\r\n\tvar BF6 = inpValIsAFlag(3,tempx,1) * BF3;");
}

TEST(HtmlMarsPage, MissingValuesSwitch) {
  const MarsModel m = model({"X1"}, {false}, {"BF1 = max(0, X1 - 1);"});
  const QString allow = CalcMarsScript(m, true), stop = CalcMarsScript(m, false);
  EXPECT_TRUE(allow.contains("\t        //alert (\"Invalid number\");\r\n"));
  EXPECT_TRUE(allow.contains("\t        // return false\r\n"));
  EXPECT_TRUE(allow.contains("\t        document.datainput.elements [i].value = 'missing';"));
  EXPECT_TRUE(stop.contains("\t        alert (\"Invalid number\");\r\n"));
  EXPECT_TRUE(stop.contains("\t        //document.datainput.elements [i].value = 'missing';"));
  EXPECT_TRUE(stop.contains("\t//calculate the basis functions\r\n\tvar BF1 = Math.max(0, (inpval[1] * 1.0) - 1);\r\n"));
  EXPECT_TRUE(stop.contains("\tvar MARSPrediction = 1 + 2 * BF1;\r\n"));
  EXPECT_TRUE(stop.endsWith("}\r\n\r\n"));
  EXPECT_TRUE(stop.startsWith("\tvar inpval = new Array();\r\n\tvar inpvaln = new Array();\r\n\tvar categoryinput = new Array(0,0);\r\n\r\nfunction CalcMars()"));
  const QString page = MarsPageText(m, true, "/tmp/a&b.txt", QDateTime::currentDateTime());
  EXPECT_FALSE(page.contains("browser sensing"));
  EXPECT_FALSE(page.contains("Visit the Korvalen Web Site"));
  EXPECT_TRUE(page.contains("<TD class=\"normal\">/tmp/a&amp;b.txt</TD>"));
}
