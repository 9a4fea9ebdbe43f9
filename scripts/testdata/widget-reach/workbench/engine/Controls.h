#pragma once
// Stands for the window's controls header: forward declarations only.
class QLabel;
struct Controls {
  QLabel* label = nullptr;
};
