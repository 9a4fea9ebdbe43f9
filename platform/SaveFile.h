#pragma once
// Every file the programs write goes through here. The bytes go to a temporary file beside
// the target, which replaces the target only once all of them are on the disk; on any
// failure the temporary file is removed, the old file stays as it was, and the reason given
// is the system's ("No space left on device", "Permission denied", ...).
//
// QSaveFile alone is not enough: its write() only fills Qt's buffer, and when the flush in
// commit() fails (a full disk) commit() still reports success and renames the short
// temporary file over the old one.
#include <QByteArray>
#include <QSaveFile>
#include <QString>

// The whole file at once; false with the reason in `error` (when given).
bool saveWholeFile(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// A file written piece by piece: by write(), or through device() by a QTextStream or an
// image writer. Destroyed without a successful commit(), it leaves the old file untouched.
class SaveFile {
 public:
  explicit SaveFile(const QString& path);
  ~SaveFile();
  SaveFile(const SaveFile&) = delete;
  SaveFile& operator=(const SaveFile&) = delete;

  bool open();
  QIODevice* device() { return &file_; }
  // False once any write has failed; later writes are ignored.
  bool write(const QByteArray& bytes);
  bool write(const char* data, qint64 size);
  // Marks the file as failed (a writer on device() reported an error); commit() then refuses.
  void fail(const QString& reason);
  // Flushes, syncs, checks and renames over the target; false (temporary file gone) on any
  // failure so far or now.
  bool commit();
  // Drops the temporary file; the target stays as it was.
  void cancel();
  // The first failure's reason.
  QString errorString() const;

 private:
  void drop();
  QSaveFile file_;
  QString error_;
  bool failed_ = false;
};
