#pragma once
// Gini tables and the Gini progress chart shared by the builders and result windows: a step
// table of training and validation Ginis (scorecard steps), the ensemble's member and rule
// Ginis with the rule rows coloured, and the chart of a step table. The cells and the chart's
// figures are worked out here; the grids are filled by the results readers' window half and
// the chart drawn by the result charts' display file.
#include "platform/VbArray.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class Grid;
class PictureBox;

// The step table's rows, one per name: the training Gini, the validation Gini (with
// validation), each to three decimals, and the name. The rows up to a step the table lacks;
// error then says why.
std::vector<QStringList> giniProgressRows(const Array2<double>& steps, const Array1<QString>& names,
                                          bool withValidation, QString* error);
// Step table: (1 training / 2 validation, step). Names: one per step, in step order.
// Shows "Error in sub fillGiniProgressTable" when the grid cannot be filled.
void fillGiniProgressTable(Grid& grid, const Array2<double>& steps, const Array1<QString>& names, bool withValidation);

// The ensemble table's rows: the name, its Gini to five decimals and, for the rows after the
// first `uncoloured`, the packed colour of EnsembleMemberColour.
// The rows up to a Gini the list lacks; error then says why.
struct GiniEnsembleRow {
  QString name, gini;
  bool coloured = false;
  long back = 0;
};
std::vector<GiniEnsembleRow> giniEnsembleRows(const Array1<double>& ginis, const Array1<QString>& names,
                                              int32_t uncoloured, QString* error);
// One row per name (members first, then rules); rows after the first `uncoloured` get the
// colour of EnsembleMemberColour on white text.
void fillGiniTableEnsemble(Grid& grid, const Array1<double>& ginis, const Array1<QString>& names, int32_t uncoloured);

// The chart's scale: steps first..last, the Ginis' range low..high (the validation curve's
// too when its range is not all zero) with a tenth of it above and below. Not plottable for
// an empty table, a single step or a flat one.
struct GiniProgressFigures {
  bool plottable = false;
  int64_t first = 0, last = 0;
  bool validation = false;
  double low = 0, high = 0, top = 0, bottom = 0;
};
GiniProgressFigures giniProgressFigures(const Array2<double>& steps);
// Training (red) and validation (blue, when its range is not all zero) curves of a step
// table; true when a chart was drawn. A single step or a flat table draws nothing.
bool PlotGiniProgress(PictureBox& box, const Array2<double>& steps, bool withFrame);
