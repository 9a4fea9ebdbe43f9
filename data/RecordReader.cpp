#include "data/RecordReader.h"

#include "data/Connect.h"
#include "data/DataSelection.h"
#include "data/FieldRanges.h"
#include "data/LoadJob.h"
#include "data/LoadProgress.h"
#include "data/PatternSet.h"
#include "data/TimeLag.h"
#include "platform/MsgBox.h"
#include "platform/NumberFormat.h"
#include "platform/ParallelWork.h"
#include "platform/Settings.h"
#include "platform/ado/AdoTypes.h"
#include "core/AppState.h"
#include "core/ProgramRandom.h"
#include "platform/VbArray.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

constexpr double kNotYetScaled = std::numeric_limits<double>::quiet_NaN();

// Stops the read: the message has been shown, the load has failed.
struct ReadStopped {};

// The load ends at a cell holding text that is not a number (column c, 1-based; the last
// is the output).
[[noreturn]] void stopAtNonNumeric(const ado::Recordset& rs, int c, int32_t row) {
  PatternSet& p = patternSet();
  const int columns = p.NumColumns;
  MsgBox(QStringLiteral("Fatal error, field ") + rs.field(c - 1).name() + QStringLiteral(" row ") +
             QString::number(row) + QStringLiteral(" contains a non-numeric value"),
         vbCritical);
  p.NonNumericColumnIndex(c) = static_cast<int16_t>(c == columns ? -1 : c - 1);
  p.LoadFailed = true;
  throw ReadStopped();
}

// The table holds another number of records than its count said a moment before: it
// changed between the two reads, and what was loaded would be neither.
[[noreturn]] void stopAtChangedCount(int32_t counted, int32_t read) {
  MsgBox(QStringLiteral("The table ") + dataSelection().View + QStringLiteral(" changed while it was loaded: it was counted with ") +
             QString::number(counted) + QStringLiteral(" records and read with ") + QString::number(read) +
             QStringLiteral(".\nPlease load it again."),
         vbCritical);
  patternSet().LoadFailed = true;
  throw ReadStopped();
}

// A value beyond the range the table gave a moment before: the table changed between the
// two reads, and scaling it would pass the network values outside -1..1.
[[noreturn]] void stopOutsideRange(const ado::Recordset& rs, int c, int32_t row, double x) {
  PatternSet& p = patternSet();
  MsgBox(QStringLiteral("The table ") + dataSelection().View + QStringLiteral(" changed while it was loaded: field ") +
             rs.field(c - 1).name() + QStringLiteral(" row ") + QString::number(row) + QStringLiteral(" holds ") +
             QString::number(x, 'g', 17) + QStringLiteral(", outside the range ") + QString::number(p.FieldMin(c), 'g', 17) +
             QStringLiteral(" to ") + QString::number(p.FieldMax(c), 'g', 17) +
             QStringLiteral(" read from it.\nPlease load it again."),
         vbCritical);
  p.LoadFailed = true;
  throw ReadStopped();
}

// A text cell as a number: a number in "." form, or a date as its day number.
bool textAsNumber(const QString& text, double* x) {
  const QString trimmed = text.trimmed();
  bool ok = false;
  *x = parseNumber(trimmed, &ok);
  if (ok) return true;
  const QByteArray utf8 = trimmed.toUtf8();
  return ado::parseIsoDateTime(utf8.constData(), static_cast<size_t>(utf8.size()), x);
}

// Which table records the random sample leaves out: passes over the records, each taken
// with the sample fraction, until the sample is full.
std::vector<char> randomSampleSkips(int32_t tableRows, int32_t wanted, double fraction) {
  std::vector<char> chosen(static_cast<size_t>(tableRows) + 1, 0);
  const float limit = static_cast<float>(fraction);
  int32_t count = 0;
  while (count < wanted) {
    for (int32_t r = 1; r <= tableRows; ++r) {
      const float u = static_cast<float>(Rnd());
      if (u <= limit && !chosen[r]) {
        if (count == wanted) break;
        chosen[r] = 1;
        ++count;
      }
    }
  }
  for (int32_t r = 1; r <= tableRows; ++r) chosen[r] = !chosen[r];
  return chosen;
}

