/*
 * Checks the message filter and the runtime folder against real process state: Qt's message
 * handler and the environment. A capturing handler collects what would be printed, and the tests
 * put back the handler and variables they changed, because later tests in the process share them.
 */
#include "platform/QtMessages.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A message handler is a plain function pointer and can hold no state, so the list lives in a
// static.
QStringList& captured() {
  static QStringList messages;
  return messages;
}
void capture(QtMsgType, const QMessageLogContext&, const QString& message) { captured() << message; }
}  // namespace

TEST(OffscreenNotices, OnlyTheOffscreenSizeHintNoticeIsDropped) {
  struct Case { const char* platform; const char* message; bool dropped; };
  const Case cases[] = {
      {"offscreen", "This plugin does not support propagateSizeHints()", true},
      {"xcb", "This plugin does not support propagateSizeHints()", false},
      {"offscreen", "This plugin does not support setParent!", false},
      {"offscreen", "QMdiArea::removeSubWindow: window is not inside workspace", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(isOffscreenNotice(c.platform, c.message), c.dropped) << c.platform << " " << c.message;
}

TEST(OffscreenNotices, TheFilterPassesEveryOtherMessageOn) {
  // The filter asks for the platform name at each message, so on another platform it would drop
  // nothing.
  ASSERT_EQ(QGuiApplication::platformName(), "offscreen");
  captured().clear();
  // capture goes in before the filter, which takes the handler it finds as its previous one and
  // does so once per process.
  const QtMessageHandler before = qInstallMessageHandler(capture);
  installOffscreenNoticeFilter();
  qWarning("This plugin does not support propagateSizeHints()");
  qWarning("A notice of the program's own");
  qInstallMessageHandler(before);
  EXPECT_EQ(captured(), QStringList{"A notice of the program's own"});
}

// Without XDG_RUNTIME_DIR Qt warns on the first use of the runtime folder; after
// provideRuntimeFolder() it finds a private folder of this user under the temporary folder
// and says nothing. A folder of that name that is ours but open to others is made private.
TEST(RuntimeFolder, AMissingRuntimeFolderIsProvidedSoQtSaysNothing) {
  const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR"), savedTemp = qgetenv("TMPDIR");
  QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  qputenv("TMPDIR", QFile::encodeName(temp.path()));
  struct Case { const char* what; bool existsOpen; };
  for (const Case c : {Case{"no folder yet", false}, Case{"our folder, open to others", true}}) {
    qunsetenv("XDG_RUNTIME_DIR");
    const QString expected = QDir(QDir::tempPath()).filePath(QStringLiteral("runtime-") + QString::fromLocal8Bit(getpwuid(geteuid())->pw_name));
    // Both cases use the same path, so the folder left by the first is removed before the second.
    QDir(expected).removeRecursively();
    if (c.existsOpen) {
      ASSERT_TRUE(QDir().mkpath(expected));
      // mkpath creates by the umask; chmod fixes the mode at 0755 whatever that is.
      ASSERT_EQ(::chmod(QFile::encodeName(expected).constData(), 0755), 0);
    }
    provideRuntimeFolder();
    EXPECT_EQ(qEnvironmentVariable("XDG_RUNTIME_DIR"), expected) << c.what;
    struct stat folder;
    ASSERT_EQ(::stat(QFile::encodeName(expected).constData(), &folder), 0) << c.what;
    EXPECT_EQ(folder.st_mode & 07777, 0700u) << c.what;
    captured().clear();
    const QtMessageHandler before = qInstallMessageHandler(capture);
    EXPECT_EQ(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation), expected) << c.what;
    qInstallMessageHandler(before);
    EXPECT_TRUE(captured().isEmpty()) << c.what << ": " << captured().join('\n').toStdString();
  }
  // A folder already named keeps its name.
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(temp.path()));
  // The variable is not empty, so the call returns at once and adds no runtime- folder below this
  // path.
  provideRuntimeFolder();
  EXPECT_EQ(qEnvironmentVariable("XDG_RUNTIME_DIR"), temp.path());
  // A null array means the variable was unset, and it is unset again rather than left empty.
  if (savedRuntime.isNull()) qunsetenv("XDG_RUNTIME_DIR");
  else qputenv("XDG_RUNTIME_DIR", savedRuntime);
  if (savedTemp.isNull()) qunsetenv("TMPDIR");
  else qputenv("TMPDIR", savedTemp);
}
