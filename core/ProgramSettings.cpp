/*
 * Reads the options from the settings store into one shared object and chooses the folder key for
 * file dialogs. Values that do not convert or fit are replaced by defaults in memory only. The
 * folder functions follow the Directories member, which is on until the options are read.
 */
#include "core/ProgramSettings.h"

#include "platform/ProgramFolder.h"
#include "platform/Settings.h"

#include <QFileInfo>
#include <limits>

namespace {
ProgramSettings settings;

// Read as an int first, so 40000 gives the default instead of wrapping to -25536.
int16_t settingInt16(const QString& key, int16_t defaultValue) {
  const int value = settingInt(QStringLiteral("Settings"), key, defaultValue);
  if (value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max())
    return defaultValue;
  return static_cast<int16_t>(value);
}

bool settingFlag(const QString& key, bool defaultValue) {
  return settingBool(QStringLiteral("Settings"), key, defaultValue);
}

// Shared by the reading and the remembering of a folder, so both use the same key.
QString folderKey(const QString& key, bool switched) {
  return switched && settings.Directories ? QStringLiteral("Last") : key;
}
}  // namespace

ProgramSettings& programSettings() { return settings; }
void resetProgramSettings() { settings = ProgramSettings(); }

void readProgramSettings() {
  ProgramSettings s;
  s.DisableAutoSaveReminder = settingFlag(QStringLiteral("DisableAutoSaveReminder"), false);
  s.OverwriteBrackets = settingFlag(QStringLiteral("OverwriteBrackets"), false);
  s.Beep = settingFlag(QStringLiteral("Beep"), false);
  s.Directories = settingFlag(QStringLiteral("Directories"), true);
  s.ScanRows = settingInt16(QStringLiteral("ScanRows"), 25);
  s.DatabaseListSize = settingInt(QStringLiteral("Settings"), QStringLiteral("DatabaseListSize"), 100);
  s.DisplayForward = settingFlag(QStringLiteral("DisplayForward"), true);
  s.ImportanceLoops = settingInt16(QStringLiteral("ImportanceLoops"), 3);
  if (s.ImportanceLoops < 1) s.ImportanceLoops = 3;
  s.Kortips = settingFlag(QStringLiteral("Kortips"), true);
  s.StopExtrapolation = settingFlag(QStringLiteral("StopExtrapolation"), true);
  s.PlotExcluded = settingFlag(QStringLiteral("PlotExcluded"), true);
  s.ExtrapolationWarnings = settingFlag(QStringLiteral("ExtrapolationWarnings"), true);
  // Replaces the whole object: ReleaseCheck, which is not read above, goes back to 1 and has to be
  // set after this call.
  settings = s;
}

QString dialogFolder(const QString& key, bool switched) {
  return GetSetting(QStringLiteral("Directories"), folderKey(key, switched), defaultDialogFolder());
}

void rememberDialogFolder(const QString& key, const QString& chosenFile, bool switched) {
  // An empty name, as Qt's file dialogs return on cancel, leaves the remembered folder as it was.
  if (chosenFile.isEmpty()) return;
  SaveSetting(QStringLiteral("Directories"), folderKey(key, switched), QFileInfo(chosenFile).absolutePath());
}
