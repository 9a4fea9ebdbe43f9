// The Inputs and Categorical pages of the workbench window: one row per variable in each
// of the three grids, membership by row visibility, the categorical candidates and the
// value counts of one variable.
#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "platform/Grid.h"
#include "platform/MsgBox.h"
#include "platform/NumberFormat.h"
#include "platform/Twips.h"
#include "platform/modLocale.h"
#include "platform/GridColumns.h"
#include "training/PublicFunctions.h"
#include "workbench/setup/DistinctTables.h"
#include "workbench/setup/SubPopFilter.h"
#include "workbench/setup/NumericText.h"
#include "workbench/setup/Workbench.h"
#include "workbench/setup/formRarorOze.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <cmath>
#include <exception>
#include <stdexcept>

namespace {
// The forced-categorical mark: a navy Categorical cell.
const QColor kForcedColour(0, 0, 128);
const QColor kButtonFace(0xC0, 0xC0, 0xC0);
// Grid columns and rows count from one. Columns 4 to 7 are filled on the Categorical grid alone;
// the Selected and Excluded grids stop at the missing percentage.
constexpr int kNameCol = 1, kPositionCol = 2, kMissingCol = 3, kCategoricalCol = 4, kDistinctCol = 5, kShowCol = 6,
              kRemoveCol = 7;

// The cell colour doubles as stored state: forcedCategoricalValue reads it back through this test,
// so painting a Categorical cell navy for any other reason would force that variable.
bool isForcedColour(const QColor& colour) { return colour.isValid() && colour.rgb() == kForcedColour.rgb(); }

// Drawing of a grid held back for a bulk change and refreshed once after it.
class SuspendedDrawing {
 public:
  explicit SuspendedDrawing(std::initializer_list<Grid*> grids) : grids_(grids) {
    for (Grid* g : grids_) g->setUpdatesEnabled(false);
  }
  // Runs on an exception too, so a failed fill does not leave a grid frozen. Drawing is switched
  // on outright, without counting nested holds: an inner hold on the same grid would end the outer
  // one early.
  ~SuspendedDrawing() {
    for (Grid* g : grids_) {
      g->setUpdatesEnabled(true);
      g->viewport()->update();
    }
  }

 private:
  std::vector<Grid*> grids_;
};

// Gives the one-based row of the first match, or 0 when no row has the name. By default the
// comparison is exact, including case and surrounding spaces.
int firstRowNamed(const Grid* grid, const QString& name, bool trimmedLower = false) {
  const QString wanted = trimmedLower ? name.trimmed().toLower() : name;
  for (int r = 1; r <= grid->maxRows(); ++r) {
    const QString cell = grid->text(kNameCol, r);
    if ((trimmedLower ? cell.trimmed().toLower() : cell) == wanted) return r;
  }
  return 0;
}

// The design's width in characters, but never narrower than what the column shows (a
// button's caption with its frame).
void setWidthCharsAtLeastText(Grid* g, int col, double chars) {
  g->setColWidthChars(col, chars);
  // The 12 pixels leave room around the widest text; the column is widened when the character
  // width falls short and is otherwise left as set.
  const int needed = g->widestTextPixels(col) + 12;
  if (g->colWidthPixels(col) < needed) g->setColWidthPixels(col, needed);
}

// Swaps the point for the locale's decimal sign, so 12.50 shows as 12,50 where that sign is a
// comma.
QString localeFixed(double value, int decimals) {
  QString text = formatFixed(value, decimals);
  text.replace(QLatin1Char('.'), GetLocaleString(LOCALE_SDECIMAL));
  return text;
}
}  // namespace

// The order matters: the grids copy the variable list, the candidate pass reads the distinct
// counts the grid fill wrote, and the totals count rows whose visibility that pass may still
// change.
void formRarorOze::FillInputLists() {
  BuildVariableList();
  SetInputLabels();
  FillInputGrids();
  UpdateCategoricalCandidates();
  ShowInputCounts();
}

