#pragma once
// Program-wide values the field-selection window shares with its dialogs.
#include <QString>
#include <QStringList>

struct FieldSelectionState {
  bool EditingQualifier = false;          // the qualifier window changes the selected row
  QString LagInputsText;                  // the time-lag dialog's names, CR LF between them
  bool ResetSamplingOnTableChoice = true; // the next table choice resets the sampling options
  QString ChosenTable;                    // lstTable's text when the table was chosen
  // The inputs a restored selection asked for that the table did not offer, each line
  // naming one and why; empty when every one came back.
  QStringList InputsNotLoaded;
};

FieldSelectionState& fieldSelectionState();
void resetFieldSelectionState();

// With ResetSamplingOnTableChoice set, no sampling; the flag is set in every case.
void ResetSamplingForNewTable();
