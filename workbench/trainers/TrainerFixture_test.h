#pragma once
// A workbench window on loaded records for the trainers' tests, with the library seeded and the
// built-in workbench parts put back afterwards.
#include "numeric/facade/korLogFacade.h"
#include "workbench/setup/WorkbenchFixture_test.h"
#include "workbench/setup/WorkbenchParts.h"

class TrainerWindowFixture : public WorkbenchOnLoadedRecords {
 protected:
  void SetUp() override {
    WorkbenchOnLoadedRecords::SetUp();
    // A network starts from random weights: one seed makes every run train the same model.
    korlog_facade::korSetSeed(7);
  }
  void TearDown() override {
    setWorkbenchParts(nullptr);
    WorkbenchOnLoadedRecords::TearDown();
  }
};