// Ranges the database gave as text are taken over the loaded records (held unscaled,
// NaN for missing, until here). False with LoadFailed when the column turns out empty or
// constant, as the range phase would have said.
bool scaleColumnsFromRecords(const std::vector<bool>& fromRecords) {
  PatternSet& p = patternSet();
  for (int c = 1; c <= p.NumColumns; ++c) {
    if (!fromRecords[c]) continue;
    double* column = p.RawPatternData.column(c);
    double low = std::numeric_limits<double>::infinity(), high = -low;
    for (int32_t k = 0; k < p.PatternCount; ++k)
      if (!std::isnan(column[k])) {
        low = std::min(low, column[k]);
        high = std::max(high, column[k]);
      }
    const bool output = c == p.NumColumns;
    const bool empty = low > high;
    if (empty || low == high) {
      p.LoadFailed = true;
      if (output) {
        const QString& name = dataSelection().OutputName;
        MsgBox(empty ? QStringLiteral("No data found in the OUTPUT field ") + name +
                           QStringLiteral(".\nPlease select another output.")
                     : QStringLiteral("The data found in the OUTPUT field ") + name +
                           QStringLiteral(" is all the same.\nPlease select another output or modify the filter criteria."));
        p.UselessColumnIndex(c) = -1;
        return false;
      }
      p.UselessColumnIndex(c) = static_cast<int16_t>(c - 1);
      continue;
    }
    p.FieldMin(c) = low;
    p.FieldMax(c) = high;
    for (int32_t k = 0; k < p.PatternCount; ++k)
      column[k] = std::isnan(column[k]) ? kMissingValue : ((column[k] - low) / (high - low) - 0.5) * 2.0;
  }
  return !p.LoadFailed;
}

// Runs work(0) .. work(count - 1), on a few threads when threaded; the first failure of
// any is thrown on here once all have stopped.
template <typename Work>
void runOnFewThreads(int count, bool threaded, Work work) {
  const int threads =
      threaded ? std::min<int>(count, static_cast<int>(std::max(1u, std::thread::hardware_concurrency()))) : 1;
  std::atomic<int> next{0};
  std::exception_ptr failure;
  std::mutex failureLock;
  auto worker = [&] {
    try {
      for (int i = next++; i < count; i = next++) work(i);
    } catch (...) {
      const std::lock_guard<std::mutex> hold(failureLock);
      if (!failure) failure = std::current_exception();
      next = count;
    }
  };
  if (threads > 1) onThreads(static_cast<size_t>(threads), [&](size_t) { worker(); });
  else worker();
  if (failure) std::rethrow_exception(failure);
}

// What reading one column found: the patterns whose value is NULL and the first whose text
// is no number.
struct ColumnScan {
  std::vector<int32_t> nulls;
  int32_t firstNonNumeric = std::numeric_limits<int32_t>::max();
};

