/*
 * Computes positions and sizes in twips by plain arithmetic, keeping nothing between calls.
 * treePageLayout derives each rectangle from those already placed: the two ring pictures, then the
 * strips between them, then the controls hung on those strips, so its statements depend on their
 * order.
 */
#include "workbench/setup/WindowLayout.h"

#include <algorithm>
#include <cmath>

QSize mainTabsSize(QSize inner) {
  return {std::max(inner.width() - 300, 1100), std::max(inner.height() - 1500, 710)};
}

int fittedHeight(int pageHeight, int top, int margin, int minimum) {
  return std::max(pageHeight - top - margin, minimum);
}

TreePageLayout treePageLayout(int pageWidth, int pageHeight, const TwipsRect& rings, int comboWidth,
                              const TwipsRect& upDown, int gaugeWidth) {
  TreePageLayout t;
  const int gap = rings.left;
  // Three gaps come off the width before halving; the width and height passed in rings are not
  // used.
  const int ringWidth = std::max(roundHalfEven((pageWidth - 3.0 * gap) / 2.0), 1000);
  const int ringHeight = std::max(pageHeight - (rings.top + gap + 400), 1000);
  t.rings = {rings.left, rings.top, ringWidth, ringHeight};
  t.ringsValues = {ringWidth + 2 * gap, rings.top, ringWidth, ringHeight};
  t.rules = t.ringsValues;
  t.comboLeft = t.rules.left + t.rules.width - comboWidth;
  // Rounded thirds may miss the gap slightly: 500 gives 167 each, 501 together.
  const int strengthWidth = roundHalfEven((t.ringsValues.left - (t.rings.left + t.rings.width)) / 3.0);
  int left = t.rings.left + t.ringsValues.width;
  for (TwipsRect& picture : t.strength) {
    picture = {left, t.ringsValues.top, strengthWidth, t.ringsValues.height};
    left += strengthWidth;
  }
  t.upDown = {t.strength[0].left, upDown.top, 3 * strengthWidth, upDown.height};
  t.liftLeft = t.upDown.left + t.upDown.width + 100;
  t.liftTop = t.upDown.top;
  t.gaugeTop = t.strength[1].top + t.strength[1].height + 20;
  t.gaugeLeft = t.strength[1].left + t.strength[1].width / 2 - gaugeWidth / 2;
  return t;
}
