#include "platform/SaveFile.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

bool saveWholeFile(const QString& path, const QByteArray& bytes, QString* error) {
  SaveFile file(path);
  if (file.open() && file.write(bytes) && file.commit()) return true;
  if (error) *error = file.errorString();
  return false;
}

SaveFile::SaveFile(const QString& path) : file_(path) {}

SaveFile::~SaveFile() {
  if (file_.isOpen()) drop();
}

bool SaveFile::open() {
  if (file_.open(QIODevice::WriteOnly)) return true;
  fail(file_.errorString());
  return false;
}

bool SaveFile::write(const QByteArray& bytes) { return write(bytes.constData(), bytes.size()); }

bool SaveFile::write(const char* data, qint64 size) {
  if (failed_) return false;
  if (!file_.isOpen()) {
    fail(QStringLiteral("the file is not open"));
    return false;
  }
  if (file_.write(data, size) == size) return true;
  fail(file_.errorString());
  return false;
}

void SaveFile::fail(const QString& reason) {
  if (failed_) return;
  failed_ = true;
  error_ = reason;
}

bool SaveFile::commit() {
  if (!file_.isOpen()) {
    fail(QStringLiteral("the file is not open"));
    return false;
  }
  // What is still in Qt's buffer reaches the file here: the only place a small file's
  // "no space left" shows.
  if (!failed_ && !file_.flush()) fail(file_.errorString());
  if (!failed_ && file_.error() != QFileDevice::NoError) fail(file_.errorString());
  // Some file systems only find out at the sync that the blocks are not there.
  if (!failed_ && ::fsync(file_.handle()) != 0 && errno != EINVAL && errno != EROFS)
    fail(QString::fromLocal8Bit(std::strerror(errno)));
  if (failed_) {
    drop();
    return false;
  }
  if (file_.commit()) return true;
  // The rename failed; QSaveFile has removed the temporary file.
  fail(file_.errorString());
  return false;
}

void SaveFile::cancel() {
  if (file_.isOpen()) drop();
}

QString SaveFile::errorString() const { return error_; }

void SaveFile::drop() {
  // A cancelled commit removes the temporary file at once instead of at destruction.
  file_.cancelWriting();
  file_.commit();
}
