#pragma once
// Delimited text files as tables: our own RFC 4180 reader (quoted fields with doubled
// quotes, separators and line breaks inside quotes, CR LF or LF line ends, a UTF-8 byte-order
// mark), described by the folder's Schema.ini where it has a section for the file, with
// column types guessed from the first MaxScanRows records as the text driver does.
#include "platform/ado/FileStore.h"

#include <QString>
#include <vector>

namespace korvec {
class WidthSwitch;
}

namespace ado {

struct TextFormat {
  char delimiter = ',';
  bool header = true;
  int maxScanRows = 25;       // 0 = every record
  std::vector<ColumnDef> columns;  // Col1=..., from Schema.ini; empty = from the file
};

// The format of one file: defaults for its extension, then its Schema.ini section.
TextFormat textFormatFor(const QString& folder, const QString& fileName, int defaultMaxScanRows);

// Declares one table per file of the folder with this extension ("csv" or "tab").
bool openTextSource(const QString& folder, const QString& extension, int maxScanRows, FileStore& store,
                    QString* error);
// Declares one file as a table.
bool addTextTable(const QString& path, const QString& tableName, const TextFormat& format, FileStore& store,
                  QString* error);

// The number the whole of s writes, read by the reader's own way for decimals (at most 19
// significant digits, an optional exponent) as it reads a field followed by more text, bit
// for bit as std::from_chars reads it; false (x untouched) for text that way leaves to
// from_chars (exposed for tests).
bool fastDecimal(std::string_view s, double* x);

// Whether the reader reads numbers on 256-bit registers where the processor has them (on by
// default; tests and the bench turn it off to compare).
korvec::WidthSwitch& textReadingWidths();

// Splits delimited text into records (exposed for tests).
std::vector<std::vector<std::string>> parseDelimited(std::string_view text, char delimiter);

// The blocks, each on a thread of its own, that a file's text of this many bytes is read in:
// up to four, no more than the processors this process may run on, and 1 (one piece) below
// a few megabytes (exposed for tests).
size_t textBlockCount(size_t bytes);

}  // namespace ado
