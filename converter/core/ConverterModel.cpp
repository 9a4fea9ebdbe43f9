#include "converter/core/ConverterModel.h"

ConverterNetwork& converterNetwork() {
  static ConverterNetwork network;
  return network;
}
void resetConverterNetwork() { converterNetwork() = ConverterNetwork(); }

int& modelKind() {
  static int kind = kNoModelKind;
  return kind;
}

QString modelKindText() { return modelKind() == kNoModelKind ? QString() : QString::number(modelKind()); }

ConverterState& converterState() {
  static ConverterState state;
  return state;
}
void resetConverterState() { converterState() = ConverterState(); }
