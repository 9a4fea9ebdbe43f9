// Fixture code shared by the graph tests (no tests here).
#include "training/graphs/testing/GraphFixture.h"

#include "data/StatsModule.h"
#include "training/GraphState.h"
#include "training/graphs/Plotters.h"
#include "data/StatsModule.h"
#include "training/Evaluation.h"
#include "training/GraphAreas.h"
#include "training/GraphState.h"
#include "training/Network.h"
#include "training/TrainingPass.h"
#include "training/graphs/Plotters.h"
#include "training/testing/DemoPatterns.h"

#include <QCoreApplication>
#include <QDir>

// Training records and correlation warnings outlive a single test, so both are reset here. A
// derived fixture that overrides this must call it too.
void GraphFixture::TearDown() {
  resetTrainingRecords();
  resetCorrelationWarnings();
}

namespace {
// The errors are calculated once, after the last pass, so that they belong to the final weights.
// With zero passes the untrained network is evaluated.
void trainAndEvaluate(int passes) {
  for (int i = 0; i < passes; ++i) TrainingPass();
  CalculateNetworkErrors();
}
}  // namespace

void GraphFixture::loadCredit(int patterns, int passes) {
  loadDemoPatterns({"credit.csv", {"Age", "Income", "DelinquentPayments", "CreditCards"}, "Bad", patterns, 5, true, 3},
                   ui);
  trainAndEvaluate(passes);
}

void GraphFixture::loadHousing(int patterns, int passes) {
  loadDemoPatterns(
      {"housing.csv", {"FloorArea", "Bedrooms", "AgeYears", "DistanceToCentre", "GardenArea"}, "Price", patterns, 5,
       false, 3},
      ui);
  trainAndEvaluate(passes);
}

// Creates the picture on first use and hands back the same one afterwards, with whatever was drawn
// on it. The map owns it, while the ui holds a bare pointer that is good only as long as the map
// entry lives.
PictureBox& GraphFixture::picture(const QString& name) {
  auto& slot = pictures[name];
  if (!slot) {
    slot = std::make_unique<PictureBox>();
    slot->resize(480, 320);
    ui.pictures[name] = slot.get();
  }
  return *slot;
}

// Prepares the data in the order the plotters need: errors, component data, then graph areas. Pass
// evaluate as false to plot the errors already held. A kind not named below draws nothing.
void GraphFixture::draw(const QString& kind, bool evaluate) {
  GraphState& g = graphState();
  g.GraphType = kind;
  if (evaluate) CalculateNetworkErrors();
  CalcComponentPlotData(g.ZoomFrom, g.ZoomTo);
  SetUpGraphAreas();
  Network& n = network();
  if (kind == QLatin1String("ERROR")) PlotErrors();
  else if (kind == QLatin1String("ERRSMOOTH")) PlotSmoothedErrors();
  else if (kind == QLatin1String("ERRTIME")) PlotLaggedErrors();
  else if (kind == QLatin1String("ACTUAL")) PlotActual();
  else if (kind == QLatin1String("XY")) PlotXY();
  else if (kind == QLatin1String("XY1")) PlotXY1();
  else if (kind == QLatin1String("COMPONENTS")) PlotComponents();
  else if (kind == QLatin1String("CADD")) PlotAddedComponents();
  else if (kind == QLatin1String("INPUTS")) PlotInputs();
  else if (kind == QLatin1String("WEIGHTS") || kind == QLatin1String("CONNECTIONS")) {
    // The weights are changed before their range is taken, so the scales fit what PlotWeights
    // draws. CONNECTIONS skips this step.
    if (kind == QLatin1String("WEIGHTS")) MakeOutputWeightsPositive();
    GetWeightRange(g.SmallestWeightIH, g.SmallestWeightHO, n.FirstHidden, n.LastHidden, n.BiasIndex, n.WIH, n.WHO,
                   g.ScaleIH, g.ScaleHO);
    if (kind == QLatin1String("WEIGHTS")) PlotWeights();
    else PlotConnections();
  }
}

void GraphFixture::save(PictureBox& pic, const QString& fileName) {
  const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/graph-pictures");
  QDir().mkpath(folder);
  EXPECT_TRUE(pic.SavePicture(folder + QLatin1Char('/') + fileName));
}

// The corners are in the picture's own scale and may come in either order. They are widened to
// whole pixels and clipped to the image: x pixels 10.4 and 3.7 give columns 3 to 11, both
// included. A rectangle wholly outside counts 0.
int GraphFixture::inkWithin(PictureBox& pic, double x1, double y1, double x2, double y2, long background) {
  const QImage& image = pic.image();
  const QPointF a = pic.toPixels(x1, y1), b = pic.toPixels(x2, y2);
  const int left = std::max(0, static_cast<int>(std::floor(std::min(a.x(), b.x()))));
  const int right = std::min(image.width() - 1, static_cast<int>(std::ceil(std::max(a.x(), b.x()))));
  const int top = std::max(0, static_cast<int>(std::floor(std::min(a.y(), b.y()))));
  const int bottom = std::min(image.height() - 1, static_cast<int>(std::ceil(std::max(a.y(), b.y()))));
  int count = 0;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x)
      if (packedFromColour(image.pixelColor(x, y)) != background) ++count;
  return count;
}

// Counts exact matches only, so a blended shade at the edge of a line is left out.
int GraphFixture::pixelsOf(PictureBox& pic, long colour) {
  const QImage& image = pic.image();
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (packedFromColour(image.pixelColor(x, y)) == colour) ++count;
  return count;
}

// Searches a square of 2 * radius + 1 pixels a side, so radius 1 looks at 9 pixels.
bool GraphFixture::colourNear(PictureBox& pic, double x, double y, long colour, int radius) {
  const QImage& image = pic.image();
  const QPointF c = pic.toPixels(x, y);
  const int cx = static_cast<int>(std::floor(c.x())), cy = static_cast<int>(std::floor(c.y()));
  for (int dy = -radius; dy <= radius; ++dy)
    for (int dx = -radius; dx <= radius; ++dx) {
      const int px = cx + dx, py = cy + dy;
      // Near a border part of the square lies outside the image; those pixels are passed over.
      if (px < 0 || py < 0 || px >= image.width() || py >= image.height()) continue;
      if (packedFromColour(image.pixelColor(px, py)) == colour) return true;
    }
  return false;
}
