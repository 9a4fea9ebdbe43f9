/*
 * Builds the dialog in which the user lists weights files to train, one per grid row with a tick,
 * epochs, learning rate and error measure, and keeps that list as a tab-separated text file. Rows
 * come from AddWeightsFiles, which stamps the current defaults into them through fillRow, or from
 * LoadBatchFileIntoGrid, which parses a saved file line by line. Saving runs the other way, with
 * GridToBatchText turning the rows back into lines. The grid holds the list itself, so the columns
 * must have their types before rows are filled and again after the row count changes.
 */
#include "inspect/frmCreateBatchFile.h"

#include "data/DataHelpers.h"
#include "inspect/modRunBatchFile.h"
#include "platform/FileDialog.h"
#include "platform/Grid.h"
#include "platform/MsgBox.h"
#include "platform/NumberFormat.h"
#include "platform/Settings.h"
#include "core/ProgramSettings.h"
#include "core/MainWindowPort.h"
#include "platform/GridColumns.h"
#include "platform/GridColumns.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QStringDecoder>
#include <QTextEdit>
#include <QVBoxLayout>
#include <cmath>

namespace {
// The starting size of the list, not a limit: fillRow and LineToGridRow enlarge the grid when a
// row lies beyond it.
constexpr int kRows = 500;
// The lower bound for a learning rate, shared by the grid cells and the default field.
constexpr double kSmallestRate = 1e-8;

const char* const kInstructions[] = {
    "",
    "Running a batch file will automatically train the models in the batch file list for the specified number of epochs.",
    "",
    "First of all the network data has to be loaded and the network configuration set and saved as a KWF file.",
    "",
    "Double click on the 'weights file' cell in the grid behind to select a weights file - multiple selections can be "
    "made by holding down the shift key.",
    "",
    "Set the required learning rates and number of epochs to perform.",
    "",
    "Save the batch file and exit this form.",
    "",
    "Run the batch file from the drop down menu.",
    "",
    "",
    "Running batch files can also be initiated direcly from other programs.",
    "",
    "",
    "There is am Excel file in the Korvalen program files Utilities directory called 'KorvalenUtilities.xls' with "
    "examples of code to show how Korvalen can be called and utilised from external programs.",
    "Below is some VBA code that demonstrates how to do this from an Excel or Access Macro",
    "",
    "",
    "Private Sub LaunchKorvalen()",
    "",
    "Dim strExeName As String",
    "Dim strBatchFileName As String",
    "Dim strCallName As String",
    "Dim retval",
    "",
    "strBatchFileName = \"C:\\mybatchfile.kbf\"",
    "strExeName = \"C:\\Program Files\\Korvalen\\korvalen.exe\"",
    "strCallName = strExeName & \" \" & strBatchFileName",
    "",
    "On Error GoTo errhandler",
    "retval = Shell(strCallName, 1)",
    "",
    "Exit Sub",
    "errhandler:",
    "",
    "MsgBox \"Can't find the Korvalen executable: \" & vbCrLf & strExeName, vbCritical, error",
    "",
    "End Sub",
};

// A number as typed: "." or "," as decimal separator.
bool typedNumber(const QString& text, double& value) {
  // Turning commas into points makes "0,7" read as 0.7, but it also means "1,000" reads as 1, not
  // as a thousand. Text that parses to infinity or NaN is refused, so a true result guarantees a
  // finite value. On false the value must not be used, since it has been overwritten.
  QString t = text.trimmed();
  t.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  value = QLocale::c().toDouble(t, &ok);
  return ok && !t.isEmpty() && std::isfinite(value);
}

QPushButton* button(QWidget* parent, const QString& name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  return b;
}
}  // namespace

