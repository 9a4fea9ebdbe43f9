/*
 * Shows how much the model suffers when an input is scrambled, and lets the user tick inputs to
 * keep or reload. Showing the window leads to Form_Activate, which calculates on the first
 * activation only; CalculateIt lays out the grid, has the table computed and passes it to
 * FillGrid. From then on the grid itself holds the state: the selection buttons set the ticks in
 * column 1, and copying and reloading read the cells back. The shared ImportanceOpen flag
 * separates the first activation from later ones and is cleared when the window closes or is
 * destroyed.
 */
#include "inspect/frmVariableImportance.h"

#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "core/BatchRun.h"
#include "core/KeepList.h"
#include "platform/Grid.h"
#include "platform/MsgBox.h"
#include "platform/Settings.h"
#include "core/AppState.h"
#include "core/ProgramSettings.h"
#include "core/WindowRegistry.h"
#include "core/MainWindowPort.h"
#include "platform/GridColumns.h"
#include "platform/GridColumns.h"
#include "training/Evaluation.h"
#include "training/TrainingState.h"
#include "core/KeepStrip.h"
#include "core/MenuItems.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {
// The object name matters beyond styling: the constructor finds the buttons by it to connect them,
// and the tests click them by it.
QPushButton* button(QWidget* parent, const QString& name, const QString& caption, const QString& tip) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  if (!tip.isEmpty()) b->setToolTip(tip);
  return b;
}

// Does nothing when there is no main window, as when the form is used on its own.
void setMainPointer(bool busy) {
  if (MainWindowPort* main = mainWindowPort()) {
    if (busy) main->setBusyCursor(true);
    else main->setBusyCursor(false);
  }
}

// ImportanceRunning for the length of a calculation, whatever ends it.
struct ImportanceRunningScope {
  ImportanceRunningScope() { batchRun().ImportanceRunning = true; }
  ~ImportanceRunningScope() { batchRun().ImportanceRunning = false; }
};

const QString kTrainingRefusal = QStringLiteral("The network is currently being trained - stop the training to continue.");
}  // namespace

frmVariableImportance::frmVariableImportance(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmVariableImportance"));
  setWindowTitle(QStringLiteral("Variable Importance"));
  auto* layout = new QVBoxLayout(this);

  auto* top = new QHBoxLayout;
  top->addWidget(button(this, QStringLiteral("cmdCopy"), QStringLiteral("Copy "), QStringLiteral("  Copy grid to clipboard  ")));
  top->addWidget(button(this, QStringLiteral("cmdReCalc"), QStringLiteral("Recalculate"),
                        QStringLiteral("  Press to update the table  ")));
  top->addWidget(button(this, QStringLiteral("cmdReloadData"), QStringLiteral("Reload"),
                        QStringLiteral("  Reload data with selected variables only  ")));
  lblWarning_ = new QLabel(this);
  lblWarning_->setObjectName(QStringLiteral("lblWarning"));
  top->addWidget(lblWarning_, 1);
  layout->addLayout(top);
  lblRecordsLeftOut_ = new QLabel(this);
  lblRecordsLeftOut_->setObjectName(QStringLiteral("lblRecordsLeftOut"));
  lblRecordsLeftOut_->setWordWrap(true);
  layout->addWidget(lblRecordsLeftOut_);

  // The handler receives the index of the button pressed, and cmdKeep_Click gives each index its
  // meaning. The caption added here belongs to the selection by relative importance, which uses
  // the same 0.05 limit in SetSelection.
  const KeepStrip strip = buildKeepStrip(
      this, {{"Select important", " Automatic selection where relative importance > 0.05 "}},
      [this](int index) { cmdKeep_Click(index); });
  txtKeep_ = strip.count;
  upDownKeep_ = strip.spin;
  layout->addWidget(strip.frame);

  progress_ = new QProgressBar(this);
  progress_->setObjectName(QStringLiteral("ProgressBar1"));
  progress_->setVisible(false);
  layout->addWidget(progress_);

  grid_ = new Grid(this);
  grid_->setObjectName(QStringLiteral("vaSpreadGridResults"));
  layout->addWidget(grid_, 1);

  // These lookups must use the names given above; a name that differs would yield null and leave
  // the button without effect.
  connect(findChild<QPushButton*>(QStringLiteral("cmdCopy")), &QPushButton::clicked, this,
          &frmVariableImportance::cmdCopy_Click);
  connect(findChild<QPushButton*>(QStringLiteral("cmdReCalc")), &QPushButton::clicked, this,
          &frmVariableImportance::CalculateIt);
  connect(findChild<QPushButton*>(QStringLiteral("cmdReloadData")), &QPushButton::clicked, this,
          &frmVariableImportance::ReloadWithSelection);
  resize(900, 600);
}

