// The inputs window's field lists: which list is current and the tools shown for it, and the
// moves of fields into the inputs, the output, the markers, the order and the exclusions.
#include "data/frmInputs.h"
#include "data/frmInputsInternal.h"

#include "data/DataSelection.h"
#include "data/FieldSelectionState.h"
#include "data/frmQualifier.h"
#include "data/frmTimeLag.h"
#include "platform/FitToText.h"
#include "platform/MsgBox.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QList>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>
#include <exception>
#include <initializer_list>

using inputs_window::itemsOf;
using inputs_window::listHas;
using inputs_window::currentText;
using inputs_window::hasCurrent;
using inputs_window::isLagName;

// ---------------------------------------------------------------- list state

void frmInputs::HideTextFieldList() {
  // Hiding leaves the items in place. ChooseCurrentList goes by item count and not by visibility,
  // so a hidden list that still holds fields can be chosen.
  lstTextData->hide();
  lblText->hide();
}

void frmInputs::ShowTextFieldList() {
  lstTextData->show();
  lblText->show();
}

// Clears the stage for ShowCurrentListTools, which then shows what the current list needs.
// ToolsShownFor is left alone, so after a call from elsewhere the next refresh would still believe
// the old tools are visible.
void frmInputs::HideListTools() {
  for (QFrame* line : lines_) line->hide();
  for (QPushButton* b : {btnAddAll, btnAdd, btnTimeLag, btnAddOutput, btnAddQual, btnAddMarker, btnSubtract, btnSubOutput,
                         btnSubAll, btnSubQual, btnEdit, btnSubMarker[0], btnSubMarker[1], btnSubAllMarkers[0],
                         btnSubAllMarkers[1], btnSubAllQual, btnOrderBy})
    b->hide();
  lblOutputNumericOnly->hide();
}

