/*
 * Hands documents, web addresses and the help file to the desktop, and sounds the optional beep.
 * The open and help calls meet in one helper, which tries an installed opener first, then prints
 * for an unattended run, and only then turns the target into a URL. Opener, beeper and help path
 * are process-wide slots.
 */
#include "shell/ShellServices.h"

#include "platform/MsgBox.h"
#include "platform/ProgramFolder.h"
#include "shell/ProgramSettings.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QUrl>
#include <cstdio>

namespace {
// An empty function in the slot means that no replacement is installed.
ShellOpener& openerSlot() {
  static ShellOpener opener;
  return opener;
}
Beeper& beeperSlot() {
  static Beeper beeper;
  return beeper;
}
QString& helpFileSlot() {
  static QString path;
  return path;
}

// An address with a scheme ("https:", "mailto:") as it is; anything else is a file.
QUrl targetUrl(const QString& target, const QString& workingFolder) {
  const QUrl url(target);
  // A one-letter scheme counts as a drive, so "C:/a.txt" becomes a file, while "mailto:" with its
  // six letters passes unchanged.
  if (url.isValid() && url.scheme().size() > 1) return url;
  return QUrl::fromLocalFile(QDir(workingFolder).absoluteFilePath(target));
}

void open(const QString& verb, const QString& target, const QString& workingFolder) {
  // The opener gets the target as given, before workingFolder is applied.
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
}  // namespace

void ShellOpenDocument(QWidget*, const QString& target) { open(QStringLiteral("open"), target, QDir::currentPath()); }

void ShellOpenUrl(QWidget*, const QString& target) { open(QStringLiteral("Open"), target, programFolder()); }

ShellOpener setShellOpener(ShellOpener opener) {
  ShellOpener previous = std::move(openerSlot());
  openerSlot() = std::move(opener);
  return previous;
}

void BeepIfEnabled() {
  // The option is tested first, so an installed beeper is not called either when Beep is off.
  if (!programSettings().Beep) return;
  if (beeperSlot()) beeperSlot()();
  else QApplication::beep();
}

Beeper setBeeper(Beeper beeper) {
  Beeper previous = std::move(beeperSlot());
  beeperSlot() = std::move(beeper);
  return previous;
}

QString HelpFile() { return helpFileSlot(); }
void setHelpFile(const QString& path) { helpFileSlot() = path; }

void OpenHelpFile() {
  const QString path = HelpFile().isEmpty() ? programFolder() + QStringLiteral("/help/index.html") : HelpFile();
  open(QStringLiteral("help"), path, programFolder());
}

QString handoverModelPath() { return runtimeFilePath(QStringLiteral("handover.kwf")); }