frmCreateBatchFile::frmCreateBatchFile(QWidget* parent) : QDialog(parent ? parent : mainWindow()) {
  setObjectName(QStringLiteral("frmCreateBatchFile"));
  setWindowTitle(QStringLiteral("Create Batch File"));
  auto* layout = new QVBoxLayout(this);

  auto* defaults = new QGridLayout;
  auto* lblMeasure = new QLabel(QStringLiteral("default Error to minimise"), this);
  auto* lblRate = new QLabel(QStringLiteral("default Learning Rate"), this);
  auto* lblEpochs = new QLabel(QStringLiteral("default Epochs"), this);
  cmbErrorToMinimise_ = new QComboBox(this);
  cmbErrorToMinimise_->setObjectName(QStringLiteral("cmbErrorToMinimise"));
  txtDefaultLearningRate_ = new QLineEdit(this);
  txtDefaultLearningRate_->setObjectName(QStringLiteral("txtDefaultLearningRate"));
  txtDefaultEpochs_ = new QLineEdit(QStringLiteral("1000"), this);
  txtDefaultEpochs_->setObjectName(QStringLiteral("txtDefaultEpochs"));
  defaults->addWidget(lblMeasure, 0, 0);
  defaults->addWidget(cmbErrorToMinimise_, 1, 0);
  defaults->addWidget(lblRate, 0, 1);
  defaults->addWidget(txtDefaultLearningRate_, 1, 1);
  defaults->addWidget(lblEpochs, 0, 2);
  defaults->addWidget(txtDefaultEpochs_, 1, 2);
  layout->addLayout(defaults);

  auto* buttons = new QHBoxLayout;
  QPushButton* save = button(this, QStringLiteral("cmdSave"), QStringLiteral("Save"));
  QPushButton* edit = button(this, QStringLiteral("cmdEditExisting"), QStringLiteral("Edit Existing"));
  QPushButton* showHelp = button(this, QStringLiteral("cmdHelp(0)"), QStringLiteral("Show Help"));
  QPushButton* hideHelp = button(this, QStringLiteral("cmdHelp(1)"), QStringLiteral("Hide Help"));
  QPushButton* exit = button(this, QStringLiteral("cmdOK"), QStringLiteral("Exit"));
  for (QPushButton* b : {save, edit, showHelp, hideHelp, exit}) {
    // Push buttons in a QDialog are auto-default, so Enter in one of the default fields would
    // press one of them. Switching that off lets Enter merely finish the edit.
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  layout->addLayout(buttons);

  // The grid and the instructions share one area and only one of them shows at a time;
  // cmdHelp_Click switches between them.
  stack_ = new QStackedLayout;
  grid_ = new Grid(this);
  grid_->setObjectName(QStringLiteral("vaSpread"));
  rtbInstructions_ = new QTextEdit(this);
  rtbInstructions_->setObjectName(QStringLiteral("rtbInstructions"));
  rtbInstructions_->setReadOnly(true);
  stack_->addWidget(grid_);
  stack_->addWidget(rtbInstructions_);
  layout->addLayout(stack_, 1);

  connect(save, &QPushButton::clicked, this, &frmCreateBatchFile::cmdSave_Click);
  connect(edit, &QPushButton::clicked, this, &frmCreateBatchFile::cmdEditExisting_Click);
  connect(showHelp, &QPushButton::clicked, this, [this] { cmdHelp_Click(0); });
  connect(hideHelp, &QPushButton::clicked, this, [this] { cmdHelp_Click(1); });
  connect(exit, &QPushButton::clicked, this, &QDialog::accept);
  // editingFinished comes on Enter as well as on loss of focus, so the default is checked and
  // stored in both cases.
  connect(txtDefaultEpochs_, &QLineEdit::editingFinished, this, &frmCreateBatchFile::txtDefaultEpochs_LostFocus);
  connect(txtDefaultLearningRate_, &QLineEdit::editingFinished, this,
          &frmCreateBatchFile::txtDefaultLearningRate_LostFocus);
  // Grid reports columns and rows counted from 1, so column 1 is the "Remove" button and the row
  // can be passed on as it is.
  connect(grid_, &Grid::buttonClicked, this, [this](int col, int row) {
    if (col == 1) RemoveRow(row);
  });
  // This signal comes from QTableWidget, which counts from 0 and gives the row first. Both are
  // raised by one to match Grid: a double click on (0, 5) means row 1, column 6, the path column.
  connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row, int col) {
    if (col + 1 == 6) AddWeightsFiles(row + 1);
  });
  connect(grid_, &Grid::cellEdited, this, &frmCreateBatchFile::keepCellInRange);

  // Form_Load
  SetUpBatchGrid();
  QStringList lines;
  for (const char* line : kInstructions) lines << QString::fromLatin1(line);
  rtbInstructions_->setPlainText(lines.join(QStringLiteral("\r\n")));
  stack_->setCurrentWidget(rtbInstructions_);
  // The combo box takes its items from ErrorMeasureNames(), so the names are filled first.
  FillErrorMeasureNames();
  FillErrorMeasureCombo();
  defaultLearningRate_ = 0.7;
  defaultEpochs_ = 1000;
  txtDefaultLearningRate_->setText(formatNumber(defaultLearningRate_));
  txtDefaultEpochs_->setText(QString::number(defaultEpochs_));
  resize(900, 560);
}

