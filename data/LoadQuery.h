#pragma once
// Before the read: the number of patterns the load will hold and the open record set of
// the load query, tried in the quoting forms the supported engines accept.
#include <QString>

// Counts the records the load sees (the excluded ones too when they are loaded) and
// applies the sample size. Always true; a failed count leaves PatternCount -1.
bool CountPatterns();
// Opens DataRecordset on the load query; false, PatternCount -1 and one message when no
// form opens.
bool OpenLoadRecordset();
