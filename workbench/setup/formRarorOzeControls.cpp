// The workbench window's controls: the top strip, the five pages of the main tabs with the
// results tabs inside the last, and the status bar; where each control is made, named and
// placed in twips, and what its events call.
#include "workbench/setup/formRarorOze.h"
#include "workbench/setup/formRarorOzeControls.h"
#include "workbench/setup/formRarorOzeInternal.h"

#include "platform/FitToText.h"
#include "platform/Grid.h"
#include "platform/PictureBox.h"
#include "platform/RichText.h"
#include "platform/Twips.h"
#include "workbench/codegen/CodePage.h"
#include "workbench/results/ResultsPage.h"
#include "workbench/results/RunReports.h"
#include "workbench/setup/SubPopFilterForm.h"
#include "workbench/setup/WindowLayout.h"
#include "workbench/setup/formRarorOzeTabPages.h"
#include "workbench/setup/WorkbenchParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>

using namespace workbench_window;

namespace {


// T needs a constructor that takes the parent alone. The parent owns the new widget and deletes
// it, so callers never delete what they get back. The object name matters as much as the pointer:
// several controls below are kept in no field and are found by name.
template <typename T>
T* make(QWidget* parent, const QString& name, int left, int top, int width, int height) {
  auto* w = new T(parent);
  w->setObjectName(name);
  // Left and top count from the parent's corner, not the window's. A control inside a frame is
  // placed in that frame's own twips, and moves with it when the frame moves.
  w->setGeometry(twipsRect(left, top, width, height));
  return w;
}

// The returned box is passed on as the parent of the controls inside it. Hiding or disabling it
// then does the same to all of them.
QGroupBox* frame(QWidget* parent, const QString& name, const QString& caption, int left, int top, int width,
                 int height) {
  auto* f = make<QGroupBox>(parent, name, left, top, width, height);
  f->setTitle(caption);
  return f;
}

// The default height of 255 twips is one line of text, 17 pixels at 96 dots per inch, where a
// pixel is 15 twips. Captions that wrap need their own height.
QLabel* label(QWidget* parent, const QString& name, const QString& caption, int left, int top, int width,
              int height = 255) {
  auto* l = make<QLabel>(parent, name, left, top, width, height);
  l->setText(caption);
  return l;
}

QCheckBox* check(QWidget* parent, const QString& name, const QString& caption, int left, int top, int width,
                 int height = 255) {
  auto* c = make<QCheckBox>(parent, name, left, top, width, height);
  c->setText(caption);
  return c;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& caption, int left, int top, int width,
                    int height) {
  auto* b = make<QPushButton>(parent, name, left, top, width, height);
  b->setText(caption);
  return b;
}

// The text is set while the control is being built, before connectHandlers runs, so the starting
// value does not set off a change handler.
QLineEdit* textBox(QWidget* parent, const QString& name, const QString& text, int left, int top, int width,
                   int height = 285) {
  auto* t = make<QLineEdit>(parent, name, left, top, width, height);
  t->setText(text);
  return t;
}

// Qt makes radio buttons with the same parent exclude each other, so the parent passed here
// decides the group. Two sets of choices on one page need a frame each, or picking from one set
// would clear the other.
QRadioButton* option(QWidget* parent, const QString& name, const QString& caption, int left, int top, int width) {
  auto* o = make<QRadioButton>(parent, name, left, top, width, 255);
  o->setText(caption);
  return o;
}

// A one-cell grid whose cell (1, 1) holds the value.
Grid* cellGrid(QWidget* parent, const QString& name, int left, int top) {
  // The size is fixed here, and a caller that wants a smaller cell has to resize the result, as
  // the odds count on the Probabilities page does.
  auto* g = make<Grid>(parent, name, left, top, 975, 315);
  g->setMaxCols(1);
  g->setMaxRows(1);
  g->horizontalHeader()->hide();
  g->verticalHeader()->hide();
  // The single column and the single row are both stretched over the whole control. The cell then
  // fills it exactly and the scroll bars can be switched off without cutting anything away.
  g->horizontalHeader()->setStretchLastSection(true);
  g->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  return g;
}
}  // namespace

// The one door to the window's private controls.
struct ClassifierWindowAccess {
  // The return is a conversion from the window to its controls base, which compiles only where
  // that base is accessible. It gives back the same object under another type, so a change made
  // through the reference is a change to the window.
  static ClassifierControls& of(formRarorOze& w) { return w; }
  static const ClassifierControls& of(const formRarorOze& w) { return w; }
};

// Code outside the class, such as WorkbenchParts::IncludedInputCount, reaches the controls through
// these two functions. The const form keeps a caller with a read-only window from replacing its
// control pointers.
ClassifierControls& controls(formRarorOze& w) { return ClassifierWindowAccess::of(w); }
const ClassifierControls& controls(const formRarorOze& w) { return ClassifierWindowAccess::of(w); }

// Order matters here. The tab pages must exist before their builders ask for them, because
// widget() returns null for an index not yet added. The text fitting comes last so that it sees
// every control made above it. connectHandlers uses the pointers set here, so it can only run
// after this method.
void formRarorOze::buildControls() {
  buildTopStrip();
  SSTab1 = make<TabPages>(this, QStringLiteral("SSTab1"), 240, 960, 10335, 5655);
  const char* pages[] = {" Inputs ", " Categorical ", "Options", "Calibration", " Results "};
  for (const char* caption : pages) {
    auto* page = new QWidget;
    // count() is read before the page is added, so the names run from SSTab1_page_0 to
    // SSTab1_page_4 and match the tab index. The page starts without a parent; addTab takes
    // ownership of it.
    page->setObjectName(QStringLiteral("SSTab1_page_%1").arg(SSTab1->count()));
    SSTab1->addTab(page, QString::fromLatin1(caption));
  }
  // The page constants must follow the order of the captions above. A caption added or moved
  // without its constant puts controls on the wrong page.
  buildInputsPage(SSTab1->widget(kInputsPage));
  buildCategoricalPage(SSTab1->widget(kCategoricalPage));
  buildOptionsPage(SSTab1->widget(kOptionsPage));
  buildCalibrationPage(SSTab1->widget(kCalibrationPage));
  buildResultsPage(SSTab1->widget(kResultsPage));
  buildStatusBar();
  // The twips of the layout suit another platform's fonts.
  keepTextsFitted(this);
}

