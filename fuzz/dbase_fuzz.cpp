// Feeds arbitrary bytes to the dBASE reader as a ".dbf" file: it must declare and read its
// tables or say why not, never crash, hang or take memory a count in the file asks for.
#include "fuzz/DataSourceFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::openAndRead(data, size, QStringLiteral("dbf"), ado::openDbaseSource, false);
  return 0;
}
