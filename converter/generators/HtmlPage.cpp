/*
 * Builds the text pieces of an HTML page, each returned as a QString carrying its own line breaks.
 * Colours, font sizes and the introduction come from one shared style object, which callers fill
 * before they ask for StyleSheet or IntroParagraph; the title and the footer address are read from
 * the converter settings and escaped. Some pieces open what a later one closes, so order matters:
 * PageHead before HeadEndBodyStart, ScriptOpen before ScriptClose, PageEnd last.
 */
#include "converter/generators/HtmlPage.h"

#include "converter/core/ConverterSettings.h"
#include "platform/LineBreak.h"

namespace {

// Breaks go only between lines, so a caller appends kCrLf itself where a piece needs a final one.
// An empty QString in the list gives a blank line.
QString joinLines(std::initializer_list<QString> lines) {
  QString text;
  bool first = true;
  for (const QString& line : lines) {
    if (!first) text += kCrLf;
    text += line;
    first = false;
  }
  return text;
}
}  // namespace

// The object is built on the first call and then kept, so a reference stays valid;
// resetHtmlPageStyle assigns into it, and a reference held across that sees empty fields.
HtmlPageStyle& htmlPageStyle() {
  static HtmlPageStyle style;
  return style;
}

void resetHtmlPageStyle() { htmlPageStyle() = HtmlPageStyle(); }

QString HtmlLatin1Text(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (int i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c.unicode() < 256) {
      out += c;
      continue;
    }
    char32_t code = c.unicode();
    // A surrogate pair becomes one reference: D83D DE00 gives 128512. The length test must come
    // first to keep at(i + 1) in range, and the extra step of i skips the low half.
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      code = QChar::surrogateToUcs4(c, text.at(i + 1));
      ++i;
    }
    out += QStringLiteral("&#%1;").arg(static_cast<uint>(code));
  }
  return out;
}

QString HtmlEscape(const QString& text) {
  QString out = text;
  // The ampersand goes first; later it would also hit the entities added below and turn "&lt;"
  // into "&amp;lt;". For the same reason the numeric references are added last.
  out.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
  out.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
  out.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
  out.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
  return HtmlLatin1Text(out);
}

QString PageHead() {
  return joinLines({QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
                                   "\"http://www.w3.org/TR/html4/loose.dtd\">"),
                    QStringLiteral("<HTML>"), QString(), QStringLiteral("<HEAD>"),
                    QStringLiteral("<TITLE>") + HtmlEscape(converterSetting(ConverterText::HtmlPageTitle)) +
                        QStringLiteral("</TITLE>"),
                    QStringLiteral("<meta http-equiv=\"content-type\" content=\"text/html;charset=iso-8859-1\">")}) +
         kCrLf;
}

QString StyleSheet() {
  const HtmlPageStyle& s = htmlPageStyle();
  // Shared tail of the rules: it starts with the semicolon that ends the previous value and closes
  // the brace, so nothing may follow it within a rule. grid and normal start with the bare size,
  // to stand right after "font-size:".
  const QString f = QStringLiteral(";font-family:verdana, tahoma, helvetica, sans-serif;text-decoration:none;}");
  const QString grid = s.GridFontSize + QStringLiteral(";color:") + s.GridTextColour +
                       QStringLiteral(";background-color:") + s.GridBackColour + f;
  const QString normal = s.NormalFontSize + QStringLiteral(";color:") + s.PageTextColour +
                         QStringLiteral(";background-color:") + s.PageBackColour + f;
  return kCrLf +
         joinLines({QStringLiteral("<STYLE TYPE=\"text/css\">"),
                    QStringLiteral("body {margin-left: 4em;background-color:") + s.PageBackColour +
                        QStringLiteral(";color:") + s.PageTextColour + QStringLiteral("}"),
                    QStringLiteral("table.predict {font-size:") + grid, QStringLiteral("tr.predict {font-size:") + grid,
                    QStringLiteral("td.predict {font-size:") + grid, QStringLiteral("table.normal {font-size:") + normal,
                    QStringLiteral("td.normal {font-size:") + normal, QStringLiteral("tr.normal {font-size:") + normal,
                    QStringLiteral("span {color:") + s.GridTextColour + QStringLiteral(";background-color:") +
                        s.GridBackColour + f,
                    QStringLiteral("font.normal {font-size:") + s.NormalFontSize + QStringLiteral(";color:") +
                        s.PageTextColour + f,
                    QStringLiteral("</STYLE>")}) +
         kCrLf;
}

QString ScriptOpen() {
  return kCrLf + QStringLiteral("<SCRIPT LANGUAGE=\"JavaScript\" TYPE=\"TEXT/JAVASCRIPT\">") + kCrLf +
         QStringLiteral("<!-- hide") + kCrLf;
}

QString BrowserSensingScript() {
  return joinLines({QStringLiteral("// browser sensing"), QStringLiteral("var isDHTML = 0;"),
                    QStringLiteral("var isID = 0;"), QStringLiteral("var isAll = 0;"),
                    QStringLiteral("var isLayers = 0;"), QString(), QStringLiteral("if (document.getElementById)"),
                    QStringLiteral("  {isID = 1; isDHTML = 1;}"), QStringLiteral("else "), QStringLiteral("{"),
                    QStringLiteral("   if (document.all)"), QStringLiteral("     {isAll = 1; isDHTML = 1;}"),
                    QStringLiteral("   else "), QStringLiteral("   {"),
                    QStringLiteral("   browserVersion = parseInt(navigator.appVersion);"),
                    QStringLiteral("   if ((navigator.appName.indexOf('Netscape') != -1) && (browserVersion >= 4)) "),
                    QStringLiteral("    isLayers = 1; isDHTML = 1;"), QStringLiteral("   }"), QStringLiteral("}")}) +
         kCrLf;
}

// The slashes make this line a script comment, so the closing arrow of the HTML comment from
// ScriptOpen is not read as code.
QString ScriptClose() { return kCrLf + QStringLiteral("// end hide -->") + kCrLf + QStringLiteral("</SCRIPT>"); }

QString HeadEndBodyStart() { return kCrLf + QStringLiteral("</HEAD>") + kCrLf + kCrLf + QStringLiteral("<BODY>"); }

QString IntroParagraph() {
  const QString& intro = htmlPageStyle().IntroHtml;
  // Without an introduction the page gets neither an empty FONT element nor a line break.
  if (intro.isEmpty()) return QString();
  return kCrLf + QStringLiteral("<FONT class=\"normal\">") + intro + QStringLiteral("</FONT>");
}

QString FooterLink() {
  return kCrLf + QStringLiteral("<HR><FONT class=\"normal\"><A HREF=\"") +
         HtmlEscape(converterSetting(ConverterText::MakerWebAddress)) +
         QStringLiteral("\">Visit the Korvalen Web Site</A></FONT>");
}

QString PageEnd() { return QStringLiteral("</BODY>") + kCrLf + kCrLf + QStringLiteral("</HTML>"); }

QString LineBreaksToHtml(const QString& text) {
  QString out = text;
  // The BR tags added here are markup, so HtmlEscape must not run on the result.
  out.replace(kCrLf, QStringLiteral("<BR>"));
  return out;
}
