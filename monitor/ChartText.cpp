#include "monitor/ChartText.h"

#include "platform/PictureBox.h"

#include <QVariant>
#include <cmath>

namespace {
const char* const kTexts = "chartTexts";
const char* const kBoxes = "chartTextBoxes";
// The line sample of a key entry, as wide as this text, and the gap after it.
const QString kSample = QStringLiteral("MMM");
const QString kGap = QStringLiteral(" ");
}  // namespace

double textWidth(PictureBox& pic, const QString& s) { return std::fabs(pic.TextWidth(s)); }
double textHeight(PictureBox& pic, const QString& s) { return std::fabs(pic.TextHeight(s)); }

void printAt(PictureBox& pic, const QString& text, double left, double top) {
  pic.setCurrentX(left);
  pic.setCurrentY(top);
  pic.Print(text, false);
  const QRectF box =
      QRectF(pic.toPixels(left, top), pic.toPixels(left + pic.TextWidth(text), top + pic.TextHeight(text))).normalized();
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

void drawYScale(PictureBox& pic, double x, const std::vector<std::pair<double, QString>>& ticks, long colour) {
  const double gap = textWidth(pic, QStringLiteral(" "));
  const double half = textHeight(pic, QStringLiteral("0")) / 2;
  for (const auto& [y, label] : ticks) {
    pic.Line(x, y, x + gap, y, colour);
    printAt(pic, label, x - gap - textWidth(pic, label), y + half);
  }
}

double keyEntryWidth(PictureBox& pic, const QString& text) { return textWidth(pic, kSample + kGap + text); }

void drawKeyEntry(PictureBox& pic, double left, double top, const QString& text, long colour, int style, int width) {
  const double middle = top - textHeight(pic, text) / 2;
  const int oldStyle = pic.DrawStyle(), oldWidth = pic.DrawWidth();
  pic.setDrawStyle(style);
  pic.setDrawWidth(width);
  pic.Line(left, middle, left + textWidth(pic, kSample), middle, colour);
  pic.setDrawStyle(oldStyle);
  pic.setDrawWidth(oldWidth);
  printAt(pic, text, left + textWidth(pic, kSample + kGap), top);
}
