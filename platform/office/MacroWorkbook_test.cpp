// A macro-enabled workbook whose cell formula calls a function of its own macro module:
// the writer's formulas, formats, widths and project, read back from the package, and
// recalculated by LibreOffice Calc headless through the function.
#include "platform/office/Workbook.h"
#include "platform/office/ZipPackage.h"
#include "platform/office/testing/HeadlessCalc.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "platform/testing/Engines.h"

namespace {
// Sums its range as the prediction workbooks' cell functions read theirs: cell by cell into
// an array, the second argument choosing what comes back.
const char* const kModule =
    "Option Explicit\r\n\r\nDim inpVal(1 To 10) As Double\r\n\r\n"
    "Public Function Spike_CalculateIt(rCells As Range, X as Integer) As Variant\r\n"
    "\tDim rRange as Range\r\n\tDim i as Integer\r\n\tDim total As Double\r\n\ti = 1\r\n"
    "\tFor Each rRange in rCells\r\n\t  inpval(i) = rRange\r\n\t  total = total + inpVal(i) * i\r\n\t  i = i + 1\r\n"
    "\tNext rRange\r\n"
    "\tIf X = 1 Then\r\n\t  Spike_CalculateIt = total\r\n\tElse\r\n\t  Spike_CalculateIt = format(total / 3,\"0.0000\")\r\n"
    "\tEnd If\r\nEnd Function\r\n";
}  // namespace

TEST(R1C1ToA1, TurnsReferencesIntoA1) {
  struct Case {
    const char* r1c1;
    int row, column;
    const char* a1;
  };
  for (const Case& c : {Case{"=F(RC[-1]:RC[-3])", 1, 3, "=F(A2:C2)"}, Case{"=F(R[-3]C:R[-5]C)", 6, 1, "=F(B2:B4)"},
                        Case{"=F(R[-3]C[-2]:R[-5]C[-2],2)", 6, 3, "=F(B2:B4,2)"},
                        Case{"=my_model_CalculateIt(RC[-1]:RC[-2])", 1, 2, "=my_model_CalculateIt(A2:B2)"},
                        Case{"=R1C1+R10C28", 0, 0, "=$A$1+$AB$10"}, Case{"=SUM(R2C:R[1]C[1])", 4, 2, "=SUM(C$2:D6)"},
                        Case{"=\"RC[-1]\"&RC", 0, 0, "=\"RC[-1]\"&A1"}, Case{"=RCount(1)+RC", 2, 2, "=RCount(1)+C3"}}) {
    QString a1;
    ASSERT_TRUE(R1C1ToA1(c.r1c1, c.row, c.column, &a1)) << c.r1c1;
    EXPECT_EQ(a1, c.a1) << c.r1c1;
  }
  QString a1, why;
  EXPECT_FALSE(R1C1ToA1("=F(RC[-4])", 1, 2, &a1, &why));
  EXPECT_FALSE(why.isEmpty());
  EXPECT_EQ(columnLetters(0), "A");
  EXPECT_EQ(columnLetters(25), "Z");
  EXPECT_EQ(columnLetters(26), "AA");
  EXPECT_EQ(columnLetters(16383), "XFD");
  // The default palette: ColorIndex 27 yellow, 55 indigo.
  EXPECT_EQ(paletteColour(27), 0xFFFF00);
  EXPECT_EQ(paletteColour(55), 0x333399);
  EXPECT_EQ(paletteColour(0), -1);
}

