// The recode table built from the workbench window's input and categorical grids.
#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "numeric/facade/ColumnStatsFacade.h"
#include "numeric/facade/RecodeFacade.h"
#include "numeric/facade/SingularitiesFacade.h"
#include "core/AppState.h"
#include "core/ProgramRandom.h"
#include "numeric/facade/ProgressCounter.h"
#include "workbench/results/RunReports.h"
#include "workbench/setup/DistinctTables.h"
#include "workbench/setup/SubPopFilter.h"
#include "platform/Grid.h"
#include "platform/MsgBox.h"
#include "summary/DataSummary.h"
#include "training/PublicFunctions.h"
#include "workbench/setup/RecodeTable.h"
#include "workbench/setup/Workbench.h"
#include "workbench/setup/formRarorOze.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QProgressBar>
#include <QRadioButton>
#include <QTabWidget>
#include <QLineEdit>
#include <cmath>
#include <exception>
#include <span>
#include <string>

namespace {
// The input loop of BuildRecodeTable takes the name from one grid and the categorical and distinct
// cells from the other at the same row, so both grids must keep the same row order.
constexpr int kNameCol = 1, kCategoricalCol = 4, kDistinctCol = 5;

// Blank text, or text that is not a whole number such as "2.5", comes back as 0. A field then
// counts as not categorical, or as having no distinct values to loop over.
int wholeCell(const Grid* g, int col, int row) {
  bool ok = false;
  const int value = g->text(col, row).trimmed().toInt(&ok);
  return ok ? value : 0;
}

// The second argument is the highest index about to be read: the full input count when the whole
// summary is tested, a single input's index when one median is looked up.
bool mediansReady(const DataSummary& s, int inputs) {
  return !s.MedianValues.empty() && s.MedianValues.lbound() == 1 && s.MedianValues.ubound() >= inputs;
}
}  // namespace

void formRarorOze::SetDefaultGridOrder() {
  optSort[2]->setChecked(true);
  SortInputGrids(2, true);
}

// True is coded 1 in both settings; the second coding option only moves false from 0 to -1.
void formRarorOze::ReadFlagCoding() {
  FlagTrueValue = 1.0;
  FlagFalseValue = optCoding[1]->isChecked() ? -1.0 : 0.0;
}

// Leaves the summary untouched when there are more records than the limit, so medians can be
// absent afterwards. Readers have to test mediansReady before they index MedianValues.
void formRarorOze::ComputeDistinctSummary() {
  const PatternSet& p = patternSet();
  const int inputs = p.NumInputs;
  DataSummary& s = dataSummary();
  // A summary marked ready by the counts alone, without its medians, is made again.
  if ((workbench().SummaryDistinctReady && mediansReady(s, inputs)) || p.PatternCount > kDistinctRecordLimit) return;
  s.DistinctCounts.redim(1, inputs);
  s.ModeCounts.redim(1, inputs);
  s.ModeValues.redim(1, inputs);
  s.MedianValues.redim(1, inputs);
  if (p.PatternCount > 0 && inputs > 0) {
    const std::span<const double> data(p.InputData.values().data(), p.InputData.values().size());
    // The result vectors count from 0 and the summary arrays from 1, hence i - 1 below. A result
    // shorter than the input count makes at() throw instead of reading past the end.
    const korlog_facade::ColumnDistinct d = korlog_facade::FvarDistinct(data, p.PatternCount, inputs, -2);
    for (int i = 1; i <= inputs; ++i) {
      s.DistinctCounts(i) = d.distinctCounts.at(static_cast<size_t>(i - 1));
      s.ModeValues(i) = d.modes.at(static_cast<size_t>(i - 1));
      s.ModeCounts(i) = d.modeFrequencies.at(static_cast<size_t>(i - 1));
      s.MedianValues(i) = d.medians.at(static_cast<size_t>(i - 1));
    }
  }
  StoreDistinctCounts(s.DistinctCounts, dataSelection().LastInputIndex);
}

