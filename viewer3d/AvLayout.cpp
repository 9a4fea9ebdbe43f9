/*
 * Computes where the viewer's graphs and axis letters go, without touching any control. It starts
 * from a copy of the present places, parks each graph to the right of the window, then moves back
 * those the display choice wants. Pending graphs are listed for building only if they were placed.
 */
#include "viewer3d/AvLayout.h"

#include <algorithm>
#include <cmath>

int roundTwips(double value) { return static_cast<int>(std::nearbyint(value)); }

AvLayout arrangeGraphs(const AvLayoutInput& in) {
  AvLayout out;
  out.graphs = in.graphs;
  out.labels = in.labels;
  const int top = in.bandTop + in.bandHeight + 250;
  // Only the left edge changes, so a parked graph keeps its size. An unknown display choice leaves
  // all of them here.
  for (TwipsRect& r : out.graphs) r.left = in.windowWidth + 10000;

  auto single = [&](AvGraphSlot slot) {
    TwipsRect& r = out.graphs[slot];
    r.left = 250;
    r.top = top;
    // A small window would make these negative, hence the floor of 100.
    r.height = std::max(100, in.windowHeight - top - 600);
    r.width = std::max(100, in.windowWidth - 500);
    out.placed[slot] = true;
    if (in.pending[slot]) out.builds.push_back(slot);
  };

  switch (in.displayChoice) {
    case 1:
      if (in.allow3D) single(kGraph3D);
      break;
    case 2: single(kGraphXY); break;
    case 3: single(kGraphXZ); break;
    case 4: single(kGraphYZ); break;
    case 0: {
      // Dividing by 2.0 keeps the half for roundTwips: 4871 / 2 is 2435.5 and becomes 2436, where
      // integer division would give 2435.
      const int h = std::max(100, roundTwips((in.windowHeight - top - 250 - 600) / 2.0));
      const int w = std::max(100, roundTwips((in.windowWidth - 750) / 2.0));
      for (TwipsRect& r : out.graphs) {
        r.width = w;
        r.height = h;
      }
      TwipsRect& g3 = out.graphs[kGraph3D];
      TwipsRect& xz = out.graphs[kGraphXZ];
      TwipsRect& yz = out.graphs[kGraphYZ];
      TwipsRect& xy = out.graphs[kGraphXY];
      g3.top = xz.top = top;
      // Without 3D the graph still gets its size and top, but its left edge stays parked.
      if (in.allow3D) {
        g3.left = 250;
        out.placed[kGraph3D] = true;
      }
      xz.left = w + 500;
      yz.top = xy.top = top + h + 250;
      yz.left = 250;
      xy.left = w + 500;
      out.placed[kGraphXZ] = out.placed[kGraphYZ] = out.placed[kGraphXY] = true;

      TwipsRect& lx = out.labels[kLabelX];
      lx.left = roundTwips(xy.left + xy.width / 2.0);
      lx.top = xy.top - lx.height;
      TwipsRect& ly = out.labels[kLabelY];
      ly.width = 250;
      // The columns are 250 apart, so a letter 250 wide exactly fills the gap left of the x-y
      // graph.
      ly.left = xy.left - 250;
      ly.top = roundTwips(xy.top + xy.height / 2.0);
      TwipsRect& lz = out.labels[kLabelZ];
      lz.left = roundTwips(yz.left + yz.width / 2.0);
      lz.top = xy.top - lz.height;
      TwipsRect& lz1 = out.labels[kLabelZ1];
      lz1.width = 250;
      lz1.left = xy.left - 250;
      lz1.top = roundTwips(xy.top - xz.height / 2.0);
      out.labelsVisible = true;

      // This order, not the slot numbering by itself, decides the build order; the 3D graph comes
      // last.
      for (AvGraphSlot slot : {kGraphXY, kGraphXZ, kGraphYZ, kGraph3D})
        if (in.pending[slot] && out.placed[slot]) out.builds.push_back(slot);
      break;
    }
    default: break;
  }
  out.viewPosVisible = out.placed[kGraph3D];
  return out;
}
