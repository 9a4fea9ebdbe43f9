/*
 * Extends the data fixture's set-up with cleared training, weights-file and graph records before
 * installing the training load job.
 */
#include "training/LoadFixture_test.h"
#include "training/ResetRecords_test.h"

#include "training/GraphState.h"
#include "training/TrainingLoad.h"
#include "training/WeightsFileReader.h"

void LoadFixture::SetUp() {
  DataLoadFixture::SetUp();
  resetLoadRecords();
  weightsFileState() = WeightsFileState();
  graphState() = GraphState();
  installLoadJob(&trainingLoadJob());
}
