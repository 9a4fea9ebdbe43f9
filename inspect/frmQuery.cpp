/*
 * Lists the loaded patterns with their results a page at a time, and lets one be copied to a
 * second table, have its inputs changed and be predicted again. Form_Load prepares both tables,
 * fills the first page and predicts its first row; after that the page controls change just the
 * page fields and clear PageShown, and the display button does the filling. A click in the results
 * table predicts or excludes, depending on ExcludeMode. The fill and predict functions get their
 * grids, answer label and key pictures through tables_. While the window shows, some main menu
 * items are held off.
 */
#include "inspect/frmQuery.h"

#include "platform/ScrollingWindow.h"

#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"
#include "platform/NumberFormat.h"
#include "platform/Twips.h"
#include "core/AppState.h"
#include "core/ShellServices.h"
#include "core/MainWindowPort.h"
#include "core/MenuItems.h"
#include "platform/modLocale.h"
#include "training/TrainingRanges.h"
#include "platform/Named.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <algorithm>
#include <cmath>

namespace {

// A spin control as the design's UpDown: it rests at 0, and a press up or down sets it
// to 1 or -1 for its handler, which puts it back.
QSpinBox* upDown(QWidget* parent, const QString& name) {
  auto* spin = named(new QSpinBox(parent), name);
  // Each handler sets the value back to 0, which emits valueChanged once more; that is why the
  // handlers return at once on 0. Left at 1, a second press up would meet the limit and emit
  // nothing.
  spin->setRange(-1, 1);
  spin->setValue(0);
  spin->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
  return spin;
}

// Positions are given in twips and turned into pixels here. The readers below convert back from
// whole pixels, so they can differ slightly from the number that was set.
void placeTwips(QWidget* w, int left, int top, int width, int height) { w->setGeometry(twipsRect(left, top, width, height)); }
int leftTwips(const QWidget* w) { return pixelsToTwipsX(w->x()); }
int topTwips(const QWidget* w) { return pixelsToTwipsY(w->y()); }
int widthTwips(const QWidget* w) { return pixelsToTwipsX(w->width()); }
int heightTwips(const QWidget* w) { return pixelsToTwipsY(w->height()); }

// Shared by the constructor and ArrangeVertically, so the results table keeps its top edge while
// its height follows the window.
constexpr int kResultsTop = 360;
constexpr int kLeft = 120;

}  // namespace

