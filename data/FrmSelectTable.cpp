/*
 * Finds which table of the current database carries the columns a saved model needs, and hands the
 * answer over through the shared selection's View. On the first show it builds the required list
 * from that selection, fills the table list from the connection's schema and checks a first table
 * if it can pick one. Each choice then reads that table's columns, compares them with the required
 * ones and shows OK only on a match. The three buttons close through one step that writes a table
 * name or a marker text, so callers must read View rather than the dialog's result.
 */
#include "data/FrmSelectTable.h"

#include "data/Connect.h"
#include "data/DataHelpers.h"
#include "data/DataSelection.h"
#include "data/TimeLag.h"
#include "platform/FitToText.h"
#include "platform/Twips.h"
#include "platform/ado/AdoTypes.h"
#include "core/AppState.h"
#include "core/ShellServices.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

namespace {
constexpr int kMargin = 120;

QLabel* label(QWidget* parent, const QString& name, const QString& text, const QRect& where) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  l->setGeometry(where);
  return l;
}

QListWidget* list(QWidget* parent, const QString& name, const QRect& where) {
  auto* l = new QListWidget(parent);
  l->setObjectName(name);
  l->setGeometry(where);
  return l;
}

// A label normally lets its parent's background show through, so the fill has to be switched on
// before the Window colour can be seen. An invalid text colour leaves the label's present one.
void setColours(QLabel* l, const QColor& background, const QColor& text) {
  l->setAutoFillBackground(true);
  QPalette p = l->palette();
  p.setColor(QPalette::Window, background);
  if (text.isValid()) p.setColor(QPalette::WindowText, text);
  l->setPalette(p);
}
}  // namespace

// Inputs are compared after the prefix is cut, so two that come down to Price and price give the
// single entry Price, spelt as first met. Markers and output are appended without that test, which
// keeps the output last and lets Form_Activate work out the input count by subtraction.
QStringList requiredColumns(const QStringList& inputNames, const QStringList& markers, const QString& output) {
  QStringList required;
  QStringList lower;
  for (const QString& name : inputNames) {
    const QString column = stripLagPrefix(name);
    if (lower.contains(column.toLower())) continue;
    required << column;
    lower << column.toLower();
  }
  required << markers;
  required << output;
  return required;
}

ColumnCheck checkRequiredColumns(const QStringList& available, const QStringList& required) {
  // Each required column is looked for by itself, so that two available columns differing
  // only in case cannot stand in for a missing one, and a table lacking only the output
  // is told so whatever columns it has besides.
  QStringList lower;
  for (const QString& column : available) lower << column.toLower();
  ColumnCheck check;
  // With A, B and Y required, a table holding a and b misses one column, the last, so
  // onlyOutputMissing is set. A table holding just a misses two, and the general message applies
  // instead.
  int missing = 0;
  bool outputMissing = false;
  for (int r = 0; r < required.size(); ++r) {
    if (lower.contains(required[r].toLower())) continue;
    ++missing;
    if (r == required.size() - 1) outputMissing = true;
  }
  check.matches = missing == 0;
  check.onlyOutputMissing = missing == 1 && outputMissing;
  return check;
}

