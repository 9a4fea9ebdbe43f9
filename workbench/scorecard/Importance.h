#pragma once
// Importance by scrambling: for each variable of a fitted model the caller measured the
// model's Gini with that variable's column scrambled. A variable matters as much as its
// scrambled Gini falls below the unscrambled (base) one. Arrays run 1..m with equal bounds.
#include "platform/VbArray.h"

#include <QString>
#include <cstdint>
#include <vector>

class Grid;
class QSpinBox;

// The text bar of a drop d against the column's largest drop D: "|" n + 1 times with n
// = 50 d / D rounded half to even, so the largest drop gets 51; empty when d or D is not
// above 0.
QString importanceBar(double drop, double largestDrop);

// The importance grid's rows, one per variable, largest training drop first: its name and
// the bars of its training and validation drops. When no variable's scrambling lowers the
// training Gini, says that each can be removed. Throws when the arrays' bounds differ.
struct ImportanceGridRow {
  QString name, trainBar, validationBar;
};
std::vector<ImportanceGridRow> importanceRows(const Array1<QString>& names, double baseTrain,
                                         const Array1<double>& scrambledTrain, double baseValidation,
                                         const Array1<double>& scrambledValidation);

// The rows in the grid: name, training bar, validation bar (column hidden without
// validation), a ticked keep box; keepSpinner's maximum becomes m. Filled by the results
// readers' window half.
void fillImportanceGrid(Grid& grid, const Array1<QString>& names, double baseTrain,
                        const Array1<double>& scrambledTrain, double baseValidation,
                        const Array1<double>& scrambledValidation, bool showValidation, QSpinBox* keepSpinner);

// Decides which variables survive a removal rule and writes them to KeepVarNames, least
// important first. The trailing run of flagged variables (never the first two) counts as
// dropping nothing; with useFlags a flagged variable is left out. Walking from the most
// important, a variable whose share of the largest drop is at or below threshold ends the
// walk. True when the kept set differs from the model's variables, or one moved further
// than (m \ 10) + 1 places; removedCount is then the number left out and runsSinceDrop 0
// whenever one was. Nothing kept answers False after "non added!". The caller's scrambled
// values are not changed.
bool keepImportantOnly(bool useFlags, const Array1<VbBool>& flags, const Array1<QString>& names, double baseGini,
                       const Array1<double>& scrambledGini, int32_t& removedCount, double threshold,
                       int32_t& runsSinceDrop);
