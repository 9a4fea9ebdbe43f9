/*
 * Checks the text box with short programs, mostly by box positions: the expected positions come
 * from searching the CR LF source text, not from the box. One test renders the box and counts
 * coloured pixels, and one reads the clipboard back, so a QApplication has to exist before the
 * tests run.
 */
#include "platform/RichText.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

namespace {

// The second EXECUTE comes after all four line breaks, so a break counted as one character would
// shift its position.
const QString kCode = QStringLiteral("x\r\nCOMPUTE a = 1 .\r\nEXECUTE .\r\nCOMPUTE b = 2 .\r\nEXECUTE .");

// nth counts from 0. The needle has to occur often enough, since a miss sets p to -1 and the next
// turn starts over.
int at(const QString& text, const char* needle, int nth = 0) {
  int p = -1;
  for (int i = 0; i <= nth; ++i) p = static_cast<int>(text.indexOf(QString::fromLatin1(needle), p + 1));
  return p;
}

}  // namespace

TEST(RichText, KeepsCrLfTextAndCountsBothCharactersOfEachLineBreak) {
  RichText box;
  box.setText(kCode);
  EXPECT_EQ(box.text(), kCode);
  EXPECT_EQ(box.toPlainText().size(), kCode.size() - 4);   // one paragraph break per CR LF
  // Positions after four line breaks land on the same characters as in the CR LF text.
  EXPECT_EQ(box.find(QStringLiteral("b = 2"), 0), at(kCode, "b = 2"));
  EXPECT_EQ(box.textCursor().selectedText(), QStringLiteral("b = 2"));
  EXPECT_EQ(box.selStart(), at(kCode, "b = 2"));
  EXPECT_EQ(box.selLength(), 5);
  EXPECT_EQ(box.find(QStringLiteral("nowhere"), 0), -1);
  // Starts one past the first COMPUTE, so that the search has to go on to the second.
  EXPECT_EQ(box.find(QStringLiteral("compute"), at(kCode, "COMPUTE") + 1), at(kCode, "COMPUTE", 1));
}

TEST(RichText, SelectionColourLandsOnTheBoxPositions) {
  RichText box;
  box.setText(kCode);
  box.setSelStart(at(kCode, "EXECUTE", 1));
  box.setSelLength(7);
  box.setSelColor(kCodeRed);
  const int second = at(kCode, "EXECUTE", 1);
  EXPECT_EQ(box.colourAt(second - 1), 0u);  // the LF before it: a line break
  EXPECT_EQ(box.colourAt(second), kCodeRed);
  EXPECT_EQ(box.colourAt(second + 6), kCodeRed);
  // The position after the last letter, to catch a range one too long.
  EXPECT_EQ(box.colourAt(second + 7), qRgb(0, 0, 0));
  EXPECT_EQ(box.colourAt(at(kCode, "EXECUTE")), qRgb(0, 0, 0));
}

TEST(RichText, ColouringRoutinesShowInTheBoxAsTheyRecordThem) {
  RichText box;
  box.setText(kCode);
  box.colourWith(ColourSpssCode);
  ColourPass pass(kCode);
  ColourSpssCode(pass);
  const auto expected = pass.colourOfEachPosition();
  for (int i = 0; i < kCode.size(); ++i) {
    // Line breaks are skipped because colourAt gives 0 for them.
    if (kCode[i] == QLatin1Char('\r') || kCode[i] == QLatin1Char('\n')) continue;
    // The pass leaves 0 where nothing was coloured, and the box answers with opaque black there.
    const QRgb want = expected[static_cast<size_t>(i)] ? expected[static_cast<size_t>(i)] : qRgb(0, 0, 0);
    EXPECT_EQ(box.colourAt(i), want) << "position " << i;
  }
  // Fixed colours as well, since the loop alone would also pass if the routine coloured nothing.
  EXPECT_EQ(box.colourAt(at(kCode, "COMPUTE", 1)), kCodeBlue);
  EXPECT_EQ(box.colourAt(at(kCode, "EXECUTE")), kCodeRed);
  EXPECT_EQ(box.colourAt(at(kCode, "b = 2")), qRgb(0, 0, 0));
}

