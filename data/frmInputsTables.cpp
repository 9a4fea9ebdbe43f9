// The inputs window's table list and the fields of the chosen table: filled from the data
// source, or from the last data set's settings when the window opens on it again.
#include "data/frmInputs.h"
#include "data/frmInputsInternal.h"

#include "core/AppState.h"
#include "core/ProgramSettings.h"
#include "core/ShellServices.h"
#include "data/Connect.h"
#include "data/DataSelection.h"
#include "data/Favourites.h"
#include "data/FieldSelectionState.h"
#include "data/LastDataSet.h"
#include "data/TableFields.h"
#include "data/TableList.h"
#include "platform/MsgBox.h"
#include "platform/Settings.h"
#include "platform/ado/AdoTypes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QRadioButton>

#include <exception>

using inputs_window::listHas;
using inputs_window::isLagName;

// ---------------------------------------------------------------- table list

// Empties every field list and the table's records as a source without a readable table
// leaves them: none of the last table's fields may stay on show as if they were this one's.
void frmInputs::clearFieldsOfNoTable() {
  // Index -1 leaves the combo box with no current entry, so currentText() is empty and no row
  // number is left pointing at a table that could not be read.
  lstTable->setCurrentIndex(-1);
  for (QListWidget* l : {lstInputs, lstQual[0], lstQual[1], lstOutput, lstMarkers, lstNumericData, lstTextData, lstOrderBy})
    l->clear();
  dataSelection().TableColumns.clear();
  TextColumns.clear();
  // The shared state is emptied along with the widgets, since code that reads DataSelection or
  // FieldSelectionState never looks at the lists on screen.
  fieldSelectionState().ChosenTable.clear();
  lblPats->setText(QStringLiteral("No Data"));
  lblTableOrQuery->clear();
  EnableFieldLists();
  HideListTools();
  ToolsShownFor.clear();
  ShowListCounts();
}

// What is wrong with the data file itself, on its own line, for a message that would
// otherwise only say that nothing was found in it; "" when the file reads or is no file.
static QString fileFault(const QString& dataSource) {
  // An empty refusal means there is nothing to add, so callers can append the result to their
  // message without testing it. The line break comes with the text for the same reason.
  const QString refusal = chosenFileRefusal(dataSource);
  return refusal.isEmpty() ? QString() : QLatin1Char('\n') + refusal;
}