frmQuery::frmQuery(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmQuery"));
  setWindowTitle(QStringLiteral("Model Results and New Predictions"));
  // The window is not shown yet, so Qt holds the resize event back until it is, and resizeEvent
  // does not run before the controls it places exist.
  resize(twipsToPixelsX(15000), twipsToPixelsY(10500));

  Label5 = named(new QLabel(QStringLiteral("Results Table"), this), QStringLiteral("Label5"));
  placeTwips(Label5, kLeft, 60, 1800, 285);
  UpDown1 = upDown(this, QStringLiteral("UpDown1"));
  placeTwips(UpDown1, 2100, 20, 500, 320);
  grdData = named(new FlexGrid(this), QStringLiteral("grdData"));
  placeTwips(grdData, kLeft, kResultsTop, 9000, 4095);

  Label4 = named(new QLabel(QStringLiteral("Query Table"), this), QStringLiteral("Label4"));
  // A QLabel has no clicked signal, so a press on this caption is caught in eventFilter.
  Label4->installEventFilter(this);
  UpDown2 = upDown(this, QStringLiteral("UpDown2"));
  grdPrediction = named(new FlexGrid(this), QStringLiteral("grdPrediction"));
  placeTwips(grdPrediction, kLeft, 4920, 9000, 1800);
  // Six rows of 300 twips fill the table; a scroll bar would only cover them.
  grdPrediction->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Label1 = named(new QLabel(QStringLiteral("Answer"), this), QStringLiteral("Label1"));
  lblAnswer = named(new QLabel(this), QStringLiteral("lblAnswer"));
  QFont big(QStringLiteral("Arial"));
  big.setPointSizeF(15.75);
  big.setBold(true);
  lblAnswer->setFont(big);

  chkShowLeft = named(new QCheckBox(QStringLiteral("Show Key"), this), QStringLiteral("chkShowLeft"));
  chkShowLeft->setChecked(true);

  FrameKey = named(new QGroupBox(this), QStringLiteral("FrameKey"));
  struct Key { const char* picture; const char* caption; };
  const Key keys[] = {{"picTesting", "Testing Pattern"}, {"picTraining", "Training Pattern"},
                      {"PicMissingData", "Missing Data"}, {"picExcluded", "Excluded Pattern"}};
  QWidget* pictures[4];
  for (int i = 0; i < 4; ++i) {
    pictures[i] = named(new QWidget(FrameKey), QString::fromLatin1(keys[i].picture));
    // The rows are 330 twips apart: the fourth picture starts at 150 + 990 = 1140 and ends at
    // 1380, inside the 1500 that ArrangeHorizontally gives the frame.
    placeTwips(pictures[i], 120, 150 + 330 * i, 300, 240);
    auto* label = new QLabel(QString::fromLatin1(keys[i].caption), FrameKey);
    placeTwips(label, 540, 120 + 330 * i, 2000, 300);
  }
  // The order is that of the struct's fields, not of keys above: training (1) comes before testing
  // (0). A change to either order has to be matched here, or the key's colours change places.
  tables_ = {grdData, grdPrediction, lblAnswer, pictures[1], pictures[0], pictures[2], pictures[3]};

  Frame1 = named(new QGroupBox(this), QStringLiteral("Frame1"));
  Option2 = named(new QRadioButton(QStringLiteral("To Query Table"), Frame1), QStringLiteral("Option2"));
  Option2->setToolTip(QStringLiteral("Left mouse click a line in the results table to move the data to the query table."));
  Option1 = named(new QRadioButton(QStringLiteral("Include/Exclude"), Frame1), QStringLiteral("Option1"));
  Option1->setToolTip(QStringLiteral("Left mouse click a line in the results table to include/exclude that pattern."));
  Option2->setChecked(true);
  placeTwips(Option2, 120, 120, 2500, 300);
  placeTwips(Option1, 120, 480, 2500, 300);

  FramePage = named(new QGroupBox(this), QStringLiteral("FramePage"));
  const auto label = [this](const QString& text, int left, int top, int width) {
    auto* l = new QLabel(text, FramePage);
    placeTwips(l, left, top, width, 285);
    return l;
  };
  label(QStringLiteral("page"), 120, 180, 500);
  TxtPage = named(new QLineEdit(QStringLiteral("1"), FramePage), QStringLiteral("TxtPage"));
  placeTwips(TxtPage, 660, 150, 600, 315);
  lblOf = named(label(QString(), 1300, 180, 800), QStringLiteral("lblOf"));
  UpDownPage = upDown(FramePage, QStringLiteral("UpDownPage"));
  placeTwips(UpDownPage, 2150, 150, 500, 315);
  txtFrom = named(new QLineEdit(QStringLiteral("1"), FramePage), QStringLiteral("txtFrom"));
  placeTwips(txtFrom, 120, 600, 700, 315);
  label(QStringLiteral("to"), 880, 630, 300);
  txtTo = named(new QLineEdit(FramePage), QStringLiteral("txtTo"));
  placeTwips(txtTo, 1200, 600, 700, 315);
  label(QStringLiteral("of"), 1960, 630, 300);
  txtNoOfPatterns = named(new QLineEdit(FramePage), QStringLiteral("txtNoOfPatterns"));
  placeTwips(txtNoOfPatterns, 120, 1020, 900, 315);
  label(QStringLiteral("patterns"), 1080, 1050, 900);
  btnDisplay = named(new QPushButton(QStringLiteral("display page"), FramePage), QStringLiteral("btnDisplay"));
  placeTwips(btnDisplay, 120, 1500, 2400, 400);
  sldPage = named(new QSlider(Qt::Horizontal, FramePage), QStringLiteral("sldPage"));
  placeTwips(sldPage, 120, 2100, 2400, 500);

  // The signals are connected before Form_Load runs, so code that sets the slider from here on has
  // to block its signals to keep sldPage_Change out.
  connect(btnDisplay, &QPushButton::clicked, this, &frmQuery::btnDisplay_Click);
  connect(sldPage, &QSlider::valueChanged, this, &frmQuery::sldPage_Change);
  connect(UpDownPage, &QSpinBox::valueChanged, this, &frmQuery::UpDownPage_Change);
  connect(UpDown1, &QSpinBox::valueChanged, this, &frmQuery::UpDown1_Change);
  connect(UpDown2, &QSpinBox::valueChanged, this, &frmQuery::UpDown2_Change);
  connect(chkShowLeft, &QCheckBox::clicked, this, &frmQuery::chkShowLeft_Click);
  // clicked comes from a user's press and not from setChecked, so code that changes the choice has
  // to set ExcludeMode as well, as Form_Activate does.
  connect(Option1, &QRadioButton::clicked, this, [this] { ExcludeMode = true; });
  connect(Option2, &QRadioButton::clicked, this, [this] { ExcludeMode = false; });
  // The row and column of the signal are dropped because the handler asks the grid for its current
  // row.
  connect(grdData, &FlexGrid::mouseDown, this, [this](Qt::MouseButton button, int, int) { grdData_MouseDown(button); });
  connect(grdPrediction, &FlexGrid::mouseDown, this, [this](Qt::MouseButton button, int row, int col) {
    if (button == Qt::LeftButton) grdPrediction_Click(row, col);
  });
  Form_Load();
  // Wider than a 1024 x 768 screen leaves it: a smaller frame scrolls its controls.
  scrollWhenSmall(this);
}