// Sets the cell types of the editable and button columns for all rows the grid has at the moment
// of the call. Rows added later are not covered, which is why each place that adds rows calls this
// again.
void frmCreateBatchFile::SetBatchColumnTypes() {
  SetColCheckBox(2, *grid_, 2);
  // Editable whole numbers (at least 2, kept so by keepCellInRange).
  grid_->setCol(3);
  grid_->setCol2(3);
  grid_->setRow(1);
  grid_->setRow2(grid_->maxRows());
  // In block mode the type and lock settings apply to the whole range from setCol/setRow to
  // setCol2/setRow2, so the range is set before it and the mode is switched off again afterwards.
  grid_->setBlockMode(true);
  grid_->setCellType(Grid::Integer);
  grid_->setLock(false);
  grid_->setBlockMode(false);
  SetColStaticText(6, *grid_, 0);
  // Editable numbers with six decimals between 1e-8 and 1.
  grid_->setCol(4);
  grid_->setCol2(4);
  grid_->setRow(1);
  grid_->setRow2(grid_->maxRows());
  grid_->setBlockMode(true);
  grid_->setCellType(Grid::Float);
  grid_->setTypeFloatDecimalPlaces(6);
  grid_->setTypeFloatSeparator(true);
  grid_->setLock(false);
  grid_->setBlockMode(false);
  SetColButton(1, *grid_, QStringLiteral("Remove"));
}

void frmCreateBatchFile::SetUpBatchGrid() {
  grid_->setMaxRows(kRows);
  grid_->setMaxCols(6);
  SetBatchColumnTypes();
  const QStringList headers = {QStringLiteral(" "), QStringLiteral("Use"), QStringLiteral(" Epochs "),
                               QStringLiteral("Learn Rate"), QStringLiteral("Error to Minimise"),
                               QStringLiteral("Weights File")};
  for (int c = 1; c <= 6; ++c) grid_->setColHeaderText(c, headers.at(c - 1));
  const QFontMetrics metrics(grid_->font());
  // The widths follow the font: a header 100 pixels wide gives 110 + 16 = 126. The error measure
  // column gets room for twelve digits instead.
  grid_->setColWidthPixels(2, static_cast<int>(metrics.horizontalAdvance(headers.at(1)) * 1.1) + 16);
  grid_->setColWidthPixels(5, metrics.horizontalAdvance(QLatin1Char('0')) * 12 + 16);
}

void frmCreateBatchFile::FillErrorMeasureCombo() {
  cmbErrorToMinimise_->clear();
  cmbErrorToMinimise_->addItems(ErrorMeasureNames());
  cmbErrorToMinimise_->setCurrentIndex(0);
}

// An unknown name gives 0, the first measure. Loading relies on this, because GridToBatchText
// writes the first measure as "-1", which is not looked up by its own name.
int16_t frmCreateBatchFile::ErrorMeasureIndex(const QString& name) {
  const qsizetype index = ErrorMeasureNames().indexOf(name);
  return static_cast<int16_t>(index < 0 ? 0 : index);
}

// Returns an empty list when the dialog is cancelled. The folder of the first chosen file becomes
// the starting folder for next time.
QStringList frmCreateBatchFile::ChooseWeightsFiles() {
  FileDialogRequest request;
  request.kind = FileDialogRequest::Open;
  request.multiple = true;
  request.folder = dialogFolder(QStringLiteral("Save"));
  request.fileName = GetSetting(QStringLiteral("Directories"), QStringLiteral("SaveFileName"), QString());
  request.filter = QStringLiteral("Korvalen Weight File (*.kwf)");
  const FileDialogAnswer answer = showFileDialog(request, this);
  if (!answer.accepted) return {};
  QStringList files = answer.paths.isEmpty() ? QStringList{answer.path} : answer.paths;
  files.removeAll(QString());
  if (!files.isEmpty()) rememberDialogFolder(QStringLiteral("Save"), files.first());
  return files;
}