// Lists the inputs first as kind "1", then the markers that are not also inputs as kind "2". A
// variable's place in this list is its lasting identity: the grids keep it in the hidden position
// column.
void formRarorOze::BuildVariableList() {
  const DataSelection& s = dataSelection();
  const PatternSet& p = patternSet();
  const int inputs = static_cast<int>(s.InputNames.size());
  QStringList names, kinds;
  std::vector<double> missing;
  for (int i = 0; i < inputs; ++i) {
    names << s.InputNames[i];
    kinds << QStringLiteral("1");
    const int64_t at = i + 1;
    // MissingByInput counts from one, hence i + 1, and an input outside its bounds is taken as
    // having nothing missing. With 25 missing in 200 patterns the share is 12.5; without patterns
    // it is 0, which avoids dividing by zero.
    const double count = at >= p.MissingByInput.lbound() && at <= p.MissingByInput.ubound() ? p.MissingByInput(at) : 0;
    missing.push_back(p.PatternCount > 0 ? count * 100.0 / p.PatternCount : 0.0);
  }
  Workbench& w = workbench();
  if (s.LastMarkerIndex >= 0) {
    // A load sizes the marker flags; a window opened on other data sizes them itself.
    if (w.MarkerNumeric.empty() || w.MarkerNumeric.ubound() < s.LastMarkerIndex) ResetMarkerFlags(s.LastMarkerIndex);
    Progress& progress = buildProgress();
    progress.setVisible(true);
    progress.setMaximum(s.LastMarkerIndex + 1);
    for (int32_t j = 0; j <= s.LastMarkerIndex && j < s.MarkerNames.size(); ++j) {
      const QString& name = s.MarkerNames[j];
      // A marker that is also an input gets no second row, since the lookups by name stop at the
      // first match. It is flagged numeric and tested, so TestMarkerNumeric is not run for it.
      if (s.InputNames.contains(name)) {
        w.MarkerNumeric(j) = vbTrue;
        w.MarkerNumericTested(j) = vbTrue;
        continue;
      }
      progress.setValue(j + 1);
      // The tested flag saves repeating the test for markers whose result is already held.
      if (!w.MarkerNumericTested(j)) w.MarkerNumeric(j) = TestMarkerNumeric(j) ? vbTrue : vbFalse;
      names << name;
      kinds << QStringLiteral("2");
      missing.push_back(0.0);
    }
    progress.setVisible(false);
  }
  const int n = static_cast<int>(names.size());
  // The form's arrays run from 1 to n so that they line up with grid rows, while the lists they
  // are copied from start at 0.
  VarNames.redim(1, n);
  VarKinds.redim(1, n);
  VarMissingPercent.redim(1, n);
  for (int i = 1; i <= n; ++i) {
    VarNames(i) = names[i - 1];
    VarKinds(i) = kinds[i - 1];
    VarMissingPercent(i) = missing[static_cast<size_t>(i - 1)];
  }
}

void formRarorOze::SetInputLabels() {
  lblCategorical->setText(QStringLiteral("Variables with more than ") + QString::number(DistinctLimit) +
                          QStringLiteral(" distinct values cannot be used as categorical variables."));
  lblInputs->setText(QString());
}

void formRarorOze::FillInputGrids() {
  const QString failed = QStringLiteral("problem filling inputs");
  // Each grid holds the full variable list and differs in what it hides: Selected starts with the
  // inputs showing, Excluded with the markers, and the Categorical grid mirrors Selected. A failed
  // grid is reported and the next one is still tried.
  if (!FillVariableGrid(vaSpreadInclude, QStringLiteral("Selected"), false, 3, 0)) MsgBox(failed, vbCritical);
  if (!FillVariableGrid(vaSpreadExcluded, QStringLiteral("Excluded"), true, 3, 0)) MsgBox(failed, vbCritical);
  if (!FillVariableGrid(vaSpreadCategorical, QStringLiteral("Variable"), false, 7, 1)) MsgBox(failed, vbCritical);
  if (!FillCategoricalColumns()) MsgBox(QStringLiteral("problem filling categorical inputs"), vbCritical);
}

