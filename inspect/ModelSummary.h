#pragma once
// The plain-text summary of the current model, its data and the memory, as the summary
// window shows and copies it (lines separated by CR LF).
#include <QString>

QString FillSummaryText();
// The memory part; tests replace it so the text is predictable.
QString summaryMemoryReport();
void setSummaryMemoryReport(QString (*report)());
// A connection string with the value of every password item replaced by "****".
QString maskConnectionPassword(const QString& connection);
