/*
 * Measures bin tables to place their tab stops and writes the report's RTF files. The layout
 * depends only on the strings passed in and the Arial metrics, not on a window. Both file
 * functions write through saveWholeFile; TidyRTF reports its failures in a message box, while
 * SaveRTF hands the reason back to its caller.
 */
#include "workbench/results/IVReport.h"

#include "platform/MsgBox.h"
#include "platform/SaveFile.h"
#include "platform/office/RtfDocument.h"

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QTextOption>
#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <vector>

// A bin table's lines as the report file lays them out: Arial at 10 points (the RTF's own
// size), a portrait page's text width of 6.2 inches (A4 and Letter with 1 inch margins).
namespace {
constexpr double kBinTablePoints = 10.0, kBinTableMinPoints = 6.0, kBinTableWidthInches = 6.2;
}  // namespace

BinTableLayout binTableLayout(const std::vector<QStringList>& rows) {
  // Measured once at 100 pixels, a width w becomes w * points * (96 / 72) / 100 pixels at another
  // size.
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(100);
  const QFontMetricsF metrics(font);
  double label = 0, cell = 0;
  int columns = 0;
  for (const QStringList& row : rows) {
    // The first string is the label, so a row of five strings has four cell columns; an empty row
    // gives -1 and changes nothing.
    columns = std::max(columns, static_cast<int>(row.size()) - 1);
    for (qsizetype i = 0; i < row.size(); ++i) {
      double& widest = i == 0 ? label : cell;
      widest = std::max(widest, metrics.horizontalAdvance(row[i]));
    }
  }
  const double gap = metrics.horizontalAdvance(QStringLiteral("00"));
  const double pixelsPerPoint = 96.0 / 72.0;
  // Widths in pixels of the 100-pixel font, scaled to a point size.
  const double needed = label + gap + columns * (cell + gap);
  const double page = kBinTableWidthInches * 96.0;
  BinTableLayout layout;
  double points = kBinTablePoints;
  if (needed * kBinTablePoints * pixelsPerPoint / 100.0 > page) {
    // Rounds down to a half point so the table still fits: with needed at 5000, 10 points would
    // take about 667 of the 595.2 pixels, 8.93 points would just fit, and 8.5 is used. At the 6
    // point floor a very wide table may still exceed the page.
    points = std::max(kBinTableMinPoints, std::floor(2.0 * page * 100.0 / (needed * pixelsPerPoint)) / 2.0);
    layout.points = points;
  }
  const double scale = points * pixelsPerPoint / 100.0;
  double at = (label + gap) * scale;
  layout.tabs << QTextOption::Tab(at, QTextOption::LeftTab);
  // The first cell starts at this second stop, which the label's second tab reaches; the later
  // columns are counted from here.
  at += 1.0;
  layout.tabs << QTextOption::Tab(at, QTextOption::LeftTab);
  for (int c = 1; c < columns; ++c) layout.tabs << QTextOption::Tab(at + c * (cell + gap) * scale, QTextOption::LeftTab);
  return layout;
}

bool TidyRTF(const QString& source, const QString& destination) {
  if (!QFile::exists(source)) {
    MsgBox(QStringLiteral("missing file ") + source);
    return false;
  }
  try {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) throw std::runtime_error(in.errorString().toStdString());
    const QByteArray text = rtfWithPageBreaks(in.readAll());
    QString why;
    if (!saveWholeFile(destination, text, &why)) throw std::runtime_error(why.toStdString());
    return true;
  } catch (const std::exception& e) {
    MsgBox(QStringLiteral("Error in sub TidyRFT\r\n") + QString::fromUtf8(e.what()), vbOKOnly | vbCritical);
    return false;
  }
}

bool SaveRTF(const QString& text, const QString& path, QString* error) {
  return saveWholeFile(path, text.toLocal8Bit(), error);
}