TEST(RichText, NewTextStartsBlack) {
  RichText box;
  box.setText(kCode);
  box.colourWith(ColourSpssCode);
  // The same text again, so that only the colours can have changed.
  box.setText(kCode);
  EXPECT_EQ(box.colourAt(at(kCode, "COMPUTE")), qRgb(0, 0, 0));
}

TEST(RichText, CopyPutsPlainTextAndRtfWithItsColoursOnTheClipboard) {
  RichText box;
  box.setText(kCode);
  box.colourWith(ColourSpssCode);
  box.copyWithColours();
  const QMimeData* data = QApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->text(), kCode);
  const QByteArray rtf = data->data(QStringLiteral("text/rtf"));
  EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
  // Entries of the RTF colour table: they show that the colours reach the clipboard along with the
  // words.
  EXPECT_TRUE(rtf.contains("\\red0\\green0\\blue255;"));
  EXPECT_TRUE(rtf.contains("\\red255\\green0\\blue0;"));
  EXPECT_TRUE(rtf.contains("COMPUTE"));
}

TEST(RichText, ColouredCodeRendersInItsColours) {
  const QString code = QStringLiteral(
      "options nocenter;\r\n/* scoring code */\r\nDATA scored;\r\n SET input;\r\n\tIF x > 1 THEN y = 2;\r\n\tELSE y = 3;\r\n RUN;\r\n");
  RichText box;
  box.resize(360, 160);
  box.setText(code);
  box.colourWith([](ColourPass& pass) {
    // Comments are coloured last because applyColours lets a later range win, so a keyword
    // coloured inside a comment would take the comment's colour.
    ColourSasCode(pass);
    ColourBlockComments(pass, QStringLiteral("/*"), QStringLiteral("*/"));
  });
  box.show();
  const QImage image = box.grab().toImage();
  if (const QString folder = qEnvironmentVariable("KOR_SCREENSHOT_DIR"); !folder.isEmpty())
    image.save(folder + QStringLiteral("/richtext_sas.png"));
  int blue = 0, red = 0, green = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      // Each comparison adds 0 or 1. The limits leave out blended edge pixels: (0, 0, 255) counts
      // as blue, (128, 128, 255) as nothing.
      blue += c.blue() > 200 && c.red() < 80 && c.green() < 80;
      red += c.red() > 200 && c.blue() < 80 && c.green() < 80;
      green += c.green() > 90 && c.green() < 160 && c.red() < 60 && c.blue() < 60;
    }
  EXPECT_GT(blue, 20);
  EXPECT_GT(red, 5);
  EXPECT_GT(green, 20);
}

TEST(RichText, ColouredInsertsAtTheCaretAndFormattedTextCarriedToAnotherBox) {
  RichText scratch;
  scratch.insertColoured(QStringLiteral("green\r\n"), qRgb(75, 180, 0));
  scratch.insertColoured(QStringLiteral("black"), qRgb(0, 0, 0));
  EXPECT_EQ(scratch.text(), QStringLiteral("green\r\nblack"));
  // 5 for green, 2 for CR LF and 5 for black.
  EXPECT_EQ(scratch.selStart(), 12) << "the caret after the inserted text";
  RichText box;
  box.setText(QStringLiteral("head "));
  box.moveToEnd();
  box.insertColoured(QStringLiteral("red"), qRgb(255, 0, 0));
  box.moveToEnd();
  box.insertFormatted(scratch);
  box.setSelStart(0);
  // This shifts all that follows by one: red moves from 5 to 6, green from 8 to 9 and black from
  // 15 to 16.
  box.insertColoured(QStringLiteral(">"), qRgb(0, 0, 255));
  EXPECT_EQ(box.text(), QStringLiteral(">head redgreen\r\nblack"));
  const struct {
    int position;
    QRgb colour;
  } expected[] = {{0, qRgb(0, 0, 255)}, {1, qRgb(0, 0, 0)}, {6, qRgb(255, 0, 0)}, {9, qRgb(75, 180, 0)}, {16, qRgb(0, 0, 0)}};
  for (const auto& e : expected) EXPECT_EQ(box.colourAt(e.position), e.colour) << e.position;
}
