#pragma once
// A real, small file system for tests of what a save does when the disk runs out: a tmpfs
// mounted in a temporary folder, holding the files a test puts there, then filled to the
// last block. Mounting needs root; otherwise ready() is false and why() says so, and the
// test skips.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

class FullDisk {
 public:
  explicit FullDisk(const QByteArray& size = "64k") {
    if (::geteuid() != 0) {
      why_ = QStringLiteral("not running as root, so no tmpfs can be mounted for the full-disk test");
      return;
    }
    if (!dir_.isValid()) {
      why_ = QStringLiteral("no temporary folder: ") + dir_.errorString();
      return;
    }
    const QByteArray options = "size=" + size;
    if (::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", 0, options.constData()) != 0) {
      why_ = QStringLiteral("cannot mount a tmpfs: ") + QString::fromLocal8Bit(std::strerror(errno));
      return;
    }
    mounted_ = true;
  }
  ~FullDisk() {
    if (mounted_) ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

  bool ready() const { return mounted_; }
  QString why() const { return why_; }
  QString path() const { return dir_.path(); }
  QString filePath(const QString& name) const { return dir_.filePath(name); }

  // A file written while there is still room: the old file a save then tries to replace.
  bool put(const QString& name, const QByteArray& bytes) const {
    QFile file(filePath(name));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
  }
  QByteArray read(const QString& name) const {
    QFile file(filePath(name));
    if (!file.open(QIODevice::ReadOnly)) return QByteArrayLiteral("<missing>");
    return file.readAll();
  }
  // Takes every free block; true when the disk ended full.
  bool fill() const {
    const int fd = ::open(QFile::encodeName(filePath(QStringLiteral(".filler"))).constData(),
                          O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0) return false;
    char block[4096] = {};
    while (::write(fd, block, sizeof block) > 0) {
    }
    const bool full = errno == ENOSPC;
    ::close(fd);
    return full;
  }
  // The names in the folder but the filler: a failed save leaves no temporary file.
  QStringList names() const {
    QStringList found = QDir(path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    found.removeAll(QStringLiteral(".filler"));
    return found;
  }

 private:
  QTemporaryDir dir_;
  QString why_;
  bool mounted_ = false;
};
