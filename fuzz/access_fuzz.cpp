// Feeds arbitrary bytes to the Access reader as a ".mdb" file: it must declare and read its
// tables or say why not, never crash, hang or take memory a count in the file asks for.
#include "fuzz/DataSourceFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::openAndRead(data, size, QStringLiteral("mdb"), ado::openAccessSource, true);
  return 0;
}
