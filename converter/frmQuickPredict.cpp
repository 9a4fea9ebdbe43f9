/*
 * Shows the inputs of the current network in a grid, one row per input with its seen range, an
 * editable value and two step buttons, and displays the network's output for those values.
 * SetUpEverything fills the grid from converterNetwork(); after that, typing in a cell or pressing
 * a step button leads to PredictFromGrid, which copies the cells into InputValues, computes the
 * output and has out-of-range values marked. Cell text is the working copy of the values, so
 * numbers are formatted and parsed repeatedly. The outer entry points therefore set English
 * separators first and restore them last, and the inner methods rely on that.
 */
#include "converter/frmQuickPredict.h"

#include "converter/ConverterForms.h"
#include "converter/ConverterMainWindow.h"
#include "converter/core/ConverterModel.h"
#include "platform/Grid.h"
#include "platform/MsgBox.h"
#include "platform/NumberFormat.h"
#include "platform/ProgramFolder.h"
#include "platform/Twips.h"
#include "platform/modLocale.h"

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <algorithm>
#include <cmath>

namespace {
// Grid columns count from 1, while kWidths counts from 0, hence the c - 1 wherever a width is
// looked up.
constexpr int kNameCol = 1, kMinCol = 2, kMaxCol = 3, kDownCol = 4, kValueCol = 5, kUpCol = 6;
// The columns' design widths, in characters.
constexpr double kWidths[] = {14.75, 9, 9, 6, 13.37, 6};
// The values a value cell takes: as far as ten digits before four decimals reach.
constexpr double kValueLimit = 9999999999.9999;

// Grid units are digit widths of the grid's font, with room for the cell's margins.
int charsToPixels(const QWidget* grid, double chars) {
  // The cast drops the fraction: with digits 7 pixels wide, 14.75 characters give 109.25, so 109
  // pixels.
  return static_cast<int>(chars * grid->fontMetrics().horizontalAdvance(QLatin1Char('0')) + 6);
}

// The parent owns the label, and the place is relative to that parent, so labels inside frameClass
// use the frame's own coordinates.
QLabel* label(QWidget* parent, const char* name, const QString& text, QRect place) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(QLatin1String(name));
  l->setGeometry(place);
  return l;
}
// Headings wrap at their blanks, so a narrow column is as wide as its longest word and the
// heading row as high as the most lines; the grid widens to show every column, within its
// window's width.
void fitHeadings(Grid* grid) {
  QHeaderView* header = grid->horizontalHeader();
  header->setDefaultAlignment(Qt::AlignCenter | Qt::Alignment(Qt::TextWordWrap));
  const int margin = 2 * grid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
  const QFontMetrics fm = header->fontMetrics();
  int textHeight = fm.height();
  for (int c = 1; c <= grid->columnCount(); ++c) {
    const QString heading = grid->colHeaderText(c);
    int widest = 0;
    for (const QString& word : heading.split(QLatin1Char(' '), Qt::SkipEmptyParts))
      widest = std::max(widest, fm.horizontalAdvance(word));
    // Columns only grow here, so a width set earlier for the cell text survives. The header and
    // width calls of Qt count from 0, unlike colHeaderText.
    grid->setColumnWidth(c - 1, std::max(grid->columnWidth(c - 1), widest + margin + 2));
    // Measured after the column has its new width, since that width decides where the heading
    // wraps. The height of 10000 merely leaves the wrapped lines enough room.
    const QRect wrapped = fm.boundingRect(QRect(0, 0, grid->columnWidth(c - 1) - margin, 10000),
                                          Qt::AlignCenter | Qt::TextWordWrap, heading);
    textHeight = std::max(textHeight, wrapped.height());
  }
  header->setMinimumHeight(textHeight + margin + 2);
  const int frame = 2 * grid->frameWidth();
  const int needed = header->length() +
                     (grid->verticalHeader()->isHidden() ? 0 : grid->verticalHeader()->sizeHint().width()) + frame +
                     (grid->verticalScrollBar()->isVisible() ? grid->verticalScrollBar()->width() : 0);
  int room = needed;
  // The grid's left offset is kept free on the right side as well: at x = 8 in a window 600 wide,
  // the grid gets at most 584 pixels.
  if (const QWidget* window = grid->parentWidget()) room = std::min(needed, window->width() - 2 * grid->x());
  // The grid is widened but never narrowed, so repeated calls cannot shrink it.
  if (room > grid->width()) grid->resize(room, grid->height());
}

