/*
 * Draws lines, shapes and text into an image of the widget's size, which paintEvent copies to the
 * screen. Coordinates in user units pass through toPixels, and mouse positions come back through
 * toUser before they are sent as signals; the pixel methods bypass both the scale and the draw
 * mode. Drawing methods first call ensureImage and ask for a repaint once something is drawn.
 * Scale, current point, pen and fill settings last from call to call. Cls drops the redraw
 * function, so a drawing that should follow a resize must call setRedraw after Cls.
 */
#include "platform/PictureBox.h"

#include "platform/SaveFile.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr double kPi = 3.14159265358979323846;
// Pixel coordinates are kept within this range so that far-off user coordinates neither
// overflow the rasteriser nor take it long.
constexpr double kFar = 1.0e6;

double clampFar(double v) {
  // std::clamp would hand NaN on, and NaN has no integer value for the callers that convert the
  // result.
  if (std::isnan(v)) return 0;
  return std::clamp(v, -kFar, kFar);
}

// Cuts the segment to the square of +-kFar (Liang-Barsky), so its slope survives clamping.
bool clipFar(QPointF& a, QPointF& b) {
  // t0 and t1 mark the part of the segment that is kept. From (0, 0) to (4e6, 2e6) the right edge
  // gives r = 1e6 / 4e6 = 0.25, so the end becomes (1e6, 5e5) and the slope stays 1/2; clamping
  // the coordinates one by one would give (1e6, 1e6).
  double t0 = 0, t1 = 1;
  const double dx = b.x() - a.x(), dy = b.y() - a.y();
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x() + kFar, kFar - a.x(), a.y() + kFar, kFar - a.y()};
  for (int i = 0; i < 4; ++i) {
    if (!std::isfinite(p[i]) || !std::isfinite(q[i])) return false;
    // The segment runs parallel to this edge: it is either outside altogether or not cut here, and
    // dividing by zero is avoided.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
    } else {
      const double r = q[i] / p[i];
      // A negative p means the segment enters across this edge and moves the start; a positive one
      // means it leaves and moves the end. Once the two would cross, nothing is inside.
      if (p[i] < 0) {
        if (r > t1) return false;
        t0 = std::max(t0, r);
      } else {
        if (r < t0) return false;
        t1 = std::min(t1, r);
      }
    }
  }
  // Both new ends are reckoned from the old start, which the next line overwrites.
  const QPointF start = a;
  a = QPointF(start.x() + t0 * dx, start.y() + t0 * dy);
  b = QPointF(start.x() + t1 * dx, start.y() + t1 * dy);
  return true;
}

}  // namespace

// Red sits in the lowest byte: (255, 128, 0) gives 255 + 128 * 256 = 33023, or 0x0080FF.
long RGB(int red, int green, int blue) {
  red = std::clamp(red, 0, 255);
  green = std::clamp(green, 0, 255);
  blue = std::clamp(blue, 0, 255);
  return static_cast<long>(red) | (static_cast<long>(green) << 8) | (static_cast<long>(blue) << 16);
}

