/*
 * Shows the network's weights as a grid with one row per input and one column per hidden neuron,
 * beside the values and the answer of one chosen pattern, and lets the user sort rows or prune
 * weights by clicking. Showing the window rebuilds the grid through RefreshWeightView; the view
 * buttons, the pattern controls and pruning then rewrite parts of it. Sorting moves rows, so
 * column 0 keeps each input's number: cells are found through rowOfInput, and rewriting the
 * weights puts the rows in input order first and sorts them again afterwards. Pruning changes the
 * live network, and leaving the window offers to keep the result as the best weights.
 */
#include "inspect/frmViewWeights.h"

#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "inspect/PatternAnswer.h"
#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"
#include "core/AppState.h"
#include "core/ShellServices.h"
#include "core/MainWindowPort.h"
#include "core/MenuItems.h"
#include "platform/modLocale.h"
#include "training/Network.h"
#include "training/TrainingPass.h"
#include "platform/Named.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

const QColor kBeyond(0, 62, 120);
const QColor kPositive(224, 58, 32);
const QColor kNegative(75, 199, 220);
const QColor kZero(128, 128, 128);
const QColor kExcludedValue(0, 255, 0);
const QColor kWhite(255, 255, 255);
const QColor kSortText(200, 200, 0);
// Background of the sorted column's header: red for ascending, blue for descending.
const QColor kAscending(255, 0, 0);
const QColor kDescending(0, 0, 255);
// The header rows hold neuron number, type, strength and contribution, so input i stands in row i
// + 3 while the rows are unsorted.
constexpr int kFixedRows = 4;

// A relative value, or "n/a" where the largest magnitude it is taken against is 0.
QString relativeText(double value, double largest) {
  // A neuron whose input weights are all 0 has a largest magnitude of 0, and dividing by it would
  // give no number.
  if (largest == 0) return QStringLiteral("n/a");
  return FormatCellNumber(value / largest);
}

}  // namespace

