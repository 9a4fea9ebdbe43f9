#pragma once
// The main window's menu items that windows and engines of the lower floors switch through
// the main-window port, by the items' object names. Named here once, so that a misspelt name
// does not compile; the main window's tests check that it has an item for every one.
namespace MenuItem {
inline constexpr char FileSave[] = "mnuFileSave";
inline constexpr char FileSaveAs[] = "mnuFileSaveAs";
inline constexpr char Autosave[] = "mnuAutosave";
inline constexpr char Copy[] = "mnuCopy";
// Whole menus: their own item carries the menu's name.
inline constexpr char Neur[] = "mnuNeur";
inline constexpr char Classifiers[] = "mnuClassifiers";
inline constexpr char Data[] = "mnuData";
inline constexpr char ClassOptions[] = "mnuClassOptions";
inline constexpr char XY1Excluding[] = "mnuXY1Excluding";  // the pop-up over the XY plot
inline constexpr char PlotExcluded[] = "mnuPlotExcluded";
inline constexpr char AutoExclude[] = "mnuAutoExclude";
inline constexpr char AutoPrune[] = "mnuAutoPrune";
inline constexpr char CassifierAlgorithm[] = "mnuCassifierAlgorithm";  // the design's spelling
inline constexpr char EqualiseSetSizes[] = "mnuEqualiseSetSizes";
inline constexpr char ConsiderSetSize[] = "mnuConsiderSetSize";
inline constexpr char ClassifierCosts[] = "mnuClassifierCosts";
inline constexpr char DllsOff[] = "mnuDllsOff";
inline constexpr char CancelBatchRun[] = "mnuCancelBatchRun";

// Every item above, for that check.
inline constexpr const char* All[] = {
    FileSave, FileSaveAs, Autosave, Copy, Neur, Classifiers, Data, ClassOptions, XY1Excluding, PlotExcluded,
    AutoExclude, AutoPrune, CassifierAlgorithm, EqualiseSetSizes, ConsiderSetSize, ClassifierCosts, DllsOff,
    CancelBatchRun,
};
}  // namespace MenuItem
