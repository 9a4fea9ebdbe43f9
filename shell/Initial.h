#pragma once
// The load query of the current selection, the load-for-training sequence with its two
// connection openers, the save-work question and Save Model As.
#include "data/DataSelection.h"

#include <QString>

// The SELECT statement that loads the selection's records; throws InvalidQualifier for
// a qualifier that cannot be used safely. Names are quoted with "]" doubled.
QString buildLoadQuery(const DataSelection& selection);
// ", [m] " for each marker that is not also an input.
QString markerColumnsClause(const DataSelection& selection);
bool isNotAnInput(const DataSelection& selection, const QString& name);
// " ORDER BY [a],[b] " or " ORDER BY [a] DESC ,[b]  DESC "; "" without order fields.
QString orderByClause(const DataSelection& selection);
// Every "." outside quoted text literals becomes "].[", so that a dotted name in brackets
// becomes two bracketed parts while a filter on 'St. Louis' still matches.
QString bracketDots(const QString& query);

// The same over the current selection.
QString MarkerColumnsClause();
bool IsNotAnInput(const QString& name);
QString GetOrderByClause();

// Sets LoadQuery and LoadQueryBracketed of the pattern set. A selection whose qualifiers
// cannot be used is refused with a message naming the qualifier: both are then emptied
// and the answer is false.
bool BuildDataQuery();

void LoadDataAndShowTraining();
void OpenCurrentDataSource();
void ReopenCurrentDataSource();

// "Do you want to save the current model?": Yes runs SaveModelAs. Answers true when the
// user chose No: the caller clears ModelChanged only once its action goes ahead, so a
// cancelled New or exit keeps the changes on offer.
bool AskSaveCurrentWork();
void SaveModelAs();
