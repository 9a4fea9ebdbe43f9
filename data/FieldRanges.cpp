/*
 * Finds the lowest and highest value of each input field and of the output, and decides whether
 * the data can be loaded. MaxMin1 asks the database, a block of fields at a time, and falls back
 * to single queries where a block is refused; it also stores the answers in a cache by field name.
 * After fields have been removed, MaxMinPrevious takes the ranges from that cache instead.
 * readFieldRanges picks between the two, turns the values into numbers, flags empty and constant
 * columns, and warns when a resumed model's ranges differ. Results count fields from 0, the
 * pattern arrays count columns from 1.
 */
#include "data/FieldRanges.h"

#include "data/Connect.h"
#include "data/DataHelpers.h"
#include "data/DataSelection.h"
#include "data/LoadProgress.h"
#include "data/PatternSet.h"
#include "data/ExclusionClause.h"
#include "platform/MsgBox.h"
#include "platform/NumberFormat.h"
#include "platform/ado/AdoTypes.h"
#include "platform/ado/SqlText.h"
#include "core/AppState.h"
#include "data/LoadQuery.h"
#include "core/BatchRun.h"
#include "platform/VbArray.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace {

// Opens a range query in the retry order: the view as schema and table, then as one name;
// two passes each. `query` builds the statement from the quoted table reference.
ado::Recordset openRangeQuery(const std::function<QString(const QString& from)>& query, QString* error,
                              QString* used) {
  ConnectionState& state = connectionState();
  const ado::SqlQuoter quoter = sqlQuoter();
  const QString view = dataSelection().View;
  // For a view called dbo.sales the first form means table sales in schema dbo, the second a
  // single table whose name contains the dot.
  for (const QString& table : {quoter.parts(view), quoter.name(view)}) {
    *used = query(table);
    // With two forms and two passes a statement is tried up to four times. On failure the caller
    // is left with the last statement and the last error, which is what the message to the user
    // shows.
    for (int pass = 0; pass < 2; ++pass) {
      if (!state.DataConnection) {
        *error = QStringLiteral("Operation is not allowed when the object is closed.");
        continue;
      }
      ado::Recordset rs = state.DataConnection->execute(*used);
      if (rs.isOpen()) return rs;
      *error = state.DataConnection->errorText();
    }
  }
  return ado::Recordset();
}

// Indexes up to LastInputIndex are inputs; any index beyond that yields the output's name.
QString fieldName(int i) {
  const DataSelection& s = dataSelection();
  return i <= s.LastInputIndex ? s.InputColumns.value(i) : s.OutputName;
}

// The loaded records are the ones the range must cover: the excluded ones too when they
// are loaded.
QString rangeClause() { return dataSelection().LoadExcluded ? QString() : GetExclusionClause(true); }

// Must run before element i is written. Earlier elements are kept, so calling it with rising
// indexes builds the arrays up step by step.
void grow(FieldRangeResults& r, int i) {
  r.minima.redimPreserve(0, i);
  r.maxima.redimPreserve(0, i);
  r.isBit.redimPreserve(0, i);
}

// Makes differences beyond the sixth decimal vanish in comparisons: 0.1234561 and 0.1234564 both
// become 0.123456.
QString sixDecimals(double x) { return formatFixed(x, 6); }

// Fields whose range one statement asks for together: on a server every range query scans
// the table, so one scan serves a block of fields. Well under every engine's limit on the
// items of one select list.
constexpr int kRangeBlock = 100;

// The maximum and minimum of fields first..last in one query, in field order; empty when the
// query is refused (a field that only reads as a bit field, say), so that each field of the
// block is then asked for on its own, with its retry forms.
std::vector<std::pair<QVariant, QVariant>> blockRanges(int first, int last) {
  const ado::SqlQuoter quoter = sqlQuoter();
  QString items;
  for (int i = first; i <= last; ++i) {
    const QString name = quoter.name(fieldName(i));
    if (!items.isEmpty()) items += QStringLiteral(", ");
    // The field number in the aliases keeps them distinct within one statement. Field 3 gives
    // MAXX3 and MINN3, with the maximum first, an order the reading below relies on.
    items += QStringLiteral("Max(") + name + QStringLiteral(") AS ") + quoter.name(QStringLiteral("MAXX%1").arg(i)) +
             QStringLiteral(", Min(") + name + QStringLiteral(") AS ") + quoter.name(QStringLiteral("MINN%1").arg(i));
  }
  const QString clause = rangeClause();
  QString error, used;
  ado::Recordset rs = openRangeQuery(
      [&](const QString& table) { return QStringLiteral("SELECT ") + items + QStringLiteral(" FROM ") + table + clause; },
      &error, &used);
  std::vector<std::pair<QVariant, QVariant>> ranges;
  // Two columns per field are expected, so a block of 100 fields must bring back 200; any other
  // number counts as a refusal.
  if (!rs.isOpen() || rs.fieldCount() != 2 * (last - first + 1)) return ranges;
  for (int k = 0; k <= last - first; ++k) ranges.emplace_back(rs.field(2 * k).value(), rs.field(2 * k + 1).value());
  return ranges;
}

}  // namespace