frmViewWeights::frmViewWeights(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmViewWeights"));
  setWindowTitle(QStringLiteral("Weight Analysis"));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  layout->addLayout(top);

  Frame1 = named(new QGroupBox(this), QStringLiteral("Frame1"));
  auto* views = new QVBoxLayout(Frame1);
  const char* captions[4] = {"Actual", "Relative (per neuron)", "Relative (all weights)", "Importance (per neuron)"};
  for (int i = 0; i < 4; ++i) {
    Opt[i] = named(new QRadioButton(QString::fromLatin1(captions[i]), Frame1), QStringLiteral("Opt%1").arg(i + 1));
    views->addWidget(Opt[i]);
    // The buttons are held from 0 but the views are numbered from 1. The clicked signal comes from
    // the user only, so checking a button in code does not start Opt_Click.
    connect(Opt[i], &QRadioButton::clicked, this, [this, i] { Opt_Click(i + 1); });
  }
  Opt[0]->setChecked(true);
  top->addWidget(Frame1);

  Frame2 = named(new QGroupBox(this), QStringLiteral("Frame2"));
  auto* clicks = new QVBoxLayout(Frame2);
  optSort = named(new QRadioButton(QStringLiteral("Sort"), Frame2), QStringLiteral("optSort"));
  optPrune = named(new QRadioButton(QStringLiteral("Prune"), Frame2), QStringLiteral("optPrune"));
  clicks->addWidget(optSort);
  clicks->addWidget(optPrune);
  optSort->setChecked(true);
  top->addWidget(Frame2);

  FramePage = named(new QGroupBox(this), QStringLiteral("FramePage"));
  auto* page = new QGridLayout(FramePage);
  lblPage = named(new QLabel(QStringLiteral("pattern no."), FramePage), QStringLiteral("lblPage"));
  TxtPage = named(new QLineEdit(QStringLiteral("1"), FramePage), QStringLiteral("TxtPage"));
  UpDownPatNumber = named(new QSpinBox(FramePage), QStringLiteral("UpDownPatNumber"));
  // Used for its arrows alone: it rests at 0, and a step to 1 or -1 only tells the direction.
  // UpDownPatNumber_Change puts it back to 0.
  UpDownPatNumber->setRange(-1, 1);
  UpDownPatNumber->setValue(0);
  sldPage = named(new QSlider(Qt::Horizontal, FramePage), QStringLiteral("sldPage"));
  sldPage->setMinimum(1);
  sldPage->setTracking(false);  // moving the thumb only previews; letting go changes the pattern
  sldPage->setTickPosition(QSlider::TicksBelow);
  page->addWidget(lblPage, 0, 0);
  page->addWidget(TxtPage, 0, 1);
  page->addWidget(UpDownPatNumber, 0, 2);
  page->addWidget(sldPage, 1, 0, 1, 3);
  Label3 = named(new QLabel(QStringLiteral("Marker"), FramePage), QStringLiteral("Label3"));
  TxtMarker = named(new QLineEdit(FramePage), QStringLiteral("TxtMarker"));
  page->addWidget(Label3, 2, 0);
  page->addWidget(TxtMarker, 2, 1, 1, 2);
  top->addWidget(FramePage);

  auto* answers = new QGridLayout;
  Label1 = named(new QLabel(QStringLiteral("Model"), this), QStringLiteral("Label1"));
  lblAnswer = named(new QLabel(this), QStringLiteral("lblAnswer"));
  Label2 = named(new QLabel(QStringLiteral("Actual"), this), QStringLiteral("Label2"));
  LblActual = named(new QLabel(this), QStringLiteral("LblActual"));
  Label4 = named(new QLabel(QStringLiteral("Error"), this), QStringLiteral("Label4"));
  lblError = named(new QLabel(this), QStringLiteral("lblError"));
  answers->addWidget(Label1, 0, 0);
  answers->addWidget(lblAnswer, 0, 1);
  answers->addWidget(Label2, 1, 0);
  answers->addWidget(LblActual, 1, 1);
  answers->addWidget(Label4, 2, 0);
  answers->addWidget(lblError, 2, 1);
  top->addLayout(answers);
  top->addStretch();

  grdData = named(new FlexGrid(this), QStringLiteral("grdData"));
  const QPalette system = palette();
  grdData->setFixedBackColour(system.color(QPalette::Button));
  grdData->setFixedForeColour(system.color(QPalette::ButtonText));
  grdData->setBackColour(system.color(QPalette::Base));
  grdData->setForeColour(system.color(QPalette::Text));
  grdData->setGridLineColour(QColor(192, 192, 192));
  grdData->setBackColourBkg(kBeyond);
  layout->addWidget(grdData, 1);

  // The mouse button is dropped here, so any button sorts or prunes.
  connect(grdData, &FlexGrid::mouseDown, this, [this](Qt::MouseButton, int row, int col) { grdData_Click(row, col); });
  connect(sldPage, &QSlider::sliderMoved, this, &frmViewWeights::sldPage_Scroll);
  connect(sldPage, &QSlider::valueChanged, this, &frmViewWeights::sldPage_Change);
  connect(UpDownPatNumber, &QSpinBox::valueChanged, this, &frmViewWeights::UpDownPatNumber_Change);
  resize(900, 560);
  Form_Load();
}

// Covers a window destroyed without a close event. If the menus are already enabled again, the
// second call changes nothing.
frmViewWeights::~frmViewWeights() {
  openForms().ViewWeightsOpen = false;
  setMainMenusEnabled(true);
}

// Runs once, at the end of the constructor, and sets up what depends on the loaded data: the
// output's name in the labels and the slider's range.
void frmViewWeights::Form_Load() {
  openForms().ViewWeightsOpen = true;
  const QString output = dataSelection().OutputName;
  Label1->setText(QStringLiteral("model ") + output);
  Label2->setText(QStringLiteral("actual ") + output);
  const int32_t count = patternSet().PatternCount;
  // With fewer than ten patterns the slider is hidden; the number box and the arrows are enough.
  if (count >= 10) {
    sldPage->setVisible(true);
    sldPage->setMaximum(count);
    // Aims at about ten tick marks: 40 patterns give one every 4. Halves round to the even
    // neighbour, so 25 patterns give one every 2.
    sldPage->setTickInterval(static_cast<int>(std::nearbyint(count / 10.0)));
  } else {
    sldPage->setVisible(false);
  }
  sldPage->setMinimum(1);
  sldPage->setSingleStep(1);
  sldPage->setPageStep(5);
}

