// The .docx writer: the package read back as XML, and the pages LibreOffice Writer lays out
// from it (one LibreOffice process for the whole program).
#include "platform/office/DocxDocument.h"
#include "platform/office/HtmlWorkbook.h"
#include "platform/office/ZipPackage.h"
#include "platform/office/testing/HeadlessWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>
#include <pugixml.hpp>
#include "platform/testing/Engines.h"

namespace {
// QPainter's one-pixel outline of drawRect reaches one pixel past the given width and height,
// hence the minus one: a 3000 pixel wide image gets its right edge at x = 2999 and not outside the
// image.
QImage framedPicture(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setPen(Qt::black);
  p.drawRect(0, 0, width - 1, height - 1);
  p.drawLine(0, height - 1, width - 1, 0);
  return image;
}

// Portrait title page, a page break, a landscape section with a table and a picture, and a
// portrait closing section with formatted text.
DocxDocument sampleDocument() {
  // The order of calls is the order of the document, because text, tables and pictures all go in
  // at the end. The tests rely on this text: changing a string, a colour or a break here means
  // changing the expected values in both tests that use it.
  DocxDocument doc;
  doc.setFont(QStringLiteral("Arial"), 8);
  DocxRun bold;
  bold.bold = true;
  doc.addText(QStringLiteral("Sample Report Title"), bold);
  doc.addParagraphs(2);
  // The tab splits this into separate pieces, so the package test can look for a text element
  // holding exactly "Right & <angle>". The ampersand and angle brackets show whether text is
  // escaped.
  doc.addText(QStringLiteral("Left\tRight & <angle>"));
  doc.addPageBreak();
  doc.addText(QStringLiteral("Second portrait page"));
  // The argument is the orientation of the section that starts here. The pages so far stay
  // portrait.
  doc.addSectionBreak(DocxDocument::Landscape);
  doc.addText(QStringLiteral("Landscape Details"));
  const int table = doc.addTable(3, 4);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) doc.setCell(table, r, c, QStringLiteral("cell%1%2").arg(r).arg(c));
  DocxRun faint;
  faint.italic = true;
  faint.colour = qRgb(102, 102, 153);
  // Row 2, column 3 is the last cell of the 3 by 4 table and got "cell23" in the loop. The colour
  // 102, 102, 153 is 666699 in hexadecimal, the value the package test expects.
  doc.setCell(table, 2, 3, QStringLiteral("marked"), faint);
  // At 96 pixels an inch this is 31.25 by 3.125 inches, far wider than the landscape page's text,
  // so it must be shrunk. With no maximum given, the limit is the text width of the current
  // section, which is why the picture goes in before the next section break.
  doc.addPicture(framedPicture(3000, 300));
  doc.addSectionBreak(DocxDocument::Portrait);
  QTextDocument formatted;
  QTextCursor cursor(&formatted);
  QTextCharFormat red;
  red.setForeground(QColor(200, 0, 0));
  red.setFontWeight(QFont::Bold);
  cursor.insertText(QStringLiteral("Code heading"), red);
  cursor.insertBlock();
  // The line separator breaks the line without starting a new block, unlike insertBlock above. The
  // explicit empty format keeps the heading's red and bold from carrying over to the code.
  cursor.insertText(QStringLiteral("DATA scored;") + QChar(QChar::LineSeparator) + QStringLiteral("RUN;"), QTextCharFormat());
  doc.addFormattedText(formatted);
  return doc;
}

// Parses one part of the package. A parse failure is recorded but doesn't stop the test, so the
// later queries then run on whatever was loaded. load_buffer keeps its own copy, so the local text
// may go away on return.
pugi::xml_document partXml(const ZipPackage& package, const std::string& part) {
  pugi::xml_document doc;
  const std::string text = package.entry(part);
  EXPECT_TRUE(doc.load_buffer(text.data(), text.size())) << part;
  return doc;
}

