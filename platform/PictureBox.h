#pragma once
// A drawing surface in user coordinates. Everything is drawn into a retained QImage, which
// the widget paints on demand, so graphs render without a screen and tests can read pixels.
// Colours are packed as 0x00BBGGRR, the form the graph code and the stored settings use.
#include "platform/PackedColour.h"

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <stdexcept>
#include <vector>


// Raised for a scale with no width or height (or not a finite number); callers that compute
// their scale from data catch it and fall back to a usable one.
class PictureBoxError : public std::runtime_error {
 public:
  explicit PictureBoxError(const std::string& what) : std::runtime_error(what) {}
  int number() const { return 380; }  // "Invalid property value"
};

class PictureBox : public QWidget {
  Q_OBJECT
 public:
  enum DrawModes { CopyPen = 13, Invert = 6, XorPen = 7 };
  enum FillStyles {
    FillSolid = 0,
    FillTransparent = 1,
    FillHorizontal = 2,
    FillVertical = 3,
    FillUpwardDiagonal = 4,
    FillDownwardDiagonal = 5,
    FillCross = 6,
    FillDiagonalCross = 7
  };
  enum DrawStyles { StyleSolid = 0, StyleDash = 1, StyleDot = 2, StyleDashDot = 3, StyleDashDotDot = 4, StyleInvisible = 5 };
  enum BoxForm { NoBox, Box, FilledBox };
  enum { UseForeColor = -1 };

  explicit PictureBox(QWidget* parent = nullptr);

  // Scale: the first corner is the top left, the second the bottom right. A y that grows
  // upwards is had by giving y1 > y2.
  void Scale(double x1, double y1, double x2, double y2);
  // Back to pixels with the origin at the top left.
  void ScalePixels();
  double ScaleLeft() const { return scaleLeft_; }
  double ScaleTop() const { return scaleTop_; }
  double ScaleWidth() const;
  double ScaleHeight() const;
  void setScaleLeft(double v);
  void setScaleTop(double v);
  void setScaleWidth(double v);
  void setScaleHeight(double v);

  long BackColor() const { return backColor_; }
  // Like the classic control, a new background colour clears the picture.
  void setBackColor(long colour);
  long ForeColor() const { return foreColor_; }
  void setForeColor(long colour) { foreColor_ = colour; }
  long FillColor() const { return fillColor_; }
  void setFillColor(long colour) { fillColor_ = colour; }
  int FillStyle() const { return fillStyle_; }
  void setFillStyle(int style) { fillStyle_ = style; }
  int DrawWidth() const { return drawWidth_; }
  void setDrawWidth(int width);
  int DrawMode() const { return drawMode_; }
  void setDrawMode(int mode) { drawMode_ = mode; }
  int DrawStyle() const { return drawStyle_; }
  void setDrawStyle(int style) { drawStyle_ = style; }
  double CurrentX() const { return currentX_; }
  double CurrentY() const { return currentY_; }
  void setCurrentX(double x) { currentX_ = x; }
  void setCurrentY(double y) { currentY_ = y; }
  double FontSize() const;
  void setFontSize(double points);
  bool FontBold() const;
  void setFontBold(bool bold);

