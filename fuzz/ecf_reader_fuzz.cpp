// Feeds arbitrary bytes to the export control file reader and arbitrary text to the
// command-line steps: every input gives values, never a crash or a hang.
#include "converter/core/ExportControl.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  for (const char* tag : {"[SQL]", "[DATABASE]", "[TABLE]", "[KEY]", "[SQLFILE]"}) {
    const QString value = ExportControlValue(text, QLatin1String(tag));
    if (value != value.trimmed()) __builtin_trap();
  }
  const QString path = CutBackToWeightsPath(text);
  if (!path.isEmpty() && !path.endsWith(QLatin1String(".kwf"), Qt::CaseInsensitive)) __builtin_trap();
  ControlFilePathFromCommandLine(text);
  ModelNameFromPath(text);
  return 0;
}
