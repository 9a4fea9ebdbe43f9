#pragma once
// The information-value report: the driver behind the results page's report button (its
// contents window is formReportContents.h), and txtReportRTF as the sink the report's content
// (IVReportWriter.h) is written into, saved as an .rtf file. The bin tables' layout and the
// RTF files are worked out here; the driver and the sink, which read and fill the window's
// controls, are in ReportWindow.cpp.
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTextOption>
#include <cstdint>
#include <functional>
#include <vector>

class formRarorOze;

// The tab stops of a bin table's lines in the report box and its RTF file (pixels at 96 an
// inch): at the widest label and the widest cell, so the columns line up; a table too wide for
// a portrait page is set smaller (not below 6 points) rather than wrapped line by line. Each
// label is followed by two tabs, so the second stop lies just after the first.
struct BinTableLayout {
  QList<QTextOption::Tab> tabs;
  double points = 0;  // 0: the report's own size (10 points)
};
BinTableLayout binTableLayout(const std::vector<QStringList>& rows);

// The whole report run of the report button.
void CreateIVReport(formRarorOze& w);
// The save dialog ("Save as...", folder key "Word"); "" when cancelled.
QString GetReportFileName(formRarorOze& w, const QString& extension);
// The report into txtReportRTF; with a file name also saved as RTF with page breaks (false
// with a message naming the file when it cannot be saved).
bool WriteRTFReport(formRarorOze& w, int32_t topCount, const QString& fileName);
// Copies the source to the destination with every "<page>" turned into "\page"; the
// destination is written under a temporary name and renamed over the old file.
bool TidyRTF(const QString& source, const QString& destination);
// The text as one file, through a temporary name; false with the reason on any failure.
bool SaveRTF(const QString& text, const QString& path, QString* error = nullptr);