// Returns false for types it cannot turn into a number, null values of unknown type included. On
// false the content of number must not be used.
bool rangeValueAsNumber(const QVariant& value, double* number) {
  switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong:
      *number = value.toDouble();
      return true;
    // True becomes -1, the same convention the bit-field handling uses.
    case QMetaType::Bool:
      *number = value.toBool() ? -1.0 : 0.0;
      return true;
    case QMetaType::QDateTime:
      *number = ado::dayNumberFromDateTime(value.toDateTime());
      return true;
    case QMetaType::QString: {
      const QString text = value.toString().trimmed();
      bool ok = false;
      *number = parseNumber(text, &ok);
      // Text is tried as a number first and as an ISO date only after that.
      if (ok) return true;
      const QByteArray utf8 = text.toUtf8();
      return ado::parseIsoDateTime(utf8.constData(), static_cast<size_t>(utf8.size()), number);
    }
    default:
      return false;
  }
}

namespace {

// One field's range by its own query, with the bit-field form as the retry; false after the
// message when neither form runs.
bool fieldRangeOnItsOwn(int i, FieldRangeResults& results, bool& bitFieldsPresent) {
  // Expects the result arrays to reach index i already. The cast to int is tried after the plain
  // form has failed in all its attempts, because some engines refuse Max and Min on bit fields.
  const PatternSet& p = patternSet();
  const ado::SqlQuoter quoter = sqlQuoter();
  const QString name = quoter.name(fieldName(i));
  const QString maxx = quoter.name(QStringLiteral("MAXX")), minn = quoter.name(QStringLiteral("MINN"));
  const QString clause = rangeClause();
  auto plainQuery = [&](const QString& table) {
    return QStringLiteral("SELECT ") + QStringLiteral(" Max(") + name + QStringLiteral(") AS ") + maxx +
           QStringLiteral(", Min(") + name + QStringLiteral(") AS ") + minn + QStringLiteral(" FROM ") + table + clause;
  };
  QString error, query;
  ado::Recordset rs = openRangeQuery(plainQuery, &error, &query);
  if (!rs.isOpen()) {
    // The output's statement differs from an input's by one blank; the SQL means the same.
    const bool output = i == p.NumInputs;
    auto castQuery = [&](const QString& table) {
      return QStringLiteral("SELECT ") + QStringLiteral(" Max(cast(") + name + QStringLiteral(" as int )) AS ") + maxx +
             (output ? QStringLiteral(", Min(cast(") + name + QStringLiteral(" as int)) AS ") + minn
                     : QStringLiteral(", Min(cast(") + name + QStringLiteral(" as int )) AS ") + minn) +
             QStringLiteral(" FROM ") + table + clause;
    };
    rs = openRangeQuery(castQuery, &error, &query);
    if (!rs.isOpen()) {
      MsgBox(error + QStringLiteral("\n") + query + QStringLiteral("\nin Function MaxMin1"), vbCritical,
             QStringLiteral("Problem!"));
      return false;
    }
    results.isBit(i) = vbTrue;
    bitFieldsPresent = true;
  }
  results.maxima(i) = rs.fieldCount() > 0 ? rs.field(0).value() : QVariant();
  results.minima(i) = rs.fieldCount() > 1 ? rs.field(1).value() : QVariant();
  // A bit field holding both values comes back from the cast as 0 and 1 and is stored as -1 to 0,
  // matching True as -1. When both ends are equal they are left alone, so the field is still
  // recognised as constant.
  if (results.isBit(i) == vbTrue && results.minima(i) != results.maxima(i)) {
    results.maxima(i) = 0.0;
    results.minima(i) = -1.0;
  }
  return true;
}

}  // namespace