FrmSelectTable::FrmSelectTable(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FrmSelectTable"));
  setWindowTitle(QStringLiteral("Select TABLE or QUERY"));
  setModal(true);
  QFont bold = font();
  bold.setBold(true);

  label(this, QStringLiteral("lblHeading"), QStringLiteral("Select the TABLE/QUERY where the test data is to be found"),
        twipsRect(120, 120, 6000, 260))->setFont(bold);
  label(this, QStringLiteral("lblSelect"), QStringLiteral("Select the test data"), twipsRect(120, 480, 2800, 240));
  lstTable = new QComboBox(this);
  lstTable->setObjectName(QStringLiteral("lstTable"));
  lstTable->setGeometry(twipsRect(120, 720, 2800, 315));
  label(this, QStringLiteral("lblAvailable"), QStringLiteral("Available Variables"), twipsRect(120, 1160, 2800, 240));
  lstData = list(this, QStringLiteral("lstData"), twipsRect(120, 1400, 2800, 3000));

  label(this, QStringLiteral("lblRequiredInputs"), QStringLiteral("Required Inputs"), twipsRect(3120, 1160, 2400, 240));
  lstInputs = list(this, QStringLiteral("lstInputs"), twipsRect(3120, 1400, 2400, 1700));
  label(this, QStringLiteral("lblRequiredMarkers"), QStringLiteral("Required Markers"), twipsRect(3120, 3180, 2400, 240));
  lstMarkers = list(this, QStringLiteral("lstMarkers"), twipsRect(3120, 3420, 2400, 500));
  label(this, QStringLiteral("lblRequiredOutput"), QStringLiteral("Required Output"), twipsRect(3120, 3980, 2400, 240));
  lstOutput = list(this, QStringLiteral("lstOutput"), twipsRect(3120, 4220, 2400, 360));

  label(this, QStringLiteral("lblInfo"), QStringLiteral("Info"), twipsRect(5720, 1160, 3600, 240))->setFont(bold);
  const char* captions[] = {"original model file =  ", "original database = ", "original table =  ",
                            "current database =  "};
  // Addresses of the members, so that the loop can store each new label in its own field; the
  // order must follow captions and names.
  QLabel** values[] = {&lblWtsFile, &lblOriginalDB, &lblOriginalTable, &lblThisDataBase};
  const char* names[] = {"lblWtsFile", "lblOriginalDB", "lblOriginalTable", "lblThisDataBase"};
  for (int i = 0; i < 4; ++i) {
    label(this, QStringLiteral("lblCaption_%1").arg(i), QString::fromLatin1(captions[i]), twipsRect(5720, 1400 + i * 520, 3600, 240));
    *values[i] = label(this, QLatin1String(names[i]), QString(), twipsRect(5720, 1640 + i * 520, 3600, 260));
  }
  label(this, QStringLiteral("lblCaption_4"), QStringLiteral("current table/query  = "), twipsRect(5720, 3480, 3600, 240));
  for (int i = 0; i < 2; ++i) {
    // "this TABLE = " reads on into the table's name beside it.
    lblThisTable[i] = label(this, QStringLiteral("lblThisTable_%1").arg(i), QString(),
                            i == 0 ? twipsRect(5720, 3720, 3600, 260) : twipsRect(7220, 4000, 2100, 240));
    Label4[i] = label(this, QStringLiteral("Label4_%1").arg(i), QString(),
                      i == 0 ? twipsRect(5720, 4000, 1500, 240) : twipsRect(7800, 5600, 1500, 240));
  }
  // Never seen, but its text is still used: ListTableColumns stores the kind of table here and
  // CheckRequiredColumns reads it back for the "Valid ..." message.
  Label4[1]->hide();
  lblNoMatch = label(this, QStringLiteral("lblNoMatch"), QString(), twipsRect(120, 4620, 9200, 700));
  lblNoMatch->setWordWrap(true);
  lblNoMatch->setAlignment(Qt::AlignCenter);

  btnClose = new QPushButton(QStringLiteral("OK"), this);
  btnClose->setObjectName(QStringLiteral("btnClose"));
  btnClose->setGeometry(twipsRect(4900, 5500, 1300, 420));
  btnCancel = new QPushButton(QStringLiteral("Change Database"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  btnCancel->setGeometry(twipsRect(6300, 5500, 1700, 420));
  btnExit = new QPushButton(QStringLiteral("Cancel"), this);
  btnExit->setObjectName(QStringLiteral("btnExit"));
  btnExit->setGeometry(twipsRect(8100, 5500, 1200, 420));
  for (QPushButton* b : {btnClose, btnCancel, btnExit}) b->setAutoDefault(false);
  // A caption wider than its button in this platform's font grows the button to the left,
  // into the room beside OK, which moves along.
  const int cancelWidth = std::max(btnCancel->width(), textRoom(btnCancel).width());
  // QRect::right() is x + width - 1, so adding 1 gives the outer edge, which stays put. A button
  // at x 100 and 50 wide has its edge at 150; grown to 70 it starts at 80.
  if (cancelWidth > btnCancel->width()) {
    btnCancel->setGeometry(btnCancel->geometry().right() + 1 - cancelWidth, btnCancel->y(), cancelWidth,
                           btnCancel->height());
    btnClose->move(btnCancel->x() - twipsToPixelsX(100) - btnClose->width(), btnClose->y());
  }
  // Stays hidden until CheckRequiredColumns finds a table with every required column.
  btnClose->hide();
  setFixedSize(twipsToPixelsX(9440), twipsToPixelsY(6060));
  growTextsToFit(this);

  // activated fires on a user's choice only, not on setCurrentIndex, which is why Form_Activate
  // calls lstTable_Click itself after preselecting an entry.
  connect(lstTable, &QComboBox::activated, this, [this] { lstTable_Click(); });
  connect(btnClose, &QPushButton::clicked, this, [this] { leaveWith(lstTable->currentText()); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { leaveWith(QStringLiteral("!!!change database!!!")); });
  connect(btnExit, &QPushButton::clicked, this, [this] { leaveWith(QStringLiteral("!!!exit!!!")); });
}

void FrmSelectTable::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A show event comes every time the window is shown, but the lists are to be filled once. The
  // flag is set before the call, so a further show event during the filling does not start it
  // again.
  if (!activated_) {
    activated_ = true;
    Form_Activate();
  }
}

void FrmSelectTable::Form_Activate() {
  DataSelection& s = dataSelection();
  const AppState& app = appState();
  // InputColumns keeps one entry per input, at the same index as InputNames and with repeats,
  // unlike RequiredColumns, where repeats are merged. It is lengthened first where it is too short
  // to be indexed.
  for (int i = 0; i <= s.LastInputIndex && i < s.InputNames.size(); ++i) {
    while (s.InputColumns.size() <= i) s.InputColumns << QString();
    s.InputColumns[i] = stripLagPrefix(s.InputNames[i]);
  }
  // The Last...Index values are positions, so 2 takes three names and -1 takes none.
  const QStringList inputs = s.InputNames.mid(0, s.LastInputIndex + 1);
  const QStringList markers = s.MarkerNames.mid(0, s.LastMarkerIndex + 1);
  RequiredColumns = requiredColumns(inputs, markers, s.OutputName);
  // Takes the markers and the one output off the total: six required columns with two markers
  // leave three inputs, which are the first three entries.
  requiredInputs_ = static_cast<int>(RequiredColumns.size() - markers.size() - 1);
  lstInputs->clear();
  lstInputs->addItems(RequiredColumns.mid(0, requiredInputs_));
  lstMarkers->clear();
  lstMarkers->addItems(markers);
  lstOutput->clear();
  lstOutput->addItem(s.OutputName);

  auto info = [](QLabel* l, const QString& value) {
    l->setText(value + QStringLiteral("  "));
    l->setToolTip(value);
  };
  info(lblOriginalDB, app.ModelDataSource);
  // View still names the model's own table at this point; leaveWith later overwrites it with the
  // answer.
  info(lblOriginalTable, s.View);
  info(lblThisDataBase, s.DataSource);
  info(lblWtsFile, app.WeightsFileToOpen);

  lstTable->clear();
  ConnectionState& cs = connectionState();
  if (cs.DataConnection) {
    ado::Recordset rows = cs.DataConnection->openSchema(ado::adSchemaColumns);
    // The schema gives one row per column, so a table's name comes once for each of its columns.
    // Comparing with the last name added drops the repeats as long as a table's rows stand
    // together. Names starting with MSys are Access system tables.
    QString last;
    for (; rows.isOpen() && !rows.eof(); rows.moveNext()) {
      const QString name = rows.field(QStringLiteral("Table_Name")).toString();
      if (name.startsWith(QLatin1String("MSys")) || name == last) continue;
      lstTable->addItem(name);
      last = name;
    }
  }
  // For these four endings the entry has to match the file's own name, with or without the ending:
  // base name sales and ending csv accept sales.csv or Sales, and the first match wins. Any other
  // source starts on its first table. With no match or no tables the index stays -1.
  const QString ending = s.DataSource.right(3).toLower();
  int index = -1;
  if (ending != QLatin1String("tab") && ending != QLatin1String("csv") && ending != QLatin1String("dbf") &&
      ending != QLatin1String("sav")) {
    index = lstTable->count() > 0 ? 0 : -1;
  } else {
    const QString base = GetFileBaseName(s.DataSource).toLower();
    for (int i = 0; i < lstTable->count() && index < 0; ++i) {
      const QString entry = lstTable->itemText(i).toLower();
      if (entry == base + QLatin1Char('.') + ending || entry == base) index = i;
    }
  }
  // Has to come before lstTable_Click, which reads the table from the list's current text.
  lstTable->setCurrentIndex(index);
  // Nothing to choose leaves the choice open, OK hidden.
  if (index >= 0) lstTable_Click();
}

void FrmSelectTable::lstTable_Click() { ListTableColumns(lstTable->currentText()); }

void FrmSelectTable::ListTableColumns(const QString& table) {
  lstData->clear();
  AvailableColumns.clear();
  ConnectionState& cs = connectionState();
  QString kind = QStringLiteral("File");
  if (cs.DataConnection) {
    // Schema restrictions go by position, and the table name is third for both the columns and the
    // tables query, so one list serves both.
    const QStringList restrictions = {QString(), QString(), table, QString()};
    ado::Recordset rows = cs.DataConnection->openSchema(ado::adSchemaColumns, restrictions);
    for (; rows.isOpen() && !rows.eof(); rows.moveNext()) {
      const QString name = rows.field(QStringLiteral("Column_Name")).toString();
      lstData->addItem(name);
      AvailableColumns << name;
    }
    // The columns are already copied, so the rows are closed and the connection's error cleared
    // before the second query. That one only supplies the wording: without a TABLE_TYPE the kind
    // remains "File".
    rows.close();
    cs.DataConnection->clearError();
    ado::Recordset tables = cs.DataConnection->openSchema(ado::adSchemaTables, restrictions);
    if (tables.isOpen() && !tables.eof() && tables.hasField(QStringLiteral("TABLE_TYPE"))) {
      const QString type = tables.field(QStringLiteral("TABLE_TYPE")).toString();
      if (!type.isEmpty()) kind = type;
    }
  }
  lblThisTable[0]->setText(table + QStringLiteral("  "));
  lblThisTable[0]->setToolTip(table);
  lblThisTable[1]->setText(table);
  Label4[0]->setText(QStringLiteral("this ") + kind + QStringLiteral(" = "));
  // The label must take its new width before the next line reads its right edge, or the table's
  // name would be placed by the previous caption's width.
  Label4[0]->adjustSize();
  lblThisTable[1]->move(Label4[0]->geometry().right() + 1, Label4[0]->y());
  // Must be set before CheckRequiredColumns runs, since the success message is built from it.
  Label4[1]->setText(kind);
  CheckRequiredColumns();
}

// Runs after every table choice, so both outcomes set the colours, font size, message,
// TableMatches and the OK button anew; whatever one branch left out would linger from the table
// chosen before.
void FrmSelectTable::CheckRequiredColumns() {
  const ColumnCheck check = checkRequiredColumns(AvailableColumns, RequiredColumns);
  QFont f = lblNoMatch->font();
  if (!check.matches) {
    setColours(lblThisTable[0], QColor(128, 128, 128), QColor());
    TableMatches = false;
    f.setPointSize(10);
    lblNoMatch->setFont(f);
    setColours(lblNoMatch, QColor(0, 62, 120), QColor(255, 255, 0));
    // RequiredColumns.last() is the output, as requiredColumns always appends it at the end.
    lblNoMatch->setText(check.onlyOutputMissing
                            ? QStringLiteral("A 'dummy' output field (") + RequiredColumns.last() +
                                  QStringLiteral(") needs to be included in the file, which must be populated.")
                            : QStringLiteral("The available variables do not match those used in the original model."));
    btnClose->hide();
    return;
  }
  BeepIfEnabled();
  setColours(lblThisTable[0], QColor(255, 0, 0), QColor());
  TableMatches = true;
  f.setPointSize(24);
  lblNoMatch->setFont(f);
  setColours(lblNoMatch, QColor(255, 255, 0), QColor(0, 0, 0));
  lblNoMatch->setText(QStringLiteral("Valid ") + Label4[1]->text());
  btnClose->show();
}

// Closes with accept() whichever button was pressed; the choice is told apart by the text left in
// View alone.
void FrmSelectTable::leaveWith(const QString& view) {
  dataSelection().View = view;
  accept();
}

void ShowSelectTable(QWidget* parent) {
  // exec() returns only once the window has closed, so View can be read as soon as this function
  // returns.
  FrmSelectTable window(parent);
  window.exec();
}
