#include "data/RecordReader.h"

#include "data/Connect.h"
#include "data/DataSelection.h"
#include "data/FieldRanges.h"
#include "data/LoadProgress.h"
#include "data/PatternSet.h"
#include "data/TimeLag.h"
#include "platform/MsgBox.h"
#include "platform/NumberFormat.h"
#include "platform/Settings.h"
#include "platform/ado/AdoTypes.h"
#include "shell/AppState.h"
#include "shell/ProgramRandom.h"
#include "shell/Stubs.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

namespace {

constexpr double kNotYetScaled = std::numeric_limits<double>::quiet_NaN();

// Stops the read: the message has been shown, the load has failed.
struct ReadStopped {};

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

// The excluded patterns a resumed model's file lists, up to "END".
void readModelExclusions() {
  PatternSet& p = patternSet();
  WeightsFileState& file = weightsFileState();
  QString item;
  if (!file.readItem(item)) return;  // the list's heading
  while (file.readItem(item) && item.trimmed() != QLatin1String("END")) {
    bool numeric = false;
    const double number = parseNumber(item.trimmed(), &numeric);
    if (!numeric) {
      MsgBox(QStringLiteral("Corrupt file - non numeric pattern exclusions"));
      return;
    }
    if (number > p.PatternCount) {
      MsgBox(QStringLiteral("Warning - invalid pattern exclusion numbers in weights files.\n"
                            "The file does not contain as many patterns as when the model was built."));
      return;
    }
    if (number < 1) {
      MsgBox(QStringLiteral("Warning - invalid pattern exclusion numbers in weights files."));
      return;
    }
    p.IsExcluded(static_cast<int32_t>(number)) = vbTrue;
  }
}

void setClassifierMenus() {
  const ClassifierSettings& cs = classifierSettings();
  LoadProgress& ui = loadProgress();
  if (!cs.Classifier && !cs.PotentialClassifier) {
    ui.setMenuEnabled(QStringLiteral("mnuClassOptions"), false);
    ui.setMenuEnabled(QStringLiteral("mnuClassifierCosts"), false);
    return;
  }
  ui.setMenuEnabled(QStringLiteral("mnuClassOptions"), true);
  ui.setMenuEnabled(QStringLiteral("mnuClassifierCosts"), true);
  if (cs.Classifier) {
    ui.setMenuChecked(QStringLiteral("mnuCassifierAlgorithm"), true);
    classifierSettings().ConsiderSetSize = true;
    ui.setMenuChecked(QStringLiteral("mnuConsiderSetSize"), true);
  } else {
    ui.setMenuChecked(QStringLiteral("mnuCassifierAlgorithm"), false);
    ui.setMenuEnabled(QStringLiteral("mnuConsiderSetSize"), false);
    ui.setMenuEnabled(QStringLiteral("mnuClassifierCosts"), false);
  }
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
  std::vector<double> low(base.size()), span(base.size());
  for (int c = 1; c <= columns; ++c) {
    base[c] = p.RawPatternData.column(c);
    low[c] = p.FieldMin(c);
    span[c] = p.FieldMax(c) - p.FieldMin(c);
  }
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
    if (skip.empty() || !skip[r]) {
      ++n;
      if (rs.eof()) throw std::runtime_error("Either BOF or EOF is True, or the current record has been deleted.");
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
            MsgBox(QStringLiteral("Fatal error, field ") + rs.field(c - 1).name() + QStringLiteral(" row ") +
                       QString::number(n) + QStringLiteral(" contains a non-numeric value"),
                   vbCritical);
            p.NonNumericColumnIndex(c) = static_cast<int16_t>(c == columns ? -1 : c - 1);
            p.LoadFailed = true;
            throw ReadStopped();
          }
        } else {
          x = v.number;
        }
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
  if (n < p.PatternCount) throw std::runtime_error("Either BOF or EOF is True, or the current record has been deleted.");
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
  const AppState& app = appState();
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

    ClassifierSettings& cs = classifierSettings();
    cs.Classifier = cs.PotentialClassifier = true;
    const double* outputs = p.RawPatternData.column(p.NumColumns);
    for (int32_t k = 0; k < p.PatternCount; ++k)
      if (outputs[k] != kMissingValue && outputs[k] > -1.0 && outputs[k] < 1.0) {
        cs.Classifier = cs.PotentialClassifier = false;
        break;
      }

    if (app.ResumingModel) {
      if (!app.PredictMode && !settingBool(QStringLiteral("Settings"), QStringLiteral("DontExclude"), false))
        readModelExclusions();
      weightsFileState().close();
      cs.Classifier = weightsFileState().FileClassifier;
    }
    setClassifierMenus();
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
