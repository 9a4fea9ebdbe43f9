#pragma once
// Gini tables and the Gini progress chart shared by the builders and result windows: a step
// table of training and validation Ginis (scorecard steps), the ensemble's member and rule
// Ginis with the rule rows coloured, and the chart of a step table.
#include "platform/VbArray.h"

#include <QString>
#include <cstdint>

class Grid;
class PictureBox;

// Step table: (1 training / 2 validation, step). Names: one per step, in step order.
// Shows "Error in sub fillGiniProgressTable" when the grid cannot be filled.
void fillGiniProgressTable(Grid& grid, const Array2<double>& steps, const Array1<QString>& names, bool withValidation);

// One row per name (members first, then rules); rows after the first `uncoloured` get the
// colour of EnsembleMemberColour on white text.
void fillGiniTableEnsemble(Grid& grid, const Array1<double>& ginis, const Array1<QString>& names, int32_t uncoloured);

// Colour (red + 256 green + 65536 blue) of row or curve m when `last` is the last one:
// counted back from the last, seven distinct colours, then light grey.
int32_t EnsembleMemberColour(int32_t member, int32_t last);

// Training (red) and validation (blue, when its range is not all zero) curves of a step
// table; true when a chart was drawn. A single step or a flat table draws nothing.
bool PlotGiniProgress(PictureBox& box, const Array2<double>& steps, bool withFrame);
