#include "training/TrainingSets.h"

namespace {
TrainingSets sets;
}

TrainingSets& trainingSets() { return sets; }
void resetTrainingSets() { sets = TrainingSets(); }
