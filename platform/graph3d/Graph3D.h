#pragma once
// A small scene model in the shape of the 3D graph control the viewer was designed on:
// a root group holds named datasets and graphs; a graph holds plots and captions; plots
// read their coordinates and colours from datasets by source path ("/dset1@X" is section
// X of dset1, "/dsetH1" the whole dataset). Drawing is done by Graph3DRender.h with
// QPainter into an image, so every graph renders headless at an exact size.
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

namespace graph3d {

// Every failing call of the object model (unknown name, duplicate name, bad path or shape)
// raises this; the caller traps it and shows its description.
class Error : public std::runtime_error {
 public:
  explicit Error(const QString& what) : std::runtime_error(what.toStdString()) {}
};

// Packed colours: red in the low byte, then green, blue and alpha.
using Rgba = uint32_t;
constexpr Rgba RGBA(int r, int g, int b, int a) {
  auto c = [](int v) { return static_cast<uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
  return c(r) | c(g) << 8 | c(b) << 16 | c(a) << 24;
}
constexpr int red(Rgba c) { return static_cast<int>(c & 0xff); }
constexpr int green(Rgba c) { return static_cast<int>(c >> 8 & 0xff); }
constexpr int blue(Rgba c) { return static_cast<int>(c >> 16 & 0xff); }
constexpr int alpha(Rgba c) { return static_cast<int>(c >> 24 & 0xff); }

enum TypeId { AV_INT16 = 3, AV_INT32 = 5, AV_FLOAT = 9, AV_DOUBLE = 10 };
enum DataClass { AV_PLAIN_DATA = 0, AV_PALETTE_DATA = 2 };
enum FormatType { AV_FORMAT_DECIMAL = 0, AV_FORMAT_HEX = 2 };
enum PlotKind { AV_XYPLOT = 0, AV_HEIGHTPLOT = 4, AV_XYZPLOT = 5, AV_IMAGEPLOT = 7 };
enum MarkerType { AV_NO_MARKER = 0, AV_CIRCLE_MARKER = 1, AV_FILLED_CIRCLE_MARKER = 2, AV_SQUARE_MARKER = 3 };
enum LineStyle { AV_NO_LINE = 0, AV_SOLID_LINE = 1 };
enum ColorMode { AV_DIRECT = 0, AV_INDEX = 1 };

struct Section {
  QString name;
  std::vector<int> start, end;  // per dimension, inclusive, in the dataset's own bounds
};

// An array of numbers of any rank, stored first dimension fastest (as the viewer's
// coordinate arrays (axis, point) are laid out).
class Dataset {
 public:
  explicit Dataset(QString name) : name_(std::move(name)) {}
  const QString& name() const { return name_; }

  TypeId typeId = AV_DOUBLE;
  DataClass dataClass = AV_PLAIN_DATA;
  FormatType formatType = AV_FORMAT_DECIMAL;

  // The dataspace: setting the rank clears extents to 0 and bounds to 0.
  void setRank(int rank);
  int rank() const { return static_cast<int>(extent_.size()); }
  void setExtent(int dim, int extent);
  void setLBound(int dim, int lbound);
  int extent(int dim) const;
  int lbound(int dim) const;

  // Copies the values; later changes to the caller's array are not seen. Without a
  // dataspace of the same element count, the data becomes rank 1 over its own length.
  void writeData(const std::vector<double>& values);
  void writeData(const std::vector<float>& values);
  void writeData(const std::vector<int16_t>& values);
  void writeData(const std::vector<uint32_t>& values);
  // Rank and extents given with the data (first dimension fastest).
  void writeData(const std::vector<double>& values, const std::vector<int>& extents);
  const std::vector<double>& values() const { return values_; }
  size_t elementCount() const;

  Section& createNewSection(const QString& name);
  const Section* section(const QString& name) const;
  // What a section selects, in storage order.
  std::vector<double> select(const Section& s) const;

 private:
  void takeValues(std::vector<double> v);
  QString name_;
  std::vector<int> extent_, lbound_;
  std::vector<double> values_;
  std::vector<Section> sections_;
};

struct AxisTransform {
  double origin = 0, size = 1;  // a negative size reverses the axis
};
struct Transform {
  bool inherit = true;
  std::array<AxisTransform, 3> axes;
  void setOrigin(double v) { for (auto& a : axes) a.origin = v; }
  void setSize(double v) { for (auto& a : axes) a.size = v; }
};

struct Camera {
  std::array<double, 3> viewpoint{-4, -3, 2};  // eye position; it looks at the origin, z up
};

struct Marker {
  bool visible = false;
  MarkerType type = AV_FILLED_CIRCLE_MARKER;
  double size = 3;
  Rgba color = RGBA(0, 0, 0, 255);
  bool useColorSource = false;
};

// The box that a plot fills inside its graph, in graph units (origin and size per axis).
struct Box {
  std::array<double, 3> origin{0, 0, 0}, size{1, 1, 1};
};

class Plot {
 public:
  Plot(QString name, PlotKind kind) : name_(std::move(name)), kind_(kind) {}
  const QString& name() const { return name_; }
  PlotKind kind() const { return kind_; }

  // A height plot reads its rank 2 grid from xySource: rows (dimension 1) along axis 2,
  // columns (dimension 2) along axis 1, the value as the height on axis 3.
  QString xSource, ySource, zSource, xySource;
  // Colour source: a dataset of palette indexes (AV_INDEX) into colorPalette, or of packed
  // colours (AV_DIRECT); an image plot reads its cells from here.
  QString colorSource, colorPalette;
  ColorMode colorMode = AV_DIRECT;
  LineStyle lineStyle = AV_NO_LINE;
  Marker marker;
  Rgba color = RGBA(0, 0, 0, 255);
  bool visible = true;  // GraphState.Visible
  Transform transform;
  Box position;
  // Height plots: grid lines on every gridColumnSpacing-th column and gridRowSpacing-th row.
  bool gridVisible = false;
  int gridColumnSpacing = 1, gridRowSpacing = 1;

 private:
  QString name_;
  PlotKind kind_;
};

struct Caption {
  explicit Caption(QString n) : name(std::move(n)) {}
  QString name, text, fontFace = QStringLiteral("Sans Serif");
  bool autoSize = true;
  Box position;
  Transform transform;
  double rotationX = 0;  // degrees about the x axis
  Rgba borderColor = RGBA(0, 0, 0, 255);
  bool borderVisible = false;
};

class Group;

class Graph {
 public:
  Graph(QString name, bool is3D) : name_(std::move(name)), is3D_(is3D) {}
  const QString& name() const { return name_; }
  bool is3D() const { return is3D_; }

  Plot& createPlot(const QString& name, PlotKind kind);
  Plot& plot(const QString& name);  // Item; raises for an unknown name
  const Plot* findPlot(const QString& name) const;
  const std::vector<std::unique_ptr<Plot>>& plots() const { return plots_; }

  Caption& createCaption(const QString& name);
  const std::vector<std::unique_ptr<Caption>>& captions() const { return captions_; }

  Transform transform;  // graph space: per axis origin and size
  bool borderVisible = false;
  std::array<double, 3> aspectRatio{1, 1, 1};
  bool fixedAspect = false;
  Camera camera;

 private:
  QString name_;
  bool is3D_;
  std::vector<std::unique_ptr<Plot>> plots_;
  std::vector<std::unique_ptr<Caption>> captions_;
};

class Group {
 public:
  Dataset& createDataset(const QString& name);
  Dataset& dataset(const QString& name);
  const Dataset* findDataset(const QString& name) const;
  const std::vector<std::unique_ptr<Dataset>>& datasets() const { return datasets_; }

  Graph& createGraph3D(const QString& name);
  // "name|plot:IMAGE colorsource:/dset" also creates the image plot "IMAGE" on that source.
  Graph& createGraph2D(const QString& name);
  Graph& graph(const QString& name);
  const Graph* findGraph(const QString& name) const;
  const std::vector<std::unique_ptr<Graph>>& graphs() const { return graphs_; }

  // The values a source path selects: "/name@section" or "/name".
  std::vector<double> resolve(const QString& path) const;

 private:
  bool nameTaken(const QString& name) const;
  std::vector<std::unique_ptr<Dataset>> datasets_;
  std::vector<std::unique_ptr<Graph>> graphs_;
};

// "graph:/name" -> "name"; raises for another form.
QString graphNameFromPath(const QString& graphPath);

}  // namespace graph3d