TEST(DocxDocument, PackageHoldsSectionsTablesPicturesAndOneFont) {
  QTemporaryDir dir;
  const QString path = dir.filePath("sample.docx");
  // A file already at the target makes save replace something instead of just creating it.
  QFile old(path);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("an older file");
  old.close();
  QString error;
  const DocxDocument doc = sampleDocument();
  EXPECT_EQ(doc.sectionCount(), 3);
  ASSERT_TRUE(doc.save(path, &error)) << error.toStdString();
  // Hidden files are listed too, so a leftover whose name starts with a dot would also fail this
  // check.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"sample.docx"}) << "no temporary file left";

  ZipPackage package;
  ASSERT_TRUE(package.load(path, &error)) << error.toStdString();
  for (const char* part : {"[Content_Types].xml", "_rels/.rels", "word/document.xml", "word/styles.xml",
                           "word/_rels/document.xml.rels", "word/media/image1.png"})
    EXPECT_TRUE(package.contains(part)) << part;
  // The picture is stored with all its 3000 pixels; the shrinking shows only in the extent checked
  // further down.
  EXPECT_TRUE(QImage::fromData(QByteArray::fromStdString(package.entry("word/media/image1.png"))).width() == 3000);

  // pugixml knows no namespaces and compares names as written, so the queries depend on the
  // prefixes w: and wp: being used in the part itself.
  const pugi::xml_document body = partXml(package, "word/document.xml");
  std::vector<std::string> orientations;
  for (const pugi::xpath_node& s : body.select_nodes("//w:sectPr"))
    orientations.push_back(s.node().child("w:pgSz").attribute("w:orient").value());
  // pugixml gives an empty string for a missing attribute, so the empty entries are the portrait
  // sections, which carry no orientation.
  EXPECT_EQ(orientations, (std::vector<std::string>{"", "landscape", ""}));
  // Only the explicit page break counts here; the two section breaks must not add page breaks of
  // their own.
  EXPECT_EQ(body.select_nodes("//w:br[@w:type='page']").size(), 1u);
  EXPECT_EQ(body.select_nodes("//w:tbl/w:tr").size(), 3u);
  EXPECT_EQ(body.select_nodes("//w:tc").size(), 12u);
  EXPECT_EQ(body.select_nodes("//w:tc/w:tcPr/w:vAlign[@w:val='center']").size(), 12u) << "every cell centred";
  const pugi::xml_node marked = body.select_node("//w:r[w:t='marked']").node();
  EXPECT_TRUE(marked.child("w:rPr").child("w:i"));
  EXPECT_STREQ(marked.child("w:rPr").child("w:color").attribute("w:val").value(), "666699");
  EXPECT_STREQ(body.select_node("//w:r[w:t='Code heading']/w:rPr/w:color").node().attribute("w:val").value(), "C80000");
  // A picture wider than the landscape text width (9.69 in) is shrunk to it, keeping its shape.
  const pugi::xml_node extent = body.select_node("//wp:extent").node();
  // The extent is in English Metric Units, 914400 to an inch. The expected width is in twentieths
  // of a point, 1440 to an inch: 13958 / 1440 is about 9.69 inches.
  EXPECT_NEAR(extent.attribute("cx").as_double() / 914400, 13958 / 1440.0, 0.01);
  EXPECT_NEAR(extent.attribute("cx").as_double() / extent.attribute("cy").as_double(), 10.0, 0.01);
  // The runs are counted because the checks in the loop would pass unnoticed if the query found
  // nothing.
  size_t runs = 0;
  for (const pugi::xpath_node& r : body.select_nodes("//w:r")) {
    ++runs;
    EXPECT_STREQ(r.node().child("w:rPr").child("w:rFonts").attribute("w:ascii").value(), "Arial");
    // Sizes are written in half points, so 8 points read as 16.
    EXPECT_STREQ(r.node().child("w:rPr").child("w:sz").attribute("w:val").value(), "16");
  }
  EXPECT_GT(runs, 20u);
  EXPECT_TRUE(body.select_node("//w:t[.='Right & <angle>']")) << "text is escaped, not markup";
}

// A save that cannot create its file must return false with the full target path in the message,
// so that the user learns which document failed.
TEST(DocxDocument, UnwritableFolderFailsWithTheNameAndKeepsNothing) {
  DocxDocument doc;
  doc.addText(QStringLiteral("x"));
  QString error;
  EXPECT_FALSE(doc.save(QStringLiteral("/nonexistent-folder/r.docx"), &error));
  EXPECT_TRUE(error.contains(QStringLiteral("/nonexistent-folder/r.docx"))) << error.toStdString();
}

// A file that cannot be opened reads as a marker with its path, so a missing export cannot pass
// for an empty sheet.
QString readText(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<missing %1>").arg(path);
}

