// Feeds arbitrary bytes to the weights-file reader: it must answer (model or error) for
// every input, without a crash, a hang or memory taken from a count in the file.
#include "training/weightsfile/WeightsFileParser.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  WeightsFileModel model;
  WeightsFileError error;
  if (parseWeightsFile(bytes, model, error)) {
    // A model the reader accepts is whole: every array has the size its counts promise.
    const size_t units = static_cast<size_t>(model.LastHidden - model.FirstHidden + 1);
    if (model.WHO.size() != units || model.WIH.size() != units * static_cast<size_t>(model.BiasIndex) ||
        model.IsLinear.size() + 1 != units || model.FieldMax.size() != static_cast<size_t>(model.LastInputIndex) + 2 ||
        model.InputNames.size() != model.LastInputIndex + 1 || model.RemainingItems.isEmpty())
      __builtin_trap();
  } else if (error.description.isEmpty()) {
    __builtin_trap();  // a refusal always says why
  }
  QString description;
  parseModelDescription(bytes, description, error);
  return 0;
}
