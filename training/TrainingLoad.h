#pragma once
// The training half of a data load: the network's numbering and arrays, the classifier
// check of the read records, a resumed model's exclusions, fresh weights and the
// train/test split. Start-up installs it (installLoadJob(&trainingLoadJob())), as does
// each test that runs a whole load.
#include "data/LoadJob.h"

LoadJob& trainingLoadJob();
