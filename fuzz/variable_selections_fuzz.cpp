// Feeds arbitrary bytes to the variable selections file (".ksf1") reader: every text gives
// (name, flag) pairs with a name, never a crash.
#include "fuzz/FuzzInput.h"
#include "workbench/setup/VariableSelectionsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::startInput();
  const QString path = fuzz::writeInput(data, size, QStringLiteral("ksf1"));
  QString text, error;
  if (!readSelectionsTextFile(path, &text, &error)) {
    fuzz::noteRefusal(error);
    return 0;
  }
  const auto padded = [](const QString& s) { return s.startsWith(QLatin1Char(' ')) || s.endsWith(QLatin1Char(' ')); };
  for (const auto& [name, flag] : parseSelectionsText(text)) {
    // Blanks are trimmed (spaces only, as the file's writers trim).
    if (name.isEmpty() || padded(name) || padded(flag)) fuzz::broken("an untrimmed or empty name");
    if (name.contains(QLatin1Char('\n')) || flag.contains(QLatin1Char('\n'))) fuzz::broken("a line break in a pair");
  }
  return 0;
}