// A window can be destroyed without a close event, so the flag is cleared here as well as in
// closeEvent.
frmVariableImportance::~frmVariableImportance() { openForms().ImportanceOpen = false; }

// Runs the whole calculation on the calling thread and returns when it is over. While training
// runs it refuses with a message and leaves the grid and the result of the last calculation as
// they were. The grid is hidden during the work, and FillGrid shows it again only for a finished
// table.
void frmVariableImportance::CalculateIt() {
  if (!trainingState().TrainingStopped) {
    MsgBox(kTrainingRefusal, vbInformation | vbOKOnly);
    return;
  }
  setCursor(Qt::WaitCursor);
  setMainPointer(true);
  setWindowTitle(QStringLiteral("Calculating..."));
  progress_->setVisible(true);
  // Paints at once, since the work below keeps the event loop from doing it.
  repaint();
  lblRecordsLeftOut_->setText(recordsLeftOutText());
  // Declared outside the block so that the outcome can still be read after the running flag has
  // been cleared.
  ImportanceTable table;
  {
    // Set before the pending events are processed, so that a handler run by them already sees the
    // calculation as running.
    ImportanceRunningScope running;
    QCoreApplication::processEvents();
    // Carries only the two flags that decide the headers; the rows do not exist yet.
    ImportanceTable shape;
    shape.hasTest = evaluation().TestPatsEvaluated > 0;
    shape.classifier = classifierSettings().PotentialClassifier;
    SetUpResultsGrid(shape);
    grid_->setVisible(false);
    table = FillImportanceTable(programSettings().ImportanceLoops, [this](int32_t value, int32_t maximum) {
      // The maximum goes first because QProgressBar ignores a value outside its range.
      progress_->setMaximum(maximum);
      progress_->setValue(value);
    });
    FillGrid(table);
  }
  lastFailure_ = table.failure;
  lastFinished_ = table.finished;
  progress_->setVisible(false);
  setWindowTitle(QStringLiteral("Variable Importance"));
  unsetCursor();
  setMainPointer(false);
  QCoreApplication::processEvents();
}

// Lays out the empty table: one row per input and one for the full model, so 3 inputs give 4 rows.
// The names are placeholders in the model's own order; FillGrid overwrites them with the names of
// the sorted rows.
void frmVariableImportance::SetUpResultsGrid(const ImportanceTable& table) {
  const QStringList headers = table.headers();
  const int inputs = patternSet().NumInputs;
  grid_->setUpdatesEnabled(false);
  grid_->clearContents();
  grid_->setMaxCols(static_cast<int>(headers.size()));
  grid_->setMaxRows(inputs + 1);
  grid_->horizontalHeader()->setMinimumHeight(20);
  for (int c = 1; c <= headers.size(); ++c) grid_->setColHeaderText(c, headers.at(c - 1));
  grid_->setText(3, 1, QStringLiteral("Full Model"));
  const QStringList& names = dataSelection().InputNames;
  for (int i = 1; i <= inputs; ++i) grid_->setText(3, i + 1, i - 1 < names.size() ? names.at(i - 1) : QString());
  grid_->setUpdatesEnabled(true);
  // The second argument is the number of decimals: 5 shows a correlation of one as 1.00000, 3
  // shows a relative importance as 1.000, and 0 leaves the rank a whole number.
  SetColFloat(4, 5, *grid_);
  SetColFloat(5, 3, *grid_);
  SetColFloat(2, 0, *grid_);
  SetColCheckBox(1, *grid_, 2);
  // The test columns are touched only when test patterns have been evaluated; without them the
  // headers end at column 6.
  if (table.hasTest) {
    SetColFloat(9, 5, *grid_);
    SetColFloat(8, 3, *grid_);
  }
}

