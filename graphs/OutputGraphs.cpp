#include "graphs/Plotters.h"

// Not drawn yet.
void PlotActual() {}
void PlotXY() {}
void PlotXY1() {}