// The records read column by column where the record set holds its columns in memory
// (the embedded store), each column on its own thread. The values, flags, missing counts
// and the stop at the first non-numeric value (in record order, then field order) come out
// as the record walk makes them. False, with nothing done, where the walk is needed: the
// cursor reads rows only, or the records run out before the sample is full (the walk says
// so). Markers and the omission flag are the walk's too.
bool readColumnsAtOnce(const std::vector<bool>& fromRecords, const std::vector<char>& skip) {
  PatternSet& p = patternSet();
  const AppState& app = appState();
  const ado::Recordset& rs = connectionState().DataRecordset;
  const ado::Cursor* cursor = rs.columnAccess();
  const int columns = p.NumColumns;
  const int32_t count = p.PatternCount;
  if (!cursor || count <= 0 || cursor->columnCount() < columns) return false;

  // Offsets from the current record of the records taken: the first count records, or
  // the sample's.
  std::vector<int32_t> taken;
  size_t span = static_cast<size_t>(count);
  if (!skip.empty()) {
    taken.reserve(static_cast<size_t>(count));
    for (int32_t r = 1; r <= p.TableRowCount && static_cast<int32_t>(taken.size()) < count; ++r)
      if (!skip[r]) taken.push_back(r - 1);
    if (static_cast<int32_t>(taken.size()) < count) return false;
    span = static_cast<size_t>(taken.back()) + 1;
  } else if (count > p.TableRowCount) {
    return false;
  }
  if (cursor->rowsAhead() < span) return false;

  constexpr size_t kRun = 4096;
  // Reads one column's run after run; at(k) gets pattern k + 1's kind and number.
  auto walk = [&](int column, auto at) {
    std::vector<ado::Value::Kind> kinds(kRun);
    std::vector<double> numbers(kRun);
    size_t k = 0;
    for (size_t first = 0; first < span && k < static_cast<size_t>(count); first += kRun) {
      const size_t length = std::min(kRun, span - first);
      cursor->columnRun(column, first, length, kinds.data(), numbers.data());
      if (taken.empty()) {
        for (size_t j = 0; j < length; ++j, ++k)
          if (!at(k, first + j, kinds[j], numbers[j])) return;
      } else {
        for (; k < taken.size() && static_cast<size_t>(taken[k]) < first + length; ++k) {
          const size_t j = static_cast<size_t>(taken[k]) - first;
          if (!at(k, first + j, kinds[j], numbers[j])) return;
        }
      }
    }
  };

  std::vector<ColumnScan> scans(static_cast<size_t>(columns) + 1);
  // Threads pay off only past a few thousand records.
  runOnFewThreads(columns, count >= 8192, [&](int index) {
    const int c = index + 1;
    double* out = p.RawPatternData.column(c);
    const bool raw = fromRecords[c];
    const double low = p.FieldMin(c), width = p.FieldMax(c) - p.FieldMin(c);
    ColumnScan& scan = scans[c];
    walk(c - 1, [&](size_t k, size_t row, ado::Value::Kind kind, double x) {
      if (kind == ado::Value::Null) {
        scan.nulls.push_back(static_cast<int32_t>(k + 1));
        out[k] = raw ? kNotYetScaled : kMissingValue;
        return true;
      }
      if (kind == ado::Value::Text && !textAsNumber(cursor->columnText(c - 1, row), &x)) {
        scan.firstNonNumeric = static_cast<int32_t>(k + 1);
        return false;
      }
      out[k] = raw ? x : ((x - low) / width - 0.5) * 2.0;
      return true;
    });
  });

  // The walk stops at the first non-numeric value: what lies after it is left undone.
  int32_t stopRow = std::numeric_limits<int32_t>::max();
  int stopColumn = columns + 1;
  for (int c = 1; c <= columns; ++c)
    if (scans[c].firstNonNumeric < stopRow) {
      stopRow = scans[c].firstNonNumeric;
      stopColumn = c;
    }
  auto reached = [&](int32_t n, int c) { return n < stopRow || (n == stopRow && c < stopColumn); };

  int32_t* missingByInput = p.MissingByInput.empty() ? nullptr : p.MissingByInput.first();
  for (int c = 1; c <= columns; ++c)
    for (const int32_t n : scans[c].nulls) {
      if (!reached(n, c)) break;
      if (c == columns) {
        p.IsMissingOutput(n) = vbTrue;
      } else {
        p.IsMissingInputs(n) = vbTrue;
        ++missingByInput[c - 1];
      }
      if (!(app.PredictMode && c == columns)) p.IsExcluded(n) = vbTrue;
    }

  const int32_t lastRow = stopRow <= count ? (taken.empty() ? stopRow : taken[stopRow - 1] + 1)
                                           : static_cast<int32_t>(span);
  if (lastRow >= 100) loadProgress().setProgressValue(lastRow / 100 * 100);
  loadProgress().yield();
  if (stopRow <= count) {
    stopAtNonNumeric(rs, stopColumn, stopRow);
  }
  return true;
}