void formRarorOze::buildTopStrip() {
  // Compute, the sort choices and the selection buttons are children of this frame, so disabling
  // it greys them all out in one step. Exit has the window itself as parent and stays usable
  // meanwhile.
  FrameDisable = frame(this, QStringLiteral("FrameDisable"), QString(), 120, 0, 7095, 855);
  cmdGo = button(FrameDisable, QStringLiteral("cmdGo"), QStringLiteral("Compute"), 120, 180, 1215, 555);
  auto* sortFrame = frame(FrameDisable, QStringLiteral("frameSort"), QStringLiteral("Sort Order"), 1440, 60, 3255, 735);
  // "Selected" (3) and "Distinct" (4) sit on the Categorical page.
  const struct { int index; const char* caption; int left; int top; } sorts[] = {
      {0, "A - Z", 120, 210}, {1, "Z - A", 1680, 210}, {2, "Default", 120, 465}, {5, "Missing", 1680, 465}};
  // The array slot is the sort number and not the position in this list: "Missing" is fourth here
  // but fills slot 5. connectHandlers passes the slot number to SortInputGrids, so renumbering a
  // choice changes which sort it asks for.
  for (const auto& o : sorts) {
    optSort[o.index] = option(sortFrame, QStringLiteral("optSort_%1").arg(o.index), QString::fromLatin1(o.caption),
                              o.left, o.top, 1455);
    // The two rows start at 210 and 465, 255 twips apart. A height of 240 instead of the usual 255
    // leaves a gap of 15 between them.
    optSort[o.index]->resize(optSort[o.index]->width(), twipsToPixelsY(240));
  }
  cmdSaveSelections = button(FrameDisable, QStringLiteral("cmdSaveSelections"), QStringLiteral("Save Selections"), 4800,
                             120, 2175, 315);
  cmdLoadSelections = button(FrameDisable, QStringLiteral("cmdLoadSelections"), QStringLiteral("Load Selections"), 4800,
                             480, 2175, 315);
  cmdSaveSelections->setToolTip(QStringLiteral(" Remember these selections"));
  cmdLoadSelections->setToolTip(QStringLiteral(" Load some previously saved selections"));
  cmdOK = button(this, QStringLiteral("cmdOK"), QStringLiteral("Exit"), 7320, 120, 855, 615);

  chkMinimumFileNameLength = check(this, QStringLiteral("chkMinimumFileNameLength"),
                                   QStringLiteral("Mininimum generated  field name length"), 8400, 120, 1935, 495);
  // This frame covers the same place as the field name check box. It is made later, so it is
  // stacked above, and the check box lies beneath it while both are shown.
  frameProgress = frame(this, QStringLiteral("frameProgress"), QStringLiteral("Progress"), 8400, 0, 2295, 735);
  // The counter stands beside its bar, not over it, so neither hides the other.
  ProgressBar1 = make<QProgressBar>(frameProgress, QStringLiteral("ProgressBar1"), 120, 360, 1215, 255);
  // The bar counts in percent. Its own text is off because txtProgress, which begins 60 twips
  // after the bar ends at 1335, shows the progress in words or numbers.
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  ProgressBar1->setTextVisible(false);
  txtProgress = textBox(frameProgress, QStringLiteral("txtProgress"), QStringLiteral("Text1"), 1395, 360, 780, 255);
}

void formRarorOze::buildInputsPage(QWidget* page) {
  // This label and the next start empty in the same rectangle. With text in both, one has to be
  // moved or they print over each other.
  lblInputs = label(page, QStringLiteral("lblInputs"), QString(), 360, 120, 9495);
  // The records every build of this window leaves out, where the inputs are chosen.
  lblRecordsLeftOut = label(page, QStringLiteral("lblRecordsLeftOut"), QString(), 360, 120, 9495);
  vaSpreadExcluded = make<Grid>(page, QStringLiteral("vaSpreadExcluded"), 360, 720, 3615, 1455);
  vaSpreadInclude = make<Grid>(page, QStringLiteral("vaSpreadInclude"), 5520, 720, 4335, 1695);
  label(page, QStringLiteral("lblExcluded"), QStringLiteral("Excluded"), 360, 420, 1815);
  label(page, QStringLiteral("lblIncluded"), QStringLiteral("Included"), 5520, 420, 1815);
  lblExcludeCount = label(page, QStringLiteral("lblExcludeCount"), QString(), 2280, 420, 1695);
  lblIncludeCount = label(page, QStringLiteral("lblIncludeCount"), QString(), 8160, 420, 1695);
  // Right alignment sets each count flush with the right edge of its grid: 2280 + 1695 and 360 +
  // 3615 both give 3975, and on the other side both sums give 9855. Change a grid's width and its
  // label's place has to follow.
  for (QLabel* count : {lblExcludeCount, lblIncludeCount}) count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // The two buttons stand in the gap between the grids, from 3975 to 5520, with 225 twips free on
  // each side. The arrows point the way the rows go: >> into the included grid on the right, <<
  // back out of it.
  cmdAdd = button(page, QStringLiteral("cmdAdd"), QStringLiteral(">>"), 4200, 1080, 1095, 375);
  cmdRemove = button(page, QStringLiteral("cmdRemove"), QStringLiteral("<<"), 4200, 1560, 1095, 375);
}

