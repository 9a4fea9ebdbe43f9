#pragma once
// The workbench window's layout rules in twips, worked out apart from the widgets so each
// rule can be checked by hand (the tab control whose page area the rules use is in
// formRarorOzeTabPages.h).
#include "platform/TwipsRect.h"
#include "workbench/setup/NumericText.h"

#include <QSize>

// The main tab control for the window's inner size: 300 narrower and 1500 lower than the
// window, but at least 1100 x 710.
QSize mainTabsSize(QSize innerTwips);

// Height of a grid that reaches to `margin` above the bottom of its page, at least `minimum`.
int fittedHeight(int pageHeight, int top, int margin, int minimum);

// The tree page: the ring pictures side by side with equal margins, the three node-strength
// pictures filling the gap between them, and the controls above and below them.
struct TreePageLayout {
  TwipsRect rings, ringsValues, rules;
  TwipsRect strength[3];
  int comboLeft = 0;
  TwipsRect upDown;
  int liftLeft = 0, liftTop = 0;
  int gaugeLeft = 0, gaugeTop = 0;
};
TreePageLayout treePageLayout(int pageWidth, int pageHeight, const TwipsRect& rings, int comboWidth,
                              const TwipsRect& upDown, int gaugeWidth);
