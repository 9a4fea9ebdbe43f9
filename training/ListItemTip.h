#pragma once
// The tool tip of a list box follows the entry under the mouse, so long names cut off by
// the list's width can still be read.
#include <QString>

class QListWidget;

// y is the mouse position within the list, in pixels. Below the last entry the tip is
// defaultTip; over an entry it is the entry's text with one blank on each side.
void ShowListItemTip(QListWidget* list, double y, const QString& defaultTip);
