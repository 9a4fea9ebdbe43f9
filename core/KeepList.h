#pragma once
// The grid the keep/drop-variable code generator reads: the column of the names and the
// column of the marks (1 = marked). A row named "Full Model" (any case) is never taken.
#include <QPointer>
#include <cstdint>

class Grid;

struct KeepList {
  QPointer<Grid> KeepGrid;
  int16_t KeepColumn = 3;
  int16_t KeepCheckColumn = 1;
};

KeepList& keepList();
