#pragma once
// A rich-text document (paragraphs of runs: bold, italic, underline, colour, font, size;
// tabs; pictures) written as an RTF file that word processors open.
#include <QByteArray>
#include <QString>

class QTextDocument;

// The document's paragraphs in order, each with its own tab stops where it has any; each image of the document goes in as a PNG picture
// at its size in pixels (96 per inch). Text is written as it stands (a "<page>" marker stays
// text for the caller to turn into a break).
QByteArray rtfFromDocument(const QTextDocument& document, const QString& defaultFont = QStringLiteral("Arial"),
                           int defaultPointSize = 10);
// Every occurrence of the marker text becomes the RTF page break control word.
QByteArray rtfWithPageBreaks(QByteArray rtf, const QByteArray& marker = QByteArrayLiteral("<page>"));