// Has two paths. When CurrentListName differs from ToolsShownFor, everything is hidden and the new
// list's tools are shown from nothing. When the list is the same, only the parts that depend on
// counts are brought up to date, which avoids flicker on each click but means that this path has
// to handle any tool whose state can change under an unchanged list.
void frmInputs::ShowCurrentListTools() {
  auto showLines = [this](std::initializer_list<int> numbers) {
    for (int n : numbers)
      if (QFrame* line = findChild<QFrame*>(QStringLiteral("Line%1").arg(n))) line->show();
  };
  if (CurrentListName != ToolsShownFor) {
    HideListTools();
    // Must come before the frames and the branches below: if the current list is empty it may
    // choose another one and change CurrentListName, which they read.
    ShowClearButtons();
    // With duplicate column names no moves are offered beyond the clear buttons. ToolsShownFor
    // stays unset here, so the next call goes through the full path again.
    if (HasDuplicateColumns) return;
    // The names must match those that listClick assigns; a name that differs leaves its label
    // without a frame.
    const struct { QLabel* label; const char* name; } framed[] = {
        {lblNumeric, "lstNumericData"}, {lblText, "lstTextData"}, {lblInputs, "lstInputs"}, {lblOutput, "lstOutput"},
        {lblExclude, "Exclude"},        {lblMarkers, "Markers"},  {lblOrder, "OrderBy"}};
    for (const auto& f : framed) {
      const bool current = CurrentListName == QLatin1String(f.name);
      f.label->setFrameStyle(current ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
      growToText(f.label);  // the box takes room of its own
    }
    // The way to the output is offered only while the output is empty, for the arrow and its lines
    // as well as for the note shown with text fields.
    const bool noOutput = lstOutput->count() == 0;
    if (CurrentListName == QLatin1String("lstNumericData")) {
      showLines({1, 2, 3, 4, 5, 6, 7, 8, 9, 26, 27});
      if (noOutput) showLines({10, 11});
      for (QPushButton* b : {btnAddAll, btnAdd, btnOrderBy, btnTimeLag, btnAddQual, btnAddMarker}) b->show();
      if (noOutput) btnAddOutput->show();
    } else if (CurrentListName == QLatin1String("lstTextData")) {
      showLines({3, 4, 5, 6, 7, 13, 26, 27});
      for (QPushButton* b : {btnAddQual, btnAddMarker, btnOrderBy}) b->show();
      // No output arrow for a text field: say why where the arrow would lead.
      if (noOutput) lblOutputNumericOnly->show();
    } else if (CurrentListName == QLatin1String("lstInputs")) {
      showLines({3, 4, 5, 6, 7, 16, 22, 26, 27});
      for (QPushButton* b : {btnAddQual, btnAddMarker, btnSubtract, btnOrderBy}) b->show();
    } else if (CurrentListName == QLatin1String("lstOutput")) {
      showLines({3, 4, 5, 6, 7, 23, 26, 27});
      for (QPushButton* b : {btnAddQual, btnAddMarker, btnOrderBy}) b->show();
    } else if (CurrentListName == QLatin1String("Exclude")) {
      btnEdit->show();
      btnSubQual->show();
    } else if (CurrentListName == QLatin1String("Markers")) {
      btnSubMarker[0]->show();
    } else if (CurrentListName == QLatin1String("OrderBy")) {
      btnSubMarker[1]->show();
    }
    // Recorded last, so that it holds the name ShowClearButtons may have put in place and not the
    // one the method started with.
    ToolsShownFor = CurrentListName;
    return;
  }
  ShowClearButtons();
  if (lstOutput->count() > 0) lblOutputNumericOnly->hide();
  // The usual case after btnAddOutput_Click: the numeric list is still current, so the full path
  // does not run and the output arrow with its lines must go here. The reverse, showing them
  // again, is done by btnSubOutput_Click.
  if (CurrentListName == QLatin1String("lstNumericData") && lstOutput->count() > 0) {
    for (int n : {10, 11})
      if (QFrame* line = findChild<QFrame*>(QStringLiteral("Line%1").arg(n))) line->hide();
    btnAddOutput->hide();
  }
}

// Shows a clear button for each list with something in it but hides none; hiding is left to
// HideListTools and to the methods that empty a list. It then moves away from a current list that
// has become empty.
void frmInputs::ShowClearButtons() {
  if (lstInputs->count() > 0) btnSubAll->show();
  if (lstOutput->count() > 0) btnSubOutput->show();
  if (lstMarkers->count() > 0) btnSubAllMarkers[0]->show();
  if (lstOrderBy->count() > 0) btnSubAllMarkers[1]->show();
  if (lstQual[0]->count() > 0) btnSubAllQual->show();
  if (CurrentListName == QLatin1String("lstInputs") && lstInputs->count() == 0) ChooseCurrentList();
  if (CurrentListName == QLatin1String("Markers") && lstMarkers->count() == 0) ChooseCurrentList();
  if (CurrentListName == QLatin1String("OrderBy") && lstOrderBy->count() == 0) ChooseCurrentList();
  if (CurrentListName == QLatin1String("Exclude") && lstQual[0]->count() == 0) ChooseCurrentList();
}

// Takes the first list with items, in the order numeric, text, inputs, output. It sets the state
// directly instead of calling makeCurrent: listClick would call ShowCurrentListTools, which may
// itself be the caller by way of ShowClearButtons. Callers outside that path refresh the tools
// themselves. If all four are empty, the old list and name stay.
void frmInputs::ChooseCurrentList() {
  const struct { QListWidget* list; const char* name; } order[] = {
      {lstNumericData, "lstNumericData"}, {lstTextData, "lstTextData"}, {lstInputs, "lstInputs"}, {lstOutput, "lstOutput"}};
  for (const auto& o : order) {
    if (o.list->count() == 0) continue;
    SourceList = o.list;
    CurrentListName = QLatin1String(o.name);
    o.list->setCurrentRow(0);
    return;
  }
}

// Duplicate column names lock only the two field lists. The lists of choices depend on their count
// alone, so what is already chosen can still be removed.
void frmInputs::EnableFieldLists() {
  lstNumericData->setEnabled(lstNumericData->count() > 0 && !HasDuplicateColumns);
  lstTextData->setEnabled(lstTextData->count() > 0 && !HasDuplicateColumns);
  for (QListWidget* l : {lstInputs, lstOutput, lstQual[0], lstMarkers, lstOrderBy}) l->setEnabled(l->count() > 0);
}

void frmInputs::stateRefresh() {
  ShowCurrentListTools();
  EnableFieldLists();
}

// Puts a field back at its place in the table's column order. With columns A, B, C, D and entries
// A, D, returning C gives p = 3; the pass over D has prev = 1 and cur = 4, so place = 1 and the
// list becomes A, C, D. The comparison assumes entries in table order; both callers run
// SortAllLists afterwards.
void frmInputs::ReturnToNumericList(const QString& field) {
  if (lstNumericData->count() == 0) {
    lstNumericData->addItem(field);
    return;
  }
  const QStringList entries = itemsOf(lstNumericData);
  const QStringList& columns = dataSelection().TableColumns;
  const int p = static_cast<int>(columns.indexOf(field)) + 1;  // 1-based; 0 when absent
  int place = -1;
  int prev = 0, cur = 0;
  for (int i = 1; i <= entries.size(); ++i) {
    // The search starts at i - 1 because an entry of a list in table order cannot stand earlier in
    // the table than in the list. An entry not found is skipped and leaves prev and cur unchanged.
    const qsizetype found = columns.indexOf(entries[i - 1], i - 1);
    if (found < 0) continue;
    prev = cur;
    cur = static_cast<int>(found) + 1;
    if (prev < p && cur > p) {
      place = i - 1;
      break;
    }
  }
  // No gap found: the field comes after every entry, or it is not a table column at all (p = 0,
  // which no prev is below). It goes to the end.
  if (place < 0) place = static_cast<int>(entries.size());
  // Refilling drops the numeric list's selection and current row, so a caller that needs one has
  // to set it again.
  lstNumericData->clear();
  lstNumericData->addItems(entries.mid(0, place));
  lstNumericData->addItem(field);
  lstNumericData->addItems(entries.mid(place));
}

// The way to select a row from code with the effect of a click. A row out of range does nothing,
// so callers may pass 0 for a list that could be empty.
void frmInputs::makeCurrent(QListWidget* l, int row) {
  if (row < 0 || row >= l->count()) return;
  l->setCurrentRow(row);
  listClick(l);
}

// Brings the window's state in line with the clicked list. The lower lists go by short names,
// Markers, OrderBy and Exclude, which ShowCurrentListTools and ShowClearButtons compare against.
// Any other list, such as the hidden lstQual[1], is ignored.
void frmInputs::listClick(QListWidget* l) {
  const char* name = nullptr;
  if (l == lstNumericData) name = "lstNumericData";
  else if (l == lstTextData) name = "lstTextData";
  else if (l == lstInputs) name = "lstInputs";
  else if (l == lstOutput) name = "lstOutput";
  else if (l == lstMarkers) name = "Markers";
  else if (l == lstOrderBy) name = "OrderBy";
  else if (l == lstQual[0]) name = "Exclude";
  if (!name) return;
  CurrentListName = QLatin1String(name);
  if (l != lstQual[0]) l->setToolTip(QLatin1Char(' ') + currentText(l) + QLatin1Char(' '));
  if (l == lstInputs) alignQualifiers();
  ShowCurrentListTools();
  // A click on the markers, the order or the exclusions leaves SourceList as it was, so the add
  // buttons go on taking fields from the last field list used. It is set after the tools because
  // their refresh may have pointed it elsewhere.
  if (l == lstNumericData || l == lstTextData || l == lstInputs || l == lstOutput) SourceList = l;
  if (l == lstNumericData) bringToFront();
}

// Carries the row of the shown condition over to its hidden partner, needed before anything reads
// or removes the pair. With no current row the hidden list keeps its own.
void frmInputs::alignQualifiers() {
  const int row = lstQual[0]->currentRow();
  if (row >= 0 && row < lstQual[1]->count()) lstQual[1]->setCurrentRow(row);
}

// ---------------------------------------------------------------- inputs and output

void frmInputs::btnAdd_Click() {
  // The rows are collected first, then copied to the inputs in list order, and only then removed,
  // because each removal shifts the rows below it.
  if (!hasCurrent(lstNumericData)) return;
  QList<int> chosen;
  for (int i = 0; i < lstNumericData->count(); ++i)
    if (lstNumericData->item(i)->isSelected()) chosen << i;
  for (int i : chosen) lstInputs->addItem(lstNumericData->item(i)->text());
  int lowest = lstNumericData->count();
  // From the last row to the first, so the remaining indexes stay valid: for rows 1 and 3, row 3
  // goes first and 1 still means the same field. takeItem hands the item over, hence the delete.
  for (qsizetype k = chosen.size() - 1; k >= 0; --k) {
    delete lstNumericData->takeItem(chosen[k]);
    lowest = std::min(lowest, chosen[k]);
  }
  if (lstNumericData->count() > 0) {
    // After the removal, row lowest holds the field that followed the block. If the end of the
    // list was removed it is cut back: of five fields with 3 and 4 taken, min(3, 2) selects row 2.
    makeCurrent(lstNumericData, std::min(lowest, lstNumericData->count() - 1));
  } else {
    CurrentListName = QStringLiteral("lstInputs");
    makeCurrent(lstInputs, 0);
  }
  stateRefresh();
  ShowListCounts();
}

void frmInputs::btnAddAll_Click() {
  if (lstNumericData->count() > 0) {
    while (lstNumericData->count() > 0) {
      lstNumericData->setCurrentRow(0);
      lstInputs->addItem(lstNumericData->item(0)->text());
      // Always taking row 0 keeps the fields in their order when they are appended to the inputs.
      delete lstNumericData->takeItem(0);
    }
  }
  CurrentListName = QStringLiteral("lstInputs");
  makeCurrent(lstInputs, 0);
  stateRefresh();
  ShowListCounts();
}

void frmInputs::btnAddOutput_Click() {
  // Works on the current row alone and ignores a wider selection, since the output holds a single
  // field.
  if (!hasCurrent(lstNumericData)) return;
  if (lstOutput->count() > 0) {
    ShowOKMessage(QStringLiteral("You already have an output!!"));
    return;
  }
  const int row = lstNumericData->currentRow();
  // The text is copied before takeItem and delete remove the item that holds it.
  lstOutput->addItem(lstNumericData->item(row)->text());
  delete lstNumericData->takeItem(row);
  if (lstNumericData->count() > 0) {
    makeCurrent(lstNumericData, std::min(row, lstNumericData->count() - 1));
  } else {
    CurrentListName = QStringLiteral("lstOutput");
    SourceList = lstOutput;
    makeCurrent(lstOutput, 0);
  }
  stateRefresh();
  // The available count loses the field that became the output.
  ShowListCounts();
}

void frmInputs::btnSubtract_Click() {
  if (!hasCurrent(lstInputs)) return;
  int lowest = lstInputs->count();
  // Backwards, so a removal does not shift rows still to be visited; lowest therefore ends as the
  // topmost row removed. Each field finds its own place in ReturnToNumericList, so the reversed
  // order does not show there.
  for (int i = lstInputs->count() - 1; i >= 0; --i) {
    QListWidgetItem* item = lstInputs->item(i);
    if (!item->isSelected()) continue;
    // A lag or running average has no column to go back to and is simply dropped.
    if (!isLagName(item->text())) ReturnToNumericList(item->text());
    delete lstInputs->takeItem(i);
    lowest = i;
  }
  if (lstInputs->count() > 0) makeCurrent(lstInputs, std::min(lowest, lstInputs->count() - 1));
  SortAllLists();
  stateRefresh();
  ShowListCounts();
}

void frmInputs::btnSubAll_Click() {
  if (lstInputs->count() == 0) return;
  lstInputs->clear();
  lstNumericData->clear();
  const QString output = lstOutput->count() > 0 ? lstOutput->item(0)->text() : QString();
  // Refills the numeric list from the table's columns instead of moving the inputs back, which
  // drops lags and restores table order in one go. The column serving as output is left out, or it
  // would be in two lists at once.
  for (const QString& column : dataSelection().TableColumns)
    if (lstOutput->count() == 0 || column != output) lstNumericData->addItem(column);
  SourceList = lstNumericData;
  CurrentListName = QStringLiteral("lstNumericData");
  makeCurrent(lstNumericData, 0);
  SortAllLists();
  stateRefresh();
  ShowListCounts();
}

void frmInputs::btnSubOutput_Click() {
  if (lstOutput->count() == 0) return;
  // Has to come before the clear, which destroys the item whose text is read here.
  ReturnToNumericList(lstOutput->item(0)->text());
  lstOutput->clear();
  CurrentListName = QStringLiteral("lstNumericData");
  SourceList = lstNumericData;
  if (lstNumericData->count() == 1) makeCurrent(lstNumericData, 0);
  // Shown by hand because stateRefresh takes its short path when the numeric list's tools are
  // already up, and that path can hide the output arrow and its lines but not bring them back.
  btnAddOutput->show();
  for (int n : {10, 11})
    if (QFrame* line = findChild<QFrame*>(QStringLiteral("Line%1").arg(n))) line->show();
  SortAllLists();
  stateRefresh();
  ShowListCounts();
}

// ---------------------------------------------------------------- markers and order

void frmInputs::AddSelectedToList(QListWidget* target, int limit) {
  // Copies fields and leaves them in their source, so one field can be an input, a marker and an
  // order field together. A limit of 0 means no limit.
  if (!SourceList) return;
  if (isLagName(currentText(SourceList))) {
    ShowOKMessage(QStringLiteral("Can't have created time series inputs here"));
    return;
  }
  if (!hasCurrent(SourceList)) return;
  if (limit >= 2 && target->count() >= limit) return;
  for (int i = 0; i < SourceList->count(); ++i) {
    QListWidgetItem* item = SourceList->item(i);
    // A field already in the target is passed over, so a repeated click adds no duplicate.
    if (!item->isSelected() || listHas(target, item->text())) continue;
    // Checked per field: with limit 2 and one order field present, a selection of three new fields
    // adds just the first.
    if (limit <= 0 || target->count() < limit) target->addItem(item->text());
  }
  // Steps to the next row, and from the last row back to the first, so repeated clicks work down
  // the list.
  const int row = SourceList->currentRow();
  if (row < SourceList->count() - 1) makeCurrent(SourceList, row + 1);
  else makeCurrent(SourceList, 0);
  EnableFieldLists();
  ShowListCounts();
}

void frmInputs::btnAddMarker_Click() { AddSelectedToList(lstMarkers, 0); }

void frmInputs::btnOrderBy_Click() { AddSelectedToList(lstOrderBy, 2); }

// Takes out the current row only. Nothing is returned to a field list, because AddSelectedToList
// copied the field and did not move it.
void frmInputs::RemoveSelectedItem(QListWidget* l) {
  if (!hasCurrent(l)) return;
  const int row = l->currentRow();
  delete l->takeItem(row);
  if (l->count() > 0) makeCurrent(l, std::min(row, l->count() - 1));
  else ChooseCurrentList();
  stateRefresh();
  ShowListCounts();
}

void frmInputs::btnSubMarker_Click(int index) { RemoveSelectedItem(index == 0 ? lstMarkers : lstOrderBy); }

// Empties the list and moves the user to a field list that still has items.
void frmInputs::EmptyList(QListWidget* l, QPushButton* clearButton) {
  while (l->count() > 0) delete l->takeItem(0);
  ChooseCurrentList();
  if (SourceList && SourceList->count() > 0) makeCurrent(SourceList, 0);
  ShowCurrentListTools();
  // Must follow the tool refresh: ShowClearButtons does not hide a button whose list has become
  // empty.
  clearButton->hide();
  EnableFieldLists();
  ShowListCounts();
}

void frmInputs::btnSubAllMarkers_Click(int index) {
  EmptyList(index == 0 ? lstMarkers : lstOrderBy, btnSubAllMarkers[index]);
}

// ---------------------------------------------------------------- qualifiers

void frmInputs::showQualifierWindow() {
  // The window is disabled while the condition is edited, and processEvents lets it repaint that
  // way before exec takes over. The inner block ends the dialog's life before the window is
  // enabled again.
  setEnabled(false);
  QCoreApplication::processEvents();
  {
    frmQualifier dialog(lstQual[0], lstQual[1], lstTable->currentText(), this);
    dialog.exec();
  }
  setEnabled(true);
  QCoreApplication::processEvents();
}

void frmInputs::btnAddQual_Click() {
  if (!SourceList) return;
  if (isLagName(currentText(SourceList))) {
    ShowOKMessage(QStringLiteral("Can't have created time series inputs here"));
    return;
  }
  setBusy(true);
  try {
    // The current list is remembered and put back after the dialog, so the user can go on adding
    // from the same list.
    const QString remembered = CurrentListName;
    // Marks a new condition; lstQual_DblClick sets the flag to true around the same dialog for an
    // existing one.
    fieldSelectionState().EditingQualifier = false;
    if (!hasCurrent(SourceList)) {
      // Each way out has to end the busy state: this return does it here, and the line after the
      // catch covers both success and failure.
      setBusy(false);
      return;
    }
    const QString field = currentText(SourceList);
    // Both lists get their row at the same position before the dialog opens, and both make it
    // current, so the dialog receives a matching pair.
    lstQual[0]->addItem(field);
    lstQual[1]->addItem(field + QStringLiteral("!!SH!!"));
    lstQual[0]->setCurrentRow(lstQual[0]->count() - 1);
    lstQual[1]->setCurrentRow(lstQual[0]->currentRow());
    showQualifierWindow();
    // The dialog was given both lists, so the count is checked again before a row is made current.
    if (lstQual[0]->count() > 0) lstQual[0]->setCurrentRow(lstQual[0]->count() - 1);
    alignQualifiers();
    CurrentListName = remembered;
    stateRefresh();
  } catch (const std::exception& error) {
    MsgBox(QString::fromUtf8(error.what()));
  }
  setBusy(false);
}

void frmInputs::lstQual_DblClick() {
  if (lstQual[0]->count() == 0 || !hasCurrent(lstQual[0])) return;
  // The hidden partner must be on the same row before the dialog opens. The flag is true only
  // while the dialog runs, so a later new condition is not taken for an edit.
  alignQualifiers();
  fieldSelectionState().EditingQualifier = true;
  showQualifierWindow();
  fieldSelectionState().EditingQualifier = false;
}

void frmInputs::btnEdit_Click() {
  if (!hasCurrent(lstQual[0])) return;
  // Remembered so that the edited condition is current again afterwards, in both lists, if the row
  // still exists.
  const int row = lstQual[0]->currentRow();
  lstQual_DblClick();
  if (row < lstQual[0]->count()) {
    lstQual[0]->setCurrentRow(row);
    lstQual[1]->setCurrentRow(row);
  }
  EnableFieldLists();
}

void frmInputs::btnSubQual_Click() {
  // Aligned first so that the loop below removes the same row from both lists; otherwise every
  // later text would stand beside another condition's item.
  alignQualifiers();
  const int row = lstQual[0]->currentRow();
  for (QListWidget* l : lstQual)
    if (hasCurrent(l)) delete l->takeItem(l->currentRow());
  if (lstQual[0]->count() > 0) {
    // Selects the row that moved up, or the new last one: removing row 2 of three leaves two, and
    // the clamp gives 1.
    lstQual[0]->setCurrentRow(std::clamp(row, 0, lstQual[0]->count() - 1));
    alignQualifiers();
  } else {
    ChooseCurrentList();
    ShowCurrentListTools();
  }
  EnableFieldLists();
}

void frmInputs::btnSubAllQual_Click() {
  lstQual[0]->clear();
  lstQual[1]->clear();
  // Hidden here because stateRefresh may take the short path, which shows clear buttons but does
  // not hide them.
  btnSubAllQual->hide();
  if (CurrentListName == QLatin1String("Exclude")) ChooseCurrentList();
  stateRefresh();
}

// ---------------------------------------------------------------- time lags

void frmInputs::btnTimeLag_Click() {
  if (!hasCurrent(lstNumericData)) return;
  QStringList fields;
  for (int i = 0; i < lstNumericData->count(); ++i)
    if (lstNumericData->item(i)->isSelected()) fields << lstNumericData->item(i)->text();
  {
    // The dialog calls this back for the pattern count: with recount true the count is made anew
    // first, and either way it gets the caption text of lblPats, a formatted string and not a
    // number.
    frmTimeLag dialog(fields, currentText(lstNumericData), [this](bool recount) {
      if (recount) btnCountPatterns_Click();
      return lblPats->text();
    }, this);
    dialog.exec();
  }
  // The result comes back through the shared selection state, not from exec; an empty text means
  // there is nothing to add.
  const QString names = fieldSelectionState().LagInputsText;
  if (names.isEmpty()) return;
  // One name per line. Empty parts are skipped, so a text ending in a line break, such as two
  // names each followed by one, gives two inputs and no blank third.
  for (const QString& name : names.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
    if (listHas(lstInputs, name)) {
      MsgBox(name + QStringLiteral(" is already selected as an input"), vbExclamation);
      continue;
    }
    lstInputs->addItem(name);
  }
  // Enabled directly, as stateRefresh is not called here and the list may have been off while it
  // was empty.
  lstInputs->setEnabled(true);
  btnClose->setEnabled(true);
  ShowListCounts();
}
