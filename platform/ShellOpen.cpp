#include "platform/ShellOpen.h"

#include "platform/MsgBox.h"
#include "platform/ProgramFolder.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>
#include <cstdio>

namespace {
ShellOpener& openerSlot() {
  static ShellOpener opener;
  return opener;
}

// An address with a scheme ("https:", "mailto:") as it is; anything else is a file.
QUrl targetUrl(const QString& target, const QString& workingFolder) {
  const QUrl url(target);
  if (url.isValid() && url.scheme().size() > 1) return url;
  return QUrl::fromLocalFile(QDir(workingFolder).absoluteFilePath(target));
}

}  // namespace

void ShellOpenWithVerb(const QString& verb, const QString& target, const QString& workingFolder) {
  if (openerSlot()) {
    openerSlot()(verb, target);
    return;
  }
  if (isUnattended()) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(verb), qPrintable(target));
    return;
  }
  // The shell's answer is not examined: a target that cannot be opened fails silently.
  QDesktopServices::openUrl(targetUrl(target, workingFolder));
}

void ShellOpenDocument(QWidget*, const QString& target) { ShellOpenWithVerb(QStringLiteral("open"), target, QDir::currentPath()); }

void ShellOpenUrl(QWidget*, const QString& target) { ShellOpenWithVerb(QStringLiteral("Open"), target, programFolder()); }

ShellOpener setShellOpener(ShellOpener opener) {
  ShellOpener previous = std::move(openerSlot());
  openerSlot() = std::move(opener);
  return previous;
}
