/*
 * Keeps the workbench's recode table, a set of parallel 1-based columns in which one row number
 * refers to the same recode throughout. Clearing leaves one blank row that the row count treats as
 * none, and adding fills that row before growing the columns. The median column grows only for
 * continuous values, so it may be shorter than the others until pruning evens it out.
 */
#include "workbench/setup/RecodeTable.h"

#include "workbench/setup/Workbench.h"

namespace {
// ASCII only, so an accented letter is not plain.
bool isPlain(QChar c) {
  const char16_t u = c.unicode();
  return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_';
}

template <typename T>
void grow(Array1<T>& column, const T& value) {
  const int64_t next = column.empty() ? 1 : column.ubound() + 1;
  column.redimPreserve(1, next);
  column(next) = value;
}
}  // namespace

void clearRecodeTable(Workbench& w, int32_t inputCount) {
  for (Array1<QString>* column : {&w.RecodeName, &w.RecodeSource, &w.RecodeValue, &w.RecodeCodeField,
                                  &w.RecodeCodeValue, &w.RecodeMedian})
    column->redim(1, 1);
  w.RecodeIndex.redim(1, 2, 1, 1);
  w.InputHasMissing.redim(1, inputCount);
}

int32_t recodeRowCount(const Workbench& w) {
  if (w.RecodeName.empty()) return 0;
  const int64_t rows = w.RecodeName.ubound();
  // A single row counts as soon as its name or source is filled; two or more rows count even when
  // blank.
  return rows == 1 && w.RecodeName(1).isEmpty() && w.RecodeSource(1).isEmpty() ? 0 : static_cast<int32_t>(rows);
}

void addRecodeRow(Workbench& w, const QString& name, const QString& field, const QString& value,
                  const QString& median, int32_t inputPosition, int32_t markerPosition) {
  // After a clear the count is 0, so the first recode lands in the blank row 1.
  const int32_t row = recodeRowCount(w) + 1;
  for (Array1<QString>* column : {&w.RecodeName, &w.RecodeSource, &w.RecodeValue, &w.RecodeCodeField,
                                  &w.RecodeCodeValue})
    if (row > column->ubound()) column->redimPreserve(1, row);
  w.RecodeName(row) = name;
  w.RecodeSource(row) = field;
  w.RecodeCodeField(row) = field;
  w.RecodeValue(row) = value;
  w.RecodeCodeValue(row) = value;
  if (value == kContinuousValue) {
    // A continuous row 3 after two coded rows stretches the medians from 1 to 3, keeping what was
    // there.
    if (row > w.RecodeMedian.ubound()) w.RecodeMedian.redimPreserve(1, row);
    w.RecodeMedian(row) = median;
  }
  if (row > w.RecodeIndex.ubound(2)) w.RecodeIndex.redimPreserve(1, 2, 1, row);
  w.RecodeIndex(1, row) = inputPosition;
  w.RecodeIndex(2, row) = markerPosition;
}

QString cleanRecodeName(const QString& name) {
  QString cleaned = name.trimmed();
  // The special cases must precede the catch-all below, which would turn "." and "-" into "_" as
  // well: "-1.5 a" becomes "M1DP5_a". Different names can end up equal, as "a b" and "a_b" do.
  cleaned.replace(QLatin1Char('.'), QStringLiteral("DP"));
  cleaned.replace(QLatin1Char('-'), QLatin1Char('M'));
  cleaned.replace(QLatin1Char(' '), QLatin1Char('_'));
  for (QChar& c : cleaned)
    if (!isPlain(c)) c = QLatin1Char('_');
  return cleaned;
}

void PruneRecodeTable(Workbench& w, const std::vector<bool>& removed, QString& removedText) {
  const auto rows = static_cast<int64_t>(removed.size());
  // The compaction below reads a median for each kept row, so the column must first reach the last
  // row.
  if (w.RecodeMedian.empty() || w.RecodeMedian.ubound() < rows) w.RecodeMedian.redimPreserve(1, std::max<int64_t>(rows, 1));
  std::vector<int64_t> kept;
  for (int64_t r = 1; r <= rows; ++r) {
    // Flags count from 0 and rows from 1; each name is appended after a line break to the text the
    // caller passed in.
    if (removed[static_cast<size_t>(r - 1)]) removedText += QStringLiteral("\r\n") + w.RecodeName(r);
    else kept.push_back(r);
  }
  // With no row kept the columns stay as they are, since bounds of 1 to 0 would hold nothing.
  if (kept.empty()) return;
  for (Array1<QString>* column : {&w.RecodeName, &w.RecodeValue, &w.RecodeSource, &w.RecodeMedian}) {
    Array1<QString>& c = *column;
    // Kept rows ascend, so a target never passes its source and copying in place loses nothing:
    // keeping 1 and 3 moves row 3 to 2, then cuts to two rows.
    for (size_t i = 0; i < kept.size(); ++i) c(static_cast<int64_t>(i) + 1) = c(kept[i]);
    c.redimPreserve(1, static_cast<int64_t>(kept.size()));
  }
}
