/*
 * Opens a document by the first way that applies: an installed opener, then in unattended mode a
 * line on stderr that counts as success, and otherwise the desktop's own program.
 */
#include "platform/office/DesktopOpen.h"

#include "platform/MsgBox.h"

#include <QDesktopServices>
#include <QUrl>
#include <cstdio>

namespace {
DesktopOpener& slot() {
  static DesktopOpener opener;
  return opener;
}
}  // namespace

bool OpenWithDesktopProgram(const QString& path) {
  if (slot()) return slot()(path);
  if (isUnattended()) {
    std::fprintf(stderr, "open: %s\n", qPrintable(path));
    return true;
  }
  return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

DesktopOpener setDesktopOpener(DesktopOpener opener) {
  DesktopOpener previous = std::move(slot());
  slot() = std::move(opener);
  return previous;
}
