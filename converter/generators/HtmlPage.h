#pragma once
// The frame both HTML calculator pages share: head, style sheet, script block, body start,
// introduction, footer and end. Each piece returns text with CR LF line ends; the page
// writers put one line end behind every piece.
#include <QString>

// Colours ("RGB(r,g,b)"), font sizes ("9pt") and introduction of the next page; the two
// calculator windows share it.
struct HtmlPageStyle {
  QString PageBackColour, PageTextColour, GridBackColour, GridTextColour, WarningColour;
  QString GridFontSize, NormalFontSize;
  QString IntroHtml;  // the user's introduction, markup kept
};
HtmlPageStyle& htmlPageStyle();
void resetHtmlPageStyle();

// Text from the model or settings as page text: "&", "<", ">" and '"' escaped, characters
// outside Latin-1 (which the page declares) as numeric references.
QString HtmlEscape(const QString& text);
// Only characters outside Latin-1 as numeric references: for a whole page, whose markup
// (the introduction) stays as it is.
QString HtmlLatin1Text(const QString& text);

QString PageHead();
QString StyleSheet();
QString ScriptOpen();
QString BrowserSensingScript();
QString ScriptClose();
QString HeadEndBodyStart();
QString IntroParagraph();
QString FooterLink();
QString PageEnd();
// Every CR LF pair becomes "<BR>"; lone CR or LF stay.
QString LineBreaksToHtml(const QString& text);
