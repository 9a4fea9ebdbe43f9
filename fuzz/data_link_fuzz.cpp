// Feeds arbitrary bytes to the data-link (".udl") reader and the connection-string parser:
// every file gives a target, and a target that cannot be opened says why.
#include "fuzz/FuzzInput.h"
#include "platform/ado/ConnectionString.h"

namespace {
void resolve(const QString& text) {
  const ado::ConnectionTarget target = ado::resolveConnectionString(text);
  if (target.kind == ado::ConnectionTarget::Invalid && target.error.isEmpty()) fuzz::broken("an unexplained refusal");
  if (target.kind != ado::ConnectionTarget::Odbc) return;
  // What reaches a driver is one registered driver and the items it may be given.
  const ado::Attributes& odbc = target.odbcItems;
  const QString driver = ado::attribute(odbc, QStringLiteral("Driver"));
  const QStringList allowed = ado::allowedLinkItems(driver);
  int drivers = 0;
  for (const auto& [key, value] : odbc) {
    if (!allowed.contains(key, Qt::CaseInsensitive)) fuzz::broken("an item the driver may not be given");
    if (key.compare(QLatin1String("driver"), Qt::CaseInsensitive) == 0 && ++drivers > 1) fuzz::broken("a second driver");
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::startInput();
  const QString path = fuzz::writeInput(data, size, QStringLiteral("udl"));
  bool ok = false;
  const QString text = ado::readUdlConnectionString(path, &ok);
  if (!ok) fuzz::broken("a written link could not be read");
  const ado::Attributes attributes = ado::parseConnectionString(text);
  for (const auto& [key, value] : attributes)
    if (key != key.trimmed()) fuzz::broken("an untrimmed key");
  ado::odbcString(attributes);
  ado::maskPasswords(text);
  resolve(text);
  resolve(QStringLiteral("File Name=") + path);
  return 0;
}