// Returns an empty string when the user cancels, gives a blank name or declines to replace a file.
// The folder and name are remembered only after all of these have been passed.
QString frmCreateBatchFile::BatchFileDialog(bool forSaving) {
  FileDialogRequest request;
  request.kind = forSaving ? FileDialogRequest::Save : FileDialogRequest::Open;
  request.overwritePrompt = forSaving;
  request.folder = dialogFolder(QStringLiteral("Batch"));
  request.fileName = GetSetting(QStringLiteral("Directories"), QStringLiteral("BatchFileName"), QString());
  request.filter = QStringLiteral("Korvalen Batch File (*.kbf)");
  const FileDialogAnswer answer = showFileDialog(request, this);
  if (!answer.accepted || answer.path.trimmed().isEmpty()) return QString();
  QString path = answer.path;
  // A name without a suffix gets one, so "run1" becomes "run1.kbf", while "run1.txt" stays as
  // typed.
  if (forSaving && QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".kbf");
  // The dialog's own overwrite prompt saw only the typed name. Since the suffix may have changed
  // it, both names go to confirmReplacing before the path is accepted.
  if (forSaving && !confirmReplacing(answer.path, path, this)) return QString();
  rememberDialogFolder(QStringLiteral("Batch"), path);
  SaveSetting(QStringLiteral("Directories"), QStringLiteral("BatchFileName"), GetFileBaseName(path));
  return path;
}

// Overwrites whatever the row held with the path and the current defaults, and ticks it for use.
void frmCreateBatchFile::fillRow(int row, const QString& path) {
  if (row > grid_->maxRows()) {
    grid_->setMaxRows(row);
    SetBatchColumnTypes();
  }
  grid_->setText(6, row, path);
  grid_->setValue(3, row, defaultEpochs_);
  grid_->setValue(4, row, defaultLearningRate_);
  grid_->setChecked(2, row, true);
  SetCellComboBox(5, row, *grid_, ErrorMeasureNames(), ErrorMeasureIndex(cmbErrorToMinimise_->currentText()));
}

// Measures the paths of all rows, starting from the header text so that an empty list still leaves
// the header readable.
void frmCreateBatchFile::widenPathColumn() {
  const QFontMetrics metrics(grid_->font());
  int widest = metrics.horizontalAdvance(QStringLiteral("Weights File"));
  for (int r = 1; r <= grid_->maxRows(); ++r) widest = std::max(widest, metrics.horizontalAdvance(grid_->text(6, r)));
  grid_->setColWidthPixels(6, static_cast<int>(widest * 1.1) + 8);
}

// The files go into consecutive rows from the clicked one, replacing entries already there. Three
// files dropped at row 499 of 500 take rows 499, 500 and 501.
void frmCreateBatchFile::AddWeightsFiles(int row) {
  const QStringList files = ChooseWeightsFiles();
  if (files.isEmpty()) return;
  // More files than rows below: the grid grows to take them all.
  for (qsizetype i = 0; i < files.size(); ++i) fillRow(row + static_cast<int>(i), files.at(i));
  widenPathColumn();
}

void frmCreateBatchFile::RemoveRow(int row) {
  if (row < 1 || row > grid_->maxRows()) return;
  // QTableWidget's removeRow counts from 0, hence the minus one. An empty row is then added at the
  // bottom so the grid keeps its size, and it needs the column types set.
  grid_->removeRow(row - 1);
  grid_->insertRow(grid_->rowCount());
  SetBatchColumnTypes();
}

// Runs after a cell edit and pulls the value to the nearest bound: 1 epoch becomes 2, a rate of 0
// becomes 1e-8 and a rate of 3 becomes 1. Empty cells are left empty.
void frmCreateBatchFile::keepCellInRange(int col, int row) {
  if (col == 3 && grid_->value(3, row) < 2 && !grid_->text(3, row).isEmpty()) grid_->setValue(3, row, 2);
  if (col == 4 && !grid_->text(4, row).isEmpty()) {
    const double v = grid_->value(4, row);
    if (v < kSmallestRate) grid_->setValue(4, row, kSmallestRate);
    else if (v > 1) grid_->setValue(4, row, 1);
  }
}

// Text that is not a number falls back to 1000, and a number that rounds below 2 becomes 100.
// Larger values are capped before the cast, because converting a double beyond the int32_t range
// is undefined. The field then shows the value actually stored.
void frmCreateBatchFile::txtDefaultEpochs_LostFocus() {
  double value = 0;
  int32_t epochs;
  if (!typedNumber(txtDefaultEpochs_->text(), value)) epochs = 1000;
  else if (std::nearbyint(value) < 2) epochs = 100;
  else epochs = static_cast<int32_t>(std::min(std::nearbyint(value), 2147483647.0));
  defaultEpochs_ = epochs;
  txtDefaultEpochs_->setText(QString::number(epochs));
}

void frmCreateBatchFile::txtDefaultLearningRate_LostFocus() {
  double value = 0;
  if (!typedNumber(txtDefaultLearningRate_->text(), value)) value = 0.7;
  else if (value < kSmallestRate) value = kSmallestRate;
  defaultLearningRate_ = value;
  txtDefaultLearningRate_->setText(formatNumber(value));
}

