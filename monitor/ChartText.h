#pragma once
// Texts and keys on the monitor's charts. Every text printed through here is remembered with
// the rectangle it covers on the picture, so that labels can be kept clear of the plot's
// edges and the windows' tests can see where each one went.
#include <QRectF>
#include <QString>
#include <utility>
#include <vector>

class PictureBox;

struct ChartText {
  QString text;
  QRectF box;  // in the picture's pixels
};

// Prints text with its top left corner at (left, top) in the picture's units.
void printAt(PictureBox& pic, const QString& text, double left, double top);
// The texts printed since the picture was last cleared with clearChart.
std::vector<ChartText> chartTexts(const PictureBox& pic);
// Clears the picture and forgets its texts.
void clearChart(PictureBox& pic);

double textWidth(PictureBox& pic, const QString& s);
double textHeight(PictureBox& pic, const QString& s);

// The rectangle, in the picture's pixels, that text printed at (left, top) covers.
QRectF textBox(PictureBox& pic, const QString& text, double left, double top);
// True when no text printed since the picture was cleared meets the rectangle (pixels).
bool clearOfTexts(const PictureBox& pic, const QRectF& box);

// Tick labels of a y axis, right-aligned just left of x and centred on their values, with
// a short tick mark into the plot; a label that would cover a text printed before is left out.
void drawYScale(PictureBox& pic, double x, const std::vector<std::pair<double, QString>>& ticks, long colour);
// Tick labels of an x axis (y grows upwards), centred on their values just under y, with a
// short tick mark up into the plot; as drawYScale, a label never covers an earlier text.
void drawXScale(PictureBox& pic, double y, const std::vector<std::pair<double, QString>>& ticks, long colour);

// One entry of a chart's key: a short sample of the line, then its text; returns the
// entry's width in the picture's units.
double keyEntryWidth(PictureBox& pic, const QString& text);
void drawKeyEntry(PictureBox& pic, double left, double top, const QString& text, long colour, int style, int width);