long QBColor(int index) {
  // The entries have blue in the high byte too, so 0x800000 at index 1 is dark blue and 0x000080
  // at index 4 dark red.
  static const long palette[16] = {
      0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
      0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  if (index < 0 || index > 15) return 0;
  return palette[index];
}

QColor colourFromPacked(long colour) {
  // A system colour held as a signed 32-bit number arrives negative, -2147483643 for 0x80000005.
  // Its low byte is 5 either way, so both forms reach the same case.
  if (colour < 0 || colour > 0xFFFFFF) {
    // System colours (0x800000nn): only the few the windows use are told apart.
    switch (colour & 0xFF) {
      case 0x05: return QColor(255, 255, 255);  // window background
      case 0x0F: return QColor(240, 240, 240);  // button face
      default: return QColor(0, 0, 0);
    }
  }
  return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

long packedFromColour(const QColor& colour) { return RGB(colour.red(), colour.green(), colour.blue()); }

// Tracking makes move events arrive with no button held. The opaque attribute spares Qt erasing
// the background, which holds because paintEvent covers the whole widget with the image.
PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

// toPixels divides by the width and the height, so a zero or non-finite one is refused by
// throwing.
void PictureBox::checkScale(double width, double height) const {
  if (!std::isfinite(width) || !std::isfinite(height) || width == 0 || height == 0)
    throw PictureBoxError("Invalid property value: the picture's scale has no width or height");
}

void PictureBox::Scale(double x1, double y1, double x2, double y2) {
  if (!std::isfinite(x1) || !std::isfinite(y1)) checkScale(NAN, NAN);
  // The check comes before the first assignment, so a refused scale leaves the former one in
  // force. A negative extent is allowed and turns the axis round: with y from 100 at the top to 0
  // at the bottom the height is -100, and y = 25 falls at (25 - 100) / -100 = 0.75 of the way
  // down.
  checkScale(x2 - x1, y2 - y1);
  scaleLeft_ = x1;
  scaleTop_ = y1;
  scaleWidth_ = x2 - x1;
  scaleHeight_ = y2 - y1;
  userScale_ = true;
}

// The stored width and height are left unused from here on: ScaleWidth and ScaleHeight follow the
// widget, so one unit stays one pixel after a resize.
void PictureBox::ScalePixels() {
  userScale_ = false;
  scaleLeft_ = scaleTop_ = 0;
}

double PictureBox::ScaleWidth() const { return userScale_ ? scaleWidth_ : std::max(1, width()); }
double PictureBox::ScaleHeight() const { return userScale_ ? scaleHeight_ : std::max(1, height()); }

// Shifts the visible range and keeps its width: 0..10 moved to 5 becomes 5..15. As it goes through
// Scale, a pixel scale turns into a user scale fixed at the present size, and later resizes
// stretch it. The three setters below do the same.
void PictureBox::setScaleLeft(double v) {
  if (!std::isfinite(v)) checkScale(NAN, NAN);
  Scale(v, scaleTop_, v + ScaleWidth(), scaleTop_ + ScaleHeight());
}

void PictureBox::setScaleTop(double v) {
  if (!std::isfinite(v)) checkScale(NAN, NAN);
  Scale(scaleLeft_, v, scaleLeft_ + ScaleWidth(), v + ScaleHeight());
}

void PictureBox::setScaleWidth(double v) {
  // The 1 is a valid dummy for the side that is not being set.
  checkScale(v, 1);
  Scale(scaleLeft_, scaleTop_, scaleLeft_ + v, scaleTop_ + ScaleHeight());
}

void PictureBox::setScaleHeight(double v) {
  checkScale(1, v);
  Scale(scaleLeft_, scaleTop_, scaleLeft_ + ScaleWidth(), scaleTop_ + v);
}

// Changing the colour wipes the picture, the printed records and the redraw function, so it
// belongs before the drawing.
void PictureBox::setBackColor(long colour) {
  backColor_ = colour;
  Cls();
}

void PictureBox::setDrawWidth(int width) { drawWidth_ = std::clamp(width, 1, 32767); }

// Qt gives -1 when the font's size was set in pixels.
double PictureBox::FontSize() const { return font().pointSizeF(); }

void PictureBox::setFontSize(double points) {
  QFont f = font();
  if (points > 0 && std::isfinite(points)) f.setPointSizeF(points);
  setFont(f);
}

bool PictureBox::FontBold() const { return font().bold(); }

void PictureBox::setFontBold(bool bold) {
  QFont f = font();
  f.setBold(bold);
  setFont(f);
}

// Keeps the image at the widget's size, at least 1 by 1 so that a painter can open on it. After a
// resize the old picture stays unscaled in the top left corner: growth shows the back colour, and
// shrinking cuts off the rest for good.
void PictureBox::ensureImage() {
  const QSize want(std::max(1, width()), std::max(1, height()));
  if (image_.size() == want) return;
  QImage fresh(want, QImage::Format_RGB32);
  // Same resolution as the widget, so text measured on the widget matches text drawn here.
  fresh.setDotsPerMeterX(qRound(logicalDpiX() / 0.0254));
  // At 96 dots per inch this is 96 / 0.0254 = 3779.5, rounded to 3780 dots per metre.
  fresh.setDotsPerMeterY(qRound(logicalDpiY() / 0.0254));
  fresh.fill(colourFromPacked(backColor_));
  if (!image_.isNull()) {
    QPainter p(&fresh);
    p.drawImage(0, 0, image_);
  }
  image_ = fresh;
}

const QImage& PictureBox::image() {
  ensureImage();
  return image_;
}

bool PictureBox::SavePicture(const QString& path) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  // The picture is encoded in memory first, so a failed encoding returns false before the file at
  // the path is touched.
  return image().save(&buffer, "PNG") && saveWholeFile(path, png);
}

// With a scale of 0..10 on 200 pixels, x = 2.5 lands on pixel 50. The result is neither rounded
// nor limited and may be non-finite; the callers see to that.
QPointF PictureBox::toPixels(double x, double y) const {
  const double w = std::max(1, width()), h = std::max(1, height());
  return QPointF((x - scaleLeft_) / ScaleWidth() * w, (y - scaleTop_) / ScaleHeight() * h);
}

QPointF PictureBox::toUser(const QPointF& pixel) const {
  const double w = std::max(1, width()), h = std::max(1, height());
  return QPointF(scaleLeft_ + pixel.x() * ScaleWidth() / w, scaleTop_ + pixel.y() * ScaleHeight() / h);
}

// The position is converted once and not remembered, so after a new scale or a resize the child
// stays on its old pixel until it is placed again.
void PictureBox::placeChild(QWidget* child, double left, double top) {
  if (!child) return;
  if (child->parentWidget() != this) {
    // setParent hides a widget, so its state is put back afterwards. isHidden is asked rather than
    // isVisible, because a child of a window not yet shown is invisible without having been
    // hidden.
    const bool hidden = child->isHidden();
    child->setParent(this);
    child->setVisible(!hidden);
  }
  const QPointF p = toPixels(left, top);
  // A legend dragged far off the chart is still placed, only not beyond what a widget can hold.
  child->move(static_cast<int>(std::lround(clampFar(p.x()))), static_cast<int>(std::lround(clampFar(p.y()))));
}

// Read back from whole pixels, so it can differ a little from what was placed: on 0..10 over 200
// pixels, 2.52 goes to pixel 50 and returns as 2.5.
double PictureBox::childLeft(const QWidget* child) const { return toUser(QPointF(child->x(), 0)).x(); }
double PictureBox::childTop(const QWidget* child) const { return toUser(QPointF(0, child->y())).y(); }

// A size is scaled without the origin. It comes out negative when the scale runs backwards, as
// does childHeight.
double PictureBox::childWidth(const QWidget* child) const {
  return child->width() * ScaleWidth() / std::max(1, width());
}

double PictureBox::childHeight(const QWidget* child) const {
  return child->height() * ScaleHeight() / std::max(1, height());
}

void PictureBox::beginPainter(QPainter& painter) {
  painter.setRenderHint(QPainter::Antialiasing, false);
  // Inverting or XOR drawing is undone by drawing the same thing again, which needs pixels that
  // are either fully drawn or left alone; smoothed text is therefore kept to the plain mode.
  painter.setRenderHint(QPainter::TextAntialiasing, drawMode_ == CopyPen);
  if (drawMode_ == Invert)
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
  else if (drawMode_ == XorPen)
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
}

void PictureBox::applyFill(QPainter& painter) const {
  Qt::BrushStyle style = Qt::NoBrush;
  switch (fillStyle_) {
    case FillSolid: style = Qt::SolidPattern; break;
    case FillHorizontal: style = Qt::HorPattern; break;
    case FillVertical: style = Qt::VerPattern; break;
    case FillUpwardDiagonal: style = Qt::BDiagPattern; break;
    case FillDownwardDiagonal: style = Qt::FDiagPattern; break;
    case FillCross: style = Qt::CrossPattern; break;
    case FillDiagonalCross: style = Qt::DiagCrossPattern; break;
    default: style = Qt::NoBrush; break;
  }
  painter.setBrush(style == Qt::NoBrush ? QBrush() : QBrush(colourFromPacked(fillColor_), style));
  // The gaps of a hatch leave what is already drawn showing through.
  painter.setBackgroundMode(Qt::TransparentMode);
}

static QPen makePen(long colour, int width, int style) {
  QPen pen(colourFromPacked(colour));
  pen.setWidth(width);
  pen.setCapStyle(width > 1 ? Qt::RoundCap : Qt::SquareCap);
  pen.setJoinStyle(Qt::RoundJoin);
  // Broken lines exist only at width 1, as in the classic control.
  if (width == 1) {
    switch (style) {
      case PictureBox::StyleDash: pen.setStyle(Qt::DashLine); break;
      case PictureBox::StyleDot: pen.setStyle(Qt::DotLine); break;
      case PictureBox::StyleDashDot: pen.setStyle(Qt::DashDotLine); break;
      case PictureBox::StyleDashDotDot: pen.setStyle(Qt::DashDotDotLine); break;
      default: break;
    }
  }
  // Outside the width test, so an invisible pen holds at widths above 1 as well, where the broken
  // styles are ignored.
  if (style == PictureBox::StyleInvisible) pen.setStyle(Qt::NoPen);
  return pen;
}

// The corners may come in either order and the scale may run backwards, as they are sorted in
// pixels. Corners at 2.3 and 5.9 give left 2, right 5 and a width of 4, covering pixels 2 to 5.
QRectF PictureBox::pixelBox(double x1, double y1, double x2, double y2) const {
  const QPointF a = toPixels(x1, y1), b = toPixels(x2, y2);
  const double left = std::floor(clampFar(std::min(a.x(), b.x())));
  const double right = std::floor(clampFar(std::max(a.x(), b.x())));
  const double top = std::floor(clampFar(std::min(a.y(), b.y())));
  const double bottom = std::floor(clampFar(std::max(a.y(), b.y())));
  // Both corners belong to the box.
  return QRectF(left, top, right - left + 1, bottom - top + 1);
}

// Forgets the redraw function so that a resize does not bring back a cleared drawing, and the
// printed records because their text is gone. The current point returns to the scale's top left
// corner.
void PictureBox::Cls() {
  redraw_ = nullptr;
  ensureImage();
  image_.fill(colourFromPacked(backColor_));
  printed_.clear();
  currentX_ = scaleLeft_;
  currentY_ = scaleTop_;
  update();
}

void PictureBox::Line(double x1, double y1, double x2, double y2, long colour, BoxForm form) {
  ensureImage();
  if (colour == UseForeColor) colour = foreColor_;
  // The current point moves even if the segment turns out to lie wholly outside, so a chain of
  // LineTo calls goes on from the right place.
  currentX_ = x2;
  currentY_ = y2;
  QPainter painter(&image_);
  beginPainter(painter);
  if (form == NoBox) {
    QPointF a = toPixels(x1, y1), b = toPixels(x2, y2);
    if (!clipFar(a, b)) return;
    painter.setPen(makePen(colour, drawWidth_, drawStyle_));
    // Aliased drawing puts a whole-number coordinate on that pixel; rounding keeps lines and
    // boxes drawn from the same values on the same pixels.
    painter.drawLine(QPointF(std::floor(a.x()), std::floor(a.y())), QPointF(std::floor(b.x()), std::floor(b.y())));
  } else {
    const QRectF box = pixelBox(x1, y1, x2, y2);
    if (form == FilledBox) {
      // A filled box takes the line colour; the fill colour and style apply to the outlined form
      // alone.
      painter.fillRect(box, colourFromPacked(colour));
    } else {
      // Inside and outline are drawn separately because they need different rectangles: without a
      // pen the box covers its own width, while a one-pixel pen reaches one pixel further right
      // and down. For pixels 2 to 5 the fill is 4 wide and the outline 3.
      if (fillStyle_ != FillTransparent) {
        painter.setPen(Qt::NoPen);
        applyFill(painter);
        painter.drawRect(box);
      }
      painter.setPen(makePen(colour, drawWidth_, drawStyle_));
      painter.setBrush(Qt::NoBrush);
      painter.drawRect(box.adjusted(0, 0, -1, -1));
    }
  }
  update();
}

// Starts wherever the last Line, PSet, Circle or Print left the current point.
void PictureBox::LineTo(double x2, double y2, long colour) { Line(currentX_, currentY_, x2, y2, colour); }

void PictureBox::PSet(double x, double y, long colour) {
  ensureImage();
  if (colour == UseForeColor) colour = foreColor_;
  currentX_ = x;
  currentY_ = y;
  const QPointF p = toPixels(x, y);
  // Must come before clampFar, which would turn NaN into a visible dot at pixel 0.
  if (!std::isfinite(p.x()) || !std::isfinite(p.y())) return;
  const double px = std::floor(clampFar(p.x())), py = std::floor(clampFar(p.y()));
  QPainter painter(&image_);
  beginPainter(painter);
  if (drawWidth_ <= 1) {
    painter.fillRect(QRectF(px, py, 1, 1), colourFromPacked(colour));
  } else {
    painter.setPen(Qt::NoPen);
    painter.setBrush(colourFromPacked(colour));
    // The disc is centred on the middle of the pixel, hence the 0.5; a draw width of 5 gives a
    // radius of 2.5.
    const double r = drawWidth_ / 2.0;
    painter.drawEllipse(QPointF(px + 0.5, py + 0.5), r, r);
  }
  update();
}

long PictureBox::Point(double x, double y) {
  ensureImage();
  const QPointF p = toPixels(x, y);
  if (!std::isfinite(p.x()) || !std::isfinite(p.y())) return -1;
  // Rounding down puts -0.5 at -1, outside the picture, where a plain cast would make it 0. The
  // bounds are tested on doubles because a far coordinate may not fit an int.
  const double px = std::floor(p.x()), py = std::floor(p.y());
  if (px < 0 || py < 0 || px >= image_.width() || py >= image_.height()) return -1;
  return packedFromColour(image_.pixelColor(static_cast<int>(px), static_cast<int>(py)));
}

void PictureBox::Circle(double x, double y, double radius, long colour) {
  // NaN for both angles stands for a full circle.
  Circle(x, y, radius, colour, NAN, NAN, 1.0);
}

void PictureBox::Circle(double x, double y, double radius, long colour, double start, double end, double aspect) {
  ensureImage();
  if (colour == UseForeColor) colour = foreColor_;
  currentX_ = x;
  currentY_ = y;
  const QPointF c = toPixels(x, y);
  // The radius counts in horizontal units for both directions, so a circle stays round when the
  // two scales differ. On 0..10 over 200 pixels a radius of 2 is 40 pixels. The longer axis keeps
  // it: aspect 0.5 gives 40 by 20, aspect 2 gives 20 by 40.
  const double unitX = std::abs(std::max(1, width()) / ScaleWidth());
  if (!std::isfinite(aspect) || aspect <= 0) aspect = 1.0;
  double rx = std::abs(radius) * unitX, ry = rx;
  if (aspect <= 1)
    ry = rx * aspect;
  else
    rx = ry / aspect;
  if (!std::isfinite(c.x()) || !std::isfinite(c.y()) || !std::isfinite(rx) || !std::isfinite(ry)) return;
  // Too large or too far is left out rather than clamped, as clamping would change the shape.
  if (std::abs(c.x()) > kFar || std::abs(c.y()) > kFar || rx > kFar || ry > kFar) return;
  const QRectF bounds(c.x() - rx, c.y() - ry, 2 * rx, 2 * ry);

  QPainter painter(&image_);
  beginPainter(painter);
  painter.setPen(makePen(colour, drawWidth_, drawStyle_));
  const bool arc = std::isfinite(start) || std::isfinite(end);
  if (!arc) {
    applyFill(painter);
    painter.drawEllipse(bounds);
    update();
    return;
  }
  if (!std::isfinite(start)) start = 0;
  if (!std::isfinite(end)) end = 2 * kPi;
  // The sign is a flag for a line to the centre and the magnitude is the angle. Zero cannot carry
  // it, but -2 pi can: it is reduced to 0 after the flag is read.
  const bool radiusAtStart = start < 0, radiusAtEnd = end < 0;
  double a0 = std::fmod(std::abs(start), 2 * kPi), a1 = std::fmod(std::abs(end), 2 * kPi);
  double span = a1 - a0;
  // From 3/2 pi to 1/2 pi the difference is -pi, which becomes a half turn of 180 * 16 = 2880
  // units. Equal angles make a full turn, and so does a missing end with a start of 0.
  if (span <= 0) span += 2 * kPi;
  const int qStart = static_cast<int>(std::lround(a0 * 180 / kPi * 16));
  const int qSpan = static_cast<int>(std::lround(span * 180 / kPi * 16));
  // Two radii close the figure, so it can be filled; an open arc gets no fill and at most one
  // spoke.
  if (radiusAtStart && radiusAtEnd) {
    applyFill(painter);
    painter.drawPie(bounds, qStart, qSpan);
  } else {
    painter.setBrush(Qt::NoBrush);
    painter.drawArc(bounds, qStart, qSpan);
    auto spoke = [&](double angle) {
      // Screen y grows downwards, so a counter-clockwise angle takes minus its sine.
      painter.drawLine(c, QPointF(c.x() + rx * std::cos(angle), c.y() - ry * std::sin(angle)));
    };
    if (radiusAtStart) spoke(a0);
    if (radiusAtEnd) spoke(a1);
  }
  update();
}

// Leaves the current point where it was and, unlike Line, limits the corners one by one. Drawn in
// the fore colour and closed back to the first point.
void PictureBox::Polygon(const std::vector<QPointF>& points) {
  ensureImage();
  if (points.size() < 2) return;
  QPolygonF poly;
  for (const QPointF& u : points) {
    const QPointF p = toPixels(u.x(), u.y());
    poly << QPointF(std::floor(clampFar(p.x())), std::floor(clampFar(p.y())));
  }
  QPainter painter(&image_);
  beginPainter(painter);
  painter.setPen(makePen(foreColor_, drawWidth_, drawStyle_));
  applyFill(painter);
  painter.drawPolygon(poly);
  update();
}

namespace {
// Qt angle (degrees counter-clockwise, y up) of a point seen from the box's centre.
double screenAngle(const QRect& box, QPoint p) {
  const double cx = box.left() + box.width() / 2.0, cy = box.top() + box.height() / 2.0;
  const double a = std::atan2(-(p.y() - cy), p.x() - cx) * 180.0 / kPi;
  // atan2 gives -180 to 180, so a point straight below the centre comes out as -90 and becomes
  // 270.
  return a < 0 ? a + 360.0 : a;
}
// Start and span in sixteenths of a degree from `from` counter-clockwise to `to`.
std::pair<int, int> qtSweep(const QRect& box, QPoint from, QPoint to) {
  const double a0 = screenAngle(box, from), a1 = screenAngle(box, to);
  double span = a1 - a0;
  // From 270 to 0 degrees the difference is -270, which becomes 90: start 4320, span 1440. Points
  // in the same direction from the centre make a full turn even if they differ.
  if (span <= 0) span += 360.0;
  if (from == to) span = 360.0;
  return {static_cast<int>(std::lround(a0 * 16)), static_cast<int>(std::lround(span * 16))};
}
}  // namespace

// The two points give directions from the box's centre and need not lie on the ellipse. A full
// turn is drawn as an ellipse, without a seam along a radius.
void PictureBox::pixelPie(const QRect& box, QPoint from, QPoint to, long colour, bool hatched) {
  ensureImage();
  QPainter painter(&image_);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QBrush(colourFromPacked(colour), hatched ? Qt::DiagCrossPattern : Qt::SolidPattern));
  const auto [start, span] = qtSweep(box, from, to);
  // Filled without a pen, Qt covers the box less its right and bottom edges, as GDI does.
  if (span >= 360 * 16) painter.drawEllipse(box);
  else painter.drawPie(box, start, span);
  update();
}

