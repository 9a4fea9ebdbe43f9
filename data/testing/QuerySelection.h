#pragma once
// A small selection for load-query tests: table T, inputs a and b, output y, marker m.
#include "data/DataSelection.h"

#include <QStringList>
#include <cstdint>

inline DataSelection querySelection(int16_t kind, QStringList qualifiers = {}, bool loadExcluded = false) {
  DataSelection s;
  s.SourceKind = kind;
  s.View = "T";
  s.InputColumns = {"a", "b"};
  s.LastInputIndex = 1;
  s.OutputName = "y";
  s.MarkerNames = {"m"};
  s.LastMarkerIndex = 0;
  s.Qualifiers = qualifiers;
  s.Qualifiercount = static_cast<int32_t>(qualifiers.size()) - 1;
  s.LoadExcluded = loadExcluded;
  return s;
}
