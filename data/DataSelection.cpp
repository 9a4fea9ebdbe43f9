#include "data/DataSelection.h"

#include "platform/Settings.h"

static DataSelection& instance() {
  static DataSelection selection;
  return selection;
}

DataSelection& dataSelection() { return instance(); }

void resetDataSelection() { instance() = DataSelection(); }

void WriteLastDataSetSettings() {
  const DataSelection& s = dataSelection();
  const QString section = QStringLiteral("LastDataSet");
  SaveSetting(section, QStringLiteral("Table"), s.View);
  SaveSetting(section, QStringLiteral("NumInputs"), QString::number(s.LastInputIndex));
  SaveSetting(section, QStringLiteral("Inputs"), s.InputsText);
  SaveSetting(section, QStringLiteral("Output"), s.OutputName);
  SaveSetting(section, QStringLiteral("Qualifiers1"), s.QualifiersText);
  SaveSetting(section, QStringLiteral("Qualifiers0"), s.QualifierLabelsText);
  SaveSetting(section, QStringLiteral("Markers"), s.MarkersText);
  SaveSetting(section, QStringLiteral("OrderBy"), s.OrderByText);
  SaveSetting(section, QStringLiteral("LoadExcluded"), s.LoadExcludedText);
  SaveSetting(section, QStringLiteral("Sampling"), s.SamplingText);
  const bool savWithoutExtension =
      s.SourceKind == kindSav && !s.DataSource.endsWith(QLatin1String(".sav"), Qt::CaseInsensitive);
  SaveSetting(section, QStringLiteral("Database"),
              savWithoutExtension ? s.DataSource + QStringLiteral(".sav") : s.DataSource);
}
