#pragma once
// Finds the texts a window shows only in part: a label, check box, radio button, push
// button, group-box title or closed drop-down whose text needs more room than it has, that
// runs past the edge of a frame holding it, that a control drawn above it covers or that a
// line beside it (a connector) runs through; the items of a drop-down or list whose text
// their room cuts; and the values of text boxes, spin boxes (prefix and suffix included)
// and grid cells and headings, as clippedValue and clippedCells (ValueFit.h) measure them.
#include <QRect>
#include <QString>
#include <QStringList>

class QTableWidget;
class QWidget;

// One line per clipped text: the control's object name, its class, its text, and the room
// it needs against the room it shows, e.g.
//   lblMaxIter (QLabel) "Maximum Iterations": needs 118x16 px, shows 96x16
// Only controls visible within the window are looked at.
QStringList clippedTexts(const QWidget* window);

// A window's title in its title bar: beside it a window manager puts the window's icon and its
// minimise, maximise and close buttons, about a line's height each, and it cuts the title short
// ("Select... ain on") where the window is narrower than all of that. Empty when it fits, else
// a line naming the window, its title and the width it needs against its own.
QString clippedTitle(const QWidget* window);

// The controls of `window` named in `names` that `cover` overlaps, one line each (a named
// control that is not shown is left out: nothing is covered).
QStringList controlsCoveredBy(const QWidget* window, const QWidget* cover, const QStringList& names);

// `area`, a part of `onto` in its own coordinates (a chart's plot), against `cover` (a grid
// standing over the picture): empty when `cover` is hidden or stands clear of it, else a line
// naming both and where they meet.
QString areaCoveredBy(const QWidget* cover, const QWidget* onto, const QRect& area, const QString& what);

// The cells of a grid's shown rows that run past the grid's right edge while the grid has no
// scroll bar to bring them into view, one line each; with `scrolledToo`, also those its scroll
// bar would have to bring into view (for a grid whose page has room to show them all).
QStringList cellsPastEdge(const QTableWidget* grid, bool scrolledToo = false);
