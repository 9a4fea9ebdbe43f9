#pragma once
// The load query of the current selection; before the read, the number of patterns the
// load will hold and the open record set of the load query, tried in the quoting forms
// the supported engines accept.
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

// Counts the records the load sees (the excluded ones too when they are loaded) and
// applies the sample size. Always true; a failed count leaves PatternCount -1.
bool CountPatterns();
// Opens DataRecordset on the load query; false, PatternCount -1 and one message when no
// form opens.
bool OpenLoadRecordset();
