// The viewer's 3D scatter of 10,000, 100,000 and 1,000,000 seeded points (two classes, a
// third of the points dimmed at alpha 50, marker size 3, Home camera) drawn into a 500 x 300
// image, and, in the same run, matplotlib's Agg 3D scatter of the same points read from the
// same file, with per-point colours and the same eye. Each row prints our frame time, the
// matplotlib frame time and their ratio (matplotlib / ours: above 1 means we are ahead).
// Then the heat grids of a million points, ours against numpy (np.rint cells, np.bincount
// counts, the same contrast and scaling), with and without "Dist", and the render of the
// x-y heat image and the three scatter projections at 500 x 300.
#include "bench/PeerRun.h"
#include "platform/graph3d/Graph3DRender.h"
#include "viewer3d/AvHeat.h"
#include "viewer3d/AvProjections.h"
#include "viewer3d/AvScatter3D.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <stdexcept>
#include <vector>

namespace {

// Points in the box, class 1 a cluster towards one corner, class 2 spread wider.
PointSets makePoints(int count) {
  std::mt19937_64 engine(20261215 + count);
  std::normal_distribution<float> noise(0.0f, 0.35f);
  std::uniform_real_distribution<float> uniform(0.0f, 1.0f);
  PointSets s;
  for (int i = 0; i < count; ++i) {
    const bool second = uniform(engine) < 0.5f;
    const bool dimmed = uniform(engine) < 1.0f / 3;
    const float shift = second ? -0.2f : 0.2f;
    std::vector<float>& points = second ? s.points2 : s.points1;
    for (int k = 0; k < 3; ++k) points.push_back(std::clamp(noise(engine) + shift, -0.95f, 0.95f));
    (second ? s.inSubPop2 : s.inSubPop1).push_back(dimmed ? 0 : 1);
  }
  s.hasPoints1 = !s.points1.empty();
  s.hasPoints2 = !s.points2.empty();
  return s;
}

// The points and the colours the viewer gives them, for matplotlib.
void writePoints(const PointSets& s, const QString& path) {
  QByteArray bytes;
  auto add = [&](const std::vector<float>& points, const std::vector<int16_t>& flags, uint32_t dim, uint32_t normal) {
    for (size_t i = 0; i < flags.size(); ++i) {
      bytes.append(reinterpret_cast<const char*>(&points[3 * i]), 12);
      const uint32_t c = flags[i] ? normal : dim;
      const char rgba[4] = {char(graph3d::red(c)), char(graph3d::green(c)), char(graph3d::blue(c)),
                            char(graph3d::alpha(c))};
      bytes.append(rgba, 4);
    }
  };
  add(s.points1, s.inSubPop1, graph3d::RGBA(255, 0, 0, 50), graph3d::RGBA(255, 0, 0, 255));
  add(s.points2, s.inSubPop2, graph3d::RGBA(0, 0, 255, 50), graph3d::RGBA(0, 0, 255, 180));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) throw std::runtime_error("cannot write points");
}

// Median wall and processor seconds of a frame (or of a run, for the heat grids).
struct Times {
  double wall = 0, processor = 0;
};
Times twoTimes(const std::string& output) {
  const QStringList f = QString::fromStdString(output).simplified().split(' ');
  return {f.value(0).toDouble(), f.value(1).toDouble()};
}

Times runMatplotlib(const QString& path, int count) {
  const QString script = QStringLiteral(KOR_BENCH_DIR "/viewer_bench_mpl.py");
  const int frames = count >= 1'000'000 ? 2 : count >= 100'000 ? 3 : 7;
  // A marker of size 3 is about 3.6 pixels across at this image size: 2.6 points at 100 dpi.
  const PeerRun p = runPeer({"/usr/bin/python3", script.toStdString(), path.toStdString(), std::to_string(frames), "7"});
  if (!p.ok()) {
    fprintf(stderr, "matplotlib failed: %s\n", p.errors.c_str());
    return {};
  }
  return twoTimes(p.output);
}

Times oursSeconds(const graph3d::Group& root, int frames) {
  std::vector<double> times, processor;
  graph3d::renderToImage(root, QStringLiteral("xyzgraph"), 500, 300);  // warm
  for (int f = 0; f < frames; ++f) {
    const double cpu = ownProcessorSeconds();
    const auto start = std::chrono::steady_clock::now();
    QImage image = graph3d::renderToImage(root, QStringLiteral("xyzgraph"), 500, 300);
    times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    processor.push_back(ownProcessorSeconds() - cpu);
    if (image.size() != QSize(500, 300)) throw std::runtime_error("wrong image size");
  }
  std::sort(times.begin(), times.end());
  std::sort(processor.begin(), processor.end());
  return {times[times.size() / 2], processor[processor.size() / 2]};
}

