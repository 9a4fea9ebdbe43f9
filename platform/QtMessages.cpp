/*
 * Prepares a Qt run without a screen or a login session and filters one Qt notice. The functions
 * that set environment variables leave a non-empty value alone and have to run before the
 * application object, which reads them. The display test and the message filter then go by the
 * platform the application got.
 */
#include "platform/QtMessages.h"

#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QtGlobal>

#include <cerrno>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QtMessageHandler previousHandler = nullptr;

void filteringHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (isOffscreenNotice(QGuiApplication::platformName(), message)) return;
  if (previousHandler) previousHandler(type, context, message);
}
}  // namespace

bool isOffscreenNotice(const QString& platform, const QString& message) {
  return platform == QLatin1String("offscreen") &&
         message == QLatin1String("This plugin does not support propagateSizeHints()");
}

bool onADisplay() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
  const QString platform = QGuiApplication::platformName();
  return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

void setDesktopIdentity(const QString& desktopEntry) {
  QGuiApplication::setDesktopFileName(desktopEntry);
  QIcon icon = QIcon::fromTheme(QStringLiteral("korvalen"));
  const QString own = programFolder() + QStringLiteral("/korvalen.svg");
  // The file is tested first because a QIcon made from a missing path is not null.
  if (icon.isNull() && QFile::exists(own)) icon = QIcon(own);
  if (!icon.isNull()) QGuiApplication::setWindowIcon(icon);
}

void installOffscreenNoticeFilter() {
  // A second install would make the filter its own previous handler, and a passed message would
  // recurse without end.
  if (previousHandler) return;
  previousHandler = qInstallMessageHandler(filteringHandler);
}

void useOffscreenWithoutDisplay() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

void provideRuntimeFolder() {
  if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return;
  const uid_t uid = geteuid();
  const passwd* account = getpwuid(uid);
  const QByteArray user = account ? QByteArray(account->pw_name) : QByteArray::number(uid);
  const QByteArray path = QFile::encodeName(QDir::tempPath()) + "/runtime-" + user;
  if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) return;
  struct stat folder;
  // lstat does not follow a symbolic link, so a link of that name is refused even if it leads to a
  // folder of this user.
  if (::lstat(path.constData(), &folder) != 0 || !S_ISDIR(folder.st_mode) || folder.st_uid != uid) return;
  // The mask includes the setuid, setgid and sticky bits, so 01700 is reset as well as 0755.
  if ((folder.st_mode & 07777) != 0700 && ::chmod(path.constData(), 0700) != 0) return;
  qputenv("XDG_RUNTIME_DIR", path);
}