// Each showing rebuilds the view, as the network may have been trained or replaced since the last
// one.
void frmViewWeights::Form_Activate() {
  setMainMenusEnabled(false);
  RefreshWeightView();
}

// The four menus that would change the model under the open window.
void frmViewWeights::setMainMenusEnabled(bool enabled) {
  // Only a window that has disabled the menus enables them again. The hide event, the close event
  // and the destructor can therefore each call this without undoing a state set elsewhere.
  if (enabled && !menusDisabled_) return;
  menusDisabled_ = !enabled;
  if (MainWindowPort* main = mainWindowPort())
    for (const char* name : {MenuItem::Neur, MenuItem::Data, MenuItem::Classifiers, MenuItem::Copy})
      if (QAction* item = main->menuItem(QString::fromLatin1(name))) item->setEnabled(enabled);
}

// Turns the typed text into a pattern number from 1 to the pattern count: with 40 patterns, 99
// gives 40 and 0 gives 1. With no patterns it still returns 1, which is why callers compare the
// result with the count. The limits are applied to the double, before the cast, so a huge number
// cannot overflow the integer.
int32_t frmViewWeights::currentPattern() const {
  const int32_t count = patternSet().PatternCount;
  const double typed = std::nearbyint(Val(TxtPage->text()));
  return static_cast<int32_t>(std::clamp(typed, 1.0, static_cast<double>(std::max(1, count))));
}

// Searches column 0 for the input's number, since a sort may have moved the row. The bias is found
// in the same way under BiasIndex; -1 means that the grid has no such row.
int frmViewWeights::rowOfInput(int input) const {
  const QString key = QString::number(input);
  for (int r = kFixedRows; r < grdData->rows(); ++r)
    if (grdData->textMatrix(r, 0) == key) return r;
  return -1;
}

// The first hidden unit follows the bias, so it lands in column 4, right after the four fixed
// columns. With a BiasIndex of 4, unit 5 gives 5 - 4 + 3 = 4. LastHidden falls in the Constant
// column.
int frmViewWeights::colOfUnit(int unit) const { return unit - network().BiasIndex + 3; }

// Rebuilds the whole window from the current network and returns to the first view, while a sort
// chosen earlier is kept if its column still exists. The early return and the normal end must both
// give back the two busy cursors.
void frmViewWeights::RefreshWeightView() {
  WeightsPruned = false;
  keepAsked_ = false;
  MainWindowPort* main = mainWindowPort();
  if (main) main->setBusyCursor(true);
  setCursor(Qt::WaitCursor);
  // Checking the button in code sends no clicked signal, so ViewMode has to be set beside it.
  Opt[0]->setChecked(true);
  ViewMode = 1;
  const Network& n = network();
  // Nothing loaded yet: no network to lay out.
  if (n.LastHidden <= n.FirstHidden || n.WHO.ubound() < n.LastHidden || patternSet().PatternCount < 1) {
    // An empty grid also switches off the handlers: grdData_Click and patternUpdate return when
    // there are no rows below the headers.
    grdData->setRows(0);
    grdData->setCols(0);
    if (main) main->setBusyCursor(false);
    unsetCursor();
    return;
  }
  NeuronRank.assign(std::max(0, n.LastHidden - n.FirstHidden + 1), 0);
  WeightRank.assign(NeuronRank.size(), std::vector<int>(std::max(0, int(n.BiasIndex)), 0));
  // Holds back drawing until the grid is complete, as the steps below write it cell by cell.
  grdData->setRedraw(false);
  // Has to come before the cells are filled, because they show the weights as this step leaves
  // them.
  MakeOutputWeightsPositive();
  BuildWeightGrid();
  if (LastSortColumn >= grdData->cols()) LastSortColumn = SortState = 0;  // the network has fewer neurons now
  // Building the grid has wiped the header colours, so the sorted column gets its mark back;
  // ShowWeights then sorts the rows themselves.
  if (SortState != 0) {
    grdData->setCellBackColour(0, LastSortColumn, SortState == 1 ? kAscending : kDescending);
    grdData->setCellForeColour(0, LastSortColumn, kSortText);
  }
  ComputeSeenRanges();
  ShowWeights();
  // Must run before ShowPatternAnswer, which takes the input values from the cells written here.
  ShowPatternValues();
  ClearConnectionMask();
  ShowPatternAnswer();
  grdData->setRedraw(true);
  update();
  if (main) main->setBusyCursor(false);
  unsetCursor();
  QCoreApplication::processEvents();
}