void writeRaw(const std::vector<float>& values, const QString& path) {
  QFile file(path);
  const auto bytes = static_cast<qint64>(values.size() * sizeof(float));
  if (!file.open(QIODevice::WriteOnly) || file.write(reinterpret_cast<const char*>(values.data()), bytes) != bytes)
    throw std::runtime_error("cannot write points");
}

template <typename F>
Times medianTimes(int runs, F&& f) {
  f();  // warm
  std::vector<double> times, processor;
  for (int r = 0; r < runs; ++r) {
    const double cpu = ownProcessorSeconds();
    const auto start = std::chrono::steady_clock::now();
    f();
    times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    processor.push_back(ownProcessorSeconds() - cpu);
  }
  std::sort(times.begin(), times.end());
  std::sort(processor.begin(), processor.end());
  return {times[times.size() / 2], processor[processor.size() / 2]};
}
template <typename F>
double medianSeconds(int runs, F&& f) {
  return medianTimes(runs, f).wall;
}

// The heat grids of a million points (class mode, n = 70) against numpy doing the same,
// and the render of the x-y heat image and the three scatter projections.
void heatRows() {
  const PointSets sets = makePoints(1'000'000);
  QTemporaryDir dir;
  const QString one = dir.filePath("p1.bin"), two = dir.filePath("p2.bin");
  writeRaw(sets.points1, one);
  writeRaw(sets.points2, two);
  printf("\n%-34s %12s %12s %8s\n", "1,000,000 points, class mode", "ours_ms", "numpy_ms", "ratio");
  const double factor = 9.0 / 5;
  for (bool dist : {false, true}) {
    HeatOptions o;
    o.classMode = true;
    o.markerSize = 3;
    o.colourFactor = factor;
    o.dist = dist;
    HeatData heat;
    const Times ours = medianTimes(7, [&] { computeHeatData(sets, o, heat); });
    const PeerRun p = runPeer({"/usr/bin/python3", KOR_BENCH_DIR "/viewer_bench_heat.py", one.toStdString(),
                               two.toStdString(), "70", QString::number(factor, 'g', 17).toStdString(), "7",
                               dist ? "1" : "0"});
    Times theirs;
    if (p.ok()) theirs = twoTimes(p.output);
    else fprintf(stderr, "numpy failed: %s\n", p.errors.c_str());
    printf("%-34s %12.2f %12.2f %8.1f\n", dist ? "setHeatData with Dist" : "setHeatData", ours.wall * 1000,
           theirs.wall * 1000, ours.wall > 0 ? theirs.wall / ours.wall : 0.0);
    printRatio(std::string("heat grids") + (dist ? " with Dist" : "") + " / numpy", ours.wall, ours.processor,
               theirs.wall, theirs.processor);
  }
  HeatOptions o;
  o.classMode = true;
  o.colourFactor = factor;
  HeatData heat;
  computeHeatData(sets, o, heat);
  const auto image = buildHeatImageScene(heat.xy, 500.0 / 300);
  const double heatMs = medianSeconds(15, [&] { graph3d::renderToImage(*image, QStringLiteral("mygraph"), 500, 300); });
  printf("%-34s %12.2f\n", "render x-y heat image 500 x 300", heatMs * 1000);
  ProjectionOptions po;
  po.classMode = true;
  const char* names[] = {"render x-y scatter 500 x 300", "render x-z scatter 500 x 300", "render y-z scatter 500 x 300"};
  for (AvProjection pr : {kProjectionXY, kProjectionXZ, kProjectionYZ}) {
    const auto scene = buildProjectionScene(pr, sets, po);
    const QString graph = scene->graphs().front()->name();
    const double ms = medianSeconds(5, [&] { graph3d::renderToImage(*scene, graph, 500, 300); });
    printf("%-34s %12.2f\n", names[pr], ms * 1000);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Captions are drawn as text: fonts need an application, not a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  printRunConditions();
  printf("%10s %12s %16s %8s\n", "points", "ours_ms", "matplotlib_ms", "ratio");
  for (int count : {10'000, 100'000, 1'000'000}) {
    const PointSets sets = makePoints(count);
    Scatter3DOptions o;
    o.classMode = true;
    o.markerSize = 3;
    o.axisNames = {"x", "y", "z"};
    const auto root = build3DScene(sets, o, kHomeViewpoint);
    QTemporaryDir dir;
    const QString path = dir.filePath("points.bin");
    writePoints(sets, path);
    const Times ours = oursSeconds(*root, count >= 1'000'000 ? 5 : 15);
    const Times theirs = runMatplotlib(path, count);
    printf("%10d %12.2f %16.2f %8.1f\n", count, ours.wall * 1000, theirs.wall * 1000,
           ours.wall > 0 ? theirs.wall / ours.wall : 0.0);
    printRatio("scatter of " + std::to_string(count) + " points / matplotlib", ours.wall, ours.processor, theirs.wall,
               theirs.processor);
  }
  heatRows();
  printPythonPeerVersions("matplotlib");
  printPeakMemory();
  return 0;
}
