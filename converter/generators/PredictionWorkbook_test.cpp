// The prediction workbooks: names, the sheets read back from the package, the macro
// project read back by libgsf's gsf-vba-dump (an independent reader of the compound file
// and the compressed sources), and the cell functions run by LibreOffice Calc headless on
// rows of the demo tables. References: the converter's own ComputeNetworkOutput for the
// networks, R's earth predictions (converter/core/testdata/make_mars_fixtures.R) for MARS.
#include "converter/generators/PredictionWorkbook.h"
#include "converter/generators/ModuleXLTidy.h"
#include "converter/generators/testing/Networks.h"
#include "platform/office/Workbook.h"
#include "platform/office/ZipPackage.h"
#include "platform/office/testing/HeadlessCalc.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cmath>
#include <map>
#include <tuple>
#include <pugixml.hpp>
#include "platform/testing/Demos.h"
#include "platform/testing/Engines.h"

namespace {
using gentest::sourcePath;

// A fixed clock makes the generated header repeatable: 14:07 must print as 2:07 PM. It also lets a
// test build the module text a second time and compare it with what the workbook holds.
VbTextContext fixedContext() {
  VbTextContext c;
  c.now = QDateTime(QDate(2024, 3, 5), QTime(14, 7));
  c.makerWebAddress = QStringLiteral("https://example.org/korvalen");
  c.majorVersion = 3;
  c.minorVersion = 2;
  return c;
}

// A sheet's cells by A1 reference: the formula (with "="), else the value or inline text.
std::map<std::string, std::string> sheetCells(const ZipPackage& p, const QString& sheet) {
  // Looking up an absent cell with [] gives "" and also adds the key to the map. Checks for
  // absence therefore use count, on a reference not looked up before.
  std::map<std::string, std::string> cells;
  pugi::xml_document doc;
  const std::string xml = p.entry(workbookSheetPart(p, sheet));
  // A sheet that does not parse gives an empty map, so the comparisons with expected text fail
  // instead of the helper.
  if (!doc.load_buffer(xml.data(), xml.size())) return cells;
  for (pugi::xml_node row : doc.child("worksheet").child("sheetData").children("row"))
    for (pugi::xml_node c : row.children("c")) {
      std::string text;
      // The formula comes first because a cell can hold a stored result beside it. The file keeps
      // formulas without the "=", which is put back here.
      if (c.child("f")) text = std::string("=") + c.child_value("f");
      else if (c.child("is")) text = c.child("is").child_value("t");
      else text = c.child_value("v");
      cells[c.attribute("r").value()] = text;
    }
  return cells;
}

// A workbook that cannot be read gives an empty list, which then differs from the expected names;
// the reason itself is dropped.
std::vector<QString> sheetNames(const QString& path) {
  std::vector<WorkbookSheet> sheets;
  QString error;
  std::vector<QString> names;
  if (readWorkbookSheets(path, &sheets, &error))
    for (const WorkbookSheet& s : sheets) names.push_back(s.name);
  return names;
}

// A file that cannot be read leaves the model as constructed, with no input names. Tests can
// assert on that before they rely on it.
MarsModel housingMars() {
  QStringList lines;
  MarsModel m;
  if (ReadModelTextFile(sourcePath("converter/core/testdata/housing_mars.txt"), lines)) ParseMarsLines(lines, m);
  return m;
}

// The common model fields a MARS load fills.
ConverterNetwork marsCommon(const MarsModel& m, const QString& path) {
  // InputNames has to be sized before it is filled, and it counts from 1, where the MARS list
  // counts from 0.
  ConverterNetwork n;
  n.ModelFilePath = path;
  n.InputCount = int16_t(m.InputNames.size());
  n.InputNames.redim(1, n.InputCount);
  for (int i = 1; i <= n.InputCount; ++i) n.InputNames(i) = m.InputNames[i - 1];
  n.OutputName = m.OutputName;
  n.MarsLoaded = true;
  return n;
}

// The seen maxima 1, 2 and 3 differ by input, so a range written to the wrong row shows up. The
// classifier flag is set after the network is built: both variants share the same weights and
// names, and differ in the formulas and the extra strength cells.
ConverterNetwork threeInputs(bool classifier) {
  gentest::NetworkShape s;
  s.names = {"A", "B", "C"};
  s.max = {1, 2, 3};
  s.min = {0, 0, 0};
  s.kinds = {"NonLinear"};
  s.wih = {{0.5}, {0.25}, {-0.1}, {0.2}};
  s.who = {2, -0.3};
  s.output = QStringLiteral("Y");
  ConverterNetwork n = gentest::makeNetwork(s);
  n.IsClassifier = classifier;
  return n;
}
}  // namespace

