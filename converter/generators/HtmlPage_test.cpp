// The page frame: golden pieces with the windows' default style, the introduction's line
// breaks, and the escaping of setting texts.
#include "converter/core/ConverterSettings.h"
#include "converter/generators/HtmlPage.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>

namespace {
// Sets every field, because the style object is shared by all tests in the process and keeps what
// an earlier one left, such as the grid font size that the style sheet test clears.
void setDefaults() {
  HtmlPageStyle& s = htmlPageStyle();
  s.PageBackColour = "RGB(192,192,192)";
  s.PageTextColour = "RGB(128,64,0)";
  s.GridBackColour = "RGB(0,64,128)";
  s.GridTextColour = "RGB(255,255,255)";
  s.WarningColour = "RGB(255,0,0)";
  s.GridFontSize = "9pt";
  s.NormalFontSize = "9pt";
  s.IntroHtml.clear();
}

// Stores a setting for the length of a scope. The key is kept so that the destructor writes to the
// same entry; it stores an empty string there, not the value found before.
struct SettingGuard {
  QString key;
  SettingGuard(ConverterText which, const QString& value) : key(converterSettingKey(which)) {
    SaveSetting("Settings", key, value);
  }
  ~SettingGuard() { SaveSetting("Settings", key, QString()); }
};
}  // namespace

TEST(HtmlPage, StyleSheetWithTheDefaultColoursAndSizes) {
  setDefaults();
  // The expected text is spelled out from literal values instead of htmlPageStyle(), so a swapped
  // colour or size shows up. The three grid rules share one tail and the three normal rules
  // another, while span has no size and font.normal no background.
  const QString f = ";font-family:verdana, tahoma, helvetica, sans-serif;text-decoration:none;}";
  const QString grid = "9pt;color:RGB(255,255,255);background-color:RGB(0,64,128)" + f;
  const QString normal = "9pt;color:RGB(128,64,0);background-color:RGB(192,192,192)" + f;
  const QString expected = "\r\n<STYLE TYPE=\"text/css\">\r\n"
                           "body {margin-left: 4em;background-color:RGB(192,192,192);color:RGB(128,64,0)}\r\n"
                           "table.predict {font-size:" + grid + "\r\n" +
                           "tr.predict {font-size:" + grid + "\r\n" +
                           "td.predict {font-size:" + grid + "\r\n" +
                           "table.normal {font-size:" + normal + "\r\n" +
                           "td.normal {font-size:" + normal + "\r\n" +
                           "tr.normal {font-size:" + normal + "\r\n" +
                           "span {color:RGB(255,255,255);background-color:RGB(0,64,128)" + f + "\r\n" +
                           "font.normal {font-size:9pt;color:RGB(128,64,0)" + f + "\r\n" + "</STYLE>\r\n";
  EXPECT_EQ(StyleSheet(), expected);
  // An empty field leaves an empty value behind its colon.
  htmlPageStyle().GridFontSize.clear();
  EXPECT_TRUE(StyleSheet().contains("table.predict {font-size:;color:"));
}

TEST(HtmlPage, LineBreaksToHtml) {
  struct Case {
    QString in, out;
  };
  // The mixed case "\r\r\n\n" shows that only the inner pair is taken: the outer CR and LF are
  // left on both sides of the tag. The last case shows that tags and ampersands pass through
  // unescaped.
  for (const Case& c : {Case{"", ""}, Case{"one\r\ntwo", "one<BR>two"},
                        Case{"Type an Introduction Here\r\n", "Type an Introduction Here<BR>"},
                        Case{"a\rb\nc", "a\rb\nc"}, Case{"\r\n\r\n", "<BR><BR>"}, Case{"\r\r\n\n", "\r<BR>\n"},
                        Case{"<b>bold</b> & more", "<b>bold</b> & more"}})
    EXPECT_EQ(LineBreaksToHtml(c.in), c.out) << c.in.toStdString();
}

TEST(HtmlPage, IntroParagraphKeepsTheUsersMarkup) {
  setDefaults();
  // setDefaults has cleared the introduction, so the whole piece is missing, its leading line
  // break included.
  EXPECT_EQ(IntroParagraph(), "");
  // Line breaks are converted before the text is stored, since IntroParagraph inserts it as it
  // stands. The final CR LF therefore shows up as a BR tag just before the closing FONT tag.
  htmlPageStyle().IntroHtml = LineBreaksToHtml("Hello <b>you</b>\r\nline two\r\n");
  EXPECT_EQ(IntroParagraph(), "\r\n<FONT class=\"normal\">Hello <b>you</b><BR>line two<BR></FONT>");
}

