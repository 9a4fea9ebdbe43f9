#pragma once
// The polygon drawn with the mouse on the XY1 scatter and the test of a point against it.
#include "platform/VbArray.h"

struct PolygonPoint {
  double X = 0, Y = 0;  // in the scale units of pic13
};

// Vertices from index 1; empty until a polygon is started.
Array1<PolygonPoint>& SelectionPolygon();

// True when (X, Y) lies inside the closed polygon of vertices polygon(1..n). The angles
// seen from the point along the edges add up to about ±2π around a point inside and to 0
// for a point outside, so the sum is compared with π: a small threshold would count points
// just outside as inside when rounding leaves a little of the sum over. Fewer than three
// vertices enclose nothing.
bool PointInPolygon(double X, double Y, int n, const Array1<PolygonPoint>& polygon);

// The signed angle at B from BA to BC, from its sine and cosine parts.
double SignedAngle(double ax, double ay, double bx, double by, double cx, double cy);
double CrossProduct2D(double ax, double ay, double bx, double by, double cx, double cy);
double DotProduct2D(double ax, double ay, double bx, double by, double cx, double cy);
double AngleFromComponents(double s, double c);
