#pragma once
// What the workbench reads from the loaded data into its shared record.
#include "core/Workbench.h"

#include <QString>
#include <cstdint>

// Empties the recode, binning, scorecard, recoded-data and report tables; the distinct
// caches, marker flags and hand-over scalars stay.
void EraseWorkbenchTables();
// Marks the marker tested and answers whether each non-empty text of it is a number.
bool TestMarkerNumeric(int32_t marker);
// 1 for a tested marker of that exact name that holds text, else 0 (a check-box value).
int16_t IsTextMarker(const QString& name);
