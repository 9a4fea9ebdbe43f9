#pragma once
// The rules behind the workbench's input shortcuts, apart from the window: which fields a
// keep list leaves as inputs, and which variables a grown tree uses.
#include "platform/VbArray.h"

#include <QString>
#include <QStringList>

// True when some recode-table row whose source is the field has its name or its source in
// the keep list (a field without a row never stays).
bool fieldStaysInput(const QString& field, const Array1<QString>& recodeNames, const Array1<QString>& recodeSources,
                     const QStringList& keep);

// An empty entry, then each variable of the rules in order of first use: a rule is a
// comma-separated list of node numbers, a node's variable the text of its description
// before the first ":"; nodes with an empty description are passed over. Throws
// std::out_of_range for a node number the descriptions do not hold.
QStringList treeVariableNames(const Array1<QString>& rules, const Array1<QString>& nodeDescriptions);
// The text shown for the list: with the hint unless filtering, then a TAB and each name,
// one a line.
QString treeVariablesText(const QStringList& names, bool filter);
