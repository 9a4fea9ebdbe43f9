#include "graphs/Plotters.h"

// Not drawn yet.
void PlotDistribution() {}
