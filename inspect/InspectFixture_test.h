#pragma once
// A small hand-made model for the inspection tests: inputs on a grid of values, a network
// whose one hidden neuron reads only the first input, and the target it computes exactly,
// so scrambling input 1 destroys the fit and scrambling the others changes nothing.
#include "platform/testing/Responders.h"
#include "training/TrainingUi.h"
#include "platform/testing/QStringPrinter.h"

#include <QStringList>
#include <gtest/gtest.h>


struct SmallModel {
  int inputs = 2;
  int patterns = 40;
  int testEvery = 0;          // every n-th pattern tests; 0 none
  bool classifier = false;    // a two-valued output (-1 / 1), trained as a classifier
  bool potentialClassifier = false;
  double outputMax = 1.0;     // field range of the output (FieldMin -outputMax)
};

// Resets every record and builds the model; leaves it evaluated.
void buildSmallModel(const SmallModel& model);
void resetInspectRecords();

class InspectTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  ScopedMsgBoxResponder boxes;
  ScopedSettingsStore settings;
  RecordingTrainingUi ui;
};