// Adds the rows of the input grid first, then those of the text fields, and returns how many there
// are; 0 means there is nothing to build. With dropLastCategory a field of 4 distinct values
// yields the first 3 only, the fourth being implied when the others are all off.
int32_t formRarorOze::BuildRecodeTable(bool dropLastCategory) {
  SetDefaultGridOrder();
  ReadFlagCoding();
  const int drop = dropLastCategory ? 1 : 0;
  const DataSelection& sel = dataSelection();
  const PatternSet& p = patternSet();
  Workbench& w = workbench();
  clearRecodeTable(w, p.NumInputs);
  frameProgress->setTitle(QStringLiteral("Thinking..."));
  frameProgress->show();
  ProgressBar1->setValue(ProgressBar1->minimum());
  // Painting and handling events here lets the new title appear before the distinct count occupies
  // the thread.
  repaint();
  QCoreApplication::processEvents();
  // Has to come before the loops, which write the medians into the continuous rows.
  ComputeDistinctSummary();
  const DataSummary& summary = dataSummary();

  ProgressBar1->setMaximum(std::max(1, vaSpreadInclude->maxRows()));
  for (int i = 1; i <= vaSpreadInclude->maxRows(); ++i) {
    ProgressBar1->setValue(i);
    if (vaSpreadInclude->isGridRowHidden(i)) continue;
    const QString field = vaSpreadInclude->text(kNameCol, i);
    const int categorical = wholeCell(vaSpreadCategorical, kCategoricalCol, i);
    const int distinct = wholeCell(vaSpreadCategorical, kDistinctCol, i);
    // A name that is not among the inputs gives -1 + 1 = 0, which the next test skips. From here
    // on k counts from 1, as the data columns do.
    const int k = static_cast<int>(sel.InputNames.indexOf(field)) + 1;
    if (k < 1) continue;
    // The final -1 says that the row has no text field as its source. The same row is used for
    // continuous fields and for a missing value met among the categories.
    auto missingFlag = [&] { addRecodeRow(w, field + QStringLiteral("_Missing"), field, kMissingFlagValue, QString(), k, -1); };
    if (categorical == 0 && k <= p.MissingByInput.ubound() && !p.MissingByInput.empty() && p.MissingByInput(k) > 0)
      missingFlag();
    // A category with two values needs no split: one numeric column already tells them apart.
    if (categorical == 0 || (categorical == 1 && distinct == 2)) {
      // The table shows the median in the field's own units, so it goes through scaleup; it stays
      // blank when no medians were computed.
      const QString median = mediansReady(summary, k) ? scaleup(summary.MedianValues(k), k) : QString();
      addRecodeRow(w, field, field, kContinuousValue, median, k, -1);
      continue;
    }
    // Set for every numeric field that is split into categories, before its values are looked at.
    w.InputHasMissing(k) = vbTrue;
    for (int v = 1; v <= distinct - drop; ++v) {
      // The value index counts from 1 but the field index from 0, so input 3 is read at column 2.
      const double value = w.NumericDistinctValues(v, k - 1);
      // Tested on the stored value, before scaleup turns it into a label.
      if (value == kMissingValue) {
        missingFlag();
        continue;
      }
      const QString text = scaleup(value, k);
      addRecodeRow(w, field + QLatin1Char('_') + text, field, text, QString(), k, -1);
    }
  }

  ProgressBar1->setMaximum(std::max(1, vaSpreadCategorical->maxRows()));
  for (int i = 1; i <= vaSpreadCategorical->maxRows(); ++i) {
    ProgressBar1->setValue(i);
    if (variableKind(vaSpreadCategorical, i) == QLatin1String("1")) continue;
    if (vaSpreadCategorical->isGridRowHidden(i)) continue;
    const QString field = vaSpreadCategorical->text(kNameCol, i);
    const int categorical = wholeCell(vaSpreadCategorical, kCategoricalCol, i);
    const int distinct = wholeCell(vaSpreadCategorical, kDistinctCol, i);
    const qsizetype m = sel.MarkerNames.indexOf(field);
    // Text fields count from 0, so 0 is a valid index here, unlike k above; names past the last
    // selected field are skipped as well.
    if (m < 0 || m > sel.LastMarkerIndex) continue;
    // Such a field adds no rows, but the loop goes on, so the user gets one message for each of
    // them.
    if (categorical != 1) {
      MsgBox(QStringLiteral("The field ") + field +
                 QStringLiteral(" is either defined as a text field in your database and contains all numeric values, "
                                "or is a numeric field and selected as a 'marker' and not an 'input'.") +
                 QStringLiteral("Please correct these issues to deal with this field correctly."),
             vbOKOnly);
      continue;
    }
    for (int v = 1; v <= distinct - drop; ++v) {
      const QString text = w.TextDistinctValues(v, m);
      // The quotes mark the value as text and RecodeForBuild strips them again. The -1 in place of
      // an input index is what sends the row down the text comparison there.
      addRecodeRow(w, field + QLatin1Char('_') + text, field, QLatin1Char('\'') + text + QLatin1Char('\''), QString(), -1,
                   static_cast<int32_t>(m));
    }
  }

  const int32_t rows = recodeRowCount(w);
  for (int32_t r = 1; r <= rows; ++r) {
    // Continuous rows carry the plain input name, which must stay as it is to match the field.
    // Composed names such as field_value are the ones that get cleaned.
    const QString& name = w.RecodeName(r);
    if (name != sel.OutputName && !sel.InputNames.contains(name)) w.RecodeName(r) = cleanRecodeName(name);
  }
  if (rows > 0) {
    frameProgress->hide();
  } else {
    SSTab1->setCurrentIndex(0);
    MsgBox(QStringLiteral("Please select some inputs !"), vbExclamation);
  }
  return rows;
}

