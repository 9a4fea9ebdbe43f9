// Feeds arbitrary bytes to the Excel 2007 reader as a ".xlsx" file: it must declare and read its
// tables or say why not, never crash, hang or take memory a count in the file asks for.
#include "fuzz/DataSourceFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::openAndRead(data, size, QStringLiteral("xlsx"), ado::openXlsxSource, true);
  return 0;
}