// Lays out headers, keys and colours but no weights. With 3 inputs, a BiasIndex of 4 and 2 neurons
// there are 8 rows (4 headers, 3 inputs, the bias) and 8 columns (4 fixed, 2 neurons, Constant,
// Model).
void frmViewWeights::BuildWeightGrid() {
  const Network& n = network();
  const PatternSet& p = patternSet();
  const QStringList& names = dataSelection().InputNames;
  const int N = p.NumInputs, H = n.LastHidden - n.FirstHidden;
  FlexGrid& g = *grdData;
  // Dropping to nothing first keeps cells of a former network from surviving in the new grid.
  g.setRows(0);
  g.setCols(0);
  g.setRows(n.BiasIndex + 4);
  g.setCols(H + 6);
  g.setFixedRows(kFixedRows);
  g.setFixedCols(4);
  g.clearCells();
  const auto blank = [&](int r, int c) { g.setCellBackColour(r, c, kBeyond); };
  for (int r = 0; r <= 2; ++r)
    for (int c = 0; c <= 2; ++c) blank(r, c);
  blank(3, 0);
  for (int r = kFixedRows; r < g.rows(); ++r) {
    blank(r, 3);
    blank(r, H + 4);
    blank(r, H + 5);
  }
  blank(0, H + 5);
  blank(1, H + 5);
  g.setCellBackColour(2, H + 5, kWhite);
  g.setCellBackColour(3, H + 5, kWhite);
  g.setTextMatrix(0, 3, QStringLiteral("Neuron No."));
  g.setTextMatrix(1, 3, QStringLiteral("type"));
  g.setTextMatrix(2, 3, QStringLiteral("strength"));
  g.setTextMatrix(3, 3, QStringLiteral("contribution"));
  g.setTextMatrix(3, 1, QStringLiteral("Variable"));
  g.setTextMatrix(3, 2, QStringLiteral("Value"));
  for (int i = 1; i <= N; ++i) {
    // This number is the key that rowOfInput searches for, and sorting by it brings back the input
    // order.
    g.setTextMatrix(i + 3, 0, QString::number(i));
    g.setTextMatrix(i + 3, 1, i - 1 < names.size() ? names.at(i - 1) : QString());
  }
  g.setTextMatrix(N + 4, 0, QString::number(n.BiasIndex));
  g.setTextMatrix(N + 4, 1, QStringLiteral("Bias"));
  // LastHidden is left out: it is the constant, which has no type and gets its own heading below.
  // The neurons are numbered from 1 for display, whatever their index in the network.
  for (int k = 1; k <= H; ++k) {
    const int j = n.FirstHidden + k - 1;
    g.setTextMatrix(0, k + 3, QString::number(k));
    g.setTextMatrix(1, k + 3, n.IsLinear(j) != vbFalse ? QStringLiteral("Linear") : QStringLiteral("Non-Linear"));
  }
  g.setTextMatrix(0, H + 4, QStringLiteral("Constant"));
  g.setTextMatrix(2, H + 5, QStringLiteral("Model"));
}

// Colours a weight by its sign. A weight of 0, as left by pruning, is grey and empty whatever text
// was passed in.
void frmViewWeights::setWeightCell(int row, int col, double weight, const QString& text) {
  if (weight == 0) {
    grdData->setCellBackColour(row, col, kZero);
    grdData->setTextMatrix(row, col, QString());
    return;
  }
  grdData->setCellBackColour(row, col, weight > 0 ? kPositive : kNegative);
  grdData->setTextMatrix(row, col, text);
}

