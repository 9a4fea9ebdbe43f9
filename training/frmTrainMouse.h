#pragma once
// The training window's answer to its exclusion popup menu when nobody is there to choose.
#include <QString>
#include <functional>

// Gives the objectName of the item of mnuXY1Excluding to choose ("mnuXY1Exclude",
// "mnuXY1Include", "mnuXY1Cancel"), or "" for the menu closed without a choice. While one is
// installed the menu is answered by it instead of being shown.
using ExclusionMenuPicker = std::function<QString()>;
ExclusionMenuPicker setExclusionMenuPicker(ExclusionMenuPicker picker);  // returns the previous