void formRarorOze::buildCategoricalPage(QWidget* page) {
  auto* coding = frame(page, QStringLiteral("frameCatCode"), QStringLiteral("Binary Encoding"), 240, 60, 2175, 735);
  optCoding[0] = option(coding, QStringLiteral("optCoding_0"), QStringLiteral("0 , 1"), 120, 360, 900);
  optCoding[1] = option(coding, QStringLiteral("optCoding_1"), QStringLiteral("-1 , 1"), 1080, 360, 975);
  // setChecked does not emit clicked, so choosing a default in code does not run optCoding_Click.
  // The other defaults set on radio buttons below behave the same way.
  optCoding[0]->setChecked(true);
  auto* distinct = frame(page, QStringLiteral("frameDistinctFilter"), QStringLiteral("Distinct Filter"), 2520, 60, 2415,
                         735);
  label(distinct, QStringLiteral("lblDistinctLimit"), QStringLiteral("Distinct Value Filter"), 120, 360, 1575);
  txtDistinctLimit = textBox(distinct, QStringLiteral("txtDistinctLimit"), QStringLiteral("30"), 1710, 330, 420);
  // The spinner starts at 2130, exactly where the text box ends (1710 + 420), so the two read as
  // one control. Its value is copied into the box by a handler in connectHandlers, and the same
  // pairing is used for the percentages, the gini step and the keep counts.
  UpDownDistinctLimit = make<QSpinBox>(distinct, QStringLiteral("UpDownDistinctLimit"), 2130, 330, 255, 285);
  UpDownDistinctLimit->setRange(2, 30);
  auto* sortFrame = frame(page, QStringLiteral("frameSortCategorical"), QStringLiteral("Sort Order"), 5040, 0, 1575, 795);
  // Slots 3 and 4 complete the optSort array begun in the top strip. They sit in another frame, so
  // Qt treats them as a group apart from the other four.
  optSort[3] = option(sortFrame, QStringLiteral("optSort_3"), QStringLiteral("Selected"), 120, 240, 1335);
  optSort[4] = option(sortFrame, QStringLiteral("optSort_4"), QStringLiteral("Distinct"), 120, 480, 1335);
  cmdSelectNone = button(page, QStringLiteral("cmdSelectNone"), QStringLiteral("None"), 6720, 120, 555, 315);
  cmdSelectAll = button(page, QStringLiteral("cmdSelectAll"), QStringLiteral("All"), 6720, 480, 555, 315);
  cmdWiden = button(page, QStringLiteral("cmdWiden"), QStringLiteral(">|"), 7320, 480, 495, 375);
  cmdCopyCatDist = button(page, QStringLiteral("cmdCopyCatDist"), QStringLiteral("Copy"), 7920, 480, 855, 375);
  lblCategorical = label(page, QStringLiteral("lblCategorical"), QString(), 240, 795, 9855, 165);
  vaSpreadCategorical = make<Grid>(page, QStringLiteral("vaSpreadCategorical"), 240, 960, 6495, 2055);
  vaSpreadMarkerValues = make<Grid>(page, QStringLiteral("vaSpreadMarkerValues"), 6960, 960, 3135, 1695);
  // The marker grid and its Copy button start hidden together, since the button copies that grid
  // and has nothing to offer without it.
  vaSpreadMarkerValues->hide();
  cmdCopyCatDist->hide();
  // Several variables move at once; a click selects the whole row.
  for (Grid* g : {vaSpreadInclude, vaSpreadExcluded, vaSpreadCategorical}) {
    // Extended selection allows ranges and scattered rows with Shift and Ctrl. Selecting by row
    // means that a click in one cell marks the whole variable, which is the unit that
    // MoveSelectedRows is asked to move.
    g->setSelectionMode(QAbstractItemView::ExtendedSelection);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->verticalHeader()->hide();
  }
}