// Walks the record set into the pattern arrays (steps up to the marker texts).
void readRecords(const std::vector<bool>& fromRecords) {
  PatternSet& p = patternSet();
  const DataSelection& s = dataSelection();
  const AppState& app = appState();
  ado::Recordset& rs = connectionState().DataRecordset;
  const int32_t tableRows = p.TableRowCount;
  const int columns = p.NumColumns;

  std::vector<char> skip;
  if (s.Sampling && s.RandomSampling) skip = randomSampleSkips(tableRows, p.PatternCount, p.SampleFraction);

  const bool flagOmitted = s.LoadExcluded && s.Qualifiercount >= 0 && !app.ResumingModel;
  const int omitField = flagOmitted ? rs.fieldIndex(QStringLiteral("Omit")) : -1;
  const bool markers = s.LastMarkerIndex >= 0 && !connectionState().IsSASSource;
  std::vector<int> markerFields;
  if (markers)
    for (int m = 0; m <= s.LastMarkerIndex; ++m) markerFields.push_back(rs.fieldIndex(s.MarkerNames.value(m)));
  // Column pointers: RawPatternData is column-major, pattern n of column c at base[c][n - 1].
  std::vector<double*> base(static_cast<size_t>(columns) + 1, nullptr);
  std::vector<double> low(base.size()), high(base.size()), span(base.size());
  for (int c = 1; c <= columns; ++c) {
    base[c] = p.RawPatternData.column(c);
    low[c] = p.FieldMin(c);
    high[c] = p.FieldMax(c);
    span[c] = p.FieldMax(c) - p.FieldMin(c);
  }
  // Only a server's table can change between its queries (a file's table is read once into
  // the store). A model's ranges may be exceeded by new records; ranges just read may not.
  const bool serverTable = s.SourceKind == kindUdl;
  const bool rangesOfThisRead = serverTable && !app.PredictMode;
  if (!markers && omitField < 0 && readColumnsAtOnce(fromRecords, skip)) return;
  int32_t* missingByInput = p.MissingByInput.empty() ? nullptr : p.MissingByInput.first();

  // Records arrive row by row but the matrix is column-major: values gather in a small
  // row-major block that is written out column by column, so that each column is written
  // in runs instead of one value per 8 MB stride.
  constexpr int32_t kBlock = 256;
  std::vector<double> block(static_cast<size_t>(kBlock) * columns);
  int32_t blockStart = 1, blockRows = 0;
  auto flush = [&] {
    for (int c = 1; c <= columns; ++c) {
      double* out = base[c] + (blockStart - 1);
      const double* in = block.data() + (c - 1);
      for (int32_t k = 0; k < blockRows; ++k) out[k] = in[static_cast<size_t>(k) * columns];
    }
    blockStart += blockRows;
    blockRows = 0;
  };

  int32_t n = 0;
  for (int32_t r = 1; r <= tableRows; ++r) {
    if (r % 100 == 0) {
      loadProgress().setProgressValue(r);
      loadProgress().yield();
    }
    // Records lost after the count: the table ends before it.
    if (rs.eof()) stopAtChangedCount(tableRows, r - 1);
    if (skip.empty() || !skip[r]) {
      ++n;
      if (omitField >= 0) {
        const ado::Value& omit = rs.field(omitField).raw();
        if (omit.kind != ado::Value::Null && omit.kind != ado::Value::Text && omit.number == 1) p.IsExcluded(n) = vbTrue;
      }
      double* row = block.data() + static_cast<size_t>(blockRows) * columns;  // row[c - 1] is column c
      for (int c = 1; c <= columns; ++c) {
        const ado::Value& v = rs.field(c - 1).raw();
        double x;
        if (v.kind == ado::Value::Null) {
          if (c == columns) {
            p.IsMissingOutput(n) = vbTrue;
          } else {
            p.IsMissingInputs(n) = vbTrue;
            ++missingByInput[c - 1];
          }
          row[c - 1] = fromRecords[c] ? kNotYetScaled : kMissingValue;
          if (!(app.PredictMode && c == columns)) p.IsExcluded(n) = vbTrue;
          continue;
        }
        if (v.kind == ado::Value::Text) {
          if (!textAsNumber(v.text, &x)) {
            stopAtNonNumeric(rs, c, n);
          }
        } else {
          x = v.number;
        }
        // Dates and texts are left out: the range's own form of them may be rounded (a date
        // time to the millisecond), so a stored value can lie a hair beyond it.
        if (rangesOfThisRead && !fromRecords[c] && (v.kind == ado::Value::Number || v.kind == ado::Value::Boolean) &&
            (x < low[c] || x > high[c]))
          stopOutsideRange(rs, c, n, x);
        row[c - 1] = fromRecords[c] ? x : ((x - low[c]) / span[c] - 0.5) * 2.0;
      }
      if (++blockRows == kBlock) flush();
      if (markers) {
        QString values, labels;
        for (int m = 0; m <= s.LastMarkerIndex; ++m) {
          const QString& name = s.MarkerNames.at(m);
          const ado::Field field = rs.field(markerFields[m]);
          if (field.isNull()) {
            values += QStringLiteral("NULL,");
            labels += name + QStringLiteral("=NULL ,");
            p.MarkerValues(n, m) = QString();
          } else {
            const QString text = field.toString();
            values += text + QLatin1Char(',');
            labels += name + QLatin1Char('=') + text + QStringLiteral(" ,");
            p.MarkerValues(n, m) = text.trimmed();
          }
        }
        values.chop(1);
        labels.chop(1);
        p.MarkerValuesText(n) = values;
        p.MarkerLabelText(n) = labels;
      }
      // The sample is full: the records left would all be passed over.
      if (n == p.PatternCount) break;
    }
    if (!rs.moveNext()) throw std::runtime_error(rs.errorText().toStdString());
  }
  flush();
  if (n < p.PatternCount) stopAtChangedCount(p.PatternCount, n);
  // Every record was asked for: one more means the table grew after it was counted, and
  // what was loaded is neither the count's table nor the read's.
  if (serverTable && skip.empty() && p.PatternCount == tableRows) {
    int32_t read = n;
    for (;;) {
      if (!rs.moveNext()) throw std::runtime_error(rs.errorText().toStdString());
      if (rs.eof()) break;
      ++read;
    }
    if (read != n) stopAtChangedCount(n, read);
  }
}