QLineEdit* box(QWidget* parent, const char* name, const QString& text, QRect place) {
  auto* e = new QLineEdit(text, parent);
  e->setObjectName(QLatin1String(name));
  e->setGeometry(place);
  return e;
}
}  // namespace

frmQuickPredict::frmQuickPredict(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmQuickPredict"));
  vaSpread1 = new Grid(this);
  vaSpread1->setObjectName(QStringLiteral("vaSpread1"));
  vaSpread1->setGeometry(twipsRect(120, 1320, 8000, 4000));
  vaSpread1->setMaxCols(6);
  const char* headings[] = {"Variable", "Min", "Max", "Toggle Down", "Value", "Toggle Up"};
  for (int c = 1; c <= 6; ++c) {
    vaSpread1->setColHeaderText(c, QLatin1String(headings[c - 1]));
    vaSpread1->setColWidthPixels(c, charsToPixels(vaSpread1, kWidths[c - 1]));
  }
  fitHeadings(vaSpread1);
  lblPrediction = label(this, "lblPrediction", QStringLiteral("Prediction"), twipsRect(120, 160, 1300, 300));
  txtPredicition = box(this, "txtPredicition", QStringLiteral("??"), twipsRect(1440, 120, 2200, 330));
  txtPredicition->setReadOnly(true);
  lblToggle = label(this, "lblToggle", QStringLiteral("Toggle Percent"), twipsRect(3900, 160, 1400, 300));
  lblToggle->setToolTip(QStringLiteral("  The percentage of the range (max-min) to toggle  "));
  txtTogglePercent = box(this, "txtTogglePercent", QStringLiteral("10"), twipsRect(5340, 120, 700, 330));
  lblWarning = label(this, "lblWarning", QStringLiteral("WARNING - Extrapolation !"), twipsRect(120, 700, 3500, 300));
  QPalette warning = lblWarning->palette();
  warning.setColor(QPalette::WindowText, QColor(0x80, 0, 0));
  lblWarning->setPalette(warning);
  lblWarning->hide();
  frameClass = new QGroupBox(this);
  frameClass->setObjectName(QStringLiteral("frameClass"));
  frameClass->setGeometry(twipsRect(3900, 480, 4200, 760));
  lblTrueFalse = label(frameClass, "lblTrueFalse", QStringLiteral("Class"), twipsRect(120, 300, 600, 300));
  txtClassifierTrueFalse = box(frameClass, "txtClassifierTrueFalse", QStringLiteral("??"), twipsRect(720, 260, 1100, 330));
  lblClassStength = label(frameClass, "lblClassStength", QStringLiteral("Strength"), twipsRect(1950, 300, 900, 300));
  txtClassifierPrediction = box(frameClass, "txtClassifierPrediction", QStringLiteral("??"), twipsRect(2850, 260, 1200, 330));
  for (QLineEdit* e : {txtClassifierTrueFalse, txtClassifierPrediction}) e->setReadOnly(true);
  // Stays hidden until ShowClassFrame finds that the network is a classifier.
  frameClass->hide();

  connect(vaSpread1, &Grid::buttonClicked, this, &frmQuickPredict::vaSpread1_ButtonClicked);
  // PredictFromGrid does not touch the separators itself, so this handler has to wrap it, as
  // vaSpread1_ButtonClicked does for stepValue.
  connect(vaSpread1, &Grid::cellEdited, this, [this](int, int) {
    SetEnglishNumberSeparators();
    PredictFromGrid();
    RestoreNumberSeparators();
  });
}

void frmQuickPredict::SetUpEverything() {
  PlaceConverterForm(this, QStringLiteral("Korvalen >> QuickPredict"), 8500);
  // Lets pending events from placing the form be handled before the grid is filled and fitted to
  // the window.
  QApplication::processEvents();
  FillPredictionGrid();
  ShowClassFrame();
}

void frmQuickPredict::ShowClassFrame() { frameClass->setVisible(converterNetwork().IsClassifier); }