// None of these pieces reads the style or the settings, so the test needs no setup.
TEST(HtmlPage, FixedPieces) {
  EXPECT_EQ(ScriptOpen(), "\r\n<SCRIPT LANGUAGE=\"JavaScript\" TYPE=\"TEXT/JAVASCRIPT\">\r\n<!-- hide\r\n");
  EXPECT_EQ(ScriptClose(), "\r\n// end hide -->\r\n</SCRIPT>");
  EXPECT_EQ(HeadEndBodyStart(), "\r\n</HEAD>\r\n\r\n<BODY>");
  EXPECT_EQ(PageEnd(), "</BODY>\r\n\r\n</HTML>");
  const QString sensing = BrowserSensingScript();
  EXPECT_TRUE(sensing.startsWith("// browser sensing\r\nvar isDHTML = 0;\r\n"));
  EXPECT_TRUE(sensing.contains("\r\nelse \r\n{\r\n   if (document.all)\r\n"));
  EXPECT_TRUE(sensing.endsWith("   }\r\n}\r\n"));
  // 19 lines have 18 breaks between them, and one more follows the last line.
  EXPECT_EQ(sensing.count("\r\n"), 19);
}

TEST(HtmlPage, HeadAndFooterEscapeTheirSettings) {
  {
    // The title holds all four characters that HtmlEscape replaces. Both guards live until the
    // inner block ends, so the settings are in place while PageHead and FooterLink read them.
    const SettingGuard title(ConverterText::HtmlPageTitle, "Models & <more> \"here\"");
    const SettingGuard web(ConverterText::MakerWebAddress, "https://x.example/\"><script>alert(1)</script>");
    const QString head = PageHead();
    EXPECT_TRUE(head.startsWith("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
                                "\"http://www.w3.org/TR/html4/loose.dtd\">\r\n<HTML>\r\n\r\n<HEAD>\r\n"));
    EXPECT_TRUE(head.contains("<TITLE>Models &amp; &lt;more&gt; &quot;here&quot;</TITLE>\r\n"));
    EXPECT_TRUE(head.endsWith("<meta http-equiv=\"content-type\" content=\"text/html;charset=iso-8859-1\">\r\n"));
    // The quote and angle brackets of the address come out as entities, so the whole address stays
    // inside the HREF value.
    EXPECT_EQ(FooterLink(), "\r\n<HR><FONT class=\"normal\"><A HREF=\"https://x.example/&quot;&gt;&lt;script&gt;"
                            "alert(1)&lt;/script&gt;\">Visit the Korvalen Web Site</A></FONT>");
  }
  // The guards are gone here, so the address is whatever converterSetting now returns. Comparing
  // with the raw setting works only while that address has no character HtmlEscape would change.
  EXPECT_TRUE(FooterLink().contains("<A HREF=\"" + converterSetting(ConverterText::MakerWebAddress) + "\">"));
}

TEST(HtmlPage, EscapeTable) {
  struct Case {
    QString in, out;
  };
  // The e with acute accent is 233, below 256, and stays; the euro sign is 8364 and becomes a
  // reference. The emoji takes two UTF-16 units but must give a single number. The last case shows
  // that text already escaped is escaped again, so HtmlEscape may run only once on a text.
  for (const Case& c : {Case{"plain", "plain"}, Case{"a&b", "a&amp;b"}, Case{"<x>", "&lt;x&gt;"},
                        Case{"say \"hi\"", "say &quot;hi&quot;"}, Case{QString::fromUtf8("caf\u00e9"), QString::fromUtf8("caf\u00e9")},
                        Case{QString::fromUtf8("\u20ac5"), "&#8364;5"}, Case{QString::fromUtf8("\U0001F600"), "&#128512;"},
                        Case{"&amp;", "&amp;amp;"}})
    EXPECT_EQ(HtmlEscape(c.in), c.out) << c.in.toStdString();
  // The same euro sign between tags: here the tags must survive, which sets this function apart
  // from HtmlEscape.
  EXPECT_EQ(HtmlLatin1Text(QString::fromUtf8("<b>\u20ac</b>")), "<b>&#8364;</b>");
}
