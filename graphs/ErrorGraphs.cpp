#include "graphs/Plotters.h"

// Not drawn yet.
void PlotErrors() {}
void PlotSmoothedErrors() {}
void PlotLaggedErrors() {}