// Copies the table into the grid, row k of the vector to grid row k + 1. A table that did not
// finish gives only names and scrambled correlations, as ranks, bars and ticks need the complete
// set.
void frmVariableImportance::FillGrid(const ImportanceTable& table) {
  grid_->setUpdatesEnabled(false);
  for (size_t k = 0; k < table.rows.size(); ++k) {
    const ImportanceRow& row = table.rows[k];
    const int r = static_cast<int>(k) + 1;
    grid_->setText(3, r, row.name);
    grid_->setValue(4, r, row.scrambled);
    if (table.hasTest) grid_->setValue(9, r, row.scrambledTest);
    if (!table.finished) continue;
    grid_->setChecked(1, r, row.ticked);
    grid_->setValue(5, r, row.relative);
    grid_->setValue(2, r, row.rank);
    grid_->setText(6, r, row.bar);
    if (table.hasTest) {
      grid_->setValue(8, r, row.relativeTest);
      grid_->setText(7, r, row.barTest);
    }
  }
  grid_->setUpdatesEnabled(true);
  if (!table.finished) return;  // left hidden, as far as it got
  grid_->fitColumnToText(6, 1.05);
  if (table.hasTest) grid_->fitColumnToText(7, 1.05);
  grid_->setVisible(true);
}

void frmVariableImportance::FitColumnWidths() {
  grid_->horizontalHeader()->setMinimumHeight(20);
  for (int c = 1; c <= grid_->maxCols(); ++c) grid_->fitColumnToText(c, 1.05);
}

// Builds the copied text from the cells as displayed, so a tick comes out as 1 or 0. Lines are
// joined, not terminated: 4 rows and the header give 5 lines with no break after the last.
QString frmVariableImportance::gridText() const {
  QStringList lines;
  QStringList header;
  for (int c = 1; c <= grid_->maxCols(); ++c) {
    // Header items are Qt's own and count from 0, whereas the grid's text calls count from 1.
    const QTableWidgetItem* item = grid_->horizontalHeaderItem(c - 1);
    header << (item ? item->text() : QString());
  }
  lines << header.join(QLatin1Char('\t'));
  for (int r = 1; r <= grid_->maxRows(); ++r) {
    QStringList cells;
    for (int c = 1; c <= grid_->maxCols(); ++c) cells << grid_->text(c, r);
    lines << cells.join(QLatin1Char('\t'));
  }
  return lines.join(QStringLiteral("\r\n"));
}

void frmVariableImportance::cmdCopy_Click() {
  if (QClipboard* clipboard = QGuiApplication::clipboard()) {
    clipboard->clear();
    clipboard->setText(gridText());
  }
}

// The first activation calculates; later ones keep the old table and add the warning about
// re-training. If training is running, the early return leaves ImportanceOpen false, so the next
// activation tries the calculation again.
void frmVariableImportance::Form_Activate() {
  OpenForms& open = openForms();
  QString warning = QStringLiteral("see 'Importance' in the 'Options' menu to control this calculation");
  if (open.ImportanceOpen) warning += QStringLiteral("\r\nWARNING - if you have re-trained then press the 'Recalculate' button");
  lblWarning_->setText(warning);
  lblRecordsLeftOut_->setText(recordsLeftOutText());
  if (!open.ImportanceOpen) {
    if (!trainingState().TrainingStopped) {
      MsgBox(kTrainingRefusal, vbInformation | vbOKOnly);
      return;
    }
    grid_->setVisible(false);
    // The limit counts the full model's row too, matching the rows of the grid.
    upDownKeep_->setMaximum(patternSet().NumInputs + 1);
    CalculateIt();
    FitColumnWidths();
    grid_->setVisible(true);
  }
  appState().CurrentView = QStringLiteral("VariableImportance");
  if (MainWindowPort* main = mainWindowPort()) {
    for (const char* name : {MenuItem::Neur, MenuItem::Copy})
      if (QAction* item = main->menuItem(QString::fromLatin1(name))) item->setEnabled(false);
  }
  open.ImportanceOpen = true;
}

