/*
 * Moves a whole zip archive between disk and entries_, a vector of name and data pairs, through
 * libzip. Loading reads the entries uncompressed and closes the archive, so lookups and edits
 * touch memory only. Saving builds a new archive from the vector beside the target, then swaps it
 * in. Lookups scan from the front, so the first entry of a name answers.
 */
#include "platform/office/ZipPackage.h"

#include <QFile>
#include <cstdio>
#include <zip.h>

namespace {
QString zipErrorText(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  // The text may belong to the error object, so it is copied before zip_error_fini frees it.
  const QString text = QString::fromUtf8(zip_error_strerror(&error));
  zip_error_fini(&error);
  return text;
}
}  // namespace

bool ZipPackage::load(const QString& path, QString* error) {
  entries_.clear();
  int code = 0;
  zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
  if (!archive) {
    if (error) *error = QStringLiteral("%1 cannot be read as a workbook: %2").arg(path, zipErrorText(code));
    return false;
  }
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat) != 0) continue;
    std::string data(static_cast<size_t>(stat.size), '\0');
    zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
    const zip_int64_t read = file ? zip_fread(file, data.data(), stat.size) : -1;
    if (file) zip_fclose(file);
    // A short read counts as damage too: 900 bytes from an entry of size 1200 fail the load, as
    // does the -1 of an entry that would not open. The message comes before zip_discard because
    // stat.name belongs to the archive.
    if (read != static_cast<zip_int64_t>(stat.size)) {
      if (error) *error = QStringLiteral("%1 is damaged: its part %2 cannot be read.").arg(path, QString::fromUtf8(stat.name));
      zip_discard(archive);
      entries_.clear();
      return false;
    }
    entries_.push_back({stat.name, std::move(data)});
  }
  zip_discard(archive);
  return true;
}

bool ZipPackage::save(const QString& path, QString* error) const {
  const QString temporary = path + QStringLiteral(".tmp");
  const QByteArray tmpName = QFile::encodeName(temporary);
  int code = 0;
  zip_t* archive = zip_open(tmpName.constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!archive) {
    if (error) *error = QStringLiteral("%1 cannot be written: %2").arg(temporary, zipErrorText(code));
    return false;
  }
  for (const Entry& e : entries_) {
    // The buffers stay alive until zip_close has written them.
    zip_source_t* source = zip_source_buffer(archive, e.data.data(), e.data.size(), 0);
    // zip_file_add takes over the source only when it succeeds, so a failure must free it here.
    if (!source || zip_file_add(archive, e.name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
      if (source) zip_source_free(source);
      if (error) *error = QStringLiteral("%1 cannot be written: %2").arg(temporary, QString::fromUtf8(zip_strerror(archive)));
      zip_discard(archive);
      QFile::remove(temporary);
      return false;
    }
  }
  // libzip writes the file here, so a full disk shows up now rather than in the loop. A failed
  // zip_close leaves the archive open, hence the zip_discard.
  if (zip_close(archive) != 0) {
    if (error) *error = QStringLiteral("%1 cannot be written: %2").arg(temporary, QString::fromUtf8(zip_strerror(archive)));
    zip_discard(archive);
    QFile::remove(temporary);
    return false;
  }
  // Both names lie in one folder, so the rename stays within one file system.
  if (std::rename(tmpName.constData(), QFile::encodeName(path).constData()) != 0) {
    if (error) *error = QStringLiteral("%1 cannot be replaced.").arg(path);
    QFile::remove(temporary);
    return false;
  }
  return true;
}

bool ZipPackage::contains(const std::string& name) const {
  for (const Entry& e : entries_)
    if (e.name == name) return true;
  return false;
}

std::string ZipPackage::entry(const std::string& name) const {
  for (const Entry& e : entries_)
    if (e.name == name) return e.data;
  return {};
}

void ZipPackage::setEntry(const std::string& name, std::string data) {
  for (Entry& e : entries_)
    if (e.name == name) {
      e.data = std::move(data);
      return;
    }
  entries_.push_back({name, std::move(data)});
}

void ZipPackage::removeEntry(const std::string& name) {
  // Takes out every entry of that name; an unknown name changes nothing.
  std::erase_if(entries_, [&](const Entry& e) { return e.name == name; });
}

std::vector<std::string> ZipPackage::names() const {
  std::vector<std::string> out;
  for (const Entry& e : entries_) out.push_back(e.name);
  return out;
}
