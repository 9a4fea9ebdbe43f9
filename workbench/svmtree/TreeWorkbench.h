#pragma once
// The decision tree run from the workbench window: the window seen as a TreeWindow, the
// root's sub-population condition as SQL, and the pruning spin of the tree page.
#include "workbench/setup/SubPopFilter.h"
#include "workbench/svmtree/DecisionTree.h"

#include <QString>
#include <functional>
#include <memory>

class formRarorOze;

// The filter as one SQL condition, each condition on its own line: " (" ... ")", or
// " NOT(" ... ")" when the sub-population is the validation part; "" without conditions.
// A missing value meets "= missing" only and differs from every value, as the filter counts.
QString subPopFilterSql(const SubPopConditions& conditions, SubPopJoin join, bool subPopIsTestSet);

// The choice dialog's stand-in until it exists: answers "-" (decide automatically).
void setTreeManualChoice(std::function<void()> show);
// The display's stand-in until it exists; nullptr goes back to the one that draws nothing.
void setTreeDisplay(std::unique_ptr<TreeDisplay> display);

void runDecisionTree(formRarorOze& w);
void refreshDecisionTree(formRarorOze& w);
