#pragma once
// Opening a saved model: the weights file is read into records of its own, its database is
// checked (or, to apply the model to new data, chosen again with its table), and only then
// does the model replace the one in memory. The excluded-pattern list is left for the loader.
#include "data/DataSelection.h"

#include <QString>
#include <QStringList>
#include <functional>

// What the reader leaves for the loader of a resumed model: the file's classifier flag,
// whether it is an old file, and the open file's remaining items (the heading of the
// excluded-pattern list, its numbers and "END").
struct WeightsFileState {
  bool FileClassifier = false;
  bool LegacyModelFile = false;
  bool Open = false;
  QStringList RemainingItems;
  int NextItem = 0;
  // The next item; false at the end of the file.
  bool readItem(QString& item);
  void close() { Open = false; }
};
WeightsFileState& weightsFileState();

// Reads the model at path. True: read, its database is there, and the excluded-pattern list
// waits in weightsFileState(). False: nothing in memory changed (a running batch is
// cancelled); report is then false only when the user gave up in the table chooser.
bool ReadWeightsFile(const QString& path, bool& report);

// The data source as a model file at modelPath is to name it: the relative name the last
// model was read with, while that name still leads from modelPath's folder to dataSource
// (a saved demo keeps running from wherever it is copied with its table); else dataSource.
QString DataSourceAsWritten(const QString& dataSource, const QString& modelPath);

// The description block of the file (empty without one); false after telling the user
// when the file is missing or its records cannot be read.
bool ReadModelDescription(const QString& path, QString& description);

// Who reads a weights file; tests of the callers install one, an empty one goes back to
// the real reader. Returns the previous.
using WeightsFileReader = std::function<bool(const QString& path, bool& report)>;
WeightsFileReader setWeightsFileReader(WeightsFileReader reader);

// The table chooser shown to apply a model to new data: given the model's selection with
// the newly chosen DataSource, it answers the table, "!!!change database!!!" or "!!!exit!!!".
using TableChooser = std::function<QString(const DataSelection& candidate)>;
TableChooser setTableChooser(TableChooser chooser);
