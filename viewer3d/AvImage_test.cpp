/*
 * Checks the picture height, the written files and the save dialog's types. The file tests render
 * a small projection scene, write it into a temporary folder and, for good files, let Python's PIL
 * decode the result, so the format and size are judged by a reader other than Qt.
 */
#include "viewer3d/AvImage.h"

#include "viewer3d/AvProjections.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace graph3d;

namespace {

// What Python's PIL (Debian's /usr/bin/python3, python3-pil) reads from an image file:
// "FORMAT WIDTH HEIGHT".
QString pilReads(const QString& path) {
  // The path travels as a program argument, not inside the script, so odd characters in it need no
  // quoting. The script calls load() because PIL's open() reads little more than the header.
  QProcess p;
  p.start(QStringLiteral("/usr/bin/python3"),
          {QStringLiteral("-c"),
           QStringLiteral("import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1])\nim.load()\n"
                          "print(im.format, im.size[0], im.size[1])"),
           path});
  // Also false when the program could not be started.
  if (!p.waitForFinished(60000)) return QStringLiteral("(python did not finish)");
  // Error output is joined on, so a failed read shows its reason in the comparison.
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed() + QString::fromUtf8(p.readAllStandardError()).trimmed();
}

std::shared_ptr<Group> scene() {
  // Two points of three coordinates each, with one flag per point.
  PointSets s;
  s.points1 = {0.5f, 0.5f, 0.5f, -0.5f, -0.2f, 0.1f};
  s.inSubPop1 = {1, 1};
  return buildProjectionScene(kProjectionXY, s, ProjectionOptions{});
}

TEST(ViewerImage, HeightIs300OrTheWidthOverAFixedAspectHalvesToEven) {
  struct {
    bool fixed;
    double aspect;
    int height;
  } cases[] = {{false, 2, 300}, {false, 0.0001, 300}, {true, 2, 250}, {true, 8, 62}, {true, 1, 500},
               {true, 500.0 / 62.5, 62}, {true, 500.0 / 63.5, 64}, {true, 500.0 / 32767, 32767}};
  // The two cases without a fixed aspect expect 300 whatever the ratio says. 500 / 62.5 leads back
  // to 62.5 and so to 62, while 63.5 goes up to 64; 32767 is the largest height accepted.
  for (const auto& c : cases) {
    Graph g("g", false);
    g.fixedAspect = c.fixed;
    g.aspectRatio[0] = c.aspect;
    EXPECT_EQ(graphImageHeight(g), c.height) << c.aspect;
  }
  // Heights outside 16 bits (or below one pixel) are refused.
  for (double aspect : {500.0 / 32768, 0.001, 0.0, 1e6, -2.0}) {
    // In turn the heights come to 32768 (one too many), 500000, infinity, 0 after rounding, and
    // -250.
    Graph g("g", false);
    g.fixedAspect = true;
    g.aspectRatio[0] = aspect;
    EXPECT_THROW(graphImageHeight(g), Error) << aspect;
  }
}

TEST(ViewerImage, FilesAreWrittenInTheirExtensionsFormatUnderExactlyTheirName) {
  QTemporaryDir dir;
  auto root = scene();
  // The graph belongs to the scene, so root has to outlive this reference.
  const Graph& g = *root->graphs().front();
  const QImage image = renderGraphImage(*root, g, kImageWidth, graphImageHeight(g));
  struct {
    const char* name;
    const char* pil;
  } cases[] = {{"a.jpg", "JPEG 500 300"}, {"b.bmp", "BMP 500 300"}, {"c.png", "PNG 500 300"},
               {"d?WIDTH:9?HEIGHT:9.png", "PNG 500 300"}, {"e?GRAPHPATH:graph:.bmp", "BMP 500 300"},
               {"UPPER.PNG", "PNG 500 300"}};
  for (const auto& c : cases) {
    // Two names contain text that looks like size or path options; the picture must still be 500
    // by 300. The upper-case name shows that the extension's case does not matter.
    const QString path = dir.filePath(QLatin1String(c.name));
    ASSERT_NO_THROW(writeGraphImage(image, path)) << c.name;
    ASSERT_TRUE(QFile::exists(path)) << c.name;
    EXPECT_EQ(pilReads(path), QLatin1String(c.pil)) << c.name;
  }
  // Only those files: nothing written beside them.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 6);
}

TEST(ViewerImage, AnUnknownTypeIsRefusedAndAnOldFileStaysAsItWas) {
  QTemporaryDir dir;
  const QString gif = dir.filePath("old.gif");
  {
    // The inner block closes this file, and so flushes it, before the writer gets the same path.
    QFile f(gif);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("keep me");
  }
  auto root = scene();
  const QImage image = renderGraphImage(*root, *root->graphs().front(), 500, 300);
  try {
    writeGraphImage(image, gif);
    FAIL() << "a .gif was written";
  } catch (const Error& e) {
    // Checking the text makes sure it was the file type that was refused, not some other failure.
    EXPECT_TRUE(QString::fromStdString(e.what()).contains(".jpg, .bmp or .png")) << e.what();
  }
  QFile f(gif);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "keep me");
  // The extension is a known one here, so the missing folder has to cause the error.
  EXPECT_THROW(writeGraphImage(image, dir.filePath("no/such/folder/x.png")), Error);
}

TEST(ViewerImage, TheSaveDialogOffersThreeTypesEachWithItsExtension) {
  EXPECT_EQ(imageFileFilter(), "jpeg (*.jpg);;bitmap (bmp) (*.bmp);;png (*.png)");
  EXPECT_EQ(imageFileExtension(1), "jpg");
  EXPECT_EQ(imageFileExtension(2), "bmp");
  EXPECT_EQ(imageFileExtension(3), "png");
}

}  // namespace
