#pragma once
// Files read by libraries that are not ours (Excel 97 workbooks through FreeXL, Access
// databases through mdbtools) are read by the reader program of the program folder, in a
// process of its own: a fault of those libraries on a malformed file then ends that process,
// not the workbench with the user's unsaved work. The reader writes what it read to an SQLite
// file; one run per open, kept until the last table that reads from it is gone.
#include <QString>
#include <functional>
#include <memory>

struct sqlite3_stmt;

namespace ado {

class ReaderOutput;

// Runs the reader on path ("xls" or "access"). nullptr with *error "The file '<path>' could
// not be read: <why>." when the reader cannot be started, stops abnormally, refuses the
// file or runs past the time limit.
std::shared_ptr<const ReaderOutput> runFileReader(const QString& kind, const QString& path, QString* error);

// Calls row for each result row of sql on the reader's output; false with *error when the
// output cannot be read.
bool readerRows(const ReaderOutput& output, const char* sql, const std::function<void(sqlite3_stmt*)>& row,
                QString* error);

// The reader program: the program folder's, or, when it has none, the one beside this
// process's executable.
QString readerProgram();

// Tests: another reader program (empty for the usual one) and another time limit in
// milliseconds (0 for the usual: 60 seconds and one more per megabyte of the file). Each
// returns the previous setting.
QString setReaderProgram(const QString& program);
int setReaderTimeLimit(int milliseconds);

}  // namespace ado
