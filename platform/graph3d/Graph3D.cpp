/*
 * Stores named datasets, graphs, plots and captions, and turns source paths into arrays of
 * numbers. A Group owns the datasets and graphs, a Graph owns its plots and captions, and plots
 * refer to data only through path strings that Group::resolve parses. From there control goes to
 * the dataset's whole values or to Dataset::select, which cuts out a section. To shape a dataset,
 * set the rank first, then extents and bounds, then write the data, then create sections, since
 * each step builds on the one before. Failed lookups return null from the const finders and throw
 * Error elsewhere.
 */
#include "platform/graph3d/Graph3D.h"

#include <QStringList>
#include <algorithm>

namespace graph3d {

void Dataset::setRank(int rank) {
  if (rank < 1 || rank > 4) throw Error(QStringLiteral("Invalid rank %1 for dataset %2").arg(rank).arg(name_));
  // Stored values are left alone here, so the data has to be written after the new shape is
  // complete.
  extent_.assign(rank, 0);
  lbound_.assign(rank, 0);
}

void Dataset::setExtent(int dim, int extent) {
  if (dim < 1 || dim > rank() || extent < 0)
    throw Error(QStringLiteral("Invalid extent of dimension %1 for dataset %2").arg(dim).arg(name_));
  // Callers count dimensions from 1, the vectors from 0. An extent of 0 is accepted and makes the
  // dataset empty.
  extent_[dim - 1] = extent;
}

void Dataset::setLBound(int dim, int lbound) {
  if (dim < 1 || dim > rank()) throw Error(QStringLiteral("Invalid dimension %1 for dataset %2").arg(dim).arg(name_));
  lbound_[dim - 1] = lbound;
}

int Dataset::extent(int dim) const {
  if (dim < 1 || dim > rank()) throw Error(QStringLiteral("Invalid dimension %1 for dataset %2").arg(dim).arg(name_));
  return extent_[dim - 1];
}

int Dataset::lbound(int dim) const {
  if (dim < 1 || dim > rank()) throw Error(QStringLiteral("Invalid dimension %1 for dataset %2").arg(dim).arg(name_));
  return lbound_[dim - 1];
}

size_t Dataset::elementCount() const {
  // An empty product would be 1, so a dataset without a rank has to start from 0 to count as
  // empty.
  size_t n = extent_.empty() ? 0 : 1;
  for (int e : extent_) n *= static_cast<size_t>(e);
  return n;
}

void Dataset::takeValues(std::vector<double> v) {
  // A matching count keeps shape and bounds: 12 values in extents {3, 4} stay rank 2, while 10
  // values turn the dataset into rank 1 with extent 10 and lower bound 0. Existing sections are
  // not adjusted to a new shape.
  if (extent_.empty() || elementCount() != v.size()) {
    extent_ = {static_cast<int>(v.size())};
    lbound_ = {0};
  }
  values_ = std::move(v);
}

void Dataset::writeData(const std::vector<double>& values) { takeValues(values); }
// The braces pick the iterator range constructor of the vector, which converts each element to
// double.
void Dataset::writeData(const std::vector<float>& values) { takeValues({values.begin(), values.end()}); }
void Dataset::writeData(const std::vector<int16_t>& values) { takeValues({values.begin(), values.end()}); }
void Dataset::writeData(const std::vector<uint32_t>& values) { takeValues({values.begin(), values.end()}); }

void Dataset::writeData(const std::vector<double>& values, const std::vector<int>& extents) {
  size_t n = 1;
  for (int e : extents) n *= static_cast<size_t>(std::max(e, 0));
  // A mismatch throws here instead of falling back to rank 1: extents {3, 4} need exactly 12
  // values. The check comes before the assignments, so a failing call leaves the dataset as it
  // was.
  if (extents.empty() || n != values.size())
    throw Error(QStringLiteral("The data do not fit the shape of dataset %1").arg(name_));
  extent_ = extents;
  lbound_.assign(extents.size(), 0);
  values_ = values;
}

// The reference points into a vector that may move its elements as it grows, so finish with it
// before creating another section on the same dataset.
Section& Dataset::createNewSection(const QString& name) {
  if (section(name)) throw Error(QStringLiteral("Section %1 already exists in dataset %2").arg(name, name_));
  Section s;
  s.name = name;
  s.start = lbound_;
  s.end.resize(extent_.size());
  // A new section covers the whole dataset until the caller narrows it. Extent 3 with lower bound
  // 1 gives the range 1 to 3; extent 0 gives an end below the start, which select treats as empty.
  for (size_t d = 0; d < extent_.size(); ++d) s.end[d] = lbound_[d] + extent_[d] - 1;
  sections_.push_back(std::move(s));
  return sections_.back();
}

const Section* Dataset::section(const QString& name) const {
  for (const Section& s : sections_)
    if (s.name == name) return &s;
  return nullptr;
}

std::vector<double> Dataset::select(const Section& s) const {
  const int r = rank();
  // A section keeps the rank it was created with, so one that predates a change of rank is
  // rejected here.
  if (static_cast<int>(s.start.size()) != r || static_cast<int>(s.end.size()) != r)
    throw Error(QStringLiteral("Section %1 does not match the rank of dataset %2").arg(s.name, name_));
  std::vector<int> from(r), to(r);
  for (int d = 0; d < r; ++d) {
    from[d] = s.start[d] - lbound_[d];
    to[d] = s.end[d] - lbound_[d];
    if (to[d] < from[d]) return {};  // an empty selection (an empty dimension)
    if (from[d] < 0 || to[d] >= extent_[d])
      throw Error(QStringLiteral("Section %1 lies outside dataset %2").arg(s.name, name_));
  }
  std::vector<double> out;
  std::vector<int> index = from;
  // Counts through the section like an odometer, first dimension fastest. With extents {3, 4} and
  // the section {0, 0} to {0, 3}, the offsets are 0, 3, 6 and 9: one element out of each group of
  // three.
  for (;;) {
    size_t offset = 0, stride = 1;
    for (int d = 0; d < r; ++d) {
      offset += static_cast<size_t>(index[d]) * stride;
      stride *= static_cast<size_t>(extent_[d]);
    }
    out.push_back(values_[offset]);
    int d = 0;
    // A dimension that passes its end goes back to its start and carries into the next one. A
    // carry out of the last dimension ends the walk.
    while (d < r && ++index[d] > to[d]) {
      index[d] = from[d];
      ++d;
    }
    if (d == r) break;
  }
  return out;
}

Plot& Graph::createPlot(const QString& name, PlotKind kind) {
  if (findPlot(name)) throw Error(QStringLiteral("Plot %1 already exists in graph %2").arg(name, name_));
  // Plots live on the heap, so references handed out earlier stay valid when the vector grows.
  plots_.push_back(std::make_unique<Plot>(name, kind));
  return *plots_.back();
}

Plot& Graph::plot(const QString& name) {
  for (auto& p : plots_)
    if (p->name() == name) return *p;
  throw Error(QStringLiteral("Plot %1 not found in graph %2").arg(name, name_));
}

const Plot* Graph::findPlot(const QString& name) const {
  for (const auto& p : plots_)
    if (p->name() == name) return p.get();
  return nullptr;
}

Caption& Graph::createCaption(const QString& name) {
  for (const auto& c : captions_)
    if (c->name == name) throw Error(QStringLiteral("Caption %1 already exists in graph %2").arg(name, name_));
  captions_.push_back(std::make_unique<Caption>(name));
  captions_.back()->transform.inherit = true;
  return *captions_.back();
}

// Datasets and graphs share one set of names within a group.
bool Group::nameTaken(const QString& name) const { return findDataset(name) || findGraph(name); }

Dataset& Group::createDataset(const QString& name) {
  if (name.isEmpty() || nameTaken(name)) throw Error(QStringLiteral("The name %1 is already used in the group").arg(name));
  datasets_.push_back(std::make_unique<Dataset>(name));
  return *datasets_.back();
}

Dataset& Group::dataset(const QString& name) {
  for (auto& d : datasets_)
    if (d->name() == name) return *d;
  throw Error(QStringLiteral("Dataset %1 not found").arg(name));
}

const Dataset* Group::findDataset(const QString& name) const {
  for (const auto& d : datasets_)
    if (d->name() == name) return d.get();
  return nullptr;
}

Graph& Group::createGraph3D(const QString& name) {
  if (name.isEmpty() || nameTaken(name)) throw Error(QStringLiteral("The name %1 is already used in the group").arg(name));
  graphs_.push_back(std::make_unique<Graph>(name, true));
  return *graphs_.back();
}

Graph& Group::createGraph2D(const QString& spec) {
  const QStringList parts = spec.split(QLatin1Char('|'));
  const QString name = parts.front();
  if (name.isEmpty() || nameTaken(name)) throw Error(QStringLiteral("The name %1 is already used in the group").arg(name));
  // The graph joins the group only after its options have been parsed, so a bad option leaves the
  // group unchanged.
  auto graph = std::make_unique<Graph>(name, false);
  if (parts.size() > 1) {
    // "plot:IMAGE colorsource:/dset1": one image plot over the dataset's cells.
    QString plotName, source;
    for (const QString& word : parts[1].split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
      if (word.startsWith(QLatin1String("plot:"))) plotName = word.mid(5);
      else if (word.startsWith(QLatin1String("colorsource:"))) source = word.mid(12);
      else throw Error(QStringLiteral("Unknown graph option %1").arg(word));
    }
    if (plotName.isEmpty()) throw Error(QStringLiteral("The graph %1 names no plot").arg(name));
    Plot& p = graph->createPlot(plotName, AV_IMAGEPLOT);
    // The path is stored unchecked; a name without a dataset shows up as an Error when the graph
    // is drawn.
    p.colorSource = source;
  }
  graphs_.push_back(std::move(graph));
  return *graphs_.back();
}

Graph& Group::graph(const QString& name) {
  for (auto& g : graphs_)
    if (g->name() == name) return *g;
  throw Error(QStringLiteral("Graph %1 not found").arg(name));
}

const Graph* Group::findGraph(const QString& name) const {
  for (const auto& g : graphs_)
    if (g->name() == name) return g.get();
  return nullptr;
}

std::vector<double> Group::resolve(const QString& path) const {
  if (!path.startsWith(QLatin1Char('/'))) throw Error(QStringLiteral("Invalid source path %1").arg(path));
  const qsizetype at = path.indexOf(QLatin1Char('@'));
  // For "/dset1@X" the @ is at index 6, so five characters from index 1 give "dset1" and the rest
  // after the @ gives "X". Without an @ the length -1 takes everything after the slash.
  const QString name = path.mid(1, at < 0 ? -1 : at - 1);
  const Dataset* d = findDataset(name);
  if (!d) throw Error(QStringLiteral("Dataset %1 not found").arg(name));
  if (at < 0) return d->values();
  const Section* s = d->section(path.mid(at + 1));
  if (!s) throw Error(QStringLiteral("Section %1 not found in dataset %2").arg(path.mid(at + 1), name));
  return d->select(*s);
}

QString graphNameFromPath(const QString& graphPath) {
  // The prefix has 7 characters, so a path of just that length carries no name and is rejected.
  if (!graphPath.startsWith(QLatin1String("graph:/")) || graphPath.size() <= 7)
    throw Error(QStringLiteral("Invalid graph path %1").arg(graphPath));
  return graphPath.mid(7);
}

}  // namespace graph3d