void formRarorOze::buildOptionsPage(QWidget* page) {
  cmbAlgorithm = make<QComboBox>(page, QStringLiteral("cmbAlgorithm"), 120, 120, 2535, 315);
  cmdAbout = button(page, QStringLiteral("cmdAbout"), QStringLiteral("About"), 2760, 120, 855, 315);

  // Several controls in this frame share the same room and are alternatives to each other, so a
  // change to one position has to be checked against the others. The frame also clips its
  // children: at 2655 twips high it cuts off what lies further down.
  auto* f = frameMaxLogisticIterations =
      frame(page, QStringLiteral("frameMaxLogisticIterations"), QStringLiteral("Options"), 120, 480, 5400, 2655);
  cmbWhichLogisticAlgorithm = make<QComboBox>(f, QStringLiteral("cmbWhichLogisticAlgorithm"), 120, 240, 2535, 315);
  cmbWhichLogisticAlgorithm->setEditable(false);
  // Qt shows the placeholder only while no item is current, so it disappears as soon as an
  // algorithm is chosen.
  cmbWhichLogisticAlgorithm->setPlaceholderText(QStringLiteral("logistic algorithm"));
  lblMaxIterations = label(f, QStringLiteral("lblMaxIterations"), QStringLiteral("Maximum Iterations"), 120, 660, 1560);
  vaSpreadMaxLogIter = cellGrid(f, QStringLiteral("vaSpreadMaxLogIter"), 1680, 600);
  lblNumNeurons = label(f, QStringLiteral("lblNumNeurons"), QStringLiteral("Neurons"), 120, 1020, 1500);
  vaSpreadNumNeurons = cellGrid(f, QStringLiteral("vaSpreadNumNeurons"), 1680, 960);
  lblVarRemoval = label(f, QStringLiteral("lblVarRemoval"), QStringLiteral("Remove per Pass"), 120, 1440, 1560);
  vaSpreadVarRemoval = cellGrid(f, QStringLiteral("vaSpreadVarRemoval"), 1680, 1380);
  lblGiniIncrease = label(f, QStringLiteral("lblGiniIncrease"), QStringLiteral("Minimum gini increase"), 120, 1830, 1300);
  // The threshold is kept in two boxes at the same place. This one holds the whole number that the
  // spinner writes, and txtginidecrease1 holds the scaled figure the user sees. The starting pair
  // is 1 and 0.001. A change here runs ScaleGiniThreshold, so the whole number is the one to set.
  txtGiniDecrease = textBox(f, QStringLiteral("txtGiniDecrease"), QStringLiteral("1"), 1440, 1800, 615);
  txtginidecrease1 = textBox(f, QStringLiteral("txtginidecrease1"), QStringLiteral("0.001"), 1440, 1800, 615);
  UpDownGiniDecrease = make<QSpinBox>(f, QStringLiteral("UpDownGiniDecrease"), 2040, 1800, 255, 285);
  UpDownGiniDecrease->setRange(1, 1000);
  UpDownGiniDecrease->setValue(1);
  txtGiniDecrease->lower();  // lies under the scaled threshold
  chkManualPSpline = check(f, QStringLiteral("chkManualPSpline"), QStringLiteral("Interactive Builder"), 2880, 240, 2400);
  chkAddAll = check(f, QStringLiteral("chkAddAll"), QStringLiteral("Auto Build"), 2880, 600, 2400);
  chkAutoBins = check(f, QStringLiteral("chkAutoBins"), QStringLiteral("Auto Binner"), 2880, 960, 2400);
  chkMinimiseRMS = check(f, QStringLiteral("chkMinimiseRMS"), QStringLiteral("Early Stopping"), 2880, 1320, 2400);
  lblLearningRate = label(f, QStringLiteral("lblLearningRate"), QStringLiteral("Learning Rate"), 2880, 1710, 1215);
  txtLearningRate = textBox(f, QStringLiteral("txtLearningRate"), QStringLiteral("0.07"), 4200, 1680, 855);
  chkBuildEnsemble = check(f, QStringLiteral("chkBuildEnsemble"), QStringLiteral("Build Ensemble"), 2880, 2160, 2400);
  // The ensemble's own options, below its check box in the frame's tall form.
  label(f, QStringLiteral("lblEnsembleModels"), QStringLiteral("Models in Ensemble"), 2880, 2550, 1500);
  // The grid is kept in no field, and its starting value of 10 models is written straight into
  // cell (1, 1). Code that needs it later can find it by its object name, so the name must not
  // change on its own. The same goes for the two text boxes below.
  cellGrid(f, QStringLiteral("vaNumberEnsembleModels"), 4440, 2520)->setText(1, 1, QStringLiteral("10"));
  label(f, QStringLiteral("lblEnsembleTableName"), QStringLiteral("Ensemble Table Name"), 120, 2910, 1700);
  // With its top at 2880 this box lies wholly below the frame's starting height of 2655, so it
  // cannot be seen until the frame is made taller.
  textBox(f, QStringLiteral("txtEnsembleTableName"), QStringLiteral("Ensemble"), 1860, 2880, 1000);
  label(f, QStringLiteral("lblPrimaryKey"), QStringLiteral("Primary Key for merge"), 2880, 2910, 1600);
  textBox(f, QStringLiteral("txtPrimaryKey"), QStringLiteral("PK"), 4440, 2880, 615);
  // This frame starts at the same height as the gini row and covers its label and boxes, so only
  // one of the two can be read at a time.
  frameTreeSpeed = frame(f, QStringLiteral("frameTreeSpeed"), QString(), 120, 1800, 2535, 795);
  const char* speeds[] = {"Slow && Accurate", "Medium", "Quick && Dirty"};
  // The buttons are 220 twips apart, with tops at 120, 340 and 560. The index is the speed, from 0
  // for the slowest to 2 for the quickest, and the middle one is the default.
  for (int i = 0; i < 3; ++i) {
    // Qt, like the design, shows a doubled ampersand as one.
    optTreeSpeed[i] = option(frameTreeSpeed, QStringLiteral("optTreeSpeed_%1").arg(i), QString::fromLatin1(speeds[i]),
                             120, 120 + i * 220, 2295);
  }
  optTreeSpeed[1]->setChecked(true);
  // The label stands where the logistic algorithm box stands, at 120, 240, so it is meant for a
  // state in which that box is out of the way.
  lblSeperateTab = label(f, QStringLiteral("lblSeperateTab"), QStringLiteral("see custom tab"), 120, 240, 2535);

  txtModelProgressReport = make<QTextEdit>(page, QStringLiteral("txtModelProgressReport"), 120, 3240, 5400, 1800);
  // The user cannot type here, but text set by code still emits textChanged. connectHandlers uses
  // that to scroll the report each time it changes.
  txtModelProgressReport->setReadOnly(true);

  frameRandom = frame(page, QStringLiteral("frameRandom"), QStringLiteral("Validation Set"), 5640, 120, 4455, 1935);
  label(frameRandom, QStringLiteral("lblRand_0"), QStringLiteral("Randomly select"), 120, 330, 1380);
  txtTestPercent = textBox(frameRandom, QStringLiteral("txtTestPercent"), QStringLiteral("0"), 1500, 300, 615);
  UpDownRandomPercent = make<QSpinBox>(frameRandom, QStringLiteral("UpDownRandomPercent"), 2115, 300, 255, 285);
  // The upper end is 99 and not 100, so the spinner cannot send every pattern to the validation
  // set and leave none to train on.
  UpDownRandomPercent->setRange(0, 99);
  label(frameRandom, QStringLiteral("lblPercent"), QStringLiteral("%"), 2400, 330, 255);
  label(frameRandom, QStringLiteral("lblRand_1"), QStringLiteral("of patterns as an independent validation set"), 120,
        720, 4215);
  chkUseSubPopAsTest = check(frameRandom, QStringLiteral("chkUseSubPopAsTest"),
                             QStringLiteral("Use sub pop as validation set"), 120, 1200, 4215);

  frameImportance = frame(page, QStringLiteral("frameImportance"), QStringLiteral("Importance"), 5640, 2160, 2055, 615);
  chkCalculateVariableImportance =
      check(frameImportance, QStringLiteral("chkCalculateVariableImportance"), QStringLiteral("Calculate"), 120, 300, 1815);
  // An ensemble hides the importance frame: its own frame takes that room too, the width of
  // the validation frame above it, so its line of text shows whole.
  frameEnsembleSampVars =
      frame(page, QStringLiteral("frameEnsembleSampVars"), QStringLiteral("Random Variables"), 5640, 2160, 4455, 615);
  label(frameEnsembleSampVars, QStringLiteral("lblEnsembleVars_0"), QStringLiteral("Randomly select"), 60, 210, 1380, 195);
  txtVariablePercent = textBox(frameEnsembleSampVars, QStringLiteral("txtVariablePercent"), QStringLiteral("0"), 1500, 180,
                               615, 240);
  UpDownEnsembleVaruiables =
      make<QSpinBox>(frameEnsembleSampVars, QStringLiteral("UpDownEnsembleVaruiables"), 2115, 180, 255, 240);
  // As with the validation share, stopping at 99 keeps the spinner from asking for all the
  // variables to be removed.
  UpDownEnsembleVaruiables->setRange(0, 99);
  // The box holds a share of the variables, as the validation set's holds one of the records.
  label(frameEnsembleSampVars, QStringLiteral("lblEnsembleVarsPercent"), QStringLiteral("%"), 2400, 210, 255, 195);
  label(frameEnsembleSampVars, QStringLiteral("lblEnsembleVars_1"),
        QStringLiteral("of variables to initially remove in each model"), 60, 420, 4335, 180);
  frameSubPop = frame(page, QStringLiteral("frameSubPop"), QStringLiteral("Sub Population"), 5640, 2880, 4455, 2700);
  // The host has to exist before the form, which is handed a reference to it in its constructor.
  // Making the form first would dereference an empty pointer.
  subPopHost_ = makeSubPopHost();
  subPopForm_ = new SubPopFilterForm(frameSubPop, SubPopFilterForm::Kind::Workbench, *subPopHost_);
  subPopForm_->keepFlagsIn(SubPopTrainFlags, SubPopTestFlags);
  // The form makes this check box, not the window, so it is looked up by name once the form is
  // there. findChild returns null if no check box of that name lies under the frame, so renaming
  // it in the form would leave this pointer empty.
  chkUseSubPop = frameSubPop->findChild<QCheckBox*>(QStringLiteral("chkUseSubPop"));
  // The rectangle lies inside that of the sub population frame, which runs from 2880 to 5580.
  // Being made later, this frame is stacked above it.
  frameTrainPartition =
      frame(page, QStringLiteral("frameTrainPartition"), QStringLiteral("Train Set Size"), 5640, 4200, 2295, 615);
}

