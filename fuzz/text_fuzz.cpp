// Feeds arbitrary bytes to the CSV and tab reader as a ".csv" and as a ".tab" file: every
// text gives tables whose columns are all as long, or a message naming the file.
#include "fuzz/FuzzInput.h"
#include "platform/ado/TextSource.h"

#include <QFileInfo>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ado::parseDelimited(std::string_view(reinterpret_cast<const char*>(data), size), ',');
  for (const char* extension : {"csv", "tab"}) {
    fuzz::startInput();
    const QString path = fuzz::writeInput(data, size, QLatin1String(extension));
    ado::FileStore store(QStringLiteral("Microsoft.Jet.OLEDB.4.0"));
    QString error;
    if (!store.ready(&error)) fuzz::broken("the store did not open");
    if (!ado::openTextSource(QFileInfo(path).path(), QLatin1String(extension), 25, store, &error)) {
      fuzz::noteRefusal(error);
      continue;
    }
    fuzz::loadEveryTable(store);
  }
  return 0;
}
