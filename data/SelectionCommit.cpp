/*
 * Turns the field lists picked by the user into the shared DataSelection record that the data
 * query is built from, and deals with columns that a load found unusable. SetCriteria fills a copy
 * of the record, stores it whole and then has the query built, while CommitQualifiers and
 * SetLoadExcluded write straight to the shared record. The qualifiers have to be committed before
 * the load-excluded flag, which depends on their count. After a load, setfocustododgyfield reads
 * the column flags of the pattern set, matches them to the stored input columns and may reload
 * without those fields.
 */
#include "data/SelectionCommit.h"

#include "data/Connect.h"
#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "data/SelectionsFile.h"
#include "data/TimeLag.h"
#include "platform/MsgBox.h"
#include "data/LoadQuery.h"
#include "platform/VbArray.h"
#include "core/Workbench.h"

#include <exception>

namespace {

QString boolText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

void commitQualifiersInto(DataSelection& s, const FieldSelectionLists& lists) {
  s.QualifiersText.clear();
  s.QualifierLabelsText.clear();
  // Holds the last index, not the number of conditions: three conditions give 2, none gives -1.
  s.Qualifiercount = static_cast<int32_t>(lists.qualifierConditions.size()) - 1;
  if (s.Qualifiercount < 0) return;  // the old array stays; it is not read while the count is -1
  s.Qualifiers = lists.qualifierConditions;
  s.QualifiersText = lists.qualifierConditions.join(QLatin1Char(';'));
  // Labels are cut or padded to one per condition, so both texts split into matching positions:
  // three conditions with the single label "a" give "a;;".
  QStringList labels = lists.qualifierLabels.mid(0, lists.qualifierConditions.size());
  while (labels.size() < lists.qualifierConditions.size()) labels << QString();
  s.QualifierLabelsText = labels.join(QLatin1Char(';'));
}

// Reads Qualifiercount from the same record, so it must follow commitQualifiersInto; a ticked box
// without any qualifier still gives false.
void setLoadExcludedInto(DataSelection& s, const FieldSelectionLists& lists) {
  s.LoadExcluded = lists.loadExcludedCheck != 0 && s.Qualifiercount >= 0;
}

}  // namespace

bool HasInputsAndOutput(const FieldSelectionLists& lists) {
  if (lists.inputs.isEmpty() && lists.outputs.isEmpty()) {
    ShowOKMessage(QStringLiteral("You must have inputs and an output !!!"));
    return false;
  }
  if (lists.inputs.isEmpty()) {
    ShowOKMessage(QStringLiteral("You must have inputs !!!"));
    return false;
  }
  if (lists.outputs.isEmpty()) {
    ShowOKMessage(QStringLiteral("You must have an output !!!"));
    return false;
  }
  return true;
}

void CommitQualifiers(const FieldSelectionLists& lists) { commitQualifiersInto(dataSelection(), lists); }

void SetLoadExcluded(const FieldSelectionLists& lists) { setLoadExcludedInto(dataSelection(), lists); }

