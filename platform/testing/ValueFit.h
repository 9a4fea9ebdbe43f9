#pragma once
// Finds values a window shows only in part: the text of a text box or spin box wider than
// the box shows with its cursor at the start, and the text of a grid cell or heading wider
// than its column. clippedTexts (TextFit.h) takes these in its walk of a window.
#include <QString>
#include <QStringList>

class QLineEdit;
class QTableWidget;
class QWidget;

// One line per cut value: the box's object name (a spin box's own for its text), its text,
// and the room it needs against the room it shows. Only boxes visible within the window.
QStringList clippedValues(const QWidget* window);

// The line of clippedValues for one box; empty when its text fits. An edit that has no room
// for any pixel of text (a spin box shown as its arrows alone, its value in a text box
// beside it) shows nothing that could be cut.
QString clippedValue(const QLineEdit* edit);

// Texts of grid cells and headings wider than their column, one line each, named after
// `window` and the grid (after the grid and its class when `window` is empty). A Grid's
// cells count with the text it shows (formatted numbers, button captions).
QStringList clippedCells(const QString& window, const QTableWidget* grid);
