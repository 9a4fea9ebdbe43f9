#pragma once
// Test support for a whole load, the training half included: the data fixture with the
// training records reset and the training load job installed.
#include "data/LoadFixture_test.h"

class LoadFixture : public DataLoadFixture {
 protected:
  void SetUp() override;
};
