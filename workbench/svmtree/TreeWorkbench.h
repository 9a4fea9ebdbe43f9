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

// Puts another choice dialog in (tests); empty: formManualSpline.
void setTreeManualChoice(std::function<void()> show);
// Puts in another display (tests); nullptr goes back to the window's ring display.
void setTreeDisplay(std::unique_ptr<TreeDisplay> display);

void runDecisionTree(formRarorOze& w);
void refreshDecisionTree(formRarorOze& w);
