#pragma once
// The DIST graph's table and bin range, and the distribution data file written from it.
#include <QString>
#include <cstdint>

// Rebuilds DistTable from the patterns of the zoom range; count receives the patterns taken
// (a value below low is taken but falls in no bin).
void MakeDistTable(int16_t column, bool isError, bool isOutput, int32_t& count, int32_t bins, double low,
                   double width, bool byClass, bool isModelled, bool includeExcluded);

// The bin range of the two cmbDistBinRange boxes, repaired; anything unreadable shows all bins.
void GetDistBinRange(int32_t& first, int32_t& last, int32_t bins);

// Why a delimiter cannot separate the fields of the data file, or "" when it can. Numbers
// are written with "." whatever the locale, so "." (and an empty delimiter) would run
// fields together.
QString DistDelimiterProblem(const QString& delimiter);

// Writes the DIST graph's table to path: has the graph drawn once with DistRefresh set, then
// replaces the file only when every line was written. Tells the user the outcome
// ("File Created OK!   " only on success) and returns whether the file was written.
bool CreateDistributionDataFile(const QString& path, const QString& delimiter);