void formRarorOze::buildCalibrationPage(QWidget* page) {
  frameCalibration = frame(page, QStringLiteral("frameCalibration"), QStringLiteral("Calibration"), 120, 120, 5400, 4215);
  lblCalibTarget = label(frameCalibration, QStringLiteral("lblCalibTarget"), QString(), 120, 360, 1815);
  cmbGoodFlag = make<QComboBox>(frameCalibration, QStringLiteral("cmbGoodFlag"), 2040, 330, 1215, 315);
  label(frameCalibration, QStringLiteral("lblKorX"), QStringLiteral("Score at standard odds"), 120, 840, 2535);
  // The three scaling boxes start empty, so until someone fills them their text is an empty string
  // and not a number.
  txtKorX = textBox(frameCalibration, QStringLiteral("txtKorX"), QString(), 2760, 810, 855);
  label(frameCalibration, QStringLiteral("lblKorY"), QStringLiteral("Standard odds"), 120, 1200, 2535);
  TxtKorY = textBox(frameCalibration, QStringLiteral("TxtKorY"), QString(), 2760, 1170, 855);
  label(frameCalibration, QStringLiteral("lblKorZ"), QStringLiteral("Points to double the odds"), 120, 1560, 2535);
  TxtKorZ = textBox(frameCalibration, QStringLiteral("TxtKorZ"), QString(), 2760, 1530, 855);
  // Sampling fractions and the representation a scorecard keeps its bins in.
  label(frameCalibration, QStringLiteral("lblSampling"), QStringLiteral("If the data has been sampled the sampling was:"),
        120, 1980, 5160);
  label(frameCalibration, QStringLiteral("lblGoodFraction"), QStringLiteral("GOODS 1 in "), 120, 2340, 1215);
  // The fractions are written as "1 in n". The default of 1 means that all records of the class
  // were kept; a 10 would mean that one in ten was, so each record stands for ten.
  txtGoodFraction = textBox(frameCalibration, QStringLiteral("txtGoodFraction"), QStringLiteral("1"), 1380, 2310, 855);
  label(frameCalibration, QStringLiteral("lblBadFraction"), QStringLiteral("BADS 1 in "), 2760, 2340, 1095);
  txtBADFraction = textBox(frameCalibration, QStringLiteral("txtBADFraction"), QStringLiteral("1"), 3900, 2310, 855);
  auto* linearity = frame(frameCalibration, QStringLiteral("frameLinearIn"), QStringLiteral("PRESERVE INPUT LINEARITY IN?"),
                          120, 2760, 5160, 675);
  // The slot in optLinearIn is the position in this list. The buttons start at 120, 1800 and 3480,
  // and the last ends at 5055, just inside the frame's 5160.
  const char* representations[] = {"Probability", "Log Odds", "Odds"};
  for (int i = 0; i < 3; ++i)
    optLinearIn[i] = option(linearity, QStringLiteral("optLinearIn_%1").arg(i), QString::fromLatin1(representations[i]),
                            120 + i * 1680, 240, 1575);
  optLinearIn[0]->setChecked(true);
  auto* charted = frame(frameCalibration, QStringLiteral("frameWhichProb"), QStringLiteral("CHART THE SCORE"), 120, 3480, 5160, 615);
  const char* scores[] = {"Splined", "Logistic"};
  for (int i = 0; i < 2; ++i)
    optWhichProb[i] = option(charted, QStringLiteral("optWhichProb_%1").arg(i), QString::fromLatin1(scores[i]),
                             120 + i * 1680, 240, 1575);
  optWhichProb[0]->setChecked(true);
  // This frame runs to 9975 across and 4575 down, which takes in the calibration frame and the
  // network frame. Shown together they would overlap, so whoever shows this one has to think of
  // the other two.
  frameSVM = frame(page, QStringLiteral("frameSVM"), QStringLiteral("SVM"), 120, 120, 9855, 4455);
  frameNet = frame(page, QStringLiteral("frameNet"), QStringLiteral("Network"), 5640, 120, 4335, 2055);
}

