// HTML pages into a workbook: the page rows, the cell values, the sheet names, the frameset
// and the workbook written from it.
#include "platform/office/HtmlWorkbook.h"
#include "platform/office/Workbook.h"
#include "platform/office/ZipPackage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace {
// ASSERT_TRUE leaves only this helper when the file cannot be opened, so the calling test is
// marked failed but its body runs on. The file is closed and flushed when f goes out of scope, so
// a caller can hand the path to a reader straight away.
void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

TEST(HtmlWorkbook, CellValuesAreNumbersOnlyWhenPlainNumbers) {
  // As LibreOffice 7.4 Calc's HTML import (en-US) reads them: "007" and "1,234.5" are
  // numbers, "12%", "1,23" and "TRUE" stay text.
  struct Case {
    const char* text;
    bool number;
    double value;
  };
  // The text cases carry 0 as a value that is not compared. Spaces around a number are accepted,
  // and a comma counts only as a thousands separator: "1,234.5" gives 1234.5 while "1,23" stays
  // text. An exponent without digits, as in "1e", is text as well.
  const Case cases[] = {{"0.2534", true, 0.2534}, {"-1.5E-3", true, -0.0015}, {"1,234.5", true, 1234.5},
                        {"007", true, 7},         {" 42 ", true, 42},         {".5", true, 0.5},
                        {"+3", true, 3},          {"12%", false, 0},          {"1,23", false, 0},
                        {"TRUE", false, 0},       {"1.2.3", false, 0},        {"", false, 0},
                        {"-", false, 0},          {"1e", false, 0},           {"Age", false, 0}};
  for (const Case& c : cases) {
    // The type of the returned variant is the result under test: a double for a number, otherwise
    // the cell's text unchanged.
    const QVariant v = htmlCellValue(QString::fromLatin1(c.text));
    EXPECT_EQ(v.typeId() == QMetaType::Double, c.number) << c.text;
    if (c.number) EXPECT_DOUBLE_EQ(v.toDouble(), c.value) << c.text;
    else EXPECT_EQ(v.toString(), QString::fromLatin1(c.text));
  }
}

TEST(HtmlWorkbook, SheetNamesAreValidAndUnique) {
  struct Case {
    const char* wanted;
    const char* expected;
  };
  // The order matters, as each name is checked against those before it. "JAN" clashes with "jan"
  // because case is ignored, and the third one moves on to "_3". Forbidden characters turn into
  // one underscore each, and quotes at the ends are dropped. The 36-character name is cut to 31;
  // its second use is cut to 29 so that "_2" still fits within 31.
  const Case cases[] = {{"jan", "jan"},           {"JAN", "JAN_2"},        {"jan", "jan_3"},
                        {"a[1]:b*?/\\c", "a_1__b____c"}, {"'quoted'", "quoted"}, {"", "Sheet"},
                        {"abcdefghijklmnopqrstuvwxyz0123456789", "abcdefghijklmnopqrstuvwxyz01234"},
                        {"abcdefghijklmnopqrstuvwxyz0123456789", "abcdefghijklmnopqrstuvwxyz012_2"}};
  // The list is shared by all the cases, and uniqueSheetName has to add what it hands out, or the
  // clashes would not show.
  QStringList taken;
  for (const Case& c : cases) EXPECT_EQ(uniqueSheetName(QString::fromLatin1(c.wanted), &taken), QString::fromLatin1(c.expected));
}

TEST(HtmlWorkbook, PageRowsFollowThePageOrder) {
  QTemporaryDir dir;
  const QString page = dir.filePath("b.htm");
  // The rows LibreOffice 7.4 Calc's HTML import gives for this page (--infilter="HTML (StarCalc)").
  writeFile(page,
            "<html><head><title>T</title><style>p{}</style></head><body><h1>Heading one</h1><p>line one<br>line "
            "two</p><p>3.5</p>\n<table><tr><th>a</th><th colspan=2>b</th></tr><tr><td>1</td><td>2</td><td>3</td></tr>"
            "<tr><td rowspan=2>x</td><td>y</td></tr><tr><td>z</td></tr></table>after   table</body></html>");
  std::vector<QStringList> rows;
  QString why;
  ASSERT_TRUE(readHtmlPageRows(page, &rows, &why)) << why.toStdString();
  // Title and style give no rows, and a br starts a new one. The colspan adds no empty cell after
  // "b", but the rowspan does leave an empty first cell before "z". The run of spaces in "after
  // table" shrinks to one.
  const std::vector<QStringList> expected = {{"Heading one"}, {"line one"}, {"line two"}, {"3.5"},   {"a", "b"},
                                             {"1", "2", "3"}, {"x", "y"},   {"", "z"},    {"after table"}};
  EXPECT_EQ(rows, expected);

  // An empty page is a failure, not a page with no rows. Each message must name its own file, so
  // text left in why by the call before cannot satisfy the check.
  writeFile(dir.filePath("empty.htm"), "");
  EXPECT_FALSE(readHtmlPageRows(dir.filePath("empty.htm"), &rows, &why));
  EXPECT_TRUE(why.contains("empty.htm")) << why.toStdString();
  EXPECT_FALSE(readHtmlPageRows(dir.filePath("gone.htm"), &rows, &why));
  EXPECT_TRUE(why.contains("gone.htm") && why.contains("cannot be read")) << why.toStdString();
}

