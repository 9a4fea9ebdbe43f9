/*
 * Builds small documents with a text cursor, converts them and looks for exact pieces of RTF in
 * the result. The pieces include the indexes and control words around the text, so they also fix
 * the order in which fonts, colours and styles are written.
 */
#include "platform/office/RtfDocument.h"

#include <QImage>
#include <QTextCursor>
#include <QTextBlockFormat>
#include <QTextDocument>
#include <QTextOption>
#include <gtest/gtest.h>

namespace {
TEST(RtfDocument, RunsKeepTheirStylesTabsAndColours) {
  QTextDocument doc;
  QTextCursor cursor(&doc);
  QTextCharFormat bold;
  bold.setFontWeight(QFont::Bold);
  cursor.insertText("Title {x}", bold);
  cursor.insertBlock();
  QTextCharFormat styled;
  styled.setFontItalic(true);
  styled.setFontUnderline(true);
  styled.setForeground(QColor(0, 128, 0));
  styled.setFontPointSize(8);
  styled.setFontFamilies({"Courier New"});
  cursor.insertText(QString::fromUtf8("a\tb \u00e9\\"), styled);
  // With the defaults, Arial is \f0 and Courier New becomes \f1. The title sets no colour, so
  // black is entered first as \cf1 and the green as \cf2.
  const QByteArray rtf = rtfFromDocument(doc);
  EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi"));
  EXPECT_TRUE(rtf.contains("{\\f1\\fnil Courier New;}")) << rtf.toStdString();
  EXPECT_TRUE(rtf.contains("\\red0\\green128\\blue0;")) << rtf.toStdString();
  EXPECT_TRUE(rtf.contains("\\fs20\\cf1\\b Title \\{x\\}}")) << rtf.toStdString();
  EXPECT_TRUE(rtf.contains("\\par\r\n{\\f1\\fs16\\cf2\\i\\ul a\\tab b \\u233?\\\\}")) << rtf.toStdString();
  // Escaped braces are counted too, which works because the title holds one of each kind.
  EXPECT_EQ(rtf.count('{'), rtf.count('}') + 0) << "groups balance";
}

// Tab stops of a paragraph in twips (pixels at 96 an inch: 15 twips each); the paragraph after
// the last one with stops is reset to the default stops, the others are left alone.
TEST(RtfDocument, ParagraphTabStopsAreWrittenAndReset) {
  QTextDocument doc;
  QTextCursor cursor(&doc);
  cursor.insertText("plain\tone");
  QTextBlockFormat stops;
  // 48 pixels give 720 twips and 100.4 give 1506, so the fraction is rounded only after
  // multiplying.
  stops.setTabPositions({QTextOption::Tab(48, QTextOption::LeftTab), QTextOption::Tab(100.4, QTextOption::LeftTab)});
  for (const char* row : {"Bin#\t1\t2", "Min\t0.0\t1.0"}) {
    cursor.insertBlock(stops);
    cursor.insertText(row);
  }
  // The empty format is passed explicitly, as insertBlock() without one would carry the tab stops
  // on.
  cursor.insertBlock(QTextBlockFormat());
  cursor.insertText("after");
  cursor.insertBlock();
  cursor.insertText("last");
  const QByteArray rtf = rtfFromDocument(doc);
  // One unbroken string shows where \pard is missing as well: the first paragraph relies on the
  // header's reset, and "last" follows a paragraph that is already reset.
  EXPECT_TRUE(rtf.contains("\\pard\\plain\\f0\\fs20 {\\f0\\fs20\\cf1 plain\\tab one}\\par\r\n"
                           "\\pard\\tx720\\tx1506 {\\f0\\fs20\\cf1 Bin#\\tab 1\\tab 2}\\par\r\n"
                           "\\pard\\tx720\\tx1506 {\\f0\\fs20\\cf1 Min\\tab 0.0\\tab 1.0}\\par\r\n"
                           "\\pard {\\f0\\fs20\\cf1 after}\\par\r\n{\\f0\\fs20\\cf1 last}\\par"))
      << rtf.toStdString();
}

TEST(RtfDocument, PicturesArePngAndMarkersBecomePageBreaks) {
  QTextDocument doc;
  QTextCursor cursor(&doc);
  QImage image(20, 10, QImage::Format_RGB32);
  image.fill(Qt::red);
  cursor.insertText("<page>");
  cursor.insertImage(image);
  const QByteArray rtf = rtfFromDocument(doc);
  // At 15 twips a pixel, 20 by 10 becomes 300 by 150. The hex data must start right after the size
  // line with the PNG signature.
  EXPECT_TRUE(rtf.contains("{\\pict\\pngblip\\picw20\\pich10\\picwgoal300\\pichgoal150\r\n89504e47")) << rtf.left(400).toStdString();
  const QByteArray paged = rtfWithPageBreaks(rtf);
  EXPECT_FALSE(paged.contains("<page>"));
  EXPECT_TRUE(paged.contains("\\page "));
}
}  // namespace
