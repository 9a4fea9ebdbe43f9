#pragma once
// The keep strip under a table of variables (the data summary's predictive power, the
// variable importance): "Select all", "Select none", "Select top >" with its count box
// `txtKeep` and spin button `UpDownKeep`, "Select Code", "Invert", then any buttons the window
// adds, in the frame `frameSelect`. Each press calls back with the button's index of the
// array `cmdKeep`.
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class QGroupBox;
class QLineEdit;
class QSpinBox;
class QWidget;

struct KeepButton {
  const char* caption;
  const char* tip;
};

struct KeepStrip {
  QGroupBox* frame = nullptr;
  QLineEdit* count = nullptr;
  QSpinBox* spin = nullptr;
};

KeepStrip buildKeepStrip(QWidget* parent, const std::vector<KeepButton>& more, std::function<void(int)> pressed);

// The count typed in the box, as a whole number from 0 to `most` (the table's rows): halves
// go to the even neighbour, "," reads as "."; a text that is not a number is replaced by "1".
// A count that had to be rounded or brought into range is written back, so the box shows what
// was kept.
int16_t keepCount(QLineEdit& box, int most);