// When QWidget's destructor hides a window, this class's hideEvent can no longer run, so the menus
// are given back here. After a close this repeats work already done, which SetMainMenusEnabled
// ignores.
frmQuery::~frmQuery() {
  openForms().QueryOpen = false;
  SetMainMenusEnabled(true);
}

// Rounds up, so a part page counts: 450 patterns at 200 a page give (450 + 199) / 200 = 3. The
// size is 0 when there are no patterns, and the division is then avoided.
int32_t frmQuery::pageCount() const {
  const int32_t size = querySetup().QueryPageSize;
  if (size <= 0) return 0;
  return (patternSet().PatternCount + size - 1) / size;
}

void frmQuery::Form_Load() {
  openForms().QueryOpen = true;
  const PatternSet& p = patternSet();
  // A reference into the shared setup, so pageCount() and the other methods see the new size at
  // once; it has to be set before pageCount() is used below.
  int32_t& size = querySetup().QueryPageSize;
  size = 200;
  if (p.PatternCount <= 200) {
    FramePage->setVisible(false);
    size = p.PatternCount;
  } else {
    FramePage->setVisible(true);
    TxtPage->setText(QStringLiteral("1"));
    lblOf->setText(QStringLiteral(" of ") + QString::number(pageCount()));
    txtNoOfPatterns->setText(QString::number(p.PatternCount));
    // Setting the range and value would otherwise call sldPage_Change in the middle of loading.
    sldPage->blockSignals(true);
    sldPage->setRange(1, std::max(1, pageCount()));
    sldPage->setValue(1);
    sldPage->blockSignals(false);
    // Divided as double, so the slider starts at exactly ten full pages: 2000 patterns give 10 and
    // show it, 1999 give 9.995 and do not.
    const bool slider = double(p.PatternCount) / size >= 10;
    sldPage->setVisible(slider);
    FramePage->resize(FramePage->width(), twipsToPixelsY(slider ? 3255 : 2535));
  }
  txtTo->setText(QString::number(size));
  Label1->setText(QStringLiteral("Modelled ") + dataSelection().OutputName);
  ScaleNewData();
  KeepOutputMagnitudes();
  SetUpQueryGrid(tables_);
  // Without a pattern there is no page to lay out: the tables stay empty.
  if (size > 0) {
    firstShown_ = 1;
    lastShown_ = size;
    FillQueryGrid(tables_, firstShown_, lastShown_);
    // CalculateQueryPrediction is told no pattern, so the current row is set before the call; the
    // page button and RefreshQueryView do the same.
    grdData->setRowCol(2, 0);
    CalculateQueryPrediction(tables_);
  }
  // Tops and heights first, then widths: each of the two methods keeps the measures that the other
  // one sets.
  ArrangeVertically();
  ArrangeHorizontally();
}

