/*
 * Keeps the program's one data selection and remembers the last data set, in a map for this run
 * and in the settings. Reads ask the map first and the settings second. A selection from a file
 * can be held: its values enter the map at once, but reach the settings only through
 * SaveHeldLastDataSet().
 */
#include "data/DataSelection.h"

#include "platform/Settings.h"

#include <QMap>

static DataSelection& instance() {
  static DataSelection selection;
  return selection;
}

DataSelection& dataSelection() { return instance(); }

// Assigns over the same object, so references obtained from dataSelection() stay valid and see the
// defaults.
void resetDataSelection() { instance() = DataSelection(); }

// Held for one settings store: a run pointed at another store (a test's) starts afresh.
static QMap<QString, QString>& writtenThisRun() {
  static QMap<QString, QString> values;  // by lower-cased key
  static QString store;
  const QString current = settingsFolder() + QLatin1Char('/') + programName();
  // Checked on every access, so a change of settings folder or program name empties the map before
  // anything is read from it.
  if (current != store) {
    values.clear();
    store = current;
  }
  return values;
}

// A selection held until its load succeeds (HoldLastDataSet).
static bool& held() {
  static bool value = false;
  return value;
}

void SaveLastDataSetValue(const QString& key, const QString& value) { SaveLastDataSetValues({{key, value}}); }

void SaveLastDataSetValues(const SettingValues& values) {
  for (const auto& [key, value] : values) writtenThisRun()[key.toLower()] = value;
  SaveSettings(QStringLiteral("LastDataSet"), values);
}

QString LastDataSetValue(const QString& key) {
  const auto written = writtenThisRun().constFind(key.toLower());
  // Presence decides, not content: a key written as empty text gives empty text and does not fall
  // back to the settings.
  if (written != writtenThisRun().constEnd()) return *written;
  return GetSetting(QStringLiteral("LastDataSet"), key, QString());
}

void resetLastDataSetValues() {
  writtenThisRun().clear();
  held() = false;
}

SettingValues lastDataSetValues(const DataSelection& s) {
  // Only the saved value gains the extension: "survey" is stored as "survey.sav", "survey.SAV"
  // stays, and the selection itself is not changed.
  const bool savWithoutExtension =
      s.SourceKind == kindSav && !s.DataSource.endsWith(QLatin1String(".sav"), Qt::CaseInsensitive);
  return {{QStringLiteral("Table"), s.View},
          {QStringLiteral("NumInputs"), QString::number(s.LastInputIndex)},
          {QStringLiteral("Inputs"), s.InputsText},
          {QStringLiteral("Output"), s.OutputName},
          {QStringLiteral("Qualifiers1"), s.QualifiersText},
          {QStringLiteral("Qualifiers0"), s.QualifierLabelsText},
          {QStringLiteral("Markers"), s.MarkersText},
          {QStringLiteral("OrderBy"), s.OrderByText},
          {QStringLiteral("LoadExcluded"), s.LoadExcludedText},
          {QStringLiteral("Sampling"), s.SamplingText},
          {QStringLiteral("Database"), savWithoutExtension ? s.DataSource + QStringLiteral(".sav") : s.DataSource}};
}

void WriteLastDataSetSettings() {
  // Clears the mark so that a later SaveHeldLastDataSet() does not write again.
  held() = false;
  SaveLastDataSetValues(lastDataSetValues(dataSelection()));
}

void HoldLastDataSet() {
  for (const auto& [key, value] : lastDataSetValues(dataSelection())) writtenThisRun()[key.toLower()] = value;
  held() = true;
}

void SaveHeldLastDataSet() {
  // Saves the selection as it stands now, so changes made since it was held are written too.
  if (held()) WriteLastDataSetSettings();
}
