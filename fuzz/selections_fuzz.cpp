// Feeds arbitrary bytes to the selections-file (".ksf") reader: it must fill the selection or
// say why not, and leave the selection as it was when it refuses.
#include "data/SelectionsFile.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::startInput();
  const QString path = fuzz::writeInput(data, size, QStringLiteral("ksf"));
  DataSelection selection;
  selection.View = QStringLiteral("before");
  QString error;
  if (!readSelectionsFile(path, selection, &error)) {
    fuzz::noteRefusal(error);
    if (selection.View != QLatin1String("before")) fuzz::broken("a refused file changed the selection");
  } else if (selection.LastInputIndex < -1) {
    fuzz::broken("a negative input count");
  }
  return 0;
}