// Rebuilds both tables for the range in the text boxes, not for a page number. A range that starts
// outside the data or ends before it starts is not filled, and firstShown_ and lastShown_ then
// keep their old values.
void frmQuery::RefreshQueryView() {
  ScaleNewData();
  KeepOutputMagnitudes();
  SetUpQueryGrid(tables_);
  int32_t first = static_cast<int32_t>(Val(txtFrom->text()));
  int32_t last = static_cast<int32_t>(Val(txtTo->text()));
  if (querySetup().QueryPageSize > 0 && first >= 1 && first <= patternSet().PatternCount && last >= first) {
    FillQueryGrid(tables_, first, last);
    firstShown_ = first;
    lastShown_ = last;
    grdData->setRowCol(2, 0);
    CalculateQueryPrediction(tables_);
  }
  QCoreApplication::processEvents();
  update();
}

// Runs at every show, so the window comes back in query mode whatever was chosen before. Clearing
// PageShown lets the display button fill the page again.
void frmQuery::Form_Activate() {
  if (MainWindowPort* main = mainWindowPort())
    if (QAction* copy = main->menuItem(MenuItem::Copy)) copy->setEnabled(false);
  SetMainMenusEnabled(false);
  update();
  QCoreApplication::processEvents();
  ExcludeMode = false;
  Option2->setChecked(true);  // the buttons say what a click will do
  PageShown = false;
}

void frmQuery::Form_Deactivate() { SetMainMenusEnabled(true); }

void frmQuery::SetMainMenusEnabled(bool enabled) {
  // Hiding, closing and destroying all ask for the menus back. The flag lets the first request
  // through and stops the rest, so items that something else has disabled since are not switched
  // on.
  if (enabled && !menusDisabled_) return;
  menusDisabled_ = !enabled;
  if (MainWindowPort* main = mainWindowPort())
    for (const char* name :
         {MenuItem::PlotExcluded, MenuItem::AutoExclude, MenuItem::AutoPrune, MenuItem::ClassOptions, MenuItem::DllsOff})
      if (QAction* item = main->menuItem(QString::fromLatin1(name))) item->setEnabled(enabled);
}

// Calls come in pairs around a fill, off before and on after, so the grids are not repainted for
// each cell.
void frmQuery::setRedrawBoth(bool on) {
  grdData->setRedraw(on);
  grdPrediction->setRedraw(on);
}

