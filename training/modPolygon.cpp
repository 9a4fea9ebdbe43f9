/*
 * Decides whether a point lies in the polygon by adding the signed angles its edges span as seen
 * from the point. Each angle is the atan2 of a cross and a dot product, so A (1,0), B (0,0), C
 * (0,1) gives atan2(1, 0) = π/2.
 */
#include "training/modPolygon.h"

#include <cmath>
#include <numbers>

Array1<PolygonPoint>& SelectionPolygon() {
  static Array1<PolygonPoint> polygon;
  return polygon;
}

double CrossProduct2D(double ax, double ay, double bx, double by, double cx, double cy) {
  return (ax - bx) * (cy - by) - (ay - by) * (cx - bx);
}

double DotProduct2D(double ax, double ay, double bx, double by, double cx, double cy) {
  return (ax - bx) * (cx - bx) + (ay - by) * (cy - by);
}

double AngleFromComponents(double s, double c) { return std::atan2(s, c); }

double SignedAngle(double ax, double ay, double bx, double by, double cx, double cy) {
  return AngleFromComponents(CrossProduct2D(ax, ay, bx, by, cx, cy), DotProduct2D(ax, ay, bx, by, cx, cy));
}

bool PointInPolygon(double X, double Y, int n, const Array1<PolygonPoint>& polygon) {
  if (n < 3) return false;
  const PolygonPoint& last = polygon(n);
  const PolygonPoint& first = polygon(1);
  // The edge from vertex n back to vertex 1 closes the polygon, and the loop adds the other n - 1
  // edges.
  double total = SignedAngle(last.X, last.Y, X, Y, first.X, first.Y);
  for (int i = 1; i <= n - 1; ++i) {
    const PolygonPoint& a = polygon(i);
    const PolygonPoint& b = polygon(i + 1);
    total += SignedAngle(a.X, a.Y, X, Y, b.X, b.Y);
  }
  return std::fabs(total) > std::numbers::pi;
}
