/*
 * Runs the three output writers against a full disk and checks that each fails with the system's
 * reason, leaves the old content alone and adds no file.
 */
#include "converter/core/ConverterOutput.h"

#include "platform/testing/FullDisk.h"

#include <functional>
#include <gtest/gtest.h>

TEST(ConverterOutputOnFullDisk, EveryWriterKeepsTheOldFileAndSaysWhy) {
  FullDisk disk;
  if (!disk.ready()) GTEST_SKIP() << disk.why().toStdString();
  // The writers differ in their second parameter, so lambdas give them one signature and a single
  // loop covers them.
  struct Case {
    const char* file;
    std::function<bool(const QString& path, QString* error)> write;
  };
  const Case cases[] = {
      {"lines.txt", [](const QString& p, QString* e) { return writeConverterLines(p, {"SELECT 1", "FROM t"}, e); }},
      {"page.htm", [](const QString& p, QString* e) { return writeConverterText(p, "<html>\n</html>\n", e); }},
      {"query.sql", [](const QString& p, QString* e) { return writeConverterExactText(p, "\r\nSELECT 1", e); }},
  };
  // The old files must be written before the disk is filled, as there is no room afterwards.
  for (const Case& c : cases) ASSERT_TRUE(disk.put(c.file, QByteArray("old ") + c.file));
  const QStringList names = disk.names();
  ASSERT_TRUE(disk.fill());
  for (const Case& c : cases) {
    QString error;
    EXPECT_FALSE(c.write(disk.filePath(c.file), &error)) << c.file;
    EXPECT_TRUE(error.contains("No space left on device")) << c.file << ": " << error.toStdString();
    EXPECT_EQ(disk.read(c.file), QByteArray("old ") + c.file);
    // A temporary file left by the failed write would show up as an extra name.
    EXPECT_EQ(disk.names(), names) << c.file;
  }
}