void frmQuery::btnDisplay_Click() {
  // The page asked for is already in the table, so a second press only beeps. The slider, the page
  // arrows and a new show clear the flag.
  if (PageShown) {
    BeepIfEnabled();
    return;
  }
  const double typed = Val(TxtPage->text());
  // A page that does not exist would address patterns outside the data.
  if (typed != std::floor(typed) || typed < 1 || typed > pageCount()) {
    BeepIfEnabled();
    return;
  }
  const int32_t page = static_cast<int32_t>(typed);
  const int32_t size = querySetup().QueryPageSize;
  // Patterns count from 1: with 200 a page, page 3 starts at 2 * 200 + 1 = 401.
  int32_t first = (page - 1) * size + 1;
  int32_t last = first + size - 1;
  btnDisplay->setCursor(Qt::WaitCursor);
  setRedrawBoth(false);
  FillQueryGrid(tables_, first, last);
  firstShown_ = first;
  lastShown_ = last;
  grdData->setRowCol(2, 0);
  CalculateQueryPrediction(tables_);
  setRedrawBoth(true);
  update();
  PageShown = true;
  grdData->setRowCol(0, 0);
  btnDisplay->unsetCursor();
}

// Keeps the page number, slider and from/to boxes in step without filling a table. For page 3 of
// 450 patterns they become 401 and min(600, 450) = 450. The slider's signal is blocked because its
// handler calls this method; PageShown is left to the caller.
void frmQuery::setPageFields(int32_t page) {
  const int32_t size = querySetup().QueryPageSize;
  TxtPage->setText(QString::number(page));
  sldPage->blockSignals(true);
  sldPage->setValue(page);
  sldPage->blockSignals(false);
  const int32_t from = (page - 1) * size + 1;
  txtFrom->setText(QString::number(from));
  txtTo->setText(QString::number(std::min(from + size - 1, patternSet().PatternCount)));
}

void frmQuery::sldPage_Change(int value) {
  setPageFields(value);
  PageShown = false;
}

void frmQuery::UpDownPage_Change(int value) {
  if (value == 0) return;
  const int32_t size = querySetup().QueryPageSize;
  const double page = Val(TxtPage->text());
  if (size > 0) {
    // Going up needs patterns beyond the current page: with 450 patterns, 450 / 200 = 2.25 lets
    // page 2 go to 3 but keeps 3 from going on. The division is in double, as whole numbers would
    // give 2 and make page 3 unreachable.
    if (value > 0 && double(patternSet().PatternCount) / size > page) setPageFields(static_cast<int32_t>(page) + 1);
    else if (value < 0 && page > 1) setPageFields(static_cast<int32_t>(page) - 1);
  }
  PageShown = false;
  UpDownPage->setValue(0);
}

void frmQuery::grdData_MouseDown(Qt::MouseButton button) {
  if (button != Qt::LeftButton) return;
  const int row = grdData->row();
  grdData->setRowCol(row, 0);
  // Column 0 holds the pattern number, so heading rows and rows without a number have nothing to
  // predict or exclude.
  if (row < grdData->fixedRows() || grdData->textMatrix(row, 0).isEmpty()) return;
  setRedrawBoth(false);
  if (ExcludeMode) ToggleRowExclusion();
  else CalculateQueryPrediction(tables_);
  setRedrawBoth(true);
  // The current cell goes back to the clicked row, as the work above may have moved it while
  // filling.
  grdData->setRowCol(row, 0);
}

void frmQuery::ToggleRowExclusion() {
  PatternSet& p = patternSet();
  int32_t pattern = static_cast<int32_t>(Val(grdData->textMatrix(grdData->row(), 0)));
  if (pattern < 1 || pattern > p.PatternCount) return;
  // A pattern with a missing input or output keeps its state; a click does not toggle it.
  if (p.IsMissingInputs(pattern) != vbFalse || p.IsMissingOutput(pattern) != vbFalse) return;
  // Anything other than vbFalse counts as excluded, so the toggle writes one of the two standard
  // values whatever was there.
  p.IsExcluded(pattern) = p.IsExcluded(pattern) != vbFalse ? vbFalse : vbTrue;
  // The weights file keeps the exclusions, so the model now differs from its file.
  appState().ModelChanged = true;
  // The range is this one pattern, say 37 to 37, and firstShown_ and lastShown_ stay untouched
  // because the page shown is still the same.
  int32_t last = pattern;
  FillQueryGrid(tables_, pattern, last);
}

