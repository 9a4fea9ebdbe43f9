#pragma once
// Test support: the demo tables loaded through the real load, the records reset around
// each test, and a count of the korLog calls the summary makes.
#include "platform/testing/Responders.h"
#include "platform/testing/QStringPrinter.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>


void resetSummaryRecords();

class SummaryTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Loads a demo table (a copy in the test's folder) with the inputs and output given.
  void loadDemo(const QString& file, const QStringList& inputs, const QString& output);
  // The credit table (Income and YearsAtAddress missing in places) and the housing table
  // (GardenArea missing in places), with every numeric input.
  void loadCredit();
  void loadHousing();
  // Puts counting wrappers around the korLog routines; the count of calls since.
  void countCalls();
  int calls() const { return *calls_; }

  ScopedSettingsStore settings;
  ScopedMsgBoxResponder boxes;
  ScopedFileDialogResponder dialogs;
  QTemporaryDir dir;
  std::shared_ptr<int> calls_ = std::make_shared<int>(0);
};

inline const QStringList kCreditInputs{"Age", "Income", "YearsAtAddress", "DelinquentPayments",
                                       "CreditCards", "LoanAmount", "ShoeSize"};
inline const QStringList kHousingInputs{"FloorArea", "Bedrooms", "AgeYears", "DistanceToCentre", "GardenArea"};