// Rewrites the weight cells and the strength row for the current view. The rows go back to input
// order first and are sorted again at the end, because new texts in the sorted column can mean a
// new order.
void frmViewWeights::ShowWeights() {
  UnsortRows();
  if (ViewMode == 4) {
    ShowRanks();
    ResortRows();
    grdData->widenColumnsToText();
    return;
  }
  const Network& n = network();
  const int N = patternSet().NumInputs;
  // The largest magnitudes leave out the bias weights and the constant's strength, so these can
  // show a relative value beyond 1: with input weights 2 and -4 and a bias weight of 6, the
  // results are 0.5, -1 and 1.5.
  double allLargest = 0, strengthLargest = 0;
  for (int j = n.FirstHidden; j <= n.LastHidden - 1; ++j) {
    for (int k = 1; k <= N; ++k) allLargest = std::max(allLargest, std::fabs(n.WIH(k, j)));
    strengthLargest = std::max(strengthLargest, std::fabs(n.WHO(j)));
  }
  for (int j = n.FirstHidden; j <= n.LastHidden; ++j) {
    const int col = colOfUnit(j);
    // The constant has a strength but no incoming weights, so only its cell in row 2 is written.
    if (j < n.LastHidden) {
      double largest = 0;
      for (int k = 1; k <= N; ++k) largest = std::max(largest, std::fabs(n.WIH(k, j)));
      for (int i = 1; i <= n.BiasIndex; ++i) {
        const double w = n.WIH(i, j);
        QString text;
        if (ViewMode == 1) text = FormatCellNumber(w);
        else text = relativeText(w, ViewMode == 2 ? largest : allLargest);
        // A weight that merely rounds to 0 must not look like a removed one. For a true 0 the text
        // does not matter, since setWeightCell leaves that cell empty.
        if (text == QLatin1String("0")) text = QStringLiteral("SMALL");
        setWeightCell(rowOfInput(i), col, w, text);
      }
    }
    grdData->setTextMatrix(2, col, ViewMode == 1 ? FormatCellNumber(n.WHO(j)) : relativeText(n.WHO(j), strengthLargest));
  }
  ResortRows();
  // Names, weights and answers are shown whole, whatever the view.
  grdData->widenColumnsToText();
}