// Row 4 holds the value and asks for a new one; row 3 above steps it up and row 5 below steps it
// down. Other cells, and columns outside the inputs, just send the current cell back to the
// corner.
void frmQuery::grdPrediction_Click(int row, int col) {
  const PatternSet& p = patternSet();
  const int inputs = p.NumInputs;
  if (col < 1 || col > inputs || row < 3 || row > 5) {
    grdPrediction->setRowCol(0, 0);
    return;
  }
  grdPrediction->setRowCol(4, col);
  const int field = col;
  // A step is a twentieth of the input's range: from 0 to 50 it is 2.5, so a value of 10 goes to
  // 12.5 or 7.5.
  const double step = (p.PredictMax(field) - p.PredictMin(field)) / 20.0;
  const QString current = grdPrediction->textMatrix(4, col);
  QString value;
  if (row == 4) {
    // Asks again until the answer is a number. An empty answer, which is also how a cancelled box
    // is taken, leaves the cell as it was.
    for (;;) {
      const QString offered = grdPrediction->textMatrix(4, col);
      QString answer = InputBox(QStringLiteral("Input Value for ") + dataSelection().InputNames.value(field - 1) +
                                    QStringLiteral("?"),
                                QStringLiteral("Input Value"), offered, this);
      // The offered text given back unchanged and not a number (say "missing") is no edit;
      // asking again would never end where nobody can type.
      bool offeredNumber = false;
      parseNumber(offered.trimmed(), &offeredNumber);
      if (answer.isEmpty() || (answer == offered && !offeredNumber)) {
        grdPrediction->setRowCol(0, 0);
        return;
      }
      // Typed numbers may use "," as the decimal point; the cell keeps ".".
      answer.replace(QLatin1Char(','), QLatin1Char('.'));
      bool ok = false;
      parseNumber(answer.trimmed(), &ok);
      if (ok) {
        value = answer;
        break;
      }
    }
    CheckInputRange(value, field);
  } else if (current == QLatin1String("missing")) {
    // "missing" gives no number to step from, so up starts at the top of the range and down at the
    // bottom. Both are limits themselves and need no range check.
    value = PlainNumberText(row == 3 ? p.PredictMax(field) : p.PredictMin(field));
  } else {
    value = PlainNumberText(Val(current) + (row == 3 ? step : -step));
    CheckInputRange(value, field);
  }
  // The cell has to be written first: PredictQueryInputs gets just the tables, not the new value.
  grdPrediction->setTextMatrix(4, col, value);
  PredictQueryInputs(tables_);
  grdPrediction->setRowCol(0, 0);
}

// The limits are tested before the change, so a column can pass them by one step: 450 narrows to
// 350 and then stays, 2950 widens to 3050. Columns before firstCol keep their width.
void frmQuery::widenColumns(FlexGrid* grid, int firstCol, int change) {
  for (int c = firstCol; c < grid->cols(); ++c) {
    const int width = grid->colWidth(c);
    if (change < 0 && width > 400) grid->setColWidth(c, width + change);
    else if (change > 0 && width < 3000) grid->setColWidth(c, width + change);
  }
}

void frmQuery::UpDown1_Change(int value) {
  if (value == 0) return;
  widenColumns(grdData, 1, 100 * value);
  UpDown1->setValue(0);
}

void frmQuery::UpDown2_Change(int value) {
  if (value == 0) return;
  widenColumns(grdPrediction, 1, 100 * value);
  UpDown2->setValue(0);
  // Wider or narrower columns can change whether the query table needs its horizontal scroll bar,
  // and its height depends on that.
  ArrangeVertically();
}