// The cases show where the two sets of rules part. "my-model" keeps its hyphen as a sheet name but
// not as a module or function name. Brackets are replaced in both. A leading digit or sign gets an
// "A" in front where a macro name needs a letter.
TEST(PredictionWorkbook, NamesKeepToTheIdentifierAndSheetRules) {
  struct Case {
    const char* path;
    const char* identifier;
    const char* module;
    const char* function;
    const char* sheet1;
  };
  const QString longName(40, QLatin1Char('m'));
  for (const Case& c : {Case{"/w/my-model.xlsm", "my-model", "my_model_Code", "my_model_CalculateIt", "my-model_1"},
                        Case{"/w/3 rates [a].xlsm", "A3_rates_[a]", "A3_rates__a__Code", "A3_rates__a__CalculateIt",
                             "A3_rates__a__1"},
                        Case{"/w/-x+y.xlsm", "-x+y", "A_x_y_Code", "A_x_y_CalculateIt", "-x+y_1"}}) {
    const PredictionWorkbookNames n = predictionWorkbookNames(QString::fromUtf8(c.path));
    EXPECT_EQ(n.identifier, c.identifier) << c.path;
    EXPECT_EQ(n.module, c.module) << c.path;
    EXPECT_EQ(n.function, c.function) << c.path;
    EXPECT_EQ(n.sheet1, c.sheet1) << c.path;
  }
  const PredictionWorkbookNames n = predictionWorkbookNames("/w/" + longName + ".xlsm");
  // 29 letters and the two of "_2" make the 31 a sheet name may have.
  EXPECT_EQ(n.sheet2, longName.left(29) + "_2");
  // All 31 characters are "m" here: the cut has taken "_Code" off.
  EXPECT_EQ(n.module.size(), 31);
  // The function name keeps its full 52 characters, as the limit of 31 applies to the module and
  // the sheets.
  EXPECT_EQ(n.function, longName + "_CalculateIt");
}