TEST(HtmlWorkbook, FramesetOfTwoPagesMatchesTheGoldenFile) {
  QFile golden(QStringLiteral("golden/frameset_two_pages.htm"));
  ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << "run from platform/office";
  // The comparison is byte for byte and the golden file is opened without text translation, so a
  // change in spacing or line ends fails too.
  const QByteArray bytes = htmlWorkbookFrameset({{"jan", "xml_sheet1.htm"}, {"feb", "xml_sheet2.htm"}});
  EXPECT_EQ(bytes, golden.readAll());

  QTemporaryDir dir;
  writeFile(dir.filePath("f.htm"), htmlWorkbookFrameset({{"a&b<c>", "xml_sheet1.htm"}}));
  std::vector<FramesetSheet> sheets;
  QString why;
  ASSERT_TRUE(readHtmlWorkbookFrameset(dir.filePath("f.htm"), &sheets, &why));
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(sheets[0].name, "a&b<c>") << "names are escaped in the markup and read back whole";
  // The page link climbs out of the frameset's folder, and the refusal is expected when the
  // frameset is read, before any page is opened through it.
  writeFile(dir.filePath("g.htm"), htmlWorkbookFrameset({{"x", "../../etc/passwd"}}));
  EXPECT_FALSE(readHtmlWorkbookFrameset(dir.filePath("g.htm"), &sheets, &why));
  EXPECT_TRUE(why.contains("outside its folder"));
}

TEST(HtmlWorkbook, FramesetBecomesOneSheetPerPageWithNumbers) {
  QTemporaryDir dir;
  writeFile(dir.filePath("xml_sheet1.htm"),
            "<html><body><table><tr><td>Variable</td><td>Importance</td></tr><tr><td>Age</td><td>0.25</td></tr>"
            "</table></body></html>");
  writeFile(dir.filePath("xml_sheet2.htm"), "<html><body><p>Note</p></body></html>");
  // The two names differ only in case, so the second sheet has to come out renamed as "Q1_2".
  writeFile(dir.filePath("frame.htm"), htmlWorkbookFrameset({{"q1", "xml_sheet1.htm"}, {"Q1", "xml_sheet2.htm"}}));
  const QString book = dir.filePath("out.xlsx");
  QString why;
  ASSERT_TRUE(convertFramesetToWorkbook(dir.filePath("frame.htm"), book, &why)) << why.toStdString();
  std::vector<WorkbookSheet> sheets;
  ASSERT_TRUE(readWorkbookSheets(book, &sheets, &why));
  ASSERT_EQ(sheets.size(), 2u);
  EXPECT_EQ(sheets[0].name, "q1");
  EXPECT_EQ(sheets[1].name, "Q1_2");
  // The package is opened directly because the checks below concern how a cell is stored, not just
  // what it shows.
  ZipPackage package;
  ASSERT_TRUE(package.load(book, &why));
  pugi::xml_document doc;
  const std::string xml = package.entry(workbookSheetPart(package, "q1"));
  ASSERT_TRUE(doc.load_buffer(xml.data(), xml.size()));
  // A cell that is not found gives a null node, whose attributes read as empty strings. The type
  // check alone would then pass, so it is the value check for 0.25 that proves B2 exists.
  const pugi::xml_node b2 = doc.select_node("//c[@r='B2']").node();
  EXPECT_STREQ(b2.attribute("t").value(), "") << "a number cell";
  EXPECT_STREQ(b2.child_value("v"), "0.25");
  EXPECT_STREQ(doc.select_node("//c[@r='A2']").node().attribute("t").value(), "inlineStr");

  // A missing copy names itself and leaves no workbook.
  writeFile(dir.filePath("frame2.htm"), htmlWorkbookFrameset({{"z", "xml_sheet9.htm"}}));
  EXPECT_FALSE(convertFramesetToWorkbook(dir.filePath("frame2.htm"), dir.filePath("none.xlsx"), &why));
  EXPECT_TRUE(why.contains("xml_sheet9.htm")) << why.toStdString();
  EXPECT_FALSE(QFile::exists(dir.filePath("none.xlsx")));
  // Both patterns and the Hidden flag are needed to catch a half-written workbook under a
  // temporary name, with or without a leading dot. Only the book from the first conversion may
  // remain.
  EXPECT_EQ(QDir(dir.path()).entryList({"*.xlsx*", ".*.xlsx*"}, QDir::Files | QDir::Hidden), QStringList{"out.xlsx"});
}
}  // namespace
