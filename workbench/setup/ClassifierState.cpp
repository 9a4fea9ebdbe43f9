/*
 * Defines constructor and destructor here, where the types the unique_ptr members delete are
 * complete.
 */
#include "workbench/setup/ClassifierState.h"

#include "workbench/codegen/ScorecardModel.h"
#include "workbench/svmtree/SvmWorkingSet.h"
#include "workbench/trainers/LogisticBackprop.h"

ClassifierState::ClassifierState() = default;
ClassifierState::~ClassifierState() = default;
