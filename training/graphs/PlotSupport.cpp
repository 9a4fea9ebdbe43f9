#include "training/graphs/PlotSupport.h"

#include "data/PatternSet.h"
#include "training/GraphState.h"
#include "core/ProgramSettings.h"
#include "training/TrainingState.h"
#include "training/TrainingUi.h"

#include <cmath>
#include <limits>

namespace plot {

PictureBox* picture(const char* name) { return trainingUi().picture(QLatin1String(name)); }

bool pointsTicked() { return trainingUi().isChecked(QStringLiteral("ChkDot")); }
bool linesTicked() { return trainingUi().isChecked(QStringLiteral("chkLine")); }

bool showExcluded() { return programSettings().PlotExcluded || graphState().ShowExcludedThisDrawing; }

bool exportMode() { return graphState().XLExportMode && trainingState().TrainingStopped; }

void startExport(int columns, int32_t lastRow) {
  GraphState& g = graphState();
  g.XLExportData.redim(1, columns, g.ZoomFrom - 1, lastRow);
}

void exportCell(int column, int32_t row, const QVariant& value) { graphState().XLExportData(column, row) = value; }

QVariant emptyText() { return QVariant(QString(QLatin1String(""))); }

double fieldUnits(double value, int column) {
  const PatternSet& p = patternSet();
  return (p.FieldMax(column) - p.FieldMin(column)) * (value + 1.0) / 2.0 + p.FieldMin(column);
}

double actualValue(int32_t pattern) {
  const PatternSet& p = patternSet();
  return fieldUnits(p.OutputData(pattern), p.NumColumns);
}

bool isExcluded(int32_t pattern) { return patternSet().IsExcluded(pattern) != vbFalse; }

double roundEven(double value) { return std::nearbyint(value); }

int64_t typedWidth(double value) {
  const double r = roundEven(value);
  if (!std::isfinite(r) || std::fabs(r) > static_cast<double>(std::numeric_limits<int32_t>::max())) return 0;
  return static_cast<int64_t>(r);
}

}  // namespace plot