void formRarorOze::buildResultsPage(QWidget* page) {
  SSTab2 = make<TabPages>(page, QStringLiteral("SSTab2"), 240, 480, 9735, 4455);
  // The builders below reach these pages by plain number: 1 is Gini, 5 Model Code, 8 Ranking, 10
  // Tree Rings. Add new captions at the end. One put in the middle would shift the later pages and
  // move their controls to the wrong tabs, with no error from the compiler.
  const char* pages[] = {"Components", "Gini",       "Probabilities", "Super",   "Model",     "Model Code",
                         "Importance", "Gini History", "Ranking",     "Report", "Tree Rings"};
  for (const char* caption : pages) {
    auto* p = new QWidget;
    p->setObjectName(QStringLiteral("SSTab2_page_%1").arg(SSTab2->count()));
    SSTab2->addTab(p, QString::fromLatin1(caption));
  }
  picResults = make<PictureBox>(SSTab2->widget(1), QStringLiteral("picResults"), 480, 720, 8175, 3135);
  // The legend lies on top of the chart's upper right part, so it has to be made after the picture
  // to be stacked above it. It starts with three columns and no rows.
  vaSpreadLegendROC = make<Grid>(SSTab2->widget(1), QStringLiteral("vaSpreadLegendROC"), 6480, 840, 2055, 1095);
  vaSpreadLegendROC->setMaxCols(3);
  vaSpreadLegendROC->setMaxRows(0);
  vaSpreadLegendROC->verticalHeader()->hide();
  // Which score a scorecard's charts describe; only a scorecard build shows it.
  label(SSTab2->widget(1), QStringLiteral("lblChartedScore"), QString(), 480, 240, 8175, 375)->hide();
  txtModel = make<QTextEdit>(SSTab2->widget(4), QStringLiteral("txtModel"), 480, 720, 8175, 3135);
  txtConversion = make<RichText>(SSTab2->widget(5), QStringLiteral("txtConversion"), 480, 720, 8175, 3135);
  cmbCodeFormat = make<QComboBox>(SSTab2->widget(5), QStringLiteral("cmbCodeFormat"), 480, 240, 2295, 315);
  QWidget* ranking = SSTab2->widget(8);
  const char* kinds[] = {"Probability", "IV Contribution", "Weight of Evidence"};
  // These buttons hang directly on the page without a frame, so another radio button placed
  // straight on this page would join their group and could clear the choice.
  for (int i = 0; i < 3; ++i)
    optProbWOE[i] = option(ranking, QStringLiteral("optProbWOE_%1").arg(i), QString::fromLatin1(kinds[i]),
                           6720 + 0, 900 + i * 300, 2055);
  optProbWOE[0]->setChecked(true);
  UpDownZoomLeft = make<QSpinBox>(ranking, QStringLiteral("UpDownZoomLeft"), 6720, 2100, 615, 285);
  UpDownZoomRight = make<QSpinBox>(ranking, QStringLiteral("UpDownZoomRight"), 7440, 2100, 615, 285);
  for (QSpinBox* zoom : {UpDownZoomLeft, UpDownZoomRight}) {
    // With only 0 and 1 and wrapping on, each click on either arrow flips the value: up from 0
    // gives 1, and up again gives 0. The value therefore always changes and valueChanged always
    // fires. Without wrapping, a second click the same way would do nothing.
    zoom->setRange(0, 1);
    zoom->setWrapping(true);
  }
  txtcNeuron = textBox(SSTab2->widget(0), QStringLiteral("txtcNeuron"), QString(), 240, 120, 855);
  txtReportRTF = make<QTextEdit>(SSTab2->widget(9), QStringLiteral("txtReportRTF"), 480, 720, 8175, 3135);
  cmbTreeCodeFormat = make<QComboBox>(SSTab2->widget(10), QStringLiteral("cmbTreeCodeFormat"), 7680, 120, 1095, 315);
  // These calls come after the loop that adds the pages, because they put their controls on pages
  // of SSTab2.
  buildResultGrids();
  buildTreeRingsPage();
  buildRankerControls();
  buildResultChartControls(*this);
}

// The recoded data, lift, odds, importance and ranking grids, with the Select Top and To
// Inputs buttons of the last two.
void formRarorOze::buildResultGrids() {
  QWidget* ranking = SSTab2->widget(8);
  vaSpreadRecodedData = make<Grid>(SSTab2->widget(0), QStringLiteral("vaSpreadRecodedData"), 4800, 960, 3855, 3015);
  vaGridLiftData = make<Grid>(SSTab2->widget(1), QStringLiteral("vaGridLiftData"), 240, 720, 8775, 3225);
  // The lift data covers the whole of the Gini chart on the same page, so it starts hidden to let
  // the picture show.
  vaGridLiftData->hide();
  picActPred = make<PictureBox>(SSTab2->widget(2), QStringLiteral("picActPred"), 480, 720, 8175, 3135);
  vaSpreadOddsCount = cellGrid(SSTab2->widget(2), QStringLiteral("vaSpreadOddsCount"), 480, 240);
  // At its usual width of 975 the cell would end at 1455 and run into the label that starts at
  // 1200. Cut to 615 it ends at 1095.
  vaSpreadOddsCount->resize(twipsToPixelsX(615), twipsToPixelsY(285));
  vaSpreadOddsCount->setText(1, 1, QStringLiteral("5"));
  label(SSTab2->widget(2), QStringLiteral("lblOddsCount"), QStringLiteral("% minimum of each class for bin"), 1200, 270,
        2895);

  QWidget* importance = SSTab2->widget(6);
  vaSpreadImportance = make<Grid>(importance, QStringLiteral("vaSpreadImportance"), 240, 900, 8055, 2895);
  cmdWidenImportance = button(importance, QStringLiteral("cmdWidenImportance"), QStringLiteral("maximise size >|"), 5520,
                              360, 1455, 375);
  vaSpreadGiniHistory = make<Grid>(SSTab2->widget(7), QStringLiteral("vaSpreadGiniHistory"), 5880, 720, 3735, 3135);
  make<PictureBox>(SSTab2->widget(7), QStringLiteral("picGinis"), 240, 720, 5520, 3135);
  // Which score the scorecard's Gini history is of; only a scorecard build shows it.
  QLabel* historyScore = label(SSTab2->widget(7), QStringLiteral("lblGiniHistoryScore"), QString(), 240, 180, 9375, 510);
  // The height of 510 is room for two lines of 255, which the text can use only if it may wrap.
  historyScore->setWordWrap(true);
  historyScore->hide();
  vaSpreadIVRanking = make<Grid>(ranking, QStringLiteral("vaSpreadIVRanking"), 240, 900, 6255, 2895);
  // Select Top: index 0 the ranking, 1 the importance grid; To Inputs the other way round.
  QWidget* selectTopPage[2] = {ranking, importance};
  // Each page gets a button, a count and a spinner that belong together by index. The spinner
  // starts flush with the end of the box, 1440 + 615 = 2055, and both begin at 1 so that they
  // agree before the first click.
  for (int i = 0; i < 2; ++i) {
    QWidget* at = selectTopPage[i];
    cmdSelectTop[i] = button(at, QStringLiteral("cmdSelectTop_%1").arg(i), QStringLiteral("Select Top"), 240, 360, 1095, 375);
    txtKeep[i] = textBox(at, QStringLiteral("txtKeep_%1").arg(i), QStringLiteral("1"), 1440, 405, 615);
    UpDownKeep[i] = make<QSpinBox>(at, QStringLiteral("UpDownKeep_%1").arg(i), 2055, 405, 255, 285);
    UpDownKeep[i]->setRange(0, 10000);
    UpDownKeep[i]->setValue(1);
  }
  // On the ranking page, then, Select Top has index 0 and To Inputs has index 1. The handlers get
  // only the index, so never take the number of one button for that of its neighbour.
  QWidget* toInputsPage[2] = {importance, ranking};
  for (int i = 0; i < 2; ++i) {
    cmdImportanceToInputs[i] = button(toInputsPage[i], QStringLiteral("cmdImportanceToInputs_%1").arg(i),
                                      QStringLiteral("To Inputs"), 2400, 360, 1095, 375);
    cmdImportanceToInputs[i]->setToolTip(QStringLiteral(" reduce the input list to the fields selected"));
  }
}

