#pragma once
// The commit of the field-selection window's lists into the DataSelection (with the load
// query built from it), the checks before it, and the recovery after a load that stopped
// on unusable input fields. The window hands over what its lists hold; the engine never
// touches a widget.
#include <QString>
#include <QStringList>

// What the field-selection window's lists hold at the moment of a commit.
struct FieldSelectionLists {
  QString table;                    // text of lstTable
  QStringList inputs;               // lstInputs, in list order
  QStringList outputs;              // lstOutput (item 0 is the output)
  QStringList qualifierConditions;  // the condition column of lstQual
  QStringList qualifierLabels;      // its display column
  QStringList markers;              // lstMarkers
  QStringList orderBy;              // lstOrderBy
  bool ascending = true;            // optOrderBy "Asc"
  int loadExcludedCheck = 0;        // value of chkLoadExcluded: 0 unticked, 1 ticked
};

// The check before every commit; each refusal is told with ShowOKMessage.
bool HasInputsAndOutput(const FieldSelectionLists& lists);
// Copies the condition list into the selection (also before a record count).
void CommitQualifiers(const FieldSelectionLists& lists);
// LoadExcluded: ticked and at least one condition.
void SetLoadExcluded(const FieldSelectionLists& lists);
// The commit; false when the check fails (nothing changed), an error occurs (nothing
// changed) or the load query refuses a qualifier (the selection is committed, the query
// emptied).
bool SetCriteria(const FieldSelectionLists& lists);
// The committed selection to the settings section "LastDataSet", then, with toFile, to a
// selections file the user chooses.
void SaveCurrentSelections(bool toFile);

// What the recovery does with the window's lists.
class UnusableFieldsView {
 public:
  virtual ~UnusableFieldsView() = default;
  virtual void clearHighlights() = 0;            // lstOutput item 0 and every lstInputs item
  virtual void highlightOutput() = 0;
  virtual void highlightInput(int listIndex) = 0;
  virtual void removeHighlightedInputs() = 0;    // the inputs' Remove button
  virtual int inputCount() const = 0;
  virtual void reload() = 0;                     // the OK button: commit and load again
};

// After a load that stopped with records counted: highlights the unusable output or the
// unusable inputs, asks whether to go on without those inputs and, on Yes, removes them
// and reloads with the ranges kept from the failed load. No keeps the lists as they are.
void setfocustododgyfield(UnusableFieldsView& view);
