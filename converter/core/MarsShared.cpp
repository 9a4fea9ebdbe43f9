/*
 * Converts the input names of the one shared converter model between its own array, which is
 * filled from index 1, and 0-based Qt lists.
 */
#include "converter/core/MarsShared.h"

QStringList converterInputNames() {
  const ConverterNetwork& model = converterNetwork();
  QStringList names;
  for (int64_t i = model.InputNames.lbound(); i <= model.InputNames.ubound(); ++i) names << model.InputNames(i);
  return names;
}

void setConverterInputNames(const QStringList& names) {
  ConverterNetwork& model = converterNetwork();
  const auto count = static_cast<int64_t>(names.size());
  // InputCount has 16 bits, so the list may hold at most 32767 names.
  model.InputCount = static_cast<int16_t>(count);
  model.InputNames.redim(1, count);
  for (int64_t i = 1; i <= count; ++i) model.InputNames(i) = names[static_cast<qsizetype>(i - 1)];
  model.InputSeenMax.redim(1, count);
  model.InputSeenMin.redim(1, count);
  for (int64_t i = 1; i <= count; ++i) model.InputSeenMax(i) = model.InputSeenMin(i) = 0.0;
}
