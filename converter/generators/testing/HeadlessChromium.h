#pragma once
// Runs Debian's Chromium headless on one page and returns the page's DOM after its scripts
// ran (--dump-dom), or writes a screenshot. A fresh profile each time, nothing from the net.
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

inline QString chromiumProgram() {
  for (const char* name : {"chromium", "chromium-browser"}) {
    const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (!found.isEmpty()) return found;
  }
  return QString();
}

// extra: "--dump-dom" or "--screenshot=<png>", "--window-size=...". "" on failure, with why.
inline QString runChromium(const QString& pagePath, const QStringList& extra, QString* why) {
  const QString program = chromiumProgram();
  if (program.isEmpty()) {
    if (why) *why = QStringLiteral("chromium is not installed (scripts/bootstrap installs it)");
    return QString();
  }
  QTemporaryDir profile;
  QStringList args = {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                      QStringLiteral("--disable-background-networking"),
                      QStringLiteral("--disable-component-update"), QStringLiteral("--disable-sync"),
                      QStringLiteral("--no-first-run"), QStringLiteral("--user-data-dir=") + profile.path(),
                      QStringLiteral("--allow-file-access-from-files")};
  args << extra << QUrl::fromLocalFile(pagePath).toString();
  QProcess p;
  p.setProcessChannelMode(QProcess::SeparateChannels);
  p.start(program, args);
  if (!p.waitForFinished(120000)) {
    p.kill();
    p.waitForFinished();
    if (why) *why = QStringLiteral("chromium did not finish");
    return QString();
  }
  const QString out = QString::fromUtf8(p.readAllStandardOutput());
  if (p.exitCode() != 0 && why) *why = QString::fromUtf8(p.readAllStandardError()).right(2000);
  return out;
}
