#pragma once
// Cells of the information-value ranking table, shared by the ranking grid and the reports.
#include <QString>
#include <QVariant>
#include <cstdint>

// 1 "Rank", 2 "IV", 3 "Cat", 4 "%mis", 5 "Var", 6 "Keep", any other "?".
QString getIVRankTableHeading(int32_t column);
// Row `position` of the last binning run: 1 the rank, 2 the IV as "0.00", 3 categorical
// ("True"/"False"), 4 the missing percentage as "0.00", 5 the name; any other column "?".
QVariant getIVRankTableVal(int32_t column, int32_t position);
