#pragma once
// The load query of the current selection; before the read, the number of patterns the
// load will hold and the open record set of the load query. Every name is quoted for the
// data connection's dialect when the statement is built; the second form of the query is
// built again from its parts with the table taken as schema and table.
#include "data/DataSelection.h"
#include "platform/ado/SqlText.h"

#include <QString>

// The SELECT statement that loads the selection's records; throws InvalidQualifier for
// a qualifier that cannot be used safely. With tableParts the view "schema.table" is
// quoted part by part ([schema].[table]), else as one name.
QString buildLoadQuery(const DataSelection& selection, const ado::SqlQuoter& quoter = ado::SqlQuoter::brackets(),
                       bool tableParts = false);
// ", [m] " for each marker that is not also an input.
QString markerColumnsClause(const DataSelection& selection, const ado::SqlQuoter& quoter = ado::SqlQuoter::brackets());
bool isNotAnInput(const DataSelection& selection, const QString& name);
// " ORDER BY [a],[b] " or " ORDER BY [a] DESC ,[b]  DESC "; "" without order fields.
QString orderByClause(const DataSelection& selection, const ado::SqlQuoter& quoter = ado::SqlQuoter::brackets());

// The same over the current selection, quoted for the data connection.
QString MarkerColumnsClause();
bool IsNotAnInput(const QString& name);
QString GetOrderByClause();

// Sets LoadQuery (the view as one name) and LoadQueryBracketed (the view as schema and
// table) of the pattern set, for the data connection's dialect. A selection whose qualifiers
// cannot be used is refused with a message naming the qualifier: both are then emptied
// and the answer is false.
bool BuildDataQuery();

// Counts the records the load sees (the excluded ones too when they are loaded) and
// applies the sample size. Always true; a failed count leaves PatternCount -1.
bool CountPatterns();
// Opens DataRecordset on the load query; false, PatternCount -1 and one message when no
// form opens.
bool OpenLoadRecordset();