// Rebuilds the rows from the current network, then fits the grid and predicts once, so the result
// boxes match the starting values. Values typed earlier are replaced by midpoints.
void frmQuickPredict::FillPredictionGrid() {
  SetEnglishNumberSeparators();
  const ConverterNetwork& n = converterNetwork();
  vaSpread1->setUpdatesEnabled(false);
  // Going through zero rows clears out the rows of an earlier fill before the new count is set.
  vaSpread1->setMaxRows(0);
  vaSpread1->setMaxRows(n.InputCount);
  for (int i = 1; i <= n.InputCount; ++i) {
    // setRow and setCol select the cell that the setCellType and setType calls act on, so they
    // must come first. setText and setValue name their cell themselves.
    vaSpread1->setRow(i);
    for (int c : {kNameCol, kMinCol, kMaxCol}) {
      vaSpread1->setCol(c);
      vaSpread1->setCellType(Grid::StaticText);
    }
    for (int c : {kDownCol, kUpCol}) {
      vaSpread1->setCol(c);
      vaSpread1->setCellType(Grid::Button);
      vaSpread1->setTypeButtonText(c == kDownCol ? QStringLiteral("<") : QStringLiteral(">"));
    }
    vaSpread1->setCol(kValueCol);
    vaSpread1->setCellType(Grid::Float);
    vaSpread1->setTypeFloatDecimalPlaces(4);
    vaSpread1->setTypeFloatMin(-kValueLimit);
    vaSpread1->setTypeFloatMax(kValueLimit);
    vaSpread1->setText(kNameCol, i, n.InputNames(i));
    vaSpread1->setText(kMinCol, i, formatFixed(n.InputSeenMin(i), 3));
    vaSpread1->setText(kMaxCol, i, formatFixed(n.InputSeenMax(i), 3));
    // Formatting and parsing again rounds the midpoint to two decimals: a range of 1 to 2.25 has
    // its middle at 1.625 and starts at a two-decimal value. The parse needs the separators set at
    // the top of this method.
    const double midpoint = parseNumber(formatFixed((n.InputSeenMax(i) + n.InputSeenMin(i)) / 2, 2));
    vaSpread1->setValue(kValueCol, i, midpoint);
  }
  // A name or range too long for its column widens it rather than being cut.
  for (int c : {kNameCol, kMinCol, kMaxCol}) vaSpread1->fitColumnToText(c, 1.0, charsToPixels(vaSpread1, kWidths[c - 1]));
  // The columns may just have grown, which changes both the heading wraps and the total width, so
  // the fit is repeated.
  fitHeadings(vaSpread1);
  vaSpread1->setUpdatesEnabled(true);
  MarkOutOfRangeValues();
  SetButtonCursor();
  // Without a main window the grid keeps its height. The panel's height is taken off the space
  // available, and a missing panel counts as 0.
  if (ConverterMainWindow* main = converterMainForm()) {
    const int panelHeight = main->panelWidget() ? heightTwips(main->panelWidget()) : 0;
    FitControlHeight(this, widthTwips(main), heightTwips(main) - panelHeight, vaSpread1);
  }
  PredictFromGrid();
  RestoreNumberSeparators();
}

// A picture that cannot be loaded costs only the special cursor: the user is told, and filling the
// grid carries on.
void frmQuickPredict::SetButtonCursor() {
  const QString path = programFolder() + QStringLiteral("/h_point.cur");
  const QPixmap picture(path);
  if (picture.isNull()) {
    MsgBox(QStringLiteral("Missing icon:\r\n") + path + QStringLiteral("\r\nThis is not critical."), vbOKOnly);
    return;
  }
  // The hot spot is the finger tip of the drawing.
  vaSpread1->setButtonCursor(QCursor(picture, 9, 1));
}

// Reads the value cells afresh on each call and writes the result boxes. The class boxes are
// written only for a classifier.
void frmQuickPredict::PredictFromGrid() {
  const ConverterNetwork& n = converterNetwork();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  InputValues.redim(1, n.InputCount + 1);
  // One slot beyond the inputs holds a constant 1: with three inputs, slots 1 to 3 take the cells
  // and slot 4 is 1.
  InputValues(n.InputCount + 1) = 1;
  bool complete = true;
  // Stops at the first cell that does not parse. InputValues is then only partly filled, and the
  // branch below skips the computation.
  for (int i = 1; i <= n.InputCount && complete; ++i) {
    bool ok = false;
    // An empty cell is no value: predicting for 0 there would show a made-up answer.
    const double value = parseNumber(vaSpread1->text(kValueCol, i), &ok);
    if (ok) InputValues(i) = value;
    else complete = false;
  }
  if (!complete) {
    txtPredicition->setText(QStringLiteral("Enter Values"));
    if (n.IsClassifier) {
      txtClassifierTrueFalse->setText(QStringLiteral("?"));
      txtClassifierPrediction->setText(QStringLiteral("?"));
    }
  } else if (n.NetworkLoaded || n.InputCount > 0) {
    // With no inputs the loop leaves complete true, so the condition above also asks for a loaded
    // network. If neither holds, the boxes keep their text.
    const NetworkPrediction p = ComputeNetworkOutput(n, InputValues, n.IsClassifier);
    // One infinite or NaN number is enough to replace the whole result, so a value and a strength
    // are shown together or not at all.
    if (!std::isfinite(p.value) || !std::isfinite(p.strength)) {
      // An input without a range (its minimum equal to its maximum) cannot be scaled.
      txtPredicition->setText(QStringLiteral("?"));
      if (n.IsClassifier) {
        txtClassifierTrueFalse->setText(QStringLiteral("?"));
        txtClassifierPrediction->setText(QStringLiteral("?"));
      }
    } else {
      txtPredicition->setText(formatGeneral(p.value, 15));
      if (n.IsClassifier) {
        txtClassifierTrueFalse->setText(p.classText);
        txtClassifierPrediction->setText(formatFixed(p.strength, 3));
      }
    }
  }
  // Runs on every path, incomplete input included, so the warning follows the cells even when
  // there is no prediction.
  MarkOutOfRangeValues();
  // Override cursors stack in Qt, so a return added above without this call would leave the wait
  // cursor showing.
  QApplication::restoreOverrideCursor();
}