namespace {
// A numeric category or missing flag of the recoding done without the library.
bool nearlyEqual(double x, double y) {
  // The band is 0.001% to each side: for 100 it runs from 99.999 to 100.001. For -100 the products
  // come out in reverse order, which min and max put right.
  const double a = x * 0.99999, b = x * 1.00001;
  return (y > std::min(a, b) && y < std::max(a, b));
}
}  // namespace

// Fills BuildMatrix and BuildTargets with the records selected in column c of the sub-population
// flags, one column per recode row plus an optional constant. The table must be built first, and
// VariableCount must match its rows.
void formRarorOze::RecodeForBuild(int32_t c, bool addConstantColumn, double falseTarget, double trueTarget,
                                  double flagFalse, double flagTrue) {
  // The matrix of an earlier call is kept while it is still current; RemoveRandomVariables marks
  // it stale after cutting columns.
  if (!RecodeStale) return;
  const PatternSet& p = patternSet();
  const Workbench& w = workbench();
  const int32_t n = p.PatternCount;
  // An empty flag array, or a record or column outside its bounds, counts as not selected.
  auto flagged = [&](const Array2<int32_t>& flags, int32_t record) {
    return !flags.empty() && record <= flags.ubound(1) && c >= flags.lbound(2) && c <= flags.ubound(2) &&
           flags(record, c) == 1;
  };
  // Test records join the training ones before the count, so both end up in the matrix. This
  // alters SubPopTrainFlags itself, not a copy.
  for (int32_t record = 1; record <= n; ++record)
    if (flagged(SubPopTestFlags, record)) SubPopTrainFlags(record, c) = 1;
  PatternTotal = 0;
  // This condition must stay the same as the one that skips records in the fill loop below,
  // because the matrix gets exactly this many rows.
  for (int32_t record = 1; record <= n; ++record)
    if (flagged(SubPopTrainFlags, record) && p.OutputData(record) != kMissingValue) ++PatternTotal;
  const int32_t columns = VariableCount + (addConstantColumn ? 1 : 0);
  // At least one row and one column are allocated even when no record or variable qualifies.
  BuildMatrix.redim(1, std::max(PatternTotal, 1), 1, std::max(columns, 1));
  BuildTargets.redim(1, std::max(PatternTotal, 1));
  std::vector<std::string> labels;
  QStringList values;
  for (int32_t v = 1; v <= VariableCount; ++v) {
    QString text = v <= w.RecodeValue.ubound() ? w.RecodeValue(v) : QString();
    // 'Red' with its quotes has 5 characters and mid(1, 3) leaves Red, the form in which the field
    // values are stored. The size test keeps a lone quote from passing as a pair.
    if (text.size() >= 2 && text.startsWith(QLatin1Char('\'')) && text.endsWith(QLatin1Char('\''))) text = text.mid(1, text.size() - 2);
    values << text;
    labels.push_back(text.toStdString());
  }
  Progress& progress = buildProgress();
  progress.setStep(QStringLiteral("Recoding Data..."));
  progress.setVisible(true);
  // 1234 records give 12 + 1 = 13 steps.
  progress.setMaximum(static_cast<int>(std::nearbyint(n / 100.0)) + 1);
  progress.yield();
  const int inputs = p.NumInputs;
  const DataSummary& summary = dataSummary();
  // Stays in the stored scale, unlike the median text in the table, because it replaces stored
  // input values. Without medians the replacement is 0.
  auto median = [&](int k) { return mediansReady(summary, k) ? summary.MedianValues(k) : 0.0; };

  if (appState().DllsUsable) {
    korlog_facade::RecodeRequest r;
    r.selectColumn = c;
    r.selection = std::span<const int32_t>(SubPopTrainFlags.values().data(), SubPopTrainFlags.values().size());
    r.addConstant = addConstantColumn;
    r.offValue = flagFalse;
    r.onValue = flagTrue;
    r.targetLow = falseTarget;
    r.targetHigh = trueTarget;
    // Each vector is filled completely before it is assigned to r, which would not follow later
    // growth.
    std::vector<double> maxima, minima, medians;
    for (int k = 1; k <= inputs; ++k) {
      maxima.push_back(p.FieldMax(k));
      minima.push_back(p.FieldMin(k));
      medians.push_back(median(k));
    }
    r.fieldMax = maxima;
    r.fieldMin = minima;
    r.replacement = medians;
    std::vector<int16_t> missingOutput;
    for (int32_t record = 1; record <= n; ++record) missingOutput.push_back(p.IsMissingOutput(record) ? -1 : 0);
    r.isMissingOutput = missingOutput;
    r.outputData = std::span<const double>(p.OutputData.values().data(), static_cast<size_t>(n));
    r.inputData = std::span<const double>(p.InputData.values().data(), p.InputData.values().size());
    // The library counts text-field columns from 1.
    std::vector<int32_t> index;
    // The indexes go in as pairs, numeric source first: a row for text field 0 becomes -1, 1,
    // while a row for input 3 becomes 3, -1.
    for (int32_t v = 1; v <= VariableCount; ++v) {
      index.push_back(w.RecodeIndex(1, v));
      const int32_t m = w.RecodeIndex(2, v);
      index.push_back(m >= 0 ? m + 1 : m);
    }
    r.recodeIndex = index;
    r.categoryLabels = labels;
    const int markers = dataSelection().LastMarkerIndex + 1;
    for (int m = 0; m < markers; ++m) {
      std::vector<std::string> column;
      for (int32_t record = 1; record <= n; ++record) column.push_back(p.MarkerValues(record, m).toStdString());
      r.markerValues.push_back(std::move(column));
    }
    try {
      const ProgressCounter counter(progress, CounterStop::PlusOne);
      korlog_facade::fRecodeData1(r, std::span<double>(BuildMatrix.values().data(), BuildMatrix.values().size()),
                                  std::span<double>(BuildTargets.values().data(), BuildTargets.values().size()),
                                  PatternTotal, counter.callback());
      // After a stop by the user the matrix may be partial, so it stays stale and is not reused.
      RecodeStale = isBuildStopped(buildProgress());
    } catch (const std::exception& e) {
      // The matrix is not complete: the next build recodes again.
      RecodeStale = true;
      MsgBox(QStringLiteral("Error in sub RecodeForBuild\n") + QString::fromUtf8(e.what()), vbOKOnly);
    }
    progress.setVisible(false);
    progress.yield();
    return;
  }

  int32_t row = 0;
  for (int32_t record = 1; record <= n; ++record) {
    QCoreApplication::processEvents();
    if (p.OutputData(record) == kMissingValue || !flagged(SubPopTrainFlags, record)) continue;
    // Advances for kept records only, so the rows have no gaps; with records 1 and 4 kept, record
    // 4 lands in row 2.
    ++row;
    BuildTargets(row) = p.OutputData(record);
    // The constant sits behind the variables, so columns 1 to VariableCount line up with the table
    // rows.
    if (addConstantColumn) BuildMatrix(row, VariableCount + 1) = 1.0;
    for (int32_t v = 1; v <= VariableCount; ++v) {
      const int32_t k = w.RecodeIndex(1, v);
      const QString& s = values[v - 1];
      double cell = -1.0;
      // A negative input index marks a text category, compared as an exact string with the
      // unquoted label.
      if (k < 0) {
        cell = p.MarkerValues(record, w.RecodeIndex(2, v)) == s ? 1.0 : -1.0;
      } else if (s == kContinuousValue) {
        const double x = p.InputData(record, k);
        cell = x == kMissingValue ? median(k) : x;
      } else {
        // Inputs are stored on a scale from -1 to 1 and are turned back into field units. With a
        // minimum of 10 and a maximum of 30, a stored 0.5 becomes 1.5 * 0.5 * 20 + 10 = 25.
        const double span = p.FieldMax(k) - p.FieldMin(k);
        const double x = (p.InputData(record, k) + 1) * 0.5 * span + p.FieldMin(k);
        // The missing marker goes through the same conversion as the input, so both sides are
        // compared in the same units.
        const double y = s == kMissingFlagValue ? (kMissingValue + 1) * 0.5 * span + p.FieldMin(k) : s.toDouble();
        cell = nearlyEqual(x, y) ? 1.0 : -1.0;
      }
      BuildMatrix(row, v) = cell;
    }
  }
  progress.setVisible(false);
}

