#pragma once
// Pictures of the viewer's graphs: the size a graph is written at, and the writer that
// renders a graph into an image file whose extension picks the format. The file path,
// graph and size are separate arguments, so nothing in a file name is read as an option.
#include "platform/graph3d/Graph3D.h"

#include <QImage>
#include <QString>

constexpr int kImageWidth = 500;

// 300, or with a fixed aspect 500 / aspect ratio taken to the nearest whole number (halves
// to even). Raises graph3d::Error for a height that does not fit a 16-bit signed number or
// is not at least 1.
int graphImageHeight(const graph3d::Graph& graph);

// Renders the graph through its own camera.
QImage renderGraphImage(const graph3d::Group& root, const graph3d::Graph& graph, int width, int height);

// Writes the picture under exactly that name, encoded by its extension (".jpg", ".bmp",
// ".png"), through a temporary file renamed over any old one. Raises graph3d::Error with
// a message naming the file when the format is unknown or the file cannot be written; an
// old file of that name then stays as it was.
void writeGraphImage(const QImage& image, const QString& path);

// The save dialog's file types, in the dialog's filter form, and the extension of each.
QString imageFileFilter();
QString imageFileExtension(int filterIndex);  // 1-based: "jpg", "bmp", "png"
