#pragma once
// Window geometry in twips (1440 to the inch), as the window layouts are written, turned
// into pixels of the screen's logical resolution and back.
#include <QRect>
#include <QSize>

inline constexpr int kTwipsPerInch = 1440;

int twipsToPixelsX(int twips);
int twipsToPixelsY(int twips);
int pixelsToTwipsX(int pixels);
int pixelsToTwipsY(int pixels);
// A control's place laid out in twips, in pixels.
QRect twipsRect(int left, int top, int width, int height);

// The primary screen's full size in twips. Tests set a screen of their own; an empty
// size goes back to the real screen.
QSize screenSizeTwips();
void setScreenSizeTwips(const QSize& size);
