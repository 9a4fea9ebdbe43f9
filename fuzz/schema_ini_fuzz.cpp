// Feeds arbitrary bytes to the text driver as the folder's Schema.ini, beside a small CSV and
// tab file: every description gives a format and tables that read whole, never a crash.
#include "fuzz/FuzzInput.h"
#include "platform/ado/TextSource.h"

namespace {
const char kCsv[] = "Name,Age,Joined,Member\r\n\"Smith, Ann\",41,2001-05-06,True\r\nLee,,2019-11-30,False\r\n";
const char kTab[] = "Name\tAge\r\nSmith\t41\r\n\"Lee \"\"Jr\"\"\"\t7.5\r\n";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::startInput();
  fuzz::clearInputFolder();
  fuzz::writeInputNamed(reinterpret_cast<const uint8_t*>(kCsv), sizeof kCsv - 1, QStringLiteral("data.csv"));
  fuzz::writeInputNamed(reinterpret_cast<const uint8_t*>(kTab), sizeof kTab - 1, QStringLiteral("data.tab"));
  fuzz::writeInputNamed(data, size, QStringLiteral("Schema.ini"));
  const QString folder = fuzz::inputFolder();
  for (const char* extension : {"csv", "tab"}) {
    const ado::TextFormat format = ado::textFormatFor(folder, QStringLiteral("data.") + QLatin1String(extension), 25);
    if (format.maxScanRows < 0) fuzz::broken("a negative scan count");
    ado::FileStore store(QStringLiteral("Microsoft.Jet.OLEDB.4.0"));
    QString error;
    if (!store.ready(&error)) fuzz::broken("the store did not open");
    if (!ado::openTextSource(folder, QLatin1String(extension), 25, store, &error)) {
      fuzz::noteRefusal(error);
      continue;
    }
    fuzz::loadEveryTable(store);
  }
  return 0;
}
