#pragma once
// The recode table of the workbench record: one row per numeric model variable (an input
// as it is, a flag for one category, a flag for missing values), its names cleaned so that
// generated code can use them, and its pruning when the trainers drop variables.
#include <QString>
#include <cstdint>
#include <vector>

struct Workbench;

// The value text of a continuous input's row, and of a missing flag.
inline const QString kContinuousValue = QStringLiteral("AllRarorOze");
inline const QString kMissingFlagValue = QStringLiteral(".");

// All seven columns back to one empty row, InputHasMissing to the inputs (all false).
void clearRecodeTable(Workbench& w, int32_t inputCount);
// Appends one row; the median column grows only for a continuous row.
void addRecodeRow(Workbench& w, const QString& name, const QString& field, const QString& value,
                  const QString& median, int32_t inputPosition, int32_t markerPosition);
// The number of rows (0 while only the empty row is there).
int32_t recodeRowCount(const Workbench& w);

// Trimmed; "." to "DP", "-" to "M", " " to "_"; every other character that is not an ASCII
// letter, digit or "_" to "_".
QString cleanRecodeName(const QString& name);

// Drops the flagged rows (1..R) of the name, value, source and median columns, appending
// each dropped name after CR LF to removedText; keeps the table when no row would be left.
void PruneRecodeTable(Workbench& w, const std::vector<bool>& removed, QString& removedText);
