#pragma once
// What the workbench window's own source files share: the indices of its main tab pages.
namespace workbench_window {

inline constexpr int kInputsPage = 0, kCategoricalPage = 1, kOptionsPage = 2, kCalibrationPage = 3, kResultsPage = 4;

}  // namespace workbench_window
