#include "platform/ado/ReaderProcess.h"

#include "platform/ProgramFolder.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <mutex>

namespace ado {

class ReaderOutput {
 public:
  QString source;  // the file read
  QTemporaryDir folder;
  QString database() const { return folder.filePath(QStringLiteral("read.sqlite")); }
};

namespace {

constexpr int kReaderTimeLimit = 60000;
constexpr int kReaderExitRefused = 2;  // the reader's exit code for a file it refused, with its reason

std::atomic<int>& timeLimitOverride() {
  static std::atomic<int> limit{0};
  return limit;
}

std::mutex& programMutex() {
  static std::mutex mutex;
  return mutex;
}

QString& programOverride() {
  static QString program;
  return program;
}

QString readerProgramName() { return QStringLiteral("KorvalenReader"); }

QString limitSecondsText(int milliseconds) {
  return milliseconds % 1000 == 0 ? QString::number(milliseconds / 1000) : QString::number(milliseconds / 1000.0);
}

bool readerFailed(const QString& path, const QString& reason, QString* error) {
  if (error) *error = QStringLiteral("The file '%1' could not be read: %2.").arg(path, reason);
  return false;
}

}  // namespace

QString readerProgram() {
  {
    std::lock_guard<std::mutex> lock(programMutex());
    if (!programOverride().isEmpty()) return programOverride();
  }
  const QString inFolder = programFolder() + QLatin1Char('/') + readerProgramName();
  if (QFileInfo::exists(inFolder)) return inFolder;
  // Without an application object the program folder is the working folder; the reader
  // is built beside every program, test and fuzz target.
  const QString beside = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() + QLatin1Char('/') + readerProgramName();
  return QFileInfo::exists(beside) ? beside : inFolder;
}

QString setReaderProgram(const QString& program) {
  std::lock_guard<std::mutex> lock(programMutex());
  QString previous = programOverride();
  programOverride() = program;
  return previous;
}

int setReaderTimeLimit(int milliseconds) { return timeLimitOverride().exchange(milliseconds); }

std::shared_ptr<const ReaderOutput> runFileReader(const QString& kind, const QString& path, QString* error) {
  const QString program = readerProgram();
  if (!QFileInfo(program).isExecutable()) {
    readerFailed(path, QStringLiteral("the reader program '%1' is missing").arg(program), error);
    return nullptr;
  }
  auto output = std::make_shared<ReaderOutput>();
  output->source = path;
  if (!output->folder.isValid()) {
    readerFailed(path, QStringLiteral("no temporary folder could be made (%1)").arg(output->folder.errorString()), error);
    return nullptr;
  }
  // A minute, and a second more for each megabyte: a large database read in full at open
  // must not run into the limit that stops a reader caught in a loop.
  const qint64 megabytes = QFileInfo(path).size() >> 20;
  const int limit = timeLimitOverride().load() > 0
                        ? timeLimitOverride().load()
                        : static_cast<int>(std::min<qint64>(kReaderTimeLimit + 1000 * megabytes, INT_MAX));

  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Under the address sanitizer the libraries' own leaks must not fail a good read, and a
  // report on a bad file, which nobody reads, need not be symbolized.
  const QString asan = environment.value(QStringLiteral("ASAN_OPTIONS"));
  environment.insert(QStringLiteral("ASAN_OPTIONS"), (asan.isEmpty() ? QString() : asan + QLatin1Char(':')) +
                                                         QStringLiteral("detect_leaks=0:symbolize=0"));
  process.setProcessEnvironment(environment);
  // The reason of a refusal comes on standard output. The libraries' warnings and crash
  // reports are dropped: the message says what went wrong, and kept they could fill a pipe.
  process.setStandardInputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  process.start(program, {kind, path, output->database()});
  if (!process.waitForStarted(limit)) {
    readerFailed(path, QStringLiteral("the reader program '%1' could not be started (%2)").arg(program, process.errorString()), error);
    return nullptr;
  }
  if (!process.waitForFinished(limit)) {
    process.kill();
    process.waitForFinished(-1);
    readerFailed(path, QStringLiteral("reading it took longer than %1 seconds").arg(limitSecondsText(limit)), error);
    return nullptr;
  }
  if (process.exitStatus() == QProcess::CrashExit) {
    readerFailed(path, QStringLiteral("it is damaged: reading it stopped the reader"), error);
    return nullptr;
  }
  if (process.exitCode() != 0) {
    // The reason is the reader's last line: a library may have written before it.
    const QString reason = QString::fromUtf8(process.readAllStandardOutput()).trimmed().section(QLatin1Char('\n'), -1);
    if (process.exitCode() == kReaderExitRefused && !reason.isEmpty()) readerFailed(path, reason, error);
    else readerFailed(path, QStringLiteral("it is damaged: reading it stopped the reader"), error);
    return nullptr;
  }
  return output;
}

bool readerRows(const ReaderOutput& output, const char* sql, const std::function<void(sqlite3_stmt*)>& row,
                QString* error) {
  sqlite3* db = nullptr;
  const QByteArray file = QFile::encodeName(output.database());
  int rc = sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  sqlite3_stmt* statement = nullptr;
  if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  while (rc == SQLITE_OK || rc == SQLITE_ROW) {
    rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) row(statement);
  }
  const QString message = QString::fromUtf8(sqlite3_errmsg(db));
  sqlite3_finalize(statement);
  sqlite3_close(db);
  if (rc == SQLITE_DONE) return true;
  return readerFailed(output.source, QStringLiteral("its reader's result is unreadable (%1)").arg(message), error);
}

}  // namespace ado
