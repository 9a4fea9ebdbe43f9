#include "data/DataSelection.h"

#include "platform/Settings.h"

#include <QMap>

static DataSelection& instance() {
  static DataSelection selection;
  return selection;
}

DataSelection& dataSelection() { return instance(); }

void resetDataSelection() { instance() = DataSelection(); }

// Held for one settings store: a run pointed at another store (a test's) starts afresh.
static QMap<QString, QString>& writtenThisRun() {
  static QMap<QString, QString> values;  // by lower-cased key
  static QString store;
  const QString current = settingsFolder() + QLatin1Char('/') + programName();
  if (current != store) {
    values.clear();
    store = current;
  }
  return values;
}

void SaveLastDataSetValue(const QString& key, const QString& value) {
  writtenThisRun()[key.toLower()] = value;
  SaveSetting(QStringLiteral("LastDataSet"), key, value);
}

QString LastDataSetValue(const QString& key) {
  const auto written = writtenThisRun().constFind(key.toLower());
  if (written != writtenThisRun().constEnd()) return *written;
  return GetSetting(QStringLiteral("LastDataSet"), key, QString());
}

void resetLastDataSetValues() { writtenThisRun().clear(); }

void WriteLastDataSetSettings() {
  const DataSelection& s = dataSelection();
  SaveLastDataSetValue(QStringLiteral("Table"), s.View);
  SaveLastDataSetValue(QStringLiteral("NumInputs"), QString::number(s.LastInputIndex));
  SaveLastDataSetValue(QStringLiteral("Inputs"), s.InputsText);
  SaveLastDataSetValue(QStringLiteral("Output"), s.OutputName);
  SaveLastDataSetValue(QStringLiteral("Qualifiers1"), s.QualifiersText);
  SaveLastDataSetValue(QStringLiteral("Qualifiers0"), s.QualifierLabelsText);
  SaveLastDataSetValue(QStringLiteral("Markers"), s.MarkersText);
  SaveLastDataSetValue(QStringLiteral("OrderBy"), s.OrderByText);
  SaveLastDataSetValue(QStringLiteral("LoadExcluded"), s.LoadExcludedText);
  SaveLastDataSetValue(QStringLiteral("Sampling"), s.SamplingText);
  const bool savWithoutExtension =
      s.SourceKind == kindSav && !s.DataSource.endsWith(QLatin1String(".sav"), Qt::CaseInsensitive);
  SaveLastDataSetValue(QStringLiteral("Database"),
                       savWithoutExtension ? s.DataSource + QStringLiteral(".sav") : s.DataSource);
}