// Fills the importance view: neurons are ranked by the size of their output weight, and the inputs
// of each neuron by the size of their weight, signs ignored. Strengths of 0.5, 2 and 1 give ranks
// 3, 1 and 2. Equal sizes keep their original order because the sorts are stable.
void frmViewWeights::ShowRanks() {
  const Network& n = network();
  const int N = patternSet().NumInputs;
  const int H = n.LastHidden - n.FirstHidden;
  // Guards front() and back() below, which need at least one neuron.
  if (H < 1) return;
  std::vector<int> neurons(static_cast<size_t>(H));
  std::iota(neurons.begin(), neurons.end(), int(n.FirstHidden));
  std::stable_sort(neurons.begin(), neurons.end(),
                   [&](int a, int b) { return std::fabs(n.WHO(a)) > std::fabs(n.WHO(b)); });
  NeuronRank.assign(static_cast<size_t>(H + 1), 0);
  // The sorted list says which unit stands at a place; this turns it round, so that a unit's
  // offset from FirstHidden gives its place, counted from 1.
  for (int r = 0; r < H; ++r) NeuronRank[size_t(neurons[size_t(r)] - n.FirstHidden)] = r + 1;
  WeightRank.assign(static_cast<size_t>(H + 1), std::vector<int>(size_t(std::max(0, N)), 0));
  for (int j = n.FirstHidden; j <= n.LastHidden - 1; ++j) {
    std::vector<int> inputs(static_cast<size_t>(N));
    std::iota(inputs.begin(), inputs.end(), 1);
    std::stable_sort(inputs.begin(), inputs.end(),
                     [&](int a, int b) { return std::fabs(n.WIH(a, j)) > std::fabs(n.WIH(b, j)); });
    for (int r = 0; r < N; ++r) WeightRank[size_t(j - n.FirstHidden)][size_t(inputs[size_t(r)] - 1)] = r + 1;
    grdData->setTextMatrix(2, colOfUnit(j),
                           QStringLiteral("%1 of %2").arg(NeuronRank[size_t(j - n.FirstHidden)]).arg(H));
  }
  const int top = neurons.front(), last = neurons.back();
  int live = 0;
  // Zero weights sort to the end, so in the weakest neuron the rank equal to this count belongs to
  // its smallest weight that is not 0.
  for (int k = 1; k <= N; ++k) live += n.WIH(k, last) != 0 ? 1 : 0;
  for (int j = n.FirstHidden; j <= n.LastHidden - 1; ++j) {
    for (int i = 1; i <= n.BiasIndex; ++i) {
      const int row = rowOfInput(i);
      const double w = n.WIH(i, j);
      // The bias takes no part in the ranking and has no entry in WeightRank, so it is shown grey
      // like a removed weight.
      if (w == 0 || i == n.BiasIndex) {
        setWeightCell(row, colOfUnit(j), 0.0, QString());
        continue;
      }
      const int rank = WeightRank[size_t(j - n.FirstHidden)][size_t(i - 1)];
      QString text = QString::number(rank);
      // Best is the strongest input of the strongest neuron, worst the weakest remaining input of
      // the weakest neuron. If a single neuron has a single weight left, both hold and best wins.
      if (rank == 1 && j == top) text = QStringLiteral("0BEST");
      else if (rank == live && j == last) text = QStringLiteral("999WORST");
      setWeightCell(row, colOfUnit(j), w, text);
    }
  }
}

void frmViewWeights::ShowPatternValues() {
  const PatternSet& p = patternSet();
  const int32_t pattern = currentPattern();
  // True only when there are no patterns, as currentPattern then still returns 1.
  if (pattern > p.PatternCount) return;
  // The values of an excluded pattern stand on green.
  const QColor back = p.IsExcluded(pattern) != vbFalse ? kExcludedValue : kWhite;
  for (int i = 1; i <= p.NumInputs; ++i) {
    const int row = rowOfInput(i);
    grdData->setTextMatrix(row, 2, PatternValueText(pattern, i));
    grdData->setCellBackColour(row, 2, back);
  }
  // The bias feeds a constant 1 into the neurons, whichever pattern is shown.
  grdData->setTextMatrix(rowOfInput(p.BiasIndex), 2, QStringLiteral("1"));
  grdData->widenColumnsToText();
}

// Works from the values displayed in column 2, not from the pattern set, so ShowPatternValues must
// have run for the same pattern. Contributions go into row 3, one for each neuron and one for the
// constant, and the model's value into the column after them.
void frmViewWeights::ShowPatternAnswer() {
  const PatternSet& p = patternSet();
  const Network& n = network();
  const int32_t pattern = currentPattern();
  if (pattern > p.PatternCount) return;
  QStringList values;
  for (int i = 1; i <= p.NumInputs; ++i) values << grdData->textMatrix(rowOfInput(i), 2);
  const PatternAnswer a = ComputePatternAnswer(pattern, values);
  for (int j = n.FirstHidden; j <= n.LastHidden; ++j)
    grdData->setTextMatrix(3, colOfUnit(j), a.contributions.value(j - n.FirstHidden));
  grdData->setTextMatrix(3, colOfUnit(n.LastHidden) + 1, a.model);
  grdData->widenColumnsToText();
  lblAnswer->setText(a.answer);
  LblActual->setText(a.actual);
  lblError->setText(a.error);
}

void frmViewWeights::Opt_Click(int view) {
  ViewMode = view;
  // Lets the method be called from code too: the button then follows the view, without a second
  // click signal.
  if (!Opt[view - 1]->isChecked()) Opt[view - 1]->setChecked(true);
  grdData->setRedraw(false);
  ShowWeights();
  grdData->setRedraw(true);
}