// Writes one line per row in the order tick, path, epochs, rate, measure, which differs from the
// column order and must match LineToGridRow. A ticked row with the first measure gives 1, path,
// 1000, 0.7, -1.
QString frmCreateBatchFile::GridToBatchText() const {
  QString text;
  const QString first = ErrorMeasureNames().first();
  for (int r = 1; r <= grid_->maxRows(); ++r) {
    const QString path = grid_->text(6, r).trimmed();
    // Rows without a path are skipped, so gaps close up: rows 1 and 3 come back as rows 1 and 2
    // when the file is loaded.
    if (path.isEmpty()) continue;
    const QString measure = grid_->text(5, r);
    text += QString::number(grid_->isChecked(2, r) ? 1 : 0) + QLatin1Char('\t') + path + QLatin1Char('\t') +
            QString::number(static_cast<qint64>(std::llround(grid_->value(3, r)))) + QLatin1Char('\t') +
            formatNumber(grid_->value(4, r)) + QLatin1Char('\t') +
            (measure == first || measure.isEmpty() ? QStringLiteral("-1") : measure) + QStringLiteral("\r\n");
  }
  return text;
}

bool frmCreateBatchFile::WriteBatchText(const QString& path, const QString& text, QString* error) {
  return WriteTextFile(text, path, error);
}

void frmCreateBatchFile::cmdSave_Click() {
  const QString path = BatchFileDialog(true);
  if (path.isEmpty()) return;
  const QString body = GridToBatchText();
  // With no paths in the grid there is nothing to save, and the chosen file is left untouched.
  if (body.isEmpty()) return;
  QString why;
  if (!WriteBatchText(path, QStringLiteral("Korvalen Batch File:\r\n") + body, &why))
    MsgBox(QStringLiteral("Could not write the batch file:\r\n") + path + QStringLiteral("\r\n") + why, vbExclamation);
}

// Fills one row from a saved line. Fields that are missing or not numeric leave their cell as it
// was, so shorter lines are accepted too; a missing measure takes the one chosen in the default
// combo box.
void frmCreateBatchFile::LineToGridRow(int row, const QString& line) {
  const QStringList fields = line.split(QLatin1Char('\t'));
  if (row > grid_->maxRows()) {
    grid_->setMaxRows(row);
    SetBatchColumnTypes();
  }
  double number = 0;
  // Only the number 1 ticks the row; any other number clears it.
  if (fields.size() > 0 && typedNumber(fields.at(0), number)) grid_->setChecked(2, row, number == 1);
  if (fields.size() > 1) grid_->setText(6, row, fields.at(1));
  if (fields.size() > 2 && typedNumber(fields.at(2), number)) grid_->setValue(3, row, std::nearbyint(number));
  if (fields.size() > 3 && typedNumber(fields.at(3), number)) grid_->setValue(4, row, number);
  const QString measure = fields.size() > 4 ? fields.at(4) : cmbErrorToMinimise_->currentText();
  SetCellComboBox(5, row, *grid_, ErrorMeasureNames(), ErrorMeasureIndex(measure));
}

bool frmCreateBatchFile::LoadBatchFileIntoGrid(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = file.readAll();
  // The bytes are read as UTF-8 first. If they are not valid UTF-8, they are read again as
  // Latin-1, where every byte stands for a character, so that decoding cannot fail.
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString text = utf8(bytes);
  if (utf8.hasError()) text = QString::fromLatin1(bytes);
  QStringList lines = text.split(QLatin1Char('\n'));
  for (QString& line : lines)
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
  // Text ending in a line break splits into one empty piece too many, which would otherwise put an
  // error measure box into an unused row.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  for (qsizetype n = 1; n < lines.size(); ++n) LineToGridRow(static_cast<int>(n), lines.at(n));
  widenPathColumn();
  return true;
}

void frmCreateBatchFile::cmdEditExisting_Click() {
  const QString path = BatchFileDialog(false);
  if (path.isEmpty()) return;
  // Going down to zero rows throws away the old entries; SetUpBatchGrid then builds fresh rows
  // with their types and headers before the file is read in.
  grid_->setRowCount(0);
  SetUpBatchGrid();
  LoadBatchFileIntoGrid(path);
}

void frmCreateBatchFile::cmdHelp_Click(int index) {
  stack_->setCurrentWidget(index == 0 ? static_cast<QWidget*>(rtbInstructions_) : grid_);
}
