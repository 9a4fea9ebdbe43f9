// Workbooks and Access databases are read in the reader program: a file that makes its
// library fail, a reader that stops, hangs or is missing gives a message, never ends us.
#include "platform/ado/Connection.h"
#include "platform/ado/FileSources.h"
#include "platform/ado/ReaderProcess.h"
#include "platform/testing/QStringPrinter.h"
#include "platform/testing/Responders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ado;

namespace {

// Puts another reader program (and time limit) in place for one test.
class ScopedReader {
 public:
  explicit ScopedReader(const QString& program, int limit = 0)
      : program_(setReaderProgram(program)), limit_(setReaderTimeLimit(limit)) {}
  ~ScopedReader() {
    setReaderProgram(program_);
    setReaderTimeLimit(limit_);
  }

 private:
  QString program_;
  int limit_;
};

QString sampleXls() { return QDir::current().filePath("testdata/sample.xls"); }

QString openError(const QString& path) {
  FileStore store(QStringLiteral("test"));
  QString error;
  const bool xls = path.endsWith(QLatin1String(".xls"));
  const bool ok = xls ? openXlsSource(path, store, &error) : openAccessSource(path, store, &error);
  if (!ok) return error;
  // A file the reader got through must read in full.
  for (const auto& table : store.tables()) {
    if (!store.ensureLoaded(*table, &error)) return error;
  }
  return QString();
}

TEST(ReaderProcess, HostileFilesGiveAMessageAndLeaveUsRunning) {
  const QString folder = sharedTestDataFolder() + "/hostile/";
  if (sharedTestDataFolder().isEmpty() || !QFile::exists(folder + "mdb-segv.mdb")) GTEST_SKIP() << "hostile fixtures absent";
  for (const char* name : {"xls-leak.xls", "xls-segv.xls", "xls-stack-underflow.xls", "mdb-segv.mdb"}) {
    const QString path = folder + name;
    const QString error = openError(path);
    EXPECT_TRUE(error.startsWith("The file '" + path + "' could not be read: ")) << name << ": " << error.toStdString();
  }
}

// Stand-ins for the reader: each behaves as a failing reader would.
TEST(ReaderProcess, ReaderFailuresNameTheFileAndTheReason) {
  QTemporaryDir dir;
  struct Case {
    const char* script;  // empty: no program at all
    int limit;
    const char* reason;
  };
  const Case cases[] = {
      {"exec sleep 20", 300, "reading it took longer than 0.3 seconds."},
      {"kill -SEGV $$", 0, "it is damaged: reading it stopped the reader."},
      {"echo 'library chatter'; echo 'it is locked'; exit 2", 0, ": it is locked."},
      {"echo noise; exit 7", 0, "it is damaged: reading it stopped the reader."},
      {"exit 0", 0, "its reader's result is unreadable"},
      {"", 0, "is missing."},
  };
  int n = 0;
  for (const Case& c : cases) {
    const QString program = dir.filePath(QString("reader%1").arg(++n));
    if (*c.script) {
      QFile file(program);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(QByteArray("#!/bin/sh\n") + c.script + "\n");
      file.close();
      file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    ScopedReader reader(program, c.limit);
    for (const QString& path : {sampleXls(), dir.filePath("x.accdb")}) {
      if (!QFile::exists(path)) QFile(path).open(QIODevice::WriteOnly);
      const QString error = openError(path);
      EXPECT_TRUE(error.startsWith("The file '" + path + "' could not be read: ")) << c.script << ": " << error.toStdString();
      EXPECT_TRUE(error.contains(c.reason)) << c.script << ": " << error.toStdString();
    }
  }
}

// One reader run per open: the rows of a table read later come from that run's result, so
// they read even when the reader could not run again.
TEST(ReaderProcess, RowsComeFromTheRunAtOpen) {
  const QString accdb = sharedTestDataFolder() + "/access/ASampleDatabase.accdb";
  if (sharedTestDataFolder().isEmpty() || !QFile::exists(accdb)) GTEST_SKIP() << "shared Access fixtures absent";
  const QString link = "Driver={Microsoft Access Driver (*.mdb, *.accdb)};DBQ=" + accdb;
  Connection access, xls;
  ASSERT_TRUE(access.open(link)) << access.errorText().toStdString();
  ASSERT_TRUE(xls.open("Driver={Microsoft Excel Driver (*.xls)};DriverId=790;Dbq=" + sampleXls())) << xls.errorText().toStdString();
  ScopedReader gone("/nonexistent/KorvalenReader");
  Recordset rs = access.execute("SELECT [Cost] FROM [Asset Items] WHERE [Asset No] = '30050'");
  ASSERT_TRUE(rs.isOpen()) << access.errorText().toStdString();
  EXPECT_EQ(rs.field(0).toDouble(), 1995.5);
  rs = xls.execute("SELECT [name] FROM [Data$] WHERE [id] = 2");
  ASSERT_TRUE(rs.isOpen()) << xls.errorText().toStdString();
  EXPECT_EQ(rs.field(0).toString(), "beta");
  // A new open needs the reader.
  Connection again;
  EXPECT_FALSE(again.open(link));
  EXPECT_TRUE(again.errorText().contains("could not be read")) << again.errorText().toStdString();
}

}  // namespace
