// Feeds arbitrary bytes to the converter's weights-file reader: it must answer (network or
// reason) for every input, without a crash, a hang or memory taken from a count in the file.
#include "converter/core/NetworkWeightsReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  ConverterNetwork network;
  QString why;
  if (parseNetworkWeights(bytes, network, &why)) {
    // A network the reader accepts is whole: every array has the size its counts promise.
    if (network.InputNames.size() != network.InputCount || network.HiddenBiasIndex != network.InputCount + 1 + network.HiddenCount ||
        network.InputHiddenWeights.rows() != network.InputBiasIndex ||
        network.HiddenOutputWeights.size() != network.HiddenCount || network.NeuronKinds(network.HiddenBiasIndex) != "Bias")
      __builtin_trap();
  } else if (why.isEmpty()) {
    __builtin_trap();  // a refusal always says why
  }
  return 0;
}