// Copies the numeric inputs without their last column, then appends one column per text field
// holding the position of each value in the field's distinct list. Returns false if the input
// bounds or the copy fail.
bool formRarorOze::RecodeTextFields() {
  const PatternSet& p = patternSet();
  const DataSelection& sel = dataSelection();
  Workbench& w = workbench();
  // The copy below works on the raw values with plain row and column counts, which presumes that
  // both dimensions start at 1.
  if (p.InputData.empty() || p.InputData.lbound(1) != 1 || p.InputData.lbound(2) != 1) {
    MsgBox(QStringLiteral("ARRAY BOUND ERROR"), vbOKOnly);
    return false;
  }
  const int32_t n = static_cast<int32_t>(p.InputData.ubound(1));
  const int32_t all = static_cast<int32_t>(p.InputData.ubound(2));
  const int32_t kept = all - 1;
  w.RecodedData.redim(1, n, 1, std::max(kept, 1));
  std::vector<int16_t> removal(static_cast<size_t>(all), 0);
  // One flag per column, with -1 for the column to leave out.
  removal.back() = -1;
  const double answer =
      korlog_facade::fRemoveField(std::span<const double>(p.InputData.values().data(), p.InputData.values().size()),
                                  std::span<double>(w.RecodedData.values().data(), w.RecodedData.values().size()), n,
                                  all, kept, removal);
  if (answer == 1.0) {
    MsgBox(QStringLiteral("ERROR"), vbOKOnly);
    return false;
  }
  frameProgress->setTitle(QStringLiteral("Recoding..."));
  frameProgress->show();
  ProgressBar1->setRange(0, std::max(1, sel.LastMarkerIndex + 1));
  // Both failure returns lie above this line, so the wait cursor is always undone at the end.
  setCursor(Qt::WaitCursor);
  QCoreApplication::processEvents();
  int32_t columns = kept;
  for (int32_t m = 0; m <= sel.LastMarkerIndex && m < sel.MarkerNames.size(); ++m) {
    ProgressBar1->setValue(m);
    const int32_t count = getFieldDistinctCount(sel.MarkerNames[m]);
    // A field with a single value cannot tell records apart and gets no column.
    if (count <= 1) continue;
    ++columns;
    // Names count from 0 and data columns from 1. With 5 inputs, 4 are kept, so the first text
    // field fills data column 5 and its name goes to index 4.
    w.RecodedVarNames.redimPreserve(0, columns);
    w.RecodedData.redimPreserve(1, n, 1, columns);
    w.RecodedVarNames(columns - 1) = sel.MarkerNames[m];
    for (int32_t record = 1; record <= n; ++record) {
      // Stays 0 when the value is not in the distinct list; otherwise the search ends at the first
      // match.
      int32_t position = 0;
      for (int32_t j = 1; j <= count && position == 0; ++j)
        if (w.TextDistinctValues(j, m) == p.MarkerValues(record, m)) position = j;
      w.RecodedData(record, columns) = position;
    }
  }
  frameProgress->hide();
  unsetCursor();
  return true;
}