// Puts the rows in input order by the numbers in column 0. SortState and LastSortColumn stay as
// they are, so that ResortRows can restore the user's order.
void frmViewWeights::UnsortRows() {
  if (SortState != 0) grdData->sortRows(0, FlexGrid::Ascending);
}

void frmViewWeights::ResortRows() {
  if (SortState != 0)
    grdData->sortRows(LastSortColumn, SortState == 1 ? FlexGrid::Ascending : FlexGrid::Descending);
}

// Repeated clicks on one column go from ascending to descending and back to the input order; a
// different column always starts ascending. SortState holds 1, 2 and 0 for these.
void frmViewWeights::SortGridByColumn(int col) {
  FlexGrid& g = *grdData;
  g.setRedraw(false);
  const auto plainHeader = [&](int c) {
    // Columns 0..3 carry no sort colours to give back.
    if (c < 4 || c >= g.cols()) return;
    g.setCellBackColour(0, c, g.fixedBackColour());
    g.setCellForeColour(0, c, g.fixedForeColour());
  };
  const auto ascending = [&] {
    g.sortRows(col, FlexGrid::Ascending);
    g.setCellBackColour(0, col, kAscending);
    g.setCellForeColour(0, col, kSortText);
    SortState = 1;
  };
  if (col != LastSortColumn) {
    ascending();
    // Needs the former column, so LastSortColumn is replaced only at the end of the method.
    plainHeader(LastSortColumn);
  } else if (SortState == 0) {
    ascending();
  } else if (SortState == 1) {
    g.sortRows(col, FlexGrid::Descending);
    g.setCellBackColour(0, col, kDescending);
    g.setCellForeColour(0, col, kSortText);
    SortState = 2;
  } else {
    g.sortRows(0, FlexGrid::Ascending);
    plainHeader(col);
    SortState = 0;
  }
  LastSortColumn = col;
  g.setRedraw(true);
}

// In sort mode a click anywhere in a neuron's column, or one to its right, sorts by it. In prune
// mode a click on a weight removes it, and a second click on the empty cell puts the value back.
void frmViewWeights::grdData_Click(int row, int col) {
  if (grdData->rows() <= kFixedRows) return;
  if (optSort->isChecked()) {
    if (col > 3) SortGridByColumn(col);
    return;
  }
  Network& n = network();
  // The reverse of colOfUnit: with a BiasIndex of 4, column 5 gives unit 6. The row is used only
  // for the range check, because in a sorted grid it does not tell the input.
  const int j = col - 3 + n.BiasIndex, r = row - 3;
  if (j < n.FirstHidden || j > n.LastHidden - 1 || r < 1 || r > n.BiasIndex) return;
  // Must be read before UnsortRows below moves the rows.
  const int i = grdData->textMatrix(row, 0).toInt();
  if (i < 1 || i > n.BiasIndex) return;
  BeepIfEnabled();
  setCursor(Qt::WaitCursor);
  QCoreApplication::processEvents();
  grdData->setRedraw(false);
  UnsortRows();
  // A weight of 0 with a value in WeightMask has been pruned here, and that value is what it gets
  // back.
  if (n.WIH(i, j) == 0 && n.WeightMask(i, j) != 0) {
    n.WIH(i, j) = n.WeightMask(i, j);
    appState().ModelChanged = true;  // a changed network is asked about before it is lost
    ShowWeights();
    ResortRows();
    grdData->setRedraw(true);
    ShowPatternAnswer();
    unsetCursor();
    return;
  }
  // Counts the inputs still connected to the neuron, without the bias. The last of them cannot be
  // removed here, while the bias weight can go at any time.
  int live = 0;
  for (int k = 1; k <= patternSet().NumInputs; ++k) live += n.WIH(k, j) != 0 ? 1 : 0;
  if (live <= 1 && i != n.BiasIndex) {
    BeepIfEnabled();
    MsgBox(QStringLiteral("To completely remove the neuron you must left mouse click the top weight in the 'wts' plot "
                          "under 'train'"),
           vbOKOnly);
  } else {
    // The value has to be saved before it is set to 0, or a second click could not restore it.
    n.WeightMask(i, j) = n.WIH(i, j);
    n.WIH(i, j) = 0;
    appState().ModelChanged = true;
    // A further prune makes the question in AskKeepAsBest due again, even if it was answered
    // before.
    keepAsked_ = false;
    ShowWeights();
    ShowPatternAnswer();
  }
  ResortRows();
  grdData->setRedraw(true);
  unsetCursor();
  update();
  WeightsPruned = true;
}

