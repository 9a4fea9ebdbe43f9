#pragma once
// Small text helpers of both programs: a file's folder and quote removal.
#include <QChar>
#include <QString>

// The folder that holds the file: the absolute form of the path (relative to the current
// folder), then its parent, no trailing separator. Both "/" and "\" separate folders.
QString GetParentFolder(const QString& path);

// Every extra character (when given), then every double quote, removed.
QString StripQuotes(QString text, QChar extra = QChar());