void warnOfConstantSample() {
  PatternSet& p = patternSet();
  const ado::Recordset& rs = connectionState().DataRecordset;
  QString names;
  for (int c = 1; c <= p.NumColumns; ++c) {
    const double* column = p.RawPatternData.column(c);
    bool constant = true;
    for (int32_t k = 1; k < p.PatternCount && constant; ++k) constant = column[k] == column[0];
    if (constant) names += QLatin1Char('\n') + rs.field(c - 1).name();
  }
  if (!names.isEmpty())
    MsgBox(QStringLiteral("Warning - your sampling has resulted in the following varible(s) being constant:\n") + names,
           vbCritical);
}

}  // namespace

void readddata() {
  PatternSet& p = patternSet();
  const DataSelection& s = dataSelection();
  ConnectionState& connection = connectionState();
  std::vector<bool> fromRecords;
  if (!readFieldRanges(fromRecords)) {
    connection.DataRecordset.close();
    return;
  }
  try {
    loadProgress().setProgressMaximum(p.TableRowCount);
    loadProgress().showStep(QStringLiteral("Loading data..."));
    p.NumMissingInputPats = p.NumMissingOutputPats = p.NumCompletePats = 0;
    p.MissingByInput.fill(0);

    readRecords(fromRecords);
    if (!scaleColumnsFromRecords(fromRecords)) throw ReadStopped();
    if (s.Sampling) warnOfConstantSample();

    CalculateLagInputs();
    for (int32_t k = 1; k <= p.PatternCount; ++k) {
      const bool inputs = p.IsMissingInputs(k) == vbTrue, output = p.IsMissingOutput(k) == vbTrue;
      if (inputs) ++p.NumMissingInputPats;
      if (output) ++p.NumMissingOutputPats;
      if (!inputs && !output) ++p.NumCompletePats;
    }

    if (LoadJob* job = loadJob()) job->recordsRead();
    // The record set first: its cursor belongs to the connection.
    connection.DataRecordset.close();
    connection.DataConnection.reset();
  } catch (const ReadStopped&) {
    p.LoadFailed = true;
  } catch (const std::exception& failure) {
    MsgBox(QStringLiteral("Read Error in sub readddata \n") + QString::fromUtf8(failure.what()));
    p.LoadFailed = true;
  }
  connection.DataRecordset.close();
}