void frmQuery::chkShowLeft_Click() {
  if (chkShowLeft->isChecked()) {
    FrameKey->setVisible(true);
    Frame1->setVisible(true);
    // With 200 patterns or fewer the page size equals the pattern count, so the page frame stays
    // hidden when the key comes back.
    FramePage->setVisible(patternSet().PatternCount > querySetup().QueryPageSize);
  } else {
    FrameKey->setVisible(false);
    Frame1->setVisible(false);
    FramePage->setVisible(false);
  }
  ArrangeHorizontally();
}

void frmQuery::ArrangeHorizontally() {
  const int W = pixelsToTwipsX(width());
  constexpr int frameWidth = 2900;
  // At a width of 15000 the side frames start at 15000 - 2900 - 500 = 11600 and the tables are
  // 11100 wide, or 14500 with the key hidden. The floor of 9720 keeps the frames clear of the
  // tables in a narrow window.
  const int x = std::max(9720, W - frameWidth - 500);
  placeTwips(chkShowLeft, x, 40, frameWidth, 300);
  placeTwips(FrameKey, x, 360, frameWidth, 1500);
  placeTwips(Frame1, x, 1980, frameWidth, 900);
  // The height chosen in Form_Load, with or without the slider, is kept; 2535 serves if the frame
  // has none.
  placeTwips(FramePage, x, 3000, frameWidth, heightTwips(FramePage) > 0 ? heightTwips(FramePage) : 2535);
  const int gridWidth = chkShowLeft->isChecked() ? x - 500 : W - 500;
  for (FlexGrid* grid : {grdData, grdPrediction})
    placeTwips(grid, leftTwips(grid), topTwips(grid), std::max(500, gridWidth), heightTwips(grid));
}

void frmQuery::ArrangeVertically() {
  const int H = pixelsToTwipsY(height());
  const int queryHeight = heightTwips(grdPrediction);
  // At a height of 10500 and a table of 1800 the query table starts at 10500 - 1800 - 1000 = 7700.
  // The remaining 1000 holds the answer line, and the floor of 4920 keeps room for the results
  // table above.
  const int queryTop = std::max(4920, H - queryHeight - 1000);
  placeTwips(grdPrediction, kLeft, queryTop, widthTwips(grdPrediction), queryHeight);
  constexpr int labelHeight = 285;
  placeTwips(Label4, kLeft, queryTop - labelHeight, 1800, labelHeight);
  placeTwips(UpDown2, 2100, queryTop - 100 - 320, 500, 320);
  // Label4 has to be placed before this, as its top gives the height: 7415 - 360 - 500 = 6555 in
  // the same example, and never under 4095.
  placeTwips(grdData, kLeft, kResultsTop, widthTwips(grdData), std::max(4095, topTwips(Label4) - kResultsTop - 500));
  placeTwips(Label1, kLeft, queryTop + queryHeight, 2400, 400);
  placeTwips(lblAnswer, 2700, queryTop + queryHeight, 5000, 500);
  // Six rows of 300 fill 1800; columns wider than the table bring a horizontal scroll bar, and the
  // extra 200 keeps it off the last row.
  const int newHeight = grdPrediction->allColsWidth() > widthTwips(grdPrediction) ? 2000 : 1800;
  placeTwips(grdPrediction, kLeft, queryTop, widthTwips(grdPrediction), newHeight);
}

void frmQuery::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  Form_Activate();
}

void frmQuery::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  Form_Deactivate();
}

void frmQuery::closeEvent(QCloseEvent* event) {
  // By default an accepted close only hides the window, so the flag is cleared here and not left
  // to the destructor.
  openForms().QueryOpen = false;
  SetMainMenusEnabled(true);
  event->accept();
}

void frmQuery::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ArrangeVertically();
  ArrangeHorizontally();
}

bool frmQuery::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Label4 && event->type() == QEvent::MouseButtonPress) ArrangeVertically();
  // The press is watched, not consumed: the base class's answer is returned and the label still
  // gets its event.
  return QWidget::eventFilter(watched, event);
}
