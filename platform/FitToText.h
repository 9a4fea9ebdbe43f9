#pragma once
// Window layouts are given in twips for another platform's fonts. A control keeps its place
// but gets the room its text needs with the fonts of this one.
#include <QSize>

class QLabel;
class QWidget;

// The room a label, check box, radio button, push button, group-box title or closed
// drop-down (for its widest item) needs for its whole text in its current font; an empty
// size for other controls and for empty texts.
QSize textRoom(const QWidget* control);

// Widens and heightens the control to its text's room, never narrowing it: its left edge
// stays, it grows about its vertical middle, and its right edge goes no further than
// `right` (in its parent's coordinates; -1: the parent's width). True when the text fits.
bool widenToText(QWidget* control, int right = -1);

// For a control whose room is fixed: widens it as far as `right`, and where that is not
// enough draws its text in a condensed face, then in smaller sizes of it, until it fits.
bool fitTextIn(QWidget* control, int right = -1);

// Fits the texts of a frame's or page's own controls: each control takes the room up to
// the next shown control on its row (or the frame's right edge), and fitTextIn beyond that.
void fitTextsInRows(QWidget* container);

// Keeps the window's texts fitted as fitTextsInRows does, in the window and in every frame
// and page inside it: again whenever one of them is shown or resized, or a control in it
// is shown or changes its text. Containers laid out by a layout are left to their layout.
void keepTextsFitted(QWidget* window);

// For windows whose texts may run on past their places: a one-line text that needs more
// room grows to its whole width (to the left for a right-aligned label, else to the right)
// and upwards to its font's height, as a caption stands above what it names.
void growToText(QWidget* control);

// growToText for every control of the window placed by hand (not by a layout).
void growTextsToFit(QWidget* window);

// A word-wrapped label placed by hand grows down to hold its text; what lies below it in
// its parent moves down as far, and the parent (a fixed-size window too) grows as much.
void growToWrappedText(QLabel* label);

// A window sized by hand grows (never shrinks) to hold its shown controls with `margin` to
// spare on the right.
void growToHoldControls(QWidget* window, int margin);

// A window at least as wide as a window manager's title bar needs for its whole title: the
// title in bold beside the window's icon and its minimise, maximise and close buttons.
void widenToTitle(QWidget* window);