// Fills lstTable from one of two places: a stored favourites list, or a schema query on the open
// connection. It then picks an entry and loads its fields through selectTable. The outcome is left
// in SourceUnreadable, which PrepopulateListasWithLastSettings reads to stay quiet about a source
// already reported, so this has to run first.
void frmInputs::setup_tables_list() {
  SourceUnreadable = false;
  // The body runs from window events, and Qt does not support exceptions passing through its event
  // loop, so they end here as a message.
  try {
    lstTable->clear();
    ConnectionState& cs = connectionState();
    DataSelection& s = dataSelection();
    const AppState& app = appState();
    // scan stays true unless a favourites list supplies the names. asked separates "the favourites
    // call returned true" from "it was never made", because sasAnswer starts as true in both
    // cases.
    bool scan = true;
    bool sasAnswer = true;
    bool asked = false;
    QStringList names;
    if (cs.IsSASProvider && !SASListLoaded()) {
      sasAnswer = ReadSASFavourites(true);
      asked = true;
    }
    int favouritesKind = 0;
    if (app.NewDataSource) {
      // A false answer from ReadSASFavourites means the stored list is used. On a first SAS source
      // the list is not loaded, so the call is made; if it returns false, the names come from
      // favourites and the list is marked loaded. The next new SAS source then passes on the first
      // half of this test without a second call. Without NewDataSource the database is scanned
      // whatever the answer was.
      if ((cs.IsSASProvider && SASListLoaded()) || (asked && !sasAnswer)) {
        names = FavouriteTables(FavouritesSAS);
        scan = false;
        SASListLoaded() = true;
      } else {
        // The first matching flag wins, so a UDL source that is also flagged as Teradata or Oracle
        // uses that database's list and not the UDL one. Kind 0 means there is no favourites list
        // and the scan goes ahead.
        if (cs.IsTeradata) favouritesKind = FavouritesTeradata;
        else if (cs.IsOracle) favouritesKind = FavouritesOracle;
        else if (cs.IsUDLSource) favouritesKind = FavouritesUDL;
        if (favouritesKind != 0 && !ReadFavourites(favouritesKind, true)) {
          names = FavouriteTables(favouritesKind);
          scan = false;
        }
      }
    }
    if (scan) {
      if (!cs.DataConnection || !cs.DataConnection->isOpen()) {
        // The open has said why it failed, naming the file.
        if (cs.OpenFailureShown) {
          // Marks the source as already reported, so that restoring the selection later adds no
          // second message about a missing table.
          SourceUnreadable = true;
          clearFieldsOfNoTable();
          return;
        }
        MsgBox(QStringLiteral("Error in Sub setup_tables_list - please report\nOperation is not allowed when the object is "
                              "closed."));
        return;
      }
      // For csv, tab and dbf sources the column schema is asked for first and the table schema is
      // the fallback; other kinds go the other way round. scanTableRows therefore has to cope with
      // rows of either schema.
      const bool columnsFirst = s.SourceKind == kindCsv || s.SourceKind == kindTab || s.SourceKind == kindDbf;
      ado::Recordset rows = cs.DataConnection->openSchema(columnsFirst ? ado::adSchemaColumns : ado::adSchemaTables);
      if (!rows.isOpen()) {
        // Drops the first query's error, so the message below speaks of the fallback query, the
        // last one tried.
        cs.DataConnection->clearError();
        rows = cs.DataConnection->openSchema(columnsFirst ? ado::adSchemaTables : ado::adSchemaColumns);
      }
      if (!rows.isOpen()) {
        MsgBox(QStringLiteral("Error in Sub setup_tables_list - please report\n") + cs.DataConnection->errorText());
        return;
      }
      TableScanOptions options;
      options.IsSASSource = cs.IsSASSource;
      options.IsTeradata = cs.IsTeradata;
      options.IsOracle = cs.IsOracle;
      options.LoginUserId = cs.LoginUserId;
      options.ListSize = programSettings().DatabaseListSize;
      const TableScanResult result = scanTableRows(rows, options);
      rows.close();
      if (result.tablesLeftOut) MsgBox(tablesLeftOutMessage());
      names = result.names;
    }
    // Keeps the first of each repeated name and the order of arrival: A, B, A is listed as A, B.
    // The comparison is case-sensitive, so "Sales" and "SALES" both stay.
    QStringList listed;
    for (const QString& name : names)
      if (!listed.contains(name)) listed << name;
    lstTable->addItems(listed);
    // Only a freshly scanned list is stored, in memory and on file, so that a later new SAS source
    // can be listed without scanning. Names that came from favourites are not written back.
    if (scan && cs.IsSASProvider) {
      FavouriteTables(FavouritesSAS) = listed;
      SASListLoaded() = true;
      WriteFavouritesFile(FavouritesSAS);
    }

    const QString databaseName = FileNameOfPath(s.DataSource);
    lblDatabaseName->setText(databaseName);
    lblDatabaseName->setToolTip(QLatin1Char(' ') + databaseName + QLatin1Char(' '));
    // The folder shown is the process's current directory, not the path held in DataSource.
    const QString folder = QDir::toNativeSeparators(QDir::currentPath());
    lblPath->setText(folder);
    lblPath->setToolTip(QLatin1Char(' ') + folder + QLatin1Char(' '));
    // With nothing to choose from, the user is told why and sent straight on to choosing another
    // source. The return skips the selection code below, which needs at least one entry.
    if (lstTable->count() == 0) {
      for (QListWidget* l : {lstInputs, lstOutput, lstMarkers, lstNumericData, lstTextData}) l->clear();
      BeepIfEnabled();
      SourceUnreadable = true;
      MsgBox(QStringLiteral("There are no tables or queries in ") + s.DataSource + fileFault(s.DataSource));
      btnChangeDatabase_Click();
      return;
    }
    txtPath->setText(folder);
    txtPath->setToolTip(lblPath->toolTip());
    // The last three characters stand for the file type: "Sales.CSV" gives "csv". For the four
    // types tested below, the entry belonging to the chosen file is looked up by name; any other
    // source simply opens on its first entry.
    const QString ext = databaseName.right(3).toLower();
    if (app.NewDataSource) {
      if (ext != QLatin1String("tab") && ext != QLatin1String("csv") && ext != QLatin1String("dbf") &&
          ext != QLatin1String("sav")) {
        selectTable(0);
      } else {
        QStringList entries;
        for (int i = 0; i < lstTable->count(); ++i) entries << lstTable->itemText(i);
        const int match = fileTableIndex(entries, databaseName);
        if (match >= 0) {
          selectTable(match);
        } else {
          // The chosen file gives no table (an empty file has not even a header).
          SourceUnreadable = true;
          clearFieldsOfNoTable();
          const QString shown = QDir::toNativeSeparators(s.DataSource);
          MsgBox(QFileInfo(s.DataSource).size() == 0
                     ? QStringLiteral("The file is empty:\n") + shown
                     : QStringLiteral("No table could be read from the file:\n") + shown + fileFault(s.DataSource),
                 vbInformation);
        }
      }
    } else {
      const QString table = LastDataSetValue(QStringLiteral("Table"));
      // This lookup needs the exact case, while PrepopulateListasWithLastSettings ignores case
      // when it searches the same list.
      const int match = lstTable->findText(table, Qt::MatchExactly | Qt::MatchCaseSensitive);
      if (match < 0) {
        lstTable->setCurrentIndex(-1);
        // A data file that cannot be read is not listed: say why it is not.
        const QString fault = fileFault(s.DataSource);
        // A table missing from a readable file or database does not make the source unreadable.
        // Only a fault in the file itself sets the flag and empties the field lists.
        SourceUnreadable = !fault.isEmpty();
        if (SourceUnreadable) clearFieldsOfNoTable();
        MsgBox(QStringLiteral("Cannot find the last table used: \n") + table + QStringLiteral("\nin the database!") + fault,
               vbInformation);
        return;
      }
      selectTable(match);
    }
    ShowListCounts();
  } catch (const std::exception& error) {
    MsgBox(QStringLiteral("Error in Sub setup_tables_list - please report\n") + QString::fromUtf8(error.what()));
  }
}

