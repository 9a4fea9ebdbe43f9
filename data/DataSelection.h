#pragma once
// The one shared record of what the user wants to load: data source, table or query,
// inputs, output, markers, qualifier conditions, order and sampling. Name lists exist as
// arrays for the code and as text joined with ";" for the selections file, the settings
// section "LastDataSet" and the weights file.
#include "platform/Settings.h"

#include <QString>
#include <QStringList>
#include <cstdint>

struct DataSelection {
  QString DataSource;            // data file, data-link file or connection text
  QString View;                  // table or query the records come from
  int16_t SourceKind = 0;        // DataSourceKind, set by BuildConnectionString

  int32_t LastInputIndex = -1;   // number of inputs minus 1
  QStringList InputNames;        // as listed; a time-lag input keeps its "*" form
  QStringList InputColumns;      // the database column behind each input
  QString InputsText;
  QString OutputName;

  int32_t Qualifiercount = -1;   // number of conditions minus 1; -1 = none
  QStringList Qualifiers;
  QString QualifiersText;
  QString QualifierLabelsText;

  int32_t LastMarkerIndex = -1;
  QStringList MarkerNames;
  QString MarkersText;

  int32_t LastOrderByIndex = -1;
  QStringList OrderByNames;
  bool OrderAscending = true;
  QString OrderByText = QStringLiteral("True");

  int32_t SampleSize = -1;
  bool RandomSampling = false;
  bool Sampling = false;
  QString SamplingText = QStringLiteral("-1;False;False");

  bool LoadExcluded = false;
  QString LoadExcludedText = QStringLiteral("0");

  QStringList TableColumns;      // numeric columns of the chosen table, in table order (0-based)
  QString DateFieldList;         // "<a><b>": the chosen table's date columns
};

// DataSourceKind values.
enum DataSourceKind : int16_t {
  kindCsv = 0, kindTab = 1, kindSav = 2, kindDbf = 3, kindUdl = 4, kindMdb = 5, kindXls = 6, kindXlsx = 7,
  kindAccdb = 8,
};

DataSelection& dataSelection();
void resetDataSelection();

// Writes the committed selection to the settings section "LastDataSet", and keeps what it
// wrote for this run's readers.
void WriteLastDataSetSettings();
// The committed selection as this run's last data set, not yet in the settings: a file that
// names a data set (selections, model) holds it until a load of it succeeds, so that a load
// refused leaves the saved last data set as it was.
void HoldLastDataSet();
// Once a load has succeeded: writes the held selection as WriteLastDataSetSettings does.
void SaveHeldLastDataSet();
// The eleven keys of "LastDataSet" for a selection, in their order.
SettingValues lastDataSetValues(const DataSelection& selection);
// Stores one key of "LastDataSet" the same way.
void SaveLastDataSetValue(const QString& key, const QString& value);
// Keys of "LastDataSet" that belong together, in one write: another workbench sharing the
// settings folder never finds one data set's table beside another's fields.
void SaveLastDataSetValues(const SettingValues& values);
// A key of "LastDataSet": what this run wrote, else what the settings store holds. Another
// program sharing the settings folder may rewrite the section at any time, so a load never
// reads back what it has just written.
QString LastDataSetValue(const QString& key);
// Forgets what this run wrote (tests, and a new start).
void resetLastDataSetValues();