// Previews the pattern number and its marker while the thumb moves. The grid waits for the
// release, when sldPage_Change does the full update.
void frmViewWeights::sldPage_Scroll(int value) {
  TxtPage->setText(QString::number(value));
  const PatternSet& p = patternSet();
  if (value >= 1 && value <= p.PatternCount) TxtMarker->setText(p.MarkerLabelText(value));
}

void frmViewWeights::sldPage_Change(int value) {
  TxtPage->setText(QString::number(value));
  patternUpdate();
}

void frmViewWeights::UpDownPatNumber_Change(int value) {
  // This is the reset at the end of the method coming back as a change of its own.
  if (value == 0) return;
  const int32_t p = currentPattern();
  // At the first or last pattern the number stays where it is; it does not wrap round.
  int32_t next = p;
  if (value >= 1 && p < patternSet().PatternCount) next = p + 1;
  else if (value <= -1 && p > 1) next = p - 1;
  if (next != p) {
    TxtPage->setText(QString::number(next));
    const QSignalBlocker quiet(sldPage);  // the slider follows; its own change would redo the update
    sldPage->setValue(next);
  }
  patternUpdate();
  // Without this the box would stay at its limit, and another step in the same direction would
  // send no signal.
  UpDownPatNumber->setValue(0);
}

// Shows the pattern named in the text box, after the slider or the arrows have set it. The values
// are written before the answer is computed from them. Weights do not depend on the pattern, so
// they are left alone.
void frmViewWeights::patternUpdate() {
  const PatternSet& p = patternSet();
  if (grdData->rows() <= kFixedRows) return;
  const int32_t pattern = currentPattern();
  // A number typed beyond the patterns shows the pattern it stands for.
  if (TxtPage->text() != QString::number(pattern)) TxtPage->setText(QString::number(pattern));
  if (pattern <= p.PatternCount) TxtMarker->setText(p.MarkerLabelText(pattern));
  grdData->setRedraw(false);
  UnsortRows();
  ShowPatternValues();
  ResortRows();
  ShowPatternAnswer();
  grdData->setRedraw(true);
}

// Asks at most once for the prunes made so far. Hiding, closing and losing the activation can
// follow each other closely, and each of them ends up here.
void frmViewWeights::AskKeepAsBest() {
  if (!WeightsPruned || keepAsked_) return;
  // Set before the message box opens, since the box itself can trigger the events that call this
  // method.
  keepAsked_ = true;
  if (MsgBox(QStringLiteral("Do you want the pruned network to be set as the best weights so far?"), vbYesNo) != vbYes)
    return;
  Network& n = network();
  // On Yes, the current weights with their pruned zeros become the best training weights.
  weight_holder(n.WIH, n.WHO, n.BestTrainWIH, n.BestTrainWHO, n.FirstHidden, n.LastHidden, n.BiasIndex);
}

void frmViewWeights::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  Form_Activate();
}

// Also covers hiding without closing. In that case ViewWeightsOpen stays set; only closing or
// destroying the window clears it.
void frmViewWeights::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  AskKeepAsBest();
  setMainMenusEnabled(true);
}

// The window closes whatever the answer is. The hide event that follows asks nothing more, because
// keepAsked_ is set by then.
void frmViewWeights::closeEvent(QCloseEvent* event) {
  AskKeepAsBest();
  openForms().ViewWeightsOpen = false;
  setMainMenusEnabled(true);
  event->accept();
}

// Switching to another window while this one stays visible counts as leaving it, so the question
// about the pruned network comes up then too.
void frmViewWeights::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // A message box of the viewer's own takes the activation without the viewer being left.
  if (event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow() &&
      !QApplication::activeModalWidget())
    AskKeepAsBest();
}
