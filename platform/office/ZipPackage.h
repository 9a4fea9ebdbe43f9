#pragma once
// A zip package held in memory: every entry by name, in the archive's order. Office files
// are small, so reading all of one, changing parts and writing it anew is the simple way
// to add or drop parts.
#include <QString>
#include <string>
#include <vector>

class ZipPackage {
 public:
  // False with a reason when the file is missing or not a zip archive.
  bool load(const QString& path, QString* error);
  // Written to "<path>.tmp" and renamed over path, so a failure leaves the old file whole.
  bool save(const QString& path, QString* error) const;

  bool contains(const std::string& name) const;
  // "" for a missing entry.
  std::string entry(const std::string& name) const;
  // Replaces the entry or adds it at the end.
  void setEntry(const std::string& name, std::string data);
  void removeEntry(const std::string& name);
  std::vector<std::string> names() const;

 private:
  struct Entry {
    std::string name, data;
  };
  std::vector<Entry> entries_;
};
