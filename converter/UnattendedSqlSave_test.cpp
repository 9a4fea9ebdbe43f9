// The unattended export's SQL file: written once per run, and on a full disk refused with
// the system's reason, status 1 and the old file kept.
#include "platform/testing/Demos.h"
#include "platform/testing/FullDisk.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include "platform/testing/Demos.h"

namespace {
// A status of -1 means that the program gave no exit code of its own: the control file could not
// be written, or the run did not end normally.
struct Exported {
  int status = -1;
  QString err;
};

// KorvalenDK on the demo model with a control file naming `sql`; settings in `home`.
// Without `platform` the run has no display and names no platform, as under cron or ssh.
Exported exportTo(const QString& sql, const QString& home, bool platform = true) {
  const QString ecf = QDir(home).filePath("job.ecf");
  QFile control(ecf);
  if (!control.open(QIODevice::WriteOnly)) return {};
  control.write("[SQL]=2\r\n[DATABASE]=\r\n[TABLE]=credit\r\n[KEY]=ApplicantID\r\n[SQLFILE]=" + QFile::encodeName(sql) +
                "\r\n");
  control.close();
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  if (platform) {
    env.insert("QT_QPA_PLATFORM", "offscreen");
  } else {
    // The test's own environment may carry these, and the program would inherit them.
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) env.remove(name);
  }
  env.insert("KORVALEN_CONFIG_HOME", home);
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(QString::fromLocal8Bit(qgetenv("KOR_PROGRAM_DIR")) + "/KorvalenDK",
          {demoFile("credit_nn3.kwf"), ecf});
  // Waits three minutes at most.
  p.waitForFinished(180000);
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAllStandardError())};
}

// The marker keeps an unreadable file apart from an empty one and shows up in the failure message.
QByteArray readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArrayLiteral("<missing>");
}
}  // namespace

TEST(UnattendedSqlSave, TheFileIsReplacedOncePerRun) {
  QTemporaryDir dir, home;
  ASSERT_TRUE(dir.isValid() && home.isValid());
  const QString sql = dir.filePath("out.sql");
  QFile old(sql);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
  old.close();
  // Every finished save renames a temporary file onto the name.
  const int watcher = inotify_init1(IN_NONBLOCK);
  ASSERT_GE(watcher, 0);
  // The folder is watched, not the file, because a rename puts a different file under the name.
  // IN_CREATE also counts a file made directly under it. The watch must be in place before the
  // export; its events then queue up until they are read.
  ASSERT_GE(inotify_add_watch(watcher, QFile::encodeName(dir.path()).constData(), IN_MOVED_TO | IN_CREATE), 0);
  const Exported e = exportTo(sql, home.path());
  int replaced = 0;
  alignas(inotify_event) char buffer[8192];
  // The program has ended by now, so its events are waiting. Once they are used up the
  // non-blocking read returns -1 and the loop stops.
  for (ssize_t n; (n = read(watcher, buffer, sizeof buffer)) > 0;)
    for (char* at = buffer; at < buffer + n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      if (event->len > 0 && QByteArray(event->name) == "out.sql") ++replaced;
      // Records vary in length: a fixed head, then len bytes holding the name and its zero
      // padding.
      at += sizeof(inotify_event) + event->len;
    }
  close(watcher);
  EXPECT_EQ(e.status, 0) << e.err.toStdString();
  EXPECT_EQ(replaced, 1);
  EXPECT_TRUE(readAll(sql).contains("SELECT"));
}

TEST(UnattendedSqlSave, RunsWithoutADisplay) {
  QTemporaryDir dir, home;
  ASSERT_TRUE(dir.isValid() && home.isValid());
  const QString sql = dir.filePath("out.sql");
  // The last argument removes the display and platform variables from the program's environment.
  const Exported e = exportTo(sql, home.path(), false);
  EXPECT_EQ(e.status, 0) << e.err.toStdString();
  EXPECT_TRUE(readAll(sql).contains("SELECT")) << e.err.toStdString();
}

TEST(UnattendedSqlSave, AFullDiskKeepsTheOldFileAndEndsWithStatusOne) {
  FullDisk disk;
  // Where the full disk cannot be set up the test is skipped, not failed.
  if (!disk.ready()) GTEST_SKIP() << disk.why().toStdString();
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  // The old file has to go in before the disk is filled, or there would be no room for it.
  ASSERT_TRUE(disk.put("out.sql", "old query"));
  ASSERT_TRUE(disk.fill());
  const Exported e = exportTo(disk.filePath("out.sql"), home.path());
  EXPECT_EQ(e.status, 1);
  EXPECT_TRUE(e.err.contains("No space left on device")) << e.err.toStdString();
  EXPECT_EQ(disk.read("out.sql"), "old query");
  // No half-written temporary file may stay behind beside the old one.
  EXPECT_EQ(disk.names(), QStringList{"out.sql"});
}
