#pragma once
// The converter's shared records as a freshly started, attended converter has them.
#include "converter/core/ConverterModel.h"
#include "converter/core/ExportControl.h"
#include "platform/MsgBox.h"

inline void resetConverterRecords() {
  resetConverterNetwork();
  resetExportControl();
  resetConverterState();
  modelKind() = kNoModelKind;
  setForcedUnattended(false);
}
