#pragma once
// Finds the texts a window shows only in part: a label, check box, radio button, push
// button, group-box title or closed drop-down whose text needs more room than it has, that
// runs past the edge of a frame holding it, that a control drawn above it covers or that a
// line beside it (a connector) runs through; the items of a drop-down or list whose text
// their room cuts; and the values of text boxes, spin boxes (prefix and suffix included)
// and grid cells and headings, as clippedValue and clippedCells (ValueFit.h) measure them.
#include <QString>
#include <QStringList>

class QWidget;

// One line per clipped text: the control's object name, its class, its text, and the room
// it needs against the room it shows, e.g.
//   lblMaxIter (QLabel) "Maximum Iterations": needs 118x16 px, shows 96x16
// Only controls visible within the window are looked at.
QStringList clippedTexts(const QWidget* window);
