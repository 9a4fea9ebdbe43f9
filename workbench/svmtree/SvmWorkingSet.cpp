/*
 * Makes the state's SVM record on first request and returns that same record afterwards.
 */
#include "workbench/svmtree/SvmWorkingSet.h"

#include "workbench/setup/ClassifierState.h"

#include <memory>

SvmWorkingSet& svmWorkingSet(ClassifierState& state) {
  if (!state.Svm) state.Svm = std::make_unique<SvmWorkingSet>();
  return *state.Svm;
}