// The hidden argument applies to inputs and its opposite to markers: with false, an input row
// shows and a marker row is hidden. Exceptions become a false result, which the caller reports.
bool formRarorOze::FillVariableGrid(Grid* grid, const QString& heading, bool hidden, int columns, int alignment) {
  try {
    columns = std::max(columns, 3);
    const int n = static_cast<int>(VarNames.size());
    SuspendedDrawing quiet({grid});
    grid->clearContents();
    grid->setMaxRows(n);
    grid->setMaxCols(columns);
    for (int r = 1; r <= n; ++r) grid->setGridRowHidden(r, false);
    SetColInteger(kPositionCol, *grid);
    SetColStaticText(kNameCol, *grid, alignment);
    SetColFloat(kMissingCol, 2, *grid);
    // Zero width keeps the position out of sight while its value stays readable; SortGrid and
    // variableKind depend on it.
    grid->setColWidthPixels(kPositionCol, 0);
    for (int r = 1; r <= n; ++r) grid->setText(kNameCol, r, VarNames(r));
    grid->setColHeaderText(kNameCol, heading);
    QFont bold = grid->font();
    bold.setBold(true);
    if (QTableWidgetItem* head = grid->horizontalHeaderItem(kNameCol - 1)) head->setFont(bold);
    for (int r = 1; r <= n; ++r) grid->setValue(kMissingCol, r, VarMissingPercent(r));
    grid->setColHeaderText(kMissingCol, QStringLiteral("% missing"));
    for (int r = 1; r <= n; ++r) {
      const bool marker = VarKinds(r) == QLatin1String("2");
      grid->setCellBold(kNameCol, r, VarKinds(r) != QLatin1String("1"));
      grid->setGridRowHidden(r, marker ? !hidden : hidden);
      // At this point row and position are the same number. They part as soon as a grid is sorted,
      // so later code must read this cell and not rely on the row.
      grid->setValue(kPositionCol, r, r);
    }
    // The heading is bold.
    grid->fitColumnToText(kNameCol, 1.15);
    grid->fitColumnToText(kMissingCol, 1.1);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Needs the names already in the grid, because counts and forced marks are looked up by the name
// in each row. On failure it shows the exception's text itself, and the caller then adds its own
// message.
bool formRarorOze::FillCategoricalColumns() {
  try {
    Grid* g = vaSpreadCategorical;
    SetColCheckBox(kCategoricalCol, *g, Grid::AlignCenter);
    SetColInteger(kDistinctCol, *g);
    SetColStaticText(kRemoveCol, *g, 0);
    SetColStaticText(kShowCol, *g, 0);
    const Workbench& w = workbench();
    const DataSelection& s = dataSelection();
    const int inputs = static_cast<int>(s.InputNames.size());
    const int markers = s.LastMarkerIndex + 1;
    // Tables counted with a smaller limit (another window's) cannot tell this one's.
    if (!w.NumericDistinctReady || !numericTablesServe(w, inputs, DistinctLimit)) StoreNumericDistinctValues();
    // Without markers there is nothing to compare, so the size and limit check on the text tables
    // is skipped.
    if (!w.TextDistinctReady || (markers > 0 && !textTablesServe(w, markers, DistinctLimit))) StoreTextDistinctValues();
    g->setColHeaderText(kDistinctCol, QStringLiteral("Distinct"));
    g->setColHeaderText(kCategoricalCol, QStringLiteral("Categorical"));
    g->setColHeaderText(kShowCol, QStringLiteral(" "));
    g->setColHeaderText(kRemoveCol, QStringLiteral(" "));
    for (int r = 1; r <= g->maxRows(); ++r) {
      const QString name = g->text(kNameCol, r);
      g->setValue(kDistinctCol, r, getFieldDistinctCount(name));
      const int forced = forcedCategoricalValue(r);
      g->setChecked(kCategoricalCol, r, forced == 1);
      // The calls below on lock, colour and cell type act on the grid's current cell, so column
      // and row must be set first. The row stays current for the two button columns, which change
      // the column alone.
      g->setCol(kCategoricalCol);
      g->setRow(r);
      // A forced variable is ticked, locked against the user and painted navy, so that later
      // passes recognise it by colour.
      if (forced == 1) {
        g->setLock(true);
        g->setBackColour(kForcedColour);
      }
      for (int col : {kShowCol, kRemoveCol}) {
        g->setCol(col);
        g->setCellType(Grid::Button);
        g->setTypeButtonText(col == kShowCol ? QStringLiteral("Show") : QStringLiteral("Remove"));
        g->setBackColour(kButtonFace);
        g->setLock(false);
      }
    }
    setWidthCharsAtLeastText(g, kCategoricalCol, 7);
    setWidthCharsAtLeastText(g, kShowCol, 6);
    setWidthCharsAtLeastText(g, kRemoveCol, 6);
    g->fitColumnToText(kNameCol, 1.1);
    g->clearSelection();
    return true;
  } catch (const std::exception& e) {
    MsgBox(QString::fromUtf8(e.what()), vbOKOnly);
    return false;
  }
}

void formRarorOze::StoreTextDistinctValues() {
  const DataSelection& s = dataSelection();
  const int markers = s.LastMarkerIndex + 1;
  // With no markers it returns before touching the progress bar or the ready flag.
  if (markers <= 0) return;
  Progress& progress = buildProgress();
  progress.setVisible(true);
  progress.setMaximum(markers);
  countMarkerValues(workbench(), patternSet(), markers, DistinctLimit,
                    [&progress](int value, int) { progress.setValue(value); });
  // Set after the counting has returned, so an exception part way does not mark the tables as
  // ready.
  workbench().TextDistinctReady = true;
  progress.setVisible(false);
}

void formRarorOze::StoreNumericDistinctValues() {
  const int inputs = static_cast<int>(dataSelection().InputNames.size());
  Progress& progress = buildProgress();
  progress.setVisible(true);
  progress.setMaximum(std::max(1, inputs));
  countInputValues(workbench(), patternSet(), inputs, DistinctLimit,
                   [&progress](int value, int) { progress.setValue(value); });
  progress.setVisible(false);
}

// The limit typed in the box wins over the stored one when it is a whole number: "12" gives 12,
// while "12.5" or an empty box falls back to DistinctLimit.
int32_t formRarorOze::typedDistinctLimit() const {
  const QString typed = txtDistinctLimit->text().trimmed();
  bool whole = false;
  const int value = typed.toInt(&whole);
  return whole ? value : DistinctLimit;
}

// Looks the kind up by the position cell, since the row number changes with sorting. A position
// outside the list gives an empty string, which is neither "1" nor "2".
QString formRarorOze::variableKind(const Grid* grid, int row) const {
  const int64_t position = static_cast<int64_t>(grid->value(kPositionCol, row));
  return !VarKinds.empty() && position >= VarKinds.lbound() && position <= VarKinds.ubound() ? VarKinds(position)
                                                                                           : QString();
}

// The navy mark is tested first and gives 1 whatever the name; otherwise the result is that of
// IsTextMarker. Callers treat 1 as forced and other values as not forced.
int formRarorOze::forcedCategoricalValue(int row) const {
  if (isForcedColour(vaSpreadCategorical->backColour(kCategoricalCol, row))) return 1;
  return IsTextMarker(vaSpreadCategorical->text(kNameCol, row));
}

// Carries the visibility of the Selected grid over to the Categorical grid, then hides variables
// whose distinct count rules them out. It must run after each change of membership, as
// MoveSelectedRows does.
void formRarorOze::UpdateCategoricalCandidates() {
  Grid* g = vaSpreadCategorical;
  {
    SuspendedDrawing quiet({vaSpreadInclude, vaSpreadExcluded, vaSpreadCategorical});
    // SortInputGrids overwrites SortOption, so the user's order is kept here and restored at the
    // end. Option 2 has no case of its own and leaves the grids in position order.
    const int remembered = SortOption;
    // Passing false for redraw matters: with true the sort would switch drawing back on and end
    // the hold taken above.
    SortInputGrids(2, false);
    Progress& progress = buildProgress();
    const bool progressShown = progress.isVisible();
    progress.setVisible(true);
    // The bar moves once in ten rows. For 47 rows, 4.7 rounds to 5 and the maximum is six above
    // the minimum, against four steps taken.
    progress.setMaximum(progress.minimum() + 1 + static_cast<int>(std::nearbyint(vaSpreadInclude->maxRows() / 10.0)));
    progress.setValue(progress.minimum());
    const int32_t limit = typedDistinctLimit();
    for (int i = 1; i <= vaSpreadInclude->maxRows(); ++i) {
      const bool hidden = vaSpreadInclude->isGridRowHidden(i);
      const QString name = vaSpreadInclude->text(kNameCol, i);
      if (i % 10 == 0) progress.step();
      const int r = firstRowNamed(g, name);
      if (r == 0) continue;
      g->setGridRowHidden(r, hidden);
      bool numeric = false;
      int count = g->text(kDistinctCol, r).toInt(&numeric);
      // A count that is not a whole number is read as 5, which avoids both the single-value test
      // and the two-value rule below; such a row is hidden only when the limit is under 5.
      if (!numeric) count = 5;
      const bool marker = variableKind(g, r) == QLatin1String("2");
      // The limit itself is still allowed: with 20, a count of 20 stays and 21 is hidden. A marker
      // ruled out here also goes from Selected to Excluded, while an input stays selected and
      // merely stops being a candidate.
      if (count > limit || count <= 1) {
        g->setGridRowHidden(r, true);
        if (marker) {
          vaSpreadInclude->setGridRowHidden(i, true);
          vaSpreadExcluded->setGridRowHidden(i, false);
        }
      }
      // An input with exactly two values is forced to be categorical. The mark is set on hidden
      // rows as well, so it is already in place when the input is selected again.
      if (count == 2 && variableKind(g, r) == QLatin1String("1")) {
        g->setCol(kCategoricalCol);
        g->setRow(r);
        g->setLock(true);
        g->setBackColour(kForcedColour);
        g->setChecked(kCategoricalCol, r, true);
      }
    }
    // Has to follow the loop, which settles which rows are hidden.
    ResetHiddenCategoricalTicks();
    SortInputGrids(remembered, false);
    progress.setVisible(progressShown);
  }
}

// Drops the user's ticks on hidden rows but keeps forced ones, so a variable that comes back later
// does not return with an old choice. Visible rows are not touched.
void formRarorOze::ResetHiddenCategoricalTicks() {
  Grid* g = vaSpreadCategorical;
  for (int r = 1; r <= g->maxRows(); ++r)
    if (g->isGridRowHidden(r)) g->setChecked(kCategoricalCol, r, forcedCategoricalValue(r) == 1);
}

void formRarorOze::ClearCategoricalTicks() {
  Grid* g = vaSpreadCategorical;
  for (int r = 1; r <= g->maxRows(); ++r) g->setChecked(kCategoricalCol, r, forcedCategoricalValue(r) == 1);
}

// Clearing first leaves hidden rows with their forced ticks alone; the visible rows are then
// ticked.
void formRarorOze::TickAllCategorical() {
  ClearCategoricalTicks();
  Grid* g = vaSpreadCategorical;
  for (int r = 1; r <= g->maxRows(); ++r)
    if (!g->isGridRowHidden(r)) g->setChecked(kCategoricalCol, r, true);
}

// No row really moves: it is hidden in the source and shown in the destination under the same row
// number. Both grids must therefore stand in the same order, which is why SortInputGrids sorts
// Selected and Excluded alike.
void formRarorOze::MoveSelectedRows(Grid* source, Grid* destination) {
  const QList<int> rows = source->selectedRowNumbers();
  if (rows.isEmpty()) return;
  int lastMoved = 0;
  {
    SuspendedDrawing quiet({source, destination});
    for (int r : rows) {
      source->setGridRowHidden(r, true);
      destination->setGridRowHidden(r, false);
      lastMoved = r;
    }
    RecodeStale = true;
  }
  source->clearSelection();
  destination->clearSelection();
  // Comes before the controls and totals because it can send markers back to Excluded. It also
  // restores the sort order, so lastMoved still points to the same place in the list.
  UpdateCategoricalCandidates();
  UpdateInputDependentControls();
  HideMarkerValues();
  ShowInputCounts();
  QCoreApplication::processEvents();
  int next = 0;
  // Selects a neighbour so that moves can be repeated: the next visible row below, else the
  // nearest above. If row 3 of 5 moved and row 4 is hidden, row 5 is selected; if 5 is hidden too,
  // the search goes up from row 2.
  for (int r = lastMoved + 1; r <= source->maxRows() && next == 0; ++r)
    if (!source->isGridRowHidden(r)) next = r;
  if (next == 0 && lastMoved != 1)
    for (int r = lastMoved - 1; r >= 1 && next == 0; --r)
      if (!source->isGridRowHidden(r)) next = r;
  if (next > 0) source->setRowSelected(next, true);
  source->viewport()->update();
}

// Visibility is membership, so this is the number of variables in the grid's list; maxRows would
// give the full variable count.
int32_t formRarorOze::CountVisibleRows(const Grid* grid) const {
  int32_t count = 0;
  for (int r = 1; r <= grid->maxRows(); ++r)
    if (!grid->isGridRowHidden(r)) ++count;
  return count;
}

void formRarorOze::ShowInputCounts() {
  lblIncludeCount->setText(QString::number(CountVisibleRows(vaSpreadInclude)));
  lblExcludeCount->setText(QString::number(CountVisibleRows(vaSpreadExcluded)));
  UpdateManualChoiceOption();
}

// Concerns three algorithms and leaves the check box alone for others. With fewer than two
// selected variables the manual choice is switched off as well as hidden.
void formRarorOze::UpdateManualChoiceOption() {
  const int32_t code = Algorithm;
  if (code != kLogisticRegression && code != kNeuralNetwork && code != kScorecardBuilder) return;
  if (CountVisibleRows(vaSpreadInclude) < 2) {
    // Through the click's arrangement, so the panel never shows a removal the build will
    // not do (a load of selections empties the list first).
    setManualPSpline(false);
    chkManualPSpline->hide();
    return;
  }
  // The scorecard's own panel rules say whether the interactive choice shows.
  if (code == kScorecardBuilder) chkManualPSpline->setVisible(!chkAddAll->isChecked());
  else chkManualPSpline->show();
}

void formRarorOze::HideMarkerValues() {
  vaSpreadMarkerValues->hide();
  cmdCopyCatDist->hide();
}

void formRarorOze::UpdateInputDependentControls() {
  const bool any = CountVisibleRows(vaSpreadInclude) > 0;
  // The first page stays enabled so that variables can be selected again; the results page is not
  // changed here.
  for (int page : {1, 2, 3}) SSTab1->setTabEnabled(page, any);
  cmdGo->setEnabled(any);
}

// Hidden flags belong to row numbers and would not follow the variables through a sort. They are
// saved by position, the rows are shown and sorted, and the flags are put back: position 7, hidden
// in row 2 and sorted to row 5, is hidden again in row 5.
void formRarorOze::SortGrid(int column, Grid* grid, bool ascending) {
  // One extra slot lets a position index the vector directly; slot 0 is not used.
  std::vector<bool> hiddenAt(static_cast<size_t>(grid->maxRows()) + 1, false);
  for (int r = 1; r <= grid->maxRows(); ++r) {
    const int position = static_cast<int>(grid->value(kPositionCol, r));
    if (position >= 1 && position <= grid->maxRows()) hiddenAt[static_cast<size_t>(position)] = grid->isGridRowHidden(r);
    grid->setGridRowHidden(r, false);
  }
  grid->sortRows(column, ascending);
  for (int r = 1; r <= grid->maxRows(); ++r) {
    const int position = static_cast<int>(grid->value(kPositionCol, r));
    if (position >= 1 && position <= grid->maxRows()) grid->setGridRowHidden(r, hiddenAt[static_cast<size_t>(position)]);
  }
  grid->clearSelection();
}

void formRarorOze::SortInputGrids(int option, bool redraw) {
  Grid* grids[] = {vaSpreadInclude, vaSpreadExcluded, vaSpreadCategorical};
  if (redraw)
    for (Grid* g : grids) g->setUpdatesEnabled(false);
  // Each option starts from position order. Options 3 and 4 then reorder the Categorical grid
  // alone, so the other two stay in position order and keep matching row for row.
  for (Grid* g : grids) SortGrid(kPositionCol, g, true);
  switch (option) {
    case 0:
      for (Grid* g : grids) SortGrid(kNameCol, g, true);
      break;
    case 1:
      for (Grid* g : grids) SortGrid(kNameCol, g, false);
      break;
    case 5:
      for (Grid* g : grids) SortGrid(kMissingCol, g, false);
      break;
    case 3:
      SortGrid(kCategoricalCol, vaSpreadCategorical, false);
      break;
    case 4:
      SortGrid(kDistinctCol, vaSpreadCategorical, true);
      break;
    default:
      break;
  }
  if (redraw)
    for (Grid* g : grids) {
      g->setUpdatesEnabled(true);
      g->viewport()->update();
      if (g->maxRows() > 0 && g->maxCols() > 0)
        g->selectionModel()->setCurrentIndex(g->model()->index(0, 0), QItemSelectionModel::NoUpdate);
    }
  SortOption = option;
}

void formRarorOze::vaSpreadCategorical_ButtonClicked(int col, int row) {
  RecodeStale = true;
  if (col == kShowCol) {
    bool whole = false;
    const int count = vaSpreadCategorical->text(kDistinctCol, row).toInt(&whole);
    // A distinct count that is not a whole number is passed as 0, which DisplayMarkerValues
    // answers with an error message and no table.
    DisplayMarkerValues(vaSpreadCategorical->text(kNameCol, row), whole ? count : 0);
  } else if (col == kRemoveCol) {
    RemoveInputByName(vaSpreadCategorical->text(kNameCol, row));
  }
}

// Removes through the same path as a move by hand, by selecting the one row first. The selection
// is cleared afterwards because MoveSelectedRows picks a neighbour, which is not wanted after a
// button click.
void formRarorOze::RemoveInputByName(const QString& name) {
  const int r = firstRowNamed(vaSpreadInclude, name);
  if (r > 0) {
    vaSpreadInclude->clearSelection();
    vaSpreadInclude->setRowSelected(r, true);
    MoveSelectedRows(vaSpreadInclude, vaSpreadExcluded);
    vaSpreadInclude->clearSelection();
  }
  vaSpreadCategorical->clearSelection();
}

// Collects values and counts before touching the grid, so a failed lookup leaves the previous
// table as it was. The exceptions thrown here end in the message box below.
void formRarorOze::DisplayMarkerValues(const QString& name, int32_t count) {
  try {
    if (count <= 0) throw std::out_of_range("Subscript out of range");
    const DataSelection& s = dataSelection();
    const Workbench& w = workbench();
    QStringList values;
    std::vector<int64_t> counts;
    const qsizetype input = s.InputNames.indexOf(name);
    // Inputs take precedence over markers of the same name, in line with BuildVariableList, which
    // lists such a name as an input.
    const qsizetype marker = input < 0 ? s.MarkerNames.indexOf(name) : -1;
    if (input < 0 && (marker < 0 || marker > s.LastMarkerIndex)) throw std::out_of_range("Subscript out of range");
    int64_t sum = 0;
    for (int32_t k = 1; k <= count; ++k) {
      if (marker >= 0) {
        values << w.TextDistinctValues(k, marker);
        counts.push_back(w.TextDistinctFreq(k, marker));
      } else {
        const double v = w.NumericDistinctValues(k, input);
        // The stored value is rounded before it is compared with the missing code, so a small
        // floating-point difference does not hide a match. scaleup takes the input's number from
        // one, hence the added 1.
        values << (std::nearbyint(v) == kMissingValue ? QStringLiteral("Missing")
                                                        : scaleup(v, static_cast<int32_t>(input) + 1));
        counts.push_back(w.NumericDistinctFreq(k, input));
      }
      sum += counts.back();
    }
    // Leaves before the percentages are worked out, since they divide by this sum.
    if (sum == 0) return;
    Grid* g = vaSpreadMarkerValues;
    g->show();
    {
      SuspendedDrawing quiet({g});
      g->clearContents();
      g->setMaxCols(3);
      g->setMaxRows(count);
      g->verticalHeader()->hide();
      g->setColHeaderText(1, name);
      g->setColHeaderText(2, QStringLiteral("Count"));
      g->setColHeaderText(3, QStringLiteral("%"));
      SetColStaticText(1, *g, 0);
      SetColStaticText(2, *g, 1);
      SetColStaticText(3, *g, 1);
      for (int32_t k = 1; k <= count; ++k) {
        g->setText(1, k, values[k - 1]);
        g->setText(2, k, QString::number(counts[static_cast<size_t>(k - 1)]));
        // The share is of the counts shown: 25 out of a sum of 200 gives 12.5, written with two
        // decimals.
        g->setText(3, k, localeFixed(static_cast<double>(counts[static_cast<size_t>(k - 1)]) * 100.0 / static_cast<double>(sum), 2));
      }
      g->fitColumnToText(1, 1.0);
      setWidthCharsAtLeastText(g, 2, 5);
      setWidthCharsAtLeastText(g, 3, 5);
    }
    cmdCopyCatDist->show();
    cmdCopyCatDist->raise();
  } catch (const std::exception& e) {
    MsgBox(QStringLiteral("Error in sub DisplayMarkerValues\n") + QString::fromUtf8(e.what()), vbOKOnly);
  }
}

// Works in twips, converting from pixels and back. The grid takes the width of its columns plus
// 100, limited so that 200 remain free at the page's right edge.
void formRarorOze::FitCategoricalPanel() {
  Grid* g = vaSpreadCategorical;
  int widthPixels = 0;
  for (int c = 1; c <= g->maxCols(); ++c) {
    g->fitColumnToText(c, 1.0);
    widthPixels += g->colWidthPixels(c);
  }
  const int pageWidth = pixelsToTwipsX(g->parentWidget()->width());
  const int left = pixelsToTwipsX(g->x());
  const int width = std::min(pixelsToTwipsX(widthPixels) + 100, pageWidth - left - 200);
  g->resize(twipsToPixelsX(width), g->height());
  Grid* values = vaSpreadMarkerValues;
  const int right = left + width + 200;
  int valuesLeft = pixelsToTwipsX(values->x());
  // With a page of 12000, left 120 and width 6500, right is 6820. A values grid further right is
  // pulled back to 6820; one further left also goes there, as 5180 remain. Had 3855 or less
  // remained, it would start 3855 from the page's right edge.
  if (valuesLeft > right) valuesLeft = right;
  else valuesLeft = pageWidth - right <= 3855 ? pageWidth - 3855 : right;
  values->move(twipsToPixelsX(valuesLeft), values->y());
  const int room = pageWidth - valuesLeft - 200;
  // The values grid is widened to fill the room but not narrowed; in the example above the room is
  // 4980.
  if (pixelsToTwipsX(values->width()) < room) values->resize(twipsToPixelsX(room), values->height());
}

// Hidden rows are passed over because forced ticks stay on variables that are not selected.
bool formRarorOze::isAnyMarkerCategorical() const {
  const Grid* g = vaSpreadCategorical;
  for (int r = 1; r <= g->maxRows(); ++r)
    if (!g->isGridRowHidden(r) && variableKind(g, r) != QLatin1String("1") && g->isChecked(kCategoricalCol, r))
      return true;
  return false;
}

bool formRarorOze::isMarkerCategorical(const QString& name) const {
  const Grid* g = vaSpreadCategorical;
  for (int r = 1; r <= g->maxRows(); ++r)
    if (g->text(kNameCol, r).trimmed() == name.trimmed() && variableKind(g, r) == QLatin1String("2") &&
        !g->isGridRowHidden(r) && g->isChecked(kCategoricalCol, r))
      return true;
  return false;
}

// A name that is not in the grid counts as included. The cell text is trimmed but the name passed
// in is not, so callers must pass it without surrounding spaces.
bool formRarorOze::isInputIncluded(const QString& name) const {
  const Grid* g = vaSpreadInclude;
  for (int r = 1; r <= g->maxRows(); ++r)
    if (g->text(kNameCol, r).trimmed() == name) return !g->isGridRowHidden(r);
  return true;
}

QString formRarorOze::getMarkerCategoryText(int category, const QString& markerName) const {
  const DataSelection& s = dataSelection();
  const qsizetype marker = s.MarkerNames.indexOf(markerName);
  if (marker < 0 || marker > s.LastMarkerIndex) return QStringLiteral("??");
  const Workbench& w = workbench();
  if (w.TextDistinctValues.empty() || category < w.TextDistinctValues.lbound(1) ||
      category > w.TextDistinctValues.ubound(1) || marker > w.TextDistinctValues.ubound(2))
    return QStringLiteral("??");
  return w.TextDistinctValues(category, marker);
}
