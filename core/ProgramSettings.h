#pragma once
// The options read once at start-up from section "Settings", one member per key.
// The code that changes a member also stores the new value at once.
#include <QString>
#include <cstdint>

struct ProgramSettings {
  bool DisableAutoSaveReminder = false;
  bool OverwriteBrackets = false;
  bool Beep = false;
  bool Directories = true;
  int16_t ScanRows = 25;
  int32_t DatabaseListSize = 100;
  bool DisplayForward = true;
  int16_t ImportanceLoops = 3;
  bool Kortips = true;
  bool StopExtrapolation = true;
  bool PlotExcluded = true;
  bool ExtrapolationWarnings = true;
  int16_t ReleaseCheck = 1;  // read by the start-up release check, not with the others
};

ProgramSettings& programSettings();
void resetProgramSettings();  // back to the defaults (tests)

// Fills programSettings() from the store (lenient: text that does not convert gives the
// default). The main window's load also sets its menu check marks from the result.
void readProgramSettings();

// Folder rule of every file dialog: the key "Last" while Directories is on, the dialog's
// own key otherwise; unwritten keys give defaultDialogFolder() (the demos folder while the
// program folder takes files).
// `switched` false for the keys that never follow the switch.
QString dialogFolder(const QString& key, bool switched = true);
// Remembers the chosen file's parent folder under the same key.
void rememberDialogFolder(const QString& key, const QString& chosenFile, bool switched = true);
