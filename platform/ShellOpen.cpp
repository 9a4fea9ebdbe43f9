#include "platform/ShellOpen.h"

#include "platform/DesktopOpener.h"
#include "platform/HelpWindow.h"
#include "platform/MsgBox.h"
#include "platform/ProgramFolder.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>
#include <cstdio>
#include <unistd.h>

namespace {
ShellOpener& openerSlot() {
  static ShellOpener opener;
  return opener;
}
DesktopOpener& desktopSlot() {
  static DesktopOpener opener;
  return opener;
}

BrowserCheck& browserCheckSlot() {
  static BrowserCheck check;
  return check;
}

// Browsers refuse to run as root (or need switches a desktop entry does not give), and a
// machine without one still answers "opened" through xdg-open: both are seen here.
QString noBrowserReason() {
  if (browserCheckSlot()) return browserCheckSlot()();
  if (::geteuid() == 0) return QStringLiteral("No web browser starts for the root user");
  if (!qEnvironmentVariableIsEmpty("BROWSER")) return QString();
  for (const char* name : {"x-www-browser", "gnome-www-browser", "firefox", "firefox-esr", "chromium", "google-chrome",
                           "epiphany", "konqueror", "falkon", "midori"})
    if (!QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty()) return QString();
  return QStringLiteral("No web browser is installed");
}

// A page of the help: an HTML file that is there, perhaps with "#anchor".
bool isHelpPage(const QString& target, const QString& workingFolder, QString& path) {
  if (QUrl(target).scheme().size() > 1) return false;
  path = QDir(workingFolder).absoluteFilePath(target);
  const QString file = path.section(QLatin1Char('#'), 0, 0);
  return file.endsWith(QLatin1String(".html"), Qt::CaseInsensitive) && QFileInfo(file).isFile();
}

// An address with a scheme ("https:", "mailto:") as it is; anything else is a file.
QUrl targetUrl(const QString& target, const QString& workingFolder) {
  const QUrl url(target);
  if (url.isValid() && url.scheme().size() > 1) return url;
  const QString path = QDir(workingFolder).absoluteFilePath(target);
  const qsizetype hash = path.indexOf(QLatin1Char('#'));
  // "page.html#anchor": the anchor is the address's fragment, not part of the file name.
  if (hash > 0 && QFileInfo(path.left(hash)).isFile()) {
    QUrl file = QUrl::fromLocalFile(path.left(hash));
    file.setFragment(path.mid(hash + 1));
    return file;
  }
  return QUrl::fromLocalFile(path);
}

}  // namespace

void ShellOpenWithVerb(const QString& verb, const QString& target, const QString& workingFolder) {
  if (openerSlot()) {
    openerSlot()(verb, target);
    return;
  }
  if (!desktopSlot() && !browserCheckSlot() && isUnattended()) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(verb), qPrintable(target));
    return;
  }
  QString page;
  if (verb == QLatin1String("help") && isHelpPage(target, workingFolder, page)) {
    const QString reason = noBrowserReason();
    if (!reason.isEmpty()) {
      showHelpWindow(page, reason + QStringLiteral(": the help is shown here. Links to other pages of the help open in "
                                                   "this window."));
      return;
    }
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

BrowserCheck setBrowserCheck(BrowserCheck check) {
  BrowserCheck previous = std::move(browserCheckSlot());
  browserCheckSlot() = std::move(check);
  return previous;
}

ShellOpener setShellOpener(ShellOpener opener) {
  ShellOpener previous = std::move(openerSlot());
  openerSlot() = std::move(opener);
  return previous;
}