TEST(MacroWorkbook, WritesFormulasFormatsWidthsAndTheProject) {
  QTemporaryDir dir;
  WorkbookWriter w;
  w.addWorksheet("Data");
  w.setCell("Data", 0, 0, "a");
  w.setCell("Data", 0, 1, "a much longer heading");
  w.setFormat("Data", 0, 0, {27, 55, false, false});
  w.setCell("Data", 1, 0, 2.0);
  w.setCell("Data", 1, 1, 3.0);
  w.setFormat("Data", 1, 1, {0, 0, true, true});
  w.setFormula("Data", 1, 2, "=Spike_CalculateIt(RC[-2]:RC[-1],1)");
  w.autofitColumns("Data", 0, 2);
  EXPECT_DOUBLE_EQ(w.columnWidth("Data", 0), 8.43);  // short texts keep the default width
  EXPECT_DOUBLE_EQ(w.columnWidth("Data", 1), 22.0);
  w.setMacroModules({{"Spike_Code", VbaModule::Standard, kModule}});
  const QString path = dir.filePath("spike.xlsm");
  QString error;
  ASSERT_TRUE(w.save(path, &error)) << error.toStdString();

  ZipPackage p;
  ASSERT_TRUE(p.load(path, &error));
  EXPECT_TRUE(p.contains("xl/vbaProject.bin"));
  EXPECT_NE(p.entry("[Content_Types].xml").find("application/vnd.ms-excel.sheet.macroEnabled.main+xml"), std::string::npos);
  const std::string sheet = p.entry(workbookSheetPart(p, "Data"));
  EXPECT_NE(sheet.find("<f>Spike_CalculateIt(A2:B2,1)</f>"), std::string::npos) << sheet;
  EXPECT_NE(sheet.find("codeName=\"Sheet1\""), std::string::npos);
  EXPECT_NE(sheet.find("width=\"22"), std::string::npos);
  const std::string styles = p.entry("xl/styles.xml");
  EXPECT_NE(styles.find("FFFFFF00"), std::string::npos);  // font 27
  EXPECT_NE(styles.find("FF333399"), std::string::npos);  // fill 55
  EXPECT_NE(styles.find("locked=\"0\""), std::string::npos);
  EXPECT_NE(styles.find("wrapText=\"1\""), std::string::npos);

  // A formula pointing off the sheet fails the save and names the cell.
  WorkbookWriter bad;
  bad.addWorksheet("S");
  bad.setFormula("S", 1, 0, "=F(RC[-1])");
  EXPECT_FALSE(bad.save(dir.filePath("bad.xlsm"), &error));
  EXPECT_TRUE(error.contains("A2")) << error.toStdString();
  EXPECT_FALSE(QFile::exists(dir.filePath("bad.xlsm")));
}

// LibreOffice Calc computes the formula through the module's function: 2*1 + 3*2 = 8 for
// the class argument 1, and 8/3 formatted to four places for any other.
TEST(MacroWorkbook, CalcRecalculatesThroughTheCellFunction) {
  KOR_NEED_ENGINE(!calcProgram().isEmpty(), "LibreOffice Calc");
  QTemporaryDir dir;
  WorkbookWriter w;
  w.addWorksheet("Data");
  w.setCell("Data", 0, 0, "a");
  w.setCell("Data", 0, 1, "b");
  w.setCell("Data", 1, 0, 2.0);
  w.setCell("Data", 1, 1, 3.0);
  w.setFormula("Data", 1, 2, "=Spike_CalculateIt(RC[-2]:RC[-1],1)");
  w.setFormula("Data", 1, 3, "=Spike_CalculateIt(RC[-3]:RC[-2],2)");
  w.setMacroModules({{"Spike_Code", VbaModule::Standard, kModule}});
  const QString path = dir.filePath("spike.xlsm");
  QString error;
  ASSERT_TRUE(w.save(path, &error)) << error.toStdString();
  ASSERT_TRUE(runCalcRecalc({path}, dir.path(), &error)) << error.toStdString();
  const std::vector<QStringList> rows = readCalcCsv(calcCsvPath(dir.path(), path, "Data"));
  ASSERT_EQ(rows.size(), 2u) << error.toStdString();
  EXPECT_EQ(rows[1], (QStringList{"2", "3", "8", "2.6667"})) << rows[1].join(',').toStdString();
}
