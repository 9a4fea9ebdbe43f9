#pragma once
// The bin profile of one variable: its upward and downward bins merged into points in
// ascending order of value (categorical: of weight of evidence), a pure bin (probability
// exactly 0 or 1) drawn flat across its whole range, and the x-axis range.
#include "workbench/scorecard/BinningWindow.h"

#include <QString>

// The bin position that stands for a missing value, below every real one: the x of a
// profile's point for the missing values.
inline constexpr double kMissingProfileX = -2.0;

// The variable that name names in tables numbered by names: the first i from 1 with
// names(i) == name, 0 when none.
int32_t binnedVariableIndex(const Array1<QString>& names, const QString& name);
// names numbers the tables' third index (the first i with names(i) == name is the
// variable). A name that is not listed, or a variable without bins, leaves the profile
// as it was; the first with a message. zoom applies the window's zoom counts.
void getIVPlotVals(BinningWindow& w, const Array1<QString>& names, const Array3<double>& up,
                   const Array3<double>& down, const QString& name, BinProfile& profile, bool zoom = false);
// getIVPlotVals without a window, the variable's categorical flag given: false, the profile
// as it was but for its variable index, when the variable has no bins; throws where
// getIVPlotVals would give a message. Safe on several threads at once.
bool binProfileOf(const Array1<QString>& names, const Array3<double>& up, const Array3<double>& down,
                  const QString& name, bool categorical, BinProfile& profile);
// Orders the work points into the profile, dropping repeated x values and points strictly
// inside a pure bin, and sets the axis. pureRanges: (1 lower / 2 upper, 0..k), column 0 unused.
void RankandRemoveDupes(BinningWindow& w, BinProfile& profile, const BinProfile& work, const QString& name,
                        const Array2<double>& pureRanges);
bool isInsidePureBin(double value, const Array2<double>& pureRanges);
// Hides the window's zoom counts of lowest and highest points; resets them when too few would remain.
void doZoomRange(BinningWindow& w, BinProfile& profile, const QString& name);
// The first visible row of the categorical grid with that name (trimmed) is ticked.
bool isInputCategorical(BinningWindow& w, const QString& name);

// Number of points of a profile.
int64_t profilePoints(const BinProfile& profile);
