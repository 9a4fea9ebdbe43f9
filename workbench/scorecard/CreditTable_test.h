/*
 * Prepares a loaded pattern set from the demo credit table, working on a copy in the caller's
 * temporary directory. The steps depend on each other: connect, choose the fields, install the
 * load job, run it. loadCredit returns false at the first that fails.
 */
#pragma once
// The demo credit table loaded through the data layer, for the engine tests.
#include "data/Connect.h"
#include "data/DataLoad.h"
#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "training/ResetRecords_test.h"
#include "data/SelectionCommit.h"
#include "core/ProgramRandom.h"
#include "training/TrainingLoad.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include "platform/testing/Demos.h"

inline const QStringList kCreditInputs = {"Age",         "Income",     "YearsAtAddress", "DelinquentPayments",
                                          "CreditCards", "LoanAmount", "ShoeSize"};

inline bool loadCredit(QTemporaryDir& dir) {
  resetLoadRecords();
  // A constant seed set ahead of the load keeps runs repeatable.
  RandomizeSeed(20261215);
  QString source = dir.filePath(QStringLiteral("credit.csv"));
  if (!QFile::copy(demoFile(QStringLiteral("credit.csv")), source)) return false;
  dataSelection().DataSource = source;
  OpenDataConnection(source);
  if (!connectionState().DataConnection) return false;
  FieldSelectionLists lists;
  lists.table = QStringLiteral("credit.csv");
  lists.inputs = kCreditInputs;
  lists.outputs = {QStringLiteral("Bad")};
  if (!SetCriteria(lists)) return false;
  bool done = false;
  installLoadJob(&trainingLoadJob());
  runDataLoad(done);
  // Finishing is not enough: a load marked as failed or one without records is refused too.
  return done && !patternSet().LoadFailed && patternSet().PatternCount > 0;
}
