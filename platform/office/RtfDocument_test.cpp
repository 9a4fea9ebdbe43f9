#include "platform/office/RtfDocument.h"

#include <QImage>
#include <QTextCursor>
#include <QTextDocument>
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
  const QByteArray rtf = rtfFromDocument(doc);
  EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi"));
  EXPECT_TRUE(rtf.contains("{\\f1\\fnil Courier New;}")) << rtf.toStdString();
  EXPECT_TRUE(rtf.contains("\\red0\\green128\\blue0;")) << rtf.toStdString();
  EXPECT_TRUE(rtf.contains("\\fs20\\cf1\\b Title \\{x\\}}")) << rtf.toStdString();
  EXPECT_TRUE(rtf.contains("\\par\r\n{\\f1\\fs16\\cf2\\i\\ul a\\tab b \\u233?\\\\}")) << rtf.toStdString();
  EXPECT_EQ(rtf.count('{'), rtf.count('}') + 0) << "groups balance";
}

TEST(RtfDocument, PicturesArePngAndMarkersBecomePageBreaks) {
  QTextDocument doc;
  QTextCursor cursor(&doc);
  QImage image(20, 10, QImage::Format_RGB32);
  image.fill(Qt::red);
  cursor.insertText("<page>");
  cursor.insertImage(image);
  const QByteArray rtf = rtfFromDocument(doc);
  EXPECT_TRUE(rtf.contains("{\\pict\\pngblip\\picw20\\pich10\\picwgoal300\\pichgoal150\r\n89504e47")) << rtf.left(400).toStdString();
  const QByteArray paged = rtfWithPageBreaks(rtf);
  EXPECT_FALSE(paged.contains("<page>"));
  EXPECT_TRUE(paged.contains("\\page "));
}
}  // namespace