void formRarorOze::buildTreeRingsPage() {
  QWidget* tree = SSTab2->widget(10);
  PicTreeRings = make<PictureBox>(tree, QStringLiteral("PicTreeRings"), 480, 600, 4095, 3375);
  PicTreeRingsVal = make<PictureBox>(tree, QStringLiteral("PicTreeRingsVal"), 4920, 600, 4335, 3375);
  // The three strips fill the space between the two ring pictures. They are 135 wide but only 120
  // apart, so neighbours share 15 twips, one pixel at 96 dots per inch, and no gap shows between
  // them.
  const int strengthLeft[3] = {4560, 4680, 4800};
  for (int i = 0; i < 3; ++i)
    picTree_NodeStrength[i] = make<PictureBox>(tree, QStringLiteral("picTree_NodeStrength_%1").arg(i), strengthLeft[i],
                                               600, 135, 3375);
  // The rules box lies over the validation rings and starts hidden, so the picture is what the
  // page shows first.
  rtfBoxTreeRules = make<RichText>(tree, QStringLiteral("rtfBoxTreeRules"), 5520, 960, 3015, 2415);
  rtfBoxTreeRules->hide();
  // These two are a single pixel at 96 dots per inch and hidden, so they hold rich text without
  // being part of what the user sees.
  for (int i = 0; i < 2; ++i) {
    rtbTemp[i] = make<RichText>(tree, QStringLiteral("rtbTemp_%1").arg(i), 0, 0, 15, 15);
    rtbTemp[i]->hide();
  }
  UpDown_Tree = make<QSpinBox>(tree, QStringLiteral("UpDown_Tree"), 4560, 120, 255, 375);
  UpDown_Tree->setRange(-255, 255);
  UpDown_Tree->setValue(0);
  // The pruning spinner and its two ends follow the copy button rather than lie under it.
  label(tree, QStringLiteral("lblTreeGrow"), QStringLiteral("Grow"), 2160, 165, 435);
  UpDown_TreePruning = make<QSpinBox>(tree, QStringLiteral("UpDown_TreePruning"), 2640, 120, 735, 375);
  // With both ends at 1 the spinner cannot move. The range has to be widened before pruning can be
  // stepped.
  UpDown_TreePruning->setRange(1, 1);
  label(tree, QStringLiteral("lblTreePrune"), QStringLiteral("Prune"), 3420, 165, 495);
  frameTreeVal = frame(tree, QStringLiteral("frameTreeVal"), QString(), 5520, 60, 2055, 495);
  optRules[0] = option(frameTreeVal, QStringLiteral("optRules_0"), QStringLiteral("Rules"), 60, 180, 855);
  optRules[1] = option(frameTreeVal, QStringLiteral("optRules_1"), QStringLiteral("Validation"), 960, 180, 1035);
  // Validation is the default, in keeping with the rules box starting hidden.
  optRules[1]->setChecked(true);
  frameTreeVal->hide();
  txtLiftDisplay = textBox(tree, QStringLiteral("txtLiftDisplay"), QString(), 4920, 120, 2655, 315);
  lblGauge = label(tree, QStringLiteral("lblGauge"), QStringLiteral("Lift Gauge"), 8760, 120, 735, 195);
  widenToText(lblGauge, QWIDGETSIZE_MAX);  // before the layout centres it by its width
  cmdTreeVars = button(tree, QStringLiteral("cmdTreeVars"), QStringLiteral("vars"), 480, 120, 735, 375);
}

// The bar is made as a plain child of the window and gets no geometry here, unlike the controls
// that go through make.
void formRarorOze::buildStatusBar() {
  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->setSizeGripEnabled(false);
  panelRam = new QLabel(StatusBar1);
  panelRam->setObjectName(QStringLiteral("ram"));
  panelRam->setMinimumWidth(twipsToPixelsX(200));
  panelTime = new QLabel(StatusBar1);
  panelTime->setObjectName(QStringLiteral("time"));
  panelTime->setMinimumWidth(twipsToPixelsX(1440));
  panelStatus = new QLabel(StatusBar1);
  panelStatus->setObjectName(QStringLiteral("status"));
  panelStatus->setMinimumWidth(twipsToPixelsX(1440));
  // The stretch of 1 gives this panel the spare width. A temporary message in a Qt status bar can
  // cover widgets added this way, while the two permanent ones stay visible at the right.
  StatusBar1->addWidget(panelRam, 1);
  StatusBar1->addPermanentWidget(panelTime);
  StatusBar1->addPermanentWidget(panelStatus);
}