bool MaxMin1(FieldRangeResults& results) {
  PatternSet& p = patternSet();
  bool bitFieldsPresent = false;
  std::vector<std::pair<QVariant, QVariant>> block;
  int blockFirst = 0;
  for (int i = 0; i <= p.NumInputs; ++i) {
    // With 250 inputs the fields run from 0 to 250, output included, and the blocks are 0 to 99,
    // 100 to 199 and 200 to 250.
    if (i % kRangeBlock == 0) {
      blockFirst = i;
      block = blockRanges(i, std::min<int>(i + kRangeBlock - 1, p.NumInputs));
    }
    grow(results, i);
    p.RangeCacheMin.redimPreserve(0, i);
    p.RangeCacheMax.redimPreserve(0, i);
    p.RangeCacheNames.redimPreserve(0, i);
    p.RangeCacheIsBit.redimPreserve(0, i);
    loadProgress().showStep(QStringLiteral("Getting Variable Ranges...") + QString::number(i));
    if (i % 10 == 0) loadProgress().yield();

    // An empty block means its query was refused; then just the fields of this block are asked for
    // singly, and the next block gets its own try.
    if (!block.empty()) {
      results.maxima(i) = block[i - blockFirst].first;
      results.minima(i) = block[i - blockFirst].second;
    } else if (!fieldRangeOnItsOwn(i, results, bitFieldsPresent)) {
      return false;
    }
    // Kept for MaxMinPrevious. The name is stored with the values because a field's position can
    // change when others are removed.
    p.RangeCacheMin(i) = results.minima(i);
    p.RangeCacheMax(i) = results.maxima(i);
    p.RangeCacheIsBit(i) = results.isBit(i);
    p.RangeCacheNames(i) = fieldName(i);
  }
  // Shown once after the loop, however many bit fields were found.
  if (bitFieldsPresent)
    MsgBox(QStringLiteral("Warning - this data contains fields of type BIT.\n"
                          "BEWARE - the 0s and 1s will appear as -1s and 0s which will invalidate any model SQL code "
                          "you might generate.\n"
                          "We recommend converting the bit fields to integers and re-loading."),
           vbInformation);
  return true;
}

// Looks ranges up by name, not by position: if A, B and C were cached at 0, 1 and 2 and B is then
// removed, C is field 1 but its range is still found at 2. The cache itself is left unchanged, so
// it can serve a further removal.
bool MaxMinPrevious(FieldRangeResults& results) {
  PatternSet& p = patternSet();
  for (int i = 0; i <= p.NumInputs; ++i) {
    grow(results, i);
    loadProgress().showStep(QStringLiteral("Getting Variable Ranges...") + QString::number(i));
    if (i % 10 == 0) loadProgress().yield();
    const QString name = fieldName(i);
    int64_t found = -1;
    for (int64_t k = p.RangeCacheNames.lbound(); k <= p.RangeCacheNames.ubound(); ++k)
      if (p.RangeCacheNames(k) == name) {
        found = k;
        break;
      }
    // A field without a cached range cannot be helped here, since this path sends no query; the
    // whole load is given up.
    if (found < 0) {
      MsgBox(QStringLiteral("Critical error in MaxMinPrevious"));
      return false;
    }
    results.maxima(i) = p.RangeCacheMax(found);
    results.minima(i) = p.RangeCacheMin(found);
    results.isBit(i) = p.RangeCacheIsBit(found);
  }
  return true;
}