// Drops each variable with the given probability, from the recode table and the filled BuildMatrix
// alike. A share of 0 changes nothing and counts as success; false means that no variable is left.
bool formRarorOze::RemoveRandomVariables(double share) {
  if (share == 0) return true;
  Workbench& w = workbench();
  const int32_t rows = VariableCount;
  // Without a variable no draw can keep one: the redraws below would never end.
  if (rows < 1) return false;
  std::vector<bool> removed;
  int32_t remaining = 0;
  float lowered = static_cast<float>(share);
  do {
    // Each round draws afresh for all variables. If none survives, the share falls by 0.05, for
    // example from 1.0 to 0.95, so that a later round is bound to keep one.
    removed.assign(static_cast<size_t>(rows), false);
    remaining = rows;
    for (int32_t r = 0; r < rows; ++r) {
      if (static_cast<float>(Rnd()) < lowered) {
        removed[static_cast<size_t>(r)] = true;
        --remaining;
      }
    }
    lowered -= 0.05f;
  } while (remaining < 1);
  // Table and matrix are cut by the same flags, which keeps row v of the table matched to column v
  // of the matrix.
  PruneRecodeTable(w, removed, RemovedVariablesText);
  std::vector<int16_t> flags;
  for (bool flag : removed) flags.push_back(flag ? -1 : 0);
  const korlog_facade::FieldShuffle shuffled = korlog_facade::fShuffleFieldsA(
      std::span<double>(BuildMatrix.values().data(), BuildMatrix.values().size()), PatternTotal, rows, flags);
  VariableCount = shuffled.nColumns;
  // The matrix no longer holds the full recoding, so the next RecodeForBuild has to fill it again.
  RecodeStale = true;
  if (VariableCount < 1) return false;
  // Only the leading columns still count after the shuffle; the rest, including a constant column,
  // are cut off.
  BuildMatrix.redimPreserve(1, PatternTotal, 1, VariableCount);
  return true;
}