// The choice of signal decides who can set off a handler. clicked and activated come from the
// user, so code may tick a box or pick an item without side effects and must call the handler
// itself if it wants one. textChanged and valueChanged also fire when code changes the value.
// Passing the window as context ends the connections when it is destroyed.
void formRarorOze::connectHandlers() {
  connect(cmbAlgorithm, &QComboBox::activated, this, [this] { cmbAlgorithm_Click(); });
  connect(cmdAbout, &QPushButton::clicked, this, [this] { cmdAbout_Click(); });
  // Both buttons call the same handler without an index, so it has to look at the buttons to learn
  // which coding is chosen.
  for (QRadioButton* o : optCoding) connect(o, &QRadioButton::clicked, this, [this] { optCoding_Click(); });
  connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  // Compute goes through the parts interface and not straight to a builder, which keeps the window
  // free of the builders' headers.
  connect(cmdGo, &QPushButton::clicked, this, [this] { workbenchParts().cmdGo_Click(*this); });
  connect(txtProgress, &QLineEdit::textChanged, this, [this] { txtProgress_Change(); });
  connect(txtModelProgressReport, &QTextEdit::textChanged, this, [this] { ScrollProgressReport(txtModelProgressReport); });
  connect(chkAddAll, &QCheckBox::clicked, this, [this] { ApplyAutoBuild(); });
  connect(chkAutoBins, &QCheckBox::clicked, this, [this] { ApplyAutoBinner(); });
  connect(chkManualPSpline, &QCheckBox::clicked, this, [this] { chkManualPSpline_Click(); });
  // Two things depend on this box, the ensemble's options and the importance frame, whose room the
  // ensemble takes. Calling only one would leave the page half in the old state.
  connect(chkBuildEnsemble, &QCheckBox::clicked, this, [this] {
    ApplyEnsembleOption();
    ShowImportanceFrame();
  });
  connect(cmbWhichLogisticAlgorithm, &QComboBox::activated, this, [this] {
    SetIterationLimits();
    SetAlgorithmTexts();
  });
  connect(txtGiniDecrease, &QLineEdit::textChanged, this, [this] { ScaleGiniThreshold(); });
  // A click on the spinner runs in two steps: it writes the whole number into txtGiniDecrease,
  // whose textChanged then runs ScaleGiniThreshold. Setting the same text again emits nothing, so
  // the chain stops there.
  connect(UpDownGiniDecrease, &QSpinBox::valueChanged, this,
          [this](int value) { txtGiniDecrease->setText(QString::number(value)); });
  connect(txtTestPercent, &QLineEdit::textChanged, this, [this] { txtTestPercent_Change(); });
  connect(chkUseSubPopAsTest, &QCheckBox::clicked, this, [this] { chkUseSubPopAsTest_Click(); });
  // The spinner only writes the text box. Typed and stepped values thus take the same path through
  // txtTestPercent_Change.
  connect(UpDownRandomPercent, &QSpinBox::valueChanged, this,
          [this](int value) { txtTestPercent->setText(QString::number(value)); });
  connect(UpDownEnsembleVaruiables, &QSpinBox::valueChanged, this,
          [this](int value) { txtVariablePercent->setText(QString::number(value)); });
  // The box is written before the candidates are updated, so both controls already show the new
  // limit when UpdateCategoricalCandidates runs.
  connect(UpDownDistinctLimit, &QSpinBox::valueChanged, this, [this](int value) {
    txtDistinctLimit->setText(QString::number(value));
    UpdateCategoricalCandidates();
  });
  // The first grid is the source and the second the target; the two buttons differ only in that
  // order.
  connect(cmdAdd, &QPushButton::clicked, this, [this] { MoveSelectedRows(vaSpreadExcluded, vaSpreadInclude); });
  connect(cmdRemove, &QPushButton::clicked, this, [this] { MoveSelectedRows(vaSpreadInclude, vaSpreadExcluded); });
  connect(cmdSelectNone, &QPushButton::clicked, this, [this] { ClearCategoricalTicks(); });
  connect(cmdSelectAll, &QPushButton::clicked, this, [this] { TickAllCategorical(); });
  // The loop needs all six slots filled, four by the top strip and two by the Categorical page.
  // The index is captured by value, so each button keeps its own number after the loop has moved
  // on.
  for (int i = 0; i < 6; ++i)
    connect(optSort[i], &QRadioButton::clicked, this, [this, i] { SortInputGrids(i, true); });
  connect(vaSpreadCategorical, &Grid::buttonClicked, this,
          [this](int col, int row) { vaSpreadCategorical_ButtonClicked(col, row); });
  connect(cmdWiden, &QPushButton::clicked, this, [this] { FitCategoricalPanel(); });
  connect(cmdCopyCatDist, &QPushButton::clicked, this, [this] { CopyGridToClipboard(vaSpreadMarkerValues); });
  connect(cmdSaveSelections, &QPushButton::clicked, this, [this] { cmdSaveSelections_Click(); });
  connect(cmdLoadSelections, &QPushButton::clicked, this, [this] { cmdLoadSelections_Click(); });
  connect(cmdWidenImportance, &QPushButton::clicked, this, [this] { FitImportanceGrid(); });
  for (int i = 0; i < 2; ++i) {
    connect(cmdSelectTop[i], &QPushButton::clicked, this, [this, i] { cmdSelectTop_Click(i); });
    connect(cmdImportanceToInputs[i], &QPushButton::clicked, this, [this, i] { cmdImportanceToInputs_Click(i); });
    // The index ties each spinner to the count on its own page, so stepping the one on the ranking
    // page leaves the importance count alone.
    connect(UpDownKeep[i], &QSpinBox::valueChanged, this,
            [this, i](int value) { txtKeep[i]->setText(QString::number(value)); });
  }
  connect(cmdTreeVars, &QPushButton::clicked, this, [this] { ListTreeVars(false); });
  // clicked covers only an ordinary press of the button. The filter also passes the button's
  // events to the window's eventFilter before the button handles them.
  cmdTreeVars->installEventFilter(this);
  // The handlers are not given the spinner's value, which only flips between 0 and 1; the change
  // itself is the signal to zoom.
  connect(UpDownZoomLeft, &QSpinBox::valueChanged, this, [this] { UpDownZoomLeft_Change(); });
  connect(UpDownZoomRight, &QSpinBox::valueChanged, this, [this] { UpDownZoomRight_Change(); });
  connect(txtcNeuron, &QLineEdit::textChanged, this, [this] { txtcNeuron_Change(); });
  setUpCodePage(*this);
}
