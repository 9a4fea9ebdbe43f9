#pragma once
// Where the viewer's four graph controls and the four axis letters of the projections go
// for a display choice and window size, in twips. A graph outside the choice is parked to
// the right of the window, not hidden; the graphs whose rebuild was put off while parked
// are built when the layout brings them back.
#include <array>
#include <vector>

enum AvGraphSlot { kGraphXY = 0, kGraphXZ = 1, kGraphYZ = 2, kGraph3D = 3 };
enum AvLabelSlot { kLabelX = 0, kLabelY = 1, kLabelZ = 2, kLabelZ1 = 3 };

struct TwipsRect {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const TwipsRect&) const = default;
};

struct AvLayoutInput {
  int windowWidth = 0, windowHeight = 0;  // outer size of the viewer window
  int bandTop = 120, bandHeight = 1815;   // frameVars
  int displayChoice = 0;                  // 0 All, 1 3D, 2 x-y, 3 x-z, 4 y-z
  bool allow3D = true;
  std::array<TwipsRect, 4> graphs;        // the controls' places now, by AvGraphSlot
  std::array<TwipsRect, 4> labels;        // the labels' places now, by AvLabelSlot
  std::array<bool, 4> pending{};          // by AvGraphSlot
};

struct AvLayout {
  std::array<TwipsRect, 4> graphs;
  std::array<bool, 4> placed{};
  std::array<TwipsRect, 4> labels;
  bool labelsVisible = false;
  bool viewPosVisible = false;  // "3D View" frame
  std::vector<AvGraphSlot> builds;  // pending graphs to build now, in order
};

// Whole twips from a computed measure, halves to even.
int roundTwips(double value);
// A control counts as placed while its left edge lies inside the window's width.
inline bool isPlaced(const TwipsRect& r, int windowWidth) { return r.left < windowWidth; }

AvLayout arrangeGraphs(const AvLayoutInput& in);