// False means incomplete lists, an exception or a refused query. In the last case the new
// selection has already been stored.
bool SetCriteria(const FieldSelectionLists& lists) {
  if (!HasInputsAndOutput(lists)) return false;
  try {
    // Filling a copy leaves the shared record as it was if an exception interrupts the steps
    // before the store.
    DataSelection s = dataSelection();
    s.View = lists.table;
    s.LastInputIndex = static_cast<int32_t>(lists.inputs.size()) - 1;
    s.InputNames = lists.inputs;
    s.InputsText = lists.inputs.join(QLatin1Char(';'));
    s.InputColumns.clear();
    // Keeps the order of InputNames, so one index finds both the picked name and its column
    // without the lag prefix.
    for (const QString& name : lists.inputs) s.InputColumns << stripLagPrefix(name);
    s.OutputName = lists.outputs.at(0);
    commitQualifiersInto(s, lists);

    s.LastMarkerIndex = -1;
    s.MarkerNames.clear();
    s.MarkersText.clear();
    if (!lists.markers.isEmpty()) {
      s.LastMarkerIndex = static_cast<int32_t>(lists.markers.size()) - 1;
      s.MarkerNames = lists.markers;
      s.MarkersText = lists.markers.join(QLatin1Char(';'));
    }
    s.LastOrderByIndex = -1;
    s.OrderByNames.clear();
    s.OrderByText.clear();
    if (!lists.orderBy.isEmpty()) {
      s.LastOrderByIndex = static_cast<int32_t>(lists.orderBy.size()) - 1;
      s.OrderByNames = lists.orderBy;
      // Each name brings its own separator because the direction is appended last: a and b
      // ascending give "a;b;True", no order fields just "True".
      for (const QString& name : lists.orderBy) s.OrderByText += name + QLatin1Char(';');
    }
    s.OrderAscending = lists.ascending;
    s.OrderByText += boolText(s.OrderAscending);
    s.LoadExcludedText = QString::number(lists.loadExcludedCheck);
    s.SamplingText = QString::number(s.SampleSize) + QLatin1Char(';') + boolText(s.RandomSampling) + QLatin1Char(';') +
                     boolText(s.Sampling);
    // Markers are not loaded from a SAS library; their names stay in MarkersText.
    if (connectionState().IsSASSource) s.LastMarkerIndex = -1;
    setLoadExcludedInto(s, lists);

    // BuildDataQuery is handed no selection, so the record has to be in place before the call.
    dataSelection() = s;
    ResetDistinctCaches(s.LastInputIndex);
    // A stored qualifier that cannot be used safely is refused there, with its message.
    return BuildDataQuery();
  } catch (const std::exception&) {
    return false;
  }
}

void SaveCurrentSelections(bool toFile) {
  WriteLastDataSetSettings();
  if (toFile) SaveCurrentSelectionsToFile(true, QString());
}

void setfocustododgyfield(UnusableFieldsView& view) {
  try {
    PatternSet& p = patternSet();
    const DataSelection& s = dataSelection();
    view.clearHighlights();
    const int columns = p.NumColumns;
    // An entry of -99 means the column is not flagged; an empty or shorter array counts as
    // unflagged too.
    auto marked = [&](const Array1<int16_t>& a, int c) { return a.size() > 0 && c <= a.ubound() && a(c) != -99; };
    // The output is the last column. When it is flagged the inputs are not looked at and no
    // removal is offered.
    if (marked(p.UselessColumnIndex, columns) || marked(p.NonNumericColumnIndex, columns)) {
      view.highlightOutput();
      return;
    }
    QStringList names;
    for (int j = 1; j <= columns - 1; ++j) {
      int listIndex;
      // The entry itself is the position to highlight in the view's list; a column flagged in both
      // arrays uses the useless one.
      if (marked(p.UselessColumnIndex, j)) listIndex = p.UselessColumnIndex(j);
      else if (marked(p.NonNumericColumnIndex, j)) listIndex = p.NonNumericColumnIndex(j);
      else continue;
      view.highlightInput(listIndex);
      // Columns count from 1 here, the stored list from 0.
      names << s.InputColumns.value(j - 1);
    }
    if (names.isEmpty()) {
      MsgBox(QStringLiteral("There appears to be no data in this file!"), vbExclamation);
      return;
    }
    const int answer = MsgBox(QStringLiteral("The following fields will be removed from the model as they contain no "
                                             "data or values that are all the same or they contain text data:\n") +
                                  names.join(QStringLiteral(", ")) + QStringLiteral("\nProceed without this data?"),
                              vbYesNo, QStringLiteral("Useless data!"));
    // No means the user keeps the fields: they stay highlighted for a change by hand.
    if (answer != vbYes) return;
    view.removeHighlightedInputs();
    if (view.inputCount() > 0) {
      p.ReloadingAfterRemoval = true;
      view.reload();
      p.ReloadingAfterRemoval = false;
    }
  } catch (const std::exception& error) {
    MsgBox(QString::fromUtf8(error.what()) + QStringLiteral("\nerror in sub 'setfocustododgyfield'"));
  }
}