void PictureBox::pixelArc(const QRect& box, QPoint from, QPoint to, long colour) {
  ensureImage();
  QPainter painter(&image_);
  painter.setRenderHint(QPainter::Antialiasing, false);
  // Width 0 is Qt's cosmetic pen, one pixel wide whatever the transformation.
  painter.setPen(QPen(colourFromPacked(colour), 0));
  const auto [start, span] = qtSweep(box, from, to);
  // A one-pixel pen runs along the box less its right and bottom edges.
  painter.drawArc(box.adjusted(0, 0, -1, -1), start, span);
  update();
}

void PictureBox::pixelLine(QPoint from, QPoint to, long colour) {
  ensureImage();
  QPainter painter(&image_);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(QPen(colourFromPacked(colour), 0));
  painter.drawLine(from, to);
  update();
}

void PictureBox::pixelFillPolygon(const std::vector<QPoint>& corners, long colour) {
  ensureImage();
  if (corners.size() < 3) return;
  QPainter painter(&image_);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(Qt::NoPen);
  painter.setBrush(colourFromPacked(colour));
  // With the odd-even rule, areas that a self-crossing outline encloses twice stay empty.
  painter.drawPolygon(corners.data(), static_cast<int>(corners.size()), Qt::OddEvenFill);
  update();
}

