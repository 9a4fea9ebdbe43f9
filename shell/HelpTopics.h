#pragma once
// Which page of the help each window of the workbench has, for F1.
#include <QString>

// The page ("training.html", "inspecting.html#weights") of the window with this object
// name; "" for a name that is not a window with a page of its own.
QString helpPageOfWindow(const QString& objectName);
