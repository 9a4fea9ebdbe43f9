// Stand-in until the backpropagation / BFGS trainer lands: every pass ends the build.
#include "workbench/trainers/Trainers.h"

void SN_LogisticBackprop(formRarorOze&, int16_t, int16_t, bool& done) { done = true; }
