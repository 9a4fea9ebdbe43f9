#pragma once
// Coloured plain text as an RTF document: a colour table of the colours used and one
// \cf switch wherever the colour changes, so a pasted copy keeps the keyword colours.
#include <QByteArray>
#include <QRgb>
#include <QString>
#include <vector>

// text: lines end in CR LF (a lone LF is taken as a line end too); colours: one entry per
// character of text (missing entries are black). Characters above 127 are written as \u.
QByteArray rtfFromColouredText(const QString& text, const std::vector<QRgb>& colours,
                               const QString& fontName = QStringLiteral("Courier New"), int pointSize = 10);
