/*
 * Draws chart labels, axis scales and key entries on a PictureBox and remembers where each text
 * went. printAt appends every text and its pixel box to two lists held as properties of the
 * picture itself, so each picture has its own record. The axis functions ask clearOfTexts before
 * they print, which makes the order of calls matter: what is printed first keeps its place. A
 * redraw has to begin with clearChart, or boxes of the old drawing would suppress new labels.
 */
#include "monitor/ChartText.h"

#include "platform/PictureBox.h"

#include <QVariant>
#include <cmath>

namespace {
// Entry i of one list belongs to entry i of the other, so both are written and cleared together.
const char* const kTexts = "chartTexts";
const char* const kBoxes = "chartTextBoxes";
// The line sample of a key entry, as wide as this text, and the gap after it.
const QString kSample = QStringLiteral("MMM");
const QString kGap = QStringLiteral(" ");
}  // namespace

double textWidth(PictureBox& pic, const QString& s) { return std::fabs(pic.TextWidth(s)); }
double textHeight(PictureBox& pic, const QString& s) { return std::fabs(pic.TextHeight(s)); }

// The signed text sizes lead from the printed corner to the opposite one; normalized() then gives
// a box of positive size whichever way the axes run.
QRectF textBox(PictureBox& pic, const QString& text, double left, double top) {
  return QRectF(pic.toPixels(left, top), pic.toPixels(left + pic.TextWidth(text), top + pic.TextHeight(text))).normalized();
}

void printAt(PictureBox& pic, const QString& text, double left, double top) {
  pic.setCurrentX(left);
  pic.setCurrentY(top);
  pic.Print(text, false);
  const QRectF box = textBox(pic, text, left, top);
  // property() hands back copies, so the extended lists must be stored again below.
  QStringList texts = pic.property(kTexts).toStringList();
  QVariantList boxes = pic.property(kBoxes).toList();
  texts << text;
  boxes << box;
  pic.setProperty(kTexts, texts);
  pic.setProperty(kBoxes, boxes);
}

std::vector<ChartText> chartTexts(const PictureBox& pic) {
  const QStringList texts = pic.property(kTexts).toStringList();
  const QVariantList boxes = pic.property(kBoxes).toList();
  std::vector<ChartText> out;
  for (qsizetype i = 0; i < texts.size() && i < boxes.size(); ++i) out.push_back({texts[i], boxes[i].toRectF()});
  return out;
}

void clearChart(PictureBox& pic) {
  pic.Cls();
  pic.setProperty(kTexts, QStringList());
  pic.setProperty(kBoxes, QVariantList());
}

bool clearOfTexts(const PictureBox& pic, const QRectF& box) {
  for (const ChartText& t : chartTexts(pic))
    if (t.box.intersects(box)) return false;
  return true;
}

void drawYScale(PictureBox& pic, double x, const std::vector<std::pair<double, QString>>& ticks, long colour) {
  const double gap = textWidth(pic, QStringLiteral(" "));
  const double half = textHeight(pic, QStringLiteral("0")) / 2;
  for (const auto& [y, label] : ticks) {
    pic.Line(x, y, x + gap, y, colour);
    // With y growing upwards, a label 6 high at y = 50 starts at 53 and ends at 47, centred on its
    // tick.
    const double left = x - gap - textWidth(pic, label), top = y + half;
    // A caption printed earlier keeps its place; the scale leaves out the label it would cover.
    if (clearOfTexts(pic, textBox(pic, label, left, top))) printAt(pic, label, left, top);
  }
}

void drawXScale(PictureBox& pic, double y, const std::vector<std::pair<double, QString>>& ticks, long colour) {
  const double rise = textHeight(pic, QStringLiteral("0")) / 3;
  for (const auto& [x, label] : ticks) {
    pic.Line(x, y, x, y + rise, colour);
    const double left = x - textWidth(pic, label) / 2;
    if (clearOfTexts(pic, textBox(pic, label, left, y - rise / 2))) printAt(pic, label, left, y - rise / 2);
  }
}

double keyEntryWidth(PictureBox& pic, const QString& text) { return textWidth(pic, kSample + kGap + text); }

void drawKeyEntry(PictureBox& pic, double left, double top, const QString& text, long colour, int style, int width) {
  const double middle = top - textHeight(pic, text) / 2;
  // Style and width belong to the picture, so they are put back for whatever is drawn next.
  const int oldStyle = pic.DrawStyle(), oldWidth = pic.DrawWidth();
  pic.setDrawStyle(style);
  pic.setDrawWidth(width);
  pic.Line(left, middle, left + textWidth(pic, kSample), middle, colour);
  pic.setDrawStyle(oldStyle);
  pic.setDrawWidth(oldWidth);
  printAt(pic, text, left + textWidth(pic, kSample + kGap), top);
}
