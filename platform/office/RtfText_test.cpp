/*
 * Checks the RTF for coloured text by exact pieces: the font and colour tables, the places where
 * the colour switches, and the escapes.
 */
#include "platform/office/RtfText.h"

#include <gtest/gtest.h>

namespace {
constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kBlue = 0xFF0000FF;
constexpr QRgb kGreen = 0xFF007D00;
}  // namespace

TEST(RtfText, ColourTableInOrderOfUseAndOneSwitchPerChange) {
  const QString text = QStringLiteral("ab\r\ncd");
  // There are six entries because CR and LF have one each. Blue covers both, so no switch is
  // written around the line end, and three remain: blue, green, black.
  const std::vector<QRgb> colours{kBlue, kBlue, kBlue, kBlue, kGreen, kBlack};
  const QByteArray rtf = rtfFromColouredText(text, colours, QStringLiteral("Mono"), 9);
  EXPECT_TRUE(rtf.contains("{\\fonttbl{\\f0\\fmodern Mono;}}"));
  // black first, then the colours as they appear; \cfN counts from 1 past the auto entry
  EXPECT_TRUE(rtf.contains("{\\colortbl ;\\red0\\green0\\blue0;\\red0\\green0\\blue255;\\red0\\green125\\blue0;}"));
  EXPECT_TRUE(rtf.contains("\\fs18 \\cf2 ab\\par\r\n\\cf3 c\\cf1 d}"));
  EXPECT_EQ(rtf.count("\\cf"), 3);
}

TEST(RtfText, SpecialCharactersAreEscaped) {
  struct Case {
    QString text;
    const char* body;
  };
  for (const auto& c : {Case{QStringLiteral("{x}"), "\\{x\\}"}, Case{QStringLiteral("a\\b"), "a\\\\b"},
                        Case{QStringLiteral("\tx"), "\\tab x"}, Case{QString::fromUtf8("\xC3\xA9"), "\\u233?"},
                        Case{QStringLiteral("a\nb"), "a\\par\r\nb"}}) {
    // With no colours given, the characters fall back to black, hence the \cf1 before each
    // expected body.
    const QByteArray rtf = rtfFromColouredText(c.text, {});
    EXPECT_TRUE(rtf.contains(QByteArray("\\cf1 ") + c.body + "}")) << c.body << "\n" << rtf.constData();
  }
}