// Sets the entry and then calls the click handler directly, so the fields are loaded before this
// returns. A negative index only clears the choice and loads nothing.
void frmInputs::selectTable(int index) {
  lstTable->setCurrentIndex(index);
  if (index >= 0) lstTable_Click();
}

// ---------------------------------------------------------------- fields of the chosen table

void frmInputs::bringToFront() {
  // The cast gives null when the window does not sit in an MDI subwindow, and then nothing is
  // raised.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->raise();
}

// Loads the fields of the current table: checks the text files, empties the old lists, asks for
// the columns, sorts them into numeric and text, then resets what depended on the previous table.
// It returns nothing, so callers read TableUnreadable and TableWithoutNumbers afterwards; both are
// reset first so that an earlier table's result cannot leak through.
void frmInputs::lstTable_Click() {
  TableUnreadable = false;
  TableWithoutNumbers = false;
  bringToFront();
  RestoreTableListWidth();
  lstTable->setToolTip(QLatin1Char(' ') + lstTable->currentText() + QLatin1Char(' '));
  // The pending events are processed so that the busy state can be painted before the schema
  // queries block the thread. Each return below has to switch it off again.
  setBusy(true);
  QCoreApplication::processEvents();
  DataSelection& s = dataSelection();
  ConnectionState& cs = connectionState();
  SelectFileInFolder(s.DataSource, lstTable->currentText());
  if (s.SourceKind == kindCsv || s.SourceKind == kindTab) {
    bool ok = true;
    CheckNumberOfTextFiles(s.DataSource, s.SourceKind, ok);
    if (!ok) {
      setBusy(false);
      QCoreApplication::processEvents();
      return;
    }
  }
  FieldSelectionState& fs = fieldSelectionState();
  fs.ChosenTable = lstTable->currentText();
  // The lists are emptied before the query, so a table that fails to load does not show the fields
  // of the one before it.
  for (QListWidget* l : {lstInputs, lstQual[0], lstQual[1], lstOutput, lstMarkers, lstNumericData, lstTextData, lstOrderBy})
    l->clear();
  HideTextFieldList();

  QString schema, table;
  tableRestrictions(fs.ChosenTable, schema, table);
  ado::Recordset columns;
  QString error;
  // Declared outside the loop because the table type query further down reuses the values of
  // whichever attempt succeeded.
  QStringList restrictions;
  // The first attempt uses the schema and table name split from the list entry. If that finds no
  // columns, the second takes the whole entry as the table name with no schema.
  for (int attempt = 1; attempt <= 2; ++attempt) {
    if (attempt == 2) {
      schema.clear();
      table = fs.ChosenTable;
    }
    // ADO reads these by position: catalog, schema, table, then column name. For the tables schema
    // the fourth place is the table type instead, so leaving it empty lets the same list serve
    // both queries.
    restrictions = {QString(), schema, table, QString()};
    if (!cs.DataConnection) {
      error = QStringLiteral("Operation is not allowed when the object is closed.");
      continue;
    }
    cs.DataConnection->clearError();
    columns = cs.DataConnection->openSchema(ado::adSchemaColumns, restrictions);
    if (columns.isOpen() && !columns.eof()) break;
    error = cs.DataConnection->errorText();
    if (error.isEmpty()) error = QStringLiteral("No columns were found for this table.");
    // A recordset that opened without rows is closed here, so after the loop an open one means
    // that columns were found. The test below relies on this.
    columns.close();
  }
  if (!columns.isOpen()) {
    const QString head = QStringLiteral("There is a problem with the table: ") + table + QLatin1Char('\n');
    if (cs.IsSASProvider) MsgBox(head + QStringLiteral("Does this SAS table still exist?\n") + error, vbCritical);
    else if (cs.IsTeradata) MsgBox(head + QStringLiteral("Does this Teradata table still exist?\n") + error, vbCritical);
    else if (cs.IsOracle) MsgBox(head + QStringLiteral("Does this Oracle table still exist?\n") + error, vbCritical);
    else if (cs.IsPostgresProvider) MsgBox(QStringLiteral("Please use ODBC not OLEDB for connecting to PostgreSQL"));
    else MsgBox(head + error, vbCritical);
    TableUnreadable = true;
    setBusy(false);
    return;
  }

  TableFieldOptions options;
  options.IsSASSource = cs.IsSASSource;
  options.IsTeradata = cs.IsTeradata;
  options.IsOracle = cs.IsOracle;
  const TableFields fields = readTableFields(columns, options);
  // A table of text fields alone is refused, and the separate flag lets the caller tell it from a
  // table that could not be read. The columns of the previous table are dropped too, so they
  // cannot be taken for this one's.
  if (fields.numericCount == 0) {
    lblPats->setText(QStringLiteral("No Data"));
    setBusy(false);
    TableWithoutNumbers = true;
    MsgBox(QStringLiteral("There is no numeric data in:\n") + fs.ChosenTable + QStringLiteral("\n\n") +
               QStringLiteral("None of its fields holds numbers, so nothing in it can be an input or the output. "
                              "Choose a table with numeric fields; in a text file, write the numbers without "
                              "letters, units or quotes around them."),
           vbInformation);
    s.TableColumns.clear();
    TextColumns.clear();
    return;
  }
  if (fields.textCount > 0) ShowTextFieldList();
  HasDuplicateColumns = fields.hasDuplicateColumns;
  for (const QString& name : fields.duplicatePairs)
    MsgBox(duplicateColumnMessage(name, s.DataSource), vbCritical, QStringLiteral("File Error"));
  // An empty message means that no column was renamed, and then nothing is shown.
  if (const QString renamed = renamedColumnsMessage(fields.renamed, s.DataSource); !renamed.isEmpty())
    MsgBox(renamed, vbInformation, QStringLiteral("File Error"));
  // TableColumns and lstNumericData are filled from the same names, as are TextColumns and
  // lstTextData, so the shared state and the screen agree from the start.
  s.TableColumns = fields.numeric;
  s.DateFieldList = fields.dateFieldList;
  TextColumns = fields.text;
  lstNumericData->addItems(fields.numeric);
  lstTextData->addItems(fields.text);

  const QString ending = s.DataSource.right(3).toLower();
  if (ending == QLatin1String("txt") || ending == QLatin1String("tab") || ending == QLatin1String("dbf") ||
      ending == QLatin1String("sav")) {
    lblTableOrQuery->setText(QStringLiteral("FILE"));
  } else {
    // The column rows are finished with, and are closed before the same connection is asked for
    // another schema.
    columns.close();
    ado::Recordset tables = cs.DataConnection->openSchema(ado::adSchemaTables, restrictions);
    if (tables.isOpen() && !tables.eof() && tables.hasField(QStringLiteral("TABLE_TYPE")))
      lblTableOrQuery->setText(tables.field(QStringLiteral("TABLE_TYPE")).toString());
    tables.close();
  }
  EnableFieldLists();
  HideListTools();
  ToolsShownFor.clear();
  // Row 0 exists here, because a table without numeric fields has already returned above.
  makeCurrent(lstNumericData, 0);
  // Sampling settings belong to one table, so they are reset on each successful load.
  // PrepopulateListasWithLastSettings therefore puts the saved ones back only after it has loaded
  // the table.
  ResetSamplingForNewTable();
  lblPats->setText(QStringLiteral("???"));
  ShowListCounts();
  setBusy(false);
  QCoreApplication::processEvents();
}

