/*
 * Fills the shared records and workbench tables from values in memory, so that filter code can run
 * without a real load. A table goes through two steps: installing resets the shared state, works
 * out field ranges and stores scaled inputs, and then the distinct tables are built from those
 * stored records. The second step reads what the first one wrote, so the order is fixed. The
 * credit reader turns a CSV file into the same kind of table and runs both steps.
 */
#pragma once
// Test support for the sub-population filter: the shared records filled straight from a small
// table (numeric inputs in field units, NaN missing; marker texts, "" missing; outputs 1, -1
// or -2), as a load would leave them, and the credit demo table read the same way.
#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "training/ResetRecords_test.h"
#include "workbench/setup/Workbench.h"

#include <QFile>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

// The vectors run in parallel by record, and the length of outputs sets the number of records. The
// input values and a non-empty excluded list need an entry for each of them.
struct SubPopTable {
  QStringList inputs, markers;
  std::vector<std::vector<double>> inputValues;  // per record, per input
  std::vector<QStringList> markerValues;         // per record, per marker
  std::vector<double> outputs;
  std::vector<bool> excluded;                    // empty: none
};

inline void installSubPopTable(const SubPopTable& t) {
  // Clears earlier records and the workbench first, so nothing from a previous table survives next
  // to the new one.
  resetLoadRecords();
  workbench() = Workbench();
  DataSelection& s = dataSelection();
  s.InputNames = t.inputs;
  s.LastInputIndex = static_cast<int32_t>(t.inputs.size()) - 1;
  s.MarkerNames = t.markers;
  s.LastMarkerIndex = static_cast<int32_t>(t.markers.size()) - 1;
  PatternSet& p = patternSet();
  const int n = static_cast<int>(t.outputs.size());
  const int k = static_cast<int>(t.inputs.size());
  p.PatternCount = n;
  p.NumInputs = static_cast<int16_t>(k);
  // One column more than the inputs: the last one is the bias. For two inputs, that makes columns
  // 1 and 2 data and column 3 the bias.
  p.NumColumns = p.BiasIndex = static_cast<int16_t>(k + 1);
  p.FieldMin.redim(1, k + 1);
  p.FieldMax.redim(1, k + 1);
  for (int c = 1; c <= k; ++c) {
    // Starting from an inverted infinite range lets the first known value set both ends. Gaps are
    // passed over, so 0, 10, missing, 20, 30, 40 gives 0 to 40.
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    for (int r = 0; r < n; ++r) {
      const double v = t.inputValues[r][c - 1];
      if (std::isnan(v)) continue;
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    p.FieldMin(c) = lo;
    p.FieldMax(c) = hi;
  }
  p.FieldMin(k + 1) = 0;
  p.FieldMax(k + 1) = 1;
  p.InputData.redim(1, n, 1, k + 1);
  p.OutputData.redim(1, n);
  p.IsExcluded.redim(1, n);
  // Records and input columns count from 1, but markers count from 0, as in MarkerNames. Code that
  // moves between names and columns has to add 1 for inputs only.
  p.MarkerValues.redim(1, n, 0, static_cast<int64_t>(t.markers.size()) - 1);
  for (int r = 1; r <= n; ++r) {
    for (int c = 1; c <= k; ++c) {
      const double v = t.inputValues[r - 1][c - 1];
      // A gap is stored as the missing code itself and is never scaled; known values are scaled
      // with the column's own range.
      p.InputData(r, c) = std::isnan(v) ? kMissingValue : scaleKnownToUnit(v, p.FieldMin(c), p.FieldMax(c));
    }
    p.InputData(r, k + 1) = 1.0;
    p.OutputData(r) = t.outputs[r - 1];
    p.IsExcluded(r) = !t.excluded.empty() && t.excluded[r - 1] ? vbTrue : vbFalse;
    for (int j = 0; j < t.markers.size(); ++j) p.MarkerValues(r, j) = t.markerValues[r - 1].value(j);
  }
  Workbench& w = workbench();
  w.MarkerNumeric.redim(0, static_cast<int64_t>(t.markers.size()) - 1);
  w.MarkerNumericTested.redim(0, static_cast<int64_t>(t.markers.size()) - 1);
}

// The distinct texts of every marker into the workbench's text tables (order of first
// appearance), and the inputs' distinct counts (-1 above limit).
inline void fillSubPopDistinctTables(int32_t limit) {
  // Needs an installed table, since the names, records and marker texts all come from the shared
  // state.
  const PatternSet& p = patternSet();
  const DataSelection& s = dataSelection();
  Workbench& w = workbench();
  const int markers = static_cast<int>(s.MarkerNames.size());
  w.TextDistinctCount.redim(0, markers - 1);
  w.TextDistinctValues.redim(1, limit, 0, markers - 1);
  w.TextDistinctFreq.redim(1, limit, 0, markers - 1);
  for (int j = 0; j < markers; ++j) {
    QStringList seen;
    for (int r = 1; r <= p.PatternCount; ++r)
      if (!seen.contains(p.MarkerValues(r, j))) seen << p.MarkerValues(r, j);
    // A count of -1 tells readers that the list is not complete; the first texts up to the limit
    // are stored all the same. An empty text counts as a value, so the marker texts 1, 2, 3,
    // empty, 5, 6 give 6.
    w.TextDistinctCount(j) = seen.size() > limit ? -1 : static_cast<int32_t>(seen.size());
    for (int v = 0; v < seen.size() && v < limit; ++v) w.TextDistinctValues(v + 1, j) = seen.at(v);
  }
  const int inputs = static_cast<int>(s.InputNames.size());
  w.NumericDistinctCount.redim(0, inputs - 1);
  for (int i = 0; i < inputs; ++i) {
    std::vector<double> seen;
    for (int r = 1; r <= p.PatternCount; ++r) {
      // Compares the stored, scaled values, so the missing code is one more distinct value. Input
      // i sits in column i + 1.
      const double v = p.InputData(r, i + 1);
      if (std::find(seen.begin(), seen.end(), v) == seen.end()) seen.push_back(v);
    }
    w.NumericDistinctCount(i) = seen.size() > static_cast<size_t>(limit) ? -1 : static_cast<int32_t>(seen.size());
  }
}

// demos/credit.csv at path: its numeric fields inputs,
// Residence, Employment and Region markers, Bad the output (1 true, 0 false).
inline bool installCreditTable(const QString& path) {
  // Returns false when the file can't be opened, before any shared state is touched. The header
  // must name every field listed below, because cells are found by their position in it.
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
  const QStringList header = QString::fromUtf8(file.readLine()).trimmed().split(QLatin1Char(','));
  SubPopTable t;
  t.inputs = {"ApplicantID", "Age", "Income", "YearsAtAddress", "DelinquentPayments", "CreditCards", "LoanAmount", "ShoeSize"};
  t.markers = {"Residence", "Employment", "Region"};
  while (!file.atEnd()) {
    const QStringList cells = QString::fromUtf8(file.readLine()).trimmed().split(QLatin1Char(','));
    // Lines whose cell count differs from the header's, such as a blank last line, are skipped.
    // Cells are split at every comma, with no handling of quotes.
    if (cells.size() != header.size()) continue;
    std::vector<double> values;
    for (const QString& name : t.inputs) {
      const QString cell = cells.at(header.indexOf(name));
      values.push_back(cell.isEmpty() ? std::nan("") : cell.toDouble());
    }
    QStringList texts;
    for (const QString& name : t.markers) texts << cells.at(header.indexOf(name));
    t.inputValues.push_back(values);
    t.markerValues.push_back(texts);
    t.outputs.push_back(cells.at(header.indexOf(QStringLiteral("Bad"))) == QLatin1String("1") ? 1.0 : -1.0);
  }
  // The excluded list is left empty, so no record is excluded, and outputs are only 1 or -1. Every
  // record read is therefore considered under either rule.
  installSubPopTable(t);
  fillSubPopDistinctTables(30);
  return true;
}