  // Clears to the background colour; the current position goes to the top left corner.
  void Cls();
  // A line from (x1, y1) to (x2, y2); Box draws the rectangle they span, outlined in the colour
  // and filled by FillStyle/FillColor; FilledBox fills it in the colour. The current position
  // ends at (x2, y2).
  void Line(double x1, double y1, double x2, double y2, long colour = UseForeColor, BoxForm form = NoBox);
  // A line from the current position.
  void LineTo(double x2, double y2, long colour = UseForeColor);
  // One dot of DrawWidth across.
  void PSet(double x, double y, long colour = UseForeColor);
  // The colour at a point, or -1 outside the picture.
  long Point(double x, double y);
  // A circle or ellipse; the radius is in horizontal units (vertical ones when aspect > 1).
  // Angles are radians counter-clockwise from three o'clock; a negative angle draws a radius
  // to the centre there, so two negative angles give a pie. A full circle or pie is filled
  // by FillStyle/FillColor.
  void Circle(double x, double y, double radius, long colour = UseForeColor);
  void Circle(double x, double y, double radius, long colour, double start, double end, double aspect = 1.0);
  // A closed polygon, outlined in ForeColor and filled by FillStyle/FillColor.
  void Polygon(const std::vector<QPointF>& points);
  // Text at the current position (its top left). With newLine the position goes to the start
  // of the next line, otherwise it moves right by the text's width.
  void Print(const QString& text, bool newLine = true);
  // Text size in user units: negative along a reversed axis.
  double TextWidth(const QString& text) const;
  double TextHeight(const QString& text) const;
  // What Print drew since the last Cls, each text with its box in pixels (advance width by
  // line height), so a test can tell texts that run into each other.
  struct PrintedText {
    QString text;
    QRectF box;
  };
  const std::vector<PrintedText>& printedTexts() const { return printed_; }

  // A child widget (a legend lying on a chart) placed and measured in user units, so that it
  // keeps its place in the chart's own coordinates whatever scale the chart drew in. The
  // widget becomes a child of this box when it is not one yet.
  void placeChild(QWidget* child, double left, double top);
  double childLeft(const QWidget* child) const;
  double childTop(const QWidget* child) const;
  // Negative along a reversed axis, like ScaleWidth and ScaleHeight.
  double childWidth(const QWidget* child) const;
  double childHeight(const QWidget* child) const;

  void Refresh() { update(); }
  // The drawing that made the picture, run again once the events in hand are done whenever
  // the picture changes size, so a chart fills its new size. Cls forgets it: whatever draws
  // next sets its own.
  void setRedraw(std::function<void()> draw);
  const QImage& image();
  bool SavePicture(const QString& path);

  // Pixel-level calls in the device's own terms (pixels, y down, no antialiasing), whatever
  // the user scale. The pie and arc run counter-clockwise on the screen from the rim point
  // `from` to `to` on the ellipse of `box` (its right and bottom edges excluded); equal points
  // give the whole turn. `hatched` fills with a diagonal cross of the colour instead of solid.
  void pixelPie(const QRect& box, QPoint from, QPoint to, long colour, bool hatched = false);
  void pixelArc(const QRect& box, QPoint from, QPoint to, long colour);
  void pixelLine(QPoint from, QPoint to, long colour);
  // Even-odd filled polygon without an outline.
  void pixelFillPolygon(const std::vector<QPoint>& corners, long colour);
  long pixel(int x, int y);
  int pixelWidth() const { return std::max(1, width()); }
  int pixelHeight() const { return std::max(1, height()); }

  // Conversions between user units and pixels of the picture.
  QPointF toPixels(double x, double y) const;
  QPointF toUser(const QPointF& pixel) const;

 signals:
  // Button: 1 left, 2 right, 4 middle; shift: 1 Shift, 2 Ctrl, 4 Alt; position in user units.
  void MouseDown(int button, int shift, double x, double y);
  void MouseMove(int button, int shift, double x, double y);
  void MouseUp(int button, int shift, double x, double y);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void ensureImage();
  void beginPainter(class QPainter& painter);
  void applyFill(class QPainter& painter) const;
  QRectF pixelBox(double x1, double y1, double x2, double y2) const;
  void checkScale(double width, double height) const;
  void runRedraw();

  QImage image_;
  bool userScale_ = false;
  double scaleLeft_ = 0, scaleTop_ = 0, scaleWidth_ = 0, scaleHeight_ = 0;
  long backColor_ = 0xFFFFFF, foreColor_ = 0, fillColor_ = 0;
  int fillStyle_ = FillTransparent, drawWidth_ = 1, drawMode_ = CopyPen, drawStyle_ = StyleSolid;
  double currentX_ = 0, currentY_ = 0;
  std::function<void()> redraw_;
  std::vector<PrintedText> printed_;
  bool redrawQueued_ = false;
};
