/*
 * Gives the linker empty bodies, so calling these plots draws nothing.
 */
#include "graphs/Plotters.h"

// Not drawn yet.
void PlotWeights() {}
void PlotConnections() {}
void PlotComponents() {}
void PlotAddedComponents() {}
void PlotInputs() {}
