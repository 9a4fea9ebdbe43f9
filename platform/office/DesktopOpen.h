#pragma once
// Showing a written document with the program the desktop associates with its type, in
// place of driving an office program. Tests install their own opener.
#include <QString>
#include <functional>

// False when the desktop could not start a program for it.
bool OpenWithDesktopProgram(const QString& path);

using DesktopOpener = std::function<bool(const QString& path)>;
// Returns the previous opener; an empty one goes back to the desktop.
DesktopOpener setDesktopOpener(DesktopOpener opener);
