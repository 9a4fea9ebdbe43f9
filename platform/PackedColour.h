#pragma once
// Colours packed as 0x00BBGGRR, the form the graph code and the stored settings use; apart
// from the drawing surface (PictureBox.cpp holds them) so that figures are coloured without
// a widget.
#include <QColor>

// Packs a red, green, blue triple (each clamped to 0..255) into 0x00BBGGRR.
long RGB(int red, int green, int blue);
// The classic sixteen-colour palette, 0 (black) .. 15 (bright white); other numbers give black.
long QBColor(int index);
// A packed colour as a Qt colour; the few system colours the windows use get fixed values.
QColor colourFromPacked(long colour);
long packedFromColour(const QColor& colour);