// ---------------------------------------------------------------- last data set

void frmInputs::PrepopulateListasWithLastSettings(bool fromSettings) {
  // Restores a whole selection in dependency order: table, markers, sort order, qualifiers,
  // output, inputs, sampling. The table comes first because loading it empties the lists that the
  // other steps fill or search. With fromSettings the values come from the last data set's
  // settings, otherwise from the selection held in memory.
  try {
    DataSelection& s = dataSelection();
    auto setting = [](const char* key) {
      return LastDataSetValue(QLatin1String(key));
    };
    // All values are copied into locals before the table is loaded, since lstTable_Click changes
    // the same DataSelection they come from.
    const QString table = fromSettings ? setting("Table") : s.View;
    const QString inputs = fromSettings ? setting("Inputs") : s.InputsText;
    const QString output = fromSettings ? setting("Output") : s.OutputName;
    const QString qualifiers = fromSettings ? setting("Qualifiers1") : s.QualifiersText;
    const QString labels = fromSettings ? setting("Qualifiers0") : s.QualifierLabelsText;
    const QString markers = fromSettings ? setting("Markers") : s.MarkersText;
    const QString orderBy = fromSettings ? setting("OrderBy") : s.OrderByText;
    const QString loadExcluded = fromSettings ? setting("LoadExcluded") : s.LoadExcludedText;
    const QString sampling = fromSettings ? setting("Sampling") : s.SamplingText;
    // Cleared ahead of every early return, so names from a previous restore cannot be taken for
    // the result of this one.
    fieldSelectionState().InputsNotLoaded.clear();
    // Why the source or its table cannot be read has been said: nothing of the selection
    // can come back, and saying so field by field would point away from the cause.
    if (table.isEmpty() || SourceUnreadable) return;

    // The first entry that matches regardless of case is taken, so a saved "sales" finds "SALES".
    int match = -1;
    for (int i = 0; i < lstTable->count() && match < 0; ++i)
      if (lstTable->itemText(i).toLower() == table.toLower()) match = i;
    if (match < 0) {
      MsgBox(QStringLiteral("Cannot find Table '") + table + QLatin1Char('\''));
      return;
    }
    // The table is already current and its failure has been shown; selecting it again would only
    // repeat the message. A different table is still tried, and the same flags are checked again
    // after it loads.
    if (match == lstTable->currentIndex() && (TableUnreadable || TableWithoutNumbers)) return;
    selectTable(match);
    if (TableUnreadable || TableWithoutNumbers) return;
    QCoreApplication::processEvents();

    auto inFieldLists = [this](const QString& name) { return listHas(lstNumericData, name) || listHas(lstTextData, name); };
    if (!markers.isEmpty()) {
      lstMarkers->clear();
      for (const QString& name : markers.split(QLatin1Char(';'))) {
        if (inFieldLists(name)) lstMarkers->addItem(name);
        else MsgBox(QStringLiteral("Cannot find marker field: ") + name);
      }
    }
    // The last item is the sort direction and not a field. "Date;Shift;True" splits into three
    // items: the loop adds Date and Shift, and True ticks the ascending button. Text with no
    // semicolon sets the direction only.
    if (!orderBy.trimmed().isEmpty()) {
      lstOrderBy->clear();
      const QStringList items = orderBy.split(QLatin1Char(';'));
      for (int i = 0; i + 1 < items.size(); ++i) {
        if (inFieldLists(items[i])) lstOrderBy->addItem(items[i]);
        else MsgBox(QStringLiteral("Cannot find field to order by: ") + items[i]);
      }
      bool ok = false;
      const bool ascending = textToBool(items.last(), &ok);
      optOrderBy[0]->setChecked(ascending);
      optOrderBy[1]->setChecked(!ascending);
    }
    chkLoadExcluded->setChecked(loadExcluded == QLatin1String("1"));
    // Labels and conditions are paired by position, row for row in the two lists. If the counts
    // differ, no pairing can be trusted, so neither list is filled. Nothing is cleared here: the
    // table load is relied on to have emptied both.
    if (!qualifiers.isEmpty() && !labels.isEmpty()) {
      const QStringList conditions = qualifiers.split(QLatin1Char(';'));
      const QStringList texts = labels.split(QLatin1Char(';'));
      if (conditions.size() == texts.size()) {
        lstQual[0]->addItems(texts);
        lstQual[1]->addItems(conditions);
      }
    }
    // Inputs are restored only after an output, so a selection without one stops here.
    if (output.isEmpty()) return;
    bool found = false;
    for (int i = 0; i < lstNumericData->count(); ++i) {
      lstNumericData->item(i)->setSelected(false);
      if (lstNumericData->item(i)->text() == output) {
        // btnAddOutput_Click takes no argument, so the row is made current before the call. The
        // loop ends right after it and so does not depend on what the handler does to the list.
        lstNumericData->setCurrentRow(i);
        btnAddOutput_Click();
        found = true;
        break;
      }
    }
    if (!found) {
      MsgBox(QStringLiteral("Cannot find Variable '") + output + QLatin1Char('\''));
      return;
    }
    QCoreApplication::processEvents();
    if (inputs.isEmpty()) return;
    const QStringList names = inputs.split(QLatin1Char(';'));
    int first = -1;
    for (int i = 0; i < lstNumericData->count(); ++i) {
      QListWidgetItem* item = lstNumericData->item(i);
      // Marks all the saved inputs first, so that a single btnAdd_Click can take them together.
      // Rows whose names were not saved are deselected, which also removes any selection left by
      // the output step.
      item->setSelected(names.contains(item->text()));
      if (item->isSelected() && first < 0) first = i;
    }
    if (first >= 0) {
      // NoUpdate moves the current row without touching the selection. The plain setCurrentRow
      // could replace the several marked rows with just this one.
      lstNumericData->setCurrentRow(first, QItemSelectionModel::NoUpdate);
      btnAdd_Click();
    }
    // Lag names are added directly, without being looked up among the table's fields, and for that
    // reason the check below passes over them as well.
    for (const QString& name : names)
      if (isLagName(name)) lstInputs->addItem(name);
    // Every input asked for that did not come back is named, with why, once: training on
    // fewer inputs than the selection names must not pass unnoticed.
    QStringList notLoaded;
    for (const QString& name : names) {
      if (name.isEmpty() || isLagName(name) || listHas(lstInputs, name)) continue;
      // A name found among the text fields exists but was not classed as numeric; a name found in
      // neither place is missing from the table. The two cases get different reasons.
      notLoaded << (listHas(lstTextData, name)
                        ? QStringLiteral("%1: its values in %2 are not all numbers").arg(name, table)
                        : QStringLiteral("%1: %2 has no field of that name").arg(name, table));
    }
    // The list is stored even when empty, so other code can ask afterwards which inputs are
    // missing without relying on the message.
    fieldSelectionState().InputsNotLoaded = notLoaded;
    if (!notLoaded.isEmpty())
      MsgBox(QStringLiteral("These inputs of the selection were not loaded:\n") + notLoaded.join(QLatin1Char('\n')),
             vbExclamation);
    // Worked out again here because the lag names went into the list without passing through
    // btnAdd_Click.
    lstInputs->setEnabled(lstInputs->count() > 0);
    btnClose->setEnabled(lstInputs->count() > 0);
    // The parts are size, random sampling, and sampling on or off: "500;True;False" gives a size
    // of 500 with RandomSampling true and Sampling false. value() returns an empty string for a
    // part that is absent, so short text cannot index past the end.
    if (sampling.contains(QLatin1Char(';'))) {
      const QStringList parts = sampling.split(QLatin1Char(';'));
      bool ok = false;
      s.SampleSize = static_cast<int32_t>(textToWhole(parts.value(0), &ok));
      s.RandomSampling = textToBool(parts.value(1), &ok);
      s.Sampling = textToBool(parts.value(2), &ok);
    }
    ShowListCounts();
  } catch (const std::exception& error) {
    MsgBox(QStringLiteral("Error in Sub PrepopulateListasWithLastSettings\r\n") + QString::fromUtf8(error.what()));
  }
}