// Sheets, cells and formulas read back from the package; every name in the MARS workbook
// is the one cleaned function name.
TEST(PredictionWorkbook, SheetsCellsAndFormulasReadBack) {
  QTemporaryDir dir;
  const VbTextContext ctx = fixedContext();
  struct Case {
    bool classifier;
    const char* file;
  };
  // Both kinds of network go through the same checks, so the classifier's extra argument and cells
  // are tested beside the plain layout.
  for (const Case& c : {Case{false, "three-in.xlsm"}, Case{true, "three-cl.xlsm"}}) {
    const ConverterNetwork net = threeInputs(c.classifier);
    const QString path = dir.filePath(c.file);
    QString error;
    ASSERT_TRUE(WriteNetworkWorkbook(net, ctx, path, &error)) << error.toStdString();
    const PredictionWorkbookNames names = predictionWorkbookNames(path);
    const std::string f = names.function.toStdString();
    EXPECT_EQ(sheetNames(path), (std::vector<QString>{names.sheet1, names.sheet2, "Instructions"}));
    ZipPackage p;
    ASSERT_TRUE(p.load(path, &error));
    auto s1 = sheetCells(p, names.sheet1), s2 = sheetCells(p, names.sheet2);
    EXPECT_EQ(s1["A1"], "A");
    EXPECT_EQ(s1["C1"], "C");
    EXPECT_EQ(s1["A2"], "0");
    EXPECT_EQ(s1["D1"], "Modelled_Y");
    // (2,4): RC[-1]:RC[-3]; (7,2): R[-3]C:R[-5]C.
    EXPECT_EQ(s1["D2"], "=" + f + (c.classifier ? "(A2:C2,1)" : "(A2:C2)"));
    // Three inputs fill rows 2 to 4, row 5 is empty, row 6 has the headings and row 7 the model.
    EXPECT_EQ(s2["B7"], "=" + f + (c.classifier ? "(B2:B4,1)" : "(B2:B4)"));
    EXPECT_EQ(s2["A6"], "Output");
    EXPECT_EQ(s2["B6"], "Model");
    EXPECT_EQ(s2["A7"], "Y");
    EXPECT_EQ(s2["B3"], "0");
    EXPECT_EQ(s2["D4"], "3");  // seen maximum of C
    if (c.classifier) {
      EXPECT_EQ(s1["E1"], "Strength");
      EXPECT_EQ(s1["E2"], "=" + f + "(A2:C2,2)");
      EXPECT_EQ(s2["C7"], "Strength");
      EXPECT_EQ(s2["D7"], "=" + f + "(B2:B4,2)");
    } else {
      // E1 has not been looked up with [] in this branch, so count still tells whether the sheet
      // has the cell.
      EXPECT_EQ(s1.count("E1"), 0u);
      EXPECT_EQ(s2["D7"], "1");  // seen maximum of the output
    }
    const auto s3 = sheetCells(p, "Instructions");
    EXPECT_EQ(QString::fromStdString(s3.at("A1")), InstructionSheetText());
    // This package part carries the macro project; without it the formulas would have no function
    // to call.
    EXPECT_TRUE(p.contains("xl/vbaProject.bin"));
  }

  const MarsModel mars = housingMars();
  ASSERT_FALSE(mars.InputNames.isEmpty());
  // Only the list of names is shortened, to keep the expected references small. The workbook is
  // read back and not calculated, so its numbers play no part.
  MarsModel two = mars;
  two.InputNames = mars.InputNames.mid(0, 2);
  const QString path = dir.filePath("my-mars+1.xlsm");
  QString error;
  ASSERT_TRUE(WriteMarsWorkbook(marsCommon(two, "/r/rules.txt"), two, fixedContext(), path, &error)) << error.toStdString();
  const PredictionWorkbookNames names = predictionWorkbookNames(path);
  // The file name has a hyphen and a plus sign. Both become "_" in the function, while the sheet
  // names below keep them.
  EXPECT_EQ(names.function, "my_mars_1_CalculateIt");
  EXPECT_EQ(sheetNames(path), (std::vector<QString>{"my-mars+1_1", "my-mars+1_2", "Instructions"}));
  ZipPackage p;
  ASSERT_TRUE(p.load(path, &error));
  auto s1 = sheetCells(p, names.sheet1), s2 = sheetCells(p, names.sheet2);
  EXPECT_EQ(s1["C2"], "=my_mars_1_CalculateIt(A2:B2)");
  EXPECT_EQ(s2["B6"], "=my_mars_1_CalculateIt(B2:B3)");  // (6,2): R[-3]C:R[-4]C
  // Two inputs put the headings at index k + 2 = 4, which is row 5, and the model one row below.
  EXPECT_EQ(s2["A5"], "Output");
  EXPECT_EQ(s2["B5"], "Modelled_Price");
  EXPECT_EQ(s2.count("C2"), 0u);  // no Min and Max columns
  // The module text is built again with the same arguments and the fixed clock. The three checks
  // that follow look for one function name in its declaration, in its return assignment and in the
  // constant that the macro uses.
  const QString module = MarsWorkbookModuleText(marsCommon(two, "/r/rules.txt"), two, fixedContext(), names.function);
  EXPECT_TRUE(module.contains("Public Function my_mars_1_CalculateIt(rCells As Range) As Variant"));
  EXPECT_TRUE(module.contains("\tmy_mars_1_CalculateIt = calcEquation"));
  EXPECT_TRUE(module.contains("Const FunctionName  As String = \"my_mars_1_CalculateIt\""));
  EXPECT_TRUE(module.startsWith("'This file was generated by the Korvalen Development Kit - Version 3.2\r\n"
                                "'https://example.org/korvalen\r\n\r\n'MARS rules file: /r/rules.txt\r\n"
                                "'this file created: Tue, Mar 5 2024, 2:07 PM\r\n"));

  // A workbook that cannot be written leaves nothing behind and says why.
  const QString bad = dir.filePath("missing/folder/x.xlsm");
  EXPECT_FALSE(WriteNetworkWorkbook(threeInputs(false), ctx, bad, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(bad));
}

namespace {
// The attribute of one cell of a sheet ("" when the cell or the attribute is absent).
std::string cellAttribute(const ZipPackage& p, const QString& sheet, const char* ref, const char* attribute) {
  // An absent "t" means a number, the default cell type of the sheet format. An absent cell gives
  // the same "", so this answer alone does not prove that the cell is there.
  pugi::xml_document doc;
  const std::string xml = p.entry(workbookSheetPart(p, sheet));
  if (!doc.load_buffer(xml.data(), xml.size())) return {};
  for (pugi::xml_node row : doc.child("worksheet").child("sheetData").children("row"))
    for (pugi::xml_node c : row.children("c"))
      if (std::string(c.attribute("r").value()) == ref) return c.attribute(attribute).value();
  return {};
}
}  // namespace

// With a spreadsheet's default settings macros are off: the entry values are numbers the
// model can take, the ranges read as the code writes them (15 significant digits), and the
// one-input-a-row sheet says that the model needs macros.
TEST(PredictionWorkbook, EntryNumbersRangesAndTheMacroNotice) {
  QTemporaryDir dir;
  ConverterNetwork net = threeInputs(true);
  // Input 1 has its minimum in C2, and input 2 its maximum in D3. Both values differ from a short
  // number only past the 15th significant digit, so they must read back as 56 and 1.
  net.InputSeenMin(1) = 55.99999999999997;
  net.InputSeenMax(2) = 1.0000000000000002;
  const QString path = dir.filePath("entry.xlsm");
  QString error;
  ASSERT_TRUE(WriteNetworkWorkbook(net, fixedContext(), path, &error)) << error.toStdString();
  const PredictionWorkbookNames names = predictionWorkbookNames(path);
  ZipPackage p;
  ASSERT_TRUE(p.load(path, &error));
  auto s1 = sheetCells(p, names.sheet1), s2 = sheetCells(p, names.sheet2);
  for (const char* ref : {"B2", "B3", "B4"}) {
    EXPECT_EQ(cellAttribute(p, names.sheet2, ref, "t"), "") << ref << " is a number, not text";
    // This also shows that the cell exists, which the empty type above cannot.
    EXPECT_EQ(s2[ref], "0") << ref;
  }
  EXPECT_EQ(s2["C2"], "56");
  EXPECT_EQ(s2["D3"], "1");
  const std::string notice = "enable macros";
  // The notice is at row index k + 5, which for three inputs is 8, so cell A9.
  EXPECT_NE(s2["A9"].find(notice), std::string::npos) << s2["A9"];
  // A classifier with three inputs uses columns A to E; a notice beside the cases would land
  // further right.
  EXPECT_EQ(s1.count("G1") + s1.count("F1"), 0u) << "the cases' sheet keeps to its columns";

  const MarsModel mars = housingMars();
  ASSERT_FALSE(mars.InputNames.isEmpty());
  const QString marsPath = dir.filePath("mars.xlsm");
  ASSERT_TRUE(WriteMarsWorkbook(marsCommon(mars, "/r/rules.txt"), mars, fixedContext(), marsPath, &error))
      << error.toStdString();
  const PredictionWorkbookNames marsNames = predictionWorkbookNames(marsPath);
  ZipPackage m;
  ASSERT_TRUE(m.load(marsPath, &error));
  EXPECT_EQ(cellAttribute(m, marsNames.sheet2, "B2", "t"), "");
  const int k = int(mars.InputNames.size());
  auto m2 = sheetCells(m, marsNames.sheet2);
  // Row index k + 5 is row k + 6 in A1 counting.
  const std::string noticeRef = "A" + std::to_string(k + 6);
  EXPECT_NE(m2[noticeRef].find(notice), std::string::npos) << noticeRef;
}

// gsf-vba-dump reads the module back out of each workbook: its source is the module text.
TEST(PredictionWorkbook, GsfReadsTheModuleTextBack) {
  // The path is empty when the tool is not installed, and the next line tests for that.
  const QString tool = QStandardPaths::findExecutable(QStringLiteral("gsf-vba-dump"));
  KOR_NEED_ENGINE(!tool.isEmpty(), "gsf-vba-dump (libgsf-bin)");
  QTemporaryDir dir;
  const VbTextContext ctx = fixedContext();
  const ConverterNetwork credit = gentest::creditNetwork();
  ASSERT_TRUE(credit.NetworkLoaded);
  const MarsModel mars = housingMars();
  struct Case {
    QString path, module, text;
  };
  std::vector<Case> cases;
  for (const auto& [net, file] : {std::pair{credit, QStringLiteral("credit.xlsm")},
                                  std::pair{gentest::housingNetwork(), QStringLiteral("housing.xlsm")}}) {
    // The path has to be known first, since the module and function names are derived from it.
    Case c{dir.filePath(file), {}, {}};
    const PredictionWorkbookNames names = predictionWorkbookNames(c.path);
    c.module = names.module;
    // The expected text is made apart from the workbook. The two can match because both calls get
    // the same context, with its fixed time, and the same function name.
    c.text = NetworkWorkbookModuleText(net, ctx, names.function);
    QString error;
    ASSERT_TRUE(WriteNetworkWorkbook(net, ctx, c.path, &error)) << error.toStdString();
    cases.push_back(c);
  }
  {
    Case c{dir.filePath("mars.xlsm"), {}, {}};
    const PredictionWorkbookNames names = predictionWorkbookNames(c.path);
    c.module = names.module;
    const ConverterNetwork common = marsCommon(mars, "/r/housing_mars.txt");
    c.text = MarsWorkbookModuleText(common, mars, ctx, names.function);
    QString error;
    ASSERT_TRUE(WriteMarsWorkbook(common, mars, ctx, c.path, &error)) << error.toStdString();
    cases.push_back(c);
  }
  for (const Case& c : cases) {
    QProcess p;
    p.start(tool, {c.path});
    // This is false both when the tool runs for more than a minute and when it fails to start.
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString dump = QString::fromLatin1(p.readAllStandardOutput());
    // The line with the module's name is stored in the stream but is not part of the module text.
    // Matching it finds the right module in the dump and marks where the text to compare begins.
    const QString head = "<![CDATA[Attribute VB_Name = \"" + c.module + "\"\r\n";
    const qsizetype at = dump.indexOf(head);
    ASSERT_GE(at, 0) << c.path.toStdString() << "\n" << dump.left(2000).toStdString();
    const qsizetype end = dump.indexOf("]]>", at);
    const QString source = dump.mid(at + head.size(), end - at - head.size());
    // gsf decodes the last flag byte's eight tokens whole: up to seven stray bytes may follow.
    // It misreads module streams of 4096 compressed bytes and more past their first chunk
    // (LibreOffice reads those whole, checked below), so there the first chunk is compared.
    const bool whole = VbaCompress(("Attribute VB_Name = \"" + c.module + "\"\r\n" + c.text).toLatin1()).size() < 4096;
    // A chunk holds 4096 bytes of source, counted from the attribute line. The head also includes
    // the nine characters of "<![CDATA[", so the compared text ends nine short of the chunk's end.
    const QString want = whole ? c.text : c.text.left(4096 - head.size());
    EXPECT_TRUE(source.startsWith(want)) << c.path.toStdString();
    if (whole) { EXPECT_LE(source.size() - c.text.size(), 7) << c.path.toStdString(); }
    EXPECT_EQ(dump.count("<module name="), 5) << c.path.toStdString();  // ThisWorkbook, three sheets, the module
  }
}

// LibreOffice Calc recalculates the three workbooks, entry rows put in by the test, through
// their cell functions; one LibreOffice run for all of them.
TEST(PredictionWorkbook, CalcComputesTheModelsThroughTheCellFunctions) {
  KOR_NEED_ENGINE(!calcProgram().isEmpty(), "LibreOffice Calc");
  QTemporaryDir dir;
  const VbTextContext ctx = fixedContext();
  constexpr int kRows = 40;

  // The demo network calls every applicant bad and keeps no seen extremes of its output;
  // moving the hidden bias by the median output and giving it extremes brings out both
  // classes and real strengths on the same weights.
  ConverterNetwork credit = gentest::creditNetwork();
  ASSERT_TRUE(credit.NetworkLoaded);
  const auto creditTable = gentest::readTable(demoFile("credit.csv"));
  const auto creditRows = gentest::inputRows(credit, creditTable, kRows);
  {
    // The outputs of the unchanged network are gathered first, because the shift below is taken
    // from them.
    std::vector<double> outputs;
    for (const auto& row : creditRows) {
      Array1<double> x(1, credit.InputCount + 1);
      for (int i = 1; i <= credit.InputCount; ++i) x(i) = row[i - 1];
      outputs.push_back(ComputeNetworkOutput(credit, x, true).output);
    }
    // Only the middle value is needed: nth_element puts index 20 of 40 in its sorted place and
    // leaves the others in no set order.
    std::nth_element(outputs.begin(), outputs.begin() + outputs.size() / 2, outputs.end());
    // This change and the two extremes must come before the workbook is written. The module text
    // and the expected predictions are then taken from the same altered network.
    credit.HiddenOutputWeights(credit.HiddenBiasIndex) -= outputs[outputs.size() / 2];
    credit.OutputSeenMaxScaled = 0.05;
    credit.OutputSeenMinScaled = -0.04;
  }
  const ConverterNetwork housing = gentest::housingNetwork();
  const auto housingTable = gentest::readTable(demoFile("housing.csv"));
  const auto housingRows = gentest::inputRows(housing, housingTable, kRows);

  const MarsModel mars = housingMars();
  // Predictions are keyed by house, so they are matched to the demo rows by identity and not by
  // position. The heading line and lines without two fields are passed over.
  std::map<QString, double> earth;
  for (const QStringList& r : gentest::readTable("converter/core/testdata/housing_mars_predictions.csv"))
    if (r.size() == 2 && r[0] != "HouseID") earth[r[0]] = r[1].toDouble();
  std::vector<std::vector<QString>> marsRows;
  std::vector<double> marsWanted;
  {
    const QStringList& header = housingTable.front();
    // Starts at 1 to skip the heading and stops at 40 matched houses. Houses without a prediction
    // are skipped and do not count.
    for (size_t r = 1; r < housingTable.size() && marsRows.size() < size_t(kRows); ++r) {
      const auto it = earth.find(housingTable[r][header.indexOf("HouseID")]);
      if (it == earth.end()) continue;
      std::vector<QString> row;
      // The cells are picked by column name in the model's input order, the order in which the
      // sheet's columns run.
      for (const QString& name : mars.InputNames) row.push_back(housingTable[r][header.indexOf(name)]);
      marsRows.push_back(row);
      // Added together with its row, so the same index in both lists means the same house.
      marsWanted.push_back(it->second);
    }
  }
  // The checks at the end index these lists up to kRows, so a shorter list has to stop the test
  // here.
  ASSERT_EQ(marsRows.size(), size_t(kRows));

  // Each workbook as the window writes it, then the rows typed into the first sheet with
  // the row-2 formula copied down, and the first row typed into the second sheet.
  auto fillRows = [](WorkbookWriter& w, const PredictionWorkbookNames& names, const std::vector<std::vector<QVariant>>& rows,
                     const QStringList& formulas) {
    // Case r goes to sheet row r + 1, under the headings, and the first case replaces the zeros.
    // The formulas follow right after the last input, and since they are relative the same text
    // serves each row.
    for (size_t r = 0; r < rows.size(); ++r) {
      for (size_t i = 0; i < rows[r].size(); ++i) w.setCell(names.sheet1, int(r) + 1, int(i), rows[r][i]);
      for (int k = 0; k < formulas.size(); ++k) w.setFormula(names.sheet1, int(r) + 1, int(rows[r].size()) + k, formulas[k]);
    }
    // The second sheet takes one case, turned on its side: input i goes to row i + 1 of the Value
    // column. At least one row is needed.
    for (size_t i = 0; i < rows[0].size(); ++i) w.setCell(names.sheet2, int(i) + 1, 1, rows[0][i]);
  };
  auto asVariants = [](const std::vector<std::vector<double>>& rows) {
    std::vector<std::vector<QVariant>> out;
    for (const auto& r : rows) out.push_back(std::vector<QVariant>(r.begin(), r.end()));
    return out;
  };
  const QString creditPath = dir.filePath("credit.xlsm"), housingPath = dir.filePath("housing.xlsm"),
                marsPath = dir.filePath("mars.xlsm");
  const PredictionWorkbookNames cn = predictionWorkbookNames(creditPath), hn = predictionWorkbookNames(housingPath),
                                mn = predictionWorkbookNames(marsPath);
  QString error;
  {
    WorkbookWriter w;
    // The fill comes before the rows: it adds the sheets they are typed into, and the typed values
    // must replace its zeros.
    FillNetworkWorkbook(w, credit, ctx, cn);
    const QString k = QString::number(credit.InputCount);
    // These repeat the formulas of the filled sheet's second row: the class from the range ending
    // one column to the left, the strength from the one ending two to the left.
    fillRows(w, cn, asVariants(creditRows),
             {"=" + cn.function + "(RC[-1]:RC[-" + k + "],1)",
              "=" + cn.function + "(RC[-2]:RC[-" + QString::number(credit.InputCount + 1) + "],2)"});
    ASSERT_TRUE(w.save(creditPath, &error)) << error.toStdString();
  }
  {
    WorkbookWriter w;
    FillNetworkWorkbook(w, housing, ctx, hn);
    fillRows(w, hn, asVariants(housingRows), {"=" + hn.function + "(RC[-1]:RC[-" + QString::number(housing.InputCount) + "])"});
    ASSERT_TRUE(w.save(housingPath, &error)) << error.toStdString();
  }
  {
    WorkbookWriter w;
    FillMarsWorkbook(w, marsCommon(mars, "/r/housing_mars.txt"), mars, ctx, mn);
    std::vector<std::vector<QVariant>> rows;
    for (const auto& r : marsRows) {
      std::vector<QVariant> v;
      // The table holds text, so it is converted to numbers before it is typed in.
      for (const QString& cell : r) v.push_back(cell.toDouble());
      rows.push_back(v);
    }
    fillRows(w, mn, rows, {"=" + mn.function + "(RC[-1]:RC[-" + QString::number(mars.InputNames.size()) + "])"});
    ASSERT_TRUE(w.save(marsPath, &error)) << error.toStdString();
  }
  // The results land in the temporary folder, as an .ods file and as CSV sheets, and the checks
  // below read them from there.
  ASSERT_TRUE(runCalcRecalc({creditPath, housingPath, marsPath}, dir.path(), &error)) << error.toStdString();

  // LibreOffice's own reading of each macro project holds the whole module text.
  for (const auto& [path, names, text] :
       {std::tuple{creditPath, cn, NetworkWorkbookModuleText(credit, ctx, cn.function)},
        std::tuple{housingPath, hn, NetworkWorkbookModuleText(housing, ctx, hn.function)},
        std::tuple{marsPath, mn, MarsWorkbookModuleText(marsCommon(mars, "/r/housing_mars.txt"), mars, ctx, mn.function)}}) {
    ZipPackage ods;
    ASSERT_TRUE(ods.load(QDir(dir.path()).filePath(QFileInfo(path).completeBaseName() + ".ods"), &error));
    pugi::xml_document doc;
    // The calculated file keeps its macro modules as XML parts, named after the module.
    const std::string xml = ods.entry("Basic/VBAProject/" + names.module.toStdString() + ".xml");
    ASSERT_TRUE(doc.load_buffer(xml.data(), xml.size())) << path.toStdString();
    QString source = QString::fromUtf8(doc.document_element().child_value());
    // These two lines stand ahead of the source in that part and do not belong to the module text.
    // They are checked and then cut off.
    const QString lead = "Rem Attribute VBA_ModuleType=VBAModule\nOption VBASupport 1\n";
    ASSERT_TRUE(source.startsWith(lead)) << source.left(200).toStdString();
    source = source.mid(lead.size());
    QString want = text;
    // The source read here has plain LF line ends, while the module text is written with CR LF.
    want.replace("\r\n", "\n");
    // One extra line end at the close is accepted. On a mismatch the message gives the path and
    // not two whole modules.
    EXPECT_TRUE(source == want || source == want + "\n") << path.toStdString();
  }

  // The expected values come from the converter's own calculation, so this compares the generated
  // macro code with the code it has to agree with.
  auto prediction = [](const ConverterNetwork& n, const std::vector<double>& row) {
    Array1<double> x(1, n.InputCount + 1);
    for (int i = 1; i <= n.InputCount; ++i) x(i) = row[i - 1];
    return ComputeNetworkOutput(n, x, n.IsClassifier);
  };
  {
    // One heading line and 40 cases; the first case is therefore sheet[1].
    const auto sheet = readCalcCsv(calcCsvPath(dir.path(), creditPath, cn.sheet1));
    ASSERT_EQ(sheet.size(), size_t(kRows) + 1) << error.toStdString();
    const int k = credit.InputCount;
    int trues = 0;
    for (int r = 0; r < kRows; ++r) {
      const NetworkPrediction want = prediction(credit, creditRows[r]);
      // The row needs k inputs, a class and a strength. A shorter one stops the test before the
      // two lines below index into it.
      ASSERT_EQ(sheet[r + 1].size(), k + 2);
      EXPECT_EQ(sheet[r + 1][k], want.classText) << "row " << r;
      EXPECT_NEAR(sheet[r + 1][k + 1].toDouble(), want.strength, 1e-9) << "row " << r;
      trues += want.classText == "TRUE";
    }
    // If the 40 cases all had one class, a function that returned that class regardless would
    // pass, so both must occur.
    EXPECT_GT(trues, 0);
    EXPECT_LT(trues, kRows);
    const auto second = readCalcCsv(calcCsvPath(dir.path(), creditPath, cn.sheet2));
    // Row index k + 3 is read next, so at least k + 4 lines have to be there.
    ASSERT_GE(second.size(), size_t(k) + 4);
    // Column 1 has the class and column 3 the strength; column 2 is the "Strength" label.
    EXPECT_EQ(second[k + 3][1], prediction(credit, creditRows[0]).classText);
    EXPECT_NEAR(second[k + 3][3].toDouble(), prediction(credit, creditRows[0]).strength, 1e-9);
  }
  {
    const auto sheet = readCalcCsv(calcCsvPath(dir.path(), housingPath, hn.sheet1));
    ASSERT_EQ(sheet.size(), size_t(kRows) + 1);
    const int k = housing.InputCount;
    // Rounding to four decimals shifts a value by at most 5e-5; the 1e-9 leaves room for
    // floating-point error at that edge.
    for (int r = 0; r < kRows; ++r)  // the module's "0.0000" text
      EXPECT_NEAR(sheet[r + 1][k].toDouble(), prediction(housing, housingRows[r]).value, 5e-5 + 1e-9) << "row " << r;
    const auto second = readCalcCsv(calcCsvPath(dir.path(), housingPath, hn.sheet2));
    ASSERT_GE(second.size(), size_t(k) + 4);
    EXPECT_NEAR(second[k + 3][1].toDouble(), prediction(housing, housingRows[0]).value, 5e-5 + 1e-9);
  }
  {
    const auto sheet = readCalcCsv(calcCsvPath(dir.path(), marsPath, mn.sheet1));
    ASSERT_EQ(sheet.size(), size_t(kRows) + 1);
    const int k = int(mars.InputNames.size());
    // The tolerance is relative: a price of 200000 may differ by 0.0002. The reference is the
    // stored prediction and not the converter's own calculation.
    for (int r = 0; r < kRows; ++r)
      EXPECT_NEAR(sheet[r + 1][k].toDouble(), marsWanted[r], 1e-9 * std::abs(marsWanted[r])) << "row " << r;
    const auto second = readCalcCsv(calcCsvPath(dir.path(), marsPath, mn.sheet2));
    ASSERT_GE(second.size(), size_t(k) + 4);
    // The second sheet was given the first case, so it must agree with the first expected value.
    EXPECT_NEAR(second[k + 3][1].toDouble(), marsWanted[0], 1e-9 * std::abs(marsWanted[0]));
  }
}