// The full model is sorted in among the inputs, so its row is known by its text, not by its
// position.
bool frmVariableImportance::isFullModelRow(int row) const {
  return grid_->text(3, row).trimmed().toLower() == QLatin1String("full model");
}

// A count of 0 or more gives the first count rows the value of tick and clears the others. The
// negative counts ignore tick: -1 inverts the present ticks and -2 ticks rows with a relative
// importance above 0.05, a value of exactly 0.05 not among them. With the full model in row 2, a
// count of 3 ticks rows 1 and 3.
void frmVariableImportance::SetSelection(bool tick, int16_t count) {
  const int rows = grid_->maxRows();
  for (int r = 1; r <= rows; ++r) {
    bool on = false;
    if (count >= 0) on = r <= count && tick;
    else if (count == -1) on = grid_->text(1, r) != QLatin1String("1");
    else if (count == -2) on = grid_->value(5, r) > 0.05;
    // Comes after the three rules so that it overrules each of them; the full model is not an
    // input and cannot be kept or reloaded.
    if (isFullModelRow(r)) on = false;
    grid_->setChecked(1, r, on);
  }
}

// Up to every row of the table, the "Full Model" row among them.
int16_t frmVariableImportance::GetKeepCount() { return keepCount(*txtKeep_, grid_->maxRows()); }

void frmVariableImportance::cmdKeep_Click(int index) {
  KeepList& keep = keepList();
  // Filled in on each click, whichever button it was, so the grid and its name and tick columns
  // are known before the modal window of case 3 opens.
  keep.KeepGrid = grid_;
  keep.KeepColumn = 3;
  keep.KeepCheckColumn = 1;
  // Inputs plus the full model, which makes the count cover the whole table.
  const int16_t all = static_cast<int16_t>(patternSet().NumInputs + 1);
  switch (index) {
    case 0: SetSelection(true, all); break;
    case 1: SetSelection(false, all); break;
    case 2: SetSelection(true, GetKeepCount()); break;
    case 3: showWorkbenchWindowModal(QStringLiteral("formKeepCode")); break;
    case 4: SetSelection(true, -1); break;
    case 5: SetSelection(true, -2); break;
    default: break;
  }
}

// Each name is followed by a semicolon, the last one too, in the order of the grid's rows: three
// ticked inputs give "In1;In2;In3;". Without ticks the text is empty.
QString frmVariableImportance::SelectedInputsText() const {
  QString text;
  for (int r = 1; r <= grid_->maxRows(); ++r)
    if (grid_->text(1, r) == QLatin1String("1") && !isFullModelRow(r)) text += grid_->text(3, r) + QLatin1Char(';');
  return text;
}

void frmVariableImportance::ReloadWithSelection() {
  // The whole section, this data set's with the ticked inputs: another workbench sharing the
  // settings may have written its own table there since this one loaded.
  DataSelection selection = dataSelection();
  selection.InputsText = SelectedInputsText();
  // An index from 0, not a count: "In1;" gives 0, three names give 2 and no name gives -1. It
  // relies on the semicolon after the last name.
  selection.LastInputIndex = static_cast<int32_t>(selection.InputsText.count(QLatin1Char(';'))) - 1;
  // The settings must be written before the main window is asked to load the data set again.
  // Without a main window the selection is still saved.
  SaveLastDataSetValues(lastDataSetValues(selection));
  if (MainWindowPort* main = mainWindowPort()) main->reloadLastDataSet();
}

void frmVariableImportance::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  Form_Activate();
}

void frmVariableImportance::resizeEvent(QResizeEvent* event) { QWidget::resizeEvent(event); }

void frmVariableImportance::closeEvent(QCloseEvent* event) {
  // The next time the window is shown counts as a first activation and calculates afresh.
  openForms().ImportanceOpen = false;
  event->accept();
}
