/*
 * Works out how tall a graph's picture is, renders the graph and saves the result in the format
 * its file name asks for. A caller passes the height into the rendering and the finished image to
 * the writer. The dialog's filter text and the extension lookup must list the types in the same
 * order.
 */
#include "viewer3d/AvImage.h"

#include "platform/SaveFile.h"
#include "platform/graph3d/Graph3DRender.h"

#include <QFileInfo>
#include <QImageWriter>
#include <cmath>
#include <cstdint>

int graphImageHeight(const graph3d::Graph& graph) {
  if (!graph.fixedAspect) return 300;
  const double aspect = graph.aspectRatio[0];
  // With the default rounding mode a half goes to the even neighbour: an aspect of 8 gives 62.5,
  // so 62.
  const double height = std::nearbyint(kImageWidth / aspect);
  // Tested before the cast, since converting a double that int cannot hold is undefined. An aspect
  // of 0 gives infinity and 1e6 rounds to 0, so both throw.
  if (!std::isfinite(height) || height < 1 || height > INT16_MAX)
    throw graph3d::Error(QStringLiteral("The image height %1 for aspect ratio %2 does not fit a 16-bit whole number "
                                        "from 1 to 32767; no image was written.")
                             .arg(std::isfinite(height) ? QString::number(height, 'f', 0) : QStringLiteral("(infinite)"))
                             .arg(aspect));
  return static_cast<int>(height);
}

QImage renderGraphImage(const graph3d::Group& root, const graph3d::Graph& graph, int width, int height) {
  return graph3d::renderToImage(root, graph, graph.camera, width, height);
}

void writeGraphImage(const QImage& image, const QString& path) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  // The format is settled before the file is opened, so an unknown extension throws without
  // touching the disk.
  QByteArray format;
  if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")) format = "jpeg";
  else if (suffix == QLatin1String("bmp")) format = "bmp";
  else if (suffix == QLatin1String("png")) format = "png";
  else
    throw graph3d::Error(
        QStringLiteral("Cannot save the image as %1: the file type must be .jpg, .bmp or .png.").arg(path));
  SaveFile file(path);
  if (!file.open())
    throw graph3d::Error(QStringLiteral("Cannot write the image file %1: %2").arg(path, file.errorString()));
  QImageWriter writer(file.device(), format);
  if (format == "jpeg") writer.setQuality(90);
  // RGB32 carries no transparency, so each encoder receives opaque pixels.
  if (!writer.write(image.convertToFormat(QImage::Format_RGB32)))
    throw graph3d::Error(QStringLiteral("Cannot write the image file %1: %2").arg(path, writer.errorString()));
  if (!file.commit())
    throw graph3d::Error(QStringLiteral("Cannot write the image file %1: %2").arg(path, file.errorString()));
}

QString imageFileFilter() { return QStringLiteral("jpeg (*.jpg);;bitmap (bmp) (*.bmp);;png (*.png)"); }

QString imageFileExtension(int filterIndex) {
  switch (filterIndex) {
    case 2: return QStringLiteral("bmp");
    case 3: return QStringLiteral("png");
    // Serves index 1 and also any index outside the list.
    default: return QStringLiteral("jpg");
  }
}