long PictureBox::pixel(int x, int y) {
  ensureImage();
  if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) return -1;
  return packedFromColour(image_.pixelColor(x, y));
}

void PictureBox::Print(const QString& text, bool newLine) {
  ensureImage();
  const QPointF p = toPixels(currentX_, currentY_);
  if (std::isfinite(p.x()) && std::isfinite(p.y()) && std::abs(p.x()) < kFar && std::abs(p.y()) < kFar) {
    QPainter painter(&image_);
    beginPainter(painter);
    QFont f = font();
    if (drawMode_ != CopyPen) f.setStyleStrategy(QFont::NoAntialias);
    painter.setFont(f);
    painter.setPen(colourFromPacked(foreColor_));
    const QFontMetricsF metrics(f, &image_);
    // The current point is the text's top left corner, while drawText wants the baseline, so the
    // ascent is added.
    painter.drawText(QPointF(p.x(), p.y() + metrics.ascent()), text);
    // The record holds pixels, not user units, so a later change of scale does not alter it.
    printed_.push_back({text, QRectF(p.x(), p.y(), metrics.horizontalAdvance(text), metrics.height())});
  }
  if (newLine) {
    // The point advances even when the text was too far off to be drawn. If y runs upwards,
    // TextHeight is negative and the next line still falls lower on the screen.
    currentY_ += TextHeight(text);
    currentX_ = scaleLeft_;
  } else {
    currentX_ += TextWidth(text);
  }
  update();
}

