#pragma once
// What the splash window and the about box say about the program.
#include <QPixmap>
#include <QString>

QString programTitle();           // "Korvalen"
QString programVersionText();     // "Version 1.0.0"
QString programCopyright();       // the copyright notice, one line
// The product logo drawn at the given size (no image file to lose).
QPixmap programLogo(const QSize& size);
