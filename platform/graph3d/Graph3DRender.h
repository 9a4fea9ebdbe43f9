#pragma once
// Draws one graph of a group into an image with QPainter and a small span rasteriser for
// the markers: 3D graphs through a perspective camera that looks at the origin with z up,
// zoomed out where need be so that the whole box fits the image, its captions
// moved out of the box's outline; 2D graphs onto their plot area. Markers of every plot are
// drawn together from the farthest to the nearest, so transparent markers blend in depth
// order.
#include "platform/graph3d/Graph3D.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <vector>

namespace graph3d {

// Renders with the graph's own camera. Raises Error for an unknown graph or a plot whose
// sources cannot be read.
QImage renderToImage(const Group& group, const QString& graphName, int width, int height);
// Renders with the given camera in place of the graph's (the control's own view).
QImage renderToImage(const Group& group, const Graph& graph, const Camera& camera, int width, int height);

// True when a small scene draws into an image (the check a window runs before it relies
// on the graphs).
bool rendererWorks();

// The screen place of a point of graph space under a camera, for an image of that size;
// false when it lies behind the eye.
bool projectPoint(const Graph& graph, const Camera& camera, int width, int height, const std::array<double, 3>& point,
                  double& x, double& y, double& depth);

// Where a 3D graph's box corners and captions land on an image of that size.
struct Scene3DPlaces {
  std::vector<QPointF> boxCorners;
  struct CaptionPlace {
    QString name;
    QRectF box;
  };
  std::vector<CaptionPlace> captions;
};
Scene3DPlaces scenePlaces(const Graph& graph, const Camera& camera, int width, int height);

// Marker radius in pixels for a marker size on an image of that size.
double markerRadius(double size, int width, int height);

// Turns the eye about the origin (z up): yaw about z, pitch towards or away from the
// poles, keeping its distance; the pitch stops short of straight up and down.
void orbit(Camera& camera, double yawRadians, double pitchRadians);

}  // namespace graph3d
