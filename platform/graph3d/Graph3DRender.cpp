/*
 * Draws a graph into an image and reports where its parts land. renderToImage makes a white image
 * and hands it to render3D or render2D, which resolve the plots' source paths through the Group
 * and paint in layers: lines and surfaces with QPainter, then markers written straight into the
 * pixels, then captions. In 3D a point passes from plot to graph space, through BoxMap into a box
 * around the origin, and through a View to pixels. projectPoint and scenePlaces use the same
 * fittedView as the drawing, so their positions agree with the picture.
 */
#include "platform/graph3d/Graph3DRender.h"

#include <QPainter>
#include <QFontMetricsF>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <numeric>

namespace graph3d {
namespace {

// The full angle seen across the smaller image side; makeView halves it.
constexpr double kFieldOfViewDegrees = 34.0;
// Points closer to the eye than this, or behind it, are not projected, which keeps the division by
// depth away from zero and negative values.
constexpr double kNearDepth = 0.05;

using Vec3 = std::array<double, 3>;

Vec3 sub(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec3 cross(const Vec3& a, const Vec3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
Vec3 normalised(const Vec3& v) {
  const double n = std::sqrt(dot(v, v));
  // A zero vector comes back unchanged instead of as NaN.
  return n > 0 ? Vec3{v[0] / n, v[1] / n, v[2] / n} : v;
}

// The aspect ratio scaled so that its largest element is 1: the box's half-extents.
Vec3 halfExtents(const Graph& g) {
  Vec3 a = g.aspectRatio;
  double m = 0;
  for (double& v : a) {
    // Signs are dropped and zeros count as 1, so the division below always has a positive maximum:
    // {2, 1, 0} becomes {1, 0.5, 0.5}.
    v = std::abs(v) > 0 ? std::abs(v) : 1;
    m = std::max(m, v);
  }
  for (double& v : a) v /= m;
  return a;
}

// Graph space to the box: the transform maps origin..origin+size onto -h..h.
struct BoxMap {
  Vec3 origin, size, half;
  Vec3 operator()(const Vec3& p) const {
    Vec3 b;
    for (int k = 0; k < 3; ++k) {
      // A zero size counts as 1 to avoid dividing by it. With origin -1, size 2 and half-extent 1,
      // the value -1 maps to -1 and 0 maps to 0. Values beyond the range land outside the box;
      // they are not clipped.
      const double s = size[k] != 0 ? size[k] : 1;
      b[k] = ((p[k] - origin[k]) / s * 2 - 1) * half[k];
    }
    return b;
  }
};

BoxMap boxMap(const Graph& g) {
  BoxMap m;
  for (int k = 0; k < 3; ++k) {
    m.origin[k] = g.transform.axes[k].origin;
    m.size[k] = g.transform.axes[k].size;
  }
  m.half = halfExtents(g);
  return m;
}

// A plot's own transform places its data inside its position box of graph space.
Vec3 plotToGraph(const Plot& p, const Vec3& v) {
  // An inheriting plot takes its data as graph coordinates directly, and its position box has no
  // effect.
  if (p.transform.inherit) return v;
  Vec3 out;
  for (int k = 0; k < 3; ++k) {
    const double s = p.transform.axes[k].size != 0 ? p.transform.axes[k].size : 1;
    out[k] = p.position.origin[k] + (v[k] - p.transform.axes[k].origin) / s * p.position.size[k];
  }
  return out;
}

// An eye with three perpendicular unit axes, plus the focal length and image centre in pixels.
struct View {
  Vec3 eye, right, up, forward;
  double focal, cx, cy;
  // Depth is measured along the viewing direction, not as straight distance. When this returns
  // false, x and y have not been written, so callers must test the result before using them.
  bool project(const Vec3& b, double& x, double& y, double& depth) const {
    const Vec3 d = sub(b, eye);
    depth = dot(d, forward);
    if (depth < kNearDepth) return false;
    x = cx + focal * dot(d, right) / depth;
    // Image rows grow downwards, so up is subtracted.
    y = cy - focal * dot(d, up) / depth;
    return true;
  }
};

View makeView(const Camera& camera, int width, int height) {
  View v;
  v.eye = camera.viewpoint;
  if (dot(v.eye, v.eye) < 1e-12) v.eye = {0, 0, 1e-3};  // an eye on the target still looks somewhere
  v.forward = normalised(sub({0, 0, 0}, v.eye));
  Vec3 r = cross(v.forward, {0, 0, 1});
  // Looking along z makes the cross product with the z axis vanish. Crossing with y instead puts
  // +x to the right and +y up when seen from above.
  if (dot(r, r) < 1e-12) r = cross(v.forward, {0, 1, 0});  // looking straight down or up
  v.right = normalised(r);
  v.up = cross(v.right, v.forward);
  // Dividing by 360 instead of 180 gives half the angle in radians. For a smaller side of 300
  // pixels the focal length is 150 / tan(17 degrees), about 491.
  v.focal = std::min(width, height) / 2.0 / std::tan(kFieldOfViewDegrees * M_PI / 360.0);
  v.cx = width / 2.0;
  v.cy = height / 2.0;
  return v;
}

// Measuring and drawing share this size; if they differed, caption text would no longer fit the
// boxes computed for it.
constexpr int kCaptionPixels = 12;

// The box's eight corners in box coordinates.
std::array<Vec3, 8> boxCorners(const Vec3& half) {
  std::array<Vec3, 8> c;
  // Bits 0, 1 and 2 of the index choose the sign on x, y and z, so corner 5 is (+, -, +).
  for (int i = 0; i < 8; ++i) c[i] = {(i & 1 ? 1 : -1) * half[0], (i & 2 ? 1 : -1) * half[1], (i & 4 ? 1 : -1) * half[2]};
  return c;
}

// Room kept free around the box for the captions that stand outside it.
double captionMargin() {
  QFont font;
  font.setPixelSize(kCaptionPixels);
  return QFontMetricsF(font).height() + 8;
}

// The camera's view with its focal length shortened, when need be, so that the whole box
// stands inside the image, with room around it for the captions when it has any (without,
// the box may touch the image's edge). The origin stays at the image centre, so the zoom
// changes smoothly as the eye moves round; a box that fits keeps its size.
View fittedView(const Graph& g, const Camera& camera, int width, int height) {
  View v = makeView(camera, width, height);
  const bool captioned = std::any_of(g.captions().begin(), g.captions().end(),
                                     [](const auto& c) { return !c->text.isEmpty(); });
  // The margin is capped at a quarter of the smaller side, so a small image still leaves room for
  // the box. In a 40 x 40 image it is at most 10 pixels.
  const double margin = captioned ? std::min(captionMargin(), std::min(width, height) / 4.0) : 0.0;
  const double roomX = width / 2.0 - margin, roomY = height / 2.0 - margin;
  // Without room, as with a zero width, the view stays unfitted rather than getting a zero or
  // negative focal length.
  if (roomX <= 0 || roomY <= 0) return v;
  for (const Vec3& corner : boxCorners(halfExtents(g))) {
    const Vec3 d = sub(corner, v.eye);
    const double depth = dot(d, v.forward);
    if (depth < kNearDepth) continue;
    // A corner appears focal * sx pixels from the centre, so the focal length may be at most roomX
    // / sx. With 200 pixels of room and sx = 0.5 the limit is 400. The tightest corner decides.
    const double sx = std::abs(dot(d, v.right)) / depth, sy = std::abs(dot(d, v.up)) / depth;
    if (sx > 0) v.focal = std::min(v.focal, roomX / sx);
    if (sy > 0) v.focal = std::min(v.focal, roomY / sy);
  }
  return v;
}

// The box's outline on the image: the hull of its projected corners.
QPolygonF projectedBox(const View& view, const Vec3& half) {
  std::vector<QPointF> points;
  for (const Vec3& corner : boxCorners(half)) {
    double x, y, depth;
    if (view.project(corner, x, y, depth)) points.emplace_back(x, y);
  }
  // The hull scan below needs the points ordered by x, then by y.
  std::sort(points.begin(), points.end(), [](const QPointF& a, const QPointF& b) {
    return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y());
  });
  // Corners too near the eye are missing, so fewer than three points can remain; placeOutside then
  // leaves captions where they are.
  if (points.size() < 3) return QPolygonF(QList<QPointF>(points.begin(), points.end()));
  auto turn = [](const QPointF& o, const QPointF& a, const QPointF& b) {
    return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
  };
  std::vector<QPointF> hull(2 * points.size());
  size_t k = 0;
  // One pass builds one side of the hull from left to right. A point that makes no strict turn is
  // popped, which also removes points in the middle of a straight edge and duplicates.
  for (size_t i = 0; i < points.size(); ++i) {
    while (k >= 2 && turn(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
    hull[k++] = points[i];
  }
  // The way back builds the other side. The bound t keeps it from popping points of the finished
  // first side.
  for (size_t i = points.size() - 1, t = k + 1; i-- > 0;) {
    while (k >= t && turn(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
    hull[k++] = points[i];
  }
  // The walk ends on its starting point, so the repeated last point is dropped.
  hull.resize(k > 1 ? k - 1 : k);
  return QPolygonF(QList<QPointF>(hull.begin(), hull.end()));
}

QRectF captionBox(const Caption& c, const QPointF& at) {
  QFont font(c.fontFace);
  font.setPixelSize(kCaptionPixels);
  // The metrics give a rectangle relative to the text's baseline origin, so only its size matters
  // once it is centred on the target point.
  QRectF box = QFontMetricsF(font).boundingRect(c.text);
  box.adjust(-3, -2, 3, 2);
  box.moveCenter(at);
  return box;
}

// A caption's box moved out from the middle of the box's outline until it clears it (and
// so every point inside), kept within the image.
QRectF placeOutside(QRectF box, const QPolygonF& outline, const QSizeF& image) {
  if (outline.size() < 3) return box;
  const QPointF middle = outline.boundingRect().center();
  QPointF step = box.center() - middle;
  const double length = std::hypot(step.x(), step.y());
  // One step is one pixel long. A caption exactly in the middle has no direction of its own and
  // moves straight down.
  step = length > 0 ? step / length : QPointF(0, 1);
  // The test box is 2 pixels larger on each side, which leaves a small gap to the outline.
  auto clear = [&](const QRectF& r) { return !outline.intersects(QPolygonF(r.adjusted(-2, -2, 2, 2))); };
  // The step limit ends the search even if the box never gets clear.
  for (int i = 0; i < 2000 && !clear(box); ++i) box.translate(step);
  // Staying in the image takes priority over clearing the outline. The inner max keeps the clamp's
  // upper bound from falling below zero when the caption is wider than the image.
  box.moveLeft(std::clamp(box.left(), 0.0, std::max(0.0, image.width() - box.width())));
  box.moveTop(std::clamp(box.top(), 0.0, std::max(0.0, image.height() - box.height())));
  return box;
}

// A marker shape as rows of pixel spans around its centre.
struct Span {
  // Both ends of the span are inclusive and relative to the marker's centre.
  int dy, x0, x1;
};
// A filled circle of radius 2 gives five rows with widths 3, 5, 5, 5 and 3. The open circle of the
// same radius has two spans in its middle row, at -2 and at 2, because the hole splits it.
std::vector<Span> markerSpans(MarkerType type, double radius) {
  std::vector<Span> spans;
  const int reach = static_cast<int>(std::ceil(radius));
  for (int dy = -reach; dy <= reach; ++dy) {
    int start = INT32_MIN;
    // The extra column past the reach is never inside, so it closes a span still open at the row's
    // end.
    for (int dx = -reach; dx <= reach + 1; ++dx) {
      bool in = false;
      if (dx <= reach) {
        const double d = std::sqrt(double(dx * dx + dy * dy));
        if (type == AV_SQUARE_MARKER) in = true;
        else if (type == AV_CIRCLE_MARKER) in = d <= radius + 0.5 && d > radius - 1.0;
        else in = d <= radius + 0.5;
      }
      if (in && start == INT32_MIN) start = dx;
      if (!in && start != INT32_MIN) {
        spans.push_back({dy, start, dx - 1});
        start = INT32_MIN;
      }
    }
  }
  if (spans.empty()) spans.push_back({0, 0, 0});
  return spans;
}

// One marker ready to paint: image position, depth as sort key with larger values painted first,
// and shape as an index into ShapeCache::shapes.
struct Splat {
  float x, y, depth;
  uint32_t premultiplied;  // 0xAARRGGBB premultiplied
  uint16_t shape;
};

uint32_t premultiply(Rgba c) {
  const uint32_t a = static_cast<uint32_t>(alpha(c));
  // Adding 127 rounds to the nearest value. RGBA(255, 0, 0, 128) becomes 0x80800000; besides
  // scaling, the channels change from red in the low byte to the order of the image's pixels.
  auto m = [a](int v) { return (static_cast<uint32_t>(v) * a + 127) / 255; };
  return a << 24 | m(red(c)) << 16 | m(green(c)) << 8 | m(blue(c));
}

// Puts src over dst. Both must be premultiplied, since only then does the final sum stay within 8
// bits per channel and not carry into a neighbour.
inline void blend(uint32_t& dst, uint32_t src) {
  const uint32_t sa = src >> 24;
  if (sa == 255) {
    dst = src;
    return;
  }
  const uint32_t inv = 255 - sa;
  // Two channels at a time: red and blue, then alpha and green.
  uint32_t rb = (dst & 0x00ff00ff) * inv;
  // Shifting alpha and green down gives each channel 16 bits of space for the product.
  uint32_t ag = ((dst >> 8) & 0x00ff00ff) * inv;
  // Divides each channel by 255 with rounding and without a division. White under half-transparent
  // red has inv = 127: 255 * 127 = 32385, plus 128 and 126 is 32639, and the upper byte is 127.
  // The result is 0xFFFF7F7F.
  rb = ((rb + 0x00800080 + ((rb >> 8) & 0x00ff00ff)) >> 8) & 0x00ff00ff;
  // No shift back here: the wanted bytes already sit where alpha and green belong.
  ag = (ag + 0x00800080 + ((ag >> 8) & 0x00ff00ff)) & 0xff00ff00;
  dst = src + (rb | ag);
}

void drawSplats(QImage& image, std::vector<Splat>& splats, const std::vector<std::vector<Span>>& shapes) {
  // Farthest first, equal depths in plot order: one key per splat, the depth's bits made
  // to sort descending above the splat's index, so a plain sort of whole numbers does it.
  std::vector<uint64_t> keys(splats.size());
  for (uint32_t i = 0; i < splats.size(); ++i) {
    uint32_t bits;
    std::memcpy(&bits, &splats[i].depth, 4);
    // Floats ordered as unsigned numbers: flip every bit of negatives, the sign of the rest.
    bits = (bits & 0x80000000u) ? ~bits : bits | 0x80000000u;
    // The final inversion puts large depths first. Depth 2 yields 0x3FFFFFFF and depth 1 yields
    // 0x407FFFFF, so the nearer splat is painted later and lies on top. The index in the low half
    // settles ties.
    keys[i] = static_cast<uint64_t>(~bits) << 32 | i;
  }
  std::sort(keys.begin(), keys.end());
  const int w = image.width(), h = image.height();
  // Direct access relies on the 32-bit premultiplied format that renderToImage sets up. The stride
  // is counted in pixels, hence the division by 4.
  auto* bits = reinterpret_cast<uint32_t*>(image.bits());
  const qsizetype stride = image.bytesPerLine() / 4;
  for (uint64_t key : keys) {
    // The cast keeps the low 32 bits of the key, which are the splat's index.
    const Splat& s = splats[static_cast<uint32_t>(key)];
    const int cx = static_cast<int>(std::lround(s.x)), cy = static_cast<int>(std::lround(s.y));
    for (const Span& span : shapes[s.shape]) {
      const int y = cy + span.dy;
      if (y < 0 || y >= h) continue;
      // A span wholly left or right of the image ends up with x0 above x1 and paints nothing.
      const int x0 = std::max(0, cx + span.x0), x1 = std::min(w - 1, cx + span.x1);
      uint32_t* row = bits + y * stride;
      for (int x = x0; x <= x1; ++x) blend(row[x], s.premultiplied);
    }
  }
}

// Per-point colours of a plot: its colour source through its palette, or the marker colour.
std::vector<Rgba> pointColours(const Group& group, const Plot& p, size_t count) {
  // Starting from the marker colour covers points beyond the end of a shorter colour source.
  std::vector<Rgba> colours(count, p.marker.color);
  if (!p.marker.useColorSource || p.colorSource.isEmpty()) return colours;
  const std::vector<double> source = group.resolve(p.colorSource);
  std::vector<double> palette;
  if (p.colorMode == AV_INDEX) palette = group.resolve(p.colorPalette);
  for (size_t i = 0; i < count && i < source.size(); ++i) {
    if (p.colorMode == AV_INDEX) {
      const long k = std::lround(source[i]);
      // Indexes are rounded to whole numbers, and one outside the palette falls back to the marker
      // colour.
      colours[i] = k >= 0 && static_cast<size_t>(k) < palette.size() ? static_cast<Rgba>(palette[k]) : p.marker.color;
    } else {
      // A double holds each 32-bit number exactly, so packed colours survive being stored as
      // dataset values.
      colours[i] = static_cast<Rgba>(source[i]);
    }
  }
  return colours;
}

// Builds each marker shape once per drawing. Shapes are only appended, so an index handed out
// earlier stays valid.
struct ShapeCache {
  std::map<std::pair<int, long>, uint16_t> index;
  std::vector<std::vector<Span>> shapes;
  uint16_t get(MarkerType type, double radius) {
    // Radii are compared in sixteenths of a pixel: 3.6 gives key 58, and a later radius with the
    // same key reuses the first one's shape.
    const auto key = std::make_pair(static_cast<int>(type), std::lround(radius * 16));
    auto it = index.find(key);
    if (it != index.end()) return it->second;
    shapes.push_back(markerSpans(type, radius));
    const auto k = static_cast<uint16_t>(shapes.size() - 1);
    index[key] = k;
    return k;
  }
};

QColor qcolour(Rgba c) { return QColor(red(c), green(c), blue(c), alpha(c)); }

// Default colour scale of image and height plots: blue through green to red.
QColor scaleColour(double t) {
  t = std::clamp(t, 0.0, 1.0);
  // At t = 0 only blue is on, at 0.25 blue is full with green at half, at 0.5 green is full with
  // red and blue at half, and at 1 only red is left.
  const double r = std::clamp(2 * t - 0.5, 0.0, 1.0), b = std::clamp(1.5 - 2 * t, 0.0, 1.0);
  const double g = 1 - std::abs(2 * t - 1);
  return QColor::fromRgbF(float(r), float(g), float(b));
}

// The box must come from captionBox, which measures with the same font and size as used here.
void drawCaption(QPainter& painter, const Caption& c, const QRectF& box) {
  if (c.text.isEmpty()) return;
  QFont font(c.fontFace);
  font.setPixelSize(kCaptionPixels);
  painter.setFont(font);
  if (c.borderVisible) {
    painter.setPen(qcolour(c.borderColor));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box);
  }
  painter.setPen(Qt::black);
  painter.drawText(box, Qt::AlignCenter, c.text);
}

// Drawing and scenePlaces both take their caption boxes from here, so reported and painted places
// agree. The pointers refer to captions owned by the graph and last only as long as it does.
std::vector<std::pair<const Caption*, QRectF>> captionPlaces(const View& view, const Graph& g, int w, int h) {
  const BoxMap map = boxMap(g);
  const QPolygonF outline = projectedBox(view, map.half);
  std::vector<std::pair<const Caption*, QRectF>> places;
  for (const auto& c : g.captions()) {
    if (c->text.isEmpty()) continue;
    Vec3 centre;
    for (int k = 0; k < 3; ++k) centre[k] = c->position.origin[k] + c->position.size[k] / 2;
    double x, y, depth;
    // A caption whose centre is too near or behind the eye gets no place and is left out.
    if (view.project(map(centre), x, y, depth))
      places.emplace_back(c.get(), placeOutside(captionBox(*c, QPointF(x, y)), outline, QSizeF(w, h)));
  }
  return places;
}

// There is no depth buffer: the border, the surfaces, the markers and the captions are painted in
// that order. Depth sorts quads among themselves and markers among themselves, so a marker covers
// a surface even when it lies behind it.
void render3D(QImage& image, const Group& group, const Graph& g, const Camera& camera) {
  const int w = image.width(), h = image.height();
  const View view = fittedView(g, camera, w, h);
  const BoxMap map = boxMap(g);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  if (g.borderVisible) {
    painter.setPen(QPen(QColor(128, 128, 128), 1));
    const Vec3& hx = map.half;
    for (int e = 0; e < 12; ++e) {
      // The twelve edges: along axis k, at the four corners of the other two.
      const int k = e / 4, a = (e & 1) ? 1 : -1, b = (e & 2) ? 1 : -1;
      Vec3 p0{}, p1{};
      // Edge 5, for example, has k = 1, a = 1 and b = -1: it runs along y at the upper z and the
      // lower x side.
      const int o1 = (k + 1) % 3, o2 = (k + 2) % 3;
      p0[k] = -hx[k];
      p1[k] = hx[k];
      p0[o1] = p1[o1] = a * hx[o1];
      p0[o2] = p1[o2] = b * hx[o2];
      double x0, y0, d0, x1, y1, d1;
      // An edge with one end too near the eye is left out whole, not cut.
      if (view.project(p0, x0, y0, d0) && view.project(p1, x1, y1, d1)) painter.drawLine(QPointF(x0, y0), QPointF(x1, y1));
    }
  }
  // Height plots: quads of the surface in the plot's front colour, shaded by their slope,
  // far ones first; grid lines on every column and row edge that the grid spacing marks.
  struct Quad {
    QPolygonF poly;
    double depth;
    QColor colour;
    std::array<bool, 4> gridEdge;  // edges 0-1, 1-2, 2-3, 3-0 lie on a grid line
    QColor gridColour;
  };
  std::vector<Quad> quads;
  for (const auto& p : g.plots()) {
    if (!p->visible || p->kind() != AV_HEIGHTPLOT) continue;
    const QString path = !p->xySource.isEmpty() ? p->xySource : p->zSource;
    if (path.isEmpty()) continue;
    // The path is split here as in Group::resolve because the grid's extents are needed besides
    // the values.
    const qsizetype at = path.indexOf(QLatin1Char('@'));
    const QString name = path.mid(1, at < 0 ? -1 : at - 1);
    const Dataset* d = group.findDataset(name);
    if (!d || d->rank() != 2) throw Error(QStringLiteral("The height source %1 is not a rank 2 dataset").arg(path));
    const std::vector<double> z = group.resolve(path);
    // Rows (dimension 1) run along axis 2, columns (dimension 2) along axis 1.
    const int rows = d->extent(1), cols = d->extent(2);
    // The indexing below uses the dataset's full extents, so a section that selects fewer values
    // cannot be drawn and is skipped.
    if (rows < 2 || cols < 2 || z.size() != size_t(rows) * cols) continue;
    // A spacing below 1 counts as 1, which keeps the remainders below from dividing by zero.
    const int colStep = std::max(1, p->gridColumnSpacing), rowStep = std::max(1, p->gridRowSpacing);
    auto place = [&](int row, int col) {
      // Rows are the fastest dimension: with 3 rows, row 1 of column 2 is value 7. The cast makes
      // the product 64-bit where size_t is.
      return plotToGraph(*p, {double(col), double(row), z[size_t(col) * rows + row]});
    };
    for (int col = 0; col + 1 < cols; ++col)
      for (int row = 0; row + 1 < rows; ++row) {
        // The corners go round the cell, so the edges lie on row, col + 1, row + 1 and col in
        // turn, the order gridEdge follows.
        const Vec3 c[4] = {place(row, col), place(row, col + 1), place(row + 1, col + 1), place(row + 1, col)};
        Quad q;
        double depth = 0;
        bool ok = true;
        for (const Vec3& v : c) {
          double x = 0, y = 0, dd = 0;
          // After one corner fails, the others are no longer projected and the cell is dropped.
          ok = ok && view.project(map(v), x, y, dd);
          q.poly << QPointF(x, y);
          depth += dd;
        }
        if (!ok) continue;
        q.depth = depth / 4;
        // Lambert shading from a light above and behind the eye's left.
        const Vec3 n = normalised(cross(sub(map(c[2]), map(c[0])), sub(map(c[3]), map(c[1]))));
        // The absolute value shades both sides of the surface alike, and brightness stays between
        // 0.55 and 1.
        const double light = 0.55 + 0.45 * std::abs(dot(n, normalised({-0.3, -0.4, 1.0})));
        const QColor front = qcolour(p->color);
        q.colour = QColor(int(front.red() * light), int(front.green() * light), int(front.blue() * light), front.alpha());
        // With a row spacing of 2, lines fall on rows 0, 2, 4; the cell at row 1 marks its third
        // edge because row + 1 is 2. Neighbouring cells both mark a shared edge, so the fill
        // painted second does not hide half of the line.
        q.gridEdge = {p->gridVisible && row % rowStep == 0, p->gridVisible && (col + 1) % colStep == 0,
                      p->gridVisible && (row + 1) % rowStep == 0, p->gridVisible && col % colStep == 0};
        q.gridColour = QColor(40, 40, 40);
        quads.push_back(std::move(q));
      }
  }
  // Far to near by mean corner depth, so that nearer quads cover farther ones.
  std::sort(quads.begin(), quads.end(), [](const Quad& a, const Quad& b) { return a.depth > b.depth; });
  for (const Quad& q : quads) {
    // An outline in the fill colour closes the thin seams that antialiasing leaves between
    // adjoining quads.
    painter.setPen(QPen(q.colour, 0.5));
    painter.setBrush(q.colour);
    painter.drawPolygon(q.poly);
    painter.setPen(QPen(q.gridColour, 1));
    for (int e = 0; e < 4; ++e)
      if (q.gridEdge[e]) painter.drawLine(q.poly[e], q.poly[(e + 1) % 4]);
  }
  // The painter has to finish before drawSplats writes the pixels directly and before a second
  // painter opens on the same image.
  painter.end();

  std::vector<Splat> splats;
  ShapeCache shapes;
  for (const auto& p : g.plots()) {
    if (!p->visible || p->kind() != AV_XYZPLOT || !p->marker.visible || p->marker.type == AV_NO_MARKER) continue;
    const std::vector<double> xs = group.resolve(p->xSource), ys = group.resolve(p->ySource),
                              zs = group.resolve(p->zSource);
    // The shortest coordinate array sets the number of points.
    const size_t n = std::min({xs.size(), ys.size(), zs.size()});
    const std::vector<Rgba> colours = pointColours(group, *p, n);
    const uint16_t shape = shapes.get(p->marker.type, markerRadius(p->marker.size, w, h));
    splats.reserve(splats.size() + n);
    for (size_t i = 0; i < n; ++i) {
      // A fully transparent colour hides its point.
      if (alpha(colours[i]) == 0) continue;
      double x, y, depth;
      if (!view.project(map(plotToGraph(*p, {xs[i], ys[i], zs[i]})), x, y, depth)) continue;
      splats.push_back({float(x), float(y), float(depth), premultiply(colours[i]), shape});
    }
  }
  drawSplats(image, splats, shapes.shapes);

  QPainter text(&image);
  for (const auto& [caption, box] : captionPlaces(view, g, w, h)) drawCaption(text, *caption, box);
}

// Maps graph space flat onto a rectangle inside the image and paints image cells, grid, border,
// markers and captions in that order. The third axis and the camera play no part.
void render2D(QImage& image, const Group& group, const Graph& g) {
  const int w = image.width(), h = image.height();
  // Leaves 8 pixels free on each side and keeps at least one pixel of area in tiny images.
  QRectF area(8, 8, std::max(1, w - 16), std::max(1, h - 16));
  if (g.fixedAspect) {
    const double ax = std::abs(g.aspectRatio[0]) > 0 ? std::abs(g.aspectRatio[0]) : 1;
    const double ay = std::abs(g.aspectRatio[1]) > 0 ? std::abs(g.aspectRatio[1]) : 1;
    // The largest rectangle of the wanted shape that fits: a 316 x 216 image has an area of 300 x
    // 200, and a ratio of 1 to 1 makes it 200 x 200, centred.
    const double scale = std::min(area.width() / ax, area.height() / ay);
    QRectF fitted(0, 0, ax * scale, ay * scale);
    fitted.moveCenter(area.center());
    area = fitted;
  }
  auto toScreen = [&](double gx, double gy) {
    const auto& tx = g.transform.axes[0];
    const auto& ty = g.transform.axes[1];
    const double u = (gx - tx.origin) / (tx.size != 0 ? tx.size : 1);
    const double v = (gy - ty.origin) / (ty.size != 0 ? ty.size : 1);
    // The second axis grows upwards, so it is measured from the bottom edge. Points outside the
    // range fall outside the area and are not clipped to it.
    return QPointF(area.left() + u * area.width(), area.bottom() - v * area.height());
  };
  QPainter painter(&image);
  for (const auto& p : g.plots()) {
    if (!p->visible || p->kind() != AV_IMAGEPLOT) continue;
    // Only the leading slash is removed, so an image source must name a whole dataset, without a
    // section.
    const QString name = p->colorSource.mid(1);
    const Dataset* d = group.findDataset(name);
    if (!d || d->rank() != 2) throw Error(QStringLiteral("The image source %1 is not a rank 2 dataset").arg(p->colorSource));
    const int nx = d->extent(1), ny = d->extent(2);
    const std::vector<double>& v = d->values();
    // Without values there is no minimum to dereference.
    if (v.empty()) continue;
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    // When the cells are all equal the span counts as 1, so they share the colour at t = 0.
    const double span = *hi - *lo > 0 ? *hi - *lo : 1;
    const double cw = area.width() / nx, ch = area.height() / ny;
    // The first dimension runs to the right and the second upwards from the bottom. Each cell is
    // drawn half a pixel larger, so fractional cell sizes leave no gaps.
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i)
        painter.fillRect(QRectF(area.left() + i * cw, area.bottom() - (j + 1) * ch, cw + 0.5, ch + 0.5),
                         scaleColour((v[size_t(j) * nx + i] - *lo) / span));
  }
  for (const auto& p : g.plots()) {
    if (!p->gridVisible) continue;
    painter.setPen(QPen(QColor(210, 210, 210), 1));
    for (int k = 1; k < 10; ++k) {
      painter.drawLine(QPointF(area.left() + area.width() * k / 10, area.top()),
                       QPointF(area.left() + area.width() * k / 10, area.bottom()));
      painter.drawLine(QPointF(area.left(), area.top() + area.height() * k / 10),
                       QPointF(area.right(), area.top() + area.height() * k / 10));
    }
    // One grid serves the whole area, so the first plot that asks for it is enough.
    break;
  }
  if (g.borderVisible) {
    painter.setPen(QPen(QColor(128, 128, 128), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(area);
  }
  painter.end();

  std::vector<Splat> splats;
  ShapeCache shapes;
  float order = 0;
  for (const auto& p : g.plots()) {
    if (!p->visible || p->kind() != AV_XYPLOT || !p->marker.visible || p->marker.type == AV_NO_MARKER) continue;
    const std::vector<double> xs = group.resolve(p->xSource), ys = group.resolve(p->ySource);
    const size_t n = std::min(xs.size(), ys.size());
    const std::vector<Rgba> colours = pointColours(group, *p, n);
    const uint16_t shape = shapes.get(p->marker.type, markerRadius(p->marker.size, w, h));
    for (size_t i = 0; i < n; ++i) {
      if (alpha(colours[i]) == 0) continue;
      const QPointF s = toScreen(xs[i], ys[i]);
      // Later plots lie on top: a decreasing depth keeps plot order.
      splats.push_back({float(s.x()), float(s.y()), -order, premultiply(colours[i]), shape});
    }
    order += 1;
  }
  drawSplats(image, splats, shapes.shapes);
  QPainter text(&image);
  for (const auto& c : g.captions())
    drawCaption(text, *c, captionBox(*c, toScreen(c->position.origin[0] + c->position.size[0] / 2,
                                                 c->position.origin[1] + c->position.size[1] / 2)));
}

}  // namespace

double markerRadius(double size, int width, int height) {
  // Markers grow with the smaller image side above 300 pixels and never shrink below their base
  // size. Size 3 gives radius 1.8 at 300 pixels and 3.6 at 600.
  const double scale = std::max(1.0, std::min(width, height) / 300.0);
  return std::max(0.5, size * 0.6 * scale);
}

bool projectPoint(const Graph& graph, const Camera& camera, int width, int height, const std::array<double, 3>& point,
                  double& x, double& y, double& depth) {
  // Expects the point in graph space; a plot with its own transform needs that applied first. A
  // false result means the point is too near or behind the eye.
  return fittedView(graph, camera, width, height).project(boxMap(graph)(point), x, y, depth);
}

Scene3DPlaces scenePlaces(const Graph& graph, const Camera& camera, int width, int height) {
  const View view = fittedView(graph, camera, width, height);
  Scene3DPlaces places;
  for (const Vec3& corner : boxCorners(halfExtents(graph))) {
    double x, y, depth;
    // Corners that cannot be projected are left out, so the list may be shorter than eight and its
    // positions need not match corner numbers.
    if (view.project(corner, x, y, depth)) places.boxCorners.emplace_back(x, y);
  }
  for (const auto& [caption, box] : captionPlaces(view, graph, width, height))
    places.captions.push_back({caption->name, box});
  return places;
}

QImage renderToImage(const Group& group, const Graph& graph, const Camera& camera, int width, int height) {
  if (width < 1 || height < 1) throw Error(QStringLiteral("Invalid image size %1 x %2").arg(width).arg(height));
  // blend and drawSplats depend on this format, and the opaque white fill gives them defined
  // pixels to blend over.
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  if (graph.is3D()) render3D(image, group, graph, camera);
  else render2D(image, group, graph);
  return image;
}

QImage renderToImage(const Group& group, const QString& graphName, int width, int height) {
  const Graph* g = group.findGraph(graphName);
  if (!g) throw Error(QStringLiteral("Graph %1 not found").arg(graphName));
  return renderToImage(group, *g, g->camera, width, height);
}

// Draws one red marker at the centre of a tiny 3D graph and checks the middle pixel, which
// exercises sections, paths, projection and painting together. An exception counts as failure and
// does not reach the caller.
bool rendererWorks() {
  try {
    Group group;
    Dataset& d = group.createDataset(QStringLiteral("p"));
    d.writeData(std::vector<double>{0, 0, 0}, {3, 1});
    // Narrows the section from all three coordinates to the first one, whose value 0 then serves
    // as x, y and z.
    d.createNewSection(QStringLiteral("X")).end = {0, 0};
    Graph& g = group.createGraph3D(QStringLiteral("g"));
    g.transform.setOrigin(-1);
    // With the range -1 to 1, the point 0 falls on the box centre, which projects to pixel (16,
    // 16).
    g.transform.setSize(2);
    Plot& p = g.createPlot(QStringLiteral("p"), AV_XYZPLOT);
    p.xSource = p.ySource = p.zSource = QStringLiteral("/p@X");
    p.marker.visible = true;
    p.marker.size = 6;
    p.marker.color = RGBA(255, 0, 0, 255);
    const QImage image = renderToImage(group, QStringLiteral("g"), 32, 32);
    return !image.isNull() && qRed(image.pixel(16, 16)) == 255 && qGreen(image.pixel(16, 16)) == 0;
  } catch (...) {
    return false;
  }
}

// Turns the eye about the origin by angles in radians and keeps its distance. An eye at the origin
// has no direction to turn and stays put.
void orbit(Camera& camera, double yaw, double pitch) {
  Vec3& e = camera.viewpoint;
  const double r = std::sqrt(dot(e, e));
  if (r <= 0) return;
  double azimuth = std::atan2(e[1], e[0]) + yaw;
  // Rounding could push the ratio just past 1, where asin returns NaN.
  double elevation = std::asin(std::clamp(e[2] / r, -1.0, 1.0)) + pitch;
  const double limit = 89.0 * M_PI / 180.0;
  // Stopping at 89 degrees keeps the eye off the z axis, where the azimuth would be lost. The
  // default viewpoint {-4, -3, 2} stands at about 21.8 degrees, so a pitch of 80 degrees ends at
  // 89 and not at 101.8.
  elevation = std::clamp(elevation, -limit, limit);
  e = {r * std::cos(elevation) * std::cos(azimuth), r * std::cos(elevation) * std::sin(azimuth), r * std::sin(elevation)};
}

}  // namespace graph3d