// On success rangeFromRecords marks the text columns whose range still has to come from the
// records. LoadFailed must be false on entry: it is set here but not cleared, and a leftover true
// makes the function fail even with good ranges.
bool readFieldRanges(std::vector<bool>& rangeFromRecords) {
  PatternSet& p = patternSet();
  const DataSelection& s = dataSelection();
  const AppState& app = appState();
  try {
    loadProgress().showStep(QStringLiteral("Getting Variable Ranges..."));
    FieldRangeResults r;
    bool ok;
    if (p.ReloadingAfterRemoval) {
      // The flag serves one reload; cleared at once, it lets the next load query the database
      // again.
      p.ReloadingAfterRemoval = false;
      ok = MaxMinPrevious(r);
    } else {
      ok = MaxMin1(r);
    }
    if (!ok) {
      p.LoadFailed = true;
      return false;
    }
    p.UselessColumnIndex.redim(1, p.NumColumns);
    p.NonNumericColumnIndex.redim(1, p.NumColumns);
    // The value -99 stands for a column that has not been flagged.
    p.UselessColumnIndex.fill(-99);
    p.NonNumericColumnIndex.fill(-99);
    // One element more than there are columns, so that column numbers from 1 can be used directly;
    // element 0 stays unused.
    rangeFromRecords.assign(static_cast<size_t>(p.NumColumns) + 1, false);
    loadProgress().showStep(QStringLiteral("Checking for Constants..."));
    // Runs from the output, the last column, down to the first input, so an unusable output is
    // reported before any input is examined.
    for (int c = p.NumColumns; c >= 1; --c) {
      const bool output = c == p.NumColumns;
      // Prediction keeps the ranges the model was built with, so the values just found are not
      // used and no column is flagged.
      if (app.PredictMode) {
        p.FieldMin(c) = p.ModelFieldMin(c);
        p.FieldMax(c) = p.ModelFieldMax(c);
        p.TrainMax(c) = p.ModelTrainMax(c);
        p.TrainMin(c) = p.ModelTrainMin(c);
        continue;
      }
      const QVariant& min = r.minima(c - 1);
      const QVariant& max = r.maxima(c - 1);
      // Max and Min give null when no record has a value in the field, so this catches empty
      // columns.
      if (!min.isValid() || !max.isValid() || min.isNull() || max.isNull()) {
        p.LoadFailed = true;
        if (output) {
          MsgBox(QStringLiteral("No data found in the OUTPUT field ") + s.OutputName +
                 QStringLiteral(".\nPlease select another output."));
          p.UselessColumnIndex(c) = -1;
          return false;
        }
        // Stores the field's index from 0, so column 3 gets 2, while a bad output gets -1. The
        // loop goes on although the load has already failed, so that the remaining unusable inputs
        // are flagged in the same run.
        p.UselessColumnIndex(c) = static_cast<int16_t>(c - 1);
        continue;
      }
      // Text ends may sort differently from numbers, "10" before "9" for instance, so they are not
      // used as a range; FieldMin and FieldMax are not set here for such a column.
      if (min.typeId() == QMetaType::QString || max.typeId() == QMetaType::QString) {
        rangeFromRecords[c] = true;
        continue;
      }
      double low = 0, high = 0;
      if (!rangeValueAsNumber(min, &low) || !rangeValueAsNumber(max, &high)) {
        p.LoadFailed = true;
        return false;
      }
      p.FieldMin(c) = low;
      p.FieldMax(c) = high;
      // Equal ends mean a constant column, which tells the model nothing; a field with minimum 5
      // and maximum 5 is flagged here.
      if (low == high) {
        p.LoadFailed = true;
        if (output) {
          MsgBox(QStringLiteral("The data found in the OUTPUT field ") + s.OutputName +
                 QStringLiteral(" is all the same.\nPlease select another output or modify the filter criteria."));
          p.UselessColumnIndex(c) = -1;
          return false;
        }
        p.UselessColumnIndex(c) = static_cast<int16_t>(c - 1);
      }
    }
    // Empty or constant inputs found in the loop end the load here, after the flags are complete.
    if (p.LoadFailed) return false;

    if (app.ResumingModel && !app.PredictMode) {
      bool lower = false, higher = false;
      for (int c = 1; c <= p.NumColumns; ++c) {
        // Text columns have no range yet, so there is nothing to compare.
        if (rangeFromRecords[c]) continue;
        if (sixDecimals(p.FieldMin(c)).toDouble() != sixDecimals(p.ModelFieldMin(c)).toDouble()) lower = true;
        else if (sixDecimals(p.FieldMax(c)).toDouble() != sixDecimals(p.ModelFieldMax(c)).toDouble()) higher = true;
      }
      // A batch run has nobody to answer a box, so the differences pass without a message.
      if (!batchRun().BatchRunning) {
        const QString advice = QStringLiteral("\nWe therefore recommend retraining the network.");
        if (lower)
          MsgBox(QStringLiteral("It has been detected that there are values in the database that are lower than the "
                                "previous lowest values.") + advice,
                 vbOKOnly, QStringLiteral("Warning"));
        if (higher)
          MsgBox(QStringLiteral("It has been detected that there are values in the database that are higher than the "
                                "previous highest values.") + advice,
                 vbOKOnly, QStringLiteral("Warning"));
      }
    }
    return true;
  } catch (const std::exception&) {
    // Standard exceptions thrown on the way end as a failed load and do not reach the caller.
    p.LoadFailed = true;
    return false;
  }
}
