#include "platform/ShellOpen.h"

#include "platform/DesktopOpener.h"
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
DesktopOpener& desktopSlot() {
  static DesktopOpener opener;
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
  if (!desktopSlot() && isUnattended()) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(verb), qPrintable(target));
    return;
  }
  const QUrl url = targetUrl(target, workingFolder);
  const bool opened = desktopSlot() ? desktopSlot()(url) : QDesktopServices::openUrl(url);
  // With no browser or program for it, the user still learns where to look.
  if (!opened)
    MsgBox(QStringLiteral("Nothing could be opened for this address. Please open it yourself:\n%1")
               .arg(url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile()) : url.toString()),
           vbInformation);
}

void ShellOpenDocument(QWidget*, const QString& target) { ShellOpenWithVerb(QStringLiteral("open"), target, QDir::currentPath()); }

void ShellOpenUrl(QWidget*, const QString& target) { ShellOpenWithVerb(QStringLiteral("Open"), target, programFolder()); }

DesktopOpener setDesktopOpener(DesktopOpener opener) {
  DesktopOpener previous = std::move(desktopSlot());
  desktopSlot() = std::move(opener);
  return previous;
}

ShellOpener setShellOpener(ShellOpener opener) {
  ShellOpener previous = std::move(openerSlot());
  openerSlot() = std::move(opener);
  return previous;
}