// Compares with the network's own limits, not the three-decimal text in the cells: a maximum of
// 2.0004 shows as 2.000, yet 2.0002 is not marked. A value equal to a limit counts as inside. The
// warning starts hidden, and one row outside its range is enough to show it.
void frmQuickPredict::MarkOutOfRangeValues() {
  const ConverterNetwork& n = converterNetwork();
  lblWarning->hide();
  vaSpread1->setUpdatesEnabled(false);
  // The second bound keeps to rows that exist when the network has more inputs than the grid has
  // rows.
  for (int i = 1; i <= n.InputCount && i <= vaSpread1->maxRows(); ++i) {
    // Both marks are cleared before the value is parsed, so a cell that has been emptied loses its
    // old mark too.
    vaSpread1->setCellBold(kMinCol, i, false);
    vaSpread1->setCellBold(kMaxCol, i, false);
    bool ok = false;
    const double value = parseNumber(vaSpread1->text(kValueCol, i), &ok);
    if (!ok) continue;
    if (value > n.InputSeenMax(i)) {
      vaSpread1->setCellBold(kMaxCol, i, true);
      lblWarning->show();
    }
    if (value < n.InputSeenMin(i)) {
      vaSpread1->setCellBold(kMinCol, i, true);
      lblWarning->show();
    }
  }
  // A range set in bold needs more room than in the plain face.
  for (int c : {kMinCol, kMaxCol}) vaSpread1->fitColumnToText(c, 1.0, charsToPixels(vaSpread1, kWidths[c - 1]));
  vaSpread1->setUpdatesEnabled(true);
}

// Text that is not a number, or is negative, becomes 10, and the percentage used is written back
// so the user sees it. Zero is accepted and gives a step of 0; there is no upper limit.
double frmQuickPredict::ReadTogglePercent() {
  bool ok = false;
  double percent = parseNumber(txtTogglePercent->text(), &ok);
  if (!ok || percent < 0) percent = 10;
  txtTogglePercent->setText(formatNumber(percent));
  return percent;
}

// stepValue can return early; keeping the separator calls out here means they are restored in that
// case as well.
void frmQuickPredict::vaSpread1_ButtonClicked(int col, int row) {
  SetEnglishNumberSeparators();
  stepValue(col, row);
  RestoreNumberSeparators();
}

void frmQuickPredict::stepValue(int col, int row) {
  bool okValue = false, okMax = false, okMin = false;
  const double value = parseNumber(vaSpread1->text(kValueCol, row), &okValue);
  const double max = parseNumber(vaSpread1->text(kMaxCol, row), &okMax);
  const double min = parseNumber(vaSpread1->text(kMinCol, row), &okMin);
  // An empty value cell has nothing to step from, so the click does nothing and the percentage box
  // is not rewritten.
  if (!okValue || !okMax || !okMin) return;
  // The range comes from the displayed cells. With a minimum of 2, a maximum of 12 and 10 percent,
  // the step is 1, so a value of 7 goes to 8 or 6.
  const double step = (max - min) * ReadTogglePercent() / 100;
  double stepped = value;
  // The result is not held within the minimum and maximum: stepping past them is allowed, and the
  // prediction that follows turns on the warning.
  if (col == kUpCol) stepped = value + step;
  else if (col == kDownCol) stepped = value - step;
  // A step past the cell's limits is refused by the cell: nothing to predict again.
  if (vaSpread1->setValue(kValueCol, row, stepped)) PredictFromGrid();
}
