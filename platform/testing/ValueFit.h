#pragma once
// Finds values a window shows only in part: the text of a text box or spin box wider than
// the box shows with its cursor at the start, and the text of a grid cell or heading wider
// than its column. Complements clippedTexts (TextFit.h), which looks at captions.
#include <QString>
#include <QStringList>

class QTableWidget;
class QWidget;

// One line per cut value: the box's object name (a spin box's own for its text), its text,
// and the room it needs against the room it shows. Only boxes visible within the window.
QStringList clippedValues(const QWidget* window);

// Texts of grid cells and headings wider than their column, one line each, named after
// `window` and the grid. A Grid's cells count with the text it shows (formatted numbers,
// button captions).
QStringList clippedCells(const QString& window, const QTableWidget* grid);
