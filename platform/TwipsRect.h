#pragma once
// A control's place in twips, as the window layouts give it; shared by the windows that
// work out their own fit before touching any widget.
struct TwipsRect {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const TwipsRect&) const = default;
};