// One LibreOffice run checks both writers of this folder that it can read back:
// - the document's pages: four, in the orientations of their sections, with the texts,
//   table cells and formatted code where they belong;
// - the gathered workbook: each sheet exported as CSV equals LibreOffice Calc's own import
//   of its page (HTML (StarCalc) filter), as a user would get it by opening the page.
TEST(DocxDocument, LibreOfficeReadsTheDocumentAndTheGatheredWorkbook) {
  KOR_NEED_ENGINE(writerAvailable(), "LibreOffice Writer and poppler-utils");
  QTemporaryDir dir;
  const QString path = dir.filePath("sample.docx");
  QString error;
  ASSERT_TRUE(sampleDocument().save(path, &error)) << error.toStdString();

  // Two result pages as the batch run writes them, and one with the rest of what pages hold.
  const QString pages = dir.filePath("pages");
  QDir().mkpath(pages);
  // The cells mix what counts as a number with what stays text: "1,234.5", "-1.5E-3" and "007" fit
  // the number pattern of htmlCellValue, "TRUE" and "12%" do not. The second page adds a skipped
  // title, line breaks, spans and text after a table.
  const std::pair<const char*, const char*> pageTexts[] = {
      {"jan_imp.html",
       "<html><head></head><body><table border=1><tr><td>Variable</td><td>Importance</td><td>Rank</td></tr><tr><td>Age"
       "</td><td>0.2534</td><td>1</td></tr><tr><td>Income &amp; debt</td><td>-1.5E-3</td><td>2</td></tr><tr><td>x</td>"
       "<td></td><td>1,234.5</td></tr><tr><td>007</td><td>TRUE</td><td>12%</td></tr></table></body></html>"},
      {"feb.report.htm",
       "<html><head><title>T</title></head><body><h1>Heading one</h1><p>line one<br>line two</p><p>3.5</p>\n"
       "<table><tr><th>a</th><th colspan=2>b</th></tr><tr><td>1</td><td>2</td><td>3</td></tr>"
       "<tr><td rowspan=2>x</td><td>y</td></tr><tr><td>z</td></tr></table>after table</body></html>"},
      {"mar.htm", "<html><body><p>Model 1 of 3</p><div>Gini 0.4512</div><table><tr><td>1e3</td><td>-7</td></tr>"
                  "</table></body></html>"}};
  std::vector<FramesetSheet> sheets;
  int k = 0;
  for (const auto& [name, text] : pageTexts) {
    QFile f(QDir(pages).filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    f.close();
    // The frameset must name plain files in its own folder, so each page is copied beside it and
    // listed by bare name.
    const QString copy = QStringLiteral("xml_sheet%1.htm").arg(++k);
    ASSERT_TRUE(QFile::copy(f.fileName(), QDir(pages).filePath(copy)));
    // Only the part before the first dot is kept, so "feb.report.htm" gives the sheet "feb". The
    // CSV names below are built the same way.
    sheets.push_back({QString::fromLatin1(name).section('.', 0, 0), copy});
  }
  QFile frameset(QDir(pages).filePath("xml.xls"));
  ASSERT_TRUE(frameset.open(QIODevice::WriteOnly));
  frameset.write(htmlWorkbookFrameset(sheets));
  frameset.close();
  const QString book = dir.filePath("book.xlsx");
  ASSERT_TRUE(convertFramesetToWorkbook(frameset.fileName(), book, &error)) << error.toStdString();

  const QString out = dir.filePath("out");
  QDir().mkpath(out);
  // The workbook's options begin with the same nine fields as those of the page jobs, so both
  // exports are written alike and can be compared as text.
  std::vector<OfficeJob> jobs{{path, {}, out + "/sample.pdf", "writer_pdf_Export", {}},
                              {book, {}, out + "/book.csv", "Text - txt - csv (StarCalc)",
                               "44,34,76,1,,0,true,true,true,false,false,-1"}};
  for (const auto& [name, text] : pageTexts)
    jobs.push_back({QDir(pages).filePath(QString::fromLatin1(name)), "HTML (StarCalc)",
                    out + "/page-" + QString::fromLatin1(name).section('.', 0, 0) + ".csv", "Text - txt - csv (StarCalc)",
                    "44,34,76,1,,0,true,true,true"});
  ASSERT_TRUE(runOfficeJobs(jobs, &error)) << error.toStdString();

  const std::vector<PdfPage> pdf = readPdfPages(out + "/sample.pdf");
  // This must stop the test on a mismatch, since the loop below indexes four pages.
  ASSERT_EQ(pdf.size(), 4u) << error.toStdString() << QDir(out).entryList().join(",").toStdString();
  const bool landscape[] = {false, false, true, false};
  const char* texts[] = {"Sample Report Title", "Second portrait page", "Landscape Details", "Code heading"};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(pdf[i].landscape, landscape[i]) << "page " << i + 1;
    EXPECT_TRUE(pdf[i].text.contains(QLatin1String(texts[i]))) << pdf[i].text.toStdString();
  }
  EXPECT_TRUE(pdf[0].text.contains(QStringLiteral("Right & <angle>")));
  EXPECT_TRUE(pdf[2].text.contains(QStringLiteral("cell00")) && pdf[2].text.contains(QStringLiteral("marked")));
  EXPECT_TRUE(pdf[3].text.contains(QStringLiteral("DATA scored;")) && pdf[3].text.contains(QStringLiteral("RUN;")));
  // The page pictures are left beside the program for a person to look at; nothing is asserted
  // about them.
  const QString shots = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots");
  QDir().mkpath(shots);
  pdfPagePictures(out + "/sample.pdf", shots + QStringLiteral("/docx_sample"));

  for (const FramesetSheet& s : sheets) {
    // The workbook's export yields one file per sheet, with the sheet's name after "book-".
    const QString mine = readText(out + "/book-" + s.name + ".csv");
    const QString calc = readText(out + "/page-" + s.name + ".csv");
    EXPECT_FALSE(calc.startsWith("<missing")) << calc.toStdString() << error.toStdString();
    EXPECT_EQ(mine.toStdString(), calc.toStdString()) << s.name.toStdString();
  }
}
}  // namespace
