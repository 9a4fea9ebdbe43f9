#include "graphs/Plotters.h"

// Not drawn yet.
void PlotLiftChart(int16_t&) {}