double PictureBox::TextWidth(const QString& text) const {
  const QFontMetricsF metrics(font(), this);
  return metrics.horizontalAdvance(text) * ScaleWidth() / std::max(1, width());
}

double PictureBox::TextHeight(const QString& text) const {
  const QFontMetricsF metrics(font(), this);
  // An empty text counts as one line, so printing it with a new line still moves down.
  const int lines = std::max<qsizetype>(1, text.count(QLatin1Char('\n')) + 1);
  return metrics.height() * lines * ScaleHeight() / std::max(1, height());
}

void PictureBox::paintEvent(QPaintEvent*) {
  ensureImage();
  QPainter painter(this);
  painter.drawImage(0, 0, image_);
}

void PictureBox::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ensureImage();
  // A window lays out many controls in one go: the chart is drawn once, at the last size.
  if (redraw_ && !redrawQueued_) {
    redrawQueued_ = true;
    // Runs after the pending events, and the flag above folds further resizes until then into this
    // one call. With this object as the context, Qt drops the call if the widget is destroyed
    // first.
    QMetaObject::invokeMethod(this, [this] { runRedraw(); }, Qt::QueuedConnection);
  }
}

void PictureBox::setRedraw(std::function<void()> draw) { redraw_ = std::move(draw); }

void PictureBox::runRedraw() {
  // Cleared before the drawing, so a resize during it can queue another run. The function may be
  // gone by now, as Cls can come between the queueing and this call.
  redrawQueued_ = false;
  if (!redraw_) return;
  // The drawing starts with Cls, which drops redraw_ while it runs.
  const std::function<void()> draw = redraw_;
  draw();
}

// The codes add up: left and right held together during a move give 3. Press and release pass just
// the button that changed.
static int buttonCode(Qt::MouseButtons buttons) {
  int code = 0;
  if (buttons & Qt::LeftButton) code |= 1;
  if (buttons & Qt::RightButton) code |= 2;
  if (buttons & Qt::MiddleButton) code |= 4;
  return code;
}

static int shiftCode(Qt::KeyboardModifiers mods) {
  int code = 0;
  if (mods & Qt::ShiftModifier) code |= 1;
  if (mods & Qt::ControlModifier) code |= 2;
  if (mods & Qt::AltModifier) code |= 4;
  return code;
}

// QWidget's own handler is not called; it would ignore the event and let it pass to the parent.
void PictureBox::mousePressEvent(QMouseEvent* event) {
  const QPointF u = toUser(event->position());
  emit MouseDown(buttonCode(event->button()), shiftCode(event->modifiers()), u.x(), u.y());
}

void PictureBox::mouseMoveEvent(QMouseEvent* event) {
  const QPointF u = toUser(event->position());
  emit MouseMove(buttonCode(event->buttons()), shiftCode(event->modifiers()), u.x(), u.y());
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
  const QPointF u = toUser(event->position());
  emit MouseUp(buttonCode(event->button()), shiftCode(event->modifiers()), u.x(), u.y());
}
